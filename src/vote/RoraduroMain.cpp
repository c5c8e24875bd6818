/*
 * Shows the stock-pick votes in a paged list under a bar of tabs and leads on to raising, voting
 * and the invitee screen. Tab taps, pulls and a return to the screen all end in loadPage, which
 * lets one request run at a time and hands its outcome to pageArrived or pageFailed. The list's
 * `bDragDir` tells a reload (true) from a further page (false) and must be set before loadPage,
 * which reads it once for the request. Other screens get the tapped record through the parameter
 * cache and ask for a reload by leaving a flag there.
 */
#include "vote/RoraduroMain.h"

#include "vote/RoraduroDict.h"
#include "vote/RoraduroJsonParser.h"
#include "vote/RoraduroMainListCell.h"
#include "vote/StockPickPalette.h"
#include "vote/VoteChrome.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "core/QMXBaseParserJson.h"
#include "platform/Palette.h"

#include <QPushButton>

#include <iterator>

namespace {

// One tab: the title on the bar and the list type sent with the request.
struct Tab {
    const char *title;
    const char *type;
};
// The position here is the tab index the options bar reports, so the order matters: viewDidAppear
// relies on entry 0 being the newest votes.
const Tab kTabs[] = {{"最新", "new"}, {"热门", "hot"}, {"我发起的", "my"}, {"好友发起的", "friend"}, {"我参与的", "part"}};
constexpr int kTabHeight = 45;
const QString MsgParams = QStringLiteral("msg_params");

} // namespace

// ---- list ----

RoraduroMainTableView::RoraduroMainTableView(const QRect &frame, QWidget *parent)
    : QMXRefreshTableView(frame, HeaderAndFooter, parent)
{
    setObjectName(QStringLiteral("tableView"));
    // Counts the pages already shown; a pull at the foot asks for this number plus one.
    setPageCount(1);
    ui::TableView *table = tableView();
    table->setBackgroundColor(Qt::white);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    table->setSeparatorColor(stockpick::colors::separator);
    // cellForRowAtIndexPath casts without a check, which holds because this factory makes the only
    // cell type for the identifier.
    table->registerCellFactory(RoraduroMainListCell::Identifier, [] { return new RoraduroMainListCell; });
    setRefreshTableViewDelegate(this);
}

RoraduroMainTableView::~RoraduroMainTableView()
{
    // The table outlives this part of the list while the children go: it must not call back.
    setRefreshTableViewDelegate(nullptr);
}

ui::TableViewCell *RoraduroMainTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<RoraduroMainListCell *>(tableView->dequeueReusableCell(RoraduroMainListCell::Identifier, indexPath));
    // A row outside the data gets its cell unfilled, since at() must not be called with an index
    // out of range.
    if (indexPath.row >= 0 && indexPath.row < tableData.size())
        cell->fill(*tableData.at(indexPath.row));
    return cell;
}

qreal RoraduroMainTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return RoraduroMainListCell::kHeight;
}

void RoraduroMainTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Deselected before the callback runs, because the callback may open another screen.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= 0 && indexPath.row < tableData.size() && rowTapped)
        rowTapped(tableData.at(indexPath.row));
}

void RoraduroMainTableView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    bRDLoading = true;
    // Set before the callback, since loadPage reads it there to decide whether the reply replaces
    // the list.
    bDragDir = true;
    if (pulledDown)
        pulledDown();
}

void RoraduroMainTableView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    bNDLoading = true;
    // Marks a further page, so pageArrived appends to the rows instead of clearing them.
    bDragDir = false;
    if (pulledUp)
        pulledUp();
}

// ---- screen ----

QStringList RoraduroMain::tabTitles()
{
    QStringList titles;
    for (const Tab &t : kTabs)
        titles << QString::fromUtf8(t.title);
    return titles;
}

QString RoraduroMain::typeOfTab(qint64 index)
{
    // Index 1 gives "hot"; -1 or 5 gives a null string, which optionButtonClickEvent takes as
    // "keep the type".
    return index >= 0 && index < qint64(std::size(kTabs)) ? QString::fromLatin1(kTabs[index].type) : QString();
}

RoraduroMain::RoraduroMain(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("选股投票"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_raiseButton = bar.addRightButton(QStringLiteral("发起"));
    m_raiseButton->setObjectName(QStringLiteral("raiseButton"));
    connect(m_raiseButton, &QPushButton::clicked, this, [this] { raisePressed(); });
}

RoraduroMain::~RoraduroMain()
{
    // No record of the feature outlives its entry screen.
    roraduro::dropModel();
    // The bar is a child widget and is destroyed only after this part of the screen, so it must
    // not keep a delegate that is gone. It does not exist if viewDidLoad never ran.
    if (m_optionsBar)
        m_optionsBar->setOptionsBarDelegate(nullptr);
}

void RoraduroMain::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int top = ui::metrics::titleBarHeight;
    m_optionsBar = new QMXOptionsBar(QRect(0, top, ui::metrics::screenWidth, kTabHeight), this);
    m_optionsBar->setObjectName(QStringLiteral("optionsBar"));
    // Close enough for all five titles to show whole on a phone's width, the last one included.
    m_optionsBar->setNextBtnDistance(12);
    m_optionsBar->setFontSize(14);
    m_optionsBar->setOriginOptsPos(QPointF(15, 15));
    m_optionsBar->setOptionsBarBackgroundColor(stockpick::colors::tabBar);
    m_optionsBar->setUnSelectOptTextColor(stockpick::colors::tabText);
    m_optionsBar->setSelectOptTextColor(stockpick::colors::tabSelected);
    m_optionsBar->setOptionsBarGuideImage(CommonUtil::stretchableImageWithLeftCap(QStringLiteral("HP_optionsBar_tag"), 27, 12));
    m_optionsBar->setOptionsData(tabTitles());
    // From here tab taps reach optionButtonClickEvent, which uses `m_tableView`; the list
    // therefore has to be made within this same call.
    m_optionsBar->setOptionsBarDelegate(this);
    m_optionsBar->show();

    const int listTop = top + kTabHeight;
    m_tableView = new RoraduroMainTableView(QRect(0, listTop, ui::metrics::screenWidth, height() - listTop), this);
    m_tableView->pulledDown = [this] { loadPage(1); };
    // With two pages shown this asks for page 3. The count rises only when a page arrives, so a
    // pull after a failed one asks for the same page again.
    m_tableView->pulledUp = [this] { loadPage(m_tableView->pageCount() + 1); };
    m_tableView->rowTapped = [this](const RoraduroItem &vote) { rowTapped(vote); };
    m_tableView->show();
    // Puts the list behind its sibling widgets, the title bar and the tabs among them.
    m_tableView->lower();

    m_tableView->bDragDir = true;
    loadPage(1);
    if (getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage).toBool()) {
        showWelcomeImageWithType(kWelcomeType);
        // Removed once shown, so the welcome image does not come up again on the next visit.
        removeParamFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage);
    }
}

