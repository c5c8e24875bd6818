/*
 * Runs a paged article list whose variants differ only in a Kind record. loadFullcode resets the
 * state and requests page 1; a footer pull starts a timer that leads to getNextPage, and both
 * paths send through getNetData. Replies append to m_articles and redraw the table, while failures
 * go through failed(). The page number is raised before a further page is sent, so
 * m_nextPageInFlight must be kept in step with it for a failure or cancellation to undo the step.
 */
#include "stock/F10ArticleListView.h"

#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"
#include "stock/F10StockNewsCell.h"
#include "stock/QuotationHttpResultDelegate.h"

#include <QLabel>

const F10ArticleListView::Kind &F10ArticleListView::newsKind()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Kind kind{StockNews::KindNews, QStringLiteral("getStockNews"), false, ui::colors::f10RowSelection,
                           100, true};
    return kind;
}

const F10ArticleListView::Kind &F10ArticleListView::placardKind()
{
    static const Kind kind{StockNews::KindPlacard, QStringLiteral("getStockPlacard"), false,
                           ui::colors::f10RowSelection, 1000, false};
    return kind;
}

const F10ArticleListView::Kind &F10ArticleListView::reportKind()
{
    // The invalid QColor makes cellForRowAtIndexPath skip its colour call, and the first true
    // moves the date to label 2 to leave label 3 for the agency.
    static const Kind kind{StockNews::KindReport, QStringLiteral("getStockReport"), true, QColor(), 1000, false};
    return kind;
}

F10ArticleListView::F10ArticleListView(const Kind &kind, QuotationHttpResultDelegate *delegate, QWidget *parent)
    : F10SubPage(delegate, parent), m_kind(kind)
{
    m_refreshTableView = new QMXRefreshTableView(QRect(QPoint(0, 0), size()), QMXRefreshTableView::FooterOnly, this);
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->bDragDir = false;
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleBlack);
    ui::TableView *table = m_refreshTableView->tableView();
    table->setBackgroundColor(ui::colors::f10Background);
    // The rows draw their own bottom line, as the separator picture of the cells did.
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    table->setSeparatorColor(ui::colors::f10Separator);
    table->setSeparatorInset(ui::EdgeInsets());
    table->setRowHeight(F10StockNewsCell::RowHeight);

    // Single shot, so one pull asks for one page; a repeating timer would go on loading pages by
    // itself.
    m_loadMoreTimer.setSingleShot(true);
    connect(&m_loadMoreTimer, &QTimer::timeout, this, [this] { getNextPage(); });
}

F10ArticleListView::~F10ArticleListView()
{
    // Both sources of later callbacks, the delay and the requests, are ended while the members
    // they use still exist.
    m_loadMoreTimer.stop();
    removeAllQMXHttpRequest();
}

void F10ArticleListView::loadFullcode(const QString &code)
{
    if (code.isEmpty())
        return;
    ui::TableView *table = tableView();
    // Runs before m_articles is cleared, so the former rows are still drawn; after the clear the
    // table would go blank at once.
    table->reloadData();
    table->setContentOffset(QPointF(0, table->minimumContentOffset().y()), false);
    // The same stock with no rows passes this test and is requested again, which lets a repeated
    // call retry after a failed first page.
    if (m_pastFullcode == code && !m_articles.isEmpty())
        return;
    // Another stock (or nothing held): start again. The former rows stay on screen until the reply;
    // a tap on one of them finds no row.
    cancelLoads(); // a load of the former stock ends here, unanswered
    // The reset has to precede getNetData, which sends m_page, and the reply, which appends to
    // m_articles.
    m_articles.clear();
    m_page = 1;
    m_nextPageInFlight = false;
    m_refreshTableView->bNDLoading = false;
    if (QMXRefreshTableFooterView *footer = m_refreshTableView->footerView())
        footer->setPageNum(1);
    m_fullcode = code;
    getNetData();
    m_pastFullcode = code;
}

void F10ArticleListView::getNetData()
{
    reportStart();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getF10DataWithPage(
        this, m_fullcode, m_kind.method, m_page, &F10ArticleListView::articleHttpFinish, &F10ArticleListView::httpFalid);
    // No request object means no callback will come, so the failure is reported here to close the
    // load opened by reportStart.
    if (!sent)
        failed(QStringLiteral("数据错误"));
}

void F10ArticleListView::getNextPage()
{
    // From page 3 this asks for page 4; if that fails, failed() uses the flag to return to 3, and
    // the next pull asks for 4 again.
    ++m_page;
    m_nextPageInFlight = true;
    getNetData();
}

