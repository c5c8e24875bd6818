#pragma once

// What the quiz's paged lists share: a pull-to-refresh list that loads its own pages. Pulling down
// asks page 1 again, pulling up the next page. A page-1 reply replaces the rows, a later one is
// appended; an empty later page tells the owner to show the last-record toast; an empty page steps
// the page back (to 0 after an empty first page, so that the next pull-up asks page 1 again); a
// failure shows "网速不给力，请检查网络!" and steps back unless on page 1. Only the reply to the latest
// request is applied. The list is clear, without separators, its pull edges' texts white.
//
// A list names its request (sendPage), takes a page's rows (takePage) and says how the owner hears
// of it (the show/hide progress and toast hooks).
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QPointer>

#include <functional>

class QMXHttpError;
class QMXHttpRequest;

class QuizPagedTableView : public QMXRefreshTableView,
                           public QMXRefreshTableDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public QMXRefreshTableHeaderDelegate,
                           public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString NetworkFailedToast = QStringLiteral("网速不给力，请检查网络!");

    explicit QuizPagedTableView(const QRect &frame, QWidget *parent = nullptr);
    ~QuizPagedTableView() override;

    // The page `pageCount`.
    void reloadQATableView();
    // Applies a list reply as the answer to page `page`.
    void applyListReply(qint64 page, const QVariant &reply);
    // Ends both loads: the footer in its no-data state, the header finished.
    void stopLoadingTableView();
    bool isLoading() const { return m_pending != 0; }

    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return bRDLoading; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return bNDLoading; }

protected:
    using Finished = std::function<void(const QVariant &reply)>;
    using Failed = std::function<void(const QMXHttpError &error)>;
    // Sends the request of page `page`; null when it could not go.
    virtual QPointer<QMXHttpRequest> sendPage(qint64 page, Finished finished, Failed failed) = 0;
    // Takes the rows of a page's reply: replaces them on page 1, appends them on a later page.
    // Answers how many rows the page brought.
    virtual qsizetype takePage(qint64 page, const QVariant &reply) = 0;
    // An empty first page (nothing by default).
    virtual void emptyFirstPage() {}
    virtual void showHud() {}
    virtual void hideHud() {}
    virtual void showToast(const QString &text) { Q_UNUSED(text); }
    virtual void showLastRecordToast() {}

private:
    void pageFinished(quint64 serial, qint64 page, const QVariant &reply);
    void pageFailed(quint64 serial, qint64 page);

    quint64 m_serial = 0;
    quint64 m_pending = 0;
};
