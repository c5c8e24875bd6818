// The input bar: stock matching while typing, the face keys, sending, quick phrases, the keyboard
// states with the bar's rise and drop, the alerts and the layouts.
#include "InputBarFixture.h"

#include "platform/AlertView.h"
#include "platform/Analytics.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/Services.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "voice/QMXRecordView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

using namespace inputbartest;

namespace {

// Saves the animation switch, turns it off and puts the saved value back in the destructor, so the
// setting is restored even when a failed ASSERT returns from the test early. In most tests it is
// declared after the BarScreen and so is destroyed before it.
struct AnimationsOff {
    AnimationsOff() : was(ui::animationsEnabled()) { ui::setAnimationsEnabled(false); }
    ~AnimationsOff() { ui::setAnimationsEnabled(was); }
    bool was;
};

// One step of a typing script.
struct Step {
    // The kinds differ in how the text arrives: Type goes in as typing, Paste as one change
    // through the clipboard, and SetText by assignment to the text view with no key pressed.
    enum Kind { Type, Paste, Backspace, SetText, Caret } kind;
    QString text;
    // Doubles as the count of a Backspace step: back(2) stores 2 here and run() hands it to
    // backspace().
    int caret = 0;
};

Step typed(const QString &t) { return {Step::Type, t}; }
Step pasted(const QString &t) { return {Step::Paste, t}; }
Step back(int n = 1) { return {Step::Backspace, QString(), n}; }
// Text set this way does not join the run that typing starts after it. preset("T") then typed("6")
// matches "6" at index 1, while typing "zs6" throughout mixes letters with a digit and matches
// nothing.
Step preset(const QString &t) { return {Step::SetText, t}; }

// Plays the steps in order on one bar. The caller makes the text view first responder beforehand,
// since later steps build on the text and caret left by earlier ones.
void run(BarScreen &s, const QList<Step> &steps)
{
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Type:
            s.type(step.text);
            break;
        case Step::Paste:
            // Overwrites the application's clipboard, then presses Ctrl+V in the inner editor so
            // that the whole string arrives at once. That lets the table tell a pasted "600036",
            // which matches, from a pasted "6000361", which does not.
            QApplication::clipboard()->setText(step.text);
            QTest::keyClick(s.inner(), Qt::Key_V, Qt::ControlModifier);
            break;
        case Step::Backspace:
            s.backspace(step.caret);
            break;
        case Step::SetText:
            s.bar->textView()->setText(step.text);
            break;
        case Step::Caret:
            s.bar->textView()->setSelectedRange(step.caret, 0);
            break;
        }
    }
}

} // namespace

// Each case plays a script and checks five results together: the text, where the run starts, the
// run itself, its kind and the number of matches. A run may have no matches and still be tracked,
// as the "b" of "60ab" is at index 3 with 0 rows.
TEST(InputBarStocks, TypedRunsOfDigitsOrLettersAreMatched)
{
    const qint64 none = SendMsgAndFaceView::kNotFound;
    struct Case {
        const char *name;
        QList<Step> steps;
        QString text;
        // Position in the whole text where the current run starts. For "60000012" the seventh
        // digit ends the first run, and the eighth starts another at index 7 holding just "2".
        qint64 stockIndex;
        QString inputStock;
        // 31 for a run of digits, 32 for a run of letters, 0 when there is no run.
        qint64 kind;
        int rows; // matches found
    } cases[] = {
        {"T then 6", {preset("T"), typed("6")}, "T6", 1, "6", 31, 4},
        {"T then 60", {preset("T"), typed("60")}, "T60", 1, "60", 31, 4},
        {"the code 0", {typed("0")}, "0", 0, "0", 31, 8},
        {"a full code", {typed("600000")}, "600000", 0, "600000", 31, 1},
        {"letters", {preset(QString::fromUtf8("看")), typed("zs")}, QString::fromUtf8("看zs"), 1, "zs", 32, 1},
        {"a seventh digit collapses", {typed("6000001")}, "6000001", none, "", 0, 0},
        {"an eighth starts anew", {typed("60000012")}, "60000012", 7, "2", 31, 1},
        {"digits then a letter", {typed("60a")}, "60a", none, "", 0, 0},
        {"and the next letter starts anew", {typed("60ab")}, "60ab", 3, "b", 32, 0},
        {"letters then a digit", {typed("zs6")}, "zs6", none, "", 0, 0},
        {"six pasted digits", {preset("ab"), pasted("600036")}, "ab600036", 2, "600036", 31, 1},
        {"seven pasted digits", {preset("ab"), pasted("6000361")}, "ab6000361", none, "", 0, 0},
        {"deleting back before the run", {preset("ab"), typed("60"), back(2)}, "ab", none, "", 0, 0},
        {"and a digit after it", {preset("ab"), typed("60"), back(2), typed("3")}, "ab3", 2, "3", 31, 3},
        {"a quote and a percent", {typed("6'"), typed("%")}, "6'%", none, "", 0, 0},
        {"a blank ends the run", {typed("60 ")}, "60 ", none, "", 0, 0},
    };
    for (const Case &c : cases) {
        // A fresh bar for every case, because the tracked run is state of the bar and would carry
        // over into the next script.
        BarScreen s;
        AnimationsOff still;
        // Has to be on before the first key, as the run is built up while the typing goes on.
        s.bar->setMonitorInputStock(true);
        s.bar->textView()->becomeFirstResponder();
        run(s, c.steps);
        EXPECT_EQ(s.bar->textView()->text(), c.text) << c.name;
        EXPECT_EQ(s.bar->stockIndex(), c.stockIndex) << c.name;
        EXPECT_EQ(s.bar->inputStock(), c.inputStock) << c.name;
        EXPECT_EQ(s.bar->lastStockInputType(), c.kind) << c.name;
        EXPECT_EQ(s.bar->queryResult().size(), c.rows) << c.name;
        // At most two rows show; the table stands on the bar.
        EXPECT_EQ(s.tableHeight(), std::min(2, c.rows) * SendMsgAndFaceView::kStockRowHeight) << c.name;
        // QRect::bottom() is y + height - 1, hence the + 1. The check also holds for an empty
        // table: with height 0, bottom() + 1 is the table's own y, so it still sits at the top
        // edge of the bar.
        EXPECT_EQ(s.bar->tvStock()->geometry().bottom() + 1, s.bar->y()) << c.name;
    }
}

