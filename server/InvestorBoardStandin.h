#pragma once

#include "KeptJson.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
class VoiceFileStore;
struct StandinRequest;

// The investor game's boards in the stand-in ("/qmxfund/comment.do"): one comment board per fund,
// keyed by "fid" (the fund owner's user id), and the game's one discussion board, whose posts each
// have their own comments. Seeded on first use with comments and posts of the demo players over the
// last weeks: texts with faces, stock mentions and links, and some voices from the file store.
//
// Every list pages by a cursor of an id and a "yyyyMMddHHmmss" time, newest first: "get…List"
// answers the 10 rows strictly older than (time, id) (the start cursor "99999999999999" asks the
// newest), "get…LastList" every row strictly newer, oldest first, so that a client putting each on
// top of its list ends with the newest first. "addComment", "addDiscussComment" and "addDiscuss"
// store the new row and answer the rows newer than the cursor sent with them, the new one included,
// in the same order (at most the 50 newest). A voice comment is an upload under its own file name;
// its "fUrl" is "[qmx_voice]=" + address + "," + seconds and its "content" ends with "[语音]".
//
// Reads need a session; writes need a session of a player of the game (when the game's players are
// known). A comment is deleted only by its author or, on a fund's board, by the fund's owner.
// With a file (the data folder's), the boards as the players left them (the seeded rows included, so
// ids and times stay) are kept there after every write; without one they live in memory only.
class InvestorBoardStandin {
public:
    static constexpr int kPageSize = 10;
    static constexpr int kMaxNewer = 50;
    static constexpr int kMaxCounted = 140;

    InvestorBoardStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                         std::shared_ptr<VoiceFileStore> files, const QString &filePath = QString());

    // Who may write (null: everyone with a session).
    void setPlayerCheck(std::function<bool(const QString &userId)> isPlayer) { m_isPlayer = std::move(isPlayer); }

    QVariantMap answer(const QString &operation, const StandinRequest &request);

    // The seeded players who write on the boards.
    static QStringList seededWriters();
    // The counted length of a text: 1 for a character of 3 UTF-8 bytes, 0.5 for any other, rounded up.
    static qint64 countedLength(const QString &text);

private:
    struct Entry {
        qint64 id = 0;
        QString userId;
        QString content;
        QString createTime; // yyyyMMddHHmmss
        QString voice;      // a file of the store; empty for a text
        qint64 seconds = 0;
        QString owner;      // the fid or the discussId
    };
    struct Post {
        Entry post;
        QList<Entry> comments; // oldest first
    };

    QVariantMap respond(const QString &operation, const StandinRequest &request);
    void load();
    void save() const;
    void seed();
    QList<Entry> seededComments(const QString &owner, quint32 salt, int count, int days);
    QVariantMap entryObject(const Entry &e, bool discussion, quint16 port) const;
    QVariantMap postObject(const Post &p, quint16 port) const;
    QVariantList olderPage(const QList<Entry> &rows, const QString &id, const QString &time, bool discussion,
                           quint16 port) const;
    QVariantList newerRows(const QList<Entry> &rows, const QString &id, const QString &time, bool discussion,
                           quint16 port) const;
    QVariantMap addEntry(QList<Entry> &rows, const QString &owner, const StandinRequest &request, bool discussion);
    QVariantMap addPost(const StandinRequest &request);
    QList<Entry> &fundBoard(const QString &fid);
    Post *post(const QString &discussId);
    QString nowText(const QList<Entry> &after) const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<VoiceFileStore> m_files;
    std::function<bool(const QString &)> m_isPlayer;
    QMutex m_mutex;
    QHash<QString, QList<Entry>> m_funds; // oldest first
    QList<Post> m_posts;                  // oldest first
    qint64 m_nextId = 1;
    bool m_seeded = false;
    KeptJson m_kept;
};

std::shared_ptr<InvestorBoardStandin> installInvestorBoardRoutes(StandinServer &server,
                                                                 std::shared_ptr<AccountStore> accounts,
                                                                 std::shared_ptr<SimulatedMarket> market,
                                                                 std::shared_ptr<VoiceFileStore> files,
                                                                 const QString &filePath = QString());
