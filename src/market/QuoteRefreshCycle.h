#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>

class QMXBaseSocket;
class RootController;
struct QMXHttpError;

// The refresh cycle every quote screen (or page) runs, one object per screen: one named quote
// operation sent over the root controller's quote socket and, when the socket fails, the same
// values as an HTTP GET; the market-open flag "isRun" of each reply copied to the root controller;
// and a repeating timer (5.0 s) that asks again while the market is open.
//
// The screen describes its operation once (the socket text and the HTTP sender, built from the
// same current parameters) and says what to do with a reply; the cycle does the rest:
//
//     m_cycle = new QuoteRefreshCycle(this);             // a child of the screen
//     m_cycle->setSocketRequest([this] { return QMXStockManager::shareSingleNetWork()
//                                            ->sendMyStockListSK(m_fdms, m_p); });
//     m_cycle->setHttpRequest([this](QObject *owner, auto finish, auto fail) {
//         return bool(QMXStockManager::shareSingleNetWork()->sendMyStockListHTTP(m_fdms, m_p, owner,
//                                                                                finish, fail)); });
//     m_cycle->setFinishHandler([this](const QVariantMap &reply) { show(reply); });
//     m_cycle->startTimer(); m_cycle->sendFullRequest();
//
// A screen without a socket form (an HTTP-only operation such as "fullcodesAll") leaves the socket
// request unset: every request goes over HTTP.
//
// Tick policies: the full tick sends the full request on every tick; the repeat-flag tick sends the
// full request only when the root controller's `repeat` is set (clearing it), otherwise the same
// socket text to the timer handler without any fallback, so a tick on a closed socket sends and
// reports nothing. The short-request tick (a screen with a lighter operation for its ticks, such as
// the home screen's strip) runs the repeat task when `repeat` is set (by default: clear it and send
// the full request), otherwise the tick operation over the socket and, when that fails, over HTTP;
// its replies go to the finish handler like any other.
//
// Guarantees: the screen (the owner handed to the socket and to HTTP) becomes the socket's
// delegate for connection events; nothing is called back once the cycle or its screen is gone;
// the socket's fail callback, which runs inside sendMSG when the socket is down, only sends the
// HTTP request (it frees nothing and re-enters no send). A root controller without a quote socket
// counts as a socket failure. A reply that is not a JSON object is shown nowhere and changes
// nothing. Main thread only.
class QuoteRefreshCycle : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 5000;

    enum class TickPolicy { Full, RepeatFlag, ShortRequest };
    // Where "isRun" goes: the root controller (the rule), or a flag of the cycle alone (a page that
    // keeps its own).
    enum class RunFlag { Root, Own };

    using Reply = std::function<void(const QVariantMap &reply)>;
    using HttpFinish = std::function<void(const QVariant &reply)>;
    using HttpFail = std::function<void(const QMXHttpError &error)>;
    // Sends the HTTP form with the owner and the callbacks; answers whether a request went out.
    using HttpRequest = std::function<bool(QObject *owner, HttpFinish finish, HttpFail fail)>;

    // Where the root controller comes from (by default the application delegate's); tests set their
    // own. Null: no flags to copy and no socket.
    using RootSource = std::function<RootController *()>;
    static void setRootSource(RootSource source);
    static RootController *root();
    // The quote socket of a root controller (QuoteSocketConnection::socketOf its connection).
    static QMXBaseSocket *socketOf(RootController *root);

    // This cycle's own root controller and quote socket, for a library whose screens find them
    // elsewhere (unset: the class's root source and its socket).
    void setRootProvider(std::function<RootController *()> provider) { m_rootProvider = std::move(provider); }
    void setSocketProvider(std::function<QMXBaseSocket *()> provider) { m_socketProvider = std::move(provider); }
    RootController *currentRoot() const;
    QMXBaseSocket *currentSocket() const;

    // `screen` owns the cycle, owns the requests and hears the socket's connection events.
    explicit QuoteRefreshCycle(QObject *screen);
    ~QuoteRefreshCycle() override;

    // ---- the operation ----
    // The socket form from the current parameters; unset: HTTP only. An empty text sends nothing.
    void setSocketRequest(std::function<QString()> build) { m_socketText = std::move(build); }
    void setHttpRequest(HttpRequest send) { m_httpRequest = std::move(send); }
    bool isHttpOnly() const { return !m_socketText; }
    // The tick operation of the short-request policy, in the same two forms.
    void setTickSocketRequest(std::function<QString()> build) { m_tickSocketText = std::move(build); }
    void setTickHttpRequest(HttpRequest send) { m_tickHttpRequest = std::move(send); }
    // What a short-request tick runs when the root controller's `repeat` is set (it clears the flag
    // itself when it wants to).
    void setRepeatTask(std::function<void()> task) { m_repeatTask = std::move(task); }

    // ---- the screen's handlers ----
    // A reply of a full request (the reply object, before "isRun" is copied).
    void setFinishHandler(Reply handler) { m_finish = std::move(handler); }
    // A reply of a repeat-flag tick's socket request (the screen's on-timer display path).
    void setTimerHandler(Reply handler) { m_timerFinish = std::move(handler); }
    // The socket attempt failed (the screen ends its busy state); the HTTP request follows.
    void setSocketFailHandler(std::function<void()> handler) { m_socketFail = std::move(handler); }
    // The HTTP request failed: the attempt ends here.
    void setHttpFailHandler(std::function<void(const QMXHttpError &)> handler) { m_httpFail = std::move(handler); }
    // A full request's reply was no JSON object: nothing is shown; the screen may end its wait.
    void setNotAnObjectHandler(std::function<void()> handler) { m_notAnObject = std::move(handler); }
    // A repeat-flag tick is about to send the full request again (the screen shows its progress).
    void setRestartHandler(std::function<void()> handler) { m_restart = std::move(handler); }

    // ---- options ----
    void setTickPolicy(TickPolicy policy) { m_policy = policy; }
    TickPolicy tickPolicy() const { return m_policy; }
    void setRunFlag(RunFlag flag) { m_runFlag = flag; }
    // "isRun" copied only when the reply has the key (else the flag and the timer stay as they are).
    void setCopyIsRunOnlyWhenPresent(bool on) { m_onlyWhenPresent = on; }
    // startTimer() sends the full request before it schedules the timer.
    void setSendBeforeScheduling(bool on) { m_sendBeforeScheduling = on; }
    void setIntervalMs(int ms);
    // Never schedule the timer (a page shown once, as in a picture): startTimer() only closes it.
    void setSchedulingOff(bool off) { m_schedulingOff = off; }
    bool isSchedulingOff() const { return m_schedulingOff; }
    int intervalMs() const { return m_timer.interval(); }

    // ---- the cycle ----
    // The full request: the socket form on the root controller's socket, the HTTP form when that
    // fails (or at once for an HTTP-only operation).
    void sendFullRequest();
    // Closes any running timer, then schedules the repeating one (sending first when set).
    void startTimer();
    void closeTimer();
    bool isTimerRunning() const { return m_timer.isActive(); }
    // One tick of the timer, by the tick policy.
    void tick();

    // The market-open flag as this cycle reads it (the root controller's, or its own).
    bool isRun() const;
    // Full requests sent and replies handled, for the screens' busy state and for tests.
    int outstanding() const { return m_outstanding; }

private:
    void sendTickRequest();
    void sendOverHttp(const HttpRequest &request);
    void sendOverHttp();
    void socketFailed();
    void handleReply(const QVariant &reply, bool fromTimer);
    void copyIsRun(const QVariantMap &reply);
    void setRun(bool run);

    QPointer<QObject> m_screen;
    QTimer m_timer;
    std::function<QString()> m_socketText;
    HttpRequest m_httpRequest;
    std::function<QString()> m_tickSocketText;
    HttpRequest m_tickHttpRequest;
    std::function<void()> m_repeatTask;
    Reply m_finish;
    Reply m_timerFinish;
    std::function<void()> m_socketFail;
    std::function<void(const QMXHttpError &)> m_httpFail;
    std::function<void()> m_notAnObject;
    std::function<void()> m_restart;
    std::function<RootController *()> m_rootProvider;
    std::function<QMXBaseSocket *()> m_socketProvider;
    bool m_schedulingOff = false;
    TickPolicy m_policy = TickPolicy::Full;
    RunFlag m_runFlag = RunFlag::Root;
    bool m_onlyWhenPresent = false;
    bool m_sendBeforeScheduling = false;
    bool m_ownIsRun = true;
    int m_outstanding = 0;
};
