#pragma once

#include "StockWidgetEntity.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>


// The quote widget: a small always-on-top window, 320 wide, with one 35-high row per stock of the
// code list that the application leaves in the shared suite (an INI file, key "UserFullcodes";
// "ApiStockRealUrl" names the quote server). Each row shows the short name, the last price and a
// badge with the change rate; a tap opens the application on that stock.
//
// States: no codes (one row "点击添加显示股票", whose tap only brings the application forward);
// codes with a request in flight (the rows of the previous reply stay); rows shown; failure (one
// row "获取数据失败,点击刷新....", whose tap asks again). The suite file and its folder are watched
// (an atomic replace is a change), and the widget acts only when the code list or the quote base
// changed. Only the newest request counts: a new one aborts the one in flight.
//
// A desktop widget stays open, so its prices would age where a phone's notification centre builds
// the view anew each time it is pulled down: the widget asks again whenever it is shown or raised
// again, and while it is shown it asks every 5 seconds (the application's quote pace) while the
// market trades. Whether it trades is the quote server's "isRun" of the last reply; without that
// flag, China's trading hours (09:30-11:30, 13:00-15:00, weekdays) decide. A market the server
// calls closed is asked once more when a session begins (a holiday answers closed all day).
//
// Links open by starting the application program with the link as its argument; the running
// application takes it over through its single-instance hand-over. The application leaves in the
// suite how it was last started ("AppProgram", "AppArguments", "AppEnvironment"): the program is
// started that way, so one that ran with the stand-in inside it comes back with it, on the tapped
// stock, and writes the new quote base, on which the widget asks again. When the quote base is
// that stand-in ("QuoteServedByApp") and nothing listens there, the program is not running: the
// information row says so ("QMXquillmarsh未运行,点击启动获取行情") and its tap starts it.
class TodayViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 35;
    static constexpr int kWidth = 320;
    static constexpr int kMaxStocks = 5;
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr int kRefreshIntervalMs = 5000;
    static constexpr const char *kUserFullcodes = "UserFullcodes";
    static constexpr const char *kQuoteBaseKey = "ApiStockRealUrl";
    static constexpr const char *kAppProgramKey = "AppProgram";
    static constexpr const char *kAppArgumentsKey = "AppArguments";
    static constexpr const char *kAppEnvironmentKey = "AppEnvironment";
    static constexpr const char *kQuoteServedByAppKey = "QuoteServedByApp";
    static constexpr const char *kAppStartedAtKey = "AppStartedAt";
    static constexpr const char *kDefaultQuoteBase = "http://127.0.0.1:9999/";
    static constexpr const char *kNoStockText = "点击添加显示股票";
    static constexpr const char *kFailureText = "获取数据失败,点击刷新....";
    static constexpr const char *kAppNotRunningText = "QMXquillmarsh未运行,点击启动获取行情";
    static inline const QColor kRiseColor{255, 86, 40};
    static inline const QColor kFallColor{46, 213, 93};
    static inline const QColor kFlatColor{229, 232, 234};

    struct Options {
        QString suitePath = defaultSuitePath();
        // The program a tap starts; empty: the one that last wrote the suite, else defaultAppPath().
        QString appPath;
        int timeoutMs = kDefaultTimeoutMs;
        int refreshIntervalMs = kRefreshIntervalMs;
        // The current time (any time zone); the system clock when unset.
        std::function<QDateTime()> clock;
    };
    // Opens a link into the application; answers whether it could.
    using LinkOpener = std::function<bool(const QString &link)>;

    // How the application was last started, as it left it in the suite.
    struct AppStart {
        QString program;
        QStringList arguments;
        QStringList environment; // "NAME=value"
        bool servesQuotes = false;
        qint64 startedAt = 0;
    };

    // <GenericConfigLocation>/QMXquillmarsh/group.QMXTodayWidget.ini, where the application writes.
    static QString defaultSuitePath();
    // The QMXquillmarsh program beside this one.
    static QString defaultAppPath();

    explicit TodayViewController(const Options &options, QWidget *parent = nullptr);
    ~TodayViewController() override;

    // ---- state ----
    std::optional<QString> fullcodes() const { return m_fullcodes; }
    QStringList fullcodeArray() const { return m_fullcodeArray; }
    const QList<StockWidgetEntity> &stockArray() const { return m_stockArray; }
    bool isHttpError() const { return m_isHttpError; }
    // The last request found nothing listening at the quote base of the program's own stand-in.
    bool isAppNotRunning() const { return m_isHttpError && m_appNotRunning; }
    AppStart appStart() const { return m_appStart; }
    // The program a tap starts, and its arguments for `link`.
    QString appProgram() const;
    QStringList appArguments(const QString &link) const;
    // The process id of the program the last tap started (0 before any).
    qint64 lastStartedPid() const { return m_lastStartedPid; }
    QString quoteBase() const { return m_quoteBase; }
    bool isRequestRunning() const { return m_reply != nullptr; }
    // The last reply's "isRun"; nothing before a reply or when the reply had no such flag.
    std::optional<bool> serverSaysOpen() const { return m_serverSaysOpen; }
    bool isRefreshTimerRunning() const { return m_refreshTimer.isActive(); }
    Options options() const { return m_options; }

    // ---- table ----
    int numberOfRows() const;
    // The rows' height less the last separator (count x 35 - 1), never below 0.
    int preferredContentHeight() const { return m_preferredHeight; }
    // The row widget of `row` (a stock row has the children "stockName", "price" and "rateBadge",
    // an information row "message"); nullptr outside.
    QWidget *cellAt(int row) const;
    // What a tap on `row` does.
    void didSelectRow(int row);

    // ---- suite and quotes ----
    void getUserFullcodesAndSendHttp();
    void sendHttpForStockWithFullcodes(const QString &codes);
    // "<base>?fullcodes=<codes>", the codes percent-encoded except letters, digits, "-._~" and ",".
    static QUrl quoteUrl(const QString &base, const QString &codes);
    static QString stockLink(const QString &fdm);
    static QString openAppLink();
    // The rate badge's title: "%.2f%%" of the rate, "----" without volume.
    static QString badgeTitle(const StockWidgetEntity &stock);
    static QColor badgeColor(const StockWidgetEntity &stock);
    // Whether a China time (UTC+8 as a plain date-time) lies in a weekday's trading hours, and the
    // start of that session.
    static bool isTradingTime(const QDateTime &chinaTime);
    static QDateTime sessionStart(const QDateTime &chinaTime);

    // The quotes asked for again now (a shown or raised widget); nothing without codes or while a
    // request runs, whose reply is fresh.
    void refreshQuotes();

    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