// Picking a match replaces the run "60", which starts at index 1, and leaves the "T" before it
// alone. The run is then forgotten, so the table closes and stockIndex() goes back to kNotFound.
TEST(InputBarStocks, APickWritesTheStockInPlaceOfTheRun)
{
    BarScreen s;
    AnimationsOff still;
    s.bar->setMonitorInputStock(true);
    s.bar->textView()->becomeFirstResponder();
    s.bar->textView()->setText("T");
    s.type("60");
    // The row is looked up by its fdm instead of being fixed, so the test does not depend on the
    // order of the matches. -1 means it was not found and stops the test at the ASSERT.
    int row = -1;
    for (int i = 0; i < s.bar->queryResult().size(); ++i)
        if (s.bar->queryResult()[i].fdm == "sh600000")
            row = i;
    ASSERT_GE(row, 0);
    // The table is a child of the screen and not of the bar, so its geometry can be compared
    // directly with the bar's y and it can lie outside the bar's own rectangle.
    ASSERT_EQ(s.bar->tvStock()->parentWidget(), s.screen.get());
    // The row shows fdm, jc and py in the labels 1000, 1001 and 1002.
    ui::TableViewCell *cell = s.bar->tvStock()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_NE(cell, nullptr);
    const StockInformation first = s.bar->queryResult().first();
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(cell, 1000))->text(), first.fdm);
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(cell, 1001))->text(), first.jc);
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(cell, 1002))->text(), first.py);

    s.bar->keyboardSkip(99); // outside the results: ignored
    EXPECT_EQ(s.bar->textView()->text(), "T60");
    s.bar->keyboardSkip(row);
    EXPECT_EQ(s.bar->textView()->text(), "T$J(SH600000)$");
    EXPECT_EQ(s.tableHeight(), 0);
    EXPECT_EQ(s.bar->stockIndex(), SendMsgAndFaceView::kNotFound);
    // Typing on after the pick starts a new run.
    s.type("6");
    // "T$J(SH600000)$" is 14 characters long, so the new "6" stands at index 14. The digits inside
    // the written stock do not join the new run.
    EXPECT_EQ(s.bar->stockIndex(), 14);
}

TEST(InputBarFaces, TheDeleteKeyWorksBeforeTheCaret)
{
    // One character outside the basic plane, which QString stores as two QChars. In "a", emoji,
    // "b" the caret position right after it is therefore 3, and one press has to remove both
    // units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        QString text;
        // Counted in QChars, before the key is pressed. In "ab[ok]cd", 6 is right after the
        // closing bracket, where the face goes as a whole, and 8 is the end, where just the "d"
        // goes.
        int caret;
        QString after;
    } cases[] = {
        {"ab[ok]cd", 6, "abcd"},
        {"ab[ok]cd", 8, "ab[ok]c"},
        {"ab[ok]cd", 5, "ab[o]cd"},            // inside the face: one character
        {"ab[xx]cd", 6, "ab[xxcd"},            // brackets that hold no face of the table
        {"a]b", 2, "ab"},                      // a closing bracket alone
        {"[ok][ok]", 4, "[ok]"},
        {"[ok][ok]", 8, "[ok]"},
        {"[ok]", 0, "[ok]"},                   // nothing before the caret
        {"", 0, ""},
        {"a" + emoji + "b", 3, "ab"},          // both halves of the pair
        {QString::fromUtf8("[涨]x"), 3, "x"},
    };
    // One bar serves all the cases, since each sets both the text and the caret before pressing
    // the key.
    BarScreen s;
    AnimationsOff still;
    for (const Case &c : cases) {
        s.bar->textView()->setText(c.text);
        // Comes after setText() because the position refers to the new text.
        s.bar->textView()->setSelectedRange(c.caret, 0);
        s.bar->faceOnClickBackspace();
        EXPECT_EQ(s.bar->textView()->text(), c.after) << qPrintable(c.text) << " at " << c.caret;
    }
    // A face goes in at the caret.
    s.bar->textView()->setText("ab");
    s.bar->textView()->setSelectedRange(1, 0);
    s.bar->faceOnClickWithName("[ok]");
    EXPECT_EQ(s.bar->textView()->text(), "a[ok]b");
    // An empty name inserts nothing and leaves the text as it was.
    s.bar->faceOnClickWithName("");
    EXPECT_EQ(s.bar->textView()->text(), "a[ok]b");
}

