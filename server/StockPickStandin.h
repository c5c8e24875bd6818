#pragma once

#include "KeptJson.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
class VoiceFileStore;
struct StandinRequest;

// The stock-pick vote of the stand-in ("component/roraDuro" and "component/roraDuroOpp"): votes
// that put 2 to 10 stocks of the market listing before invited friends, each of whom keeps one
// stock with a comment.
//
// - A vote has an id, its creator, a title, a raise time "yyyy-MM-dd HH:mm", its stocks, the
//   invited users, and per voter the kept stock and comment.
// - Seeded on first use, from the market's seed and relative to its clock, then kept with the
//   rest (a later start shows them as they were, times included): kSeededVotes votes
//   raised by the first demo account, its stand-in friends and named creators who are no accounts.
//   The first demo account raised some, is invited to others and has voted in part of those.
// - "viewAll" ("type", "page" from 1): pages of kPageSize by type: "new" newest first, "hot" most
//   voters first, "my" raised by the user, "friend" raised by the user's friends, "part" the user
//   is invited to or voted in. Each {"createUid","ispart","name","pcount","pickId","pickTime",
//   "pickTitle"}, "ispart" the user's: 1 voted or raised it, 0 invited and not voted.
// - "isPart" ("pickId"): {"success":true,"ispart":1|0|2}, 2 for a user who is not invited; a vote
//   that does not exist is refused: {"success":false,"message":"该投票不存在"}.
// - "addRoraDuro" ("fullcodes", "partUids", "pickTitle"): 2 to 10 distinct stocks of the listing,
//   a title of 1 to 16 characters after trimming, invitees among the user's friends; else
//   {"success":false,"mseeage":<the reason>}. Success: {"success":true,"pickId":<id>}.
// - "didVote" ("pickId"): {"success":true,"pcount":<voters>,"stockNames":<the stocks' names
//   joined by "、">,"fList":<voters, page 1>}; "getAllVoteStockPic" ("pickId", "page"): pages of
//   kVoterPage voters {"userId","headurl","name","isVip"}.
// - "viewDetailStock" ("pickId"): "vList", per stock {"fullcode","stockname","stockCount" (its
//   votes),"names" (the user's friends who kept it, ","-joined),"namesCount","pickId"}.
// - "getVoteStockPic" ("pickId", "fullcode", "page"; "" is page 1): the voters of one stock.
// - "send" ("pickId", "fullcode", "viewMsg"): records the user's kept stock and comment once; a
//   second vote, a stock not in the vote or a user not invited is refused ("success" false with
//   "message").
// - "getPartFriend" ("pickId"): {"success":true,"uList":<the invited users {"userId","headurl",
//   "name","isVip"}>} for the vote's creator, invitees and voters; "success" false for anybody else
//   or a vote that does not exist.
// - One stock's comments ("component/roraDuroOpp"): "getVoteStockView" ("pickId", "fullcode",
//   "page" from 1): pages of kCommentPage oldest first, {"success":true,"stockCount":<the stock's
//   votes>,"vList":[{"vid","userId","name","headurl","isVip","msg","sendTime" ("yyyy-MM-dd HH:mm"),
//   "stockCount","fUrl"}]}; a voice comment's "fUrl" is "[qmx_voice]=<its file address>,<seconds>"
//   and its "msg" starts with "[语音]". A stock's comments are seeded at their first look: each
//   voter's reason for keeping it, and on the seeded votes some talk among the vote's people, a
//   voice among it. "sendMsg" ("pickId", "fullcode", "msg", "replyUid"; a voice with "type"
//   "voice", "second" 1-60 and the file part "<name>.bm", kept in the file store): a text of 1 to
//   140 counted characters after a reply's "回复@name:" prefix, or a voice whose "msg" becomes
//   "[语音]" + the words sent with it; by the vote's creator, invitees and voters. Answers
//   {"success":true,"vid","sendTime","stockCount"}. "deleteVoteStockView" ("vid"): only the
//   comment's author; {"success":true,"vid"}. A refusal is {"success":false,"message"}. Voting
//   ("send") with a reason adds it to the stock's comments.
// Every route needs a session. The seeded votes, the votes the accounts raise and the comments of
// every stock looked at are kept in a JSON file when one is named (the program's own stand-in),
// else in memory.
class StockPickStandin {
public:
    static constexpr int kSeededVotes = 25;
    static constexpr int kPageSize = 10;
    static constexpr int kMaxTitle = 16;
    static constexpr int kVoterPage = 20;
    static constexpr int kCommentPage = 10;
    static constexpr int kMaxComment = 140;
    static inline const QString FirstDemoUser = QStringLiteral("10001");

