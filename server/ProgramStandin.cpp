#include "ProgramStandin.h"

#include "AccountSettingsRoutes.h"
#include "AccountStore.h"
#include "ArenaMatchServer.h"
#include "ArenaPublicStandin.h"
#include "ArenaStandin.h"
#include "ChatAutoReplies.h"
#include "ChatStandin.h"
#include "CommunityStore.h"
#include "CompanyData.h"
#include "ComponentCatalogue.h"
#include "FavoritesStandin.h"
#include "FriendDiscoveryStandin.h"
#include "FriendIndexRoutes.h"
#include "FriendsCircleStandin.h"
#include "GrapevineStandin.h"
#include "HomePollRoutes.h"
#include "HomeRoutes.h"
#include "HotspotStandin.h"
#include "IndexCommentaryStandin.h"
#include "InvestorBoardStandin.h"
#include "InvestorStandin.h"
#include "MarketRoutes.h"
#include "MarketVoteStandin.h"
#include "MessageCentreStandin.h"
#include "NewspaperStandin.h"
#include "OperationCatalog.h"
#include "ProfileRoutes.h"
#include "PushStandin.h"
#include "QuizStandin.h"
#include "RegistrationRoutes.h"
#include "ScheduleStandin.h"
#include "SettingsRoutes.h"
#include "SimulatedMarket.h"
#include "SocialRoutes.h"
#include "StandinServer.h"
#include "StockForumStandin.h"
#include "StockPickStandin.h"
#include "StockPkStandin.h"
#include "StockQueryRoutes.h"
#include "TalkShowStandin.h"
#include "TeamPkStandin.h"
#include "UserActivityRoutes.h"
#include "VoiceFileStore.h"
#include "WatchListRoutes.h"
#include "WeiboPostStandin.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTimer>

