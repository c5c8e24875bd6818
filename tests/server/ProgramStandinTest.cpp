// The stand-in as the program's --standin run sets it up: every operation of the client's tables is
// served by a feature of its own (a route, a canned reply or the quote server), not by the
// catalogue's bare {"success":true}, but for the few listed here that are still to be served.
#include "AccountStore.h"
#include "OperationCatalog.h"
#include "ProgramStandin.h"
#include "PushStandin.h"
#include "StandinServer.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Operations still answered by the catalogue's placeholder, each with what is known of it. The
// list only shrinks: an operation that gets a feature route must leave it (the second test fails
// otherwise), and an operation missing here that falls to the placeholder fails the first.
struct Unanswered {
    const char *basePath;
    const char *servlet;
    const char *method;
    const char *why;
};
const Unanswered kStillPlaceholders[] = {
    {"/qmx/", "component/newsPaper", "", "the caller names the method: probed here without one, the servlet has no route of its own"},
    {"/qmx/", "component/newsPaperOpp", "favolitenMyFriends", "not served yet"},
    {"/qmx/", "user/friend", "getFrIsDo", "not served yet"},
    {"/qmx/", "component/roraDuro", "getVoteStock", "not served yet"},
    {"/qmxfund/", "fund", "viewMainFund", "not served yet"},
    {"/qmxcptv1/", "qun", "getMyQun", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunMsg", "getMyMsg", "stock groups: not served yet"},
    {"/qmxcptv1/", "qun", "getQunList", "stock groups: not served yet"},
    {"/qmxcptv1/", "qun", "createQun", "stock groups: not served yet"},
    {"/qmxcptv1/", "qun", "updateQun", "stock groups: not served yet"},
    {"/qmxcptv1/", "qun", "getQun", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunMember", "getQunMember", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunMember", "reqJoin", "stock groups: not served yet"},
    {"/qmxcptv1/", "qun", "leaveQun", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunOpp", "findMyInfo", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunMember", "updateMember", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunOpp", "getQunComponents", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunMember", "addMemberByMsg", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunMsg", "delMyMsg", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunMsg", "getIsNew", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunChat", "getDynamics", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunChat", "getLastChat", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunChat", "getHisChat", "stock groups: not served yet"},
    {"/qmxcptv1/", "qunChat", "sendChat", "stock groups: not served yet"},
    {"/qmx/", "component/qunPaper", "getQunArticleList", "stock groups: not served yet"},
    {"/qmx/", "component/qunPaper", "getContent", "stock groups: not served yet"},
    {"/qmx/", "component/qunPaper", "getReplyList", "stock groups: not served yet"},
    {"/qmx/", "component/qunPaper", "reply", "stock groups: not served yet"},
    {"/qmx/", "component/qunPaper", "deleteReview", "stock groups: not served yet"},
    {"/qmxcptv1/", "component/stockPK", "", "the caller names the method: probed here without one, the servlet has no route of its own"},
    {"/qmx/", "user/login", "", "the caller names the method: probed here without one, the servlet has no route of its own"},
    {"/qmx/", "user/mbregist", "register", "not served yet"},
    {"/qmx/", "user", "getPhoneNumbers", "not served yet"},
    {"/qmx/", "user", "getOtherUserInfo", "not served yet"},
    {"/qmx/", "user/otherAccount", "getCode", "not served yet"},
    {"/qmxrt/", "company", "", "the caller names the method: probed here without one, the servlet has no route of its own"},
    {"/qmx/", "chat/chatopp", "getchatcontent", "not served yet"},
    {"/qmx/", "user/friend", "viewFriendsLimit", "not served yet"},
    {"/qmx/", "user/friend", "getInviteFriendInfo", "not served yet"},
    {"/qmx/", "user", "delete", "not served yet"},
    {"/qmx/", "tagUser", "submitFriendByPhone", "not served yet"},
    {"/qmx/", "squareSearch", "getHotSquare", "not served yet"},
};

bool isExcused(const CatalogEntry &e)
{
    for (const Unanswered &u : kStillPlaceholders) {
        if (e.basePath == QLatin1String(u.basePath) && e.servlet == QLatin1String(u.servlet)
            && e.method == QLatin1String(u.method))
            return true;
    }
    return false;
}

QString nameOf(const CatalogEntry &e)
{
    return e.basePath + e.servlet + (e.method.isEmpty() ? QString() : QStringLiteral("?method=") + e.method);
}

class ProgramStandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_push = std::make_shared<PushStandin>();
        ASSERT_TRUE(m_push->listen(0));
        ProgramStandinOptions options;
        options.dataFolder = m_folder.path();
        options.push = m_push;
        options.livingFeed = false;
        m_filled = installProgramStandin(m_server, options);
        const auto demo = m_filled.accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        ASSERT_TRUE(demo);
        m_demoId = demo->userId;
    }

    // The request the client sends for a catalogued operation, signed in as the first demo account.
    StandinRequest requestOf(const CatalogEntry &e)
    {
        StandinRequest request;
        request.httpMethod = "GET";
        request.basePath = e.basePath;
        request.servlet = e.servlet;
        request.path = e.basePath + e.servlet + QStringLiteral(".do");
        request.operation = e.method.isEmpty() ? e.servlet : e.method;
        if (!e.method.isEmpty())
            request.queryFields << qMakePair(QStringLiteral("method"), e.method);
        request.queryFields << qMakePair(QStringLiteral("userId"), m_demoId)
                            << qMakePair(QStringLiteral("sessionid"), m_filled.accounts->openSession(m_demoId));
        return request;
    }

    QTemporaryDir m_folder;
    StandinServer m_server;
    std::shared_ptr<PushStandin> m_push;
    ProgramStandin m_filled;
    QString m_demoId;
};