void F10ArticleListView::articleHttpFinish(const QVariant &reply)
{
    if (const QString error = replyError(reply); !error.isEmpty()) {
        failed(error);
        return;
    }
    // Cleared as soon as the reply is accepted, since a later failure must not take back a page
    // whose rows are already held.
    m_nextPageInFlight = false;
    int added = 0;
    const QVariant list = reply.toMap().value(QStringLiteral("list"));
    if (list.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            if (item.metaType().id() != QMetaType::QVariantMap)
                continue;
            // Pages are appended in order of arrival; page 1 starts a fresh list only because
            // loadFullcode emptied it.
            m_articles.append(m_parser.parser(item));
            ++added;
        }
    }
    // Counts the rows taken from this reply, not the whole list: a page without usable rows shows
    // the no-data footer even when earlier rows are held.
    if (added > 0)
        m_refreshTableView->footerViewFinish();
    else
        m_refreshTableView->footerViewNoData();
    m_refreshTableView->reloadData();
    reportFinish();
}

void F10ArticleListView::httpFalid(const QMXHttpError &error)
{
    failed(httpErrorText(error));
}

void F10ArticleListView::failed(const QString &error)
{
    // A failed first page leaves m_page alone, as only getNextPage raises it.
    if (m_nextPageInFlight) {
        // The rows of that page never came: the next pull asks for it again.
        m_nextPageInFlight = false;
        m_page = qMax(1, m_page - 1);
    }
    m_refreshTableView->footerViewNoData();
    reportFailure(error);
}

void F10ArticleListView::loadsCancelled()
{
    // During the delay the page is not yet raised, so stopping the timer is enough; once the
    // request is sent, the number has to be put back as well.
    m_loadMoreTimer.stop();
    if (m_nextPageInFlight) {
        m_nextPageInFlight = false;
        m_page = qMax(1, m_page - 1);
    }
    if (m_refreshTableView->bNDLoading)
        m_refreshTableView->footerViewFinish();
}

QVariantMap F10ArticleListView::tapParameters(int row) const
{
    if (row < 0 || row >= m_articles.size())
        return {};
    const StockNews &item = m_articles.at(row);
    QVariantMap params;
    // A row that lacks a text leaves its key out; the article screen then falls back on the list.
    auto putText = [&params](const char *key, const QString &value) {
        if (!value.isEmpty())
            params.insert(QLatin1String(key), value);
    };
    putText("stockname", item.stockname);
    putText("fullcode", item.fullcode);
    // A zero-based index into the list passed under "urls", so both must come from the same
    // m_articles.
    params.insert(QStringLiteral("position"), QString::number(qint64(row)));
    params.insert(QStringLiteral("type"), QString::number(m_kind.number));
    params.insert(QStringLiteral("page"), QString::number(m_page));
    params.insert(QStringLiteral("urls"), QVariant::fromValue(m_articles));
    if (m_kind.tapCarriesTitleAndUrl) {
        putText("title", item.title);
        putText("url", item.details);
    }
    return params;
}

// ---- table ----------------------------------------------------------------------------------------

int F10ArticleListView::numberOfRowsInSection(ui::TableView *, int) { return int(m_articles.size()); }

ui::TableViewCell *F10ArticleListView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<F10StockNewsCell *>(tableView->dequeueReusableCell(F10StockNewsCell::identifier()));
    // Colour and label layout are set only on new cells; they depend on m_kind alone and so still
    // fit when a cell is reused.
    if (!cell) {
        cell = new F10StockNewsCell;
        if (m_kind.selectedColor.isValid())
            cell->setSelectedBackgroundColor(m_kind.selectedColor);
        cell->setSecondLabelShown(m_kind.dateInSecondLabel);
    }
    // A reused cell still carries its former row's texts, so all three are emptied before the row
    // is looked up.
    cell->setLabelText(1, QString());
    cell->setLabelText(2, QString());
    cell->setLabelText(3, QString());
    if (indexPath.row >= 0 && indexPath.row < m_articles.size()) {
        const StockNews &item = m_articles.at(indexPath.row);
        cell->setLabelText(1, item.title);
        if (m_kind.dateInSecondLabel) {
            cell->setLabelText(2, item.date);
            cell->setLabelText(3, item.agency);
        } else {
            cell->setLabelText(3, item.date);
        }
    }
    return cell;
}

qreal F10ArticleListView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return F10StockNewsCell::RowHeight;
}

void F10ArticleListView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap params = tapParameters(indexPath.row);
    if (params.isEmpty())
        return;
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationTableViewCellOnClick(params, m_kind.number);
}

// ---- footer and scrolling ---------------------------------------------------------------------------

void F10ArticleListView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    // Set when the delay begins, not when the request is sent, so the footer is told that loading
    // is under way in between.
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    if (footer)
        footer->setPageNum(footer->pageNum() + 1);
    // Starting a running timer restarts it, so pulls within the delay merge into one request.
    m_loadMoreTimer.start(m_kind.loadMoreDelayMs);
}

bool F10ArticleListView::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void F10ArticleListView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void F10ArticleListView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
