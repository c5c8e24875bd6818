#pragma once

// The last step of a first login: the watch list the server holds for the account, stocks added
// with the stock keyboard and removed after a question, and "next" only with at least one stock.
// Next tells the server that the first-login steps are done, marks the root user and the stored
// login, and opens "HomeViewController" half a second later; back drops the cached watch list and
// returns to "LoginViewController".
//
// From the first fetch on the rows are the application's watch list itself ("myStocks"), so what
// changes here is what every quote screen reads. A stock added here shows a spinner until the
// server's list confirms it. One request at a time: a stock picked meanwhile is queued and sent
// when the running request ends; a delete removes the row of its own full code. A fetch that the
// server refuses or that fails keeps the cached list as it was.
#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/WatchList.h"
#include "platform/TableView.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;
class QMXHttpRequest;
class StockKeyboard;

class RAAddMyStock : public QMXBaseViewController,
                     public KeyboardSelectDelegate,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 120;
    static constexpr int RowHeight = 60;
    static constexpr int FooterHeight = 60;
    static constexpr int NameLabelTag = 100;
    static constexpr int ConfirmedTag = 101;
    static constexpr int SpinnerTag = 102;
    static constexpr int KeyboardMatchMode = 2;
    static constexpr double BlinkStepSeconds = 0.5;
    static constexpr int HomeDelayMs = 500;
    static constexpr int BackDelayMs = 1000;
    static inline const QString CellIdentifier = QStringLiteral("RAAddMyStockCellIdentifier");
    static inline const QString AlertTitle = QStringLiteral("溪石港提示信息");
    static inline const QString AlertMessage = QStringLiteral("你确定删除 %1 %2 这只股票？");
    static inline const QString FetchFailedText = QStringLiteral("获取自选股失败");
    static inline const QString AddFailedText = QStringLiteral("添加自选股失败");
    static inline const QString DeleteFailedText = QStringLiteral("删除自选股失败");
    static inline const QString EmptyListText = QStringLiteral("请添加至少1个自选股!");
    static inline const QString EnteringText = QStringLiteral("正在进入溪石港！");
    static inline const QString EnterFailedText = QStringLiteral("进入失败，请重试");
    // The text of a stock row: the name, five spaces, the full code.
    static QString rowText(const MyStock &stock);

    explicit RAAddMyStock(QWidget *parent = nullptr);
    ~RAAddMyStock() override;

    void viewDidLoad() override;

    // ---- requests ----
    void getMyCustomStock(const QString &userId);
    void addMyStock(const QString &fullcode, const QString &userId);
    void deleteMyStock(const QString &fullcode, const QString &userId);
    void showLogo();
    void delayGoToHome();

    // ---- actions ----
    void nextStep();
    void goBackPressed();
    void footerTapped();
    // The delete question for a row of section 1, and its answer (1: "确定").
    void askToDelete(int row);
    void deleteAnswered(int buttonIndex);

    // ---- the keyboard ----
    void keyboardSelectStock(const StockInformation &info, int position) override;

    // ---- the list ----
    int numberOfSections(ui::TableView *) override { return 3; }
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // ---- replies ----
    void getMyStockFinish(const QVariant &reply);
    void getMyStockFalid();
    void deleteMyStockFinished(const QVariant &reply);
    void deleteMyStockFailed();
    void addFinished(const QVariant &reply);
    void addFailed();
    void reqUpdateUserFirstLoginFinished(const QVariant &reply);
    void reqUpdateUserFirstLoginFaild();

    const QList<MyStock> &stockList() const { return m_list->stocks; }
    std::shared_ptr<WatchList> watchList() const { return m_list; }
    bool bReqFinished() const { return m_bReqFinished; }
    QStringList queuedCodes() const { return m_queuedAdds; }
    ui::TableView *tableView() const { return m_tableView; }
    QPushButton *nextBtn() const { return m_nextBtn; }
    QPushButton *leftBtn() const { return m_leftBtn; }
    // The picture in the header row (null while the header is not shown).
    QWidget *loginLogo() const;
    bool isLogoShown() const { return m_logoShown; }
    StockKeyboard *keyboard() const;
    qint64 selectedRow() const { return m_selectedRow; }
    // How many blink steps the picture has started since the screen loaded.
    int blinkSteps() const { return m_blinkSteps; }

private:
    void buildViews();
    QString userId() const;
    // Sends the next queued stock; false when none is queued or a request runs.
    bool sendQueuedAdd();
    void appendUnconfirmed(const QString &fullcode, const QString &name);
    void updateLogoVisibility();
    void blink(int step);
    void trackForType(bool goingOn) const;

    qint64 m_selectedRow = 0;
    QString m_deletingCode;
    QPointer<StockKeyboard> m_keyboard;
    bool m_bReqFinished = true;
    std::shared_ptr<WatchList> m_list;
    QStringList m_queuedAdds;
    QHash<QString, QString> m_queuedNames;
    QPushButton *m_nextBtn = nullptr;
    QPushButton *m_leftBtn = nullptr;
    ui::TableView *m_tableView = nullptr;
    bool m_logoShown = false;
    QWidget *m_titleBar = nullptr;
    QPointer<QMXHttpRequest> m_request;
    int m_blinkSteps = 0;
};