TEST_F(ProgramStandinTest, EveryOperationOfTheClientIsServedByAFeature)
{
    ASSERT_FALSE(OperationCatalog::entries().isEmpty());
    QStringList placeholders;
    for (const CatalogEntry &e : OperationCatalog::entries()) {
        const StandinServer::Answerer answerer = m_server.answererOf(requestOf(e));
        const bool served = answerer == StandinServer::Answerer::Route || answerer == StandinServer::Answerer::Canned
            || answerer == StandinServer::Answerer::Quote;
        if (!served && !isExcused(e))
            placeholders << nameOf(e);
    }
    EXPECT_TRUE(placeholders.isEmpty()) << "answered by the catalogue's placeholder:\n"
                                        << placeholders.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramStandinTest, TheListedOperationsAreStillCataloguedAndUnserved)
{
    // An entry that a feature route has since taken over, or that names no operation of the client
    // any more, leaves the list.
    for (const Unanswered &u : kStillPlaceholders) {
        const CatalogEntry e{QLatin1String(u.basePath), QLatin1String(u.servlet), QLatin1String(u.method)};
        bool catalogued = false;
        for (const CatalogEntry &known : OperationCatalog::entries())
            catalogued = catalogued || (known.basePath == e.basePath && known.servlet == e.servlet && known.method == e.method);
        EXPECT_TRUE(catalogued) << nameOf(e).toStdString();
        EXPECT_EQ(m_server.answererOf(requestOf(e)), StandinServer::Answerer::Placeholder) << nameOf(e).toStdString();
    }
}

TEST_F(ProgramStandinTest, ThePushTokenBindingReachesThePushServer)
{
    // The home screen binds the device's push token at sign-in; the chat's pushes depend on it.
    CatalogEntry e{QStringLiteral("/qmxserverpn/"), QStringLiteral("user/push"), QString()};
    StandinRequest request = requestOf(e);
    request.operation = QStringLiteral("loginAndReg");
    request.queryFields << qMakePair(QStringLiteral("method"), QStringLiteral("loginAndReg"))
                        << qMakePair(QStringLiteral("token"), QStringLiteral("<0a1b2c3d 4e5f6a7b>"));
    ASSERT_EQ(m_server.answererOf(request), StandinServer::Answerer::Route);
    m_server.dispatch(request);
    EXPECT_EQ(m_push->userOfToken(QStringLiteral("0a1b2c3d4e5f6a7b")), m_demoId);
}

} // namespace