TEST(InputBarSend, TextIsTrimmedCountedAndReported)
{
    // Ownership moves into Services, so a raw pointer is kept to read the recorded calls. It is
    // used for the last time before setAnalytics(nullptr) below.
    auto analytics = std::make_unique<platform::TestAnalytics>();
    platform::TestAnalytics *events = analytics.get();
    platform::Services::setAnalytics(std::move(analytics));
    BarScreen s;
    AnimationsOff still;
    struct Case {
        QString typed;
        QString sent;
        // The expected counts fit a rule of one per Chinese character and a half per ASCII one,
        // rounded up. "你好 [ok]" is 2 + 5 / 2 = 4.5, so 5, with the blank and the brackets counted;
        // "abc" is 1.5, so 2.
        quint64 count;
    } cases[] = {
        {"   ", "", 0},
        {"\n \n", "", 0},
        {QString::fromUtf8("  你好 [ok] "), QString::fromUtf8("你好 [ok]"), 5},
        {"abc", "abc", 2},
    };
    for (const Case &c : cases) {
        // Emptied per case, so that a size of 1 below means this press sent exactly once. Blank
        // text is reported too, as an empty string with count 0; the bar does not hold it back.
        s.sent.clear();
        s.bar->textView()->setText(c.typed);
        s.bar->btnSendMsgAction();
        ASSERT_EQ(s.sent.size(), 1) << qPrintable(c.typed);
        EXPECT_EQ(s.sent[0].text, c.sent);
        EXPECT_FALSE(s.sent[0].isVoice);
        EXPECT_EQ(s.sent[0].length, c.count);
        EXPECT_EQ(s.bar->textView()->text(), c.sent) << "the text view holds what was sent";
    }
    const auto calls = events->calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last().name, SendMsgAndFaceView::SendEvent);
    // Compares the whole map, so an additional property on the event would fail the test as well.
    EXPECT_EQ(calls.last().properties, (QVariantMap{{"SendType", QString::fromUtf8("发表文字")}}));
    // The analytics are shared by the whole process, so the recorder is taken out again before the
    // next test.
    platform::Services::setAnalytics(nullptr);
}

TEST(InputBarSend, TheSendButtonFollowsTheText)
{
    BarScreen s;
    AnimationsOff still;
    // Checked on the bar's own state and on the button widget, since the two have to agree.
    EXPECT_FALSE(s.bar->isSendEnabled());
    EXPECT_FALSE(s.bar->btnSendMsg()->isEnabled());
    s.bar->textView()->becomeFirstResponder();
    s.type("a");
    EXPECT_TRUE(s.bar->isSendEnabled());
    EXPECT_TRUE(s.bar->btnSendMsg()->isEnabled());
    s.backspace();
    // Deleting the single "a" leaves the text empty, which switches sending off again.
    EXPECT_FALSE(s.bar->isSendEnabled());
}

TEST(InputBarSend, AQuickPhraseOfEachSetSendsItsTitle)
{
    for (int set = 1; set <= 3; ++set) {
        BarScreen s;
        AnimationsOff still;
        // The set is chosen before the bar opens, so the strip comes up with the titles of that
        // set.
        s.bar->setInputType(set);
        s.bar->showOrHideFaceView(false); // opens the bar for typing
        s.settle();
        QWidget *strip = s.bar->defaultInputItemView();
        ASSERT_TRUE(strip->isVisible()) << set;
        EXPECT_EQ(strip->parentWidget(), s.screen.get());
        // The strip stands directly on the bar, in the same place and with the same + 1 for
        // QRect::bottom() as the stock table.
        EXPECT_EQ(strip->geometry().bottom() + 1, s.bar->y());
        const QStringList titles = SendMsgAndFaceView::quickPhrases(set);
        EXPECT_EQ(s.bar->btnFirstItem()->text(), titles[0]);
        EXPECT_EQ(s.bar->btnSecondItem()->text(), titles[1]);
        EXPECT_EQ(s.bar->btnThirdItem()->text(), titles[2]);
        // A tap on the phrase sends at once; the send button takes no part in it.
        qmxtest::tap(s.bar->btnSecondItem());
        ASSERT_EQ(s.sent.size(), 1);
        EXPECT_EQ(s.sent[0].text, titles[1]);
    }
    // Set 2 asks with full-width question marks, the others with ASCII ones.
    EXPECT_TRUE(SendMsgAndFaceView::quickPhrases(2).join("").contains(QString::fromUtf8("？")));
    EXPECT_FALSE(SendMsgAndFaceView::quickPhrases(2).join("").contains("?"));
    EXPECT_FALSE(SendMsgAndFaceView::quickPhrases(1).join("").contains(QString::fromUtf8("？")));
    // The loop above compares the buttons with quickPhrases() itself, so it would not notice a
    // changed wording. This line pins one phrase to literal text.
    EXPECT_EQ(SendMsgAndFaceView::quickPhrases(2)[1], QString::fromUtf8("不看好这股票了？"));
}

