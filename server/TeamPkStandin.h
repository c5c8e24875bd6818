#pragma once

#include "KeptJson.h"

#include <QDate>
#include <QTimeZone>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
class VoiceFileStore;
struct StandinRequest;

// The team PK of the stand-in ("/qmxvsgame/"): teams of two friends meet in game rooms, each
// player naming one stock; the sums of the players' gains decide a room.
//
// - The first demo account's world is seeded at its first request: teams of it with its friends
//   and of its friends among themselves, everyone in it but the account one of the stand-in's own
//   people (any other account has only the teams and rooms users made), and about 30 rooms in the four states (expired
//   for lack of players, preparing, running, ended), with him in team 1, in team 2 or only
//   watching. Dates are trading days relative to the market's today; a preparing room's team 1
//   may hold players who have not named a stock yet. Gains are the chosen stocks' gains over the
//   contest's days (9999, "no value", before the first); ended rooms carry the points earned.
// - Every player has a standing drawn from the ended rooms he played in: the points he earned
//   there, his average gain, wins, losses, a level 0 to 4, a rank (0 unranked, fewer than 4 games)
//   and the VIP level of his account. A room knows its two teams by id, so a team's record holds
//   its own games only, never those its players had in other company.
// - "vsGameHome"/"getGame": "VsGameRoom", "isAtt", and "VsGameUser" + id for each filled place
//   ("success" false with "msg" for an unknown room); "vsGameAtt"/"addAtt", "delAtt": the
//   session user's followed rooms; "vsGameReView"/"getCommentLast" (the newest 20, or those newer
//   than "createTime", newest first), "getCommentHis" (the 20 older than "createTime"),
//   "addComment" (a text, or a voice kept in the file store from its ".bm" part, answered as
//   "[qmx_voice]=" + URL + "," + seconds), "delComment" (one's own only); "vsGameUser"/
//   "getUserInfo" ("user": any player's standing, a public read).
// - Teams: the user's teams with each friend (and a few of his friends among themselves), each
//   with the record of its ended rooms. "vsGameTeam"/"findMyTeamList" (10 a page, newest first),
//   "findFriendList" (the user's friends with their standings), "createTeam" ("userOneId" must be
//   the session user, "userTwoId" one of his friends, the name 2 to 5 counted characters and not
//   taken), "updateTeam" (a team of the session user, 2 to 5 counted characters, a name not
//   taken); "vsGameUser"/"getUserHome" ("user", "rank" (0 unranked) and his teams, 10 a page).
// - Lists: "vsGameHome"/"getMyGame" (the user's 10 rooms older than "time"), "getPlaceGame" (the
//   rooms waiting or running, 10 a page), "getMyAttGame" (followed rooms, 10 a page),
//   "getTeamGame" (the rooms of the team of "uid1" and "uid2", 10 a page; any team, a public read).
// - Entering: "vsGameIntoRoom"/"goToRandRoom" (a free place of team 2 of a waiting room, or a new
//   room), "friendJoinRandRoom" (a team-1 player without a stock names his), "getGameTime" (the
//   next contest's period); "vsGameWithFriendRoom"/"goToFrRoom" (a new room with the teammate of
//   one of the user's teams), "remindTa" (only the user's teammate in that room);
//   "vsGameDes"/"getDes" (the rules, lines parted by "<br/>").
// - Rankings: "vsGameTeam"/"findTeamRankList" (the teams by "type": 1 wins, 2 win rate, 3 points)
//   and "vsGameUser"/"getFriendRank" ("userId" and his friends by points); both for any user's
//   "userId" (a public read; an unknown user is refused).
// Every route needs a session. With a file (the data folder's), the users' worlds as they left them
// (seeded rooms and teams, what they created, joined, followed and commented) are kept there after
// every change; without one they live in memory only.
class TeamPkStandin {
public:
    static constexpr int CommentPage = 20;
    static constexpr double NoValue = 9999;

    TeamPkStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                  std::shared_ptr<VoiceFileStore> files = nullptr, const QString &filePath = QString());
    ~TeamPkStandin();

    QVariantMap answer(const QString &operation, const StandinRequest &request);

    struct Slot {
        QString userId; // empty: vacant
        QString fdm;    // empty: not accepted yet
        int points = 0; // earned in the room (ended rooms)
    };
    struct Comment {
        qint64 id = 0;
        QString userId;
        QString content;
        QString voice;   // the kept file's name, for a voice comment
        QString seconds; // its length
        QDateTime time;
    };
    struct Room {
        qint64 id = 0;
        QDateTime created;
        QDate begin;
        QDate end;
        int flag = 0; // -1 expired, 0 preparing, 1 running, 2 ended
        QString t1Name;
        QString t2Name;
        Slot places[4]; // t1One, t1Two, t2One, t2Two
        // The teams playing, by id; 0 for two players who met in a random room without a team.
        qint64 t1Team = 0;
        qint64 t2Team = 0;
        QList<Comment> comments; // oldest first
    };
    struct Team {
        qint64 id = 0;
        QString name;
        QString one;
        QString two;
        QDateTime created;
    };
    struct Standing {
        qint64 points = 0;
        double rate = 0;
        int win = 0;
        int lost = 0;
        int level = 0;
        int rank = 0;
    };

    // The rooms (seeded for `userId` first), newest first.
    QList<Room> roomsOf(const QString &userId);
    Standing standingOf(const QString &userId) const;
    // A room as the reply's "VsGameRoom" object (avatars on `port`).
    QVariantMap roomObject(const Room &room, quint16 port) const;
    QVariantMap userObject(const QString &userId, quint16 port) const;
    // The day's state of a room's contest.
    QDate today() const;
    // The teams (seeded for `userId` first), newest first.
    QList<Team> teamsOf(const QString &userId);
    // A team as a "list" element, with the record of its ended rooms.
    QVariantMap teamObject(const Team &team, quint16 port) const;
    // The length of a team name: a character whose UTF-8 form has three bytes counts 1, any other
    // half, rounded up.
    static qint64 nameLength(const QString &name);
    // The team ranking of a kind (1 by wins, 2 by win rate, 3 by points) as the reply's "list":
    // every team known once `userId`'s world is seeded, placed from 1; teams without an ended game
    // have place 0 and come last. "rate" is the win rate in percent.
    QVariantList teamRanking(const QString &userId, int type, quint16 port);
    // `userId` and his friends by points, placed from 1; players with fewer than 4 games have
    // place 0 and come last.
    QVariantList friendRanking(const QString &userId, quint16 port);

private:
    QVariantMap respond(const QString &operation, const StandinRequest &request);
    void load();
    void save() const;
    void seedFor(const QString &userId);
    QString nameOf(const QString &userId) const;
    double gainOf(const Room &room, const QString &fdm) const;
    Room *findLocked(qint64 id);
    QVariantMap commentObject(const Room &room, const Comment &c, quint16 port) const;
    QVariantMap game(const Room &room, const QString &viewer, quint16 port) const;
    QVariantMap addComment(const StandinRequest &request, Room &room);
    QVariantList teamRankingLocked(const QString &userId, int type, quint16 port);
    QVariantList friendRankingLocked(const QString &userId, quint16 port);
    QVariantMap teamOperation(const QString &operation, const StandinRequest &request);
    QVariantMap listOperation(const QString &operation, const StandinRequest &request);
    QVariantMap enterOperation(const QString &operation, const StandinRequest &request);
    QString pickedStock(const QString &fdm) const;
    QList<const Room *> roomsOfTeamLocked(const Team &team) const;
    Room newRoom(const QString &teamName);

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<VoiceFileStore> m_files;
    // Recursive: the public reads are also used while an answer holds it.
    mutable QRecursiveMutex m_mutex;
    QList<Room> m_rooms; // oldest first
    QStringList m_seeded;
    QHash<QString, QSet<qint64>> m_follows;
    QList<Team> m_teams; // oldest first
    qint64 m_nextTeamId = 7001;
    qint64 m_nextRoomId = 50001;
    qint64 m_nextCommentId = 1;
    KeptJson m_kept;
};

std::shared_ptr<TeamPkStandin> installTeamPkStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                    std::shared_ptr<SimulatedMarket> market,
                                                    std::shared_ptr<VoiceFileStore> files = nullptr,
                                                    const QString &filePath = QString());
