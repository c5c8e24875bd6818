#pragma once

#include "KeptJson.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AccountStore;
class GameSocketServer;
class QTcpSocket;
class QTimer;
class SimulatedMarket;
class StandinServer;

// The sessions of the public arena: numbered periods, each playable every day from openTime
// o'clock to 59 minutes past closeTime (China time). The game server and the arena's HTTP routes
// read the same table. The demo has session 3, playable all day, with an entry code.
struct ArenaSession {
    int ses = 0;
    QString startTime; // yyyyMMdd
    QString endTime;   // yyyyMMdd
    int openTime = 0;
    int closeTime = 23;
    QString captcha;   // the entry code; empty or "0": none
    QString sesName;

    bool isOpenAt(const QDateTime &chinaTime) const;
};

// Where a user finds a session's entry code: the partners' page of the K-line game server
// ("klineGameVS" "captcha"), an HTML page naming the session and its code.
QString arenaCaptchaPageUrl(quint16 httpPort, int ses);

// The day of one of a match's K-line bars (its "stockdate") as text, as the records write it.
QString arenaBarDate(const QVariant &bar);

class ArenaSessionTable {
public:
    // Session 3, playable all day, running from four weeks before `today` to four weeks after it.
    explicit ArenaSessionTable(const QDate &today);
    QList<ArenaSession> sessions() const { return m_sessions; }
    // The session being played: the last one.
    ArenaSession current() const { return m_sessions.isEmpty() ? ArenaSession() : m_sessions.last(); }
    void setCurrent(const ArenaSession &session);
    // A session of the past, kept in number order before the current one (nothing when its
    // number is taken).
    void addPast(const ArenaSession &session);

private:
    QList<ArenaSession> m_sessions;
};

// The stand-in's game server for the live public arena: it queues players, matches them with each
// other or with a robot, plays whole matches of 60 daily bars and keeps their records.
//
// A connection belongs to the user it logged in (event 8), which is accepted only for a user with
// an open session in the account store; lines naming another user on it are ignored. A connection
// that did not log in may take up a match its user is playing (a client recovering after a lost
// connection asks for the missed bars at once, on its new connection).
//
// - 8: {"ses", "isGame": 1 inside the session's daily hours, -1 outside}.
// - 11: {"isRandom": true}; the player waits in the queue. Another player queued meanwhile is met
//   at once; after the wait (Options::matchWaitMs) a lone player meets a robot: one of the
//   stand-in's own people (never an account someone signs in as). Each human in the new room gets 13 {"gameRoomId", "plist": both players}.
// - 12: {} and out of the queue.
// - 14: when every human of the room has sent it, 14 {} to them, then the bars as 17
//   {"index", "stockDayData"} one per Options::barIntervalMs, from the 60-day window of a listed
//   stock chosen by the seed. A robot trades by a simple rule, tells its first trade, its score
//   every few bars and now and then a quick phrase, as 16. A human's 16 goes to the other human.
// - 15: {"klist": every bar pushed so far}.
// - After the 60th bar: 18 {"startTime", "endTime", "jc", "fdm"}. A player's first 19 is answered
//   {"success": false} (not ready), the next ones with the result: "user_score<id>" for both
//   players (-999 for a human who left, or who never told a score) and "user_dif<id>" (the
//   player's wins in the session, as text). The match is kept as a record and counts in the wins
//   (in the file of keepIn() too, when there is one).
// Main thread.
class ArenaMatchServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        int matchWaitMs = 3000;
        int barIntervalMs = 3000;
        quint32 seed = 20140307;
        std::function<QDateTime()> chinaNow; // default: the market's clock
    };

    static constexpr int BarsPerMatch = 60;
    static constexpr double LeftScore = -999;

    struct PlayerRecord {
        QString userId;
        QString name;
        QString headurl;
        qint64 sex = 0;
        qint64 isVip = 0;
        bool robot = false;
        double score = 0;
        QString oppDesc; // the operation record's JSON text
    };
    struct MatchRecord {
        qint64 recordId = 0;
        int ses = 0;
        QString gameRoomId;
        QString gameRoomName;
        QString fdm;
        QString jc;
        QString startTime; // yyyyMMdd of the first bar
        QString endTime;   // yyyyMMdd of the last bar
        QString createTime; // yyyyMMddHHmmss
        PlayerRecord players[2];
    };

    ArenaMatchServer(GameSocketServer *game, std::shared_ptr<AccountStore> accounts,
                     std::shared_ptr<SimulatedMarket> market, std::shared_ptr<ArenaSessionTable> sessions,
                     Options options);
    ~ArenaMatchServer() override;

    // Keeps the matches played here in the file at `path` (its folder made when missing), so that they
    // and their wins survive a restart: loads what the file holds and saves after every match. The
    // seeded history is made afresh at every start and not kept. Empty: memory only.
    void keepIn(const QString &path);
    // The HTTP port the players' picture addresses point at.
    void setPicturePort(std::function<quint16()> port) { m_picturePort = std::move(port); }
    void setOptions(const Options &options);
    const Options &options() const { return m_options; }

    std::shared_ptr<ArenaSessionTable> sessions() const { return m_sessions; }
    QList<MatchRecord> records() const { return m_records; }
    // Matches of the stand-in's players recorded before the server started (robots against
    // robots; made at the first call, ids from 4001), for the players' pages and replays.
    QList<MatchRecord> seededRecords() const;
    // A played or seeded record by id.
    std::optional<MatchRecord> record(qint64 recordId) const;
    // The replay's answer ("klineGameVS" "viewHisOppResult"): "roomList" {"left": the recorded
    // player, "right": his opponent}, each with the record's fields; an empty "roomList" when the
    // record does not exist or the user did not play in it.
    QVariantMap historyReply(const QString &userId, qint64 recordId) const;
    int winsOf(int ses, const QString &userId) const;
    // Keeps a match played earlier (the seeded history): numbered when its recordId is 0, counted
    // in the winner's wins. Returns its recordId.
    qint64 addRecord(MatchRecord record);
    // A user of the stand-in as a match record names him.
    PlayerRecord playerRecordOf(const QString &userId) const;
    // Users waiting for an opponent, and rooms not yet over.
    QStringList queued() const;
    int openRooms() const;

    // Takes one request of the game socket; false for what the plain server should answer.
    bool handle(QTcpSocket *client, const QString &event, const QHash<QString, QString> &fields);

