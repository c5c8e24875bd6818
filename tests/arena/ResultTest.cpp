#include "arena/KlinearenaResult.h"

#include "ArenaStandinFixture.h"
#include "OperationCatalog.h"
#include "arena/DrawKLine.h"
#include "arena/Screens.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXNavigationController.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "net/HttpQueue.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/IdleTimer.h"
#include "platform/NotificationCenter.h"
#include "platform/PaintedTexts.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "support/BackingStore.h"
#include "support/Contrast.h"
#include "support/DrawnInk.h"
#include "support/DrawnText.h"
#include "support/MenuOverScreen.h"
#include "support/PhoneSizes.h"
#include "support/WidgetHelpers.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/WBShareButton.h"

#include <QFontMetrics>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString ResultScreen = QStringLiteral("KlinearenaResult");
const QString RoomScreen = QStringLiteral("KlinearenaGameRoom");

// Checks the two static text builders on plain structs, so no application, cache or server is
// needed here.
TEST(ResultTexts, YieldsAndTheHeader)
{
    struct YieldCase {
        int isPart;
        float score;
        const char *text;
    };
    // A number appears when isPart is exactly 1 and the score lies above the -90000 mark: -12.5
    // becomes "-12.50%" and 3.456 is rounded to "3.46%". A score of -90000 itself, one below it,
    // or an isPart of 0 or 2 gives the dashes, whatever else the part holds.
    for (const YieldCase &c : {YieldCase{1, -95000.0f, "--.--%"}, YieldCase{1, -12.5f, "-12.50%"}, YieldCase{1, 3.456f, "3.46%"},
                               YieldCase{0, 8.0f, "--.--%"}, YieldCase{1, -90000.0f, "--.--%"}, YieldCase{2, 1.0f, "--.--%"}}) {
        KlineArenaResultPart p;
        p.isPart = c.isPart;
        p.score = c.score;
        EXPECT_EQ(KlinearenaResult::yieldText(p), QString::fromUtf8(c.text)) << c.isPart << " " << c.score;
    }

    struct HeaderCase {
        int start;
        int end;
        const char *create;
        const char *text;
    };
    // The header prints endTime before startTime: start 20240531 and end 20240301 read as March 1
    // to May 31. Any malformed date empties the whole text rather than a piece of it: a creation
    // time of 13 digits instead of 14, a start of seven digits, or an end of 0.
    for (const HeaderCase &c : {
             HeaderCase{20240531, 20240301, "20260310143000", "平安银行2024年03月01日-2024年05月31日的K线图(比赛时间:2026年03月10日)"},
             HeaderCase{20240531, 20240301, "2026031014300", ""},
             HeaderCase{20240531, 20240301, "", ""},
             HeaderCase{2024053, 20240301, "20260310143000", ""},
             HeaderCase{20240531, 0, "20260310143000", ""},
         }) {
        KlineArena g;
        g.stockName = QStringLiteral("平安银行");
        g.startTime = c.start;
        g.endTime = c.end;
        g.createTime = QString::fromUtf8(c.create);
        EXPECT_EQ(KlinearenaResult::headerText(g), QString::fromUtf8(c.text)) << c.create << " " << c.start;
    }
}

// Shared steps for the tests below: presenting the screen, sending through its bar, waiting for
// answers and looking comments up. The waits compare totals counted since the screen was made, so
// a test has to keep track of how many answers it has already caused.
class ResultTest : public arenatest::ArenaAppFixture {
protected:
    // The result screen presented in the landscape stack for the game in the cache (or the
    // message left there), once its first answer is in when it asked for one.
    KlinearenaResult *present(bool waitForAnswer = true)
    {
        auto *result = presentLandscape<KlinearenaResult>(ResultScreen);
        // The first answer fills the lists, so callers can read them at once. Screens that ask for
        // nothing must pass false, or this would run into the time-out. The failure is added by
        // hand because the fatal ASSERT macros can't be used in a function that returns a value.
        if (result && waitForAnswer && !answered(result, 1)) {
            ADD_FAILURE() << "no answer";
            return nullptr;
        }
        return result;
    }

    KlinearenaResult *openResult(const QVariantMap &game)
    {
        // The game has to be in the cache before the screen is presented, because that is where
        // the screen finds it.
        QMXCache::shareQMXCache().putValueToParamDictionary(arenakeys::Model, game, arenakeys::Game);
        return present();
    }

    // True once the screen has had at least this many result answers in total, false after 15
    // seconds. The count covers the whole life of the screen: opening gives 1, and a reload after
    // the first comment gives 2.
    static bool answered(KlinearenaResult *r, int results)
    {
        return qmxtest::waitFor([r, results] { return r->resultAnswers() >= results; }, 15000);
    }

    // Types into the bar and sends the way its send key does.
    static void send(KlinearenaResult *r, const QString &text)
    {
        // The field is filled as well as the text passed on, since the tests look at whether the
        // field is emptied or kept afterwards. The length handed over is the counted one, not the
        // number of characters, and it is what the limit is checked against.
        r->msgView()->textView()->setText(text);
        r->msgView()->delegate().btnSendMsgOnClick(r->msgView()->btnSendMsg(), text, false,
                                                   quint64(HPGrowingTextView::getTextLenthByString(text)));
    }

    // Refused and failed sends count as answers too, so a true result says that the send is over,
    // not that the comment was taken.
    bool sent(KlinearenaResult *r, int sends) const
    {
        return qmxtest::waitFor([r, sends] { return r->sendAnswers() >= sends; }, 15000);
    }


    // The stand-in's newest comment on a game, as its reply lists it.
    QVariantMap newestComment(const QVariantMap &game)
    {
        // The answer is taken from the arena object directly, past the HTTP side, so it doesn't
        // add to the request counts that the tests compare. With no comments the map is empty, and
        // a lookup such as reUserId then gives an empty text.
        const QVariantList list = arena->answer(QStringLiteral("findResultKlineArena"),
                                                {{"klineArenaId", game.value("klineArenaId").toString()}}, userId)
                                      .value("cList")
                                      .toList();
        return list.isEmpty() ? QVariantMap() : list.first().toMap();
    }

