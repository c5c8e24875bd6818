// The stand-in as the program's --standin run sets it up: every operation of the client's tables is
// served by a feature of its own (a route, a canned reply or the quote server), not by the
// catalogue's bare {"success":true}, but for the few listed here that no screen sends; so is every
// method that a caller names itself.
#include "AccountStore.h"
#include "OperationCatalog.h"
#include "ProgramStandin.h"
#include "PushStandin.h"
#include "StandinServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Operations still answered by the catalogue's placeholder, each with why. The
// list only shrinks: an operation that gets a feature route must leave it (the second test fails
// otherwise), and an operation missing here that falls to the placeholder fails the first.
struct Unanswered {
    // These three strings together are the key: isExcused and the second test compare each of them
    // exactly with a catalogue entry, so a row has to be spelled as the catalogue spells it.
    const char *basePath;
    const char *servlet;
    const char *method;
    const char *why;
};
// Every one of them is an operation of the tables that no screen sends: the stand-in answers what
// the program asks, and a route for a request nothing makes would have no reply shape to keep to.
#define NO_SCREEN(sender) "no screen sends " sender
// The text is joined from adjacent string literals, so the argument has to be a literal too; it
// may be several in a row, as in the getFrIsDo entry. Both macros are undefined after the table.
#define NO_GROUP_SCREEN(sender) \
    "stock groups: no screen opens a group (nothing fills the group page's parameters), so none sends " sender