signals:
    // After every reload of the rows.
    void reloaded();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshTick();
    QDateTime chinaNow() const;
    static std::optional<bool> runFlag(const QJsonValue &value);
    void watchSuite();
    void suiteChanged();
    void clearCodes(const std::optional<QString> &value);
    void abortRequest();
    void replyFinished(QNetworkReply *reply);
    void createStockDataWithJson(const QByteArray &data);
    void reloadData();
    bool openLink(const QString &link);
    bool startApp(const QString &link);

    Options m_options;
    std::optional<QString> m_fullcodes;
    QStringList m_fullcodeArray;
    QList<StockWidgetEntity> m_stockArray;
    bool m_isHttpError = false;
    bool m_appNotRunning = false;
    AppStart m_appStart;
    qint64 m_lastStartedPid = 0;
    bool m_replyTooLarge = false;
    QString m_quoteBase;
    int m_preferredHeight = 0;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_data;
    QFileSystemWatcher m_watcher;
    bool m_checkPending = false;
    QList<QWidget *> m_cells;
    LinkOpener m_opener;
    QTimer m_refreshTimer;
    std::optional<bool> m_serverSaysOpen;
    QDateTime m_lastReplyChina; // when the last reply came, China time
    // Hidden, or not the active window, at some time since the last request was sent (the
    // construction's counts as the user opening it): showing or raising it asks again.
    bool m_awaySinceRequest = false;
};
