// The post composer: its length, wait and face-delete rules as tables, and the screen against the
// stand-in as the first demo account: a text post tops the plaza, a second one inside two minutes
// is refused, a stock mention from the stock screen goes in front of the text.
#include "PlazaListTestSupport.h"
#include "core/ChinaTime.h"

#include "community/ZizidoZiduraCreateTalkieViewController.h"
#include "community/ZizidoZiduraInsertTopicVC.h"
#include "core/VeDateUtil.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "core/ZizidoZiduraKeys.h"
#include "platform/UserDefaults.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace plazatest;
using Composer = ZizidoZiduraCreateTalkieViewController;

namespace {

const QString kComposer = QStringLiteral("ZizidoZiduraCreateTalkieViewController");

// The sum of characters is rounded up and must lie between 5 and 5000. Nine letters are 4.5 and
// pass as 5, eight are 4 and do not. At the top, 10001 letters are 5000.5 and count as 5001. Empty
// text has a refusal of its own.
TEST(PostComposerRules, LengthLimitsCountChineseAsOneAndAsciiAsHalf)
{
    struct Case {
        QString text;
        QString refusal;
    } cases[] = {
        {QString(), Composer::EmptyText},
        {QStringLiteral("四个汉字"), Composer::TooShort},
        {QStringLiteral("abcdefgh"), Composer::TooShort},        // 4
        {QStringLiteral("abcdefghi"), QString()},                // 4.5 -> 5
        {QStringLiteral("五个汉字啊"), QString()},
        {QString(5000, QChar(0x4E2D)), QString()},
        {QString(5001, QChar(0x4E2D)), Composer::TooLong},
        {QString(10000, QLatin1Char('a')), QString()},           // 5000
        {QString(10001, QLatin1Char('a')), Composer::TooLong},
    };
    // Prints the size and not the text, which can be 10001 characters long.
    for (const Case &c : cases)
        EXPECT_EQ(Composer::lengthRefusal(c.text), c.refusal) << c.text.size();
}

// The wait is 120 seconds less the distance between the stored time and now, in either direction,
// and not below 0: 30 seconds ago and 30 seconds ahead both give 90. The very same second gives 0,
// not 120. A text that is no valid time, such as one with month 13, gives no wait.
TEST(PostComposerRules, TheWaitCountsFromTheLastPostEitherWay)
{
    const QDateTime now = ChinaTime::at(QDate(2026, 3, 2), QTime(10, 0, 0));
    // Writes a time in the stored format. A negative argument lies in the future, as after the
    // clock has been set back.
    auto at = [&](int secondsBefore) { return now.addSecs(-secondsBefore).toString("yyyyMMddHHmmss"); };
    struct Case {
        QString stored;
        int wait;
    } cases[] = {
        {QString(), 0},          {QStringLiteral("not a time"), 0}, {QStringLiteral("20261399250000"), 0},
        {at(0), 0},              {at(1), 119},                     {at(30), 90},
        {at(119), 1},            {at(120), 0},                     {at(3600), 0},
        {at(-30), 90},           {at(-500), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Composer::secondsToWait(c.stored, now), c.wait) << c.stored.toStdString();
}

// A closing bracket at the end takes everything back to its opening one, and just that last pair:
// "[a][b]" leaves "[a]". Without an opening bracket a single character goes. The emoji is two
// QChars, which must go together so that no half is left.
TEST(PostComposerRules, TheFaceDeleteKeyWorksFromTheEnd)
{
    struct Case {
        QString text, after;
    } cases[] = {
        {QStringLiteral("abc[微笑]"), QStringLiteral("abc")}, {QStringLiteral("a]b"), QStringLiteral("a]")},
        {QStringLiteral("a]"), QStringLiteral("a")},          {QString(), QString()},
        {QStringLiteral("[a][b]"), QStringLiteral("[a]")},    {QStringLiteral("好😀"), QStringLiteral("好")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Composer::deleteFromEnd(c.text), c.after) << c.text.toStdString();
}

// The time of the last post and the passed-on values live outside the composer and outlast it.
// They are cleared before each test, and the time and clock again afterwards.
class PostComposerTest : public PlazaListFixture {
protected:
    void SetUp() override
    {
        PlazaListFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // A time left here would start the composer in its countdown and make it refuse the test's
        // post.
        platform::UserDefaults::standard().remove(Composer::LastTimeKey);
        zizidozidura::remove(zizidozidura::HeaderTextKey);
        zizidozidura::remove(zizidozidura::PlazaHomeRefreshKey);
    }
    void TearDown() override
    {
        // The clock belongs to the class and not to one composer, so an empty function puts the
        // normal one back for later tests.
        Composer::setClock({});
        platform::UserDefaults::standard().remove(Composer::LastTimeKey);
        PlazaListFixture::TearDown();
    }
    // Gives a new composer at phone size, or null if it did not come to the top. It reads the wait
    // and the stock mention when it opens, so tests set those first.
    Composer *open()
    {
        host->pageToViewControllerForName(kComposer, false);
        nav()->finishTransition();
        auto *composer = qobject_cast<Composer *>(nav()->topViewController());
        if (composer)
            composer->resize(320, 568);
        return composer;
    }
    // The post with the highest id (the last one made).
    const CommunityStore::Post *newest() const
    {
        const CommunityStore::Post *out = nullptr;
        for (const CommunityStore::Post &p : board->posts())
            if (!out || p.squareId > out->squareId)
                out = &p;
        return out;
    }
    // Sends `text` and waits for the reply.
    bool send(Composer *composer, const QString &text)
    {
        // True means that a request went out and was answered, not that the post was accepted. A
        // text refused on the spot sends nothing and would use up the 15 seconds, so tests of such
        // refusals call sendAction() directly.
        const int before = requests("addSquare");
        composer->textView()->setPlainText(text);
        composer->sendAction();
        return qmxtest::waitFor([&] { return requests("addSquare") > before && !composer->sending(); }, 15000);
    }
};

TEST_F(PostComposerTest, ATextPostTopsThePlazaAndASecondOneWaits)
{
    Composer *composer = open();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->btnSend()->text(), "发表");
    EXPECT_EQ(composer->timeLeft(), 0);
    EXPECT_EQ(composer->faceView()->size(), QSize(320, 216));
    EXPECT_EQ(composer->toolbar()->height(), 44);

    // Too short: nothing goes out.
    composer->textView()->setPlainText(QStringLiteral("  四个汉字\n"));
    // Blanks and the line break do not count: four characters are left, one too few. The box then
    // holds the trimmed text.
    composer->sendAction();
    EXPECT_EQ(takeToast(), Composer::TooShort);
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("四个汉字"));
    EXPECT_EQ(requests("addSquare"), 0);

    // A face and text, then the post.
    composer->textView()->setPlainText(QStringLiteral("今天大盘走得很稳"));
    // setPlainText() leaves the caret at the start, and the face goes in at the caret.
    composer->textView()->moveCursor(QTextCursor::End);
    composer->btnFace()->click();
    EXPECT_TRUE(composer->faceView()->isVisible());
    composer->faceOnClickWithName(QStringLiteral("[微笑]"));
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("今天大盘走得很稳[微笑]"));
    qmxtest::wait(200);
    qmxtest::screenshot(composer, "community_post_composer_faces");