// Walks one bar through its states. The steps depend on their order, since each starts from the
// state the one before it left, and the hide count runs on through the list.
TEST(InputBarKeyboard, StatesRiseAndDrop)
{
    BarScreen s;
    AnimationsOff still;
    const int rest = 568 - BarScreen::kBarHeight;
    // With a screen 568 high, the bar's top is at 568 less the keyboard's 216 less the bar's own
    // height. The face picker is expected at the same place, while the voice panel is 180 high and
    // leaves the bar 36 lower.
    const int overKeyboard = 568 - 216 - BarScreen::kBarHeight;
    HPGrowingTextView *text = s.bar->textView();
    auto &keyboard = ui::SoftKeyboard::shared();
    struct Step {
        const char *what;
        std::function<void()> act;
        // keyboardType() and lastKeyboardType() after the step, then the bar's top. The current
        // type is 2 for the plain keyboard opened from rest, 3 once a panel has been opened, and 0
        // when closed. A bar that closes itself leaves 1 as the last type.
        int type, last, y;
        // Running total of hide-end posts since the start of the test, not per step. It stays at 1
        // when a closed bar is closed again, which shows that the second call posts nothing.
        int hideEnds;
    };
    const QList<Step> steps = {
        {"the keyboard rises", [&] { text->becomeFirstResponder(); }, 2, 0, overKeyboard, 0},
        {"and goes", [&] { keyboard.resignFirstResponder(s.inner()); }, 0, 2, rest, 0},
        {"the face picker opens from rest", [&] { s.bar->btnAddFaceAction(); }, 3, 0, overKeyboard, 0},
        {"the keyboard comes back", [&] { s.bar->btnAddFaceAction(); }, 3, 3, overKeyboard, 0},
        {"a will-hide in 3 moves nothing", [&] { s.bar->hideKeyboardView(); }, 3, 3, overKeyboard, 0},
        {"the bar closes itself", [&] { s.bar->hideFaceViewAndKeyboard(); }, 0, 1, rest, 1},
        {"closing again does nothing", [&] { s.bar->hideFaceViewAndKeyboard(); }, 0, 1, rest, 1},
        {"the voice panel opens", [&] { s.bar->btnRecordAction(); }, 3, 0, 568 - 180 - BarScreen::kBarHeight, 1},
        {"and the bar closes", [&] { s.bar->hideFaceViewAndKeyboard(); }, 0, 1, rest, 2},
    };
    for (const Step &step : steps) {
        step.act();
        s.settle();
        // Gives work deferred to the event loop a chance to run, so that a late change or a stray
        // post shows up in the checks of this step.
        qmxtest::wait(10);
        EXPECT_EQ(s.bar->keyboardType(), step.type) << step.what;
        EXPECT_EQ(s.bar->lastKeyboardType(), step.last) << step.what;
        EXPECT_EQ(s.bar->y(), step.y) << step.what;
        EXPECT_EQ(s.postsNamed(SendMsgAndFaceHideEndNotification), step.hideEnds) << step.what;
    }
    EXPECT_TRUE(s.bar->isFaceAndKeyboardAllHide());
    EXPECT_GT(s.postsNamed(SendMsgAndFaceWillShowNotification), 0);
    // Every frame change carries the bar and its frame.
    for (const auto &p : s.posts) {
        if (p.name == SendMsgAndFaceDidChangeFrameNotification) {
            // The bar travels in the QVariant as a QObject pointer, so it has to be read back as
            // that type and not as SendMsgAndFaceView.
            EXPECT_EQ(p.userInfo.value(SendMsgAndFaceViewKey).value<QObject *>(), s.bar);
            EXPECT_TRUE(p.userInfo.value(SendMsgAndFaceFrameEndUserInfoKey).toRect().isValid());
        }
    }
}

// Follows which panel the shared keyboard shows as the buttons swap it without the bar closing in
// between. A second press of the voice button brings the plain keyboard back and makes the text
// editable again.
TEST(InputBarKeyboard, ThePanelsTakeTheKeyboardsPlace)
{
    BarScreen s;
    AnimationsOff still;
    auto &keyboard = ui::SoftKeyboard::shared();
    s.bar->btnAddFaceAction();
    EXPECT_EQ(keyboard.currentPanel(), s.bar->allFaceView());
    s.bar->btnRecordAction();
    EXPECT_EQ(keyboard.currentPanel(), s.bar->recordView());
    EXPECT_FALSE(s.bar->textView()->isEditable()) << "the user records, not types";
    s.bar->btnRecordAction();
    EXPECT_EQ(keyboard.currentPanel(), keyboard.plainKeyboard(s.screen.get()));
    EXPECT_TRUE(s.bar->textView()->isEditable());
}

