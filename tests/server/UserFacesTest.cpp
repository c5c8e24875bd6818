// One face per user: every reply that lists users (the feedback board's writers, a paper's
// subscribers and an article's commenters, a talk show's listeners, guests, speakers and column
// subscribers) gives each the picture the account keeps or, without one, the drawn face with the
// first character of the name, at the address the friend lists and the chats give the same user.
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
        options.clock = [] { return QDateTime(QDate(2026, 3, 13), QTime(7, 30), Qt::UTC); };
        m_market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        friend_index::addDemoFriends(*m_store);
        m_server.attachAccountStore(m_store);
        const auto files = std::make_shared<VoiceFileStore>();
        m_talk = installTalkShowStandin(m_server, m_store, files);
        m_forum = installStockForumStandin(m_server, m_market->listing(), m_store);
        m_papers = installNewspaperStandin(m_server, m_market, m_store, m_forum, QString(), files);
        installSettingsRoutes(m_server, m_store, m_market);
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<standintest::RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
    }

    QVariantMap post(const QString &path, UserFacesFields fields)
    {
        const QString user = QStringLiteral("10001");
        fields.append({QStringLiteral("userId"), user});
        fields.append({QStringLiteral("sessionid"), m_store->openSession(user)});
        QByteArray body;
        for (const auto &f : std::as_const(fields))
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
        const standintest::HttpAnswer answer = m_http->request("POST", path.toUtf8(), body, 60000);
        EXPECT_EQ(answer.status, 200) << path.toStdString();
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }

    // The maps anywhere in a reply that name a user and that user's picture.
    static QList<QVariantMap> people(const QVariant &tree)
    {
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
    const UserFacesCase &c = GetParam();
    const QVariantMap reply = post(QString::fromLatin1(c.path), c.fields);
    const QList<QVariantMap> listed = people(reply);
    ASSERT_FALSE(listed.isEmpty()) << QJsonDocument::fromVariant(reply).toJson().left(600).toStdString();
    for (const QVariantMap &person : listed) {
        const QString id = person.value(QStringLiteral("userId")).toString();
        const QString name = person.value(QStringLiteral("userName"), person.value(QStringLiteral("name"))).toString();
        const std::optional<StandinAccount> account = m_store->account(id);
        const QString expected = standinpictures::avatarAddress(account ? account->headurl : QString(), id,
                                                                m_server.httpPort(), account ? account->name : name);
        EXPECT_EQ(person.value(QStringLiteral("headurl")).toString().toStdString(), expected.toStdString()) << "user " << id.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, UserFaces, ::testing::ValuesIn(kUserFacesCases),
                         [](const ::testing::TestParamInfo<UserFacesCase> &info) { return std::string(info.param.name); });

} // namespace