    struct Pick {
        QString fullcode;
        QString comment;
    };
    struct Vote {
        qint64 pickId = 0;
        QString createUid;
        QString title;
        QString pickTime; // yyyy-MM-dd HH:mm
        QStringList codes;
        QStringList invitees;
        QMap<QString, Pick> picks; // voter -> kept stock
    };
    // A comment on one stock of a vote.
    struct StockComment {
        qint64 vid = 0;
        QString userId;
        QString replyUid;
        QString msg;      // a voice's starts with "[语音]"
        QString sendTime; // yyyy-MM-dd HH:mm
        QString voice;    // the file's name in the file store; empty for a text comment
        int seconds = 0;
    };

    StockPickStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                     const QString &statePath = QString());
    ~StockPickStandin();

    // The answer of one operation for the session's user; empty for an operation it does not know.
    // Voice addresses start with `fileBase` ("http://127.0.0.1:<port>"); `keptVoice` is the file a
    // voice comment's upload was kept under.
    QVariantMap answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId,
                       const QString &fileBase = QString(), const QString &keptVoice = QString());
    // The same for a request as it came in: a voice comment's file part goes to the file store.
    QVariantMap answer(const QString &operation, const StandinRequest &request);
    // Where seeded voices and uploads are kept (none: voice comments are refused).
    void setFiles(std::shared_ptr<VoiceFileStore> files);
    // The comments of one stock of a vote, oldest first (seeded at the first look).
    QList<StockComment> commentsOf(qint64 pickId, const QString &fullcode);

    QList<Vote> votes();
    // 1 voted or raised, 0 invited, 2 neither.
    int ispart(const Vote &vote, const QString &userId) const;
    // A user's name: an account's, or a named creator's.
    QString nameOf(const QString &userId) const;

    // Hears every friend a new vote invites: the raiser, the friend, the vote's id, title and time.
    using InviteListener = std::function<void(const QString &raiser, const QString &invitee, qint64 pickId,
                                              const QString &title, const QString &pickTime)>;
    void setInviteListener(InviteListener listener) { m_inviteListener = std::move(listener); }

private:
    void seed();
    QStringList friendsOf(const QString &userId) const;
    QVariantMap viewAll(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap isPart(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap add(const QMap<QString, QString> &fields, const QString &userId);
    Vote *find(const QString &pickId);
    QVariantMap voterObject(const QString &userId) const;
    QString stockNameOf(const QString &code) const;
    QVariantList voterPage(const QStringList &voters, const QString &page) const;
    QVariantMap didVote(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap allVoters(const QMap<QString, QString> &fields);
    QVariantMap stockDetail(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap stockVoters(const QMap<QString, QString> &fields);
    QVariantMap send(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap invitees(const QMap<QString, QString> &fields, const QString &userId);
    QList<StockComment> &stockComments(const Vote &vote, const QString &code);
    int votesFor(const Vote &vote, const QString &code) const;
    QVariantMap stockView(const QMap<QString, QString> &fields, const QString &fileBase);
    QVariantMap sendComment(const QMap<QString, QString> &fields, const QString &userId, const QString &keptVoice);
    QVariantMap deleteComment(const QMap<QString, QString> &fields, const QString &userId);
    QString nowText() const;
    void load();
    void save() const;
    static QJsonObject voteObject(const Vote &v);
    static Vote voteFrom(const QJsonObject &o);

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    KeptJson m_kept;
    mutable QMutex m_mutex;
    InviteListener m_inviteListener;
    bool m_seeded = false;
    QList<Vote> m_votes;
    QList<Vote> m_added; // the accounts' own votes, for the file
    qint64 m_nextPickId = 80000001;
    std::shared_ptr<VoiceFileStore> m_files;
    QHash<QString, QList<StockComment>> m_comments; // by "<pickId>/<fullcode>", once seeded
    static constexpr qint64 kFirstVid = 900000001;
    qint64 m_nextVid = kFirstVid;
};

std::shared_ptr<StockPickStandin> installStockPickRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                         std::shared_ptr<SimulatedMarket> market,
                                                         const QString &statePath = QString());
