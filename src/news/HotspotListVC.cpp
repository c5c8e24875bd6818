/*
 * Feeds an article table from paged network replies. A pull at either edge sets bDragDir and sends
 * a request, and both kinds of request end in reqDataFinished or reqDataFailed. There bDragDir
 * decides whether the page replaces m_tableData or extends it, after HotspotSQLManager has filled
 * in the read marks. m_bReqFinished holds back a second request, so the direction must be set only
 * when a request can really start. m_rowHeights caches heights by row index and has to be cleared
 * whenever m_tableData is.
 */
#include "news/HotspotListVC.h"

#include "news/HotspotJsonParser.h"
#include "news/HotspotListCell.h"
#include "news/HotspotSQLManager.h"
#include "news/NewsScreenChrome.h"

#include "core/CommentCounts.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kHotspotMsgParams = QStringLiteral("msg_params");
const QString kRefreshHeader = QStringLiteral("RefreshHeader");

} // namespace

HotspotListVC::HotspotListVC(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = newschrome::setUp(this, QStringLiteral("热点新闻"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_refreshTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height() - top),
                                                 QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    ui::TableView *table = m_refreshTableView->tableView();
    // cellForRowAtIndexPath dequeues by these two identifiers, so both need a factory here; the
    // flag is true for the cell of row 0.
    table->registerCellFactory(HotspotListCell::HotIdentifier, [] { return new HotspotListCell(true); });
    table->registerCellFactory(HotspotListCell::ImgIdentifier, [] { return new HotspotListCell(false); });
    table->setBackgroundColor(ui::colors::screenBackground);
}

HotspotListVC::~HotspotListVC() = default;

void HotspotListVC::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_tableData.clear();
    m_rowHeights.clear();
    m_refreshTableView->setRefreshTableViewDelegate(this);
    // An article opened from this list takes comments; its row's "N评论" follows when the user
    // comes back, though the list is not loaded again.
    commentcounts::observe(this, commentcounts::HotspotArticle, [this](const QString &id, int delta) {
        QList<ui::IndexPath> changed;
        // The loop does not stop at the first match, so an article listed twice is updated in both
        // rows.
        for (int row = 0; row < m_tableData.size(); ++row) {
            HotspotArticle &article = m_tableData[row];
            if (!commentcounts::sameId(article.articleId, id))
                continue;
            // Text that is not a number counts as 0, and the result is held at 0 or above: "3"
            // with a delta of -5 gives "0", an empty count with +1 gives "1".
            const qint64 n = std::max<qint64>(0, article.commentNum.trimmed().toLongLong() + delta);
            article.commentNum = QString::asprintf("%lld", n);
            changed.append(ui::IndexPath(0, row));
        }
        if (!changed.isEmpty())
            m_refreshTableView->tableView()->reloadRows(changed);
    });
    m_refreshTableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_bReqFinished = true;
    // Set before the first request, because its reply reads this flag to choose between replacing
    // and appending.
    m_refreshTableView->bDragDir = true;
    // The list stays hidden until reqDataFinished shows it.
    m_refreshTableView->hide();
    // A flag other screens leave for lists with a pull-down header; this list has no use for it.
    if (getValueFromModelDictionary(kRefreshHeader, kRefreshHeader).toBool())
        removeParamFromModelDictionary(kRefreshHeader, kRefreshHeader);
    requestArticleLastData(NewestCursor);
}

void HotspotListVC::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    const QVariant params = getValueFromModelDictionary(kHotspotMsgParams, kHotspotMsgParams);
    if (params.isValid() && !CommonUtil::jsonValue(params.toString()).isNull()) {
        m_refreshTableView->bDragDir = true;
        // If the request from viewDidLoad is still out this call returns at once; that request
        // already asks for the same newest page.
        requestArticleLastData(NewestCursor);
    }
    // Removed so that coming back to this screen does not reload again for the same message.
    removeModelDictionaryFromParamDictionary(kHotspotMsgParams);
}

void HotspotListVC::requestArticleLastData(const QString &cursor)
{
    if (cursor.isEmpty() || !m_bReqFinished)
        return;
    // Lowered before sending, since the reply handlers are what raise it again.
    m_bReqFinished = false;
    // The progress text appears only when there are no rows to look at; a reload over existing
    // rows runs without it.
    if (m_tableData.isEmpty())
        showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqHotspotGetArticleLast(
        this, Session::current().userId(), cursor, &HotspotListVC::reqDataFinished,
        [this](const QMXHttpError &) { reqDataFailed(); });
    // A null handle is treated as a failed request; otherwise m_bReqFinished could stay false and
    // block every later request.
    if (!sent)
        reqDataFailed();
}

// Works like requestArticleLastData but shows no progress text, as older pages go below rows
// already on screen.
void HotspotListVC::requestArticleHisData(const QString &cursor)
{
    if (cursor.isEmpty() || !m_bReqFinished)
        return;
    m_bReqFinished = false;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqHotspotGetArticleHis(
        this, Session::current().userId(), cursor, &HotspotListVC::reqDataFinished,
        [this](const QMXHttpError &) { reqDataFailed(); });
    if (!sent)
        reqDataFailed();
}

