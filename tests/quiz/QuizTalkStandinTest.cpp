// The stand-in's talk of the quiz, asked over loopback through the client's request builder: a
// game's comments page by page for its players, replies and deleting one's own, and the questions
// players submit with the checks on them.
#include "QuizStandinFixture.h"

#include "quiz/RuzevodovirJsonParser.h"

#include "core/QMXBaseObj.h"
#include "net/QMXHttpError.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Turns the client's callback requests into blocking calls, so that a test reads as a plain
// sequence of questions and replies. Each helper wraps one request in a lambda and hands it to
// ask(), which supplies the owner and both callbacks and waits for one of them. All but
// removeComment() send the fixture's userId.
class QuizTalkStandinTest : public quiztest::QuizStandinFixture {
protected:
    // The reply of one request sent by `send(owner, finished, failed)`; invalid after a failure.
    template <class Send>
    QVariant ask(Send send)
    {
        QMXBaseObj owner;
        QVariant reply;
        bool done = false;
        // The callbacks are passed as they are, each with its own closure type, which is why the
        // helpers take them as auto.
        send(&owner, [&](const QVariant &r) {
            reply = r;
            done = true;
        }, [&](const QMXHttpError &) { done = true; });
        EXPECT_TRUE(qmxtest::waitFor([&] { return done; }, 5000));
        return reply;
    }

    // Pages count from 1 and go out as text.
    QVariant comments(const QString &gameId, qint64 page)
    {
        return ask([&](QMXBaseObj *o, auto ok, auto fail) {
            ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirCommentList(o, userId, gameId, QString::number(page), ok, fail);
        });
    }
    // cuserId is the user being replied to, or "0" for a comment that answers nobody.
    QVariant comment(const QString &gameId, const QString &text, const QString &cuserId)
    {
        return ask([&](QMXBaseObj *o, auto ok, auto fail) {
            ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirAddComment(o, userId, gameId, text, cuserId, ok, fail);
        });
    }
    QVariant removeComment(const QString &commentId)
    {
        return ask([&](QMXBaseObj *o, auto ok, auto fail) {
            ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirDeleteComment(o, commentId, ok, fail);
        });
    }
    QVariant questions(qint64 page)
    {
        return ask([&](QMXBaseObj *o, auto ok, auto fail) {
            ComponentsNetWorkManage::shareSingleNetWork()->reqRuzevodovirPlayerQuestion(o, userId, QStringLiteral("1"),
                                                                                        QString::number(page), ok, fail);
        });
    }
    // The answer holds all four options in one string, each followed by a colon and its 0 or 1
    // flag.
    QVariant submit(const QString &question, const QString &answer)
    {
        return ask([&](QMXBaseObj *o, auto ok, auto fail) {
            ComponentsNetWorkManage::shareSingleNetWork()->reqRuzevodovirAddQuestion(o, userId, question, answer, ok, fail);
        });
    }

    // A team game of the demo account from the seeded ones.
    QString teamGame()
    {
        // Asks the store directly and not over the network. Two or more entries in plist mark a
        // team game; if none is found the result is empty, which the callers assert against before
        // using it.
        quiz->seedDemoGames();
        for (const QString &id : quiz->gameIdsOf(userId)) {
            const QVariant reply = quiz->roomDetail(userId, id);
            if (reply.toMap().value(QStringLiteral("plist")).toList().size() >= 2)
                return id;
        }
        return QString();
    }
};