void RoraduroMain::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Tested first, so it wins if both flags are present. Dropping the model removes the flags
    // along with the records, so each request to reload acts once.
    if (roraduro::hasFlag(roraduro::ReloadData)) {
        // A vote was raised: it is the newest one.
        roraduro::dropModel();
        m_tableView->bDragDir = true;
        m_listType = typeOfTab(0);
        m_optionsBar->resetOptionsBar();
        m_tableView->tableView()->setContentOffset(QPointF(0, 0));
        loadPage(1);
    } else if (roraduro::hasFlag(roraduro::ReloadCurrentData)) {
        // Unlike the branch above, the chosen tab and its list type stay; only the rows are
        // fetched again from page 1.
        roraduro::dropModel();
        m_tableView->bDragDir = true;
        loadPage(1);
    }
}

void RoraduroMain::optionButtonClickEvent(qint64 index)
{
    const QString type = typeOfTab(index);
    if (!type.isEmpty())
        m_listType = type;
    m_tableView->bDragDir = true;
    loadPage(1);
}

// A successful raise leaves the ReloadData flag, which viewDidAppear picks up on return.
void RoraduroMain::raisePressed() { pageToViewControllerForName(RaiseScreen); }

void RoraduroMain::loadPage(qint64 page)
{
    // A call made while a request runs is dropped, not queued. Both pageArrived and pageFailed set
    // the flag back; an outcome that skipped them would block all later loads.
    if (!m_bReqFinish)
        return;
    m_bReqFinish = false;
    showProgressDefaultText();
    // The reply is applied as what was asked: a reload or a further page.
    const bool reload = m_tableView->bDragDir;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetList(
        this, m_listType, Session::current().userId(), QString::number(page),
        [this, reload](const QVariant &reply) { pageArrived(reload, reply); },
        [this, reload](const QMXHttpError &) { pageFailed(reload); });
    // No request was started, so the failure path is run by hand to free `m_bReqFinish` and close
    // the progress display.
    if (!sent)
        pageFailed(reload);
}

void RoraduroMain::pageArrived(bool reload, const QVariant &reply)
{
    m_bReqFinish = true;
    dismissProgress();
    const RoraduroList page = RoraduroJsonParser().parseRoraDuroList(reply);
    if (reload) {
        m_tableView->headerViewFinish();
        // Rows are cleared only now, with the reply at hand, so the old ones stay visible while a
        // reload runs. An empty reply leaves an empty list.
        m_tableView->tableData.clear();
        m_tableView->setPageCount(1);
    } else if (!page.isEmpty()) {
        // Only a page with rows counts: with 2 shown, page 3 makes it 3, while an empty one leaves
        // 2 and the next pull asks for page 3 again.
        m_tableView->setPageCount(m_tableView->pageCount() + 1);
        m_tableView->footerViewFinish();
    } else {
        m_tableView->footerViewNoData();
    }
    m_tableView->bRDLoading = false;
    m_tableView->bNDLoading = false;
    // Serves both cases: after a reload the list is empty and gets page 1, otherwise the new rows
    // go below the old.
    m_tableView->tableData.append(page);
    m_tableView->reloadData();
}

// Leaves `tableData` alone, so the rows already shown stay on screen, and frees `m_bReqFinish` so
// that another load can start.
void RoraduroMain::pageFailed(bool reload)
{
    m_bReqFinish = true;
    dismissProgress();
    if (reload) {
        m_tableView->headerViewFinish();
        m_tableView->setPageCount(1);
    } else {
        m_tableView->footerViewNoData();
    }
    m_tableView->bRDLoading = false;
    m_tableView->bNDLoading = false;
    showToastCenter(FailureToast);
}

void RoraduroMain::rowTapped(const RoraduroItem &vote)
{
    if (!vote)
        return;
    if (getValueFromModelDictionary(MsgParams, MsgParams).isValid())
        removeModelDictionaryFromParamDictionary(MsgParams);
    // 1 opens the vote and 0 the invitee screen; with another number the tap opens nothing.
    const qint64 part = QMXBaseParserJson::longLongValue(vote->ispart);
    if (part == 1) {
        // Stored before the page change, so the record is in the cache when the next screen looks
        // for it. It is the same shared object as in this list, not a copy.
        roraduro::putItem(roraduro::ComponentItem, vote);
        pageToViewControllerForName(VoteScreen);
    } else if (part == 0) {
        roraduro::putItem(roraduro::ComponentItem, vote);
        pageToViewControllerForName(InviteeScreen);
    }
}