// Lookups walk the whole table, so the order of the rows carries no meaning.
const Unanswered kStillPlaceholders[] = {
    {"/qmx/", "component/newsPaper", "",
     "the caller names the method (the category page sends findOtherCategory or findPlate, checked below)"},
    {"/qmx/", "component/newsPaperOpp", "favolitenMyFriends", NO_SCREEN("reqArticleFavolitenMyFriends")},
    {"/qmx/", "user/friend", "getFrIsDo",
     NO_SCREEN("reqNewspaperIsReadFriends or getFriendsDoOrNot: "
               "an article's and a stock's readers come from getDoFriend")},
    {"/qmx/", "component/roraDuro", "getVoteStock",
     NO_SCREEN("reqGetVotFriendList: the vote's screens read a stock's voters with getVoteStockPic")},
    {"/qmxfund/", "fund", "viewMainFund",
     NO_SCREEN("viewMainFund: the investor's account page reads myAccount viewMain")},
    {"/qmxcptv1/", "qun", "getMyQun", NO_GROUP_SCREEN("reqMyZuqStockGroups")},
    {"/qmxcptv1/", "qunMsg", "getMyMsg", NO_GROUP_SCREEN("reqMyZuqStockGroupsMessage")},
    {"/qmxcptv1/", "qun", "getQunList", NO_GROUP_SCREEN("reqSearchResultForGroupsName")},
    {"/qmxcptv1/", "qun", "createQun", NO_GROUP_SCREEN("createZuqStockGroup")},
    {"/qmxcptv1/", "qun", "updateQun", NO_GROUP_SCREEN("reqUpdateZuqStockGroupInfo")},
    {"/qmxcptv1/", "qun", "getQun", NO_GROUP_SCREEN("reqIsMemberOfGroupAccordingToGroupId")},
    {"/qmxcptv1/", "qunMember", "getQunMember", NO_GROUP_SCREEN("reqGroupMemberData")},
    {"/qmxcptv1/", "qunMember", "reqJoin", NO_GROUP_SCREEN("reqApplyJoinGroup")},
    {"/qmxcptv1/", "qun", "leaveQun", NO_GROUP_SCREEN("reqLeaveGroup")},
    {"/qmxcptv1/", "qunOpp", "findMyInfo", NO_GROUP_SCREEN("reqMyInfoInGroup")},
    {"/qmxcptv1/", "qunMember", "updateMember", NO_GROUP_SCREEN("reqSaveMyModifyInfo")},
    {"/qmxcptv1/", "qunOpp", "getQunComponents", NO_GROUP_SCREEN("reqMyZuqStockGroupComponents")},
    {"/qmxcptv1/", "qunMember", "addMemberByMsg", NO_GROUP_SCREEN("reqAgreeJoinMyGroupMsg")},
    {"/qmxcptv1/", "qunMsg", "delMyMsg", NO_GROUP_SCREEN("reqIgnoreAboutMyMsg")},
    {"/qmxcptv1/", "qunMsg", "getIsNew", NO_GROUP_SCREEN("reqZuqStockGroupIsNewMyMsg")},
    {"/qmxcptv1/", "qunChat", "getDynamics", NO_GROUP_SCREEN("reqZuqStockGroupDynamics")},
    {"/qmxcptv1/", "qunChat", "getLastChat", NO_GROUP_SCREEN("reqZuqStockGroupGetLastChatList")},
    {"/qmxcptv1/", "qunChat", "getHisChat", NO_GROUP_SCREEN("reqZuqStockGroupGetHistoryChatList")},
    {"/qmxcptv1/", "qunChat", "sendChat", NO_GROUP_SCREEN("reqZuqStockGroupSendChat or reqZuqStockGroupSendFile")},
    {"/qmx/", "component/qunPaper", "getQunArticleList", NO_GROUP_SCREEN("reqZuqStockGroupNewspaperArticle")},
    {"/qmx/", "component/qunPaper", "getContent", NO_GROUP_SCREEN("reqZuqStockGroupArticleContent")},
    {"/qmx/", "component/qunPaper", "getReplyList", NO_GROUP_SCREEN("reqZuqStockGroupArticleReply")},
    {"/qmx/", "component/qunPaper", "reply", NO_GROUP_SCREEN("reqZuqStockGroupArticleAddReply")},
    {"/qmx/", "component/qunPaper", "deleteReview", NO_GROUP_SCREEN("ReqDeleteZuqStockGroupArticleReviewOrReply")},
    {"/qmxcptv1/", "component/stockPK", "",
     "the caller names the method (the contest page sends intoNoBegin, intoFight or intoResult, checked below)"},
    {"/qmx/", "user/login", "",
     NO_SCREEN("login:password:type: (it names no method): sign-in goes through user/mobilelogin")},
    {"/qmx/", "user/mbregist", "register",
     NO_SCREEN("reqRegisterByPhone: registration checks the code with codeVerify, then sends registerUser")},
    {"/qmx/", "user", "getPhoneNumbers",
     NO_SCREEN("reqForgotPasswordGetPhoneNumber: the reset takes the number typed in")},
    {"/qmx/", "user", "getOtherUserInfo", NO_SCREEN("reqTalkOtherUserInfo: a user's home page reads getMyUserInfo")},
    {"/qmx/", "user/otherAccount", "getCode",
     NO_SCREEN("reqBindingPhoneCode: binding a phone asks for the registration code of user/mbregist")},
    {"/qmxrt/", "company", "",
     "the caller names the method (the company pages send getStockNews, getDividend, ..., checked below)"},
    {"/qmx/", "chat/chatopp", "getchatcontent", NO_SCREEN("getchatcontent:msgType:msgLevel:")},
    {"/qmx/", "user/friend", "viewFriendsLimit",
     NO_SCREEN("reqFriendBaseInfo: the friend lists load with viewFriendsWithCache and getFrAction")},
    {"/qmx/", "user/friend", "getInviteFriendInfo", NO_SCREEN("getInviterInfo:")},
    {"/qmx/", "user", "delete",
     NO_SCREEN("reqDeleteFriend: a friend's home page removes the friend with user/friend deleteById")},
    {"/qmx/", "tagUser", "submitFriendByPhone",
     NO_SCREEN("reqSubmitFriendByPhone: the impression page submits by tag")},
    {"/qmx/", "squareSearch", "getHotSquare", NO_SCREEN("talkieGetHotSquare: the square loads with getSquare")},
};
#undef NO_SCREEN
#undef NO_GROUP_SCREEN

