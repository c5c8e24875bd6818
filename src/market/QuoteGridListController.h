#pragma once

// What the market ranking screen and a plate's list share: the quotation grid with its sortable
// columns, the window of 30 rows that the server ranks and that moves by 15 rows at either end
// (QuoteListWindow), one quote operation on the refresh cycle (socket first, HTTP when it fails,
// the full request on every tick, "isRun" copied only when a reply has it), a stock row opening
// the stock screen with the whole window to step through, and the bottom bar (watch list, index,
// A-share hot page, plates, keyboard). Each screen names its operation, its parameter model and
// what its title, plate button, keyboard pick and back button do.
#include "core/QMXBaseViewController.h"
#include "market/GridRows.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/QuoteListWindow.h"
#include "market/StockKeyboard.h"
#include "market/StockMaxChangeAmt.h"
#include "toolkit/QMXVHTableView.h"

#include <QPointer>

class QPushButton;
class QuoteRefreshCycle;
struct QMXHttpError;

class QuoteGridListController : public QMXBaseViewController,
                                public QMXVHTableViewDelegate,
                                public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kBottomBarHeight = 44;
    // The keyboard-jump value the bottom bar leaves for the screen it opens.
    static constexpr int kBarJumpValue = 5;
    // The column fields by column index (sort code / 2).
    static const QStringList &fileArray();
    // A flag of the parameter cache as the platform reads a truth value: a boolean, or a text or
    // number that is "true", "yes" or not 0.
    static bool truthValue(const QVariant &value);

    explicit QuoteGridListController(QWidget *parent = nullptr);
    ~QuoteGridListController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool gestureDragBack() override;

    QMXVHTableView *grid() const { return m_grid; }
    QPushButton *titleButton() const { return m_titleButton; }
    QuoteRefreshCycle *cycle() const { return m_cycle; }
    const QuoteListWindow &window() const { return m_window; }
    const QList<StockMaxChangeAmt> &rows() const { return m_rows; }
    QString field() const { return m_field; }
    QString sort() const { return m_sort; }
    int sortNum() const { return m_sortNum; }
    int pastSortNum() const { return m_pastSortNum; }
    bool isShow() const { return m_isShow; }
    StockKeyboard *keyboard() const { return m_keyboard; }
    const QuoteGridRows &gridRows() const { return m_gridRows; }

    // Sends the request for the current values.
    void getNetWork();
    void rankListFinish(const QVariantMap &reply);

    // The grid's pulls and title taps.
    void VHTableViewScrollToTop() override;
    void VHTableViewScrollToBottom() override;
    void VHTableViewFirstLineClick(int sortNum, bool isDesc) override;

    virtual void backAction() = 0;
    void myStockAction();
    void indexAction();
    void aHotAction();
    virtual void plateAction() = 0;
    void keyboardAction();
    void keyboardSelectStock(const StockInformation &info, int position) override;

protected:
    // The parameter-cache model this screen reads and drops.
    virtual QString modelName() const = 0;
    // The two forms of the operation for the current values.
    virtual QString socketText() const = 0;
    virtual bool sendHttp(QObject *owner, std::function<void(const QVariant &)> finish,
                          std::function<void(const QMXHttpError &)> fail) const = 0;
    // What a reply carries beside its rows (the plate line).
    virtual void replyExtras(const QVariantMap &) {}
    // A keyboard pick after the router has opened its screen; `code` is the router's answer.
    virtual void keyboardPicked(int code, const StockInformation &info) = 0;

    // Opens the stock screen for a row, with the rows held as the list to step through.
    void openStockRow(quint64 index);
    // The first window, the grid back at its first row, ready for a new list or sort.
    void restartWindow();
    // Applies the parameter-cache defaults shared by both screens.
    void readSortParameters(const QString &model);
    void setTitleText(const QString &text);
    QString userId() const;

    QuoteListWindow m_window;
    QList<StockMaxChangeAmt> m_rows;
    QString m_field = QStringLiteral("rate");
    QString m_sort = QStringLiteral("desc");
    int m_sortNum = 2;
    int m_pastSortNum = 0;
    bool m_isShow = false;
    bool m_notFromParamDictionary = false;
    QMXVHTableView *m_grid = nullptr;
    QuoteGridRows m_gridRows;
    QPushButton *m_titleButton = nullptr;
    QuoteRefreshCycle *m_cycle = nullptr;
    QPointer<StockKeyboard> m_keyboard;

private:
    void buildBars();
    void sendPage();
    void endPulls();
};
