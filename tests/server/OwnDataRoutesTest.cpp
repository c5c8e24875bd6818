// The stand-in's routes that change or delete something a user made: one table, each route asked
// over loopback HTTP by a signed-in user who does not own the target. Each is refused and the
// target is still there; the owner's own request then goes through, so the refusal was about who
// asked and not about a request the route could not read.
#include "AccountStore.h"
#include "ArenaStandin.h"
#include "CommunityStore.h"
#include "FriendIndexRoutes.h"
#include "FriendsCircleStandin.h"
#include "GrapevineStandin.h"
#include "HotspotStandin.h"
#include "InvestorBoardStandin.h"
#include "MarketVoteStandin.h"
#include "NewspaperStandin.h"
#include "QuizStandin.h"
#include "ScheduleStandin.h"
#include "SimulatedMarket.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "StockForumStandin.h"
#include "StockPickStandin.h"
#include "TalkShowStandin.h"
#include "TeamPkStandin.h"
#include "VoiceFileStore.h"

#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Fields = QList<QPair<QString, QString>>;

class OwnDataRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is pinned, so the vote day, the past days' views and the time of a rumour do
        // not depend on when the test runs. It counts in UTC: 07:30 there is 15:30 in China, eight
        // hours ahead.
        SimulatedMarket::Options options;
        // Friday 13 March 2026, 15:30 in China.
        options.clock = [] { return QDateTime(QDate(2026, 3, 13), QTime(7, 30), Qt::UTC); };
        m_market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        friend_index::addDemoFriends(*m_store);
        // The same store in which post() opens its sessions, so the server can know the users it
        // is asked by.
        m_server.attachAccountStore(m_store);
        m_votes = installMarketVoteRoutes(m_server, m_store, m_market);
        m_grapevine = installGrapevineStandin(m_server, m_market, m_store);
        m_community = std::make_shared<CommunityStore>(m_store, m_market->listing());
        installCommunityStore(m_server, m_community);
        const auto files = std::make_shared<VoiceFileStore>();
        m_talk = installTalkShowStandin(m_server, m_store, files);
        // Before the newspapers, which are handed the forum.
        m_forum = installStockForumStandin(m_server, m_market->listing(), m_store);
        m_papers = installNewspaperStandin(m_server, m_market, m_store, m_forum, QString(), files);
        m_schedule = installScheduleStandin(m_server, m_market, m_store);
        m_teams = installTeamPkStandin(m_server, m_store, m_market, files);
        // The object is not kept; the rows for the friends' feed look at their targets through
        // requests. The same goes for the investors' board below.
        installFriendsCircleStandin(m_server, m_store, files);
        m_hotspot = installHotspotStandin(m_server, m_market, m_store, files);
        installInvestorBoardRoutes(m_server, m_store, m_market, files);
        m_quiz = installQuizRoutes(m_server, m_store, QString(), true);
        m_picks = installStockPickRoutes(m_server, m_store, m_market);
        m_arena = installArenaStandin(m_server, m_store, m_market);
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<standintest::RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
    }

    // A request as `user` sends it: its "userId" and its session go with it.
    QVariantMap post(const QString &path, const QString &user, Fields fields)
    {
        // `fields` is a copy, and has to be: the loop at the end sends one list first as the other
        // user and then as the owner. Appending to the caller's list would carry the first user's
        // ID and session into the second request.
        fields.append({QStringLiteral("userId"), user});
        // Each request opens a session of its own for its user, so a refusal is not for want of a
        // login.
        fields.append({QStringLiteral("sessionid"), m_store->openSession(user)});
        QByteArray body;
        // Builds a form body by hand: {"method","reply"} and {"viewId","7"} become
        // method=reply&viewId=7. Names and values are both encoded, so Chinese text travels as
        // UTF-8 and a "&" in a value does not split it.
        for (const auto &f : std::as_const(fields))
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
        const standintest::HttpAnswer answer = m_http->request("POST", path.toUtf8(), body, 120000);
        // Refusals are expected with status 200 as well. Whether a request went through is told by
        // "success" in the body.
        EXPECT_EQ(answer.status, 200) << path.toStdString();
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }

    // A market-direction view of neither test user: the newest of the past trading days' views.
    qint64 someonesView() const
    {
        // Goes back from the day before the vote day over fourteen calendar days: with a vote day
        // on the 20th, from the 19th to the 6th.
        for (QDate day = m_votes->voteDay().addDays(-1); day > m_votes->voteDay().addDays(-15); day = day.addDays(-1)) {
            const QList<MarketVoteStandin::Vote> views = m_votes->votesOf(day);
            for (auto it = views.crbegin(); it != views.crend(); ++it) {
                // A view by one of the two test users would mix the question of who wrote the view
                // with that of who wrote the comment.
                if (it->userId != kOwner && it->userId != kOther)
                    return it->viewId;
            }
        }
        // No view found; the row that asks reports it.
        return 0;
    }

    // The maps anywhere in a reply that carry `key`.
    static QList<QVariantMap> mapsWith(const QVariant &tree, const QString &key)
    {
        // Depth first: a map is listed before the maps inside it, list entries follow in their
        // order, and the values of a map come in the order of its keys. first() and idWith()
        // depend on this, since they take the earliest match.
        QList<QVariantMap> found;
        if (tree.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = tree.toMap();
            if (map.contains(key))
                found << map;
            for (const QVariant &v : map)
                found << mapsWith(v, key);
        } else if (tree.typeId() == QMetaType::QVariantList) {
            for (const QVariant &v : tree.toList())
                found << mapsWith(v, key);
        }
        return found;
    }
    // Whether a reply names `value` under `key` somewhere.
    static bool names(const QVariant &tree, const QString &key, const QString &value)
    {
        // Compares as text, so an ID sent as the number 12 matches "12" taken from a request
        // field.
        for (const QVariantMap &m : mapsWith(tree, key))
            if (m.value(key).toString() == value)
                return true;
        return false;
    }
    // The owner's newest community post, made for the test.
    qint64 ownPost()
    {
        const QVariantMap added = post(kSquare, kOwner, {{"method", "addSquare"}, {"type", "text"}, {"say", QStringLiteral("自己的帖子")}});
        // Does not stop the test. A failed request leads to the ID 0, which the check before the
        // loop's requests then finds missing.
        EXPECT_TRUE(added.value("success").toBool()) << added.value("msg").toString().toStdString();
        return added.value("squareId").toLongLong();
    }
    // A floor the owner added to his own post: the post's and the floor's ids.
    QPair<qint64, qint64> ownFollow()
    {
        // The floor's ID sits one level down in the reply, in its "follow" map.
        const qint64 square = ownPost();
        const QVariantMap added = post(kSquare, kOwner, {{"method", "addFollow"}, {"squareId", QString::number(square)},
                                                         {"say", QStringLiteral("自己的跟贴")}});
        EXPECT_TRUE(added.value("success").toBool()) << added.value("msg").toString().toStdString();
        return {square, added.value("follow").toMap().value("squareFollowId").toLongLong()};
    }
    // Looks a floor up in the store itself. nullptr stands for a missing post as well as for a
    // missing floor. The pointer leads into the post's own list, so use it at once and do not hold
    // it across a request that may change the post.
    const CommunityStore::Follow *follow(qint64 square, qint64 id) const
    {
        const CommunityStore::Post *p = m_community->post(square);
        if (p) {
            for (const CommunityStore::Follow &f : p->follows)
                if (f.id == id)
                    return &f;
        }
        return nullptr;
    }
    // The owner's columns of talk shows and newspapers, as he is answered.
    QVariantMap ownColumns() { return post(kTalk, kOwner, {{"method", "getCreateTalk"}, {"page", "1"}}); }
    // Asked anew on each call, so a row sees the state after the latest request and not the one in
    // which it made its target.
    QVariantMap ownPapers() { return post(kPaper, kOwner, {{"method", "myPaper"}}); }
    QVariantMap ownArticles(const QString &paperId)
    {
        // Only the first page is asked for, so an article counts as present when it is listed
        // there.
        return post(kPaperOpp, kOwner, {{"method", "getArticleListByPaperId"}, {"paperId", paperId}, {"page", "1"}});
    }
    // An article placed in the owner's first newspaper.
    QString ownArticle() { return first(ownArticles(first(ownPapers(), "paperId")), "paperRelArticleId"); }
    // The value from the first map that has the key. A missing key is a test failure, but the run
    // goes on with an empty string.
    QString first(const QVariantMap &reply, const QString &key)
    {
        const QList<QVariantMap> maps = mapsWith(reply, key);
        EXPECT_FALSE(maps.isEmpty()) << key.toStdString();
        // EXPECT does not return, so the empty list needs this guard before first().
        return maps.isEmpty() ? QString() : maps.first().value(key).toString();
    }
    // The `idKey` of the map in a reply whose `textKey` is `text`.
    static QString idWith(const QVariant &tree, const QString &idKey, const QString &textKey, const QString &text)
    {
        // For replies that may hold more than one entry: the new one is known by the text the test
        // gave it. That text therefore has to differ from those already there.
        for (const QVariantMap &m : mapsWith(tree, idKey))
            if (m.value(textKey).toString() == text)
                return m.value(idKey).toString();
        return QString();
    }
    // The owner's comment of a 2v2 game: the one with `id`, or his newest (0).
    qint64 teamComment(const QString &room, qint64 id)
    {
        // Serves two ends. With 0 it finds the ID of the comment just written, reading from the
        // back; with an ID it tells whether that comment is still there, answering the ID or 0. If
        // the newest is 42, (room, 0) gives 42, and (room, 42) gives 0 once it is deleted.
        for (const TeamPkStandin::Room &r : m_teams->roomsOf(kOwner)) {
            if (QString::number(r.id) != room)
                continue;
            for (auto c = r.comments.crbegin(); c != r.comments.crend(); ++c)
                if (c->userId == kOwner && (id == 0 || c->id == id))
                    return c->id;
        }
        return 0;
    }
    // A stock-pick vote the owner takes part in, and one of its stocks.
    QPair<qint64, QString> ownVoteStock()
    {
        // A 2 from ispart() rules a vote out, and so does an empty stock list, since the comment
        // needs a stock.
        for (const StockPickStandin::Vote &v : m_picks->votes())
            if (m_picks->ispart(v, kOwner) != 2 && !v.codes.isEmpty())
                return {v.pickId, v.codes.first()};
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and an empty pair goes back.
        ADD_FAILURE() << "the owner takes part in no vote";
        return {};
    }
    qint64 voteComment(qint64 pickId, const QString &code, const QString &text, qint64 vid)
    {
        // Finds the owner's comment by its text while the ID is not known yet (vid 0), and by its
        // ID afterwards, when the text is not looked at.
        for (const StockPickStandin::StockComment &c : m_picks->commentsOf(pickId, code))
            if (c.userId == kOwner && (vid ? c.vid == vid : c.msg == text))
                return c.vid;
        return 0;
    }
    // A text post of the owner in the friends' feed.
    QString ownFeedPost()
    {
        const QVariantMap added = post(kFeedPost, kOwner, {{"method", "addFriendsCircle"}, {"type", "text"},
                                                           {"say", QStringLiteral("自己的动态")}});
        EXPECT_TRUE(added.value("success").toBool()) << added.value("msg").toString().toStdString();
        return added.value("msgId").toString();
    }
    // The post as the owner gets it, with its comments; rows search the reply for a msgId or a
    // reviewId.
    QVariantMap feedPost(const QString &msgId)
    {
        return post(kFeedPost, kOwner, {{"method", "findFriendsCircleByMsgId"}, {"msgId", msgId}});
    }
    // Holds the server's port, so it is of use only after the start.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.httpPort()); }
    // A team of the owner that the other user is not in.
    TeamPkStandin::Team ownTeam() const
    {
        // The owner has to be one of the two members himself. A team shared with the other user
        // would not do, because he would then ask as a member and not as a stranger.
        for (const TeamPkStandin::Team &t : m_teams->teamsOf(kOwner))
            if ((t.one == kOwner || t.two == kOwner) && t.one != kOther && t.two != kOther)
                return t;
        ADD_FAILURE() << "the owner has no team without the other user";
        return {};
    }

    static inline const QString kTimeline = QStringLiteral("/qmx/component/timeline.do");
    static inline const QString kArenaResult = QStringLiteral("/qmxcptv1/kline/arenaResult.do");
    static inline const QString kInvestorBoard = QStringLiteral("/qmxfund/comment.do");
    static inline const QString kFeedPost = QStringLiteral("/qmx/friendsSay.do");
    static inline const QString kSquare = QStringLiteral("/qmx/squareEdit.do");
    static inline const QString kTalk = QStringLiteral("/qmxcptv1/talk.do");
    static inline const QString kTalkOpp = QStringLiteral("/qmxcptv1/talkOpp.do");
    static inline const QString kPaper = QStringLiteral("/qmx/component/newsPaper.do");
    static inline const QString kPaperOpp = QStringLiteral("/qmx/component/newsPaperOpp.do");
    // Several rows do not make their target but take what this account has from the start: a
    // talk-show column with an issue, a newspaper with an article, a 2v2 team and room, a quiz
    // game, an arena game and a part in a stock-pick vote. Another account here needs the same.
    static inline const QString kOwner = QStringLiteral("10001");
    // Has a valid account and session like the owner; 10002 is kept free for the board that
    // belongs to neither.
    static inline const QString kOther = QStringLiteral("10003");
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_store;
    std::shared_ptr<MarketVoteStandin> m_votes;
    std::shared_ptr<GrapevineStandin> m_grapevine;
    std::shared_ptr<CommunityStore> m_community;
    std::shared_ptr<TalkShowStandin> m_talk;
    std::shared_ptr<NewspaperStandin> m_papers;
    std::shared_ptr<StockForumStandin> m_forum;
    std::shared_ptr<ScheduleStandin> m_schedule;
    std::shared_ptr<TeamPkStandin> m_teams;
    std::shared_ptr<HotspotStandin> m_hotspot;
    std::shared_ptr<QuizStandin> m_quiz;
    std::shared_ptr<StockPickStandin> m_picks;
    std::shared_ptr<ArenaStandin> m_arena;
    StandinServer m_server;
    std::unique_ptr<standintest::RawHttp> m_http;
};