// Fills a seeded game past one page to check the split and the order, then checks that outsiders
// can neither read nor write.
TEST_F(QuizTalkStandinTest, CommentsComeTenAPageOldestFirstForThePlayers)
{
    const QString game = teamGame();
    ASSERT_FALSE(game.isEmpty());
    RuzevodovirJsonParser parser;
    const QList<RuzevodovirCommentItem> seeded = parser.parseCommentItemList(comments(game, 1));
    ASSERT_EQ(seeded.size(), 3);
    // The 3 seeded comments and these 12 make 15, hence 10 on page one, 5 on page two and an empty
    // page three.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(QMXBaseParserJson::parseBaseIsOk(comment(game, QStringLiteral("第%1条").arg(i), QStringLiteral("0"))));
    const QList<RuzevodovirCommentItem> first = parser.parseCommentItemList(comments(game, 1));
    const QList<RuzevodovirCommentItem> second = parser.parseCommentItemList(comments(game, 2));
    EXPECT_EQ(first.size(), 10);
    EXPECT_EQ(second.size(), 5);
    EXPECT_TRUE(parser.parseCommentItemList(comments(game, 3)).isEmpty());
    // The oldest seeded comment stays at the very top, while the last one added, numbered 11
    // because i starts at 0, closes the second page.
    EXPECT_EQ(first.at(0).commentId, seeded.at(0).commentId);
    EXPECT_EQ(second.last().comment, QStringLiteral("第11条"));
    EXPECT_EQ(second.last().userId, userId);
    EXPECT_EQ(second.last().name, accounts->account(userId)->name);
    EXPECT_TRUE(second.last().headurl.startsWith(QStringLiteral("http://127.0.0.1:")));
    // No such game, or a game the user does not play in.
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(comments(QStringLiteral("999999"), 1)));
    // A friend starts a solo game straight in the store, so the signed-in user is no player of it.
    // The chained lookups give an empty string if anything is missing, which the next assertion
    // catches.
    const QString strangersGame = quiz->questionList(friends.at(2), QStringLiteral("0"), friends.at(2))
                                      .value(QStringLiteral("qlist")).toList().value(0).toMap().value(QStringLiteral("gameId")).toString();
    ASSERT_FALSE(strangersGame.isEmpty());
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(comments(strangersGame, 1)));
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(comment(strangersGame, QStringLiteral("路过"), QStringLiteral("0"))));
}

