#pragma once

#include "ArenaMatchServer.h"
#include "KeptJson.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
struct StandinRequest;

// The public arena's front door on the K-line game server: the home, the sessions' rankings and
// the public discussion board, read from the match server's session table and match records.
//
// - Seeded at the first request: sessions 1 and 2 before the demo's session 3 (four weeks each),
//   and matches among the stand-in's own people (never an account someone signs in as) and their
//   posts on the board, in all three (the demo account plays in 2 and 3; in 3
//   it has lost its only match, so it is unranked), each with its stock, window and both players'
//   operation records, so that every ranked entry can be replayed. Matches played on the game
//   socket join them.
// - "klineGameVS": "home" ("KlineSes" the current session with its entry code, the page of its
//   partners, a notice with "<br/>"; "rankList"; the first "placardList" page), "rankList" (the
//   current session's ranked players by wins, then the session user's own entry, rank 0 when
//   unranked; each with its last match: "createTime", "failName", "wins" 1 won, 0 lost, 2 a draw,
//   "recordId"), "placardList" (10 notices a page of 25, news and announcements), "sesList" (the
//   sessions newest first, 5 a page, "pageSize" the number of pages), "rankHisList" (a session's
//   "rankHisList" and, when the user played in it, "myRank").
// - "gameDiscuss": "last" and "next" (20 posts a page, newest first; "next" only those older than
//   "time"), "send" (kept as the session user's; an empty text is refused).
// Every route needs a session. With a file (the data folder's), what the users send to the board is
// kept there and comes back among the seeded posts by its time; without one the board lives in memory
// only (the matches are the match server's, kept where it keeps them).
class ArenaPublicStandin {
public:
    static constexpr int PlacardsPerPage = 10;
    static constexpr int SessionsPerPage = 5;
    static constexpr int PostsPerPage = 20;

    ArenaPublicStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                       std::shared_ptr<ArenaMatchServer> matches, const QString &filePath = QString());

    QVariantMap answer(const QString &operation, const StandinRequest &request);

    // The ranked entries of a session (rank 1 first), and a user's own entry (rank 0 when he has
    // no win; none when he never played in it).
    QVariantList ranking(int ses, quint16 port);
    std::optional<QVariantMap> ownEntry(int ses, const QString &userId, quint16 port);
    // The board, newest first.
    QVariantList posts(quint16 port);

private:
    struct Post {
        qint64 id = 0;
        QString userId;
        QString content;
        QString createTime; // yyyyMMddHHmmss
    };

    void seed();
    void seedSession(const ArenaSession &session, const QStringList &players, int matches, quint32 roll);
    QVariantMap entry(int ses, const QString &userId, int rank, quint16 port) const;
    QVariantMap sessionObject(const ArenaSession &session, quint16 port) const;
    QVariantList placards(int page) const;
    QVariantMap postObject(const Post &post, quint16 port) const;
    QDateTime now() const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<ArenaMatchServer> m_matches;
    bool m_seeded = false;
    QList<Post> m_posts; // oldest first
    qint64 m_nextPost = 1;
    KeptJson m_kept;
    QList<Post> m_sent; // what the users sent, oldest first
};

std::shared_ptr<ArenaPublicStandin> installArenaPublicStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                              std::shared_ptr<SimulatedMarket> market,
                                                              std::shared_ptr<ArenaMatchServer> matches,
                                                              const QString &filePath = QString());