TEST(InputBarKeyboard, ReturnIsTheDoneKey)
{
    BarScreen s;
    AnimationsOff still;
    s.bar->textView()->becomeFirstResponder();
    s.type("hi");
    QTest::keyClick(s.inner(), Qt::Key_Return);
    EXPECT_EQ(s.bar->textView()->text(), "hi");
    EXPECT_FALSE(s.bar->textView()->isFirstResponder()) << "without the delegate's method the bar closes";

    int finishes = 0;
    // Copies the delegate already set and changes one callback, so whatever other callbacks the
    // fixture installed stay in place.
    SendMsgAndFaceViewDelegate d = s.bar->delegate();
    d.btnKeyboardClickFinish = [&] { ++finishes; };
    s.bar->setDelegate(d);
    // The first Return closed the bar, so it has to be opened again before the second.
    s.bar->textView()->becomeFirstResponder();
    QTest::keyClick(s.inner(), Qt::Key_Return);
    EXPECT_EQ(finishes, 1);
    // With btnKeyboardClickFinish set, the bar leaves closing to the delegate and keeps the
    // keyboard.
    EXPECT_TRUE(s.bar->textView()->isFirstResponder());
    // A pasted line break among other text goes in.
    QApplication::clipboard()->setText("a\nb");
    // Return on its own is taken as Done, but a break inside a longer insertion is ordinary text:
    // "hi" plus "a\nb" gives "hia\nb".
    QTest::keyClick(s.inner(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(s.bar->textView()->text(), "hia\nb");
}

TEST(InputBarKeyboard, SpecialStringsAreAnnouncedATenthLater)
{
    BarScreen s;
    AnimationsOff still;
    s.bar->setSpecialObserverKeyArray({"$", "#"});
    s.bar->textView()->becomeFirstResponder();
    s.type("a$");
    // Nothing may be posted while the key is still being handled. The wait below then expects
    // exactly one post, so the plain "a" must not have announced anything.
    EXPECT_EQ(s.postsNamed(SendMsgAndFaceViewSpecialObserverName), 0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return s.postsNamed(SendMsgAndFaceViewSpecialObserverName) == 1; }));
    for (const auto &p : s.posts) {
        if (p.name == SendMsgAndFaceViewSpecialObserverName) {
            // The post carries the special string that matched, not the whole text.
            EXPECT_EQ(p.userInfo.value(SendMsgAndFaceViewSpecialKey).toString(), "$");
        }
    }
    EXPECT_EQ(s.bar->textView()->text(), "a$");
}

// Opening the voice panel over typed text would lose that text, so the button raises an alert and
// the panel opens just on the second button. Both answers are tried, cancel first, because it must
// leave everything ready for another try.
TEST(InputBarAlerts, TextBeforeVoiceIsDeletedOnlyWhenConfirmed)
{
    BarScreen s;
    AnimationsOff still;
    s.bar->textView()->becomeFirstResponder();
    s.type(QString::fromUtf8("你好"));
    s.bar->btnRecordAction();
    ui::AlertView *alert = s.bar->currentAlert();
    ASSERT_NE(alert, nullptr);
    // Tags tell the bar's alerts apart: 1111 here for text, and 2222 and 0 in the recording test
    // for closing the panel and for going to the faces.
    EXPECT_EQ(alert->tag(), 1111);
    EXPECT_EQ(alert->title(), QString::fromUtf8("删除文字"));
    EXPECT_EQ(alert->message(), QString::fromUtf8("是否删除当前输入的文字?"));
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), QString::fromUtf8("取消"));
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), QString::fromUtf8("删除"));
    qmxtest::tap(alert->buttonAtIndex(alert->cancelButtonIndex()));
    EXPECT_EQ(s.bar->textView()->text(), QString::fromUtf8("你好"));
    EXPECT_NE(ui::SoftKeyboard::shared().currentPanel(), s.bar->recordView());

    s.bar->btnRecordAction();
    // Fetched again, since the second press raises a new alert and the earlier pointer belongs to
    // the one already answered.
    alert = s.bar->currentAlert();
    ASSERT_NE(alert, nullptr);
    qmxtest::tap(alert->buttonAtIndex(alert->firstOtherButtonIndex()));
    EXPECT_EQ(s.bar->textView()->text(), "");
    EXPECT_EQ(ui::SoftKeyboard::shared().currentPanel(), s.bar->recordView()) << "the voice panel is open";
}

TEST(InputBarLayout, HiddenVoiceButtonAndShowTypeThree)
{
    BarScreen s;
    // The starting positions are read from the bar and not written out, so the first half checks
    // how things shift whatever the starting layout is.
    const QRect text = s.bar->textView()->geometry();
    const int face = s.bar->btnAddFace()->x();
    const int voice = s.bar->btnRecord()->x();
    s.bar->hideRecordButton(true);
    EXPECT_TRUE(s.bar->btnRecord()->isHidden());
    EXPECT_EQ(s.bar->btnAddFace()->x(), voice);
    // adjusted() moves the left edge by as much as the face button moved and leaves the right edge
    // where it was, so the text view takes up the freed space.
    EXPECT_EQ(s.bar->textView()->geometry(), text.adjusted(voice - face, 0, 0, 0));
    s.bar->hideRecordButton(false);
    EXPECT_FALSE(s.bar->btnRecord()->isHidden());
    EXPECT_EQ(s.bar->btnAddFace()->x(), 45);
    EXPECT_EQ(s.bar->textView()->geometry(), text);

    qint64 pressed = 0;
    // A fresh delegate with this one callback; nothing is sent in this test, so the others are not
    // needed.
    SendMsgAndFaceViewDelegate d;
    d.customButtonPressedEvent = [&](qint64 tag) { pressed = tag; };
    s.bar->setDelegate(d);
    s.bar->setShowType(2);
    EXPECT_EQ(s.bar->customButton(), nullptr);
    s.bar->setShowType(3);
    ASSERT_NE(s.bar->customButton(), nullptr);
    EXPECT_EQ(s.bar->customButton()->geometry(), QRect(7, 7, 35, 35));
    EXPECT_EQ(ui::tag(s.bar->customButton()), 1000);
    // The items stand in a row with gaps of 6: the custom button ends at 7 + 35 = 42 and the face
    // button starts at 48, ends at 87, and the text view starts at 93.
    EXPECT_EQ(s.bar->btnAddFace()->geometry(), QRect(48, 7, 39, 35));
    EXPECT_EQ(s.bar->textView()->geometry(), QRect(93, 7, 159, 31));
    EXPECT_TRUE(s.bar->btnRecord()->isHidden());
    qmxtest::tap(s.bar->customButton());
    // The callback gets the button's tag, so the delegate can tell which button was pressed.
    EXPECT_EQ(pressed, 1000);
}

