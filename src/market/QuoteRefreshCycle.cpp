/*
 * Runs a request and refresh loop for one screen: a request goes out over the socket or HTTP, its
 * reply is shown, and the market-open flag in it decides whether the timer goes on. Socket and
 * HTTP answers meet in handleReply(), which calls the screen's handler, copies the flag and then
 * stops or, under one policy, starts the timer. The tick policy decides what a timeout sends.
 * Handlers belong to the screen and may destroy the cycle, so code that goes on after one checks a
 * QPointer first. The `repeat` flag lives on the root controller, outside this object.
 */
#include "market/QuoteRefreshCycle.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QuoteSocketConnection.h"

namespace {

// One source is shared by all cycles; the function-local static is built on first use, so a call
// during static initialisation finds it ready.
QuoteRefreshCycle::RootSource &rootSource()
{
    static QuoteRefreshCycle::RootSource source;
    return source;
}

} // namespace

void QuoteRefreshCycle::setRootSource(RootSource source)
{
    rootSource() = std::move(source);
}

// A source that is set has the last word: when it returns null there is no fall back to the
// application delegate. Setting an empty source brings the delegate back.
RootController *QuoteRefreshCycle::root()
{
    if (rootSource())
        return rootSource()();
    QMXAppDelegate *app = QMXAppDelegate::instance();
    return app ? app->rootController() : nullptr;
}

QMXBaseSocket *QuoteRefreshCycle::socketOf(RootController *root)
{
    return root ? QuoteSocketConnection::socketOf(root->quotationSocket()) : nullptr;
}

RootController *QuoteRefreshCycle::currentRoot() const { return m_rootProvider ? m_rootProvider() : root(); }

QMXBaseSocket *QuoteRefreshCycle::currentSocket() const
{
    return m_socketProvider ? m_socketProvider() : socketOf(currentRoot());
}

QuoteRefreshCycle::QuoteRefreshCycle(QObject *screen) : QObject(screen), m_screen(screen)
{
    m_timer.setInterval(kDefaultIntervalMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &QuoteRefreshCycle::tick);
}

QuoteRefreshCycle::~QuoteRefreshCycle()
{
    m_timer.stop();
}

void QuoteRefreshCycle::setIntervalMs(int ms)
{
    m_timer.setInterval(ms > 0 ? ms : kDefaultIntervalMs);
}

// Without a root controller this is false, which handleReply() treats as a closed market. The
// cycle's own flag starts true, so it reads as open before a first reply.
bool QuoteRefreshCycle::isRun() const
{
    if (m_runFlag == RunFlag::Own)
        return m_ownIsRun;
    const RootController *r = currentRoot();
    return r ? r->isRun() : false;
}

void QuoteRefreshCycle::setRun(bool run)
{
    if (m_runFlag == RunFlag::Own) {
        m_ownIsRun = run;
        return;
    }
    if (RootController *r = currentRoot())
        r->setIsRun(run);
}

// ---- sending -------------------------------------------------------------------------------------

void QuoteRefreshCycle::sendFullRequest()
{
    if (!m_screen)
        return;
    if (isHttpOnly()) {
        sendOverHttp();
        return;
    }
    const QString text = m_socketText();
    if (text.isEmpty())
        return;
    QMXBaseSocket *socket = currentSocket();
    if (!socket) {
        // No quote socket at all: the same as a socket that is down.
        socketFailed();
        return;
    }
    QPointer<QuoteRefreshCycle> self(this);
    // Counted before the send because the fail callback may run inside sendMSG and takes the count
    // down again. A socket failure goes 1, 0, then back to 1 for the HTTP request that follows.
    ++m_outstanding;
    socket->sendMSG(
        text, m_screen.data(),
        [self](const QVariant &reply) {
            if (!self)
                return;
            --self->m_outstanding;
            self->handleReply(reply, false);
        },
        [self](const QVariant &) {
            // May run inside sendMSG (socket down): only the HTTP request goes out from here.
            if (!self)
                return;
            --self->m_outstanding;
            self->socketFailed();
        });
}

void QuoteRefreshCycle::socketFailed()
{
    QPointer<QuoteRefreshCycle> self(this);
    if (m_socketFail)
        m_socketFail();
    // The fail handler may have destroyed the cycle or the screen, so both are checked before
    // members are used again.
    if (self && m_screen)
        sendOverHttp();
}

void QuoteRefreshCycle::sendOverHttp()
{
    sendOverHttp(m_httpRequest);
}

void QuoteRefreshCycle::sendOverHttp(const HttpRequest &request)
{
    if (!request || !m_screen)
        return;
    QPointer<QuoteRefreshCycle> self(this);
    ++m_outstanding;
    const bool sent = request(
        m_screen.data(),
        [self](const QVariant &reply) {
            if (!self)
                return;
            --self->m_outstanding;
            self->handleReply(reply, false);
        },
        [self](const QMXHttpError &error) {
            if (!self)
                return;
            --self->m_outstanding;
            if (self->m_httpFail)
                self->m_httpFail(error);
        });
    // A request that did not go out gives its count back, or outstanding() would stay above zero.
    if (!sent && self)
        --m_outstanding;
}

// ---- replies -------------------------------------------------------------------------------------