    // The outer blanks are there to show that the trimmed text is what gets sent and stored.
    const QString text = QStringLiteral("  今天大盘走得很稳[微笑]  ");
    QPointer<Composer> alive(composer);
    ASSERT_TRUE(send(composer, text));
    EXPECT_EQ(standin().lastRequest("addSquare").field("type"), "text");
    EXPECT_EQ(standin().lastRequest("addSquare").field("say"), text.trimmed());
    const CommunityStore::Post *post = newest();
    ASSERT_TRUE(post);
    EXPECT_EQ(post->say, text.trimmed());
    EXPECT_EQ(post->userId, userId);
    EXPECT_EQ(post->type, "text");
    EXPECT_TRUE(composer->httpFinish());
    // SetUp() removed this value, so it must have been set by the post just made.
    EXPECT_TRUE(zizidozidura::value(zizidozidura::PlazaHomeRefreshKey).toBool());
    EXPECT_FALSE(platform::UserDefaults::standard().string(Composer::LastTimeKey).isEmpty());
    // It leaves half a second later.
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host; }, 5000));

    // Thirty seconds later: the composer counts down from 90 and refuses to send.
    const QDateTime sent =
        VeDateUtil::parseWallClock(platform::UserDefaults::standard().string(Composer::LastTimeKey), "yyyyMMddHHmmss");
    // The clock is tied to the stored time and stands still, so the wait is exactly 120 - 30 = 90
    // however long the test takes. It is set before open(), which is when the wait is worked out.
    Composer::setClock([sent] { return sent.addSecs(30); });
    composer = open();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->timeLeft(), 90);
    EXPECT_EQ(composer->btnSend()->text(), "90");
    EXPECT_TRUE(composer->countdownRunning());
    qmxtest::screenshot(composer, "community_post_composer_countdown");
    // Ten characters are long enough, so the refusal can only be about the wait.
    composer->textView()->setPlainText(QStringLiteral("再来一条看看行情如何"));
    const int before = requests("addSquare");
    composer->sendAction();
    EXPECT_EQ(takeToast(), Composer::TooOften);
    EXPECT_EQ(requests("addSquare"), before);
    // The ticks: 90 -> 89 ... the one from 1 to 0 titles the key "发表" and stops.
    composer->countdownTick();
    EXPECT_EQ(composer->btnSend()->text(), "89");
    // 88 ticks take the key from 89 to 1, where the countdown still runs.
    for (int i = 0; i < 88; ++i)
        composer->countdownTick();
    EXPECT_EQ(composer->btnSend()->text(), "1");
    EXPECT_TRUE(composer->countdownRunning());
    composer->countdownTick();
    EXPECT_EQ(composer->timeLeft(), 0);
    EXPECT_EQ(composer->btnSend()->text(), "发表");
    EXPECT_FALSE(composer->countdownRunning());
}