// Characters survive by being in a kept range, not by failing to look like emoji. So half a
// surrogate pair and the tab go, while the line break and full-width punctuation stay.
TEST(InputBarLayout, EmojiAreRemoved)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        QString in, out;
    } cases[] = {
        {"abc 123", "abc 123"},
        {"a" + emoji + "b", "ab"},
        {QString::fromUtf8("你好，世界！"), QString::fromUtf8("你好，世界！")},
        {QString(QChar(0xD83D)) + "x", "x"},
        {"line\r\nbreak\t", "line\r\nbreak"},
        {QString::fromUtf8("\xE2\x98\x80"), ""}, // U+2600, a sun: outside every kept range
        {QString::fromUtf8("“引号”"), QString::fromUtf8("“引号”")},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SendMsgAndFaceView::removeEmojiFromString(c.in), c.out) << qPrintable(c.in);
}

TEST(InputBarLayout, TheTextGrowsTheBarUpwards)
{
    BarScreen s;
    AnimationsOff still;
    // Switched off on the text view itself, so that the new height is in place as soon as
    // setText() returns; the checks below follow with no wait.
    s.bar->textView()->setAnimateHeightChange(false);
    const QRect before = s.bar->geometry();
    s.bar->textView()->setText("one\ntwo");
    const int d = s.bar->height() - before.height();
    EXPECT_GT(d, 10);
    // The bottom edge stays put, so the top has to move up by the same d that the height gains.
    EXPECT_EQ(s.bar->geometry().bottom(), before.bottom()) << "the bar grows upward";
    EXPECT_EQ(s.bar->msgView()->height(), s.bar->height());
    EXPECT_GT(s.postsNamed(SendMsgAndFaceDidChangeFrameNotification), 0);
    s.bar->textView()->setText("");
    // Compares the whole rectangle, so a bar that shrinks to the right height but drifts from its
    // place fails.
    EXPECT_EQ(s.bar->geometry(), before);
}