    // First row whose comment belongs to the test account, or to somebody else when own is false;
    // -1 when there is none. Rows shift with each reload, so callers look the row up again after a
    // send.
    int rowOf(KlinearenaResult *r, bool own) const
    {
        for (int i = 0; i < r->commentArray().size(); ++i) {
            if ((r->commentArray().at(i).userId == userId) == own)
                return i;
        }
        return -1;
    }

};

// Opens an unplayed game and compares the screen with what the server side lists, then checks that
// returning to the screen causes no second request.
TEST_F(ResultTest, ShowsThePlayersTheHeaderAndTheCommentsOnce)
{
    const QVariantMap g = game(0);
    platform::IdleTimer::shared().setIdleTimerDisabled(true); // as the game room leaves it
    KlinearenaResult *r = openResult(g);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->klineArena());
    ASSERT_EQ(r->resultArray().size(), 6);
    EXPECT_EQ(r->tvPart()->numberOfRowsInSection(0), 6);
    int waiting = 0;
    for (int i = 0; i < r->resultArray().size(); ++i) {
        const KlineArenaResultPart &p = r->resultArray().at(i);
        // In a player's cell tag 3 is the yield label and tag 2 the name label.
        auto *yield = qobject_cast<QLabel *>(ui::viewWithTag(r->cellForRowAtIndexPath(r->tvPart(), {0, i}), 3));
        ASSERT_NE(yield, nullptr);
        EXPECT_EQ(yield->text(), KlinearenaResult::yieldText(p));
        waiting += yield->text() == QStringLiteral("--.--%") ? 1 : 0;
    }
    EXPECT_EQ(waiting, 1); // the demo account has not played it yet
    // The expected count comes from the server side rather than from the screen, so a comment
    // dropped while parsing would show.
    const int comments = int(arena->answer(QStringLiteral("findResultKlineArena"),
                                           {{"klineArenaId", g.value("klineArenaId").toString()}}, userId)
                                 .value("cList")
                                 .toList()
                                 .size());
    EXPECT_EQ(r->commentArray().size(), comments);
    // Section 0 holds the single header row and section 1 the comments, which is why comment rows
    // are addressed as {1, row} throughout.
    EXPECT_EQ(r->tvComment()->numberOfSections(), 2);
    EXPECT_EQ(r->tvComment()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(r->tvComment()->numberOfRowsInSection(1), comments);
    EXPECT_TRUE(r->rightHeaderViewInfo()->text().startsWith(r->klineArena()->stockName));
    EXPECT_TRUE(r->rightHeaderViewInfo()->text().contains(QStringLiteral("的K线图(比赛时间:")));
    EXPECT_EQ(r->lbStockName()->text(), r->klineArena()->stockName);
    EXPECT_EQ(r->shareButton()->type(), 4);
    EXPECT_FALSE(r->msgView()->btnRecord()->isVisibleTo(r));
    // the heights shown are measured once and kept
    for (int i = 0; i < r->commentArray().size(); ++i) {
        const KlineArenaComment &c = r->commentArray().at(i);
        // A height of zero means that the row has not been measured yet, so there is nothing to
        // compare.
        if (c.rowHeight > 0) {
            EXPECT_FLOAT_EQ(c.rowHeight, KlinearenaResult::measureRowHeight(c.faceString));
        }
    }
    if (comments > 0) {
        EXPECT_GT(r->commentArray().first().rowHeight, 48.0f);
    }
    // leaving and coming back asks nothing again
    r->viewWillDisappear(false);
    r->viewDidDisappear(false);
    r->viewWillAppear(false);
    r->viewDidAppear(false);
    // Gives a stray second request time to reach the server. The two counts after it look at both
    // ends: what the screen asked for and what actually arrived.
    qmxtest::wait(100);
    EXPECT_EQ(r->resultRequests(), 1);
    EXPECT_EQ(standin().requestCount(QStringLiteral("findResultKlineArena")), 1);
    // The timer was disabled before opening, so this shows that the screen turned it back on.
    EXPECT_FALSE(platform::IdleTimer::shared().isIdleTimerDisabled());
    qmxtest::wait(300); // the avatars
    qmxtest::screenshot(r, QStringLiteral("arena_result"));
}