void HotspotListVC::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    m_refreshTableView->show();
    // A pull-down that came while another request was out ends with this reply.
    const bool headerPending = m_refreshTableView->bRDLoading;
    // A reply that cannot be parsed becomes an empty list and is handled like an empty page.
    const QList<HotspotArticle> articles = HotspotJsonParser().parserArticleList(reply).value_or(QList<HotspotArticle>{});
    if (!articles.isEmpty()) {
        if (m_refreshTableView->bDragDir) {
            m_refreshTableView->headerViewFinish();
            // Rows and heights go together: a height kept from the old row 2 would be applied to
            // the new row 2.
            m_tableData.clear();
            m_rowHeights.clear();
        } else {
            // Appending leaves the indexes of earlier rows alone, so their cached heights stay
            // valid and only the new rows get measured.
            m_refreshTableView->footerViewFinish();
            if (headerPending)
                m_refreshTableView->headerViewFinish();
        }
        tableView()->show();
        m_tableData.append(HotspotSQLManager().getNewArticleList(articles));
        m_refreshTableView->reloadData();
    } else {
        // An empty page keeps the rows already shown and only ends the header and the footer.
        m_refreshTableView->headerViewFinish();
        m_refreshTableView->footerViewNoData();
    }
    const qint64 pageSize = QMXBaseParserJson::parsePageSize(reply, m_refreshTableView->pageCount());
    m_refreshTableView->setPageCount(pageSize);
    // A short page is the last one: with a page size of 20, 20 articles leave the footer ready for
    // more, while 13 mark the end.
    if (articles.size() < pageSize)
        m_refreshTableView->footerViewNoData();
    // Reached with no rows only when this reply was empty and nothing had been loaded before it.
    if (m_tableData.isEmpty()) {
        showToastCenter(EmptyToast);
        tableView()->hide();
    }
}

// Rows already loaded stay as they are; only the loading state is ended, so the user can pull
// again.
void HotspotListVC::reqDataFailed()
{
    dismissProgress();
    // A pull-down's header ends too, so no spinner stays behind.
    if (m_refreshTableView->bRDLoading)
        m_refreshTableView->headerViewFinish();
    m_refreshTableView->footerViewNoData();
    m_bReqFinished = true;
    showToast(FailedToast);
}

void HotspotListVC::leftButtonClicked() { goBack(); }

ui::TableViewCell *HotspotListVC::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const bool hot = indexPath.row == 0;
    auto *cell = static_cast<HotspotListCell *>(
        tableView->dequeueReusableCell(hot ? HotspotListCell::HotIdentifier : HotspotListCell::ImgIdentifier, indexPath));
    // A row outside the data still gets a cell, but it is not filled.
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->fill(m_tableData.at(indexPath.row));
    return cell;
}

qreal HotspotListVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return HotspotListCell::kImgCellHeight;
    // Titles are measured once per row: the list asks for every height at each layout.
    while (m_rowHeights.size() <= indexPath.row) {
        const int row = int(m_rowHeights.size());
        // Fills the cache up to the row asked for: with 3 heights known, asking for row 5 measures
        // rows 3, 4 and 5. The flag for row 0 matches the cell kind chosen in
        // cellForRowAtIndexPath.
        m_rowHeights.append(HotspotListCell::rowHeight(m_tableData.at(row), row == 0));
    }
    return m_rowHeights.at(indexPath.row);
}

void HotspotListVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    // A reference, so the mark lands in the list itself and the reload below draws the row as
    // read.
    HotspotArticle &article = m_tableData[indexPath.row];
    // The mark is written before the article opens.
    article.isRead = true;
    HotspotSQLManager().updateArticleItem(article);
    // The article screen is opened by name only, so its id has to be stored before the page
    // change.
    putValueToParamDictionary(QStringLiteral("Hotspot"), article.articleId, QStringLiteral("articleId"));
    pageToViewControllerForName(QStringLiteral("HotspotArticleVC"));
    m_refreshTableView->reloadData();
}

void HotspotListVC::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_refreshTableView->bRDLoading = true;
    // While a request is out the pull-down sends nothing; that request's reply ends the header.
    if (!m_bReqFinished)
        return;
    // Set only past the check above, so a running request for older articles keeps its own
    // direction.
    m_refreshTableView->bDragDir = true;
    requestArticleLastData(NewestCursor);
}

bool HotspotListVC::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

void HotspotListVC::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_refreshTableView->bNDLoading = true;
    if (!m_bReqFinished)
        return;
    const QString cursor = m_tableData.isEmpty() ? QString() : m_tableData.last().updateTime;
    // With no rows, or a last row without a time, there is nothing to page from. The footer is
    // ended here because requestArticleHisData would return without touching it.
    if (cursor.isEmpty()) {
        m_refreshTableView->footerViewNoData();
        return;
    }
    m_refreshTableView->bDragDir = false;
    requestArticleHisData(cursor);
}

bool HotspotListVC::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

// Scroll events are handed on so that the refresh view can follow pulls at its edges.
void HotspotListVC::scrollViewDidScroll(ui::ScrollView *scrollView) { m_refreshTableView->scrollViewDidScroll(scrollView); }

void HotspotListVC::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
