// The stand-in's seeds speak only through its own people. On a fresh data folder, with both demo
// accounts signed in over HTTP and every reading operation of the catalogue asked by each (so that
// every store lays down what it seeds at a user's first request):
// - the second demo account (13900139000) has nothing in its name but its profile: no kept record
//   of any store names it (but the investor game's empty account, which its own first look opens),
//   no made-up activity, stock query or newspaper comment is its;
// - no seeded newspaper comment is an account's;
// - once the two have become friends through the operations a user sends (a request, its
//   acceptance), what the stores then lay down still holds nothing between them: only the request
//   and the friendship they made name them both;
// - the first demo account keeps its world: a friend request waiting for it (from one of the
//   stand-in's own people), its chats, rumours and arena games.
#include "AccountStore.h"
#include "ChatStandin.h"
#include "OperationCatalog.h"
#include "RestartedStandin.h"
#include "SocialStore.h"
#include "StandinClient.h"
#include "core/Encryption.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Named, not anonymous: the test programs are built in batches of files.
namespace seededworld {

using standintest::ask;
using standintest::Demo;
using standintest::Fields;
using standintest::RestartedStandinRun;

struct Session {
    QString userId;
    QString session;
};

// Signs the phone account in as the program does: its password's digest, a new session.
Session signIn(RestartedStandinRun &run, const QString &phone)
{
    const QVariantMap answer = ask(run, QString(), "/qmx/user/mobilelogin.do",
                                   {{"method", "login"}, {"type", "mb"}, {"userAccount", phone},
                                    {"password", Encryption::toMd5Str(AccountStore::DemoPassword)}, {"sessionGet", "1"}});
    return {answer.value(QStringLiteral("user")).toMap().value(QStringLiteral("userId")).toString(),
            answer.value(QStringLiteral("sessionid")).toString()};
}

bool reads(const QString &operation)
{
    static const char *const verbs[] = {"get", "find", "view", "query", "search", "list", "is", "show", "check", "count",
                                        "load", "scan", "last", "my", "into"};
    for (const char *verb : verbs) {
        const QString v = QLatin1String(verb);
        if (operation.startsWith(v) && (operation.size() == v.size() || !operation.at(v.size()).isLower()))
            return true;
    }
    return operation.endsWith(QLatin1String("List")) || operation.endsWith(QLatin1String("Info"));
}

// Every reading operation of the catalogue, asked by the user without further fields: each store
// lays down at its first request what it seeds for the user. Then the user's and the other's home
// page reads of the bare base.
void readEverything(RestartedStandinRun &run, const Session &who, const QString &other)
{
    for (const CatalogEntry &e : OperationCatalog::entries()) {
        if (e.method.isEmpty() || !reads(e.method))
            continue;
        const QByteArray path = (e.basePath + e.servlet + QStringLiteral(".do")).toUtf8();
        ask(run, who.userId, path.constData(), {{"method", e.method}}, who.session);
    }
    for (const QString &shown : {who.userId, other})
        for (const char *operation : {"getMsgDynamicByUserId", "getQueryStockByUserId"})
            ask(run, who.userId, "/", {{operation, shown + QStringLiteral("~99999999999999")}}, who.session);
}

// Whether a value holds nothing: the empty place a store keeps for whoever looked at it.
bool holdsNothing(const QJsonValue &value)
{
    return value.isNull() || (value.isArray() && value.toArray().isEmpty())
           || (value.isObject() && value.toObject().isEmpty()) || (value.isString() && value.toString().isEmpty());
}

// Where in a kept file a value or a key names the user: "file: key/key/index" (a store keyed by
// user id, an address book say, names him in its keys, unless what it keeps there is empty).
// Lists under a key that starts with "seeded" only note whom a store has laid its seed down for;
// "noticesRead" is when each user last read its own notices (the user's own doing).
void findUser(const QJsonValue &value, const QString &userId, const QString &where, QStringList &found)
{
    if (value.isString()) {
        if (value.toString() == userId)
            found << where;
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            findUser(array.at(i), userId, where + QLatin1Char('/') + QString::number(i), found);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key().startsWith(QLatin1String("seeded")) || it.key() == QLatin1String("noticesRead"))
                continue;
            if (it.key() == userId && !holdsNothing(it.value()))
                found << where + QLatin1Char('/') + it.key();
            findUser(it.value(), userId, where + QLatin1Char('/') + it.key(), found);
        }
    }
}