// The rows run one after another on the same server, so each finds what the earlier ones left. A
// new route needs a row whose make() names the target in the request's own fields and whose
// stands() turns false once the owner's request is done.
TEST_F(OwnDataRoutesTest, AnotherUserIsRefusedWhatTheOwnerMayDo)
{
    // make() and stands() are tied by position: stands() gets the list that make() answered and
    // reads it by index, so the order of the fields in a row matters to it, though not to the
    // request.
    struct Route {
        const char *what;
        QString path;
        QString method;
        // Makes the owner's target; answers the request's fields that name it.
        std::function<Fields()> make;
        // Whether the target is still there as the owner left it.
        std::function<bool(const Fields &)> stands;
    };
    const QString divarazu = QStringLiteral("/qmxcptv1/divarazu.do");
    const QString grapevine = QStringLiteral("/qmxcptv1/grapevine.do");
    // Puts the rumour straight into the store and answers its gvId. Two rows use it, and each call
    // makes a new one.
    const auto rumour = [this] {
        GrapevineStandin::Rumour r;
        r.userId = kOwner;
        r.stock = QStringLiteral("浦发银行");
        r.content = QStringLiteral("自己的消息");
        r.inMarket = true;
        r.commentsSeeded = true; // its comments are the test's alone
        // The market's pinned time, so the rumour is a fresh one by the server's reckoning.
        r.time = m_market->chinaNow();
        return m_grapevine->addRumour(r);
    };
    // The lambdas hold references to the locals above and run only in the loop below, within this
    // function. Rows about one column or newspaper go from its parts to the whole: comment,
    // article, name, then the newspaper itself. Deleting the whole first would take away what the
    // others need.
    const Route routes[] = {
        {"a comment of a market-direction view", divarazu, "deleteDapanReview",
         [&] {
             // The view belongs to somebody else; only the comment on it is the owner's.
             const qint64 view = someonesView();
             EXPECT_NE(view, 0);
             const QVariantMap added = post(divarazu, kOwner, {{"method", "reply"}, {"viewId", QString::number(view)},
                                                               {"desc", QStringLiteral("我的评论")}});
             EXPECT_TRUE(added.value("success").toBool());
             return Fields{{"viewId", QString::number(view)}, {"reviewId", added.value("reviewId").toString()}};
         },
         [&](const Fields &f) {
             // Field 0 is the view and field 1 the comment. value() answers an empty pair for an
             // index out of range, so a short list reads as "not there".
             for (const MarketVoteStandin::Comment &c : m_votes->commentsOf(f.value(0).second.toLongLong()))
                 if (QString::number(c.reviewId) == f.value(1).second)
                     return true;
             return false;
         }},
        {"a rumour", grapevine, "deleteGrapeVineByGvId",
         [&] { return Fields{{"gvId", rumour()}}; },
         [&](const Fields &f) { return !m_grapevine->rumour(f.value(0).second).gvId.isEmpty(); }},
        {"a comment of a rumour", grapevine, "deleteCommentByCId",
         [&] {
             const QString gvId = rumour();
             EXPECT_TRUE(post(grapevine, kOwner, {{"method", "addComment"}, {"gvId", gvId}, {"comment", QStringLiteral("评论")}})
                             .value("success").toBool());
             const QList<GrapevineStandin::Comment> comments = m_grapevine->rumour(gvId).comments;
             // Exactly one, because the rumour is marked as seeded and gets no comments but this.
             // That is why first() below is surely the owner's.
             EXPECT_EQ(comments.size(), 1);
             return Fields{{"gvId", gvId}, {"cId", comments.isEmpty() ? QString() : comments.first().cId}};
         },
         [&](const Fields &f) {
             for (const GrapevineStandin::Comment &c : m_grapevine->rumour(f.value(0).second).comments)
                 if (c.cId == f.value(1).second)
                     return true;
             return false;
         }},
        {"a community post", kSquare, "delSquare",
         [&] { return Fields{{"squareId", QString::number(ownPost())}}; },
         [&](const Fields &f) { return m_community->post(f.value(0).second.toLongLong()) != nullptr; }},
        {"a floor of a community post", kSquare, "delFollow",
         [&] {
             const auto [square, floor] = ownFollow();
             // The floor comes first here and the post second, while follow() wants the post
             // first; hence the indexes 1 and 0 in the check below.
             return Fields{{"followId", QString::number(floor)}, {"squareId", QString::number(square)}};
         },
         [&](const Fields &f) { return follow(f.value(1).second.toLongLong(), f.value(0).second.toLongLong()) != nullptr; }},
        {"a comment of a community floor", kSquare, "delComment",
         [&] {
             const auto [square, floor] = ownFollow();
             EXPECT_TRUE(post(kSquare, kOwner, {{"method", "addComment"}, {"followId", QString::number(floor)},
                                                {"say", QStringLiteral("自己的评论")}})
                             .value("success").toBool());
             // Fetched after the comment was posted, so it shows the floor with the comment in it.
             // The newest comment is the last; without one the ID is 0, which matches nothing.
             const CommunityStore::Follow *f = follow(square, floor);
             const qint64 id = f && !f->comments.isEmpty() ? f->comments.last().id : 0;
             return Fields{{"commentId", QString::number(id)}, {"squareId", QString::number(square)},
                           {"followId", QString::number(floor)}};
         },
         [&](const Fields &f) {
             const CommunityStore::Follow *floor = follow(f.value(1).second.toLongLong(), f.value(2).second.toLongLong());
             if (floor) {
                 for (const CommunityStore::Comment &c : floor->comments)
                     if (QString::number(c.id) == f.value(0).second)
                         return true;
             }
             return false;
         }},
        {"the name of a talk-show column", kTalkOpp, "updateTalk",
         [&] {
             // A change and not a deletion. The target "stands" as long as the new name is not
             // among the owner's columns, and the owner's own request then makes it appear.
             const QVariantMap columns = ownColumns();
             return Fields{{"talkId", first(columns, "talkId")}, {"talkName", QStringLiteral("改过的栏目")},
                           {"talkDesc", QStringLiteral("改过的简介")}};
         },
         [&](const Fields &f) { return !names(ownColumns(), "talkName", f.value(1).second); }},
        {"an issue of a talk-show column", kTalkOpp, "delIssue",
         [&] {
             // Takes an issue of the first column listed for the owner. An empty list gives an
             // empty ID, which the check then does not find.
             const QStringList issues = m_talk->issueIdsOf(first(ownColumns(), "talkId"));
             EXPECT_FALSE(issues.isEmpty());
             return Fields{{"issueId", issues.value(0)}};
         },
         [&](const Fields &f) {
             // The request names only the issue, so every column is searched for it.
             for (const QString &column : m_talk->columnIds())
                 if (m_talk->issueIdsOf(column).contains(f.value(0).second))
                     return true;
             return false;
         }},
        {"a talk-show column", kTalk, "delTalk",
         [&] { return Fields{{"talkId", first(ownColumns(), "talkId")}}; },
         [&](const Fields &f) { return m_talk->columnIds().contains(f.value(0).second); }},
        {"a comment of an article in a newspaper", kPaperOpp, "deleteReview",
         [&] {
             const QString article = ownArticle();
             const QVariantMap added = post(kPaperOpp, kOwner, {{"method", "addReview"}, {"paperRelArticleId", article},
                                                                {"reviewContent", QStringLiteral("自己的评论")}});
             EXPECT_TRUE(added.value("success").toBool()) << added.value("msg").toString().toStdString();
             // The comment's ID is field 0 and the article field 1; the check asks for the
             // article's comments with the second and looks for the first among them.
             return Fields{{"articleReviewId", added.value("articleReviewId").toString()}, {"paperRelArticleId", article}};
         },
         [&](const Fields &f) {
             return names(post(kPaperOpp, kOwner, {{"method", "getReplyList"}, {"paperRelArticleId", f.value(1).second}, {"page", "1"}}),
                          "articleReviewId", f.value(0).second);
         }},
        {"an article of a newspaper", kPaper, "deleteArticle",
         [&] { return Fields{{"paperRelArticleId", ownArticle()}, {"paperId", first(ownPapers(), "paperId")}}; },
         [&](const Fields &f) { return names(ownArticles(f.value(1).second), "paperRelArticleId", f.value(0).second); }},
        {"the name of a newspaper", kPaper, "updatePaper",
         [&] {
             // The new name has to stay in field 1, where the check looks for it. The category and
             // the introduction go along with the request but are not compared.
             return Fields{{"paperId", first(ownPapers(), "paperId")}, {"paperName", QStringLiteral("改过的报纸")},
                           {"categoryId", "1"}, {"paperIntroduction", QStringLiteral("改过的介绍")}};
         },
         [&](const Fields &f) { return !names(ownPapers(), "paperName", f.value(1).second); }},
        {"a newspaper", kPaperOpp, "deletePaper",
         [&] { return Fields{{"paperId", first(ownPapers(), "paperId")}}; },
         [&](const Fields &f) { return names(ownPapers(), "paperId", f.value(0).second); }},
        {"the name of a 2v2 team", QStringLiteral("/qmxvsgame/vsGameTeam.do"), "updateTeam",
         [&] { return Fields{{"teamId", QString::number(ownTeam().id)}, {"teamName", QStringLiteral("改名战队")}}; },
         [&](const Fields &f) {
             // Looks at this one team by its ID, so another team of the same name cannot disturb
             // the result. A team that has vanished counts as not standing.
             for (const TeamPkStandin::Team &t : m_teams->teamsOf(kOwner))
                 if (QString::number(t.id) == f.value(0).second)
                     return t.name != f.value(1).second;
             return false;
         }},
        {"a post of the friends' feed", kFeedPost, "delFriendsCircle",
         [&] { return Fields{{"msgId", ownFeedPost()}}; },
         [&](const Fields &f) { return names(feedPost(f.value(0).second), "msgId", f.value(0).second); }},
        {"a comment of a post of the friends' feed", QStringLiteral("/qmx/friendsReview.do"), "delReview",
         [&] {
             const QString msgId = ownFeedPost();
             const QVariantMap added = post(QStringLiteral("/qmx/friendsReview.do"), kOwner,
                                            {{"method", "addReview"}, {"msgId", msgId}, {"replyUserId", ""},
                                             {"content", QStringLiteral("自己的评论")}});
             EXPECT_TRUE(added.value("success").toBool());
             // The comment's ID is nested in "msgInfoFrReview". The check fetches the whole post
             // and searches it at any depth, so it does not matter where the comments sit in that
             // reply.
             return Fields{{"msgId", msgId}, {"reviewId", added.value("msgInfoFrReview").toMap().value("reviewId").toString()}};
         },
         [&](const Fields &f) { return names(feedPost(f.value(0).second), "reviewId", f.value(1).second); }},
        {"a comment of a hot-spot article", QStringLiteral("/qmx/newsEdit.do"), "delComment",
         [&] {
             const QString article = m_hotspot->articles(base()).value(0).value("articleId").toString();
             EXPECT_FALSE(article.isEmpty());
             const QVariantMap added = post(QStringLiteral("/qmx/newsEdit.do"), kOwner,
                                            {{"method", "addComment"}, {"articleId", article}, {"content", QStringLiteral("自己的评论")}});
             EXPECT_TRUE(added.value("success").toBool());
             return Fields{{"commentId", first(added, "commentId")}, {"articleId", article}};
         },
         [&](const Fields &f) {
             for (const QVariantMap &c : m_hotspot->comments(f.value(1).second, base()))
                 if (c.value("commentId").toString() == f.value(0).second)
                     return true;
             return false;
         }},
        {"a comment on an investor's board", kInvestorBoard, "deleteComment",
         [&] {
             // On a third player's board: its owner may delete what is written there.
             const QString text = QStringLiteral("自己的留言");
             const QVariantMap added = post(kInvestorBoard, kOwner, {{"method", "addComment"}, {"fid", "10002"}, {"content", text}});
             EXPECT_TRUE(added.value("success").toBool()) << added.value("msg").toString().toStdString();
             // The reply can hold other comments of the board as well, so the new one is picked by
             // its text.
             return Fields{{"commentId", idWith(added, "commentId", "content", text)}, {"fid", "10002"}};
         },
         [&](const Fields &f) {
             return names(post(kInvestorBoard, kOwner, {{"method", "getCommentLastList"}, {"fid", f.value(1).second}}),
                          "commentId", f.value(0).second);
         }},
        {"a comment of a 2v2 game", QStringLiteral("/qmxvsgame/vsGameReView.do"), "delComment",
         [&] {
             const QList<TeamPkStandin::Room> rooms = m_teams->roomsOf(kOwner);
             EXPECT_FALSE(rooms.isEmpty());
             const QString room = QString::number(rooms.value(0).id);
             EXPECT_TRUE(post(QStringLiteral("/qmxvsgame/vsGameReView.do"), kOwner,
                              {{"method", "addComment"}, {"roomId", room}, {"content", QStringLiteral("自己的评论")}})
                             .value("success").toBool());
             // The reply to addComment is not searched for an ID; it is read from the room, as the
             // owner's newest comment there.
             return Fields{{"reviewId", QString::number(teamComment(room, 0))}, {"roomId", room}};
         },
         [&](const Fields &f) { return teamComment(f.value(1).second, f.value(0).second.toLongLong()) != 0; }},
        {"a comment of a quiz game", QStringLiteral("/qmxcptv1/ruzevodovirOpp.do"), "deleteCommentByCId",
         [&] {
             const QString game = m_quiz->gameIdsOf(kOwner).value(0);
             EXPECT_FALSE(game.isEmpty());
             const QString text = QStringLiteral("自己的评论");
             EXPECT_TRUE(post(QStringLiteral("/qmxcptv1/ruzevodovirOpp.do"), kOwner,
                              {{"method", "addComment"}, {"gameId", game}, {"comment", text}, {"cuserId", ""}})
                             .value("success").toBool());
             // The request calls the ID "cId", but the list it is read from calls it "commentId".
             return Fields{{"cId", idWith(m_quiz->commentList(kOwner, game, 1), "commentId", "comment", text)}, {"gameId", game}};
         },
         [&](const Fields &f) { return names(m_quiz->commentList(kOwner, f.value(1).second, 1), "commentId", f.value(0).second); }},
        {"a comment of a stock in a stock-pick vote", QStringLiteral("/qmx/component/roraDuroOpp.do"), "deleteVoteStockView",
         [&] {
             const auto [pickId, code] = ownVoteStock();
             const QString text = QStringLiteral("自己的看法");
             EXPECT_TRUE(post(QStringLiteral("/qmx/component/roraDuroOpp.do"), kOwner,
                              {{"method", "sendMsg"}, {"pickId", QString::number(pickId)}, {"fullcode", code},
                               {"msg", text}, {"replyUid", ""}})
                             .value("success").toBool());
             // Found by text here, with vid 0. The check passes the ID and an empty text instead,
             // so it follows this one comment even if another has the same words.
             return Fields{{"vid", QString::number(voteComment(pickId, code, text, 0))}, {"pickId", QString::number(pickId)},
                           {"fullcode", code}};
         },
         [&](const Fields &f) {
             return voteComment(f.value(1).second.toLongLong(), f.value(2).second, QString(), f.value(0).second.toLongLong()) != 0;
         }},
        {"a comment of a K-line arena game", kArenaResult, "deleteComment",
         [&] {
             // gamesOf() answers a list, and first() takes a map, so the list is wrapped under a
             // key of its own. The name "games" has no meaning beyond that.
             const QString game = first(QVariantMap{{"games", m_arena->gamesOf(kOwner)}}, "klineArenaId");
             const QVariantMap added = post(kArenaResult, kOwner, {{"method", "sendComment"}, {"klineArenaId", game},
                                                                   {"content", QStringLiteral("自己的评论")}});
             EXPECT_TRUE(added.value("success").toBool()) << added.value("msg").toString().toStdString();
             return Fields{{"commentId", added.value("commentId").toString()}, {"klineArenaId", game}};
         },
         [&](const Fields &f) {
             return names(post(kArenaResult, kOwner, {{"method", "findResultKlineArena"}, {"klineArenaId", f.value(1).second}}),
                          "commentId", f.value(0).second);
         }},
        {"a comment of an event of the market's schedule", kTimeline, "delComment",
         [&] {
             const QString article = m_schedule->events().value(0).articleId;
             const QString text = QStringLiteral("自己的评论");
             const QVariantMap added = post(kTimeline, kOwner, {{"method", "addComment"}, {"articleId", article}, {"content", text}});
             EXPECT_TRUE(added.value("success").toBool()) << added.value("msg").toString().toStdString();
             // The ID comes from the reply to addComment, found by the text. The check then asks
             // for the event's comments anew, so it sees what a request has removed since.
             return Fields{{"commentId", idWith(added, "commentId", "content", text)}, {"articleId", article}};
         },
         [&](const Fields &f) {
             return names(post(kTimeline, kOwner, {{"method", "getComment"}, {"articleId", f.value(1).second}, {"updateTime", "0"}}),
                          "commentId", f.value(0).second);
         }},
        {"a comment in a stock's forum", QStringLiteral("/qmx/component/stockbar.do"), "deleteComment",
         [&] {
             const QString text = QStringLiteral("自己的评论");
             // Written through the forum object and not over HTTP; the deletion alone goes through
             // the route.
             EXPECT_TRUE(m_forum->addComment(kOwner, QStringLiteral("sh600000"), text, QString()).value("success").toBool());
             return Fields{{"cmmtId", idWith(m_forum->stockBarInfo(QStringLiteral("sh600000"), QStringLiteral("1")), "cmmtId",
                                             "content", text)}};
         },
         [&](const Fields &f) {
             return names(m_forum->stockBarInfo(QStringLiteral("sh600000"), QStringLiteral("1")), "cmmtId", f.value(0).second);
         }},
        {"a comment of an investors' discussion", kInvestorBoard, "deleteDiscussComment",
         [&] {
             const QString topic = QStringLiteral("自己的讨论");
             const QVariantMap thread = post(kInvestorBoard, kOwner, {{"method", "addDiscuss"}, {"content", topic}});
             EXPECT_TRUE(thread.value("success").toBool()) << thread.value("msg").toString().toStdString();
             // Two steps, as the comment needs a thread to stand in. The topic and the reply have
             // different texts, and each ID is searched under its own key, so the two cannot be
             // confused.
             const QString discussId = idWith(thread, "discussId", "content", topic);
             const QString text = QStringLiteral("自己的回复");
             const QVariantMap added = post(kInvestorBoard, kOwner,
                                            {{"method", "addDiscussComment"}, {"discussId", discussId}, {"content", text}});
             EXPECT_TRUE(added.value("success").toBool()) << added.value("msg").toString().toStdString();
             return Fields{{"commentId", idWith(added, "commentId", "content", text)}, {"discussId", discussId}};
         },
         [&](const Fields &f) {
             return names(post(kInvestorBoard, kOwner, {{"method", "getDiscussCommentLastList"}, {"discussId", f.value(1).second}}),
                          "commentId", f.value(0).second);
         }},
    };
    // For each row: make the target, see that it is there, ask as the other user, see that it is
    // still there, ask as the owner, see that it is gone or changed.
    for (const Route &route : routes) {
        SCOPED_TRACE(route.what);
        const Fields target = route.make();
        // Without a target the other user's request would fail for that reason and look like a
        // proper refusal. Only this row is given up; the rest still run.
        if (!route.stands(target)) {
            ADD_FAILURE() << "the owner's target was not made";
            continue;
        }
        Fields request{{QStringLiteral("method"), route.method}};
        // The target's fields follow "method", and post() adds the user and session to its own
        // copy. Both users thus send the same request but for who they are.
        request.append(target);
        EXPECT_FALSE(post(route.path, kOther, request).value("success").toBool()) << route.method.toStdString();
        // The reply alone does not settle it: a route could answer a failure and still have
        // carried out the change.
        EXPECT_TRUE(route.stands(target));
        const QVariantMap own = post(route.path, kOwner, request);
        EXPECT_TRUE(own.value("success").toBool()) << route.method.toStdString() << ": " << own.value("msg").toString().toStdString();
        // This also tests the check itself. A stands() that answered true whatever happened would
        // pass above and fail here.
        EXPECT_FALSE(route.stands(target));
    }
}

} // namespace
