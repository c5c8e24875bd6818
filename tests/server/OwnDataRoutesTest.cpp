// The stand-in's routes that change or delete something a user made: one table, each route asked
// over loopback HTTP by a signed-in user who does not own the target. Each is refused and the
// target is still there; the owner's own request then goes through, so the refusal was about who
// asked and not about a request the route could not read.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "GrapevineStandin.h"
#include "MarketVoteStandin.h"
#include "SimulatedMarket.h"
#include "StandinClient.h"
#include "StandinServer.h"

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
        SimulatedMarket::Options options;
        // Friday 13 March 2026, 15:30 in China.
        options.clock = [] { return QDateTime(QDate(2026, 3, 13), QTime(7, 30), Qt::UTC); };
        m_market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        friend_index::addDemoFriends(*m_store);
        m_server.attachAccountStore(m_store);
        m_votes = installMarketVoteRoutes(m_server, m_store, m_market);
        m_grapevine = installGrapevineStandin(m_server, m_market, m_store);
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<standintest::RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
    }

    // A request as `user` sends it: its "userId" and its session go with it.
    QVariantMap post(const QString &path, const QString &user, Fields fields)
    {
        fields.append({QStringLiteral("userId"), user});
        fields.append({QStringLiteral("sessionid"), m_store->openSession(user)});
        QByteArray body;
        for (const auto &f : std::as_const(fields))
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
        const standintest::HttpAnswer answer = m_http->request("POST", path.toUtf8(), body, 120000);
        EXPECT_EQ(answer.status, 200) << path.toStdString();
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }

    // A market-direction view of neither test user: the newest of the past trading days' views.
    qint64 someonesView() const
    {
        for (QDate day = m_votes->voteDay().addDays(-1); day > m_votes->voteDay().addDays(-15); day = day.addDays(-1)) {
            const QList<MarketVoteStandin::Vote> views = m_votes->votesOf(day);
            for (auto it = views.crbegin(); it != views.crend(); ++it) {
                if (it->userId != kOwner && it->userId != kOther)
                    return it->viewId;
            }
        }
        return 0;
    }

    static inline const QString kOwner = QStringLiteral("10001");
    static inline const QString kOther = QStringLiteral("10003");
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_store;
    std::shared_ptr<MarketVoteStandin> m_votes;
    std::shared_ptr<GrapevineStandin> m_grapevine;
    StandinServer m_server;
    std::unique_ptr<standintest::RawHttp> m_http;
};

TEST_F(OwnDataRoutesTest, AnotherUserIsRefusedWhatTheOwnerMayDo)
{
    struct Route {
        const char *what;
        QString path;
        QString method;
        // Makes the owner's target; answers the request's fields that name it.
        std::function<Fields()> make;
        // Whether the target is still there.
        std::function<bool(const Fields &)> stands;
    };
    const QString divarazu = QStringLiteral("/qmxcptv1/divarazu.do");
    const QString grapevine = QStringLiteral("/qmxcptv1/grapevine.do");
    const auto rumour = [this] {
        GrapevineStandin::Rumour r;
        r.userId = kOwner;
        r.stock = QStringLiteral("浦发银行");
        r.content = QStringLiteral("自己的消息");
        r.inMarket = true;
        r.commentsSeeded = true; // its comments are the test's alone
        r.time = m_market->chinaNow();
        return m_grapevine->addRumour(r);
    };
    const Route routes[] = {
        {"a comment of a market-direction view", divarazu, "deleteDapanReview",
         [&] {
             const qint64 view = someonesView();
             EXPECT_NE(view, 0);
             const QVariantMap added = post(divarazu, kOwner, {{"method", "reply"}, {"viewId", QString::number(view)},
                                                               {"desc", QStringLiteral("我的评论")}});
             EXPECT_TRUE(added.value("success").toBool());
             return Fields{{"viewId", QString::number(view)}, {"reviewId", added.value("reviewId").toString()}};
         },
         [&](const Fields &f) {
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
             EXPECT_EQ(comments.size(), 1);
             return Fields{{"gvId", gvId}, {"cId", comments.isEmpty() ? QString() : comments.first().cId}};
         },
         [&](const Fields &f) {
             for (const GrapevineStandin::Comment &c : m_grapevine->rumour(f.value(0).second).comments)
                 if (c.cId == f.value(1).second)
                     return true;
             return false;
         }},
    };
    for (const Route &route : routes) {
        SCOPED_TRACE(route.what);
        const Fields target = route.make();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(route.stands(target));
        Fields request{{QStringLiteral("method"), route.method}};
        request.append(target);
        EXPECT_FALSE(post(route.path, kOther, request).value("success").toBool()) << route.method.toStdString();
        EXPECT_TRUE(route.stands(target));
        EXPECT_TRUE(post(route.path, kOwner, request).value("success").toBool()) << route.method.toStdString();
        EXPECT_FALSE(route.stands(target));
    }
}

} // namespace
