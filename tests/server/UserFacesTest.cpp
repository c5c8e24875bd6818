// One face per user: every reply that lists users (the feedback board's writers, a paper's
// subscribers and an article's commenters, a talk show's listeners, guests, speakers and column
// subscribers) gives each the picture the account keeps or, without one, the drawn face with the
// first character of the name, at the address the friend lists and the chats give the same user;
// and a talk show's listeners and commenters who are accounts are called by the accounts' names.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "NewspaperStandin.h"
#include "SettingsRoutes.h"
#include "SimulatedMarket.h"
#include "StandinClient.h"
#include "StandinPictures.h"
#include "StandinServer.h"
#include "StockForumStandin.h"
#include "TalkShowStandin.h"
#include "VoiceFileStore.h"

#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using UserFacesFields = QList<QPair<QString, QString>>;

// One request whose reply lists users. The name becomes the test's suffix, so it must be unique
// and hold only characters allowed in a test name; the fields exclude the user and the session,
// which post() adds.
struct UserFacesCase {
    const char *name;
    const char *path;
    UserFacesFields fields;
};

const UserFacesCase kUserFacesCases[] = {
    {"FeedbackWriters", "/qmx/news/newsRecord.do", {{"method", "findFeedBackList"}, {"time", "0"}}},
    {"PaperSubscribers", "/qmx/component/newsPaperOpp.do", {{"method", "findSubscriberInfo"}, {"paperId", "101"}, {"page", "1"}}},
    {"TalkListeners", "/qmxcptv1/talkContent.do", {{"method", "getListen"}, {"issueId", "5001"}, {"start", "0"}, {"num", "20"}}},
    {"TalkSpeakers", "/qmxcptv1/talkContent.do", {{"method", "getSpeak"}, {"issueId", "5001"}, {"floor", "1"}, {"count", "20"}}},
    {"TalkGuests", "/qmxcptv1/talkOpp.do", {{"method", "getIssueGuest"}, {"issueId", "5001"}}},
    {"TalkColumnSubscribers", "/qmxcptv1/talkOpp.do", {{"method", "getOrderUser"}, {"talkId", "301"}, {"page", "1"}}},
};

class UserFaces : public ::testing::TestWithParam<UserFacesCase> {
protected:
    void SetUp() override
    {
        SimulatedMarket::Options options;
        // A fixed clock keeps the market's time independent of the day and hour of the run.
        options.clock = [] { return QDateTime(QDate(2026, 3, 13), QTime(7, 30), Qt::UTC); };
        m_market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        // The demo accounts are added first, so they are in the store when the friends are set up.
        friend_index::addDemoFriends(*m_store);
        m_server.attachAccountStore(m_store);
        // The talk shows and the papers share this one voice store.
        const auto files = std::make_shared<VoiceFileStore>();
        m_talk = installTalkShowStandin(m_server, m_store, files);
        m_forum = installStockForumStandin(m_server, m_market->listing(), m_store);
        // The papers take the forum, so it has to be installed before them.
        m_papers = installNewspaperStandin(m_server, m_market, m_store, m_forum, QString(), files);
        installSettingsRoutes(m_server, m_store, m_market);
        // The port is read for the connection only after a successful start. A failed assertion
        // here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<standintest::RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
    }

    // Sends the fields as a form in the name of the user, with a session opened for that call. The
    // fields are taken by value, so appending leaves the case table unchanged. A reply that is not
    // a JSON object comes back as an empty map, which callers notice by the missing list or
    // success flag.
    QVariantMap post(const QString &path, UserFacesFields fields, const QString &user = QStringLiteral("10001"))
    {
        fields.append({QStringLiteral("userId"), user});
        fields.append({QStringLiteral("sessionid"), m_store->openSession(user)});
        QByteArray body;
        // Names and values are percent-encoded, so Chinese text and separators survive. The pairs
        // ("method", "getListen") and ("userId", "10001") become method=getListen&userId=10001.
        for (const auto &f : std::as_const(fields))
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
        const standintest::HttpAnswer answer = m_http->request("POST", path.toUtf8(), body, 60000);
        EXPECT_EQ(answer.status, 200) << path.toStdString();
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }

    // The maps anywhere in a reply that name a user and that user's picture.
    static QList<QVariantMap> people(const QVariant &tree)
    {
        // Walks maps and lists to any depth. A map that matches is also searched further, so a
        // user nested in another user's entry is found too. An entry with a userId but no headurl
        // is not collected, and so not compared.
        QList<QVariantMap> found;
        if (tree.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = tree.toMap();
            if (map.contains(QStringLiteral("userId")) && map.contains(QStringLiteral("headurl")))
                found << map;
            for (const QVariant &v : map)
                found << people(v);
        } else if (tree.typeId() == QMetaType::QVariantList) {
            for (const QVariant &v : tree.toList())
                found << people(v);
        }
        return found;
    }

    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_store;
    StandinServer m_server;
    std::shared_ptr<TalkShowStandin> m_talk;
    std::shared_ptr<StockForumStandin> m_forum;
    std::shared_ptr<NewspaperStandin> m_papers;
    std::unique_ptr<standintest::RawHttp> m_http;
};

