#pragma once

#include "KeptJson.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
class VoiceFileStore;
struct StandinRequest;

// The market-direction vote of the stand-in ("qmxcptv1/divarazu"): who voted rise or drop on
// which day, with what reason, kept per account.
//
// - Days are the simulated market's trading days (weekdays). The vote day is today in China, or
//   the last weekday before it on a weekend, so that a vote is always possible.
// - Each trading day of the last kSeededDays has seeded voters: the 40 named demo voters (drawn
//   avatars, some VIP) and the first demo account, each with a vote, a reason (some empty, some
//   with faces, stock mentions, quotes or markup written as text) and a send time on that day
//   between 08:00 and 22:59. The first demo account voted on most past days but not on the vote
//   day; the second demo account never voted. All of it follows from the market's seed and the
//   day, never from the present minute: a seeded view, and each of its seeded comments, shows once
//   the market's clock has reached its time, and then reads the same at every look and after a
//   restart.
// - "isSendView": {"success":true,"state":<voted on the vote day>,"tips":<a line with the day's
//   vote count>}.
// - "addDapanView": stores the vote and the reason of the session's user for the vote day. A
//   second vote of the day, a "viewType" other than "1"/"0" or a reason over 140 counted
//   characters is refused: {"success":false,"message":...}.
// - "findByVoteType": a day's result and a page of kPageSize views. "date" "" is the vote day, else
//   that day ("yyyy-MM-dd"; another form is refused). A day without trading (or one still to come):
//   "isClosed" true, no "topInfo", no views. The vote day for a reader who neither voted nor
//   invited: "success" false, "vote" false, no "topInfo", no views. Otherwise "topInfo" (counts and
//   whole-number rates that sum to 100), "openDate", the reader's "viewType" ("1", "0", "2" invited
//   without voting, "-1") and "kList". Sorts: "1" the day's three most supported views first (their
//   ids as "viewIds" on page 1; sent back, they stay first on later pages) then the newest; "2" most
//   "顶"; "3" most "踩"; "4" rise only; "5" drop only.
// One view with its marks and comments (MarketVoteComments.cpp):
// - "findByViewId": {"success":true,"view":{...the view as in "kList"}}; "success" false for an
//   unknown id.
// - "queryByViewId": the view's comments, oldest first, in pages of kPageSize; "state" "2" while the
//   session's user has not marked the view, else the mark ("1" 顶, "0" 踩). Each comment carries
//   "vtype", its author's own mark. The seeded views have seeded comments (count = the view's
//   "count"): texts with faces and mentions, some voices ("[qmx_voice]=<file address>,<seconds>",
//   "desc" "[语音]") from the file store.
// - "addSupport": one mark per user and view ("viewType" "1" or "0"); a second is refused.
// - "reply": a text comment ("desc", at most 140 counted characters) or, with "type" "voice", a
//   voice (the uploaded part kept in the file store, "second" 1-60); "reuid" the user replied to.
// - "deleteDapanReview": only for the comment's author or the view's author.
// The marks and comments the accounts write, and the seeded comments they delete, are kept in the
// JSON file with the votes.
//
// The billboard, the history and invitations (MarketVoteBoard.cpp):
// - "findDapanRanking": the voters of the past trading days of the seeded weeks (at most 30, the
//   session's user added when he voted), each with "count" (days voted), "rcount" (days voted right:
//   the simulated composite closed up after a rise vote or down after a drop vote) and "rate"
//   (rcount / count x 100, one decimal); "sortType" "1" by count, "2" by rate, ties by id.
// - "findVoteResultHistory": "kList" of the last kSeededDays trading days up to the vote day, oldest
//   first, "viewDate" yyyy-MM-dd and "upRate" (percent, one decimal).
// - "inviteFriendsToVote": "userIds" must all be the session user's friends and "viewMessage" at most
//   140 counted characters; the invitation marks the user's vote day (viewType "2" without a vote).
//
// Every route needs a session; a "userId" naming another user is refused by the account store.
// The votes the accounts add, and their invitations, are kept in a JSON file when one is named
// (the program's own stand-in keeps it beside standin/accounts.json).
class MarketVoteStandin {
public:
    static constexpr int kSeededDays = 60;
    static constexpr int kMaxReason = 140;
    static constexpr int kPageSize = 10;
    static inline const QString FirstDemoUser = QStringLiteral("10001");
    static inline const QString SecondDemoUser = QStringLiteral("10002");

    struct Vote {
        qint64 viewId = 0;
        QString userId;
        QString name;
        QString headurl; // a stored path (an account's own picture or the drawn face)
        int isVip = 0;
        QString viewType; // "1" rise, "0" drop
        QString message;
        QString sendTime; // yyyy-MM-dd HH:mm
        int upNumber = 0;
        int downNumber = 0;
        int count = 0; // comments
        int seededComments = 0; // how many of them the seeding made (a seeded view's)
    };

    MarketVoteStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                      const QString &statePath = QString());
    ~MarketVoteStandin();

    // The answer of one operation for the session's user; null for an operation it does not know.
    QVariantMap answer(const QString &operation, const StandinRequest &request);
    QVariantMap answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId);

    // The day a vote sent now counts for.
    QDate voteDay() const;
    static bool isTradingDay(const QDate &day) { return day.isValid() && day.dayOfWeek() <= 5; }
    // Every vote of a day, oldest first (seeded at the first look).
    QList<Vote> votesOf(const QDate &day);
    // The vote of a user on a day ("1", "0", or "" for none).
    QString voteOf(const QString &userId, const QDate &day);
    // The users a user invited to vote on a day; inviting records them.
    QStringList invitationsOf(const QString &userId, const QDate &day);
    void addInvitations(const QString &userId, const QDate &day, const QStringList &invited);

    // The counted length of a text: a character of three UTF-8 bytes counts 1, any other 0.5,
    // rounded up.
    static qint64 countedLength(const QString &text);

    // ---- one view, its marks and comments ----
    struct Comment {
        qint64 reviewId = 0;
        QString userId;
        QString name;
        QString headurl;
        int isVip = 0;
        QString desc;
        QString voice; // the file's name in the file store; empty for a text comment
        int seconds = 0;
        QString reuid;
        QString time; // yyyy-MM-dd HH:mm
    };
    QVariantMap commentAnswer(const QString &operation, const StandinRequest &request);
    QVariantMap commentAnswer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId,
                              const QString &fileBase, const QString &keptVoice = QString());
    // Where seeded voices and uploads are kept (none: voices are refused).
    void setFiles(std::shared_ptr<VoiceFileStore> files);
    // A view's comments written by the present, oldest first.
    QList<Comment> commentsOf(qint64 viewId);
    QString markOf(const QString &userId, qint64 viewId);
    // A view as the replies carry it ("kList", "view").
    static QVariantMap viewObject(const Vote &v);

    // ---- the billboard, the history of rise shares, invitations (MarketVoteBoard.cpp) ----
    QVariantMap boardAnswer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId);

private:
    QList<QDate> pastTradingDays(int count, bool withVoteDay) const;
    QHash<QDate, int> indexMoves() const;
    QVariantMap findDapanRanking(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap findVoteResultHistory();
    QVariantMap inviteFriendsToVote(const QMap<QString, QString> &fields, const QString &userId);
    Vote *findView(qint64 viewId);
    QList<Comment> &comments(const Vote &view);
    // A view's comments written by the present, oldest first.
    QList<Comment> shownComments(const Vote &view);
    // The times of a seeded view's seeded comments, oldest first.
    static QList<QDateTime> seededCommentTimes(const Vote &view);
    // A view as it reads now: its count without the seeded comments still to come.
    Vote shownView(const Vote &v) const;
    void seedComments(const Vote &view, QList<Comment> &list);
    QVariantMap findByViewId(const QMap<QString, QString> &fields);
    QVariantMap queryByViewId(const QMap<QString, QString> &fields, const QString &userId, const QString &fileBase);
    QVariantMap addSupport(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap addComment(const QMap<QString, QString> &fields, const QString &userId, const QString &keptVoice);
    QVariantMap deleteComment(const QMap<QString, QString> &fields, const QString &userId);
    std::shared_ptr<VoiceFileStore> m_files;
    QHash<qint64, QList<Comment>> m_comments;       // by view, once seeded
    QHash<qint64, QHash<QString, QString>> m_marks; // view -> user -> "1"/"0"
    QHash<qint64, QHash<QString, QString>> m_writtenMarks; // the accounts' own marks, for the file
    static constexpr qint64 kFirstReviewId = 70000001;
    qint64 m_nextReviewId = kFirstReviewId;
    QHash<qint64, QList<Comment>> m_writtenComments; // view -> the comments accounts wrote, for the file
    QSet<qint64> m_droppedComments;                 // seeded comments deleted, for the file

private:
    struct Day {
        QList<Vote> votes;
        bool seeded = false;
    };
    Day &day(const QDate &date);
    // The present minute of the market's clock, "yyyy-MM-dd HH:mm".
    QString presentMinute() const;
    // Whether a vote of a day's list shows now: a seeded one once its time has come; a seeded vote
    // of an account only on a past day without the account's own.
    bool isSent(const Vote &v, const QDate &date, const QList<Vote> &ofDay) const;
    // The day's votes that show now, oldest seeded first, each as it reads now.
    QList<Vote> sentVotes(const QDate &date);
    void seed(const QDate &date, Day &day);
    QVariantMap isSendView(const QString &userId);
    QVariantMap addView(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap findByVoteType(const QMap<QString, QString> &fields, const QString &userId);
    void load();
    void save() const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    KeptJson m_kept;
    mutable QMutex m_mutex;
    QHash<QDate, Day> m_days;
    QList<Vote> m_added;                               // the accounts' own votes, for the file
    QHash<QString, QMap<QDate, QStringList>> m_invited; // user -> day -> invited users
    static constexpr qint64 kFirstOwnViewId = 90000001;
    qint64 m_nextViewId = kFirstOwnViewId;
};

std::shared_ptr<MarketVoteStandin> installMarketVoteRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                           std::shared_ptr<SimulatedMarket> market,
                                                           const QString &statePath = QString());
