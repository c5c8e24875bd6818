/*
 * Runs one paged rumour list from request to drawn row. Entry points set the mode, page and search
 * name, then sendList takes a new serial and asks the network; a reply with the latest serial goes
 * through applyListReply into m_dataList and m_heights, from which the table callbacks draw. Those
 * two lists run in parallel and must change together. A vote takes its own path: it is tied to a
 * rumour id, and its outcome is stored before the row is redrawn. In the market list the search
 * row shifts rumours down by one, so table rows and list indexes must be converted.
 */
#include "news/GrapevineListTableView.h"

#include "news/GrapevineJsonParser.h"
#include "news/GrapevineListCell.h"
#include "news/GrapevineSQLModel.h"
#include "news/NewsPalette.h"

#include "core/QMXBaseParserJson.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "net/ComponentsNetWorkManage.h"

#include <QLineEdit>
#include <QPushButton>

// Sets up the table, its two kinds of row and the delegate link, but sends no request: the list
// stays empty until a reload or search is called.
GrapevineListTableView::GrapevineListTableView(const QRect &frame, bool isMarket, const QString &userId, QWidget *parent)
    : QMXRefreshTableView(frame, HeaderAndFooter, parent), m_isMarket(isMarket), m_userId(userId)
{
    setObjectName(isMarket ? QStringLiteral("marketTableView") : QStringLiteral("indexTableView"));
    setPageCount(1);
    ui::TableView *table = tableView();
    table->setBackgroundColor(news::colors::rumourPage);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The buttons are connected once, when a cell is built, and the cell is reused for other
    // rumours later. The handlers therefore capture the cell and not a row, and voteButtonPressed
    // works out the row at the click.
    table->registerCellFactory(GrapevineListCell::Identifier, [this] {
        auto *cell = new GrapevineListCell;
        connect(cell->believeButton(), &QPushButton::clicked, this, [this, cell] { voteButtonPressed(cell->believeButton(), true); });
        connect(cell->doubtButton(), &QPushButton::clicked, this, [this, cell] { voteButtonPressed(cell->doubtButton(), false); });
        return cell;
    });
    table->registerCellFactory(GrapevineSearchView::Identifier, [this] {
        auto *row = new GrapevineSearchView;
        connect(row->keyboardButton(), &QPushButton::clicked, this, [this] { showStockKeyboard(); });
        connect(row->searchButton(), &QPushButton::clicked, this, [this] { searchButtonPressed(); });
        connect(row->field(), &QLineEdit::returnPressed, this, [this] { searchButtonPressed(); });
        return row;
    });
    setRefreshTableViewDelegate(this);
}

