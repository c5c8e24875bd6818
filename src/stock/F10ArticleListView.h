#pragma once

#include "market/StockNews.h"
#include "market/StockNewsParser.h"
#include "platform/TableView.h"
#include "stock/F10SubPage.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QColor>
#include <QList>
#include <QTimer>

// One of the three article lists of the company-data page: company news (0), announcements (1) and
// research reports (2). The three are one design; what differs is data (F10ArticleKind).
//
// The list loads page by page from the company-data server, 60-point rows with the headline and
// the date, a load-more footer (no pull-down) in the black style. Loading a stock whose rows are
// held only scrolls back to the top; another stock starts again at page 1 with an empty list (the
// former rows stay on screen until the reply). A tap hands the holder the article screen's
// parameters with the whole list.
//
// Outside input: a reply that is not an object or says "success": false, or an HTTP failure, is
// reported as a failure with the rows kept and the page number put back, so the next pull asks for
// the same page again; elements of "list" that are not objects are skipped.
class F10ArticleListView : public F10SubPage,
                           public QMXRefreshTableDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    // The table of differences between the three lists.
    struct Kind {
        int number = 0;          // the tap's "type" and the number handed to the holder
        QString method;          // "method" of the request
        bool dateInSecondLabel = false; // reports: 1 title, 2 date, 3 agency
        QColor selectedColor;    // invalid: the platform's default selection
        int loadMoreDelayMs = 0; // from the pull-up to the request
        bool tapCarriesTitleAndUrl = false;
    };
    static const Kind &newsKind();
    static const Kind &placardKind();
    static const Kind &reportKind();

    F10ArticleListView(const Kind &kind, QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~F10ArticleListView() override;

    const Kind &kind() const { return m_kind; }

    // The load operation (getStockNews: and its kin).
    void loadFullcode(const QString &code) override;
    // Sends the request for fullcode() and page().
    void getNetData();
    // page() + 1, then getNetData.
    void getNextPage();
    void articleHttpFinish(const QVariant &reply);
    void httpFalid(const QMXHttpError &error);

    const QList<StockNews> &articles() const { return m_articles; }
    int page() const { return m_page; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const { return m_refreshTableView->tableView(); }
    // The parameters a tap on `row` hands to the holder (empty for a row outside the list).
    QVariantMap tapParameters(int row) const;
    // A pull-up is waiting for its delay.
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

protected:
    void loadsCancelled() override;

private:
    void failed(const QString &error);

    Kind m_kind;
    QList<StockNews> m_articles;
    StockNewsParser m_parser;
    int m_page = 1;
    // The page of the request in flight beyond the first: put back when it fails or is cancelled.
    bool m_nextPageInFlight = false;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QTimer m_loadMoreTimer;
};

// Company news (number 0).
class F10StockNews : public F10ArticleListView {
    Q_OBJECT
public:
    explicit F10StockNews(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr)
        : F10ArticleListView(newsKind(), delegate, parent)
    {
    }
    void getStockNews(const QString &code) { loadFullcode(code); }
    void newsHttpFinish(const QVariant &reply) { articleHttpFinish(reply); }
    const QList<StockNews> &newsArray() const { return articles(); }
    int newsPage() const { return page(); }
};

// Announcements (number 1).
class F10StockPlacard : public F10ArticleListView {
    Q_OBJECT
public:
    explicit F10StockPlacard(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr)
        : F10ArticleListView(placardKind(), delegate, parent)
    {
    }
    void getStockPlacard(const QString &code) { loadFullcode(code); }
    void placardHttpFinish(const QVariant &reply) { articleHttpFinish(reply); }
    const QList<StockNews> &placardArray() const { return articles(); }
    int placardPage() const { return page(); }
};

// Research reports (number 2).
class F10StockReport : public F10ArticleListView {
    Q_OBJECT
public:
    explicit F10StockReport(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr)
        : F10ArticleListView(reportKind(), delegate, parent)
    {
    }
    void getStockReport(const QString &code) { loadFullcode(code); }
    void reportHttpFinish(const QVariant &reply) { articleHttpFinish(reply); }
    const QList<StockNews> &reportArray() const { return articles(); }
    int reportPage() const { return page(); }
};
