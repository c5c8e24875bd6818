/*
 * Shows the friends table under a title bar and acts as the table's delegate. The table does the
 * loading and calls back here for progress, toasts and page changes, which need a controller.
 * Syncs start on load and on an appearance that finds the refresh key in the shared dictionary;
 * both go through sync(), which needs the table made in viewDidLoad.
 */
#include "friends/FriendListController.h"

#include "chat/ChatSQLModel.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "friends/FriendsTitleBar.h"
#include "platform/Palette.h"

#include <QPushButton>

FriendListController::FriendListController() = default;

FriendListController::~FriendListController()
{
    // The table outlives this class's part of the object, as it is a child destroyed by the base
    // class, so its pointer back is cleared here.
    if (m_friendTableView)
        m_friendTableView->setMfDelegate(nullptr);
}

void FriendListController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::tableBackground);
    setPalette(pal);

    const FriendsTitleBar bar = FriendsTitleBar::create(this, Title);
    m_backBtn = bar.back;
    m_rightBtn = bar.addRightButton(QStringLiteral("刷新"));
    connect(m_backBtn, &QPushButton::clicked, this, [this] { goBack(); });
    // The table doesn't exist yet at this point; the lambda reads the member when the button is
    // clicked, after it has been set.
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { m_friendTableView->refreshButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_friendTableView = new MyFriendTableView(this);
    m_friendTableView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    m_friendTableView->setMfDelegate(this);
    // The load syncs anyway. Dropping a waiting key first keeps the viewWillAppear that follows
    // from starting a second sync for it.
    removeParamFromModelDictionary(FriendHomeDict, RefreshKey);
    sync();
}

void FriendListController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (!getValueFromModelDictionary(FriendHomeDict, RefreshKey).isValid())
        return;
    sync();
    removeParamFromModelDictionary(FriendHomeDict, RefreshKey);
}

// The second argument tells the table whether friends are already stored for this user. With
// nobody signed in, both calls get an empty id.
void FriendListController::sync()
{
    const QMXUser *me = user();
    const QString userId = me ? me->userId : QString();
    m_friendTableView->getMyFriendsListByUserId(userId, ChatSQLModel::isExistFriendListData(userId));
}

void FriendListController::MFShowHud()
{
    showProgressDefaultText();
}

void FriendListController::MFHideHud()
{
    dismissProgress();
}

void FriendListController::MFShowToast(const QString &text)
{
    showToastCenter(text);
}

void FriendListController::MFGoToPage(const QString &className)
{
    pageToViewControllerForName(className);
}

void FriendListController::MFSetFriendDetailItem(const FriendBaseItem &item)
{
    // An item without an id leaves the dictionary as it was, including any id from an earlier tap.
    if (item.userId.isEmpty())
        return;
    putValueToParamDictionary(FriendHomeDict, item.userId, QStringLiteral("FriendHeadUserId"));
    putValueToParamDictionary(FriendHomeDict, QStringLiteral("friendlist"), QStringLiteral("FriendListController"));
}