TEST(InputBarVoice, ARecordingSendsOnlyOnceItsMp3IsWrittenAndIsDeletedOnlyWhenConfirmed)
{
    qmxtest::signIn(QStringLiteral("1024"));
    // install() returns the factory that was there before, to be put back at the end. Each tick of
    // the test recorder counts as 0.2 seconds.
    auto previousRecorder = platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setTickSeconds(0.2); });
    auto previousPlayer = platform::TestAudioPlayer::install();
    {
        BarScreen s;
        AnimationsOff still;
        QMXRecordView *panel = s.bar->recordView();
        // Makes one recording on the open voice panel. Eight ticks of 0.2 seconds make 1.6, which
        // is sent as length 2. With manual ticks, the length does not depend on how fast the test
        // runs. A failed ASSERT in here leaves the lambda and not the test.
        auto record = [&] {
            panel->setManualTicks(true);
            panel->recordDownAction();
            for (int i = 0; i < 8; ++i)
                panel->recordLengthCount();
            panel->longPressEnded();
            // Off until the encoder has reported.
            EXPECT_FALSE(s.bar->isSendEnabled());
            // Encoding goes on after the finger lifts, so readiness is waited for, up to 8
            // seconds, instead of being read at once.
            ASSERT_TRUE(qmxtest::waitFor([&] { return s.bar->isSendEnabled(); }, 8000));
        };
        s.bar->btnRecordAction();
        record();

        // An MP3 that is not there (still being written) sends nothing and says so.
        const QString mp3 = panel->mp3Path();
        // The bytes are kept so that the same recording can be put back after the attempt without
        // a file.
        const QByteArray kept = [&] { QFile f(mp3); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }();
        // The panel still holds its recording and the button stays enabled; just the file is gone.
        // So the refusal has to come from looking at the file at the moment of sending.
        QFile::remove(mp3);
        s.bar->btnSendMsgAction();
        EXPECT_TRUE(s.sent.isEmpty());
        ASSERT_NE(ui::Toast::current(s.screen.get()), nullptr);
        EXPECT_EQ(ui::Toast::current(s.screen.get())->text(), SendMsgAndFaceView::VoiceBusyToast);
        {
            // The inner scope closes the file, which flushes it to disk before the next press
            // looks for it.
            QFile f(mp3);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kept);
        }
        s.bar->btnSendMsgAction();
        ASSERT_EQ(s.sent.size(), 1);
        EXPECT_TRUE(s.sent[0].isVoice);
        EXPECT_EQ(s.sent[0].length, 2u);

        // Closing the panel with a recording asks (2222); "取消" keeps both.
        s.bar->btnRecordAction();
        ui::AlertView *alert = s.bar->currentAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->tag(), 2222);
        EXPECT_EQ(alert->title(), QString::fromUtf8("删除语音"));
        EXPECT_EQ(alert->message(), QString::fromUtf8("是否删除当前的语音?"));
        qmxtest::tap(alert->buttonAtIndex(alert->cancelButtonIndex()));
        EXPECT_TRUE(panel->isHasRecordFile());
        EXPECT_EQ(ui::SoftKeyboard::shared().currentPanel(), panel);
        s.bar->btnRecordAction();
        alert = s.bar->currentAlert();
        ASSERT_NE(alert, nullptr);
        qmxtest::tap(alert->buttonAtIndex(alert->firstOtherButtonIndex()));
        EXPECT_FALSE(panel->isHasRecordFile());
        // Deleting has to remove the file as well as the panel's record of it, so both are
        // checked.
        EXPECT_FALSE(QFile::exists(mp3));
        EXPECT_EQ(ui::SoftKeyboard::shared().currentPanel(), ui::SoftKeyboard::shared().plainKeyboard(s.screen.get()));

        // The face button with a recording asks too (0); "删除" opens the face picker.
        s.bar->btnRecordAction();
        record();
        s.bar->btnAddFaceAction();
        alert = s.bar->currentAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->tag(), 0);
        qmxtest::tap(alert->buttonAtIndex(alert->firstOtherButtonIndex()));
        EXPECT_FALSE(panel->isHasRecordFile());
        // Goes straight on to the faces, unlike the alert tagged 2222, which leads back to the
        // plain keyboard.
        EXPECT_EQ(ui::SoftKeyboard::shared().currentPanel(), s.bar->allFaceView());
        // The soft keyboard is shared and lives on after this bar, so the bar is closed before its
        // widgets are destroyed.
        s.bar->hideFaceViewAndKeyboard();
    }
    platform::AudioRecorder::setFactory(std::move(previousRecorder));
    platform::AudioPlayer::setFactory(std::move(previousPlayer));
}

