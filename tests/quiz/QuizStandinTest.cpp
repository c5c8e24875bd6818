// The stand-in's quiz games, asked over loopback through the client's request builder: a new
// game's reply parsed for one and three players, a player's round of an existing game, and the
// refusals.
#include "quiz/RuzevodovirJsonParser.h"

#include "core/QMXBaseObj.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "server/AccountStore.h"
#include "server/FriendIndexRoutes.h"
#include "server/QuizStandin.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class QuizStandinTest : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
        friend_index::addDemoFriends(*accounts);
        quiz = installQuizRoutes(server, accounts);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        ComponentsNetWorkManage::netWorkRelease();
        const auto account = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        ASSERT_TRUE(account);
        userId = account->userId;
        friends = friend_index::friendsOf(*accounts, userId);
        ASSERT_GE(friends.size(), 2);
        qmxtest::signIn(userId, accounts->openSession(userId));
    }

    void TearDown() override
    {
        Session::current().signOut();
        ComponentsNetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    // The reply to "questionList", or an invalid QVariant when the request failed.
    QVariant start(const QString &gameId, const QString &players)
    {
        QMXBaseObj owner;
        QVariant reply;
        bool done = false;
        ComponentsNetWorkManage::shareSingleNetWork()->reqMultiRuzevodovirGameStart(
            &owner, userId, gameId, players,
            [&](const QVariant &r) {
                reply = r;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(qmxtest::waitFor([&] { return done; }, 10000));
        return reply;
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<QuizStandin> quiz;
    QString userId;
    QStringList friends;
};

TEST_F(QuizStandinTest, NewGamesForOneAndThreePlayers)
{
    for (const QStringList &players : {QStringList{userId}, QStringList{userId, friends.at(0), friends.at(1)}}) {
        const QVariant reply = start(QStringLiteral("0"), players.join(QLatin1Char(',')));
        ASSERT_TRUE(QMXBaseParserJson::parseBaseIsOk(reply));
        RuzevodovirJsonParser parser;
        const RuzevodovirUserList plist = parser.parsePlayersList(reply);
        ASSERT_EQ(plist.size(), players.size());
        for (qsizetype i = 0; i < plist.size(); ++i) {
            EXPECT_EQ(plist.at(i).userId, players.at(i));
            EXPECT_FALSE(plist.at(i).name.isEmpty());
            EXPECT_TRUE(plist.at(i).headurl.startsWith(QStringLiteral("http://127.0.0.1:")));
        }
        EXPECT_EQ(plist.at(0).state, 3); // the starter's round is on
        for (qsizetype i = 1; i < plist.size(); ++i)
            EXPECT_EQ(plist.at(i).state, 2);
        const auto list = parser.parseQuestionList(reply).value("qList").value<RuzevodovirQuestionList>();
        ASSERT_EQ(list.size(), QuizStandin::QuestionsPerGame);
        QSet<QString> ids;
        QSet<QString> texts;
        for (const RuzevodovirQuestionPtr &q : list) {
            EXPECT_EQ(q->isAnswer, 2);
            EXPECT_FALSE(q->gameId.isEmpty());
            EXPECT_EQ(q->gameId, list.first()->gameId);
            ASSERT_EQ(q->answerArray.size(), 4);
            int right = 0;
            for (const RuzevodovirAnswer &a : q->answerArray) {
                right += a.isRight;
                EXPECT_EQ(a.questionId, q->questionId);
                EXPECT_FALSE(a.answer.isEmpty());
            }
            EXPECT_EQ(right, 1);
            EXPECT_TRUE(q->answerArray.at(int(q->correctIndex)).isRight);
            ids.insert(q->questionId);
            texts.insert(q->question);
        }
        EXPECT_EQ(ids.size(), list.size());
        EXPECT_EQ(texts.size(), list.size()); // no question twice in a game
    }
    EXPECT_EQ(quiz->gameCount(), 2);
}

TEST_F(QuizStandinTest, AGameIsTheSameForEveryPlayerAndRefusesStrangers)
{
    const QVariant first = start(QStringLiteral("0"), userId + QLatin1Char(',') + friends.at(0));
    RuzevodovirJsonParser parser;
    const auto list = parser.parseGameQuestions(first);
    ASSERT_FALSE(list.isEmpty());
    const QString gameId = list.first()->gameId;
    const QVariant again = start(gameId, QString());
    const auto listAgain = parser.parseGameQuestions(again);
    ASSERT_EQ(listAgain.size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_EQ(listAgain.at(i)->questionId, list.at(i)->questionId);
        EXPECT_EQ(listAgain.at(i)->correctIndex, list.at(i)->correctIndex);
    }
    // A game of which the user is no player, and games that do not exist.
    const QString other = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount)->userId;
    qmxtest::signIn(other, accounts->openSession(other));
    userId = other;
    for (const QString &id : {gameId, QStringLiteral("999999"), QStringLiteral("abc")}) {
        const QVariant refused = start(id, QString());
        EXPECT_TRUE(QMXBaseParserJson::jsonHasKey(refused, QStringLiteral("success")));
        EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(refused)) << id.toStdString();
    }
}

TEST_F(QuizStandinTest, RefusesPlayerListsThatDoNotFit)
{
    const QString stranger = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount)->userId;
    QStringList six{userId};
    for (int i = 0; i < 5; ++i)
        six << QStringLiteral("%1").arg(20000 + i);
    const QStringList refused{
        QString(),                                   // nobody
        friends.at(0) + QLatin1Char(',') + userId,   // the starter not first
        userId + QLatin1Char(',') + userId,          // twice
        userId + QLatin1Char(',') + stranger,        // not a friend
        six.join(QLatin1Char(',')),                  // six players
    };
    for (const QString &players : refused) {
        const QVariant reply = start(QStringLiteral("0"), players);
        EXPECT_TRUE(QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("success")));
        EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(reply)) << players.toStdString();
    }
    EXPECT_EQ(quiz->gameCount(), 0);
}

TEST(QuizStoreTest, SameIdGivesTheSameGameAndAFileKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quiz.json"));
    auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    const QString user = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount)->userId;
    QuizStandin a(accounts, path);
    QuizStandin b(accounts);
    const QVariantMap ra = a.questionList(user, QStringLiteral("0"), user);
    const QVariantMap rb = b.questionList(user, QStringLiteral("0"), user);
    EXPECT_EQ(ra.value("qlist"), rb.value("qlist"));
    const QString gameId = ra.value("gameId").toString();
    QuizStandin reopened(accounts, path);
    EXPECT_EQ(reopened.gameCount(), 1);
    EXPECT_EQ(reopened.questionList(user, gameId, QString()).value("qlist"), ra.value("qlist"));
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(a.questionList(QString(), QStringLiteral("0"), user)));
    EXPECT_GE(QuizStandin::bank().size(), 80);
}

} // namespace
