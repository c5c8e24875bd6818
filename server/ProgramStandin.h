#pragma once

// The stand-in as the program's --standin run fills it: the operation catalogue, the accounts with
// the demo accounts and their friends, every feature's routes, the simulated market and the games.
// The program and the road tests set up the same servers through this one function, so what a road
// walks is what a user of the demo sees.
//
// Client-only parts (the screens' defaults, the demo phone's apps and devices) stay with the
// program; this library knows nothing above the core.
#include "OpenPlatformStandin.h"
#include "SimulatedMarket.h"

#include <QString>
#include <QStringList>

#include <memory>

class AccountStore;
class ArenaMatchServer;
class QTimer;
class ChatAutoReplies;
class ChatStandin;
class PushStandin;
class StandinServer;
class StockForumStandin;

struct ProgramStandinOptions {
    // Where the stand-in keeps what its accounts change (accounts, chats, the community ...), so that
    // it survives a restart: the program's data folder + "/standin", or qmx-standin's data folder.
    // Empty: kept in memory only, a fresh set at every start (tests).
    QString dataFolder;
    // The simulated market's clock and prices (the environment's QMX_MARKET_* settings by default).
    SimulatedMarket::Options market = SimulatedMarket::optionsFromEnvironment();
    // The push line server, listening already (its address went into the base URLs before the
    // first request); null when there is none.
    std::shared_ptr<PushStandin> push;
    // The program's registration at the open platforms, which their stand-ins check.
    OpenPlatformStandin::Keys openPlatformKeys;
    // A friend of the demo account (one of the stand-in's own people, never an account someone
    // signs in as) posts into the friends' feed every few minutes: the program's own --standin
    // run, a demo for one user. qmx-standin, where the users of several programs meet and their
    // feeds are kept, has none.
    bool livingFeed = true;
};

// What the caller still reaches after the fill.
struct ProgramStandin {
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<ChatStandin> chats;
    ChatAutoReplies *autoReplies = nullptr; // owned by the server
    std::shared_ptr<OpenPlatformStandin> openPlatforms;
    std::shared_ptr<ArenaMatchServer> arenaMatches;
    // The stocks' forums, which also file the notices of what a user viewed sent to the friends.
    std::shared_ptr<StockForumStandin> stockForum;
    // The timer of the living feed (owned by the server), null without one.
    QTimer *livingFeed = nullptr;
    // The files of the data folder handed to the stores (names relative to the folder), one for
    // each store that keeps what the users did; empty when everything stays in memory.
    QStringList keptFiles;
};

// Installs everything on `server` (held or not; it does not let a held server go).
ProgramStandin installProgramStandin(StandinServer &server, const ProgramStandinOptions &options);
