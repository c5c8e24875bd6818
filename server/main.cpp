// qmx-standin: the local stand-in for the operator's servers.
//
//   qmx-standin [--http-port N] [--quote-port N] [--game-port N] [--market-open] [--market-seed N]
//
// Without --http-port it answers HTTP where the real servers do, on each port of the base URL table
// (a port it may not open, such as 80 for an ordinary user, is reported and left out); with it, one
// port serves every base path (point the program at it with QMX_HTTP_PORT=N). The sockets default
// to 8220 (quotes) and 23180 (K-line arena); 0 picks a free port. It prints the ports it listens
// on and runs until it is stopped. A command line it does not understand ends it with the usage
// and exit status 2; one it cannot serve (no HTTP port, or a socket port, could be opened) with
// the reason and exit status 1.
#include "AccountStore.h"
#include "ChatAutoReplies.h"
#include "ChatStandin.h"
#include "RegistrationRoutes.h"
#include "AccountSettingsRoutes.h"
#include "ProfileRoutes.h"
#include "ComponentCatalogue.h"
#include "FavoritesStandin.h"
#include "CompanyData.h"
#include "HomePollRoutes.h"
#include "MessageCentreStandin.h"
#include "FriendDiscoveryStandin.h"
#include "SocialRoutes.h"
#include "StockQueryRoutes.h"
#include "UserActivityRoutes.h"
#include "FriendsCircleStandin.h"
#include "HomeRoutes.h"
#include "GrapevineStandin.h"
#include "HotspotStandin.h"
#include "ScheduleStandin.h"
#include "SettingsRoutes.h"
#include "StockForumStandin.h"
#include "IndexCommentaryStandin.h"
#include "NewspaperStandin.h"
#include "CommunityStore.h"
#include "TalkShowStandin.h"
#include "ArenaMatchServer.h"
#include "ArenaPublicStandin.h"
#include "ArenaStandin.h"
#include "InvestorBoardStandin.h"
#include "InvestorStandin.h"
#include "QuizStandin.h"
#include "MarketVoteStandin.h"
#include "StockPickStandin.h"
#include "StockPkStandin.h"
#include "TeamPkStandin.h"
#include "MarketRoutes.h"
#include "OperationCatalog.h"
#include "SimulatedMarket.h"
#include "bundle/BundleData.h"
#include "platform/ProcessState.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"
#include "WeiboPostStandin.h"
#include "FriendIndexRoutes.h"
#include "WatchListRoutes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    if (!portOption(parser, QStringLiteral("http-port"), &httpPort)
        || !portOption(parser, QStringLiteral("quote-port"), &ports.quote)
        || !portOption(parser, QStringLiteral("game-port"), &ports.game))
        return usageError(parser, QStringLiteral("a port is a number from 0 to 65535"));
    QString marketError;
    const SimulatedMarket::Options market = marketOptions(parser, &marketError);
    if (!marketError.isEmpty())
        return usageError(parser, marketError);
    const bool onePort = parser.isSet(QStringLiteral("http-port"));
    ports.http = onePort ? QList<quint16>{httpPort} : StandinServer::rolePorts();
    qmxInitBundleData(); // the stock list of the simulated market

    StandinServer server;
    OperationCatalog::install(server);
    auto accounts = std::make_shared<AccountStore>(); // in memory: a fresh set at every start
    accounts->addDemoAccounts();
    installAccountRoutes(server, accounts);
    const auto registrationDesk = installRegistrationRoutes(server, accounts);
    // Password reset and change, friend requests, bound accounts.
    installAccountSettingsRoutes(server, accounts, registrationDesk);
    installProfileRoutes(server, accounts);
    installComponentCatalogue(server);
    // Each account's favourites (articles and headlines; the board's posts once it is made).
    const auto favorites = installFavoritesStandin(server, accounts);
    if (!server.start(ports, !onePort)) {
        reportFailedPorts(server, onePort);
        say(server.errorString() + QStringLiteral("; nothing served"));
        return 1;
    }
    const auto simulated = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), market);
    installSimulatedMarket(server, simulated);
    installCompanyData(server, simulated);
    installWatchListRoutes(server, accounts, simulated);
    // The demo account's friends and their watch-list indexes.
    friend_index::addDemoFriends(*accounts);
    installFriendIndexRoutes(server, accounts, simulated);
    // What each user did lately, for the activity tab of the user's home page.
    installUserActivityRoutes(server, accounts, simulated);
    // The stocks each user looked up, for a friend's stock-query history.
    installStockQueryRoutes(server, accounts, simulated);
    const auto files = std::make_shared<VoiceFileStore>();
    installVoiceFileStore(server, files);
    // The community board: posts, topics, likes and favourites, seeded (memory only here).
    const auto community = std::make_shared<CommunityStore>(accounts, simulated->listing());
    community->seed(files.get());
    installCommunityStore(server, community);
    favorites->setCommunity(community);
    // Chat topics and messages of the accounts, with the demo chats.
    const auto chats = installChatStandin(server, accounts, files);
    // The demo account's friends answer its texts a few seconds later.
    installChatAutoReplies(chats, *accounts, &server);
    installHomeRoutes(server, simulated);
    installHotspotStandin(server, simulated, accounts, files);
    installScheduleStandin(server, simulated, accounts);
    installGrapevineStandin(server, simulated, accounts);
    // Feedback, the verification chat and the voice assistant's answers.
    installSettingsRoutes(server, accounts, simulated);
    // The message centre's notices, which the new-count poll counts.
    const auto notices = installMessageCentreStandin(server, accounts, simulated);
    // The new-count poll and the friend list it refreshes, per account.
    installHomePollRoutes(server, accounts, simulated, chats, community, notices);
    // The friend-list changes and the friend requests.
    installSocialRoutes(server, accounts);
    // The friends' feed of every account: posts, pictures, likes and comments of the last 30 days.
    installFriendsCircleStandin(server, accounts, files);
    // People one may know, impression tags, the address-book upload and text-message invitations.
    installFriendDiscoveryRoutes(server, accounts);
    const auto forum = installStockForumStandin(server, simulated->listing(), accounts);
    installIndexCommentary(server, simulated, accounts, forum);
    // The newspapers (after the commentary, whose paper and readers it passes on).
    installNewspaperStandin(server, simulated, accounts, forum, QString(), files);
    // The talk shows, their voices and pictures in the file store.
    installTalkShowStandin(server, accounts, files);
    // The friends' K-line arena on the simulated market's bars.
    installArenaStandin(server, accounts, simulated);
    // The live public arena on the game socket: players matched with each other or a robot.
    const auto arenaMatches = installArenaMatchServer(server, accounts, simulated);
    // The public arena's home, its sessions' rankings and its discussion board.
    installArenaPublicStandin(server, accounts, simulated, arenaMatches);
    // The investor game: accounts, positions and funds of the players.
    const auto investor = installInvestorRoutes(server, accounts, simulated);
    // The game's comment boards and its discussion board, written on by its players.
    installInvestorBoardRoutes(server, accounts, simulated, files)
        ->setPlayerCheck([investor](const QString &userId) { return investor->isPlayer(userId); });
    // The quiz: games among an account and its friends on a bank of investment questions.
    installQuizRoutes(server, accounts, QString(), true);
    // The market-direction vote: seeded voters of each trading day and the accounts' own votes.
    installMarketVoteRoutes(server, accounts, simulated)->setFiles(files);
    // The stock-pick vote (also the message centre's "isPart" for it).
    installStockPickRoutes(server, accounts, simulated)->setFiles(files);
    // Stock PK contests among an account and its friends, on the simulated market.
    installStockPkStandin(server, accounts, simulated, files);
    // Team PK rooms of two-player teams of an account and its friends.
    installTeamPkStandin(server, accounts, simulated, files);
    // The users' own microblog posts, which every share makes first.
    installWeiboPostStandin(server, accounts, files);
    reportFailedPorts(server, onePort);
    QStringList http;
    for (const quint16 port : server.httpPorts())
        http << QString::number(port);
    QTextStream out(stdout);
    out << "http " << http.join(QLatin1Char(' ')) << '\n'
        << "quote " << server.quotePort() << '\n'
        << "game " << server.gamePort() << '\n';
    out.flush();
    say(QStringLiteral("demo account %1").arg(server.demoAccount()));
    return app.exec();
}
