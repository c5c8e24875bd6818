#pragma once

#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/MyStockDetailData.h"
#include "market/StockKeyboard.h"
#include "market/StockInformation.h"
#include "market/WatchList.h"
#include "market/WatchListFetch.h"
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "toolkit/MenuDelegate.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QuoteRefreshCycle;

// The user's watch list: one 57-point row per stock (name, code digits, last price and one value
// column that a tap on any row's value button switches: change in percent, change amount,
// turnover, P/E ratio, market value), a 35-point header whose button cycles the sort (own order,
// value descending, value ascending), refreshed by "findMyStockList" on every tick of the quote
// refresh cycle while the market is open (over the quote socket, HTTP when that fails).
//
// The rows come from the application's watch list (WatchList, "myStocks"); the list is fetched
// ("view") only when it is empty. A failed fetch is asked again after 1, 2, 4 and 8 seconds; after
// the fifth failure the screen shows the network toast and waits for the next appearance or
// pull-down. Without a signed-in user (or with the id "0") nothing is sent: the list shows its
// header and no rows, and an add shows the add failure toast.
//
// From the title bar the user adds a stock (the keyboard in add mode), searches any stock (search
// mode), opens the editor ("SetUpViewController") and the title menu; a row opens the stock screen
// with the rows as its step-through list.
class MyStockListController : public QMXBaseViewController,
                              public KeyboardSelectDelegate,
                              public MenuDelegate,
                              public QMXRefreshTableDelegate,
                              public QMXRefreshTableHeaderDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 57;
    static constexpr int kHeaderHeight = 35;
    static constexpr int kFetchTries = WatchListFetch::kTries;
    static inline const QColor kListBackground{23, 23, 23};
    static inline const QColor kRowSelected{36, 32, 32};
    // The value keys carry white figures: the deeper red and green of the quotes and a grey as
    // deep, so that each reads at 4.5:1 at the least.
    static inline const QColor kRiseFill = ui::colors::quoteUpStrong;
    static inline const QColor kFlatFill{116, 108, 108};
    static inline const QColor kFallFill = ui::colors::quoteDownStrong;

    explicit MyStockListController(QWidget *parent = nullptr);
    ~MyStockListController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool gestureDragBack() override;

    // ---- the value columns ----
    static const QStringList &columnKeys();   // "rate", "amt", "turn", "peratio", "market"
    static const QStringList &columnTitles(); // "涨跌幅", ...
    // A cell's text for column `column` of a row whose "val" is `val`.
    static QString columnText(int column, const QString &val);
    // The market-value text of v units of 10,000 yuan (万亿, 亿, 万).
    static QString marketValueText(qint64 v);
    // The value button's fill for a change rate.
    static QColor rateFill(float rate);
    // The header's arrow picture for a sort state (empty for 0).
    static QString sortArrowImage(int sortNum);

    // ---- state ----
    const QList<MyStockDetailData> &rows() const { return m_rows; }
    int column() const { return m_column; }
    int sortNum() const { return m_sortNum; }
    QString codeText() const { return m_codes; }
    std::shared_ptr<WatchList> watchList() const { return m_watchList; }
    QuoteRefreshCycle *cycle() const { return m_cycle; }
    QMXRefreshTableView *stockTableView() const { return m_stockTableView; }
    ui::TableView *tableView() const { return m_stockTableView->tableView(); }
    bool isBusy() const { return m_busy; }
    int fetchFailures() const { return m_fetch.failures(); }
    bool isFetchRetryPending() const { return m_fetch.isRetryPending(); }
    int retryDelayMs() const { return m_fetch.retryDelayMs(); }
    StockKeyboard *keyboard() const { return m_keyboard; }
    QMXDropdownMenu *titleMenu() const { return m_titleMenu.get(); }

    // ---- actions ----
    void leftButtonClicked();
    void rightButtonClicked() { requestFullcodesAllData(); }
    void addStockAction();
    void keyboardAction();
    void setUpAction();
    void titleAction(QWidget *sender);
    void btnSortClicked();
    void btnChangeClicked();

    // ---- requests and replies (public so that tests drive them) ----
    void requestMyStock();
    void requestMyStockFinish(const QVariant &reply);
    void requestMyStockFailed();
    void setMyStockFullcodesData();
    void requestFullcodesAllData();
    void requestFullcodesAllDataFinish(const QVariantMap &reply);
    void addStock(const StockInformation &stock);
    void addStockFinish(const QVariant &reply);

    // ---- delegates ----
    void menuClicked(QObject *menu, qint64 menuId) override;
    void keyboardSelectStock(const StockInformation &info, int position) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *header) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    qreal heightForHeaderInSection(ui::TableView *, int) override { return kHeaderHeight; }
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    void buildTitleBar();
    void fillRowsFromWatchList();
    void applySortMethod();
    void sortRows();
    void startAnimating();
    void stopAnimating();
    void endHeader();
    void showKeyboard(bool addMode);
    QString userId() const;

    QList<MyStockDetailData> m_rows;
    std::shared_ptr<WatchList> m_watchList;
    QString m_codes;
    int m_column = 0;
    int m_sortNum = 0;
    MyStockDetailData::Comparator m_sortMethod = nullptr;
    QMXRefreshTableView *m_stockTableView = nullptr;
    QuoteRefreshCycle *m_cycle = nullptr;
    // The list's heading, made once and refilled at each reload (a quote tick reloads the list).
    QPointer<QWidget> m_header;
    // Ours, outside the screen's children: the menu lives in its popover, which shows it.
    std::unique_ptr<QMXDropdownMenu> m_titleMenu;
    QPointer<StockKeyboard> m_keyboard;
    bool m_isAddStock = false;
    std::optional<StockInformation> m_addStock;
    QPushButton *m_rightBtn = nullptr;
    QLabel *m_indicator = nullptr;
    bool m_busy = false;
    WatchListFetch m_fetch{this, [this] { requestMyStock(); }};
};