namespace {

// A finger on the plain keyboard's own key (Done), wherever it stands.
void tapKeyboardsOwnKey()
{
    QWidget *panel = ui::SoftKeyboard::shared().currentPanel();
    ASSERT_NE(panel, nullptr);
    // The key's place is worked out from the plain keyboard's layout, so on another panel the tap
    // would land on something unrelated. A failure here returns from this helper alone, and the
    // calling test goes on.
    ASSERT_EQ(panel->objectName(), ui::SoftKeyboard::PlainPanelName) << "no keyboard shows";
    // A tap during the rise could miss, as the panel is still moving.
    qmxtest::waitForAnimations(panel->window(), 3000);
    qmxtest::tap(panel, ui::SoftKeyboard::plainDoneKey(panel->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint());
}

} // namespace

TEST(InputBarKeyboard, AfterDoneTheBarRestsWhicheverWayItWasOpened)
{
    // Each way of opening is paired with each way of closing, four by two, with a new bar for each
    // pair. Animations stay on here, so every change is followed by settle().
    const struct Way {
        const char *name;
        std::function<void(BarScreen &)> open;
    } ways[] = {
        // As a screen opens it for a comment (the feed's 评论).
        {"opened for typing", [](BarScreen &s) { s.bar->showOrHideFaceView(false); }},
        {"the field tapped", [](BarScreen &s) { qmxtest::tap(s.inner()); }},
        // 🎤 then ⌨, and ☺ then ⌨: the keyboard back from a panel.
        {"voice and back", [](BarScreen &s) {
             qmxtest::tap(s.bar->btnRecord());
             // The panel has to be up before the second tap, which is the one that brings the
             // keyboard back.
             s.settle();
             qmxtest::tap(s.bar->btnRecord());
         }},
        {"faces and back", [](BarScreen &s) {
             qmxtest::tap(s.bar->btnAddFace());
             s.settle();
             qmxtest::tap(s.bar->btnAddFace());
         }},
    };
    const struct End {
        const char *name;
        std::function<void(BarScreen &)> press;
    } ends[] = {
        {"the keyboard's Done", [](BarScreen &) { tapKeyboardsOwnKey(); }},
        {"Esc", [](BarScreen &s) { QTest::keyClick(s.inner(), Qt::Key_Escape); }},
    };
    const int rest = 568 - BarScreen::kBarHeight;
    for (const Way &way : ways) {
        for (const End &end : ends) {
            SCOPED_TRACE(std::string(way.name) + ", then " + end.name);
            BarScreen s;
            way.open(s);
            s.settle();
            ASSERT_TRUE(s.bar->textView()->isFirstResponder());
            ASSERT_EQ(ui::SoftKeyboard::shared().currentPanel(), ui::SoftKeyboard::shared().plainKeyboard(s.screen.get()));
            // Makes sure the bar really rose; otherwise the check that it returned to rest would
            // pass without anything having happened.
            ASSERT_LT(s.bar->y(), rest) << "the bar did not rise";
            s.type("abc");
            end.press(s);
            s.settle();
            qmxtest::wait(10);
            // Settles a second time because work that ran during the short wait may itself have
            // started an animation.
            s.settle();
            EXPECT_FALSE(s.bar->textView()->isFirstResponder());
            EXPECT_EQ(s.bar->y(), rest) << "the bar stays raised with nothing under it";
            EXPECT_EQ(s.bar->keyboardType(), 0);
            EXPECT_EQ(s.bar->textView()->text(), QStringLiteral("abc")) << "the typed text is lost";
            // Opened again, it rises again, the text still there.
            s.bar->showOrHideFaceView(false);
            s.settle();
            EXPECT_LT(s.bar->y(), rest);
            EXPECT_EQ(s.bar->textView()->text(), QStringLiteral("abc"));
        }
    }
}

TEST(InputBarStocks, TheMatchesGoWithTheKeyboard)
{
    const struct End {
        const char *name;
        std::function<void(BarScreen &)> press;
    } ends[] = {
        {"the keyboard's Done", [](BarScreen &) { tapKeyboardsOwnKey(); }},
        {"Esc", [](BarScreen &s) { QTest::keyClick(s.inner(), Qt::Key_Escape); }},
    };
    for (const End &end : ends) {
        SCOPED_TRACE(end.name);
        BarScreen s;
        s.bar->setMonitorInputStock(true);
        qmxtest::tap(s.inner());
        s.settle();
        // The blank ends the run "hi", so the matches shown belong to "zs" alone.
        s.type("hi zs");
        s.settle();
        ASSERT_GT(s.tableHeight(), 0) << "nothing matched";
        ui::TableView *table = s.bar->tvStock();
        // Worked out while the table still shows, since it has no height afterwards. Mapping to
        // the screen keeps the point valid once the table is gone.
        const QPoint row = table->mapTo(s.screen.get(), QPoint(table->width() / 2, BarScreen::kBarHeight / 4));
        end.press(s);
        s.settle();
        qmxtest::wait(10);
        EXPECT_EQ(s.tableHeight(), 0) << "the matches float where the bar stood";
        // A tap where the first match stood picks nothing.
        qmxtest::tap(s.screen.get(), row);
        // A pick would have written a stock in place of "zs", so unchanged text shows that the tap
        // hit no match.
        EXPECT_EQ(s.bar->textView()->text(), QStringLiteral("hi zs"));
    }
}

TEST(InputBarFaces, InLandscapeTheFacesLieBelowTheBarInRowsOfTheirOwn)
{
    for (const QSize landscape : {QSize(568, 320), QSize(480, 320)}) {
        SCOPED_TRACE(landscape.width());
        // Declared before the screen here, so animations stay off until the screen has been
        // destroyed.
        AnimationsOff still;
        texttest::initBundle();
        QWidget screen;
        // Starts upright and is turned once shown, so the bar has to adapt to a new width instead
        // of being built with it.
        screen.resize(320, 568);
        auto *bar = new SendMsgAndFaceView(QRect(0, 568 - BarScreen::kBarHeight, 320, BarScreen::kBarHeight), &screen);
        screen.show();
        // The screen turns: the bar goes across it, at its foot.
        screen.resize(landscape);
        bar->setGeometry(0, landscape.height() - BarScreen::kBarHeight, landscape.width(), BarScreen::kBarHeight);
        // Delivers the pending resize and layout events, so the button is tapped at its place
        // after the turn.
        QApplication::processEvents();
        qmxtest::tap(bar->btnAddFace());
        qmxtest::waitForAnimations(&screen, 3000);
        QMXFaceView *faces = bar->allFaceView();
        ASSERT_EQ(ui::SoftKeyboard::shared().currentPanel(), faces);
        ASSERT_TRUE(faces->isVisible());
        const QRect barRect(bar->mapTo(&screen, QPoint(0, 0)), bar->size());
        QList<QRect> shown;
        // Goes through the slots of one page, rows times columns. A slot may have no cell or a
        // hidden one, and those are left out.
        for (int slot = 0; slot < faces->maxRank() * faces->maxRow(); ++slot) {
            QWidget *cell = faces->cellAt(slot);
            if (cell && cell->isVisible())
                shown << QRect(cell->mapTo(&screen, QPoint(0, 0)), cell->size());
        }
        // With no visible cell the loops below would have nothing to check and would pass.
        ASSERT_FALSE(shown.isEmpty());
        for (const QRect &cell : shown) {
            EXPECT_GE(cell.top(), barRect.bottom() + 1) << "a face lies under the bar";
            EXPECT_LE(cell.bottom(), screen.height() - 1);
            for (const QRect &other : shown)
                EXPECT_TRUE(cell == other || !cell.intersects(other)) << "faces overlap";
        }
        // Releases the shared keyboard before this screen is destroyed, so the next size starts
        // with none showing.
        ui::SoftKeyboard::shared().resignFirstResponder(ui::SoftKeyboard::shared().firstResponder());
    }
}
