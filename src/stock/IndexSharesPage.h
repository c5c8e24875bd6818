#pragma once

#include "core/QMXBaseView.h"
#include "market/StockNews.h"
#include "market/StockNewsParser.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariant>

class QuotationHttpResultDelegate;
struct QMXHttpError;

// The fourth page of the index screen, at x 960: the live market commentary, the article list of
// the operator's newspaper "206", loaded page by page (20 a page) with a load-more footer and no
// pull-down. Turning to the page again keeps what it holds. A tap hands the holder, as number 1,
// the row's position, the page number and every article held.
//
// Reports to its holder as number 2: start before each request, finish after each reply, failure
// with the error text. A failed page (an HTTP failure, or a reply that is no object or says
// "success": false) takes the page number back, so the next pull asks for the same page again.
class IndexSharesPage : public QMXBaseView,
                        public QMXRefreshTableDelegate,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int kReporter = 2;
    static constexpr int kTapNumber = 1;
    static constexpr int kPageX = 960;
    static constexpr int kBarsHeight = 113;
    static constexpr int kLoadMoreDelayMs = 100;
    static inline const QString PaperId = QStringLiteral("206");

    explicit IndexSharesPage(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~IndexSharesPage() override;

    // Not owned; with a QObject behind it the page forgets it when that object is destroyed.
    QuotationHttpResultDelegate *delegate() const;
    void setDelegate(QuotationHttpResultDelegate *delegate);

    // The holder turned to this page: reloads what is held, or starts again at page 1.
    void getShares();
    // Requests the list page `page()`.
    void getNetData();
    void sharesHttpFinish(const QVariant &reply);
    void sharesHttpFalid(const QMXHttpError &error);

    const QList<StockNews> &articles() const { return m_articles; }
    int page() const { return m_page; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const { return m_refreshTableView->tableView(); }
    // What a tap on `row` hands to the holder (empty outside the list).
    QVariantMap tapParameters(int row) const;
    bool isLoadMorePending() const { return m_loadMoreTimer.isActive(); }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // ---- footer and scrolling ----
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    void loadNextPage();
    void failed(const QString &error);

    QuotationHttpResultDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;

    QList<StockNews> m_articles;
    StockNewsParser m_parser;
    int m_page = 1;
    bool m_pageInFlight = false;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QTimer m_loadMoreTimer;
};