TEST_F(PostComposerTest, AStockMentionGoesInFrontUncounted)
{
    // Passed the way the stock screen does it: stored before the composer opens. The composer
    // takes it over and removes it, so the next one does not get it again.
    zizidozidura::put(zizidozidura::HeaderTextKey, QStringLiteral("$平安银行(SZ000001)$"));
    Composer *composer = open();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->headerText(), QStringLiteral("$平安银行(SZ000001)$"));
    EXPECT_FALSE(zizidozidura::value(zizidozidura::HeaderTextKey).isValid());
    // The mention is held apart from the typed text and joined to it on sending.
    EXPECT_TRUE(composer->textView()->toPlainText().isEmpty());
    // The mention does not make four characters long enough.
    composer->textView()->setPlainText(QStringLiteral("四个汉字"));
    composer->sendAction();
    EXPECT_EQ(takeToast(), Composer::TooShort);
    ASSERT_TRUE(send(composer, QStringLiteral("看好这只票<b>加仓</b>😀")));
    // Mention and text are joined with nothing between them, and markup and emoji go out as typed.
    EXPECT_EQ(standin().lastRequest("addSquare").field("say"),
              QStringLiteral("$平安银行(SZ000001)$看好这只票<b>加仓</b>😀"));
    ASSERT_TRUE(newest());
    EXPECT_EQ(newest()->say, QStringLiteral("$平安银行(SZ000001)$看好这只票<b>加仓</b>😀"));
}

TEST_F(PostComposerTest, AFailedPostKeepsTheTextAndStoresNothing)
{
    Composer *composer = open();
    ASSERT_TRUE(composer);
    standin().setReply("addSquare", QByteArray(R"({"success":false,"msg":"内容含有敏感词"})"));
    // send() gives true here as well, since the refusal is an answer.
    ASSERT_TRUE(send(composer, QStringLiteral("这是一条会被拒绝的贴子")));
    EXPECT_FALSE(composer->httpFinish());
    EXPECT_FALSE(composer->isProgressLoging());
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("这是一条会被拒绝的贴子"));
    // With no time stored there is no wait, so the user can correct the text and send at once.
    EXPECT_TRUE(platform::UserDefaults::standard().string(Composer::LastTimeKey).isEmpty());
    // After a success the composer leaves half a second later. Waiting longer than that shows that
    // it stays after a refusal.
    qmxtest::wait(600);
    EXPECT_EQ(nav()->topViewController(), composer);

    // The network fails: the same, and the key still sends.
    standin().setReply("addSquare", QByteArray("{}"), 500);
    // The same text goes out again, now against a reply with status 500. It would be turned down
    // on the spot if the first failure had started a wait.
    ASSERT_TRUE(send(composer, composer->textView()->toPlainText()));
    EXPECT_FALSE(composer->isProgressLoging());
    EXPECT_EQ(takeToast(), Composer::SendFailed);
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("这是一条会被拒绝的贴子"));
    EXPECT_TRUE(platform::UserDefaults::standard().string(Composer::LastTimeKey).isEmpty());
    EXPECT_EQ(nav()->topViewController(), composer);
}

