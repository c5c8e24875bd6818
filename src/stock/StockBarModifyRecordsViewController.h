#pragma once

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "stock/StockBarInfo.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QTimer>

struct QMXHttpError;

// The edit history of a stock's theme: every version with its writer and time, newest first, page
// by page with a load-more footer. The code comes from the parameter-cache model
// "QuotationStockBarEditor" ("fullcode"). A reply that is no object or says "success": false is a
// failure ("获取数据失败，网络不给力!"); a failed page is asked for again at the next pull.
class StockBarModifyRecordsViewController : public QMXBaseViewController,
                                            public QMXRefreshTableDelegate,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate,
                                            public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int kLoadMoreDelayMs = 300;
    static constexpr int kTextWidth = 290;

    explicit StockBarModifyRecordsViewController(QWidget *parent = nullptr);
    ~StockBarModifyRecordsViewController() override;

    void viewDidAppear(bool animated) override;

    // A version's row height: its text in font 16 within 290, plus 78.
    static int rowHeight(const QString &text);

    void getNetWork();
    void nextPage();
    void backAction();

    QString fullcode() const { return m_fullcode; }
    const QList<StockBarInfo> &commentArray() const { return m_commentArray; }
    int page() const { return m_page; }
    bool isLoadBottom() const { return m_isLoadBottom; }
    QMXRefreshTableView *refreshTableView() const { return m_tvRecords; }
    ui::TableView *tableView() const { return m_tvRecords->tableView(); }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_commentArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    // ---- footer and scrolling ----
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return m_isLoadBottom; }
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    void recordsFinish(const QVariant &reply);
    void recordsFailed();

    QMXRefreshTableView *m_tvRecords = nullptr;
    StockBarInfoParser m_parser;
    QString m_fullcode;
    QList<StockBarInfo> m_commentArray;
    int m_page = 1;
    bool m_isLoadBottom = false;
    bool m_isShow = false;
    QTimer m_loadMoreTimer;
};
