/*
 * Shows four server lists behind one option strip and one table. Choosing a tab, pulling down and
 * loading more all end in requestData, whose reply goes to reqDataFinished. Two pieces of table
 * state link request and reply: bDragDir says whether the rows are replaced or extended, and the
 * footer's page number says which page comes next. Both must be set before the request goes out.
 */
#include "talk/StockTalkSubscribed.h"

#include "core/QMXUser.h"
#include "core/Session.h"
#include "paper/PaperTitleBar.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/TalkPalette.h"

#include <QPushButton>

namespace {

// One tab's request name and the reply key that holds its list. The selector is a reference, so
// the string it names must outlive the table.
struct Tab {
    const QString &selector;
    QString key;
};

// The order must match Tabs, since the index is the tab's position in the strip. The index is not
// checked here; requestData turns away anything outside 0 to 3 first.
const Tab &tabAt(int index)
{
    static const Tab tabs[] = {{StockTalkRoomRequests::HotTalk, QStringLiteral("hotTalk")},
                               {StockTalkRoomRequests::RecommendTalk, QStringLiteral("recommendTalk")},
                               {StockTalkRoomRequests::LatestTalk, QStringLiteral("latestTalk")},
                               {StockTalkRoomRequests::FriendTalk, QStringLiteral("friendTalk")}};
    return tabs[index];
}

} // namespace

StockTalkSubscribed::StockTalkSubscribed()
    : StockTalkColumnList(StockTalkSubscribedCell::Kind::Browser)
{
}

StockTalkSubscribed::~StockTalkSubscribed()
{
    // The strip is a child of this page and outlives the delegate part of it during destruction,
    // so it must let go of the pointer here. It is null if viewDidLoad never ran.
    if (m_optionsBar)
        m_optionsBar->setOptionsBarDelegate(nullptr);
}

void StockTalkSubscribed::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(Title);
    ui::setTag(bar.back, ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    QPushButton *search = bar.addRightButton(QStringLiteral("搜索"));
    search->setObjectName(QStringLiteral("rightButton"));
    connect(search, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_optionsBar = new QMXOptionsBar(QRect(0, top, ui::metrics::screenWidth, BarHeight), this);
    m_optionsBar->setObjectName(QStringLiteral("optionsBar"));
    m_optionsBar->setFontSize(15);
    m_optionsBar->setUnSelectOptTextColor(talk::colors::caption);
    m_optionsBar->setSelectOptTextColor(ui::colors::white);
    m_optionsBar->setOriginOptsPos(QPointF(20, 10));
    m_optionsBar->setNextBtnDistance(45);
    m_optionsBar->setOptionsBarBackgroundColor(talk::colors::optionsBar);
    m_optionsBar->setOptionsBarBackgroundImage(CommonUtil::stretchableImageWithLeftCap(QStringLiteral("stock_talk_bg_4.png"), 10, 10));
    m_optionsBar->setOptionBarGuideFrameGap(20, 5, 40, 10);
    m_optionsBar->setOptionsBarGuideImage(CommonUtil::stretchableImageWithLeftCap(QStringLiteral("stock_talk_tab_btn_bg_un_select"), 10, 10));
    m_optionsBar->setOptionsBarButtonImage(CommonUtil::stretchableImageWithLeftCap(QStringLiteral("stock_talk_tab_btn_bg_select"), 10, 10));
    m_optionsBar->setOptionsData(Tabs);
    m_optionsBar->setOptionsBarDelegate(this);
    // Each option key reaches half the gap past its title; the first title sits 20 points in and
    // the half gap is 22, so the first key would start 2 points left of the window. It starts at
    // the strip's left edge instead (its title and pictures stay where they are).
    for (QAbstractButton *key : m_optionsBar->findChildren<QAbstractButton *>()) {
        if (key->x() < 0) {
            // QRect::right() is x + width - 1, hence the + 1 below: a key at -2 with width 80 has
            // right = 77 and becomes 78 wide from 0, so its right edge does not move.
            const int right = key->geometry().right();
            key->setGeometry(0, key->y(), right + 1, key->height());
        }
    }

    const int listTop = top + BarHeight;
    createList(QRect(0, listTop, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - listTop),
               QMXRefreshTableView::HeaderAndFooter, TipText);
    refreshTableView()->setTableViewStyle(QMXRefreshTableView::StyleDarkGrey);
    StockTalkBaseVC::viewDidLoad();

    m_tabID = 0;
    // Loads the first tab through the same path as a tap. It has to come after createList, because
    // it works on the table and its footer.
    optionButtonClickEvent(0);
}

void StockTalkSubscribed::optionButtonClickEvent(qint64 index)
{
    // A request still out no longer blocks the new tab; its reply is dropped when it comes.
    dropOutstanding();
    m_tabID = int(index);
    // Page 1 and the replace direction are set afresh, because the previous tab may have left the
    // footer at a later page and bDragDir at false after a load-more.
    refreshTableView()->footerView()->setPageNum(1);
    refreshTableView()->bDragDir = true;
    clearRows();
    requestData(m_tabID, 1);
}

// The old rows stay until a reply with rows replaces them, so an empty refresh does not wipe the
// list.
void StockTalkSubscribed::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    refreshTableView()->bRDLoading = true;
    refreshTableView()->bDragDir = true;
    requestData(m_tabID, 1);
}

void StockTalkSubscribed::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    refreshTableView()->bNDLoading = true;
    refreshTableView()->bDragDir = false;
    // The footer's number is the last page that brought rows: after pages 1 and 2 it is 2 and this
    // asks for 3. It is not raised here, so a page that fails to arrive is not skipped.
    requestData(m_tabID, footer->pageNum() + 1);
}

void StockTalkSubscribed::rightButtonClicked() { pageToViewControllerForName(QStringLiteral("StockTalkSearch")); }

void StockTalkSubscribed::requestData(int tab, qint64 page)
{
    if (tab < 0 || tab > 3)
        return;
    QVariantList args{page};
    // Only the friends' list depends on who asks, so it takes a user id after the page. Without a
    // user object the session's id is sent.
    if (tab == 3) {
        const QMXUser *me = user();
        args << (me ? me->userId : Session::current().userId());
    }
    // The tab is captured with the request, so the reply is read under the key it was asked for
    // and not under whatever m_tabID holds by then.
    send(tabAt(tab).selector, args, [this, tab](const QVariant &reply) { reqDataFinished(reply, tab); });
}

void StockTalkSubscribed::reqDataFinished(const QVariant &reply, int tab)
{
    // A refused reply has no list: an empty page.
    const QList<StockTalkSubscribedItem> page = StockTalkJsonParser().parserSubscribedJson(reply, tabAt(tab).key);
    QMXRefreshTableView *list = refreshTableView();
    if (!page.isEmpty()) {
        if (list->bDragDir) {
            list->headerViewFinish();
            rows().clear();
            list->footerView()->setPageNum(1);
        } else {
            list->footerViewFinish();
            list->footerView()->setPageNum(list->footerView()->pageNum() + 1);
        }
        rows().append(page);
    } else {
        // An empty page may answer either a pull-down or a load-more, so both ends are told. Rows
        // and page number stay as they were.
        list->headerViewFinish();
        list->footerViewNoData();
    }
    showListOrTip();
    list->tableView()->reloadData();
}