private:
    struct Player {
        QString userId;
        QPointer<QTcpSocket> client;
        bool robot = false;
        bool confirmed = false;
        int scoreRequests = 0;
        std::optional<double> reported; // the last score the player told (16 or 19)
        std::optional<double> final;    // the score of his 19
        QString oppDesc;
        // A robot's plan: score and trade mark per bar.
        QList<double> plan;
        QList<int> marks;
    };
    struct Room {
        QString id;
        int ses = 0;
        Player players[2];
        QString fdm;
        QString jc;
        QVariantList bars;
        int pushed = 0;
        bool started = false;
        bool over = false;       // 18 sent
        bool decided = false;    // the result is fixed
        QVariantMap result;
        QTimer *timer = nullptr;
    };
    struct Waiting {
        QString userId;
        QPointer<QTcpSocket> client;
        QTimer *timer = nullptr;
    };

    QDateTime now() const;
    void login(QTcpSocket *client, const QString &userId);
    void enqueue(QTcpSocket *client, const QString &userId);
    void dequeue(const QString &userId);
    void waitOver(const QString &userId);
    void openRoom(const Waiting &a, std::optional<Waiting> b);
    // A listed stock's 60-day window somewhere in the past year, chosen by the roll.
    void pickWindow(quint32 roll, QString &fdm, QString &jc, QVariantList &bars) const;
    // A robot's plays over the bars: its score and trade mark per bar and its record (no faces).
    static void robotPlan(const QVariantList &bars, quint32 roll, Player &robot);
    void confirm(Room &room, const QString &userId);
    void nextBar(const QString &roomId);
    void relay(Room &room, const QString &fromUserId, const QString &say);
    void robotSpeaks(Room &room, Player &robot, int index);
    void score(QTcpSocket *client, Room &room, const QString &userId, const QHash<QString, QString> &fields);
    void decide(Room &room);
    void clientGone(QTcpSocket *client);
    // The played matches (not the seeded ones) to and from the file of keepIn().
    void load();
    void save() const;
    QVariantMap playerObject(const Player &player, int ses) const;
    PlayerRecord playerRecord(const Player &player) const;
    QString pickRobot(const QStringList &taken, quint32 roll) const;
    void sendTo(QTcpSocket *client, const QString &event, const QVariantMap &json);
    Room *roomOf(const QString &roomId);
    Player *playerOf(Room &room, const QString &userId);

    QPointer<GameSocketServer> m_game;
    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<ArenaSessionTable> m_sessions;
    Options m_options;
    std::function<quint16()> m_picturePort;
    QHash<QTcpSocket *, QString> m_bound; // connection -> its user
    QList<Waiting> m_queue;
    QList<std::shared_ptr<Room>> m_rooms;
    QList<MatchRecord> m_records;
    KeptJson m_kept;             // where the played matches are kept
    QList<qint64> m_played;      // the records of matches played here, in m_records
    mutable std::optional<QList<MatchRecord>> m_seeded;
    QHash<QString, int> m_wins; // "<ses>/<userId>" -> wins
    qint64 m_nextRoom = 1;
    qint64 m_nextRecord = 5001;
};

// The match server on the stand-in's game socket, with the demo session table, and on the K-line
// game server the sessions' entry-code pages and the records replayed ("viewHisOppResult").
// The played matches are kept in `filePath` (see keepIn(); empty: memory only).
std::shared_ptr<ArenaMatchServer> installArenaMatchServer(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                          std::shared_ptr<SimulatedMarket> market,
                                                          ArenaMatchServer::Options options = {},
                                                          const QString &filePath = QString());
