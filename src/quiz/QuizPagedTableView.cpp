/*
 * Runs the load cycle of a paged list. A pull sets the page count first and then calls
 * reloadQATableView, which gives the request a new serial and captures its page. The answer
 * returns through pageFinished or pageFailed, and both drop it when a newer serial is out.
 */
#include "quiz/QuizPagedTableView.h"

#include "quiz/QuizChrome.h"

#include "net/QMXHttpError.h"
#include "net/QMXHttpRequest.h"

QuizPagedTableView::QuizPagedTableView(const QRect &frame, QWidget *parent)
    : QMXRefreshTableView(frame, HeaderAndFooter, parent)
{
    setObjectName(QStringLiteral("qaTableView"));
    setPageCount(1);
    setRefreshTableViewDelegate(this);
    quizchrome::clearList(this);
}

QuizPagedTableView::~QuizPagedTableView()
{
    // The base destructor runs after this class's overrides are gone, so the list stops being its
    // own delegate first.
    setRefreshTableViewDelegate(nullptr);
}

void QuizPagedTableView::reloadQATableView()
{
    showHud();
    const quint64 serial = ++m_serial;
    const qint64 page = pageCount();
    // Set before sending, so that an answer arriving during the call can still clear it.
    m_pending = serial;
    const QPointer<QMXHttpRequest> sent = sendPage(
        page, [this, serial, page](const QVariant &reply) { pageFinished(serial, page, reply); },
        [this, serial, page](const QMXHttpError &) { pageFailed(serial, page); });
    if (!sent)
        pageFailed(serial, page);
}

void QuizPagedTableView::pageFinished(quint64 serial, qint64 page, const QVariant &reply)
{
    if (serial != m_serial)
        return; // a later request is out; its reply counts
    m_pending = 0;
    hideHud();
    applyListReply(page, reply);
}

void QuizPagedTableView::applyListReply(qint64 page, const QVariant &reply)
{
    const qsizetype rows = takePage(page, reply);
    if (rows == 0 && page > 1)
        showLastRecordToast();
    if (rows == 0 && page == 1)
        emptyFirstPage();
    // An empty page 3 puts the count back to 2, so the next pull-up asks for 3 again.
    if (rows == 0)
        setPageCount(page - 1);
    stopLoadingTableView();
    reloadData();
}

void QuizPagedTableView::stopLoadingTableView()
{
    // Each flag drops before its view is told, since the IsLoading answers read them.
    bNDLoading = false;
    footerViewNoData();
    bRDLoading = false;
    headerViewFinish();
}

void QuizPagedTableView::pageFailed(quint64 serial, qint64 page)
{
    // A late failure must not step back the count that a newer request is using.
    if (serial != m_serial)
        return;
    m_pending = 0;
    stopLoadingTableView();
    hideHud();
    showToast(NetworkFailedToast);
    if (page != 1)
        setPageCount(page - 1);
}

void QuizPagedTableView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    bRDLoading = true;
    bDragDir = true;
    setPageCount(1);
    reloadQATableView();
}

void QuizPagedTableView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    bNDLoading = true;
    bDragDir = false;
    setPageCount(pageCount() + 1);
    reloadQATableView();
}
