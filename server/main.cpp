// qmx-standin: the local stand-in for the operator's servers.
//
//   qmx-standin [--http-port N] [--quote-port N] [--game-port N] [--push-port N] [--data-folder DIR]
//               [--market-open] [--market-seed N]
//
// Without --http-port it answers HTTP where the real servers do, on each port of the base URL table
// (a port it may not open, such as 80 for an ordinary user, is reported and left out); with it, one
// port serves every base path (point the program at it with QMX_HTTP_PORT=N). The sockets default
// to 8220 (quotes) and 23180 (K-line arena); the push line server of chat pushes, which the program
// reaches with QMX_PUSH_SOCKET_HOST and QMX_PUSH_SOCKET_PORT, listens on a free port unless
// --push-port names one; 0 picks a free port. It prints the ports it listens on and runs until it
// is stopped: SIGTERM or SIGINT (Ctrl+C) ends it as a finished run does, its servers closed, with
// exit status 0. A command line it does not understand ends it with the usage and exit status 2;
// one it cannot serve (no HTTP port, or a socket port, could be opened, or the data folder cannot
// be made) with the reason and exit status 1.
//
// What its users do (accounts and their sessions, chats, the community ...) is kept in the data
// folder, the same files the program's own stand-in keeps: --data-folder DIR, or else a folder of
// its own in the user's data location (on Linux ~/.local/share/qmx-standin), named at start. Started
// again on the same folder and ports, it carries on where it stopped: a program that was signed in
// keeps its session, and its push line connects again.
//
// It needs no display: the pictures it serves are drawn with text, which takes a GUI application's
// font database, so it runs as one on Qt's offscreen platform unless QT_QPA_PLATFORM (or -platform)
// names another.
#include "MarketRoutes.h"
#include "ProgramStandin.h"
#include "PushStandin.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"
#include "platform/ProcessState.h"
#include "platform/ThreadsAtEnd.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>