// Walks one screen through a whole comment conversation. The counters run on from step to step:
// opening is answer 1, and each of the three accepted comments adds a send and a reload, which
// makes 3 sends and 4 result answers. Adding or removing a step shifts the numbers in all later
// waits.
TEST_F(ResultTest, CommentReplyRefusalAndDelete)
{
    const QVariantMap g = game(0);
    KlinearenaResult *r = openResult(g);
    ASSERT_NE(r, nullptr);

    // a plain comment: the list is asked for again and shows it first
    send(r, QStringLiteral("这局太精彩了[大笑]"));
    ASSERT_TRUE(sent(r, 1));
    EXPECT_EQ(toastText(r), QStringLiteral("发表评论成功!"));
    ASSERT_TRUE(answered(r, 2));
    ASSERT_FALSE(r->commentArray().isEmpty());
    EXPECT_EQ(r->commentArray().first().userId, userId);
    EXPECT_TRUE(r->msgView()->textView()->text().isEmpty());
    // No reUserId marks a comment that answers nobody.
    EXPECT_TRUE(newestComment(g).value("reUserId").toString().isEmpty());

    // a reply to another's comment names whom it answers while the text holds the prefix
    const int other = rowOf(r, false);
    ASSERT_GE(other, 0);
    // Taken as a copy, because the reload after the send replaces the list while the name and user
    // id are still needed.
    const KlineArenaComment answeredComment = r->commentArray().at(other);
    r->didSelectRowAtIndexPath(r->tvComment(), {1, other});
    ASSERT_NE(r->actionSheet(), nullptr);
    // The sheet's tag says whose comment was tapped: 2 for another player's, 1 for one's own. Tag
    // and button together make the code given to actionSheetCode, tag times ten plus the button
    // index, so the first button here is 20 and the delete button of an own comment is 11.
    EXPECT_EQ(r->actionSheet()->tag(), 2);
    EXPECT_EQ(r->actionSheet()->title(), QStringLiteral("提  示"));
    EXPECT_EQ(r->actionSheet()->numberOfButtons(), 2);
    EXPECT_EQ(r->actionSheet()->buttonTitleAtIndex(0), QStringLiteral("回 复"));
    EXPECT_EQ(r->actionSheet()->buttonTitleAtIndex(1), QStringLiteral("取 消"));
    qmxtest::screenshot(r, QStringLiteral("arena_result_sheet"));
    qmxtest::tap(r->actionSheet()->buttonAtIndex(0)); // 20
    // Choosing reply writes this prefix into the field and remembers the row. Both are needed
    // later: the row gives the person answered, and the prefix decides whether the text still
    // counts as a reply.
    const QString prefix = QStringLiteral("回复@%1:").arg(answeredComment.name);
    EXPECT_EQ(r->msgView()->textView()->text(), prefix);
    EXPECT_EQ(r->replyRow(), other);
    send(r, prefix + QStringLiteral("同意"));
    ASSERT_TRUE(sent(r, 2));
    ASSERT_TRUE(answered(r, 3));
    EXPECT_EQ(newestComment(g).value("reUserId").toString(), answeredComment.userId);

    // the prefix taken out: a plain comment
    const int again = rowOf(r, false);
    r->didSelectRowAtIndexPath(r->tvComment(), {1, again});
    qmxtest::tap(r->actionSheet()->buttonAtIndex(0));
    // The text replaces the prefix that the tap has just put in, so the remembered row must be
    // ignored and no reUserId sent.
    send(r, QStringLiteral("换个说法"));
    ASSERT_TRUE(sent(r, 3));
    ASSERT_TRUE(answered(r, 4));
    EXPECT_TRUE(newestComment(g).value("reUserId").toString().isEmpty());

    // a refused text stays for correction
    send(r, QStringLiteral("违禁的话"));
    // The refusal counts as the fourth send answer, but no reload follows, so the result requests
    // stay at 4.
    ASSERT_TRUE(sent(r, 4));
    EXPECT_EQ(toastText(r), QStringLiteral("发表内容含有不规范字符,请重新输入"));
    EXPECT_EQ(r->msgView()->textView()->text(), QStringLiteral("违禁的话"));
    EXPECT_TRUE(r->msgView()->btnSendMsg()->isEnabled());
    EXPECT_EQ(r->resultRequests(), 4);

    // the own comment: reply and delete; the deletion clears the reply target
    const int own = rowOf(r, true);
    ASSERT_GE(own, 0);
    // Kept by id, since the row number no longer points at this comment once it has been deleted.
    const qint64 ownId = r->commentArray().at(own).commentId;
    r->didSelectRowAtIndexPath(r->tvComment(), {1, own});
    EXPECT_EQ(r->actionSheet()->tag(), 1);
    ASSERT_EQ(r->actionSheet()->numberOfButtons(), 3);
    EXPECT_EQ(r->actionSheet()->buttonTitleAtIndex(1), QStringLiteral("删 除"));
    qmxtest::tap(r->actionSheet()->buttonAtIndex(0)); // 10
    EXPECT_EQ(r->replyRow(), own);
    // The earlier tap on reply closed the sheet, so the row is selected again to get a new one.
    r->didSelectRowAtIndexPath(r->tvComment(), {1, own});
    r->actionSheetCode(12); // cancel: nothing
    // 21 is the second button of the sheet for another's comment, its cancel key. Neither cancel
    // code may bring up the delete alert.
    r->actionSheetCode(21);
    EXPECT_EQ(r->deleteAlert(), nullptr);
    r->actionSheet()->dismissWithClickedButtonIndex(1, false);
    r->actionSheetCode(11);
    ASSERT_NE(r->deleteAlert(), nullptr);
    EXPECT_EQ(r->deleteAlert()->title(), QStringLiteral("删除评论"));
    EXPECT_EQ(r->deleteAlert()->message(), QStringLiteral("是否删除该条评论?删除后不可恢复!"));
    EXPECT_EQ(r->deleteAlert()->buttonTitleAtIndex(0), QStringLiteral("取消"));
    EXPECT_EQ(r->deleteAlert()->buttonTitleAtIndex(1), QStringLiteral("确定"));
    qmxtest::screenshot(r, QStringLiteral("arena_result_delete_alert"));
    // Button 0 cancels, so no deletion is answered; button 1 further down is the one that deletes.
    r->deleteAlertClicked(0); // "取消"
    EXPECT_EQ(r->deleteAnswers(), 0);
    r->deleteAlert()->dismissWithClickedButtonIndex(1, false);
    r->deleteAlertClicked(1);
    ASSERT_TRUE(qmxtest::waitFor([r] { return r->deleteAnswers() == 1; }, 15000));
    EXPECT_EQ(toastText(r), QStringLiteral("删除评论成功!"));
    // The reply target was the row of the deleted comment. Left standing, it would point at
    // whichever comment moved up into that row, so it goes back to -1 and the field is emptied
    // with it.
    EXPECT_EQ(r->replyRow(), -1);
    EXPECT_TRUE(r->msgView()->textView()->text().isEmpty());
    for (const KlineArenaComment &c : r->commentArray())
        EXPECT_NE(c.commentId, ownId);
    // deleting another's comment is refused by the server: it stays
    const int foreign = rowOf(r, false);
    const qint64 foreignId = r->commentArray().at(foreign).commentId;
    // The refusal is handed straight to the handler, with the id of the comment it concerns; no
    // request goes out.
    r->deleteMsgFinish(QVariantMap{{"success", false}}, foreignId);
    EXPECT_EQ(toastText(r), QStringLiteral("删除评论失败!"));
    EXPECT_EQ(r->commentArray().at(foreign).commentId, foreignId);
}

