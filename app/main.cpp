#include "account/Screens.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXWindow.h"
#include "platform/SocketRemoteNotifications.h"
#include "platform/Services.h"
#include "platform/Bundle.h"
#include "platform/BundlePreload.h"
#include "platform/DeviceOrientation.h"
#include "platform/ReadablePlaceholders.h"
#include "platform/ProcessState.h"
#include "core/StartRoute.h"
#include "core/StderrFilter.h"
#include "friends/FindMainController.h"
#include "home/WidgetSuite.h"
#include "net/BaseUrls.h"
#include "net/HttpQueue.h"
#include "net/NetworkSetup.h"
#include "net/OpenApiSettings.h"
#include "net/OwnStandin.h"
#include "platform/AwaitedContent.h"
#include "platform/NavigationController.h"
#include "platform/ScreenRegistry.h"
#include "platform/ScrollView.h"
#include "stock/KLineThumbnail.h"
#include "toolkit/QMXImageDownloader.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include "CommandLine.h"
#include "IgnoredSettings.h"
#include "ArenaMatchServer.h"
#include "OpenPlatformStandin.h"
#include "ProgramScreens.h"
#include "ProgramStandin.h"
#include "PushStandin.h"
#include "ReachCheck.h"
#include "ScreenPress.h"
#include "ScreenStates.h"
#include "ShownTexts.h"
#include "StandinApps.h"
#include "StandinServer.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "platform/ThreadsAtEnd.h"
#include "platform/UserDefaults.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDateTime>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// One line on standard error, in the program's name.
void say(const QString &text)
{
    std::fprintf(stderr, "QMXquillmarsh: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

// With --first-frame-exit the program reports when its window painted for the first time and
// quits: the start-up benchmark measures that.
//
// The first paint may come inside a nested event loop (the keychain's first use waits in one,
// which a stored login makes happen at start): a quit there would end only that loop and the
// program would run on. So the program ends from its own loop, once that runs and no nested loop
// is running inside it; a paint before the application's loop even started ends the program
// before it starts that loop.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QElapsedTimer *clock) : m_clock(clock)
    {
        m_exit.setInterval(0);
        connect(&m_exit, &QTimer::timeout, this, [this] {
            if (!m_mainLoopRunning || QThread::currentThread()->loopLevel() > 1)
                return;
            m_exit.stop();
            QCoreApplication::exit(0);
        });
    }

    bool painted() const { return m_done; }
    // Called from the application's own event loop.
    void mainLoopRunning() { m_mainLoopRunning = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("first-frame %lld ms\n", static_cast<long long>(m_clock->elapsed()));
            std::fflush(stdout);
            m_exit.start();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer *m_clock;
    QTimer m_exit;
    bool m_done = false;
    bool m_mainLoopRunning = false;
};

// Runs a job once, right after the first frame of a window was painted, so that start-up work the
// window does not need stays out of its way; at the latest after a second (a window that never
// paints, as a minimised start).
class AfterFirstFrame : public QObject {
public:
    static constexpr int kLatestMs = 1000;

    explicit AfterFirstFrame(std::function<void()> job) : m_job(std::move(job))
    {
        if (!m_job)
            return;
        qApp->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, &AfterFirstFrame::run);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            qApp->removeEventFilter(this);
            // Once this paint and its flush to the screen are done.
            QTimer::singleShot(0, this, &AfterFirstFrame::run);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        qApp->removeEventFilter(this);
        if (std::function<void()> job = std::exchange(m_job, nullptr))
            job();
    }

    std::function<void()> m_job;
};

// --exit-when-shown / --screenshot: once the start has routed and the screen of --open has been
// pushed, waits until the HTTP queue has stayed empty and no progress display has shown for a
// moment (the screen's first requests are answered), at most kLatestMs; a screen still loading then
// (a request on its way or a progress display up, as on a loaded machine) is given until it is
// not, at most kLatestBusyMs. With --press it then presses what shows the next text and waits
// the same way for the screen that leads to, for each text in turn. Then it saves the window (and,
// with --text-pictures, its texts) and, with --exit-when-shown, quits from the application's own
// loop (not from a nested one, see FirstFrameWatch).
class ShownWatch : public QObject {
public:
    static constexpr int kEarliestMs = 800; // the push's slide and the first requests' send delay
    // What a key opened over the screen or closed again: its fade or slide, which screenBusy()
    // waits out as it runs, starts at once.
    static constexpr int kOverlayEarliestMs = 250;
    static constexpr int kLatestMs = 3000;
    static constexpr int kLatestBusyMs = 30000;
    static constexpr int kQuietTicks = 8;   // of kTickMs each, with nothing sent, waiting or in progress
    static constexpr int kTickMs = 50;
    static constexpr int kNeverRoutedMs = 60000;
    // How long a --press waits for its text to come into sight once the screen counts as shown
    // (a progress display or an alert over it on a loaded machine, a list still filling).
    static constexpr int kPressWaitMs = 20000;
    static constexpr int kShortAnimationMs = 5000;

    ShownWatch(QString screenshot, QString textPictures, QStringList presses, bool quitWhenShown,
               std::function<QWidget *()> window, bool textStates = false)
        : m_screenshot(std::move(screenshot)), m_textPictures(std::move(textPictures)), m_presses(std::move(presses)),
          m_pressed(!m_presses.isEmpty()), m_quitWhenShown(quitWhenShown), m_window(std::move(window))
    {
        // The pages of a paged view are walked with the texts alone; the states and what opens
        // over the screen with --text-states.
        if (!m_textPictures.isEmpty())
            m_states = std::make_unique<ScreenStates>(m_window, m_textPictures,
                                                      textStates ? ScreenStates::Walk::Everything
                                                                 : ScreenStates::Walk::PagesOnly);
        m_tick.setInterval(kTickMs);
        connect(&m_tick, &QTimer::timeout, this, &ShownWatch::tick);
        m_started.start();
        m_tick.start();
    }
    void routed()
    {
        if (!m_routed.isValid())
            m_routed.start();
    }

private:
    void tick()
    {
        if (!m_routed.isValid()) {
            if (m_started.elapsed() > kNeverRoutedMs)
                finish(3, QStringLiteral("the start did not route within %1 s").arg(kNeverRoutedMs / 1000));
            return;
        }
        const HttpQueue &queue = HttpQueue::shared();
        const bool sending = queue.loadCount() + queue.waitingCount() + QMXImageDownloader::runningCount() > 0;
        m_quiet = !sending && !screenBusy() && !(m_states && m_states->isMoving()) ? m_quiet + 1 : 0;
        const qint64 since = m_routed.elapsed();
        const bool settled = (since >= m_earliestMs && m_quiet >= kQuietTicks) || (since >= kLatestMs && m_quiet > 0);
        if (settled || since >= kLatestBusyMs) {
            if (!settled && !m_saidStillLoading) {
                // Said once, so that a picture taken with the screen still loading tells why.
                m_saidStillLoading = true;
                std::fprintf(stderr, "QMXquillmarsh: the screen still loads after %d s (%s); it is taken as it shows\n",
                             kLatestBusyMs / 1000,
                             sending ? "a request or picture on its way" : "a progress display, a refreshing list or an animation");
            }
            if (m_presses.isEmpty())
                finish(0, QString());
            else
                pressNext();
        }
    }
    // The next --press: what shows its text is pressed once it is in sight, and the wait starts
    // again for the screen it leads to.
    void pressNext()
    {
        if (QThread::currentThread()->loopLevel() > 1)
            return; // again at the next tick, from the application's own loop
        if (m_scroll.isMoving())
            return; // the list a finger dragged comes to rest first
        const QString text = m_presses.first();
        QWidget *target = widgetShowingText(m_window(), text);
        if (!target) {
            // A text below the window or out of its list's sight is scrolled toward first.
            if (!m_pressWait.isValid() || m_scroll.towardText(m_window(), text))
                m_pressWait.start();
            if (m_pressWait.elapsed() < kPressWaitMs)
                return; // again at the next tick
            m_presses.clear();
            const QString screen = shownScreenName(m_window());
            finish(3, QStringLiteral("nothing in sight on %1 shows \"%2\" to press (%3)")
                          .arg(screen.isEmpty() ? QStringLiteral("the screen") : screen, text,
                               whyNotInSight(m_window(), text)));
            return;
        }
        m_presses.removeFirst();
        m_pressWait.invalidate();
        pressCentreOf(target);
        m_routed.start();
        m_quiet = 0;
    }
    // The screen still waits for something: a progress display on the window, a screen sliding in
    // (its first requests go when it is in place), a list whose pull header is refreshing (the
    // request goes once the header has slid down, and the rows come after it; the header may be
    // hidden while its list shows), a list still sliding its rows into place, a screen behind its
    // welcome picture (its "welcoming" property true, as the quiz home sets it), a screen made but
    // waiting out of sight for the screen under it to have its content (the picture editor over the
    // home, platform/AwaitedContent.h), or a short animation still running on a shown widget (a picture fading in;
    // endless ones, as spinners, do not count).
    bool screenBusy() const
    {
        QWidget *window = m_window();
        if (!window)
            return false;
        const QList<QAbstractAnimation *> animations = window->findChildren<QAbstractAnimation *>();
        if (std::any_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation *a) {
                const auto *widget = qobject_cast<const QWidget *>(a->parent());
                return a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0 &&
                       a->totalDuration() <= kShortAnimationMs && widget && widget->isVisible();
            }))
            return true;
        const QList<QWidget *> children = window->findChildren<QWidget *>();
        return std::any_of(children.cbegin(), children.cend(), [](const QWidget *w) {
            if (const auto *header = qobject_cast<const QMXRefreshTableHeaderView *>(w))
                return header->state() == QMXRefreshState::Loading && header->parentWidget() &&
                       header->parentWidget()->isVisible();
            if (w->property(ui::WaitingToShowProperty).toBool())
                return true;
            if (!w->isVisible())
                return false;
            if (w->inherits("ui::ProgressHud"))
                return true;
            if (w->property("welcoming").toBool())
                return true;
            if (const auto *nav = qobject_cast<const ui::NavigationController *>(w); nav && nav->isTransitioning())
                return true;
            if (qobject_cast<const ui::ScrollView *>(w)) {
                const auto slides = w->findChildren<ui::ProgressAnimation *>(Qt::FindDirectChildrenOnly);
                return std::any_of(slides.cbegin(), slides.cend(), [](const ui::ProgressAnimation *a) { return a->isRunning(); });
            }
            return false;
        });
    }
    void finish(int status, const QString &why)
    {
        if (QThread::currentThread()->loopLevel() > 1)
            return; // again at the next tick, from the application's own loop
        m_tick.stop();
        if (m_states && m_states->awaitsState()) {
            // A state key was pressed and its state has settled: its texts, then the next key.
            QString error;
            if (status == 0 && !m_states->saveState(&error)) {
                std::fprintf(stderr, "QMXquillmarsh: %s\n", qUtf8Printable(error));
                status = 1;
            }
            if (status == 0 && m_states->pressNext())
                return waitAgain();
            std::fflush(stderr);
            QCoreApplication::exit(status);
            return;
        }
        if (!why.isEmpty())
            std::fprintf(stderr, "QMXquillmarsh: %s\n", qUtf8Printable(why));
        if (m_pressed && status == 0) {
            std::printf("shown: %s\n", qUtf8Printable(shownScreenName(m_window())));
            std::fflush(stdout);
        }
        if (!m_quitWhenShown && status == 0)
            return; // the road is walked: the program goes on as the user's
        if (!m_screenshot.isEmpty()) {
            QWidget *window = m_window();
            if (!window || !window->grab().save(m_screenshot, "PNG")) {
                std::fprintf(stderr, "QMXquillmarsh: the window could not be saved to %s\n", qUtf8Printable(m_screenshot));
                status = status ? status : 1;
            }
        }
        if (!m_textPictures.isEmpty()) {
            QString error;
            if (!saveShownTexts(shownTexts(m_window()), m_textPictures, &error)) {
                std::fprintf(stderr, "QMXquillmarsh: %s\n", qUtf8Printable(error));
                status = status ? status : 1;
            }
            // Beside the texts, the controls no finger can reach.
            if (QWidget *window = m_window();
                !window || !saveOutOfReach(outOfReach(window), window->size(), m_textPictures, &error)) {
                std::fprintf(stderr, "QMXquillmarsh: %s\n", qUtf8Printable(window ? error : QStringLiteral("no window")));
                status = status ? status : 1;
            }
        }
        if (m_states && status == 0 && m_states->pressNext())
            return waitAgain();
        std::fflush(stderr);
        QCoreApplication::exit(status);
    }
    // Waits again, as for the opened screen, for the state a key led to.
    void waitAgain()
    {
        m_earliestMs = m_states && m_states->awaitsOverlay() ? kOverlayEarliestMs : kEarliestMs;
        m_routed.start();
        m_quiet = 0;
        m_saidStillLoading = false;
        m_tick.start();
    }

    QString m_screenshot;
    QString m_textPictures;
    QStringList m_presses;
    bool m_pressed = false;
    QElapsedTimer m_pressWait;
    FingerScroll m_scroll;
    bool m_quitWhenShown = true;
    std::function<QWidget *()> m_window;
    QTimer m_tick;
    QElapsedTimer m_started;
    QElapsedTimer m_routed;
    int m_quiet = 0;
    int m_earliestMs = kEarliestMs;
    bool m_saidStillLoading = false;
    std::unique_ptr<ScreenStates> m_states;
};