// The operations whose method the caller names (the catalogue knows only their servlet): what the
// screens send there.
struct Named {
    const char *basePath;
    const char *servlet;
    const char *method;
    const char *fullcode = ""; // the stock the company pages ask about
};
// A row passes when the catalogue has its servlet with an empty method, a feature answers the
// named method, and the reply holds more than one field. The catalogue cannot supply these
// methods, so a new one has to be added by hand.
const Named kCallerNamed[] = {
    {"/qmx/", "component/newsPaper", "findOtherCategory"},
    {"/qmx/", "component/newsPaper", "findPlate"},
    {"/qmxcptv1/", "component/stockPK", "intoNoBegin"},
    {"/qmxcptv1/", "component/stockPK", "intoFight"},
    {"/qmxcptv1/", "component/stockPK", "intoResult"},
    {"/qmxrt/", "company", "getStockNews", "sh600000"},
    {"/qmxrt/", "company", "getStockPlacard", "sh600000"},
    {"/qmxrt/", "company", "getStockReport", "sh600000"},
    {"/qmxrt/", "company", "getCompanyProfileInfo", "sh600000"},
    {"/qmxrt/", "company", "getCompanyFinanceInfo", "sh600000"},
    {"/qmxrt/", "company", "getDividend", "sh600000"},
    {"/qmxrt/", "company", "getStockMember", "sh600000"},
    {"/qmxrt/", "company", "getStockholder", "sh600000"},
    {"/qmxrt/", "company", "getCurrcapitalStockholder", "sh600000"},
    {"/qmxserverpn/", "user/push", "loginAndReg"},
    {"/qmxserverpn/", "user/push", "logout"},
};

// All three parts have to match, so the row for "user" and "delete" excuses only that operation,
// not one named delete on "user/friend". A row with an empty method excuses just the catalogue
// entry without a method, not every method of the servlet.
bool isExcused(const CatalogEntry &e)
{
    for (const Unanswered &u : kStillPlaceholders) {
        if (e.basePath == QLatin1String(u.basePath) && e.servlet == QLatin1String(u.servlet)
            && e.method == QLatin1String(u.method))
            return true;
    }
    return false;
}

// Builds the label used in failure messages: "fund" with "viewMainFund" gives
// "/qmxfund/fund?method=viewMainFund", while an entry without a method stays "/qmxrt/company".
QString nameOf(const CatalogEntry &e)
{
    return e.basePath + e.servlet + (e.method.isEmpty() ? QString() : QStringLiteral("?method=") + e.method);
}

// GoogleTest builds a new fixture for each test, so each one gets its own folder, push line and
// filled server, and a token bound in one test is not seen by another. The fixture does not start
// the server: tests call answererOf and dispatch on it directly, without HTTP.
class ProgramStandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on the
        // folder, the push line and the demo account being there.
        ASSERT_TRUE(m_folder.isValid());
        m_push = std::make_shared<PushStandin>();
        ASSERT_TRUE(m_push->listen(0));
        ProgramStandinOptions options;
        options.dataFolder = m_folder.path();
        // The fixture keeps its own reference, so the last test can look into the same push object
        // that the installation was given.
        options.push = m_push;
        options.livingFeed = false;
        // Fills m_server in place and returns access to the stores behind it; the account lookup
        // below and requestOf both need them.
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
        // For "user" and "delete" this gives "/qmx/user.do"; the method travels in the query, not
        // in the path.
        request.path = e.basePath + e.servlet + QStringLiteral(".do");
        request.operation = e.method.isEmpty() ? e.servlet : e.method;
        if (!e.method.isEmpty())
            request.queryFields << qMakePair(QStringLiteral("method"), e.method);
        // The session is opened in the account store that came back from the installation, and
        // each call of requestOf opens one anew.
        request.queryFields << qMakePair(QStringLiteral("userId"), m_demoId)
                            << qMakePair(QStringLiteral("sessionid"), m_filled.accounts->openSession(m_demoId));
        return request;
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, is removed
    // only after the members that were set up on it are gone. Keep it first.
    QTemporaryDir m_folder;
    StandinServer m_server;
    std::shared_ptr<PushStandin> m_push;
    ProgramStandin m_filled;
    QString m_demoId;
};