// The limit applies to a counted length in which one Chinese character weighs as much as two Latin
// letters: 140 of the former or 280 of the latter pass, and one more of either is refused before
// anything is sent.
TEST_F(ResultTest, TheCountedLengthDecidesWhatIsSent)
{
    KlinearenaResult *r = openResult(game(0));
    ASSERT_NE(r, nullptr);
    struct Case {
        QString text;
        bool sent;
        const char *toast;
    };
    // Each limit is tried from both sides, exactly on it and one above.
    const QList<Case> cases{
        {QString(140, QChar(0x597D)), true, "发表评论成功!"},
        {QString(141, QChar(0x597D)), false, "评论字数超过限制!"},
        {QString(280, QLatin1Char('a')), true, "发表评论成功!"},
        {QString(281, QLatin1Char('a')), false, "评论字数超过限制!"},
        {QString(), false, "请输入文字!"},
    };
    int sends = 0;
    for (const Case &c : cases) {
        // Read anew for each case, so the check below is about this send alone: one more request
        // if the text may go, none if it is refused.
        const int before = standin().requestCount(QStringLiteral("sendComment"));
        send(r, c.text);
        if (c.sent) {
            ASSERT_TRUE(sent(r, ++sends)) << c.text.size();
        } else {
            // A refused text gives no answer to wait for. The short pause lets a request sent by
            // mistake arrive and be counted.
            qmxtest::wait(50);
        }
        EXPECT_EQ(standin().requestCount(QStringLiteral("sendComment")), before + (c.sent ? 1 : 0)) << c.text.size();
        EXPECT_EQ(toastText(r), QString::fromUtf8(c.toast)) << c.text.size();
    }
}

// A deletion must find its comment by id when the answer comes, because the list may have been
// replaced in the meantime.
TEST_F(ResultTest, ADeleteRemovesTheCommentItNamesWhereverItStands)
{
    KlinearenaResult *r = openResult(game(0));
    ASSERT_NE(r, nullptr);
    const auto comment = [](qint64 id) {
        return QVariantMap{{"commentId", id}, {"userId", "10003"}, {"name", "n"}, {"content", QString::number(id)},
                           {"createTime", "20260310120000"}};
    };
    // Both lists are fed in by hand, so ids and order are known exactly. Comment 1 stands in row 0
    // when it is selected.
    r->reqResultFinished(QVariantMap{{"resultList", QVariantList{}}, {"cList", QVariantList{comment(1), comment(2)}}});
    r->didSelectRowAtIndexPath(r->tvComment(), {1, 0});
    // the list is reloaded while the deletion of comment 1 is out: it now stands second
    r->reqResultFinished(QVariantMap{{"resultList", QVariantList{}}, {"cList", QVariantList{comment(3), comment(1), comment(2)}}});
    // The list is now 3, 1, 2 and must become 3, 2. Removing by the selected row 0 would take
    // comment 3 instead.
    r->deleteMsgFinish(QVariantMap{{"success", true}}, 1);
    ASSERT_EQ(r->commentArray().size(), 2);
    EXPECT_EQ(r->commentArray().at(0).commentId, 3);
    EXPECT_EQ(r->commentArray().at(1).commentId, 2);
}