ProgramStandin installProgramStandin(StandinServer &server, const ProgramStandinOptions &options)
{
    ProgramStandin out;
    // A file beside the accounts' file, or none when everything stays in memory.
    const auto keptAt = [&options, &out](const char *name) {
        if (options.dataFolder.isEmpty())
            return QString();
        out.keptFiles.append(QLatin1String(name));
        return options.dataFolder + QLatin1Char('/') + QLatin1String(name);
    };
    OperationCatalog::install(server);
    // The accounts live in the data folder with their friendships, so they survive a restart.
    const QString accountsFile = keptAt("accounts.json");
    auto accounts = std::make_shared<AccountStore>(accountsFile, keptAt("social.json"));
    accounts->addDemoAccounts();
    installAccountRoutes(server, accounts);
    // Registration: SMS codes (shown in the answer), the new account and its first steps; the new
    // accounts' head pictures are kept beside the accounts.
    const auto registrationDesk = installRegistrationRoutes(server, accounts, keptAt("registration.json"));
    // Password reset and change, friend requests, bound accounts.
    installAccountSettingsRoutes(server, accounts, registrationDesk);
    // The profile editor's saves, each account's own, with its head picture served back.
    installProfileRoutes(server, accounts, keptAt("avatars"));
    // Each account's components and their logos; what the accounts add, delete and re-order is kept
    // beside the accounts.
    installComponentCatalogue(server, keptAt("components.json"));
    // Each account's favourites (articles and headlines; the board's posts once it is made), kept
    // beside the accounts.
    const auto favorites = installFavoritesStandin(server, accounts, keptAt("favorites.json"));
    const auto market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options.market);
    installSimulatedMarket(server, market);
    installCompanyData(server, market);
    installWatchListRoutes(server, accounts, market);
    // The demo account's friends and their watch-list indexes.
    friend_index::addDemoFriends(*accounts);
    installFriendIndexRoutes(server, accounts, market);
    // What each user did lately, for the activity tab of the user's home page.
    installUserActivityRoutes(server, accounts, market);
    // The stocks each user looked up, for a friend's stock-query history, kept beside the accounts.
    installStockQueryRoutes(server, accounts, market, keptAt("stockqueries.json"));
    // The file store: what the users upload (pictures, voices) is kept in the data folder too, so
    // the posts and messages that name it still show it after a restart.
    const auto files = std::make_shared<VoiceFileStore>(keptAt("files"));
    installVoiceFileStore(server, files);
    // The community board, kept beside the accounts so that likes and favourites survive a
    // restart.
    const auto community = std::make_shared<CommunityStore>(
        accounts, market->listing(), keptAt("community.json"));
    community->seed(files.get());
    installCommunityStore(server, community);
    favorites->setCommunity(community);
    // Chat topics and messages of the accounts, beside the accounts' file so chats survive a
    // restart.
    const auto chats = installChatStandin(server, accounts, files,
                                          keptAt("chats.json"));
    // The demo account's friends answer its texts a few seconds later.
    out.autoReplies = installChatAutoReplies(chats, *accounts, &server);
    installHomeRoutes(server, market);
    // Chat pushes to the accounts' devices (after the home routes, whose token check it replaces);
    // which device belongs to which account is kept beside the accounts.
    if (options.push)
        installPushStandin(server, options.push, accounts, chats, keptAt("pushdevices.json"));
    // Hot-spot news: the articles, the same for every account, their pictures, readers and
    // comments (voice comments kept in the file store); what the accounts write and delete is kept
    // beside the accounts.
    favorites->setHotspot(installHotspotStandin(server, market, accounts, files, keptAt("hotspot.json")));
    // The market event calendar: events around today, their articles and discussions (what the
    // accounts write there kept beside the accounts).
    installScheduleStandin(server, market, accounts, keptAt("schedule.json"));
    // Stock rumours: the seeded ones made once and kept beside the accounts with what the accounts
    // post, vote and comment.
    installGrapevineStandin(server, market, accounts, keptAt("rumours.json"));
    // Feedback and the verification chats (what the accounts send, and when they opened their
    // verification chat, kept beside the accounts) and the voice assistant's answers.
    installSettingsRoutes(server, accounts, market, keptAt("feedback.json"), chats);
    // The message centre's notices (a friend request becomes its target's notice and push, and so
    // does every action of one account on another wired below), which the new-count poll counts;
    // kept beside the accounts' file.
    const auto notices = installMessageCentreStandin(server, accounts, market, options.push, keptAt("notices.json"));
    const std::weak_ptr<MessageCentreStandin> noticeDesk = notices;
    // The friend-list changes and the friend requests, kept beside the accounts' file.
    installSocialRoutes(server, accounts);
    // The friends' feed, its posts, likes and comments kept beside the accounts; where asked for, a
    // friend of the demo account posts a short text every few minutes, so a pull-down brings
    // something new.
    const auto circle = installFriendsCircleStandin(server, accounts, files, keptAt("friendscircle.json"));
    notices->setFriendsCircle(circle);
    // The new-count poll and the friend list it refreshes, per account.
    installHomePollRoutes(server, accounts, market, chats, community, notices, circle);
    circle->setCommentListener([noticeDesk](const QString &commenter, const QString &author, const QString &msgId,
                                            const QString &said) {
        if (const auto desk = noticeDesk.lock())
            desk->postCommented(commenter, author, msgId, said);
    });
    if (options.livingFeed) {
        out.livingFeed = new QTimer(&server);
        QObject::connect(out.livingFeed, &QTimer::timeout, &server, [circle, accounts] {
            if (const auto demo = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount))
                circle->postAsFriendOf(demo->userId, QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(8 * 3600)));
        });
        out.livingFeed->start(3 * 60 * 1000);
    }
    // People one may know, impression tags, the address-book upload and text-message
    // invitations (the invitation's web page is the stand-in's: the program points its invitations
    // at "invite/page.do"); the uploaded address books, chosen tags and invitations are kept beside
    // the accounts.
    installFriendDiscoveryRoutes(server, accounts, keptAt("discovery.json"));
    // The stocks' forums: themes and comments, what the accounts write kept beside the accounts.
    const auto forum = installStockForumStandin(server, market->listing(), accounts, keptAt("stockforum.json"));
    out.stockForum = forum;
    // The live market commentary and who of the user's friends read it.
    const auto commentary = installIndexCommentary(server, market, accounts, forum, keptAt("commentary.json"));
    // The newspapers (after the commentary, whose paper and readers it passes on); what the
    // accounts change is kept beside their file.
    const auto newspapers = installNewspaperStandin(server, market, accounts, forum,
                                                    keptAt("newspapers.json"), files, commentary);
    favorites->setNewspapers(newspapers);
    newspapers->setCommentListener([noticeDesk](const QString &commenter, const QString &owner, qint64 placementId,
                                                int paperId, qint64 articleId, const QString &title,
                                                const QString &said) {
        if (const auto desk = noticeDesk.lock())
            desk->paperArticleCommented(commenter, owner, placementId, paperId, articleId, title, said);
    });
    // The talk shows, their voices and pictures in the file store; who listened is kept beside
    // the accounts.
    installTalkShowStandin(server, accounts, files, keptAt("talkshows.json"));
    // The friends' K-line arena: games among the demo friends on the simulated market's bars, kept
    // beside the accounts.
    const auto arena = installArenaStandin(server, accounts, market, keptAt("arena.json"));
    arena->setInviteListener([noticeDesk](const QString &creator, const QString &invitee, qint64 klineArenaId) {
        if (const auto desk = noticeDesk.lock())
            desk->arenaInvited(creator, invitee, klineArenaId);
    });
    // The live public arena on the game socket: players matched with each other or a robot; the
    // matches played are kept beside the accounts.
    out.arenaMatches = installArenaMatchServer(server, accounts, market, {}, keptAt("arenamatches.json"));
    // The public arena's home, its sessions' rankings and its discussion board (what the accounts
    // send to it kept beside the accounts).
    installArenaPublicStandin(server, accounts, market, out.arenaMatches, keptAt("arenaboard.json"));
    // The investor game: the players' accounts and funds, kept beside the accounts' file.
    const auto investor = installInvestorRoutes(server, accounts, market,
                                                keptAt("investor.json"));
    // The game's comment boards and its discussion board, written on by its players, kept beside
    // the accounts.
    installInvestorBoardRoutes(server, accounts, market, files, keptAt("investorboards.json"))
        ->setPlayerCheck([investor](const QString &userId) { return investor->isPlayer(userId); });
    // The quiz: games among the demo friends on a bank of investment questions, kept beside
    // the accounts.
    installQuizRoutes(server, accounts, keptAt("quiz.json"), true);
    // The market-direction vote: the seeded voters of each trading day; the accounts' own votes
    // are kept beside their file; voice comments on the views in the file store.
    installMarketVoteRoutes(server, accounts, market, keptAt("marketvotes.json"))
        ->setFiles(files);
    // The stock-pick vote (also the message centre's "isPart" for it); raised votes kept beside;
    // voice comments on its stocks in the file store.
    const auto stockPicks = installStockPickRoutes(server, accounts, market, keptAt("stockpicks.json"));
    stockPicks->setFiles(files);
    stockPicks->setInviteListener([noticeDesk](const QString &raiser, const QString &invitee, qint64 pickId,
                                               const QString &title, const QString &pickTime) {
        if (const auto desk = noticeDesk.lock())
            desk->stockPickInvited(raiser, invitee, pickId, title, pickTime);
    });
    // Stock PK contests between the demo account and its friends, on the simulated market, kept
    // beside the accounts.
    const auto stockPk = installStockPkStandin(server, accounts, market, files, keptAt("stockpk.json"));
    stockPk->setChallengeListener([noticeDesk](const QString &challenger, const QString &invitee, qint64 kartellId,
                                               const QString &fullcode, const QString &times) {
        if (const auto desk = noticeDesk.lock())
            desk->stockPkChallenged(challenger, invitee, kartellId, fullcode, times);
    });
    // The message centre's game notices name games of these stores.
    notices->setGames(stockPk, stockPicks, arena);
    // Team PK rooms of two-player teams of an account and its friends, kept beside the accounts.
    installTeamPkStandin(server, accounts, market, files, keptAt("teampk.json"));
    // The open platforms' tokens, statuses and short links, kept beside the accounts.
    out.openPlatforms = OpenPlatformStandin::install(server, accounts, options.openPlatformKeys, keptAt("openplatforms.json"));
    // Sina Weibo statuses take their pictures from the file store.
    out.openPlatforms->setFileStore(files);
    // The users' own microblog posts, which every share makes first, kept beside the accounts.
    installWeiboPostStandin(server, accounts, files, keptAt("weiboposts.json"));
    out.accounts = accounts;
    out.chats = chats;
    return out;
}