void QuoteRefreshCycle::copyIsRun(const QVariantMap &reply)
{
    if (m_onlyWhenPresent && !reply.contains(QStringLiteral("isRun")))
        return;
    // Numbers and booleans may arrive as texts: true, "1" and "true" are true; null, a missing
    // key and anything else false.
    setRun(QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun")));
}

// `fromTimer` is true just for the socket reply of a repeat-flag tick; short-request ticks pass
// false and so reach the finish handler. The screen's handler runs before the flag is copied, so
// isRun() called inside it still gives the previous value.
void QuoteRefreshCycle::handleReply(const QVariant &reply, bool fromTimer)
{
    if (reply.typeId() != QMetaType::QVariantMap) {
        if (!fromTimer && m_notAnObject)
            m_notAnObject();
        return;
    }
    const QVariantMap map = reply.toMap();
    QPointer<QuoteRefreshCycle> self(this);
    const Reply &show = fromTimer ? m_timerFinish : m_finish;
    if (show)
        show(map);
    if (!self)
        return;
    copyIsRun(map);
    const bool run = isRun();
    if (m_policy == TickPolicy::RepeatFlag) {
        // A reply to a full request clears `repeat` whatever the market state; a tick's reply
        // clears it only when the market is closed, so a flag raised while the market is open
        // survives for the next tick.
        if (RootController *r = currentRoot(); r && (!fromTimer || !run))
            r->setRepeat(false);
        // This is the one place where a reply starts the timer. Under the other policies an open
        // market merely leaves a running timer alone, and the screen has to call startTimer()
        // itself.
        if (!fromTimer && run) {
            if (!isTimerRunning())
                startTimer();
            return;
        }
    }
    // A reply without the flag, where it is copied only when present, leaves the timer as it is.
    if (!run && (!m_onlyWhenPresent || map.contains(QStringLiteral("isRun"))))
        closeTimer();
}

// ---- the timer -----------------------------------------------------------------------------------

void QuoteRefreshCycle::startTimer()
{
    // Stopping first makes the next tick come a full interval after this call, even if the timer
    // was already running.
    closeTimer();
    QPointer<QuoteRefreshCycle> self(this);
    // This send happens even when scheduling is off.
    if (m_sendBeforeScheduling)
        sendFullRequest();
    if (self && !m_schedulingOff)
        m_timer.start();
}

void QuoteRefreshCycle::closeTimer()
{
    // One thread runs the cycle: stopping is the whole check-and-invalidate step.
    m_timer.stop();
}

// Sends the lighter tick operation with the same counting and HTTP fallback as a full request, but
// falls back to the tick's own HTTP form.
void QuoteRefreshCycle::sendTickRequest()
{
    const QString text = m_tickSocketText ? m_tickSocketText() : QString();
    QMXBaseSocket *socket = text.isEmpty() ? nullptr : currentSocket();
    if (!socket) {
        // No socket form, or no quote socket: the HTTP form at once.
        sendOverHttp(m_tickHttpRequest);
        return;
    }
    QPointer<QuoteRefreshCycle> self(this);
    ++m_outstanding;
    socket->sendMSG(
        text, m_screen.data(),
        [self](const QVariant &reply) {
            if (!self)
                return;
            --self->m_outstanding;
            self->handleReply(reply, false);
        },
        [self](const QVariant &) {
            // May run inside sendMSG: only the HTTP request goes out from here.
            if (!self)
                return;
            --self->m_outstanding;
            if (self->m_socketFail)
                self->m_socketFail();
            // The socket-fail handler may have destroyed the cycle, hence the second check of
            // self.
            if (self && self->m_screen)
                self->sendOverHttp(self->m_tickHttpRequest);
        });
}

void QuoteRefreshCycle::tick()
{
    if (!m_screen)
        return;
    if (m_policy == TickPolicy::Full) {
        sendFullRequest();
        return;
    }
    RootController *r = currentRoot();
    if (m_policy == TickPolicy::ShortRequest) {
        // A repeat task that is set replaces the default completely, so `repeat` stays set and
        // runs the task again on the next tick unless the task clears it.
        if (r && r->repeat()) {
            if (m_repeatTask) {
                m_repeatTask();
            } else {
                r->setRepeat(false);
                sendFullRequest();
            }
            return;
        }
        sendTickRequest();
        return;
    }
    if (r && r->repeat()) {
        // The flag is cleared before the send so that one raised flag gives one full request. The
        // timer stays closed until a reply says the market is open and handleReply() starts it
        // again.
        r->setRepeat(false);
        closeTimer();
        QPointer<QuoteRefreshCycle> self(this);
        if (m_restart)
            m_restart();
        if (self)
            sendFullRequest();
        return;
    }
    // An HTTP-only screen under this policy sends nothing on a tick unless `repeat` is set.
    if (isHttpOnly())
        return;
    QMXBaseSocket *socket = currentSocket();
    const QString text = m_socketText();
    if (!socket || text.isEmpty())
        return;
    // This send is left out of m_outstanding: with no fail callback, a count raised here could
    // never come down on a closed socket.
    QPointer<QuoteRefreshCycle> self(this);
    // No fail callback: on a closed socket this sends nothing and reports nothing.
    socket->sendMSG(
        text, m_screen.data(),
        [self](const QVariant &reply) {
            if (self)
                self->handleReply(reply, true);
        },
        QMXBaseSocket::Fail());
}