// Feeds the screen replies of the wrong shape and then lets requests fail. It must keep or replace
// its lists predictably, and the player must be able to try again.
TEST_F(ResultTest, BadRepliesAndFailures)
{
    KlinearenaResult *r = openResult(game(0));
    ASSERT_NE(r, nullptr);
    const int players = int(r->resultArray().size());
    ASSERT_GT(players, 0);
    // not a reply: the lists stay
    r->reqResultFinished(QVariant(QStringLiteral("junk")));
    EXPECT_EQ(r->resultArray().size(), players);

    struct Case {
        const char *name;
        QVariantMap reply;
        int parts;
        int comments;
    };
    // Numbers stand where texts are expected, and the creation time needs 64 bits.
    const QVariantMap numbers{{"commentId", 7}, {"userId", 10003}, {"name", 678}, {"content", 12345}, {"createTime", 20260310120000LL}};
    const QVariantMap markup{{"commentId", 8}, {"userId", "10004"}, {"name", "<b>粗</b>&amp;"}, {"content", "<font color=red>红</font>"},
                             {"createTime", "20260310120000"}};
    // The two counts are the entries that must survive: a text or a map in place of a list gives
    // none, null elements are dropped, and numbers or markup don't cost an entry.
    const QList<Case> cases{
        {"lists that are not lists", {{"resultList", "x"}, {"cList", QVariantMap{{"a", 1}}}}, 0, 0},
        {"numbers as texts", {{"resultList", QVariantList{QVariantMap{{"userId", 10003}, {"name", 5}, {"score", "4.5"}, {"isPart", "1"}}}},
                              {"cList", QVariantList{numbers}}}, 1, 1},
        {"markup in names", {{"resultList", QVariantList{}}, {"cList", QVariantList{markup}}}, 0, 1},
        {"null elements", {{"resultList", QVariantList{QVariant()}}, {"cList", QVariantList{QVariant()}}}, 0, 0},
    };
    for (const Case &c : cases) {
        r->reqResultFinished(c.reply);
        EXPECT_EQ(r->resultArray().size(), c.parts) << c.name;
        EXPECT_EQ(r->commentArray().size(), c.comments) << c.name;
        for (int i = 0; i < c.comments; ++i) {
            ui::TableViewCell *cell = r->cellForRowAtIndexPath(r->tvComment(), {1, i});
            auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell, 2));
            ASSERT_NE(name, nullptr);
            // With plain text the label shows tags and entities as they were typed; rich text
            // would render a name such as the one in bold tags.
            EXPECT_EQ(name->textFormat(), Qt::PlainText);
            EXPECT_EQ(name->text(), r->commentArray().at(i).name) << c.name;
        }
    }
    // Later cases have replaced the lists, so the reply with the numbers is fed in again before
    // its values are checked. The name 5 becomes "5", and the score text "4.5" with isPart "1"
    // gives "4.50%".
    r->reqResultFinished(cases.at(1).reply);
    ASSERT_EQ(r->resultArray().size(), 1);
    ASSERT_EQ(r->commentArray().size(), 1);
    EXPECT_EQ(r->resultArray().first().name, QStringLiteral("5"));
    EXPECT_EQ(KlinearenaResult::yieldText(r->resultArray().first()), QStringLiteral("4.50%"));
    EXPECT_EQ(r->commentArray().first().content, QStringLiteral("12345"));

    // a failing send and a timed-out one: the key comes back and the text stays
    struct Failure {
        const char *name;
        int status;
        int delayMs;
    };
    int sends = 0;
    // The first case fails by its status and an unreadable body. In the second the server would
    // answer with success after 2000 ms, but the client gives up after 300 ms, so that answer
    // comes too late to count.
    for (const Failure &f : {Failure{"server error", 500, 0}, Failure{"time-out", 200, 2000}}) {
        standin().setReply(QStringLiteral("sendComment"), QByteArray(f.delayMs ? "{\"success\":true}" : "not json"), f.status, f.delayMs);
        HttpQueue::shared().setTimeout(f.delayMs ? 300 : defaultTimeout());
        send(r, QStringLiteral("发不出去"));
        // Checked right after sending, while the request is still out: the key is locked so the
        // same text can't be sent twice.
        EXPECT_FALSE(r->msgView()->btnSendMsg()->isEnabled()) << f.name;
        ASSERT_TRUE(sent(r, ++sends)) << f.name;
        EXPECT_TRUE(r->msgView()->btnSendMsg()->isEnabled()) << f.name;
        EXPECT_EQ(r->msgView()->textView()->text(), QStringLiteral("发不出去")) << f.name;
        EXPECT_EQ(toastText(r), QStringLiteral("发表评论失败!")) << f.name;
    }
    // results that fail: the base toast, the tables as they were
    standin().setReply(QStringLiteral("findResultKlineArena"), QByteArray("oops"), 500);
    // The last round left the time-out at 300 ms. It is put back so that the request fails through
    // its status and not through time.
    HttpQueue::shared().setTimeout(defaultTimeout());
    const int before = r->resultAnswers();
    // Reporting a stored result as accepted for the game on show makes the screen fetch its
    // results again, and that fetch is the one that fails here.
    r->upDateGameResultFinish(QVariantMap{{"success", true}, {"klineArenaId", game(0).value("klineArenaId")}});
    ASSERT_TRUE(answered(r, before + 1));
    EXPECT_EQ(toastText(r), QStringLiteral("获取数据失败，网络不给力!"));
}

// Results that could not be delivered wait in the user defaults, keyed by game id. One entry here
// is for the game on show and will be accepted; the other names a game that the server refuses.
TEST_F(ResultTest, StoredResultsAreSentAgainAndRemovedWhenTaken)
{
    const QVariantMap g = game(1);
    const QString id = g.value("klineArenaId").toString();
    platform::UserDefaults::standard().setValue(
        arenakeys::GameResults,
        QVariantMap{{id, QVariantMap{{"KA_DEFINE_KLINEARENAID", id}, {"KA_DEFINE_SCORE", "7.25"},
                                     {"KA_DEFINE_RESULTDESC", ""}, {"KA_DEFINE_USERID", userId}}},
                    {"999999", QVariantMap{{"KA_DEFINE_KLINEARENAID", "999999"}, {"KA_DEFINE_SCORE", "1.00"},
                                           {"KA_DEFINE_RESULTDESC", ""}, {"KA_DEFINE_USERID", userId}}}});
    KlinearenaResult *r = openResult(g);
    ASSERT_NE(r, nullptr);
    r->upDateGameResultFromPlistFile();
    // Answer 1 came from opening the screen. The second follows once the stored result for this
    // game has been taken, so by then its entry must be gone and the new yield in the table.
    ASSERT_TRUE(answered(r, 2)); // the game shown is asked for again
    const QVariantMap store = platform::UserDefaults::standard().map(arenakeys::GameResults);
    EXPECT_FALSE(store.contains(id));
    EXPECT_TRUE(store.contains("999999")); // refused: kept for a later try
    QStringList yields;
    for (const KlineArenaResultPart &p : r->resultArray())
        yields << KlinearenaResult::yieldText(p);
    EXPECT_TRUE(yields.contains(QStringLiteral("7.25%"))) << yields.join(",").toStdString();
}

// A game that arrives in a message makes the screen turn the root to landscape itself, so leaving
// must also turn it back.
TEST_F(ResultTest, OpenedFromAMessageItTurnsToLandscapeAndBack)
{
    QMXCache &cache = QMXCache::shareQMXCache();
    cache.putValueToParamDictionary(KlinearenaResult::MsgParams,
                                    QString::fromUtf8(QJsonDocument::fromVariant(game(0)).toJson()),
                                    KlinearenaResult::MsgParams);
    // Put there so that the check after closing has something to find: the screen must clear the
    // setup entry when it is left.
    cache.putValueToParamDictionary(arenakeys::SetupModel, QStringLiteral("1"), arenakeys::IsCheat);
    KlinearenaResult *r = present();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isComeFromMSG());
    EXPECT_TRUE(root()->isRotation());
    // The message is used up on opening; left in the cache, it would be taken again by the next
    // result screen.
    EXPECT_FALSE(cache.cache().contains(KlinearenaResult::MsgParams));
    EXPECT_EQ(r->resultArray().size(), 6);
    r->btnBack();
    nav()->finishTransitions();
    EXPECT_EQ(r->closeCount(), 1);
    EXPECT_FALSE(root()->isRotation());
    EXPECT_FALSE(cache.cache().contains(arenakeys::SetupModel));
    // The landscape stack goes away asynchronously, so its absence is waited for before the
    // window's direction is checked.
    ASSERT_TRUE(qmxtest::waitFor([this] { return landscape() == nullptr; }, 5000));
    EXPECT_FALSE(windowLandscape());
}

