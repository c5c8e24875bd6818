#pragma once

// One friend's watch list on the quotation grid: the title "%@的自选" with the friend's name, the
// friend's watch-list index pinned in the grid's second title line, and the quotes of the friend's
// stocks ("fullcodesAll" over HTTP, every 5 seconds while the market is open), sorted on the
// client by a tap on a column title. The friend comes as "friendId" in the model "msg_params" (a
// message) or else in "FriendStockDetails" (the friends' screens); the model it came from is
// dropped. An id that could name anything but a user (empty, with "/" or "..") shows an empty
// screen and asks nothing.
#include "core/QMXBaseViewController.h"
#include "market/FriendData.h"
#include "market/GridRows.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "market/StockMaxChangeAmt.h"
#include "toolkit/QMXVHTableView.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QuoteRefreshCycle;

inline const QString FriendStockDetailsModel = QStringLiteral("FriendStockDetails");
inline const QString FRIENDID = QStringLiteral("friendId");

class FriendStockDetailsViewController : public QMXBaseViewController,
                                         public QMXVHTableViewDelegate,
                                         public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kBarJumpValue = 5;
    // Whether a user id from outside may be sent at all.
    static bool isUsableFriendId(const QString &id);

    explicit FriendStockDetailsViewController(QWidget *parent = nullptr);
    ~FriendStockDetailsViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool gestureDragBack() override;

    QString friendId() const { return m_friendId; }
    const FriendData &friendData() const { return m_friendData; }
    QStringList fullcodeArray() const { return m_fullcodeArray; }
    const QList<StockMaxChangeAmt> &detailsArray() const { return m_rows; }
    QMXVHTableView *grid() const { return m_grid; }
    const QuoteGridRows &gridRows() const { return m_gridRows; }
    QPushButton *titleButton() const { return m_titleButton; }
    // "这位股友还没有添加自选股", shown while the friend's watch list holds no stock.
    static inline const QString EmptyListText = QStringLiteral("这位股友还没有添加自选股");
    QLabel *emptyLabel() const { return m_emptyLabel; }
    QuoteRefreshCycle *cycle() const { return m_cycle; }
    int sortNum() const { return m_sortNum; }

    void friendFullcodeFinish(const QVariant &reply);
    void startTimer();
    void getNetWork();
    void detailsFinish(const QVariantMap &reply);

    void VHTableViewFirstLineClick(int sortNum, bool isDesc) override;
    void VHTableViewRowDidSelect(quint64 row) override;

    void backAction();
    void myStockAction();
    void indexAction();
    void aHotAction();
    void plateAction();
    void keyboardAction();
    void keyboardSelectStock(const StockInformation &info, int position) override;

private:
    void buildBars();
    void showRows();

    QList<StockMaxChangeAmt> m_rows;
    FriendData m_friendData;
    QString m_friendId;
    QString m_friendFullcodes;
    QStringList m_fullcodeArray;
    int m_sortNum = -1;
    StockMaxChangeAmt::Comparator m_sortMethod = nullptr;
    bool m_isShow = false;
    QMXVHTableView *m_grid = nullptr;
    QuoteGridRows m_gridRows;
    QPushButton *m_titleButton = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QuoteRefreshCycle *m_cycle = nullptr;
    QPointer<StockKeyboard> m_keyboard;
};