#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Straight to the error stream: what is said before the event loop runs must reach the terminal.
void say(const QString &text)
{
    std::fputs(qPrintable(QStringLiteral("qmx-standin: ") + text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

// A command line that cannot be served: what is wrong, then the usage; exit status 2.
int usageError(const QCommandLineParser &parser, const QString &what)
{
    say(what);
    std::fputs(qPrintable(QLatin1Char('\n') + parser.helpText()), stderr);
    std::fflush(stderr);
    return 2;
}

bool portOption(const QCommandLineParser &parser, const QString &name, quint16 *port)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const uint value = parser.value(name).toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

void reportFailedPorts(const StandinServer &server, bool onePort)
{
    for (const quint16 port : server.failedHttpPorts())
        say(onePort ? QStringLiteral("cannot listen on HTTP port %1 (in use? use --http-port N with a free port, "
                                     "or 0 for any)").arg(port)
                    : QStringLiteral("cannot listen on HTTP port %1 (left out; use --http-port N with "
                                     "QMX_HTTP_PORT=N to serve everything on one port)").arg(port));
}

// The stop signals reach the event loop through a socket pair: the handler only writes a byte to
// it, and its reading end quits the application.
int stopSockets[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopSockets[1], &byte, 1);
}

// From here on SIGTERM and SIGINT quit the event loop (one that comes before it runs quits it as
// soon as it does), so that main() returns and everything is closed and freed in order.
bool quitOnStopSignals(QCoreApplication *app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, stopSockets) != 0)
        return false;
    auto *notifier = new QSocketNotifier(stopSockets[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(stopSockets[0], &byte, 1);
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

// The whole server: the application object and everything made here are gone when it returns.
int serve(int argc, char **argv)
{
    // A server shows no window: without a platform named it takes the one that needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // However main() ends, the shared stores and database connections go before the application.
    const platform::processstate::DropAtEnd dropAtEnd;
    QCoreApplication::setApplicationName(QStringLiteral("qmx-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the QMXquillmarsh servers."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOption({QStringLiteral("http-port"), QStringLiteral("One HTTP port for every base path (0: free)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("quote-port"), QStringLiteral("Quote socket port (default 8220, 0: free)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("game-port"), QStringLiteral("Game socket port (default 23180, 0: free)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("push-port"), QStringLiteral("Push line port (default: a free one)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("data-folder"),
                      QStringLiteral("Where what the users do is kept (default: a folder in the user's data location)."),
                      QStringLiteral("DIR")});
    addMarketOptions(parser);
    if (!parser.parse(app.arguments()))
        return usageError(parser, parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    StandinPorts ports;
    ports.quote = 8220;
    ports.game = 23180;
    quint16 httpPort = 0;
    quint16 pushPort = 0;
    if (!portOption(parser, QStringLiteral("http-port"), &httpPort)
        || !portOption(parser, QStringLiteral("quote-port"), &ports.quote)
        || !portOption(parser, QStringLiteral("game-port"), &ports.game)
        || !portOption(parser, QStringLiteral("push-port"), &pushPort))
        return usageError(parser, QStringLiteral("a port is a number from 0 to 65535"));
    if (parser.isSet(QStringLiteral("data-folder")) && parser.value(QStringLiteral("data-folder")).isEmpty())
        return usageError(parser, QStringLiteral("--data-folder names a folder"));
    QString marketError;
    const SimulatedMarket::Options market = marketOptions(parser, &marketError);
    if (!marketError.isEmpty())
        return usageError(parser, marketError);
    const bool onePort = parser.isSet(QStringLiteral("http-port"));
    ports.http = onePort ? QList<quint16>{httpPort} : StandinServer::rolePorts();
    qmxInitBundleData(); // the stock list of the simulated market

    if (!quitOnStopSignals(&app))
        say(QStringLiteral("cannot catch SIGTERM and SIGINT: a stop signal ends the program at once"));
    // The data folder, made before anything listens: one that cannot be made serves nothing.
    const QString dataFolder = QDir::cleanPath(QFileInfo(parser.isSet(QStringLiteral("data-folder"))
                                                             ? parser.value(QStringLiteral("data-folder"))
                                                             : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                                   .absoluteFilePath());
    if (!QDir().mkpath(dataFolder) || !QFileInfo(dataFolder).isDir()) {
        say(QStringLiteral("cannot make the data folder %1; nothing served").arg(dataFolder));
        return 1;
    }
    StandinServer server;
    if (!server.start(ports, !onePort)) {
        reportFailedPorts(server, onePort);
        say(server.errorString() + QStringLiteral("; nothing served"));
        return 1;
    }
    // The push line server, listening before the routes that bind devices to accounts are in.
    const auto push = std::make_shared<PushStandin>();
    if (!push->listen(pushPort)) {
        say(QStringLiteral("cannot listen on push port %1 (in use? use --push-port N with a free port, or 0 for any); "
                            "nothing served").arg(pushPort));
        return 1;
    }
    // Everything the program's --standin run serves, with what its users do kept in the data
    // folder. Nothing is answered before the event loop runs, so the routes are all in place by
    // then.
    ProgramStandinOptions options;
    options.dataFolder = dataFolder;
    options.market = market;
    options.push = push;
    // Nobody posts by himself here: the living feed is the one-user demo of --standin.
    options.livingFeed = false;
    installProgramStandin(server, options);
    reportFailedPorts(server, onePort);
    QStringList http;
    for (const quint16 port : server.httpPorts())
        http << QString::number(port);
    QTextStream out(stdout);
    out << "http " << http.join(QLatin1Char(' ')) << '\n'
        << "quote " << server.quotePort() << '\n'
        << "game " << server.gamePort() << '\n'
        << "push " << push->port() << '\n';
    out.flush();
    say(QStringLiteral("data folder %1").arg(dataFolder));
    say(QStringLiteral("demo account %1").arg(server.demoAccount()));
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const int rc = serve(argc, argv);
    // Qt's threads are detached and still unwinding a moment after their owners went: none may be
    // left when the leak checker (in a sanitizer build) stops every thread (platform/ThreadsAtEnd.h).
    platform::endThreads(2000);
    platform::checkLeaksNow();
    return rc;
}