TEST_F(ResultTest, TheGameTheDemoAccountPlayedComesWithItsPlayersComments)
{
    // Handed over as a card hands it: the game as a JSON text under "msg_params".
    const QVariantMap g = game(2);
    // The rest depends on this game having been played by the test account; if the sample data
    // changed, the test should stop here and not at a puzzling later check.
    ASSERT_EQ(g.value("isPart").toInt(), 1);
    QMXCache::shareQMXCache().putValueToParamDictionary(
        KlinearenaResult::MsgParams, QString::fromUtf8(QJsonDocument::fromVariant(g).toJson()), KlinearenaResult::MsgParams);
    KlinearenaResult *r = present();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->klineArena());
    EXPECT_EQ(r->klineArena()->klineArenaId, g.value("klineArenaId").toLongLong());
    // The players as the table names them, the account's own yield among them.
    const QString own = accounts->account(userId)->name;
    QStringList players;
    for (const KlineArenaResultPart &p : r->resultArray()) {
        players << p.name;
        // The account's own row must carry a real number, since the dashes stand for a game not
        // played.
        if (p.name == own) {
            EXPECT_NE(KlinearenaResult::yieldText(p), QStringLiteral("--.--%"));
        }
    }
    EXPECT_TRUE(players.contains(own)) << players.join(",").toStdString();
    EXPECT_GE(r->commentArray().size(), 6);
    EXPECT_EQ(r->tvComment()->numberOfRowsInSection(1), r->commentArray().size());
    // Each comment has to come from someone in the players' table.
    for (const KlineArenaComment &c : r->commentArray())
        EXPECT_TRUE(players.contains(c.name)) << c.name.toStdString();
}

// A message that can't be read as a game must leave the screen without one, even if an older game
// is still in the cache.
TEST_F(ResultTest, AMessageThatIsNoGameOpensNone)
{
    QMXCache &cache = QMXCache::shareQMXCache();
    for (const QString &text : {QStringLiteral("not json"), QStringLiteral("[1,2]"), QStringLiteral("")}) {
        // Set again in every round, as the bait: falling back to it would show a game that the
        // message didn't name.
        cache.putValueToParamDictionary(arenakeys::Model, game(0), arenakeys::Game); // left by an earlier screen
        cache.putValueToParamDictionary(KlinearenaResult::MsgParams, text, KlinearenaResult::MsgParams);
        // No request is expected, so there is no first answer to wait for.
        KlinearenaResult *r = present(false);
        ASSERT_NE(r, nullptr) << text.toStdString();
        qmxtest::wait(50);
        EXPECT_FALSE(r->klineArena()) << text.toStdString();
        EXPECT_EQ(r->resultRequests(), 0) << text.toStdString();
        r->btnBack();
        nav()->finishTransitions();
        // The next round presents a new landscape stack, so the old one must be gone first.
        ASSERT_TRUE(qmxtest::waitFor([this] { return landscape() == nullptr; }, 5000));
    }
    EXPECT_EQ(standin().requestCount(QStringLiteral("findResultKlineArena")), 0);
}

// Both ways into a replay end in the game room: the header row opens it for watching, a share row
// opens it to share at once. The flags in the cache tell the two apart.
TEST_F(ResultTest, TheHeaderReplaysAndTheShareMenuOpensTheRoomToShare)
{
    KlinearenaResult *r = openResult(game(2)); // played by the demo account
    ASSERT_NE(r, nullptr);
    QMXCache &cache = QMXCache::shareQMXCache();
    // the header row replays the game
    r->didSelectRowAtIndexPath(r->tvComment(), {0, 0});
    EXPECT_EQ(r->lastOpened(), RoomScreen);
    // The push has to be finished before the top controller is asked for.
    landscape()->finishTransition();
    auto *room = dynamic_cast<KlinearenaGameRoom *>(landscape()->topViewController());
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->isHistory());
    EXPECT_FALSE(room->isDirectShareWeibo());
    // each share row hands its number to a silent replay that shares
    for (int row = 0; row < 5; ++row) {
        // The menu handler is called with the row number itself, and the same number must arrive
        // as the share type: row 3 gives 3. History and direct share must both be set, or the room
        // would not replay and share by itself.
        r->WBShareBtnMenuOnClick(row);
        EXPECT_EQ(cache.getValueFromModelDictionary(arenakeys::Model, arenakeys::ShareType).toInt(), row);
        EXPECT_TRUE(cache.getValueFromModelDictionary(arenakeys::Model, arenakeys::History).toBool());
        EXPECT_TRUE(cache.getValueFromModelDictionary(arenakeys::Model, arenakeys::DirectShare).toBool());
        EXPECT_EQ(r->lastOpened(), RoomScreen);
    }
    // 4 is the type that the screen's own share button carries, so these are the rows its menu
    // offers.
    const QList<WBShareButton::Row> rows = WBShareButton::rowsForType(4);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(1).title, QStringLiteral("分享到好友圈"));
}

// When the input bar moves up, the comment table must shrink so that its last rows aren't hidden
// behind it.
TEST_F(ResultTest, TheTableEndsWhereTheRaisedBarBegins)
{
    KlinearenaResult *r = openResult(game(0));
    ASSERT_NE(r, nullptr);
    const QRect raised(KlinearenaResult::partWidth(), 150, r->msgView()->width(), KlinearenaResult::InputHeight);
    r->msgView()->setGeometry(raised);
    // The bar's new frame is announced through the notification, which the screen listens to. Its
    // top edge at 150 is where the table has to stop.
    platform::NotificationCenter::defaultCenter().post(SendMsgAndFaceDidChangeFrameNotification, nullptr,
                                                       {{SendMsgAndFaceFrameEndUserInfoKey, raised}});
    EXPECT_EQ(r->tvComment()->geometry().y(), KlinearenaResult::TopBarHeight);
    // QRect::bottom() gives the last row inside the rectangle, one less than top plus height, so a
    // table that ends against a bar at 150 has a bottom of 149.
    EXPECT_EQ(r->tvComment()->geometry().bottom() + 1, 150);
    qmxtest::screenshot(r, QStringLiteral("arena_result_raised_bar"));
}

} // namespace

