// The stand-in's quiz games, asked over loopback through the client's request builder: a new
// game's reply parsed for one and three players, a player's round of an existing game, and the
// refusals.
#include "QuizStandinFixture.h"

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

using QuizStandinTest = quiztest::QuizStandinFixture;

// Runs the same checks on a solo game and a team game, because the player list decides how many
// entries the reply holds while the questions must look alike in both.
TEST_F(QuizStandinTest, NewGamesForOneAndThreePlayers)
{
    // The id "0" asks for a new game, so the two passes leave two games behind, which the count at
    // the end confirms.
    for (const QStringList &players : {QStringList{userId}, QStringList{userId, friends.at(0), friends.at(1)}}) {
        const QVariant reply = start(QStringLiteral("0"), players.join(QLatin1Char(',')));
        ASSERT_TRUE(QMXBaseParserJson::parseBaseIsOk(reply));
        RuzevodovirJsonParser parser;
        const RuzevodovirUserList plist = parser.parsePlayersList(reply);
        // The sizes must agree before the loop, as at(i) is used on both lists and must stay in
        // range.
        ASSERT_EQ(plist.size(), players.size());
        for (qsizetype i = 0; i < plist.size(); ++i) {
            EXPECT_EQ(plist.at(i).userId, players.at(i));
            EXPECT_FALSE(plist.at(i).name.isEmpty());
            EXPECT_TRUE(plist.at(i).headurl.startsWith(QStringLiteral("http://127.0.0.1:")));
        }
        EXPECT_EQ(plist.at(0).state, 3); // the starter's round is on
        for (qsizetype i = 1; i < plist.size(); ++i)
            EXPECT_EQ(plist.at(i).state, 2);
        // The list travels inside a QVariant. If it held another type, value() would give an empty
        // list, which the size assertion below catches.
        const auto list = parser.parseQuestionList(reply).value("qList").value<RuzevodovirQuestionList>();
        ASSERT_EQ(list.size(), QuizStandin::QuestionsPerGame);
        QSet<QString> ids;
        QSet<QString> texts;
        for (const RuzevodovirQuestionPtr &q : list) {
            // 2 is the state of a question that nobody has answered yet, so a new game has it
            // throughout.
            EXPECT_EQ(q->isAnswer, 2);
            EXPECT_FALSE(q->gameId.isEmpty());
            EXPECT_EQ(q->gameId, list.first()->gameId);
            ASSERT_EQ(q->answerArray.size(), 4);
            // Adds up the flags of the four options. The sum must be exactly 1, and correctIndex
            // has to point at that same option, so the two ways of marking the right answer cannot
            // drift apart.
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
        // A set drops duplicates, so it is as large as the list only when no id repeats. The texts
        // are checked separately because two ids could still carry the same question.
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
    // A request for an existing game names it by id and leaves the player list empty.
    const QVariant again = start(gameId, QString());
    const auto listAgain = parser.parseGameQuestions(again);
    ASSERT_EQ(listAgain.size(), list.size());
    // Compares position by position, so both the order of the questions and the place of the right
    // option must survive a second request.
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_EQ(listAgain.at(i)->questionId, list.at(i)->questionId);
        EXPECT_EQ(listAgain.at(i)->correctIndex, list.at(i)->correctIndex);
    }
    // A game of which the user is no player, and games that do not exist.
    const QString other = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount)->userId;
    // Both the session and userId have to change, because start() sends userId explicitly.
    qmxtest::signIn(other, accounts->openSession(other));
    userId = other;
    // The first id is a real game between the first account and a friend, the second has no game,
    // and the third is not even a number.
    for (const QString &id : {gameId, QStringLiteral("999999"), QStringLiteral("abc")}) {
        const QVariant refused = start(id, QString());
        // A failed request leaves the reply invalid. Asking for the "success" key first makes sure
        // the server really answered and that the answer was a refusal.
        EXPECT_TRUE(QMXBaseParserJson::jsonHasKey(refused, QStringLiteral("success")));
        EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(refused)) << id.toStdString();
    }
}

// Each list breaks one rule for the players of a new game, and the final count shows that a
// refused request leaves no game behind.
TEST_F(QuizStandinTest, RefusesPlayerListsThatDoNotFit)
{
    const QString stranger = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount)->userId;
    // The starter and the ids 20000 to 20004 make six players.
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

// Calls the store directly, without a server, to check that games are reproducible and that they
// persist.
TEST(QuizStoreTest, SameIdGivesTheSameGameAndAFileKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quiz.json"));
    auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    const QString user = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount)->userId;
    // The first store writes to a file and the second is given no path, so equal results cannot
    // come from shared storage.
    QuizStandin a(accounts, path);
    QuizStandin b(accounts);
    const QVariantMap ra = a.questionList(user, QStringLiteral("0"), user);
    const QVariantMap rb = b.questionList(user, QStringLiteral("0"), user);
    // The entries carry their gameId, so equality also means that both stores gave their first
    // game the same id.
    EXPECT_EQ(ra.value("qlist"), rb.value("qlist"));
    const QString gameId = ra.value("gameId").toString();
    // The first store is still alive here, so the game must already have been written when
    // questionList() returned and not only on destruction.
    QuizStandin reopened(accounts, path);
    EXPECT_EQ(reopened.gameCount(), 1);
    EXPECT_EQ(reopened.questionList(user, gameId, QString()).value("qlist"), ra.value("qlist"));
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(a.questionList(QString(), QStringLiteral("0"), user)));
    EXPECT_GE(QuizStandin::bank().size(), 80);
}