// Every place of the kept stores (the JSON files of the data folder, the accounts' own file
// aside: it holds the profile) that names the user; `allowed` lets a place pass.
QStringList placesNaming(RestartedStandinRun &run, const QString &folder, const QString &userId,
                         const std::function<bool(const QString &file, const QJsonObject &record)> &allowed = {})
{
    QStringList found;
    for (const QString &file : run.filled.keptFiles) {
        if (!file.endsWith(QLatin1String(".json")) || file == QLatin1String("accounts.json"))
            continue;
        QFile f(folder + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        // Record by record where the file is a list under its top keys, so a record may pass whole.
        const QJsonObject root = doc.object();
        for (auto top = root.begin(); top != root.end(); ++top) {
            if (top.key().startsWith(QLatin1String("seeded")) || top.key() == QLatin1String("noticesRead"))
                continue;
            const QString where = file + QLatin1Char(':') + top.key();
            if (top.key() == userId && !holdsNothing(top.value()))
                found << where;
            if (top.value().isArray()) {
                const QJsonArray records = top.value().toArray();
                for (qsizetype i = 0; i < records.size(); ++i) {
                    QStringList inRecord;
                    findUser(records.at(i), userId, where + QLatin1Char('/') + QString::number(i), inRecord);
                    if (!inRecord.isEmpty() && !(allowed && allowed(file, records.at(i).toObject())))
                        found << inRecord;
                }
            } else {
                QStringList inValue;
                findUser(top.value(), userId, where, inValue);
                if (!inValue.isEmpty() && !(allowed && allowed(file, top.value().toObject())))
                    found << inValue;
            }
        }
    }
    return found;
}

// The investor game opens a player's account, nothing in it but the starting cash, when the player
// first looks at the game: the user's own doing, no seed.
bool openedByTheUser(const QString &file, const QJsonObject &record)
{
    if (file != QLatin1String("investor.json"))
        return false;
    for (const char *kept : {"positions", "holdings", "orders", "fundEvents"})
        if (!record.value(QLatin1String(kept)).toArray().isEmpty())
            return false;
    return true;
}

QVariantList listOf(const QVariantMap &answer, const char *key)
{
    return answer.value(QLatin1String(key)).toList();
}

// The authors of every comment on every placement of every newspaper, as a reader pages through them.
QStringList newspaperCommenters(RestartedStandinRun &run, const Session &reader)
{
    QStringList authors;
    for (int paper = 101; paper <= 142; ++paper) {
        for (int page = 1; page < 50; ++page) {
            const QVariantList placements = listOf(
                ask(run, reader.userId, "/qmx/component/newsPaperOpp.do",
                    {{"method", "getArticleListByPaperId"}, {"paperId", QString::number(paper)}, {"page", QString::number(page)}},
                    reader.session),
                "pList");
            if (placements.isEmpty())
                break;
            for (const QVariant &pl : placements) {
                const QString id = pl.toMap().value(QStringLiteral("paperRelArticleId")).toString();
                for (int replies = 1; replies < 50; ++replies) {
                    const QVariantList comments = listOf(
                        ask(run, reader.userId, "/qmx/component/newsPaperOpp.do",
                            {{"method", "getReplyList"}, {"paperRelArticleId", id}, {"page", QString::number(replies)}},
                            reader.session),
                        "replyList");
                    if (comments.isEmpty())
                        break;
                    for (const QVariant &c : comments)
                        authors << c.toMap().value(QStringLiteral("userId")).toString();
                }
            }
        }
    }
    return authors;
}

// How many places of each file, then the first places themselves.
QString joined(const QStringList &places)
{
    QMap<QString, int> perFile;
    for (const QString &place : places)
        ++perFile[place.section(QLatin1Char(':'), 0, 0)];
    QStringList counts;
    for (auto it = perFile.cbegin(); it != perFile.cend(); ++it)
        counts << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    return counts.join(QStringLiteral(", ")) + QStringLiteral("\n  ") + places.mid(0, 30).join(QStringLiteral("\n  "));
}

class SeededWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_run = std::make_unique<RestartedStandinRun>(m_folder.path());
        ASSERT_TRUE(m_run->started);
        m_first = signIn(*m_run, AccountStore::DemoAccount);
        m_second = signIn(*m_run, AccountStore::NewDemoAccount);
        ASSERT_EQ(m_first.userId, Demo);
        ASSERT_FALSE(m_second.userId.isEmpty());
        ASSERT_FALSE(m_first.session.isEmpty() || m_second.session.isEmpty());
    }

    QTemporaryDir m_folder;
    std::unique_ptr<RestartedStandinRun> m_run;
    Session m_first;
    Session m_second;
};

TEST_F(SeededWorld, TheSecondDemoAccountStartsWithNothingInItsName)
{
    readEverything(*m_run, m_second, m_first.userId);
    readEverything(*m_run, m_first, m_second.userId);

    const QStringList kept = placesNaming(*m_run, m_folder.path(), m_second.userId, openedByTheUser);
    EXPECT_TRUE(kept.isEmpty()) << kept.size() << " kept records name the second demo account:\n  " << joined(kept).toStdString();

    // Nothing made up in its name, as its friend's home page or its own would show it.
    for (const Session &reader : {m_first, m_second}) {
        for (const char *operation : {"getMsgDynamicByUserId", "getQueryStockByUserId"}) {
            const QVariantList listed = listOf(ask(*m_run, reader.userId, "/",
                                                   {{operation, m_second.userId + QStringLiteral("~99999999999999")}},
                                                   reader.session),
                                               "msgDyList");
            EXPECT_TRUE(listed.isEmpty()) << operation << " read by " << reader.userId.toStdString() << ": "
                                          << listed.size() << " items, the first titled \""
                                          << listed.value(0).toMap().value(QStringLiteral("title")).toString().toStdString() << "\"";
        }
    }

    // The newspapers' comments are the stand-in's own people's, never an account's.
    const QStringList commenters = newspaperCommenters(*m_run, m_first);
    ASSERT_GT(commenters.size(), 100) << "the newspapers' seeded comments were not all read";
    for (const Session &account : {m_first, m_second})
        EXPECT_EQ(commenters.count(account.userId), 0) << "seeded comments by " << account.userId.toStdString();
}

