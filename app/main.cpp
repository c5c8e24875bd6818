#include "bundle/BundleData.h"
#include "chat/ChatServices.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXWindow.h"
#include "core/StderrFilter.h"
#include "net/BaseUrls.h"
#include "net/NetworkSetup.h"

#include "MarketRoutes.h"
#include "OperationCatalog.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// With --first-frame-exit the program reports when its window painted for the first time and
// quits: the start-up benchmark measures that.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QElapsedTimer *clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("first-frame %lld ms\n", static_cast<long long>(m_clock->elapsed()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer *m_clock;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    stderrfilter::install();
    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarsh");
    QApplication app(argc, argv);

    const QStringList args = app.arguments();
    const bool measuring = args.contains(QStringLiteral("--first-frame-exit"));
    std::unique_ptr<FirstFrameWatch> watch;

    // One instance per user: a second start (the desktop opening a QMXquillmarsh:// link) hands its
    // link to the running program and ends. A measuring run stands alone.
    platform::SingleInstance instance;
    if (!measuring && !instance.tryBecomePrimary()) {
        const QString url = platform::SingleInstance::urlFromArguments(args);
        return platform::SingleInstance::sendToPrimary(instance.serverName(), url) ? 0 : 1;
    }
    qmxInitBundleData();

    // --standin: the stand-in servers inside this process on free ports, with a simulated market,
    // and every base URL and socket pointed at them.
    std::unique_ptr<StandinServer> standin;
    if (args.contains(QStringLiteral("--standin"))) {
        standin = std::make_unique<StandinServer>();
        OperationCatalog::install(*standin);
        if (!standin->start()) {
            std::fprintf(stderr, "QMXquillmarsh: the stand-in server did not start: %s\n",
                         qPrintable(standin->errorString()));
            return 1;
        }
        installSimulatedMarket(*standin, std::make_shared<SimulatedMarket>());
        BaseUrls::setCurrent(BaseUrls::singleServer(QStringLiteral("127.0.0.1"), standin->httpPort(),
                                                    standin->quotePort(), standin->gamePort()));
    }
    networksetup::install();
    chat::installServices();

    if (measuring) {
        watch = std::make_unique<FirstFrameWatch>(&clock);
        app.installEventFilter(watch.get());
    }

    QMXAppDelegate delegate;
    delegate.didFinishLaunching();

    QObject::connect(&instance, &platform::SingleInstance::urlReceived, &delegate,
                     [&delegate](const QString &url) { delegate.handleOpenUrl(url); });
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &delegate, [&delegate] {
        if (QMXWindow *window = delegate.window()) {
            window->raise();
            window->activateWindow();
        }
    });
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) { delegate.handleApplicationState(state); });
    // Started by a link: it is answered once the application is up, as a link to a running one.
    const QString url = platform::SingleInstance::urlFromArguments(args);
    if (!url.isEmpty())
        QTimer::singleShot(0, &delegate, [&delegate, url] { delegate.handleOpenUrl(url); });

    return app.exec();
}
