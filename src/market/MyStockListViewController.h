#pragma once

#include "core/QMXBaseViewController.h"
#include "market/GridRows.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "market/StockMaxChangeAmt.h"
#include "market/WatchList.h"
#include "market/WatchListFetch.h"
#include "toolkit/MenuDelegate.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXVHTableView.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class QuoteRefreshCycle;

// The watch list on the quotation grid: a frozen name column and the nine value columns, sorted
// by a tap on a column title, refreshed by "fullcodesAll" over HTTP on every tick while the
// market is open. The same title menu and keyboard search as the list form; its add button opens
// the editor straight on its keyboard. Leaving records the grid as the user's choice for the own
// watch list (view-or-list model 0, value 1) and goes back to the home screen.
//
// A failed watch-list fetch is asked again after 1, 2, 4 and 8 seconds (the progress display
// hidden meanwhile), then the network toast until the next appearance.
class MyStockListViewController : public QMXBaseViewController,
                                  public QMXVHTableViewDelegate,
                                  public KeyboardSelectDelegate,
                                  public MenuDelegate {
    Q_OBJECT
public:
    static constexpr int kFetchTries = WatchListFetch::kTries;

    explicit MyStockListViewController(QWidget *parent = nullptr);
    ~MyStockListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool gestureDragBack() override;

    const QList<StockMaxChangeAmt> &rows() const { return m_rows; }
    QMXVHTableView *stockList() const { return m_stockList; }
    const QuoteGridRows &gridRows() const { return m_gridRows; }
    QuoteRefreshCycle *cycle() const { return m_cycle; }
    QMXDropdownMenu *titleMenu() const { return m_titleMenu.get(); }
    int sortNum() const { return m_sortNum; }
    int fetchFailures() const { return m_fetch.failures(); }
    bool isFetchRetryPending() const { return m_fetch.isRetryPending(); }

    void backAction(bool animated = true);
    void addStockAction();
    void setUpAction();
    void keyboardAction();
    void titleAction(QWidget *sender);

    void getMyStockForHttp();
    void getMyStockFinish(const QVariant &reply);
    void getMyStockFailed();
    void sendMyStockFulcodeHttp();
    void httpFinish(const QVariantMap &reply);

    void VHTableViewRowDidSelect(quint64 row) override;
    void VHTableViewFirstLineClick(int sortNum, bool isDesc) override;
    void menuClicked(QObject *menu, qint64 menuId) override;
    void keyboardSelectStock(const StockInformation &info, int position) override;

private:
    void buildBars();
    void showRows();
    QString userId() const;

    QList<StockMaxChangeAmt> m_rows;
    std::shared_ptr<WatchList> m_watchList;
    QString m_codes;
    int m_sortNum = -1;
    StockMaxChangeAmt::Comparator m_sortMethod = nullptr;
    QMXVHTableView *m_stockList = nullptr;
    QuoteGridRows m_gridRows;
    QuoteRefreshCycle *m_cycle = nullptr;
    // Ours, outside the screen's children: the menu lives in its popover, which shows it.
    std::unique_ptr<QMXDropdownMenu> m_titleMenu;
    QPointer<StockKeyboard> m_keyboard;
    WatchListFetch m_fetch{this, [this] { getMyStockForHttp(); }};
};
