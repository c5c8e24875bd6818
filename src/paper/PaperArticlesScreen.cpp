/*
 * Keeps a paged article list as two parallel lists, the rows and their measured heights, and feeds
 * both to the table. A pull, a load-more or a reload leads to requestData, which lets one request
 * out at a time. Its reply goes to reqDataFinished, which learns from paperpaging whether the old
 * rows are dropped first; a failure goes to reqDataFailed, and both open the gate again.
 * createList has to run before anything that uses the table, and without a paper id nothing is
 * sent.
 */
#include "paper/PaperArticlesScreen.h"

#include "core/QMXCache.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperPaging.h"
#include "platform/Palette.h"

PaperArticlesScreen::PaperArticlesScreen(NPArticleRows::Rule rule) : m_rule(rule) {}

PaperArticlesScreen::~PaperArticlesScreen() = default;

void PaperArticlesScreen::createList(const QColor &background)
{
    const int top = ui::metrics::titleBarHeight;
    m_refreshTableView = new QMXRefreshTableView(
        QRect(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top), QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleLightGrey);
    m_refreshTableView->tableView()->setBackgroundColor(background);
    m_refreshTableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    dropRows();
    m_bReqFinished = true;
}

// Both lists are cleared together, because a row and its height are looked up by the same index.
void PaperArticlesScreen::dropRows()
{
    m_tableData.clear();
    m_geometry.clear();
}

// `to` is the row's index after the move: moving 0 to 2 in A B C gives B C A. An index outside the
// list changes nothing. Neither this nor removeRow tells the table, so that is left to the caller.
void PaperArticlesScreen::moveRow(int from, int to)
{
    if (from < 0 || from >= m_tableData.size() || to < 0 || to >= m_tableData.size())
        return;
    m_tableData.move(from, to);
    m_geometry.move(from, to);
}

void PaperArticlesScreen::removeRow(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    m_tableData.removeAt(row);
    m_geometry.removeAt(row);
}

void PaperArticlesScreen::reload()
{
    m_refreshTableView->bDragDir = true;
    m_refreshTableView->footerView()->setPageNum(1);
    // Opened by force, so requestData does not refuse while an earlier request is still out.
    m_bReqFinished = true;
    requestData(m_refreshTableView->footerView()->pageNum());
}

void PaperArticlesScreen::requestData(qint64 page)
{
    if (m_paperId.isEmpty() || !m_bReqFinished)
        return;
    // Closed before the call, so a callback that ran during it would not have its reopening
    // undone.
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqArticleListInPaper(
        this, m_paperId, page, [this](const QVariant &reply) { reqDataFinished(reply); },
        [this](const QMXHttpError &) { reqDataFailed(); });
    if (!sent)
        reqDataFailed();
}

void PaperArticlesScreen::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    QList<NPArticleListItem> rows;
    NPMJsonParser().parseArticlesListInPaper(reply, rows);
    QMXRefreshTableView *list = m_refreshTableView;
    // Old rows are dropped before the new ones are appended, which makes the page replace the list
    // instead of extending it.
    if (paperpaging::endPage(list, !rows.isEmpty()))
        dropRows();
    if (!rows.isEmpty()) {
        m_tableData.append(rows);
        // Measured in the order the rows were appended, so index n means the same article in both
        // lists.
        for (const NPArticleListItem &row : std::as_const(rows))
            m_geometry.append(NPArticleRows::geometryOf(row, m_rule));
        list->reloadData();
    }
    // Looks at the whole list, not the page: an empty load-more under existing rows does not count
    // as an empty list.
    if (m_tableData.isEmpty())
        listIsEmpty();
    pageLoaded();
}

// The rows already loaded stay. It also serves a request that could not be started, so the gate
// never stays closed after one.
void PaperArticlesScreen::reqDataFailed()
{
    dismissProgress();
    paperpaging::endFailure(m_refreshTableView);
    m_bReqFinished = true;
    showToast(FailedText);
}

ui::TableViewCell *PaperArticlesScreen::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return new ui::TableViewCell;
    const NPArticleListItem &item = m_tableData.at(indexPath.row);
    // Each kind of cell has its own reuse id, because the kind is fixed when the cell is
    // constructed. This also makes the static_cast valid.
    const QString id = item.isOriginal ? NPArticleRows::OriginalId : NPArticleRows::ForwardedId;
    auto *cell = static_cast<NPArticleListCell *>(tableView->dequeueReusableCell(id));
    if (!cell)
        cell = new NPArticleListCell(item.isOriginal);
    // Filled every time, as a reused cell still holds another row's article.
    cell->fill(item, m_geometry.at(indexPath.row));
    return cell;
}

// The fallback for a row outside the list is a fixed height, so the table gets a usable value.
qreal PaperArticlesScreen::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_geometry.size())
        return NPArticleRows::OriginalFileHeight;
    return m_geometry.at(indexPath.row).rowHeight;
}

void PaperArticlesScreen::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Comes before the range check, so the highlight goes even when no article is opened.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    putValueToParamDictionary(NewspaperDict, m_tableData.at(indexPath.row).paperRelArticleId,
                              QStringLiteral("paperRelArticleId"));
    pageToViewControllerForName(QStringLiteral("ArticleController"));
}

void PaperArticlesScreen::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // While a load-more is out nothing is sent; its reply ends the header's loading state.
    if (paperpaging::headerTriggered(m_refreshTableView, m_bReqFinished))
        requestData(1);
}

bool PaperArticlesScreen::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

// With the footer at page 3 this asks for page 4; the footer's own number is not changed here.
void PaperArticlesScreen::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    if (paperpaging::footerTriggered(m_refreshTableView, m_bReqFinished))
        requestData(m_refreshTableView->footerView()->pageNum() + 1);
}

bool PaperArticlesScreen::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

// Scroll events arrive here as the delegate and are handed on, since the refresh view needs them
// to follow drags at its edges.
void PaperArticlesScreen::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void PaperArticlesScreen::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