// Follows one game of two players through refused, complete and failed rounds, then reads back
// what the store kept for each question and player.
TEST(QuizStoreTest, SubmitsKeepStatesNamesAndScores)
{
    auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    friend_index::addDemoFriends(*accounts);
    const QString user = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount)->userId;
    const QString mate = friend_index::friendsOf(*accounts, user).value(0);
    ASSERT_FALSE(mate.isEmpty());
    QuizStandin store(accounts);
    const QVariantMap game = store.questionList(user, QStringLiteral("0"), user + QLatin1Char(',') + mate);
    const QString gameId = game.value("gameId").toString();
    QStringList ids;
    for (const QVariant &q : game.value("qlist").toList())
        ids << q.toMap().value("questionId").toString();
    ASSERT_EQ(ids.size(), QuizStandin::QuestionsPerGame);
    // An answer is a comma-separated list of "questionId:result", where 1 is right, 0 wrong and 3
    // skipped. The desc text has the same shape and marks the questions on which a tool was used.
    const auto submit = [&](const QString &who, const QString &answer, const QString &desc) {
        return store.submitAnswers(who, {{"gameId", gameId}, {"answer", answer}, {"desc", desc}});
    };
    // Malformed results change nothing.
    const QString otherGame = QString::number(gameId.toLongLong() + 1) + QStringLiteral("01:1");
    // In turn: empty, an unknown question, a result out of range, no result, another game's
    // question, and a good entry followed by a bad one. The last shows that one bad entry refuses
    // the whole submit. The valid submit below still scores exactly 10, so none of these left a
    // trace.
    for (const QString &bad : {QString(), QStringLiteral("x:1"), ids.at(0) + QStringLiteral(":7"), ids.at(0),
                               otherGame, ids.at(0) + QStringLiteral(":1,") + QStringLiteral("1:1")})
        EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(submit(user, bad, QString()))) << bad.toStdString();
    // The answer is valid here, so the refusal comes from the malformed desc alone.
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(submit(user, ids.at(0) + QStringLiteral(":1"), QStringLiteral("zz"))));
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(
        store.submitAnswers(user, {{"gameId", QStringLiteral("1")}, {"answer", ids.at(0) + QStringLiteral(":1")}})));
    // Five right in a row complete the round: the first group of five is worth 10.
    const QStringList five{ids.at(0) + ":1", ids.at(1) + ":1", ids.at(2) + ":1", ids.at(3) + ":1", ids.at(4) + ":1"};
    const QVariantMap done = submit(user, five.join(QLatin1Char(',')), ids.at(2) + QStringLiteral(":1"));
    ASSERT_TRUE(QMXBaseParserJson::parseBaseIsOk(done));
    // State 1 is a completed round; the mate's failed round below ends with 0.
    EXPECT_EQ(done.value("state").toInt(), 1);
    EXPECT_EQ(store.score(user), 10);
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(submit(user, five.join(QLatin1Char(',')), QString()))); // once
    // The mate skips one and fails the next.
    const QVariantMap failed = submit(mate, ids.at(5) + QStringLiteral(":3,") + ids.at(6) + QStringLiteral(":0"), QString());
    ASSERT_TRUE(QMXBaseParserJson::parseBaseIsOk(failed));
    EXPECT_EQ(failed.value("state").toInt(), 0);
    // The mate got nothing right, yet has the team's 10 points for the run of five, as
    // tierPoints(5, false) gives.
    EXPECT_EQ(store.score(mate), 10);
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(submit(QStringLiteral("424242"), five.join(QLatin1Char(',')), QString())));
    const QVariantList qlist = store.questionList(user, gameId, QString()).value("qlist").toList();
    // Indexes 0 to 4 are the first player's right answers, 5 is the mate's skip, 6 the mate's
    // mistake, and 7 was never reached, so it keeps the initial 2.
    const QList<int> states{1, 1, 1, 1, 1, 3, 0, 2};
    for (int i = 0; i < states.size(); ++i)
        EXPECT_EQ(qlist.at(i).toMap().value("isAnswer").toInt(), states.at(i)) << i;
    // Index 2 was the one named in desc.
    EXPECT_EQ(qlist.at(2).toMap().value("isUseTool").toInt(), 1);
    EXPECT_EQ(qlist.at(0).toMap().value("name").toString(), accounts->account(user)->name);
    EXPECT_FALSE(qlist.at(5).toMap().value("name").toString().isEmpty());
    const QVariantList plist = store.questionList(user, gameId, QString()).value("plist").toList();
    EXPECT_EQ(plist.at(0).toMap().value("state").toInt(), 1);
    EXPECT_EQ(plist.at(1).toMap().value("state").toInt(), 0);
}

TEST(QuizStoreTest, TierPointsOfRightAnswersInARow)
{
    // Points change only when a group of five is full, so 9 in a row are worth no more than 5. The
    // team total grows by 10, 20, 60, 120 and 200 per group, reaching 410 at 25. A lone player
    // gets a tenth of that up to 15 and then stays at 9.
    const struct {
        int right;
        qint64 team;
        qint64 alone;
    } cases[] = {{0, 0, 0}, {4, 0, 0}, {5, 10, 1}, {9, 10, 1}, {10, 30, 3}, {15, 90, 9}, {20, 210, 9}, {25, 410, 9}};
    for (const auto &c : cases) {
        EXPECT_EQ(QuizStandin::tierPoints(c.right, false), c.team) << c.right;
        EXPECT_EQ(QuizStandin::tierPoints(c.right, true), c.alone) << c.right;
    }
}

} // namespace