TEST_P(UserFaces, EveryListedUserHasTheFaceEveryOtherListGivesThem)
{
    // An account's expected face comes from the store's picture and name, not from the reply, so a
    // stale name in a list shows up as a wrong address. For a user without an account, the name in
    // the reply is used with an empty picture.
    const UserFacesCase &c = GetParam();
    const QVariantMap reply = post(QString::fromLatin1(c.path), c.fields);
    const QList<QVariantMap> listed = people(reply);
    // An empty list would pass the loop below without checking anything, so it fails here and
    // shows the start of the reply.
    ASSERT_FALSE(listed.isEmpty()) << QJsonDocument::fromVariant(reply).toJson().left(600).toStdString();
    for (const QVariantMap &person : listed) {
        const QString id = person.value(QStringLiteral("userId")).toString();
        // Replies call the user either userName or name; the first wins where both are present.
        const QString name = person.value(QStringLiteral("userName"), person.value(QStringLiteral("name"))).toString();
        const std::optional<StandinAccount> account = m_store->account(id);
        const QString expected = standinpictures::avatarAddress(account ? account->headurl : QString(), id,
                                                                m_server.httpPort(), account ? account->name : name);
        EXPECT_EQ(person.value(QStringLiteral("headurl")).toString().toStdString(), expected.toStdString()) << "user " << id.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, UserFaces, ::testing::ValuesIn(kUserFacesCases),
                         [](const ::testing::TestParamInfo<UserFacesCase> &info) { return std::string(info.param.name); });

// A suite name of its own lets TEST_F reuse the set-up, since one suite cannot mix TEST_F and
// TEST_P. Tests here have no parameter and must not call GetParam().
class TalkShowAccountNames : public UserFaces {};

TEST_F(TalkShowAccountNames, ListenersAndCommentersWhoAreAccountsAreCalledByTheirNames)
{
    // The second demo account, which the talk shows have never seen, listens to an issue and
    // comments on it; the first replies to the comment.
    const QString listener = QStringLiteral("10002");
    const std::optional<StandinAccount> account = m_store->account(listener);
    ASSERT_TRUE(account);
    const QString name = account->name;
    ASSERT_FALSE(name.isEmpty());
    const QString issue = QStringLiteral("5001");
    // The listener is passed as the user here and for the comment; calls without that argument act
    // as 10001.
    ASSERT_TRUE(post("/qmxcptv1/talkContent.do", {{"method", "addListen"}, {"issueId", issue}}, listener).value("success").toBool());
    ASSERT_TRUE(post("/qmxcptv1/talkSend.do", {{"method", "addComment"}, {"issueId", issue}, {"type", "text"}, {"content", "讲得透彻"}},
                     listener)
                    .value("success")
                    .toBool());
    // Asks the server anew on each call, so comments added in between are seen.
    const auto comments = [&] {
        return post("/qmxcptv1/talkContent.do", {{"method", "getComment"}, {"issueId", issue}}).value("commentList").toList();
    };
    // The id is known only from the list, where the comment is found by its author. The reply
    // needs it to point at that comment.
    QString commentId;
    for (const QVariant &c : comments())
        if (c.toMap().value("userId").toString() == listener)
            commentId = c.toMap().value("commentId").toString();
    ASSERT_FALSE(commentId.isEmpty()) << "the comment is not listed";
    ASSERT_TRUE(post("/qmxcptv1/talkSend.do",
                     {{"method", "addComment"}, {"issueId", issue}, {"type", "text"}, {"content", "谢谢"}, {"replyId", commentId}})
                    .value("success")
                    .toBool());

    // Both lists are fetched after the listener has joined and commented, so the account must
    // appear in each.
    const struct {
        const char *where;
        QVariantList listed;
    } lists[] = {
        {"listeners", post("/qmxcptv1/talkContent.do", {{"method", "getListen"}, {"issueId", issue}, {"start", "0"}, {"num", "60"}})
                          .value("listenList")
                          .toList()},
        {"comments", comments()},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.where);
        // Without this flag, a list that lacks the account would pass, as the name checks run only
        // on its own entries.
        bool found = false;
        for (const QVariant &v : list.listed) {
            const QVariantMap person = v.toMap();
            if (person.value("userId").toString() != listener)
                continue;
            found = true;
            EXPECT_EQ(person.value("userName").toString(), name);
            // Not every entry has to carry a second name field, but one that does must agree with
            // userName.
            if (person.contains("name")) {
                EXPECT_EQ(person.value("name").toString(), name);
            }
        }
        EXPECT_TRUE(found) << "the account is not listed";
    }
    // The request sent only 谢谢. The server adds the text marker and the name of the comment's
    // author, so the stored content shows which name it used for the account.
    bool replied = false;
    for (const QVariant &v : comments())
        replied = replied || v.toMap().value("content").toString() == QStringLiteral("[qmx_text]=回复@%1：谢谢").arg(name);
    EXPECT_TRUE(replied) << "the reply does not name the account";
}

} // namespace