// Goes through the catalogue and collects each unexcused placeholder before checking, so one run
// names all the gaps instead of stopping at the first. Only who answers matters here; the replies
// are not looked at.
TEST_F(ProgramStandinTest, EveryOperationOfTheClientIsServedByAFeature)
{
    // An empty catalogue would let the loop below pass without checking anything.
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
        // Asks for exactly the placeholder, so a row also fails when a canned reply or the quote
        // server has taken the operation over, not just a route.
        EXPECT_EQ(m_server.answererOf(requestOf(e)), StandinServer::Answerer::Placeholder) << nameOf(e).toStdString();
    }
}

TEST_F(ProgramStandinTest, TheMethodsTheCallersNameAreServedByAFeature)
{
    for (const Named &n : kCallerNamed) {
        // The empty method looks up the servlet's bare entry; a servlet catalogued only with named
        // methods fails the check below.
        const CatalogEntry servlet{QLatin1String(n.basePath), QLatin1String(n.servlet), QString()};
        bool catalogued = false;
        for (const CatalogEntry &known : OperationCatalog::entries())
            catalogued = catalogued || (known.basePath == servlet.basePath && known.servlet == servlet.servlet
                                        && known.method.isEmpty());
        EXPECT_TRUE(catalogued) << nameOf(servlet).toStdString();
        const CatalogEntry e{servlet.basePath, servlet.servlet, QLatin1String(n.method)};
        const StandinServer::Answerer answerer = m_server.answererOf(requestOf(e));
        // Narrower than the first test: an answer from the quote server does not count for these
        // methods.
        EXPECT_TRUE(answerer == StandinServer::Answerer::Route || answerer == StandinServer::Answerer::Canned)
            << nameOf(e).toStdString();
        // Not the catalogue's bare answer under another name.
        StandinRequest request = requestOf(e);
        // Tests the first character: the default empty string ends at once, so the newsPaper,
        // stockPK and push rows send no stock.
        if (*n.fullcode)
            request.queryFields << qMakePair(QStringLiteral("fullcode"), QLatin1String(n.fullcode));
        // A body that is not a JSON object parses to an empty one, so size 0 fails the check below
        // just as the lone success field, size 1, does.
        const QJsonObject reply = QJsonDocument::fromJson(m_server.dispatch(request).body).object();
        EXPECT_GT(reply.size(), 1) << nameOf(e).toStdString();
    }
}

TEST_F(ProgramStandinTest, ThePushTokenBindingReachesThePushServer)
{
    // The home screen binds the device's push token at sign-in; the chat's pushes depend on it.
    CatalogEntry e{QStringLiteral("/qmxserverpn/"), QStringLiteral("user/push"), QString()};
    // The entry has no method, so requestOf sets the operation to "user/push" and adds no method
    // field; the lines below put in both by hand, along with the token.
    StandinRequest request = requestOf(e);
    request.operation = QStringLiteral("loginAndReg");
    request.queryFields << qMakePair(QStringLiteral("method"), QStringLiteral("loginAndReg"))
                        << qMakePair(QStringLiteral("token"), QStringLiteral("<0a1b2c3d 4e5f6a7b>"));
    ASSERT_EQ(m_server.answererOf(request), StandinServer::Answerer::Route);
    m_server.dispatch(request);
    // The token was sent as "<0a1b2c3d 4e5f6a7b>" and is looked up without the brackets and the
    // space, so the check also covers that the binding reduces it to its bare hex digits.
    EXPECT_EQ(m_push->userOfToken(QStringLiteral("0a1b2c3d4e5f6a7b")), m_demoId);
}

} // namespace