// Cuts the links back to this object before its members go.
GrapevineListTableView::~GrapevineListTableView()
{
    // The table outlives this part of the list while the children go: it must not call back.
    setRefreshTableViewDelegate(nullptr);
    // The QPointer is null if the keyboard has already been destroyed; one that still lives must
    // not keep a pointer to this list.
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

// ---- loading ----

void GrapevineListTableView::reloadAllGVTableViewByType(int type)
{
    // The page has to be reset first, since the call below asks for whatever page is set.
    setPageCount(1);
    reloadGVTableViewByType(type);
}

// Leaves the page count alone, so the pull-up can raise it and then come through here for the next
// page.
void GrapevineListTableView::reloadGVTableViewByType(int type)
{
    if (m_gvDelegate.GVShowHud)
        m_gvDelegate.GVShowHud();
    m_currentType = type;
    m_isSearch = false;
    sendList();
}

// Sets mode, page and name before sendList, which reads all three from the members.
void GrapevineListTableView::searchGrapevineByStock(const QString &stockName)
{
    if (m_gvDelegate.GVShowHud)
        m_gvDelegate.GVShowHud();
    m_isSearch = true;
    setPageCount(1);
    m_stockName = stockName;
    sendList();
}

// Builds the request from the current mode and page. The page travels with the callbacks by value,
// so a later change of the page count does not alter what a reply is taken to answer.
void GrapevineListTableView::sendList()
{
    // Every request supersedes the ones still out: only the latest reply is applied.
    const ListRequest request{++m_serial, pageCount()};
    // Serials start at 1 because of the pre-increment, which leaves 0 free to mean that no list
    // request is out.
    m_pendingList = request.serial;
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const QString page = QString::number(request.page);
    const auto finish = [this, request](const QVariant &reply) { requestDataFinished(request, reply); };
    const auto fail = [this, request](const QMXHttpError &) { requestDataFailed(request); };
    const QPointer<QMXHttpRequest> sent =
        m_isSearch ? net->reqGrapevineSearchByStock(this, m_userId, page, m_stockName, finish, fail)
                   : net->reqGrapevineList(this, m_userId, page, QString::number(m_currentType), finish, fail);
    // Getting no request object back counts as a failure at once; otherwise the HUD would stay up
    // and the page count would stay raised.
    if (!sent)
        requestDataFailed(request);
}

void GrapevineListTableView::requestDataFinished(const ListRequest &request, const QVariant &reply)
{
    // With request 7 out and request 8 sent after it, reply 7 finds 7 != 8 and changes nothing,
    // not even the HUD, which now belongs to request 8.
    if (request.serial != m_serial)
        return; // a later request is out; its reply counts
    m_pendingList = 0;
    if (m_gvDelegate.GVHideHud)
        m_gvDelegate.GVHideHud();
    applyListReply(request.page, reply);
}

void GrapevineListTableView::applyListReply(qint64 page, const QVariant &reply)
{
    const QList<GrapevineComponent> list = GrapevineJsonParser().parseGrapevineList(reply);
    // An empty page 1 shows no toast; it simply leaves the list empty.
    if (list.isEmpty() && page > 1 && m_gvDelegate.GVShowLastRecordToast)
        m_gvDelegate.GVShowLastRecordToast();
    if (page == 1) {
        m_dataList.clear();
        m_heights.clear();
    }
    // The page count must name the last page that brought rows. If page 4 comes back empty it
    // returns to 3, so the next pull-up asks for 4 again; an empty page 1 gives 0, and the next
    // pull-up asks for 1.
    if (!list.isEmpty())
        m_dataList.append(list);
    else
        setPageCount(page - 1);
    GrapevineSQLModel::updateAllGrapevine(m_dataList);
    // Measures just the rows that have no height yet. With 20 rows known and 20 appended, i runs
    // from 20 to 39; after page 1 both lists were cleared, so it starts at 0.
    for (qsizetype i = m_heights.size(); i < m_dataList.size(); ++i)
        m_heights.append(GrapevineListCell::rowHeight(m_dataList.at(i)));
    headerViewFinish();
    footerViewNoData();
    reloadData();
}

// Keeps the rows already loaded and ends both edges. As with replies, the failure of an outdated
// request is ignored.
void GrapevineListTableView::requestDataFailed(const ListRequest &request)
{
    if (request.serial != m_serial)
        return;
    m_pendingList = 0;
    headerViewFinish();
    footerViewNoData();
    if (m_gvDelegate.GVHideHud)
        m_gvDelegate.GVHideHud();
    if (m_gvDelegate.GVShowToast)
        m_gvDelegate.GVShowToast(NetworkFailedToast);
    // Undoes the step of the pull-up: a failed page 3 goes back to 2, so the next pull-up tries 3
    // again. Page 1 stays as it is.
    if (pageCount() != 1)
        setPageCount(pageCount() - 1);
}

void GrapevineListTableView::reloadSelectedRowByNewItem(const GrapevineComponent &item)
{
    // The row remembered at the tap may hold another rumour after a reload: go by the id.
    const int index = indexOfItem(item.gvId);
    if (index < 0)
        return;
    // The content may differ from the old one, so the height is measured again along with the
    // replacement.
    m_dataList[index] = item;
    m_heights[index] = GrapevineListCell::rowHeight(item);
    m_currentSelectedRow = index;
    reloadData();
}

// Returns the first match, or -1 when the rumour is not in the list; callers must check before
// indexing.
int GrapevineListTableView::indexOfItem(const QString &gvId) const
{
    for (int i = 0; i < m_dataList.size(); ++i) {
        if (m_dataList.at(i).gvId == gvId)
            return i;
    }
    return -1;
}

// Takes an index into m_dataList, not a table row: in the market list index 0 redraws row 1.
void GrapevineListTableView::redrawItem(int index)
{
    tableView()->reloadRows({ui::IndexPath(0, rowOfItem(index))});
}

// ---- search ----

void GrapevineListTableView::showStockKeyboard()
{
    // Made on first use and then kept; if it has been destroyed meanwhile, the QPointer is null
    // and a new one is made.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

void GrapevineListTableView::searchButtonPressed()
{
    // Before the search row has been drawn there is no field, which counts as empty text.
    const QString text = m_searchView ? m_searchView->field()->text().trimmed() : QString();
    // Blank input opens the stock keyboard instead of searching for nothing.
    if (text.isEmpty()) {
        showStockKeyboard();
        return;
    }
    searchGrapevineByStock(text);
}

void GrapevineListTableView::keyboardSelectStock(const StockInformation &info, int)
{
    if (info.jc.isEmpty())
        return;
    // The search takes its text from the pick and not from the field, so it also works while no
    // search row exists.
    if (m_searchView)
        m_searchView->field()->setText(info.jc);
    searchGrapevineByStock(info.jc);
}

// ---- votes ----

void GrapevineListTableView::voteButtonPressed(QPushButton *button, bool believe)
{
    // Climbs from the button to the cell around it, however deep the button is nested; a button
    // outside any rumour cell ends at null and casts no vote.
    QWidget *w = button;
    while (w && !qobject_cast<GrapevineListCell *>(w))
        w = w->parentWidget();
    auto *cell = qobject_cast<GrapevineListCell *>(w);
    if (!cell)
        return;
    const ui::IndexPath path = tableView()->indexPathForCell(cell);
    // In the market list row 1 is rumour 0. The check below also stops a cell that no longer has a
    // valid row.
    const int index = path.row - (m_isMarket ? 1 : 0);
    if (path.row < 0 || index < 0 || index >= m_dataList.size())
        return;
    m_iClickRow = index;
    m_isBelieve = believe;
    m_voteOut = true;
    if (m_gvDelegate.GVShowHud)
        m_gvDelegate.GVShowHud();
    // Copied out because the reply needs the id after the list may have changed.
    const QString gvId = m_dataList.at(index).gvId;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqBelieveGrapevineOrNot(
        this, m_userId, gvId, believe ? QStringLiteral("1") : QStringLiteral("0"),
        [this, gvId, believe](const QVariant &reply) { voteFinished(gvId, believe, reply); },
        [this](const QMXHttpError &) { voteFailed(); });
    if (!sent)
        voteFailed();
}

// A non-empty tip is the server's refusal: it is shown and no count changes. Otherwise the local
// count goes up by one, without fetching the list again.
void GrapevineListTableView::voteFinished(const QString &gvId, bool believe, const QVariant &reply)
{
    m_voteOut = false;
    if (m_gvDelegate.GVHideHud)
        m_gvDelegate.GVHideHud();
    // The list may have been reloaded while the vote was out: the rumour is found by its id.
    const int index = indexOfItem(gvId);
    // Starts with the id alone, so the vote can be recorded even if the rumour has left the list.
    GrapevineComponent voted;
    voted.gvId = gvId;
    const QString tip = QMXBaseParserJson::stringParser(reply, QStringLiteral("tip"));
    if (!tip.isEmpty()) {
        if (m_gvDelegate.GVShowToast)
            m_gvDelegate.GVShowToast(tip);
    } else if (index >= 0) {
        GrapevineComponent &item = m_dataList[index];
        ++(believe ? item.trueNum : item.falseNum);
        voted = item;
        if (m_gvDelegate.GVCellButtonHadClick)
            m_gvDelegate.GVCellButtonHadClick(item);
    }
    // A vote the server refused is recorded too, so the buttons stay off.
    GrapevineSQLModel::insertGrapevineHadClickItem(voted);
    // Must follow the insert above: the redraw asks the store again whether this rumour was voted
    // on and so turns the buttons off.
    if (index >= 0)
        redrawItem(index);
}

// Records nothing, so the vote buttons stay available for another try.
void GrapevineListTableView::voteFailed()
{
    m_voteOut = false;
    if (m_gvDelegate.GVHideHud)
        m_gvDelegate.GVHideHud();
    if (m_gvDelegate.GVShowToast)
        m_gvDelegate.GVShowToast(VoteFailedToast);
}

// ---- table ----

int GrapevineListTableView::numberOfRowsInSection(ui::TableView *, int)
{
    // 20 rumours make 21 rows in the market list and 20 in the other.
    return int(m_dataList.size()) + (m_isMarket ? 1 : 0);
}

ui::TableViewCell *GrapevineListTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (m_isMarket && indexPath.row == 0) {
        auto *row = static_cast<GrapevineSearchView *>(tableView->dequeueReusableCell(GrapevineSearchView::Identifier, indexPath));
        // A different search row may be handed out after a reload; the typed text is carried over
        // so that it is not lost.
        if (m_searchView && m_searchView != row)
            row->field()->setText(m_searchView->field()->text());
        m_searchView = row;
        return row;
    }
    auto *cell = static_cast<GrapevineListCell *>(tableView->dequeueReusableCell(GrapevineListCell::Identifier, indexPath));
    const int index = indexPath.row - (m_isMarket ? 1 : 0);
    if (index >= 0 && index < m_dataList.size()) {
        const GrapevineComponent &item = m_dataList.at(index);
        // Without the empty check, a reader with no user id would count as the poster of rumours
        // that carry none.
        const bool own = !m_userId.isEmpty() && item.userId == m_userId;
        const bool votable = !own && !GrapevineSQLModel::selectGrapevineHadClickRecord(item.gvId);
        cell->fill(item, votable);
    }
    return cell;
}

// Reads the measured heights rather than laying out text on each call; a row without one gets the
// minimum.
qreal GrapevineListTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (m_isMarket && indexPath.row == 0)
        return GrapevineSearchView::kHeight;
    const int index = indexPath.row - (m_isMarket ? 1 : 0);
    if (index < 0 || index >= m_heights.size())
        return GrapevineListCell::kMinHeight;
    return m_heights.at(index);
}

void GrapevineListTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int index = indexPath.row - (m_isMarket ? 1 : 0);
    if (index < 0 || index >= m_dataList.size())
        return;
    m_currentSelectedRow = index;
    GrapevineComponent &item = m_dataList[index];
    // Marked in the list and the store before the redraw, so the row is drawn as read.
    item.isRead = true;
    GrapevineSQLModel::updateGrapevineByItem(item);
    redrawItem(index);
    // The owner receives a mutable reference into m_dataList, so its changes to the item land in
    // this list directly.
    if (m_gvDelegate.GVTableViewSelect)
        m_gvDelegate.GVTableViewSelect(m_dataList[index]);
}

// ---- edges ----

void GrapevineListTableView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // This flag is what refreshTableHeaderDataSourceIsLoading reports.
    bRDLoading = true;
    bDragDir = true;
    setPageCount(1);
    // Repeats the current search if there is one, because the reload by type would leave search
    // mode.
    if (m_isSearch)
        searchGrapevineByStock(m_stockName);
    else
        reloadGVTableViewByType(m_currentType);
}

void GrapevineListTableView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    bNDLoading = true;
    bDragDir = false;
    setPageCount(pageCount() + 1);
    // Goes to sendList directly, since searchGrapevineByStock would set the page back to 1.
    if (m_isSearch) {
        if (m_gvDelegate.GVShowHud)
            m_gvDelegate.GVShowHud();
        sendList();
    } else {
        reloadGVTableViewByType(m_currentType);
    }
}

// This override and the two below replace the base versions, so they must pass the call on or the
// refresh base would miss the scrolling.
void GrapevineListTableView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    QMXRefreshTableView::scrollViewDidScroll(scrollView);
}

void GrapevineListTableView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    QMXRefreshTableView::scrollViewDidEndDragging(scrollView, willDecelerate);
}

void GrapevineListTableView::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    QMXRefreshTableView::scrollViewWillBeginDragging(scrollView);
}
