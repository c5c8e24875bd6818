// qmx-standin: the local stand-in for the operator's servers.
//
//   qmx-standin [--http-port N] [--quote-port N] [--game-port N] [--market-open] [--market-seed N]
//
// Without --http-port it answers HTTP where the real servers do, on each port of the base URL table
// (a port it may not open, such as 80 for an ordinary user, is reported and left out); with it, one
// port serves every base path (point the program at it with QMX_HTTP_PORT=N). The sockets default
// to 8220 (quotes) and 23180 (K-line arena); 0 picks a free port. It prints the ports it listens
// on and runs until it is stopped.
#include "MarketRoutes.h"
#include "OperationCatalog.h"
#include "SimulatedMarket.h"
#include "bundle/BundleData.h"
#include "StandinServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qmx-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the QMXquillmarsh servers."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("http-port"), QStringLiteral("One HTTP port for every base path (0: free)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("quote-port"), QStringLiteral("Quote socket port (default 8220, 0: free)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("game-port"), QStringLiteral("Game socket port (default 23180, 0: free)."),
                      QStringLiteral("N")});
    addMarketOptions(parser);
    parser.process(app);
    qmxInitBundleData(); // the stock list of the simulated market

    QTextStream out(stdout);
    QTextStream err(stderr);
    StandinPorts ports;
    ports.quote = 8220;
    ports.game = 23180;
    quint16 httpPort = 0;
    if (!portOption(parser, QStringLiteral("http-port"), &httpPort)
        || !portOption(parser, QStringLiteral("quote-port"), &ports.quote)
        || !portOption(parser, QStringLiteral("game-port"), &ports.game)) {
        err << "qmx-standin: a port is a number from 0 to 65535\n";
        return 2;
    }
    const bool onePort = parser.isSet(QStringLiteral("http-port"));
    ports.http = onePort ? QList<quint16>{httpPort} : StandinServer::rolePorts();

    StandinServer server;
    OperationCatalog::install(server);
    if (!server.start(ports, !onePort)) {
        err << "qmx-standin: " << server.errorString() << '\n';
        return 1;
    }
    installSimulatedMarket(server,
                           std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), marketOptions(parser)));
    for (const quint16 port : server.failedHttpPorts())
        err << "qmx-standin: cannot listen on HTTP port " << port
            << " (left out; use --http-port N with QMX_HTTP_PORT=N to serve everything on one port)\n";
    QStringList http;
    for (const quint16 port : server.httpPorts())
        http << QString::number(port);
    out << "http " << http.join(QLatin1Char(' ')) << '\n'
        << "quote " << server.quotePort() << '\n'
        << "game " << server.gamePort() << '\n';
    out.flush();
    return app.exec();
}