TEST_F(SeededWorld, NothingSeededPassesBetweenTheDemoAccountsOnceTheyAreFriends)
{
    // As their users would: the second asks the first, the first accepts.
    ASSERT_TRUE(ask(*m_run, m_second.userId, "/qmx/user/addfriend.do", {{"ufId", m_first.userId}, {"content", "你好，加个好友"}},
                    m_second.session)
                    .value(QStringLiteral("success"))
                    .toBool());
    ASSERT_TRUE(ask(*m_run, m_first.userId, "/qmx/user/friend.do", {{"method", "acceptFriend"}, {"ufId", m_second.userId}},
                    m_first.session)
                    .value(QStringLiteral("success"))
                    .toBool());
    ASSERT_TRUE(m_run->filled.accounts->social().areFriends(m_first.userId, m_second.userId));

    readEverything(*m_run, m_first, m_second.userId);
    readEverything(*m_run, m_second, m_first.userId);

    // Only what they did names the second account: the request and the friendship (the social
    // store's rows) and the request's notices.
    const QStringList kept = placesNaming(*m_run, m_folder.path(), m_second.userId, [](const QString &file, const QJsonObject &record) {
        return openedByTheUser(file, record) || file == QLatin1String("social.json")
               || (file == QLatin1String("notices.json") && record.value(QStringLiteral("msgType")).toString() == QLatin1String("fr"));
    });
    EXPECT_TRUE(kept.isEmpty()) << kept.size() << " kept records name the second demo account:\n  " << joined(kept).toStdString();
    const QVariantList activity = listOf(ask(*m_run, m_first.userId, "/",
                                             {{"getMsgDynamicByUserId", m_second.userId + QStringLiteral("~99999999999999")}},
                                             m_first.session),
                                         "msgDyList");
    EXPECT_TRUE(activity.isEmpty()) << activity.size() << " activity items of the new friend";

    // Nor is the new friend made to have read anything: the readers of an article are the stand-in's
    // own people.
    int readersListed = 0;
    for (int article = 1; article <= 40; ++article) {
        const QVariantList readers =
            listOf(ask(*m_run, m_first.userId, "/qmx/user/friend.do",
                       {{"method", "getDoFriend"}, {"params", QStringLiteral("\"paperRelArticleId\":%1").arg(article)}},
                       m_first.session),
                   "do");
        readersListed += int(readers.size());
        for (const QVariant &reader : readers)
            EXPECT_NE(reader.toMap().value(QStringLiteral("userId")).toString(), m_second.userId)
                << "the new friend is listed as a reader of article " << article;
    }
    EXPECT_GT(readersListed, 0) << "no article listed a reader";
}

TEST_F(SeededWorld, TheFirstDemoAccountKeepsItsWorld)
{
    readEverything(*m_run, m_first, m_second.userId);
    AccountStore &accounts = *m_run->filled.accounts;

    // A friend request waits for it, from one of the stand-in's own people.
    int waiting = 0;
    for (const SocialStore::Record &r : accounts.social().recordsOf(m_first.userId)) {
        if (r.status != 2)
            continue;
        ++waiting;
        EXPECT_FALSE(accounts.signsIn(r.other)) << "a seeded request from " << r.other.toStdString();
    }
    EXPECT_GE(waiting, 1);

    // Its chats, each with the stand-in's own people only.
    const QList<ChatStandin::Topic> topics = m_run->filled.chats->topicsOf(m_first.userId);
    EXPECT_GE(topics.size(), 4);
    for (const ChatStandin::Topic &t : topics) {
        EXPECT_FALSE(t.messages.isEmpty()) << "topic " << t.topicId.toStdString();
        for (const QString &member : t.members)
            EXPECT_TRUE(member == m_first.userId || !accounts.signsIn(member)) << "topic " << t.topicId.toStdString();
    }

    // Its rumours (its own and its friends') and its arena games.
    const QVariantMap rumours = ask(*m_run, m_first.userId, "/qmxcptv1/grapevine.do",
                                    {{"method", "findGrapeVineByType"}, {"type", "1"}, {"page", "1"}}, m_first.session);
    EXPECT_FALSE(rumours.value(QStringLiteral("gvList")).toList().isEmpty())
        << QJsonDocument::fromVariant(rumours).toJson(QJsonDocument::Compact).left(300).toStdString();
    const QVariantMap games = ask(*m_run, m_first.userId, "/qmxcptv1/kline/arena.do", {{"method", "viewMainKlineArena"}},
                                  m_first.session);
    EXPECT_FALSE(games.value(QStringLiteral("list")).toList().isEmpty())
        << QJsonDocument::fromVariant(games).toJson(QJsonDocument::Compact).left(300).toStdString();
}

} // namespace seededworld