// How this run was started, for the quote widget: the options that chose the servers and the
// program's own variables of the environment.
widgetsuite::AppStart widgetStart(const CommandLine &command)
{
    widgetsuite::AppStart start;
    start.program = QCoreApplication::applicationFilePath();
    if (command.standin)
        start.arguments << QStringLiteral("--standin");
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name.startsWith(QLatin1String("QMX_")))
            start.environment << name + QLatin1Char('=') + environment.value(name);
    start.environment.sort();
    start.servesQuotes = command.standin;
    start.startedAt = QDateTime::currentMSecsSinceEpoch();
    return start;
}

// The whole program: the application object and everything made here are gone when it returns.
int runProgram(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();

    // Read before the application object: --help and --version need no display.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine command = CommandLine::parse(rawArguments);
    if (!command.error.isEmpty()) {
        say(command.error);
        std::fprintf(stderr, "\n%s", qUtf8Printable(CommandLine::usage()));
        return 2;
    }
    if (command.help) {
        std::printf("%s", qUtf8Printable(CommandLine::usage()));
        return 0;
    }
    if (command.version) {
        std::printf("QMXquillmarsh %s\n", QMX_VERSION);
        return 0;
    }

    stderrfilter::install();
    // Every line the program writes on standard error says whose it is; a logging category names
    // its part ("qmx.settings", "qmx.net.servers"). QT_MESSAGE_PATTERN still wins.
    qSetMessagePattern(QStringLiteral("QMXquillmarsh: %{if-category}%{category}: %{endif}%{message}"));
    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarsh");
    QApplication::setApplicationVersion(QStringLiteral(QMX_VERSION));
    QApplication app(argc, argv);
    // Every field's placeholder reads on the field; Qt's own grey is fainter.
    ui::installReadablePlaceholders(app);
    // However main() ends, the shared stores and database connections go before the application.
    const platform::processstate::DropAtEnd dropAtEnd;
    for (const QString &line : command.ignored)
        say(line);

    const bool measuring = command.firstFrameExit;
    // A run that ends by itself (a measurement, a listing, a screenshot) stands alone too.
    const bool standsAlone = measuring || command.listScreens || command.exitWhenShown;
    std::unique_ptr<FirstFrameWatch> watch;

    // One instance per user: a second start (the desktop opening a QMXquillmarsh:// link) hands its
    // link to the running program and ends. A measuring run stands alone.
    platform::SingleInstance instance;
    if (!standsAlone && !instance.tryBecomePrimary()) {
        const bool handed = platform::SingleInstance::sendToPrimary(instance.serverName(), command.link);
        if (command.link.isEmpty())
            say(handed ? QStringLiteral("already running: its window was brought to the front")
                       : QStringLiteral("already running, but the running program did not answer"));
        else
            say(handed ? QStringLiteral("already running: the link %1 was handed over to it").arg(command.link)
                       : QStringLiteral("already running, but the running program did not take the link %1")
                             .arg(command.link));
        return handed ? 0 : 1;
    }
    for (const QString &line :
         ignoredSettings(QProcessEnvironment::systemEnvironment(), BaseUrls::settingsFilePath(), command.standin))
        say(line);
    qmxInitBundleData();
    // The start's big pictures decode beside the rest of the start-up.
    platform::Bundle::preload(startPictureNames());
    // However main() ends, the decoding is over before the application object (and the image
    // plugins with it) goes.
    const auto decodedBeforeTheEnd = qScopeGuard([] { platform::waitForBundlePreloads(); });

    // --standin: the stand-in servers inside this process on free ports, with a simulated market,
    // and every base URL and socket pointed at them. The ports open now, held: what connects waits
    // in them until fillStandin() (after the window's first frame) has put the accounts, the routes
    // and the market in and lets the requests through, so the window does not wait for the market.
    std::unique_ptr<StandinServer> standin;
    std::shared_ptr<OpenPlatformStandin> openPlatforms;
    // The public arena's game server: queues, matches and their records.
    std::shared_ptr<ArenaMatchServer> arenaMatches;
    // The stand-in's push line server: listening from the start, so that the push socket's
    // address is known before the first request; it learns the accounts when the stand-in fills.
    std::shared_ptr<PushStandin> push;
    std::function<void()> fillStandin;
    // The open platforms' own settings, before their addresses point at the stand-in.
    std::optional<OpenApiSettings> realOpenApi;
    QMXAppDelegate *launched = nullptr;
    if (command.standin) {
        standin = std::make_unique<StandinServer>();
        standin->setHeld(true);
        if (!standin->startEmbedded()) {
            say(QStringLiteral("the stand-in server did not start: %1").arg(standin->errorString()));
            return 1;
        }
        BaseUrls urls = BaseUrls::singleServer(QStringLiteral("127.0.0.1"), standin->httpPort(), standin->quotePort(),
                                               standin->gamePort());
        // Pictures stored by an earlier run on another port come from this run's port.
        ownstandin::setHttpPort(standin->httpPort());
        push = std::make_shared<PushStandin>();
        if (push->listen(0))
            urls.setPushSocket(QStringLiteral("127.0.0.1"), push->port());
        else
            push.reset();
        BaseUrls::setCurrent(urls);
        // WeChat, Sina Weibo and QQ: their open platforms answer from the stand-in too.
        realOpenApi = OpenApiSettings::current();
        OpenApiSettings openApi = *realOpenApi;
        const QString host = QStringLiteral("http://127.0.0.1:%1").arg(standin->httpPort());
        openApi.weiboBase = host + StandinServer::WeiboBase;
        openApi.qqBase = host + StandinServer::QQBase;
        openApi.wechatBase = host + StandinServer::WeChatBase;
        OpenApiSettings::setCurrent(openApi);
    } else {
        // Loaded now rather than at the first request, so that a server setting it cannot use is
        // reported at start.
        BaseUrls::current();
    }
    fillStandin = [&] {
        if (!standin)
            return;
        ProgramStandinOptions options;
        // The stand-in's accounts live in the program's data folder, so they survive a restart.
        options.dataFolder = platform::appDataPath() + QStringLiteral("/standin");
        options.push = push;
        options.openPlatformKeys = {realOpenApi->wechatAppId, realOpenApi->wechatSecret, realOpenApi->qqAppId,
                                    realOpenApi->qqClientSecret};
        const ProgramStandin filled = installProgramStandin(*standin, options);
        openPlatforms = filled.openPlatforms;
        arenaMatches = filled.arenaMatches;
        // Friend invitations point at the stand-in's invitation page.
        FindMainController::setDefaultWebPagePath(QStringLiteral("invite/page.do"));
        // The demo run's WeChat, Sina Weibo and QQ apps (QMX_STANDIN_APPS names the ones present).
        if (launched)
            installStandinApps(*openPlatforms,
                               QProcessEnvironment::systemEnvironment().value(QStringLiteral("QMX_STANDIN_APPS")),
                               [delegate = launched](const QString &url) { delegate->handleOpenUrl(url); });
        // The demo phone's address book and text composer.
        installStandinDevices([](const QString &line) { say(line); });
        standin->setHeld(false);
        QString where = QStringLiteral("stand-in servers listening on 127.0.0.1: HTTP port %1, quote port %2, "
                                       "game port %3")
                            .arg(standin->httpPort())
                            .arg(standin->quotePort())
                            .arg(standin->gamePort());
        if (const QString account = standin->demoAccount(); !account.isEmpty())
            where += QStringLiteral("; demo account %1").arg(account);
        say(where);
    };
    // Chat pushes come over the push line server when one is configured (the stand-in's under
    // --standin); without one the desktop has no push service.
    if (const BaseUrls::Endpoint pushSocket = BaseUrls::current().pushSocket(); !pushSocket.host.isEmpty())
        platform::Services::setRemoteNotifications(
            std::make_unique<platform::SocketRemoteNotifications>(pushSocket.host, pushSocket.port));
    networksetup::install();
    // The quote widget asks the same real-time quote server as the application, and starts it the
    // way it was started now when it is not running. A run that ends by itself leaves the widget
    // with the user's program.
    if (!standsAlone)
        widgetsuite::recordQuoteServer(platform::SharedDefaults::shared(),
                                       BaseUrls::current().url(BaseUrls::ApiStockRealUrl), widgetStart(command));
    // Every screen by class name, and the services the libraries lend each other.
    registerProgramScreens();
    if (command.listScreens) {
        QStringList names = ui::ScreenRegistry::instance().names();
        names.sort();
        for (const QString &name : names)
            std::printf("%s\n", qUtf8Printable(name));
        std::fflush(stdout);
        return 0;
    }
    // --open: a name the registry lacks ends the program before anything is shown.
    if (!command.openScreen.isEmpty() && !ui::ScreenRegistry::instance().contains(command.openScreen)) {
        std::fprintf(stderr, "unknown screen: %s\n", qUtf8Printable(command.openScreen));
        std::fflush(stderr);
        return 2;
    }
    KLineThumbnail::install();
    // The desktop is never turned: Ctrl+Left / Ctrl+Right / Ctrl+Up turn the simulated phone.
    platform::DeviceOrientation::shared().installKeyboardTurns();

    if (measuring) {
        watch = std::make_unique<FirstFrameWatch>(&clock);
        app.installEventFilter(watch.get());
    }

    QMXAppDelegate delegate;
    launched = &delegate;
    // The stand-in fills itself once the window has shown its first frame.
    AfterFirstFrame afterFirstFrame(standin ? fillStandin : nullptr);
    std::unique_ptr<ShownWatch> shownWatch;
    if (!command.openScreen.isEmpty()) {
        StartRoute::openWhenRouted(command.openScreen, command.openParameters);
        if (command.exitWhenShown || !command.press.isEmpty()) {
            shownWatch = std::make_unique<ShownWatch>(command.screenshot, command.textPictures, command.press,
                                                      command.exitWhenShown, [&delegate]() -> QWidget * {
                                                          return delegate.window();
                                                      },
                                                      command.textStates);
            StartRoute::whenRouted(shownWatch.get(), [watch = shownWatch.get()] { watch->routed(); });
        }
    }
    delegate.didFinishLaunching();

    QObject::connect(&instance, &platform::SingleInstance::urlReceived, &delegate,
                     [&delegate](const QString &url) { delegate.handleOpenUrl(url); });
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &delegate, [&delegate] {
        if (QMXWindow *window = delegate.window()) {
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) { delegate.handleApplicationState(state); });
    // Started by a link: it is answered once the application is up, as a link to a running one.
    if (!command.link.isEmpty())
        QTimer::singleShot(0, &delegate, [&delegate, url = command.link] { delegate.handleOpenUrl(url); });

    if (watch) {
        if (watch->painted())
            return 0;
        QTimer::singleShot(0, watch.get(), [watch = watch.get()] { watch->mainLoopRunning(); });
    }
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const int rc = runProgram(argc, argv);
    // Qt's threads are detached and still unwinding a moment after their owners went: none may be
    // left when the leak checker (in a sanitizer build) stops every thread (platform/ThreadsAtEnd.h).
    platform::endThreads(2000);
    platform::checkLeaksNow();
    return rc;
}
