/*
 * Shows a paged list of article rows and reports loading, failures and taps to a delegate.
 * getShares() starts page 1, while a footer pull starts a timer that leads to loadNextPage(); both
 * go through getNetData(). Replies end in sharesHttpFinish(), which appends rows and redraws the
 * table, or in failed(), which restores the paging state. The page number and the two loading
 * flags tie these steps together, so each outcome has to clear the flags before another pull is
 * accepted.
 */
#include "stock/IndexSharesPage.h"

#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"
#include "stock/F10StockNewsCell.h"
#include "stock/F10SubPage.h"
#include "stock/QuotationHttpResultDelegate.h"

IndexSharesPage::IndexSharesPage(QuotationHttpResultDelegate *delegate, QWidget *parent) : QMXBaseView(parent)
{
    // The geometry has to be set first, because the refresh view below is created with this view's
    // size().
    setGeometry(kPageX, 0, 320, phoneRectScreen().height() - kBarsHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::f10Background);
    setPalette(pal);
    setDelegate(delegate);

    m_refreshTableView = new QMXRefreshTableView(QRect(QPoint(0, 0), size()), QMXRefreshTableView::FooterOnly, this);
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->bDragDir = false;
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleBlack);
    ui::TableView *table = m_refreshTableView->tableView();
    table->setBackgroundColor(ui::colors::f10Background);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setRowHeight(F10StockNewsCell::RowHeight);

    m_loadMoreTimer.setSingleShot(true);
    connect(&m_loadMoreTimer, &QTimer::timeout, this, [this] { loadNextPage(); });
}

// The timer and the requests both call back into this object, so they are stopped before its
// members go.
IndexSharesPage::~IndexSharesPage()
{
    m_loadMoreTimer.stop();
    removeAllQMXHttpRequest();
}

// A delegate that is also a QObject reads as null once it has been destroyed. Any other delegate
// is returned as a raw pointer, so it must outlive the page or be replaced through setDelegate().
QuotationHttpResultDelegate *IndexSharesPage::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void IndexSharesPage::setDelegate(QuotationHttpResultDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

void IndexSharesPage::getShares()
{
    ui::TableView *table = tableView();
    // Rows already held are only redrawn. A list that is still empty is asked for again from page
    // 1.
    if (!m_articles.isEmpty()) {
        table->reloadData();
        return;
    }
    if (m_pageInFlight)
        return; // the first page is on its way
    table->setContentOffset(QPointF(0, table->minimumContentOffset().y()), false);
    m_page = 1;
    m_articles.clear();
    if (QMXRefreshTableFooterView *footer = m_refreshTableView->footerView())
        footer->setPageNum(1);
    getNetData();
}

void IndexSharesPage::getNetData()
{
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationHttpStart(kReporter);
    // Set before the request is made, since failed() reads this flag to decide whether the page
    // number must be taken back.
    m_pageInFlight = true;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getArticleListByPaperId(
        this, PaperId, QString::number(m_page), &IndexSharesPage::sharesHttpFinish, &IndexSharesPage::sharesHttpFalid);
    // A null request is treated as a failure at once, so the loading state does not stay set.
    if (!sent)
        failed(QStringLiteral("数据错误"));
}

void IndexSharesPage::loadNextPage()
{
    // The number is raised before the reply is known and failed() undoes it: with page 2 loaded, a
    // pull asks for 3, a failure returns to 2, and the next pull asks for 3 again.
    ++m_page;
    getNetData();
}

void IndexSharesPage::sharesHttpFinish(const QVariant &reply)
{
    // A delivered reply can still carry an error. This check comes before the in-flight flag is
    // cleared, so failed() can still step the page back.
    if (const QString error = F10SubPage::replyError(reply); !error.isEmpty()) {
        failed(error);
        return;
    }
    m_pageInFlight = false;
    int added = 0;
    const QVariant list = reply.toMap().value(QStringLiteral("pList"));
    // A missing or non-list "pList" adds no rows and ends as "no data", yet the delegate is still
    // told that loading finished.
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            m_articles.append(m_parser.parser(item));
            ++added;
        }
    }
    m_refreshTableView->bNDLoading = false;
    if (added > 0)
        m_refreshTableView->footerViewFinish();
    else
        m_refreshTableView->footerViewNoData();
    m_refreshTableView->reloadData();
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationHttpFinish(kReporter);
}

void IndexSharesPage::sharesHttpFalid(const QMXHttpError &error)
{
    failed(F10SubPage::httpErrorText(error));
}

void IndexSharesPage::failed(const QString &error)
{
    if (m_pageInFlight && m_page > 1)
        --m_page; // the rows of that page never came: the next pull asks for it again
    // Cleared only after the test above has used it, so a repeated failure cannot lower the page
    // twice.
    m_pageInFlight = false;
    m_refreshTableView->bNDLoading = false;
    m_refreshTableView->footerViewNoData();
    // The pull had already raised the footer's own number, so it is set back to match m_page.
    if (QMXRefreshTableFooterView *footer = m_refreshTableView->footerView())
        footer->setPageNum(m_page);
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationHttpFaild(kReporter, error);
}

// Row 5 with three pages loaded gives position "5" and page "3": the page is the list's counter,
// not the page the row came from. The map holds its own copy of the articles.
QVariantMap IndexSharesPage::tapParameters(int row) const
{
    if (row < 0 || row >= m_articles.size())
        return {};
    return {{QStringLiteral("position"), QString::number(qint64(row))},
            {QStringLiteral("page"), QString::number(m_page)},
            {QStringLiteral("urls"), QVariant::fromValue(m_articles)}};
}

// ---- table ----------------------------------------------------------------------------------------

int IndexSharesPage::numberOfRowsInSection(ui::TableView *, int) { return int(m_articles.size()); }

ui::TableViewCell *IndexSharesPage::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<F10StockNewsCell *>(tableView->dequeueReusableCell(F10StockNewsCell::identifier()));
    if (!cell) {
        cell = new F10StockNewsCell;
        cell->setSelectedBackgroundColor(ui::colors::f10RowSelection);
    }
    // A reused cell may still hold another row's texts, so both are blanked before the range
    // check.
    cell->setLabelText(1, QString());
    cell->setLabelText(3, QString());
    if (indexPath.row >= 0 && indexPath.row < m_articles.size()) {
        const StockNews &item = m_articles.at(indexPath.row);
        cell->setLabelText(1, item.title);
        cell->setLabelText(3, item.date);
    }
    return cell;
}

qreal IndexSharesPage::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return F10StockNewsCell::RowHeight;
}

void IndexSharesPage::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap params = tapParameters(indexPath.row);
    // An empty map means the row is outside the list, and the delegate hears nothing.
    if (params.isEmpty())
        return;
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationTableViewCellOnClick(params, kTapNumber);
}

// ---- footer and scrolling ---------------------------------------------------------------------------

void IndexSharesPage::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    // bNDLoading covers the timer's delay as well as the request; m_pageInFlight also covers the
    // first page, which getShares() loads without setting bNDLoading.
    if (m_refreshTableView->bNDLoading || m_pageInFlight)
        return;
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    if (footer)
        footer->setPageNum(footer->pageNum() + 1);
    m_loadMoreTimer.start(kLoadMoreDelayMs);
}

bool IndexSharesPage::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void IndexSharesPage::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void IndexSharesPage::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
