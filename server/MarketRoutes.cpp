/*
 * Connects the simulated market to a server and reads the market's command-line options. For each
 * operation the market lists, installSimulatedMarket() adds an HTTP route and, where the server
 * has a quote socket, a responder for the same operation. Both pass the request's fields to
 * SimulatedMarket::answer() and differ only in how they wrap the result. The option functions
 * start from the environment's settings and lay the command line over them.
 */
#include "MarketRoutes.h"

#include "QuoteSocketServer.h"
#include "StandinCommon.h"
#include "StandinServer.h"

#include <QCommandLineParser>
#include <QJsonDocument>

namespace {

const QString kOpenOption = QStringLiteral("market-open");
const QString kSeedOption = QStringLiteral("market-seed");

// The answer to an operation the market does not know.
QVariantMap unknownOperation()
{
    return refusalMsg(QStringLiteral("unknown operation"));
}

} // namespace

void installSimulatedMarket(StandinServer &server, std::shared_ptr<SimulatedMarket> market)
{
    for (const QString &operation : SimulatedMarket::operations()) {
        // The lambda copies the shared pointer, so the market lives at least as long as the route.
        // Query fields come before form fields in the list handed to the market.
        server.addRoute(operation, [market, operation](const StandinRequest &request) {
            QList<QPair<QString, QString>> fields = request.queryFields;
            fields += request.formFields;
            return StandinReply::json(market->answer(operation, fields).value_or(unknownOperation()));
        });
        // A server without a quote socket gives null here and gets the HTTP routes alone.
        if (QuoteSocketServer *quotes = server.quoteServer()) {
            quotes->setResponder(operation, [market, operation](const QuoteSocketServer::Request &request) {
                const QVariantMap answer = market->answer(operation, request.fields).value_or(unknownOperation());
                return QuoteSocketServer::answerLine(request.msgId,
                                                     QJsonDocument::fromVariant(answer).toJson(QJsonDocument::Compact));
            });
        }
    }
}

void addMarketOptions(QCommandLineParser &parser)
{
    parser.addOption({kOpenOption, QStringLiteral("Keep the simulated market open around the clock.")});
    parser.addOption({kSeedOption, QStringLiteral("Seed of the simulated market's walk."), QStringLiteral("N")});
}

SimulatedMarket::Options marketOptions(const QCommandLineParser &parser, QString *error)
{
    SimulatedMarket::Options options = SimulatedMarket::optionsFromEnvironment();
    if (parser.isSet(kOpenOption))
        options.alwaysOpen = true;
    if (parser.isSet(kSeedOption)) {
        bool ok = false;
        const quint64 seed = parser.value(kSeedOption).toULongLong(&ok);
        // Text such as "abc", or a number too large for 64 bits, clears ok; the seed then stays as
        // the environment set it.
        if (ok)
            options.seed = seed;
        else if (error)
            *error = QStringLiteral("--%1 takes a whole number, not \"%2\"").arg(kSeedOption, parser.value(kSeedOption));
    }
    return options;
}