namespace {

// Whether a toast on `window` shows `text`: its strokes on the window's picture, against the same
// place painted with that text left out.
bool toastTextDrawn(QWidget *window, const QString &text)
{
    // Pending layout and paint work is carried out first, so that the pictures show the settled
    // window.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ui::paintedtexts::Collection collection;
    // This picture is thrown away; painting the window is what makes the collection record the
    // texts drawn.
    window->grab();
    for (const ui::paintedtexts::PaintedText &painted : collection.texts()) {
        if (painted.text != text || !qobject_cast<ui::Toast *>(painted.widget.data()) || !painted.widget->isVisible())
            continue;
        // The recorded rectangle is in the widget's own coordinates. It is moved to the window's
        // and clipped, because text outside the window can't be seen and there would be nothing to
        // grab.
        const QRect rect = QRect(painted.widget->mapTo(window, painted.rect.topLeft()), painted.rect.size())
                               .intersected(window->rect());
        if (rect.isEmpty())
            continue;
        const QImage shown = window->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
        // The same area is painted once with and once without this text. Any difference is its
        // ink; if something covers the text, both pictures are alike and it doesn't count as
        // shown.
        collection.leaveOut(painted);
        const QImage without = window->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
        collection.putBack();
        if (qmxtest::measureText(shown, without).ink > 0)
            return true;
    }
    return false;
}

// The result screen on each phone, turned: 568 x 320 and 480 x 320.
class ResultSizesTest : public ResultTest, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    // The constructor runs before SetUp, so the screen size is already in force when the fixture
    // builds its windows.
    ResultSizesTest() { m_screen.emplace(GetParam().size); }
    void TearDown() override
    {
        // The fixture is taken down while the phone's size still holds; the setting is released
        // after that.
        ResultTest::TearDown();
        m_screen.reset();
    }

    // Opens a played game and checks that the window really is the phone on its side, with width
    // and height swapped. Returns null if the screen did not come up.
    KlinearenaResult *openTurned()
    {
        KlinearenaResult *r = openResult(game(2));
        if (!r)
            return nullptr;
        EXPECT_TRUE(windowLandscape());
        EXPECT_EQ(r->window()->size(), GetParam().size.transposed());
        return r;
    }

    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

TEST_P(ResultSizesTest, TheShareMenuShowsItsRowsInsideTheWindowAndLeavesNothing)
{
    KlinearenaResult *r = openTurned();
    ASSERT_NE(r, nullptr);
    WBShareButton *button = r->shareButton();
    ASSERT_NE(button, nullptr);
    const QStringList titles = button->menuRows();
    ASSERT_EQ(titles.size(), 5);
    // The button is asked for its menu at the moment of use, since the menu is opened twice in
    // this test.
    const auto menu = [button] { return button->menu(); };

    qmxtest::OpenedMenu opened = qmxtest::openMenuByTap(button, menu, titles);
    // The helper returns the opened menu, so its own failures don't end the test; without this
    // stop the taps below would use positions that may not be valid.
    ASSERT_FALSE(HasFailure());
    qmxtest::screenshot(r->window(), QStringLiteral("arena_result_share_menu_%1").arg(QLatin1String(GetParam().name)));
    qmxtest::tap(opened.window, qmxtest::outsidePanel(opened));
    ASSERT_TRUE(qmxtest::menuClosed(opened));
    qmxtest::expectNothingLeft(opened, true);
    EXPECT_TRUE(r->lastOpened().isEmpty()) << "a tap outside only closes the menu";

    // A row chosen: the replay that shares it opens, and no row is left.
    opened = qmxtest::openMenuByTap(button, menu, titles);
    ASSERT_EQ(opened.rowCentres.size(), titles.size());
    // Row 1 is tapped at its centre on the real menu, and 1 must come out as the share type.
    qmxtest::tap(opened.window, opened.rowCentres.at(1));
    ASSERT_TRUE(qmxtest::menuClosed(opened));
    EXPECT_EQ(r->lastOpened(), RoomScreen);
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(arenakeys::Model, arenakeys::ShareType).toInt(), 1);
    qmxtest::expectNothingLeft(opened, false);
}

// Checks on the shown pixels that the face key stands out from the bar, and by geometry that the
// bar, its field and its send key fit inside the low turned window.
TEST_P(ResultSizesTest, TheInputBarsFaceKeyReadsAndItsFieldLiesInsideTheWindow)
{
    KlinearenaResult *r = openTurned();
    ASSERT_NE(r, nullptr);
    SendMsgAndFaceView *bar = r->msgView();
    QWidget *window = r->window();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage shown = qmxtest::backingStore(window);
    qmxtest::screenshot(window, QStringLiteral("arena_result_input_bar_%1").arg(QLatin1String(GetParam().name)));

    const QRect face = qmxtest::frameInWindow(bar->btnAddFace());
    ASSERT_TRUE(bar->btnAddFace()->isVisible());
    // The key's corner is left to the bar: the ground the key is drawn on.
    const QColor ground = shown.pixelColor(face.topLeft() + QPoint(1, 1));
    // The pixel that differs most from the ground stands for the key's drawing. If even that one
    // has too little contrast, the key can't be made out.
    const qmxtest::StrongestPixel ink = qmxtest::strongestPixel(shown, face, ground);
    EXPECT_GE(ink.contrast, 4.5) << "face key " << ink.color.name().toStdString() << " on "
                                 << ground.name().toStdString();

    const QRect field = qmxtest::frameInWindow(bar->textView());
    EXPECT_TRUE(window->rect().contains(field)) << "field " << field.y() << "+" << field.height() << " in "
                                                << window->height();
    EXPECT_TRUE(window->rect().contains(qmxtest::frameInWindow(bar)));
    EXPECT_TRUE(window->rect().contains(qmxtest::frameInWindow(bar->btnSendMsg())));
}

