/*
 * Shows a grid of columns from which the user can remove one, either quitting a subscription or
 * deleting a column of their own. A tap on an item's delete control stores the item and raises an
 * alert; confirming sends the request, and only a successful reply takes the column out of the
 * list and rebuilds the grid. The list is a shared reference handed over by the previous screen,
 * so a removal is seen there as well.
 */
#include "talk/StockTalkDeleteAlbumVC.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "paper/PaperTitleBar.h"
#include "platform/AlertView.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkRoomRequests.h"

#include <QPushButton>

StockTalkDeleteAlbumVC::StockTalkDeleteAlbumVC() = default;

// The alert's callback holds a pointer to this screen, so a pending alert is deleted with it. The
// scroll view goes here too, before the members its contents may refer to.
StockTalkDeleteAlbumVC::~StockTalkDeleteAlbumVC()
{
    if (m_alert)
        delete m_alert.data();
    delete m_scrollView;
}

void StockTalkDeleteAlbumVC::viewDidLoad()
{
    // Only the exact text "0" selects the user's own columns; any other value means subscriptions,
    // and a missing one leaves the default.
    const QVariant order = getValueFromModelDictionary(StockTalkDict, QStringLiteral("isOrder"));
    if (order.isValid())
        m_isOrder = order.toString() != QLatin1String("0");
    const PaperTitleBar bar = PaperTitleBar::create(this);
    m_titleLabel = bar.title;
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(m_isOrder ? OrderTitle : CreateTitle);
    ui::setTag(bar.back, StockTalkBaseVC::ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(); });

    const int top = ui::metrics::titleBarHeight;
    const int height = ui::Window::mainScreenBounds().height() - top;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, height);
    m_scrollView->setShowsVerticalScrollIndicator(true);
    m_scrollView->setScrollEnabled(true);
    // Puts the scroll view beneath the title bar, which was created earlier and would otherwise be
    // covered wherever they meet.
    m_scrollView->lower();
    // Called after the bar is built because the base finds the back key by its tag.
    StockTalkBaseVC::viewDidLoad();

    const QVariant list = getValueFromModelDictionary(StockTalkDict, QStringLiteral("albumList"));
    // A value of another type or a null reference is passed over, as buildGrid dereferences the
    // list.
    if (list.canConvert<StockTalkAlbumListRef>() && list.value<StockTalkAlbumListRef>()) {
        m_albumList = list.value<StockTalkAlbumListRef>();
        removeParamFromModelDictionary(StockTalkDict, QStringLiteral("albumList"));
    }
    buildGrid();
}

// Builds the whole grid anew, both at load and after a removal. The old view is detached at once
// but deleted later, so an event it is still handling can finish.
void StockTalkDeleteAlbumVC::buildGrid()
{
    if (m_listView) {
        m_scrollView->removeSubview(m_listView);
        m_listView->deleteLater();
    }
    m_listView = new StockTalkAlbumListView(QRect(0, 0, m_scrollView->width(), m_scrollView->height()));
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setDelegate(this);
    m_listView->setAlbumListData(*m_albumList);
    m_listView->addDelAlbumList();
    m_scrollView->addSubview(m_listView, QRectF(m_listView->geometry()));
    m_listView->show();
    // Read last, after the columns and their delete controls have been added, so the scroll range
    // follows the view's final size.
    m_scrollView->setContentSize(QSizeF(m_listView->size()));
}

void StockTalkDeleteAlbumVC::gobackPressed() { goBack(); }

void StockTalkDeleteAlbumVC::StockTalkAlbumListViewItemDeleted(const StockTalkAlbumItem &item)
{
    // Kept until the alert is answered and the reply is in: the request and the removal both take
    // the id from here.
    m_curSelectItem = item;
    if (m_alert)
        delete m_alert.data();
    m_alert = new ui::AlertView(QStringLiteral("提示"),
                                (m_isOrder ? QuitFormat : DeleteFormat).arg(item.talkName), QStringLiteral("取消"),
                                {QStringLiteral("确定")});
    m_alert->setClickedCallback([this](ui::AlertView &, int index) { alertViewClickedButtonAtIndex(index); });
    m_alert->show();
}

void StockTalkDeleteAlbumVC::alertViewClickedButtonAtIndex(int index)
{
    // Index 1 is the confirming button; cancelling sends nothing and leaves the list as it is.
    if (index != 1)
        return;
    showProgressDefaultText();
    const QMXUser *me = user();
    const QString userId = me ? me->userId : Session::current().userId();
    if (!StockTalkRoomRequests::shared().send(
            this, m_isOrder ? StockTalkRoomRequests::QuitTalk : StockTalkRoomRequests::DelTalk,
            {userId, m_curSelectItem.talkId}, [this](const QVariant &reply) { reqFinish(reply); },
            [this] { reqFailed(); }))
        reqFailed();
}

void StockTalkDeleteAlbumVC::reqFinish(const QVariant &reply)
{
    // The server answered but did not agree, so the column stays in the grid and the user is told.
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        dismissProgress();
        showToastCenter(RefusedText);
        return;
    }
    // The shared list loses the column, so the home's list does too.
    const QString gone = m_curSelectItem.talkId;
    // Matching is by id, so every entry carrying that id is removed.
    m_albumList->removeIf([&gone](const StockTalkAlbumItem &kept) { return kept.talkId == gone; });
    buildGrid();
    dismissProgress();
}

// Serves both a request that was not accepted and one that failed later. The list is untouched, so
// the user can try the same column again.
void StockTalkDeleteAlbumVC::reqFailed()
{
    dismissProgress();
    showToastCenter(FailedText);
}