TEST_F(PostComposerTest, StockMentionsFromTheKeyAndFromATypedDollar)
{
    Composer *composer = open();
    ASSERT_TRUE(composer);
    StockInformation pingan;
    pingan.jc = QStringLiteral("平安银行");
    // The code is given in lower case and appears in capitals in the mention.
    pingan.fdm = QStringLiteral("sz000001");
    composer->textView()->moveCursor(QTextCursor::End);
    composer->textView()->textCursor().insertText(QStringLiteral("$"));
    // The flag records that the opening "$" is already in the text, so that the pick does not add
    // a second one.
    EXPECT_TRUE(composer->isHasHeader());
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->stockKeyboard() != nullptr; }, 2000));
    composer->keyboardSelectStock(pingan, 0);
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("$平安银行(SZ000001)$"));
    EXPECT_FALSE(composer->isHasHeader());
    // A typed "$" then a dismissed keyboard: the "$" stays, the next pick brings both dollars.
    composer->textView()->moveCursor(QTextCursor::End);
    composer->textView()->textCursor().insertText(QStringLiteral("$"));
    // Dismissing clears the flag but leaves the typed "$" in place.
    composer->keyboardDismiss(false);
    EXPECT_FALSE(composer->isHasHeader());
    composer->textView()->moveCursor(QTextCursor::End);
    composer->btnStock()->click();
    composer->keyboardSelectStock(pingan, 0);
    // Three dollars meet here: the end of the first mention, the one left over, and the start of
    // the second mention.
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("$平安银行(SZ000001)$$$平安银行(SZ000001)$"));
}

TEST_F(PostComposerTest, TopicsFromTheToolbarAndFromATypedHash)
{
    Composer *composer = open();
    ASSERT_TRUE(composer);
    // Looks on both the composer and the navigation controller, as either may be the one
    // presenting. Null means no picker is open.
    auto picker = [&]() -> ZizidoZiduraInsertTopicVC * {
        for (ui::ViewController *v : {composer->presentedViewController(), nav()->presentedViewController()})
            if (auto *p = qobject_cast<ZizidoZiduraInsertTopicVC *>(v))
                return p;
        return nullptr;
    };
    // A typed "#" stays and opens the picker a moment later; the topic completes it.
    composer->textView()->moveCursor(QTextCursor::End);
    composer->textView()->textCursor().insertText(QStringLiteral("看好"));
    composer->textView()->textCursor().insertText(QStringLiteral("#"));
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("看好#"));
    // The picker opens after a delay, so it is not there yet right after typing.
    EXPECT_FALSE(picker());
    ASSERT_TRUE(qmxtest::waitFor([&] { return picker() != nullptr; }, 2000));
    EXPECT_TRUE(composer->isHasHeader());
    EXPECT_EQ(picker()->titleText(), QStringLiteral("插入话题"));
    // The "#" already typed serves as the topic's first one, so "看好#" becomes "看好#涨停#" and not
    // "看好##涨停#".
    picker()->chooseText(QStringLiteral("#涨停#"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !picker(); }, 5000));
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("看好#涨停#"));
    EXPECT_FALSE(composer->isHasHeader());

    // From the toolbar the whole topic goes in; a picker closed without a choice inserts nothing.
    composer->textView()->moveCursor(QTextCursor::End);
    composer->btnTopic()->click();
    // The toolbar opens the picker at once and leaves the flag off, so the topic goes in with both
    // its signs.
    ASSERT_TRUE(picker());
    EXPECT_FALSE(composer->isHasHeader());
    picker()->chooseText(QStringLiteral("#医药#"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !picker(); }, 5000));
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("看好#涨停##医药#"));
    composer->textView()->textCursor().insertText(QStringLiteral("#"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return picker() != nullptr; }, 2000));
    EXPECT_TRUE(composer->isHasHeader());
    picker()->backAction();
    // Closing without a choice clears the flag too; otherwise the next topic would lose its first
    // "#".
    ASSERT_TRUE(qmxtest::waitFor([&] { return !picker() && !composer->isHasHeader(); }, 5000));
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("看好#涨停##医药##"));
    // Pasting or replacing more than one character opens nothing.
    composer->textView()->textCursor().insertText(QStringLiteral("#a#"));
    // Opening is delayed, so some time must pass before the picker's absence means anything.
    qmxtest::wait(200);
    EXPECT_FALSE(picker());
    ASSERT_TRUE(send(composer, composer->textView()->toPlainText()));
    ASSERT_TRUE(newest());
    // The leftover "#" and the pasted "#a#" are sent as they stand; unpaired signs are not tidied
    // up.
    EXPECT_EQ(newest()->say, QStringLiteral("看好#涨停##医药###a#"));
}

} // namespace