// Opened with no game (by its name alone): each share row says there is no game to share and opens
// no replay, which would have nothing to share.
TEST_P(ResultSizesTest, AShareRowWithoutAGameSaysSoAndOpensNothing)
{
    // The whole model entry is removed, so neither a game nor a share type from earlier use is
    // left. The check for a missing share type further down relies on this.
    QMXCache::shareQMXCache().removeCacheValueForKey(arenakeys::Model);
    KlinearenaResult *r = present(false);
    ASSERT_NE(r, nullptr);
    ASSERT_FALSE(r->klineArena());
    WBShareButton *button = r->shareButton();
    const QStringList titles = button->menuRows();
    ASSERT_EQ(titles.size(), 5);
    for (int row = 0; row < titles.size(); ++row) {
        SCOPED_TRACE(titles.at(row).toStdString());
        // Choosing a row closes the menu, so it is opened again for each one.
        qmxtest::OpenedMenu opened = qmxtest::openMenuByTap(button, [button] { return button->menu(); }, titles);
        ASSERT_EQ(opened.rowCentres.size(), titles.size());
        qmxtest::tap(opened.window, opened.rowCentres.at(row));
        ASSERT_TRUE(qmxtest::menuClosed(opened));
        EXPECT_TRUE(qmxtest::waitFor(
            [r] { return toastTextDrawn(r->window(), KlinearenaResult::NoGameToShareText); }, 5000));
        // Saying that there is no game isn't enough: the result screen must still be on top, with
        // no room opened and no share type stored for a later one.
        EXPECT_TRUE(r->lastOpened().isEmpty());
        EXPECT_EQ(landscape()->topViewController(), r);
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(arenakeys::Model, arenakeys::ShareType).isValid());
        // The next round waits for the same text, and a toast left over from this one would
        // satisfy it at once.
        if (ui::Toast *toast = ui::Toast::current(r->mainView()))
            delete toast;
    }
}

// A player's name and yield on the turned phone: the yield shows whole and the name, shortened when
// it must be, ends before it.
TEST_P(ResultSizesTest, ANameEndsBeforeItsYieldWhichShowsWhole)
{
    KlinearenaResult *r = openTurned();
    ASSERT_NE(r, nullptr);
    struct Case {
        const char *name;
        const char *score;
    };
    // An ordinary pair, a long name next to a long yield so that both compete for the width, and a
    // short pair with room to spare.
    const Case cases[] = {{"江南价投", "-11.77"}, {"短线小鹿爱追高的老周", "-1234.56"}, {"老周", "12.50"}};
    QVariantList parts;
    for (int i = 0; i < int(std::size(cases)); ++i)
        parts << QVariantMap{{"userId", 20001 + i}, {"name", QString::fromUtf8(cases[i].name)},
                             {"score", QString::fromLatin1(cases[i].score)}, {"isPart", "1"}};
    // The players are fed in by hand because names and yields of these lengths are what the test
    // is about. Every part has isPart 1, so a number is shown and not the dashes.
    r->reqResultFinished(QVariantMap{{"resultList", parts}, {"cList", QVariantList{}}});
    ASSERT_EQ(r->resultArray().size(), int(std::size(cases)));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        ui::TableViewCell *cell = r->tvPart()->cellForRowAtIndexPath(ui::IndexPath(0, i));
        ASSERT_NE(cell, nullptr) << "row " << i << " not shown";
        auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell, 2));
        auto *yield = qobject_cast<QLabel *>(ui::viewWithTag(cell, 3));
        ASSERT_TRUE(name && yield);
        ASSERT_EQ(yield->text(), KlinearenaResult::yieldText(r->resultArray().at(i)));
        // The name's ink is moved into the cell's coordinates at once, while the yield's stays in
        // its label's, because it is first compared with the edges of that label.
        const QRect nameInk = qmxtest::drawnTextBounds(name).translated(name->mapTo(cell, QPoint(0, 0)));
        const QRect yieldInk = qmxtest::drawnTextBounds(yield);
        ASSERT_FALSE(nameInk.isEmpty());
        ASSERT_FALSE(yieldInk.isEmpty());
        // Whole: as wide as the number set in its font, and clear of the label's edges.
        const int advance = QFontMetrics(yield->font()).horizontalAdvance(yield->text());
        EXPECT_LE(advance, yield->contentsRect().width()) << "the yield's label cuts " << yield->text().toStdString();
        // Ink may be a little narrower than the advance, which includes the blank space at both
        // sides of the glyphs; four pixels are allowed for that.
        EXPECT_GE(yieldInk.width(), advance - 4);
        EXPECT_GT(yieldInk.left(), 0);
        // The label's last column is width - 1, so it must stay free of ink, just as column 0 does
        // on the left; ink touching an edge could be a number cut off there.
        EXPECT_LT(yieldInk.right(), yield->width() - 1);
        const QRect yieldInCell = yieldInk.translated(yield->mapTo(cell, QPoint(0, 0)));
        EXPECT_LT(nameInk.right(), yieldInCell.left()) << "name ends at " << nameInk.right() << ", yield starts at "
                                                       << yieldInCell.left();
        EXPECT_TRUE(cell->rect().contains(yieldInCell));
    }
    qmxtest::screenshot(r->window(), QStringLiteral("arena_result_yields_%1").arg(QLatin1String(GetParam().name)));
}

// Runs each of the parameterised tests above once for every phone size in the list, with the
// phone's name in the test name.
INSTANTIATE_TEST_SUITE_P(Phones, ResultSizesTest, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

} // namespace