// Checks whom a comment may address, how long it may be, and who may delete it.
TEST_F(QuizTalkStandinTest, RepliesGoToCommentersAndOnlyOwnCommentsGo)
{
    const QString game = teamGame();
    ASSERT_FALSE(game.isEmpty());
    RuzevodovirJsonParser parser;
    const QList<RuzevodovirCommentItem> seeded = parser.parseCommentItemList(comments(game, 1));
    ASSERT_FALSE(seeded.isEmpty());
    const QString other = seeded.at(0).userId;
    // The comment must be somebody else's, both as the target of a reply and for the refused
    // deletion further down.
    ASSERT_NE(other, userId);
    // A Chinese character weighs as much as two Latin letters: 140 of them fit, as do 280 letters,
    // but 141 do not. A reply to an id with no comment in the game is refused, and so is an empty
    // text.
    const struct {
        QString text;
        QString cuserId;
        bool ok;
    } cases[] = {
        {QStringLiteral("回复@老王:同感"), other, true},
        {QStringLiteral("谁来？"), QStringLiteral("0"), true},
        {QStringLiteral("回复不存在的人"), QStringLiteral("424242"), false},
        {QString(140, QChar(u'评')), QStringLiteral("0"), true},
        {QString(141, QChar(u'评')), QStringLiteral("0"), false},
        {QString(280, QChar(u'a')), QStringLiteral("0"), true},
        {QString(), QStringLiteral("0"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QMXBaseParserJson::parseBaseIsOk(comment(game, c.text, c.cuserId)), c.ok) << c.text.size();
    // The four accepted comments join the three seeded ones, so all seven fit on the first page
    // and its size can be used as the total.
    const QList<RuzevodovirCommentItem> all = parser.parseCommentItemList(comments(game, 1));
    const auto reply = std::find_if(all.cbegin(), all.cend(), [](const RuzevodovirCommentItem &i) {
        return i.comment == QStringLiteral("回复@老王:同感");
    });
    ASSERT_NE(reply, all.cend());
    EXPECT_EQ(reply->cuserId, other);
    // Another's comment stays; one's own goes once.
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(removeComment(seeded.at(0).commentId)));
    EXPECT_TRUE(QMXBaseParserJson::parseBaseIsOk(removeComment(reply->commentId)));
    EXPECT_FALSE(QMXBaseParserJson::parseBaseIsOk(removeComment(reply->commentId)));
    EXPECT_EQ(parser.parseCommentItemList(comments(game, 1)).size(), all.size() - 1);
}

// Submits good and bad questions on top of the seeded ones and reads the list back to see what was
// kept and in what order.
TEST_F(QuizTalkStandinTest, SubmittedQuestionsAreCheckedAndListedNewestFirst)
{
    quiz->seedDemoGames();
    RuzevodovirJsonParser parser;
    const RuzevodovirQuestionList seeded = parser.parseQuestionLibList(questions(1));
    ASSERT_EQ(seeded.size(), 5);
    int useable = 0;
    for (const RuzevodovirQuestionPtr &q : seeded) {
        ASSERT_EQ(q->answerArray.size(), 4);
        useable += q->isUseable == 1;
        // The dates are text of one fixed length, which is what lets the order be checked below by
        // comparing strings.
        EXPECT_EQ(q->questionDate.size(), 14);
    }
    // The seeded questions must include both usable and unusable ones, so the count lies strictly
    // between 0 and 5.
    EXPECT_GT(useable, 0);
    EXPECT_LT(useable, 5);
    EXPECT_GE(seeded.first()->questionDate, seeded.last()->questionDate);

    // Exactly four options with exactly one flag of 1 are required, and no flag other than 0 or 1.
    // An option of 11 Chinese characters is too long, and the question text may have 140 of them
    // but not 141. Commas and colons inside an option are allowed, because an option ends only at
    // a colon with its flag.
    const struct {
        QString question;
        QString answer;
        bool ok;
    } cases[] = {
        {QStringLiteral("哪一项是"), QStringLiteral("甲:0,乙:1,丙:0,丁:0"), true},
        {QStringLiteral("逗号与冒号"), QStringLiteral("a,b:0,c:d:1,e:0,f:0"), true},
        {QStringLiteral("三个答案"), QStringLiteral("甲:0,乙:1,丙:0"), false},
        {QStringLiteral("两个正确"), QStringLiteral("甲:1,乙:1,丙:0,丁:0"), false},
        {QStringLiteral("没有正确"), QStringLiteral("甲:0,乙:0,丙:0,丁:0"), false},
        {QStringLiteral("标记不对"), QStringLiteral("甲:2,乙:1,丙:0,丁:0"), false},
        {QStringLiteral("答案太长"), QString(11, QChar(u'长')) + QStringLiteral(":1,乙:0,丙:0,丁:0"), false},
        {QString(), QStringLiteral("甲:0,乙:1,丙:0,丁:0"), false},
        {QString(141, QChar(u'题')), QStringLiteral("甲:0,乙:1,丙:0,丁:0"), false},
        {QString(140, QChar(u'题')), QStringLiteral("甲:0,乙:1,丙:0,丁:0"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QMXBaseParserJson::parseBaseIsOk(submit(c.question, c.answer)), c.ok) << c.answer.toStdString();
    // Three of the ten cases are accepted, which takes the list from 5 to 8. The newest comes
    // first, so the 140-character question leads and the one with commas follows.
    const RuzevodovirQuestionList now = parser.parseQuestionLibList(questions(1));
    ASSERT_EQ(now.size(), 8);
    EXPECT_EQ(now.at(0)->question, QString(140, QChar(u'题')));
    // A newly submitted question starts out as not usable.
    EXPECT_EQ(now.at(0)->isUseable, 0);
    const RuzevodovirQuestionPtr commas = now.at(1);
    ASSERT_EQ(commas->answerArray.size(), 4);
    // "a,b:0,c:d:1,e:0,f:0" is read as "a,b" with 0, "c:d" with 1, then "e" and "f" with 0, so the
    // right option is at index 1.
    EXPECT_EQ(commas->answerArray.at(0).answer, QStringLiteral("a,b"));
    EXPECT_EQ(commas->answerArray.at(1).answer, QStringLiteral("c:d"));
    EXPECT_EQ(commas->correctIndex, 1);
    // All eight fit on the first page, and a page past the end is an empty list.
    EXPECT_EQ(parser.parseQuestionLibList(questions(2)).size(), 0);
}

} // namespace
