/*
 * Opens overlays (alerts, action sheets, a progress HUD, toasts and picker sheets) in a 320 by 568
 * window and checks their geometry, callbacks, lifetime and pixels. The fixture registers that
 * window as the key window, and overlays created without a parent land in it, so a test can find
 * their buttons by text and tap them. Callbacks write into locals of the test, which then compares
 * what was reported, in which order and how often. Overlays that close themselves are held through
 * QPointer, and waiting for the pointer to become null is how the tests observe the deletion.
 * Tests that need results right after a call switch animations off first.
 */
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/KeyWindow.h"
#include "platform/PickerSheet.h"
#include "platform/ProgressHud.h"
#include "platform/SoftKeyboard.h"
#include "platform/Toast.h"
#include "platform/View.h"

#include "support/Pixels.h"
#include "support/WidgetHelpers.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace ui;
using qmxtest::countPixels;

namespace {

// The phone-sized key window every overlay covers.
class OverlaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The animation switch outlives a single test, so it is set here and again in TearDown; a
        // test that turns it off cannot affect the one that runs next.
        setAnimationsEnabled(true);
        window = std::make_unique<QWidget>();
        window->resize(320, 568);
        window->show();
        // Registration makes overlays without a parent choose this window even when a test creates
        // other top-level windows.
        setKeyWindow(window.get());
    }
    void TearDown() override
    {
        // The registration is dropped while the window still exists: the unique_ptr member frees
        // it only when the fixture object is destroyed, after TearDown.
        setKeyWindow(nullptr);
        setAnimationsEnabled(true);
    }

    // Searches the whole key window, not one overlay. A test that taps by text relies on no other
    // widget in the window carrying the same text at that moment.
    QWidget *find(const QString &text) const { return qmxtest::findByText(window.get(), text); }

    // Owns the widgets the tests parent to it, including overlays that a test leaves open at its
    // end.
    std::unique_ptr<QWidget> window;
};

// Callback log. Lists are kept instead of the last value so that a callback firing twice shows up
// as a second entry and fails the comparison.
struct Clicks {
    QList<int> clicked;
    QList<int> dismissed;
    QList<int> tags;
};

} // namespace

// Walks through the three outcomes in order: a registered window wins, without one the visible
// window is found, and with nothing visible the result is null.
TEST_F(OverlaysTest, KeyWindowIsTheRegisteredOneOrElseTheFirstVisibleWindow)
{
    EXPECT_EQ(keyWindow(), window.get());
    QWidget other;
    // This window is never shown, so the next check also proves that registration counts even for
    // a hidden window.
    setKeyWindow(&other);
    EXPECT_EQ(keyWindow(), &other);
    setKeyWindow(nullptr);
    EXPECT_EQ(keyWindow(), window.get());
    window->hide();
    EXPECT_EQ(keyWindow(), nullptr);
}

// Buttons are numbered with cancel first when there is one: 取消 is 0, 分钟线 is 1 and 日线 is 2. With an
// empty cancel title the others start at 0, so the third of three is 2.
TEST_F(OverlaysTest, AlertDeliversTheTappedButtonsIndex)
{
    struct Case {
        const char *name;
        QString cancel;
        QStringList others;
        QString tapped;
        int expectedIndex;
    };
    const Case cases[] = {
        {"other button after cancel", "取消", {"删除"}, "删除", 1},
        {"cancel button", "取消", {"删除"}, "取消", 0},
        {"third of three without cancel", "", {"分钟线", "日线", "周线"}, "周线", 2},
        {"second other of four", "取消", {"分钟线", "日线", "周线"}, "日线", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clicks log;
        // Created on the heap because the alert deletes itself after closing; the QPointer turns
        // null at that point and never dangles.
        QPointer<AlertView> alert = new AlertView(QStringLiteral("K线周期"), QString(), c.cancel, c.others);
        alert->setTag(100);
        alert->setClickedCallback([&](AlertView &a, int i) {
            log.clicked << i;
            log.tags << a.tag();
            // Checked inside the callback because only there is the order of the two callbacks
            // visible; afterwards both lists are filled.
            EXPECT_TRUE(log.dismissed.isEmpty()) << "clicked comes before dismissed";
        });
        alert->setDismissedCallback([&](AlertView &, int i) { log.dismissed << i; });
        alert->show();
        // No parent was passed to the constructor, so this shows that the alert went into the key
        // window and covers it completely.
        EXPECT_EQ(alert->parentWidget(), window.get());
        EXPECT_EQ(alert->geometry(), window->rect());
        // The free function must read back the same tag that the member setter stored.
        EXPECT_EQ(ui::tag(alert), 100);

        qmxtest::tap(find(c.tapped));
        // Compared without waiting: the click is reported during the tap, while the dismissal is
        // checked only after the closing animation has run.
        EXPECT_EQ(log.clicked, QList<int>{c.expectedIndex});
        EXPECT_EQ(log.tags, QList<int>{100});
        // The wait also ends the case cleanly. The callbacks hold references to this iteration's
        // log, and the next case must not find the buttons of an alert that is still closing.
        ASSERT_TRUE(qmxtest::waitFor([&] { return alert.isNull(); })) << "the alert deletes itself";
        EXPECT_EQ(log.dismissed, QList<int>{c.expectedIndex});
    }
}

// Exactly two buttons share a row; one button, or three and more, are stacked. The index order
// stays the same in both layouts, so in a stack the cancel button has index 0 but the lowest
// place.
TEST_F(OverlaysTest, AlertPutsTwoButtonsSideBySideAndStacksTheRestWithCancelLast)
{
    struct Case {
        const char *name;
        QString cancel;
        QStringList others;
        bool sideBySide;
    };
    const Case cases[] = {
        {"cancel and one", "残忍拒绝", {"去加好友"}, true},
        {"two without cancel", "", {"稍后再说", "马上更新"}, true},
        {"one", "OK", {}, false},
        {"cancel and three", "取消", {"5分钟线", "10分钟线", "15分钟线"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives on the stack with an explicit parent. It is never dismissed, so it does not delete
        // itself, and its destructor takes it out of the window before the next case.
        AlertView alert(QStringLiteral("温馨提示"), QStringLiteral("这些是新功能"), c.cancel, c.others, window.get());
        alert.show();
        const QRect box = alert.boxRect();
        EXPECT_EQ(box.width(), AlertView::BoxWidth);
        EXPECT_EQ(box.center().x(), window->rect().center().x());
        // One pixel of tolerance, because the box height depends on its content and an odd
        // difference to the window height cannot be split evenly.
        EXPECT_NEAR(box.center().y(), window->rect().center().y(), 1);
        const int n = alert.numberOfButtons();
        // An empty cancel title adds no button: three others with a cancel make 4, two others
        // without one make 2.
        ASSERT_EQ(n, int(c.others.size()) + (c.cancel.isEmpty() ? 0 : 1));
        for (int i = 0; i < n; ++i) {
            const QRect r = alert.buttonAtIndex(i)->geometry();
            EXPECT_TRUE(box.contains(r)) << i;
            EXPECT_EQ(alert.buttonAtIndex(i)->text(), alert.buttonTitleAtIndex(i));
        }
        if (c.sideBySide) {
            const QRect left = alert.buttonAtIndex(0)->geometry(), right = alert.buttonAtIndex(1)->geometry();
            EXPECT_EQ(left.y(), right.y());
            // QRect::right() is the last column inside the rectangle, so a strict comparison is
            // enough to show that the buttons do not overlap.
            EXPECT_LT(left.right(), right.left());
        } else {
            // Starts below any valid position, so the first stacked button passes whatever its y
            // is.
            int lastY = -1;
            // Skips index 0 when it is the cancel button, since that one stands out of order. For
            // four buttons the loop visits 1, 2, 3 and leaves lastY at button 3.
            for (int i = c.cancel.isEmpty() ? 0 : 1; i < n; ++i) {
                EXPECT_GT(alert.buttonAtIndex(i)->y(), lastY);
                lastY = alert.buttonAtIndex(i)->y();
            }
            // A lone cancel button has nothing above it to compare with, so that case goes
            // straight to the bottom edge check.
            if (!c.cancel.isEmpty() && n > 1) {
                EXPECT_GT(alert.buttonAtIndex(0)->y(), lastY) << "cancel sits at the bottom";
            }
            // The lowest button is the last one without a cancel and index 0 with one; its bottom
            // row must coincide with the bottom of the box, leaving no gap.
            const int lowest = c.cancel.isEmpty() ? n - 1 : 0;
            EXPECT_EQ(alert.buttonAtIndex(lowest)->geometry().bottom(), box.bottom());
        }
    }
}

// The style is set before show(), and the text field has to exist, lie inside the box and use the
// right echo mode by the time the alert is up.
TEST_F(OverlaysTest, AlertTextInputStyles)
{
    struct Case {
        const char *name;
        AlertView::Style style;
        bool hasField;
        QLineEdit::EchoMode echo;
    };
    const Case cases[] = {
        {"default", AlertView::Style::Default, false, QLineEdit::Normal},
        {"plain text", AlertView::Style::PlainTextInput, true, QLineEdit::Normal},
        {"secure text", AlertView::Style::SecureTextInput, true, QLineEdit::Password},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A marker that no case expects. Without it, a clicked callback that never ran would look
        // like the empty text of the default style.
        QString typed = QStringLiteral("unset");
        auto *alert = new AlertView(QStringLiteral("输入密码"), QString(), QStringLiteral("取消"),
                                    {QStringLiteral("确定")});
        alert->setAlertViewStyle(c.style);
        // textField() is null in the default style, so the callback tests it before reading. The
        // text is read during the click, while the alert still exists.
        alert->setClickedCallback([&](AlertView &a, int) { typed = a.textField() ? a.textField()->text() : QString(); });
        alert->show();
        ASSERT_EQ(alert->textField() != nullptr, c.hasField);
        if (c.hasField) {
            EXPECT_EQ(alert->textField()->echoMode(), c.echo);
            EXPECT_TRUE(alert->textField()->isVisible());
            EXPECT_TRUE(alert->boxRect().contains(alert->textField()->geometry()));
            qmxtest::typeText(alert->textField(), QStringLiteral("abc123"));
        }
        qmxtest::tap(find(QStringLiteral("确定")));
        EXPECT_EQ(typed, c.hasField ? QStringLiteral("abc123") : QString());
    }
}

// Here 删除 is passed as the cancel title and has index 0, while 取消 is the other button with index
// 1. The index comes from the argument order, not from what the title says.
TEST_F(OverlaysTest, ProgrammaticDismissCallsOnlyTheDismissedCallback)
{
    setAnimationsEnabled(false);
    Clicks log;
    QPointer<AlertView> alert = new AlertView(QStringLiteral("删除自选股"), QStringLiteral("是否删除"),
                                              QStringLiteral("删除"), {QStringLiteral("取消")});
    alert->setClickedCallback([&](AlertView &, int i) { log.clicked << i; });
    alert->setDismissedCallback([&](AlertView &, int i) { log.dismissed << i; });
    alert->show();
    EXPECT_TRUE(alert->isShowing());
    alert->dismissWithClickedButtonIndex(1, false);
    EXPECT_TRUE(log.clicked.isEmpty());
    // With animations off the callback has already run when the dismiss call returns, so no wait
    // is needed.
    EXPECT_EQ(log.dismissed, QList<int>{1});
    // The alert is still dereferenced here: it is hidden at once but deleted later, from the event
    // loop, which the wait below lets run.
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(qmxtest::waitFor([&] { return alert.isNull(); }));
}

// The alert covers the whole window, so a tap beside its box has to end at the alert. It neither
// reaches the button underneath nor closes the alert, unlike a tap on the dimmed part of an action
// sheet.
TEST_F(OverlaysTest, AlertBlocksTheWindowBelowIt)
{
    int below = 0;
    auto *button = new QPushButton(QStringLiteral("下面"), window.get());
    button->setGeometry(0, 0, 320, 60);
    button->show();
    QObject::connect(button, &QPushButton::clicked, [&] { ++below; });
    auto *alert = new AlertView(QStringLiteral("提示"), QString(), QStringLiteral("取消"));
    alert->show();
    // The point is the centre of the 320 by 60 button below, expressed in the alert's coordinates,
    // which match those of the window.
    qmxtest::tap(alert, QPoint(160, 30));
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(alert->isShowing());
}

// A choice is reported by the title of the key, while cancelling has its own callback. The
// numbering is destructive, then others, then cancel: with 删除 and 回复 the cancel key is 2, after a
// single other it is 1, and without a cancel title the index is -1.
TEST_F(OverlaysTest, ActionSheetTellsTheKeyByWhatItSaysAndCancelNeverChooses)
{
    struct Case {
        const char *name;
        QString cancel;
        QString destructive;
        QStringList others;
        QString tapped; // empty: tap the dimmed area
        QString chosen; // empty: cancelled
        int cancelIndex;
    };
    const Case cases[] = {
        {"first other", "取消", "", {"相册", "拍照"}, "相册", "相册", 2},
        {"second other", "取消", "", {"相册", "拍照"}, "拍照", "拍照", 2},
        {"cancel button", "取消", "", {"相册", "拍照"}, "取消", "", 2},
        {"outside", "取消", "", {"相册", "拍照"}, "", "", 2},
        {"destructive comes first", "取消", "删除", {"回复"}, "删除", "删除", 2},
        {"other after destructive", "取消", "删除", {"回复"}, "回复", "回复", 2},
        {"outside with destructive only", "取消", "确认解除", {}, "", "", 1},
        // One key where another row's sheet has two: its cancel key stands where 删除 stands there.
        {"cancel after a single other", "取消", "", {"回复"}, "取消", "", 1},
        {"outside without a cancel key", "", "", {"回复", "删除"}, "", "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A list and a counter, so that a tap reported twice, or as both a choice and a
        // cancellation, is noticed.
        QStringList chosen;
        int cancelled = 0;
        QStringList dismissed;
        QPointer<ActionSheet> sheet = new ActionSheet(QStringLiteral("设置头像"), c.cancel, c.destructive, c.others);
        sheet->setChosenCallback([&](ActionSheet &, const QString &key) { chosen << key; });
        sheet->setCancelledCallback([&](ActionSheet &) { ++cancelled; });
        sheet->setDismissedCallback([&](ActionSheet &, const QString &key) { dismissed << key; });
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
        sheet->show();
        // The panel slides in, so the taps wait until it has reached its resting place; before
        // that the fixed points below could hit something else.
        ASSERT_TRUE(qmxtest::waitFor([&] { return sheet->panel()->geometry() == sheet->panelRect(); }));
        EXPECT_EQ(sheet->panelRect().bottom(), window->rect().bottom()) << "the panel rests on the bottom edge";

        // A tap on the panel's title is not a tap outside.
        qmxtest::tap(sheet->panel(), QPoint(160, 12));
        // Neither callback may have fired, and the sheet must still be open for the real tap that
        // follows.
        EXPECT_TRUE(chosen.isEmpty());
        EXPECT_EQ(cancelled, 0);

        if (c.tapped.isEmpty())
            qmxtest::tap(sheet, QPoint(160, 40));
        else
            qmxtest::tap(find(c.tapped));
        // Exactly one of the two callbacks fires per sheet. A tap on the dimmed area counts as a
        // cancellation even when the sheet has no cancel key.
        EXPECT_EQ(chosen, c.chosen.isEmpty() ? QStringList() : QStringList{c.chosen});
        EXPECT_EQ(cancelled, c.chosen.isEmpty() ? 1 : 0);
        ASSERT_TRUE(qmxtest::waitFor([&] { return sheet.isNull(); }));
        // The dismissed callback runs once in both outcomes and carries an empty key after a
        // cancellation, so the expected list has one element in each case.
        EXPECT_EQ(dismissed, QStringList{c.chosen});
    }
}

// A field is being edited with a panel of its own in the keyboard's place when a sheet opens over
// its window: the sheet puts the panel away first, through the way the field's owner ends its
// editing, so that every key of the sheet takes the finger where it is drawn.
TEST_F(OverlaysTest, ASheetPutsAwayTheKeyboardOfItsWindowBeforeItShows)
{
    setAnimationsEnabled(false);
    struct Case {
        const char *name;
        bool ownerEnds; // the field's owner installed how it ends its editing
    };
    // With a handler the sheet must go through it; without one the field still has to lose the
    // keyboard.
    const Case cases[] = {{"a field whose owner ends its editing", true}, {"a plain field", false}};
    // The screen the sheet shows over, as a screen's own sheet does; the keyboard's panel stands
    // in the window, above the screen.
    auto *screen = new QWidget(window.get());
    screen->setGeometry(window->rect());
    screen->show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *field = new QLineEdit(screen);
        field->setGeometry(10, 300, 300, 30);
        field->show();
        // Created without a parent and deleted by the test at the end of the case, after the sheet
        // and the field are gone.
        auto *panel = new QWidget;
        panel->resize(320, 216);
        SoftKeyboard &keyboard = SoftKeyboard::shared();
        keyboard.setInputView(field, panel);
        int ended = 0;
        if (c.ownerEnds)
            keyboard.setEndEditingHandler(field, [&] {
                ++ended;
                // The handler itself gives up the keyboard. The sheet only calls it, which is why
                // the responder check below also covers the handler's work.
                keyboard.resignFirstResponder(field);
            });
        // Both preconditions are asserted: if the panel were not up, the checks on the sheet's
        // keys would pass without proving anything.
        ASSERT_TRUE(keyboard.becomeFirstResponder(field));
        ASSERT_EQ(keyboard.currentPanel(), panel);

        QPointer<ActionSheet> sheet = new ActionSheet(QStringLiteral("操作提示"), QStringLiteral("取消"), QString(),
                                                      {QStringLiteral("回复"), QStringLiteral("删除")}, screen);
        sheet->show();
        // Exactly one call, already made when show() returns; a second run of the owner's handler
        // would be as wrong as none.
        EXPECT_EQ(ended, c.ownerEnds ? 1 : 0);
        EXPECT_EQ(keyboard.firstResponder(), nullptr);
        ASSERT_TRUE(qmxtest::waitFor([&] { return sheet->panel()->geometry() == sheet->panelRect(); }));
        for (int i = 0; i < sheet->numberOfButtons(); ++i) {
            QPushButton *key = sheet->buttonAtIndex(i);
            // childAt() takes window coordinates and returns the topmost visible child there. A
            // panel left above the sheet would be returned in place of the key; a child inside the
            // key is accepted as well.
            QWidget *hit = window->childAt(key->mapTo(window.get(), key->rect().center()));
            EXPECT_TRUE(hit == key || key->isAncestorOf(hit)) << sheet->buttonTitleAtIndex(i).toStdString();
        }
        // Index -1 stands for no button, so the sheet closes without a key being chosen.
        sheet->dismissWithClickedButtonIndex(-1, false);
        ASSERT_TRUE(qmxtest::waitFor([&] { return sheet.isNull(); }));
        delete field;
        delete panel;
    }
    // Another window's keyboard is none of the sheet's business.
    QWidget other;
    other.resize(320, 568);
    auto *field = new QLineEdit(&other);
    other.show();
    ASSERT_TRUE(SoftKeyboard::shared().becomeFirstResponder(field));
    // False means nothing was ended: the field with the keyboard belongs to the other window, and
    // it must remain first responder.
    EXPECT_FALSE(SoftKeyboard::shared().endEditing(window.get()));
    EXPECT_EQ(SoftKeyboard::shared().firstResponder(), field);
    // The keyboard object is shared between tests, so the field gives it up before it is destroyed
    // together with its window.
    SoftKeyboard::shared().resignFirstResponder(field);
}

// Relies on animations being on: the movement is sampled while waiting, and the final layout is
// measured once the panel rests.
TEST_F(OverlaysTest, ActionSheetSlidesUpFromBelowTheWindow)
{
    auto *sheet = new ActionSheet(QStringLiteral("复制内容"), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("复制")});
    sheet->show();
    const QRect rest = sheet->panelRect();
    bool sawBelowRest = false;
    ASSERT_TRUE(qmxtest::waitFor([&] {
        // Remembers whether any sample lay below the resting place. A panel that appeared in place
        // at once would satisfy the wait but leave this false.
        sawBelowRest |= sheet->panel()->y() > rest.y();
        return sheet->panel()->geometry() == rest;
    }));
    EXPECT_TRUE(sawBelowRest);
    // The cancel button in its own group at the bottom, the title and the other button above it.
    const auto inSheet = [&](QWidget *w) { return QRect(w->mapTo(sheet, QPoint(0, 0)), w->size()); };
    const QRect cancel = inSheet(sheet->buttonAtIndex(1));
    const QRect copy = inSheet(sheet->buttonAtIndex(0));
    EXPECT_EQ(cancel.height(), ActionSheet::ButtonHeight);
    // QRect::bottom() is the last row inside, so the last row of the sheet is height() - 1 and the
    // difference is the number of free rows. With a bottom at 559 in a sheet 568 high that gives
    // 8.
    EXPECT_EQ(sheet->height() - 1 - cancel.bottom(), ActionSheet::Margin);
    EXPECT_EQ(cancel.top() - 1 - copy.bottom(), ActionSheet::Margin);
    EXPECT_EQ(cancel.left(), ActionSheet::Margin);
    EXPECT_EQ(cancel.width(), 320 - 2 * ActionSheet::Margin);
    EXPECT_GT(copy.top(), rest.top() + 20) << "room for the title";
}

// Once a background rectangle is set it decides where the HUD appears, each time it is shown.
// Hiding with animation leaves it visible for the fade and reports once at the end.
TEST_F(OverlaysTest, HudShowsInItsBackgroundRectAndHides)
{
    QWidget *screen = new QWidget(window.get());
    screen->setGeometry(window->rect());
    screen->show();
    int hiddenCalls = 0;
    ProgressHud hud(screen);
    hud.setHiddenCallback([&] { ++hiddenCalls; });
    EXPECT_FALSE(hud.isVisible());
    hud.setBackgroundRect(QRect(0, 64, 320, 440));
    hud.setLabelText(QStringLiteral("加载中"));
    hud.setDetailsLabelText(QStringLiteral("请稍候"));
    hud.show(true);
    EXPECT_TRUE(hud.isShowing());
    EXPECT_TRUE(hud.isVisible());
    EXPECT_EQ(hud.geometry(), QRect(0, 64, 320, 440));
    // The box is given in the HUD's own coordinates, so it is compared with rect() and not with
    // geometry().
    EXPECT_EQ(hud.boxRect().center(), hud.rect().center());
    EXPECT_NE(qmxtest::findByText(&hud, QStringLiteral("加载中")), nullptr);
    EXPECT_NE(qmxtest::findByText(&hud, QStringLiteral("请稍候")), nullptr);

    // The frame alone does not change where it shows once a background rectangle is set.
    hud.setGeometry(10, 10, 50, 50);
    hud.show(false);
    EXPECT_EQ(hud.geometry(), QRect(0, 64, 320, 440));

    hud.hide(true);
    EXPECT_TRUE(hud.isVisible()) << "fading out";
    ASSERT_TRUE(qmxtest::waitFor([&] { return !hud.isVisible(); }));
    EXPECT_FALSE(hud.isShowing());
    // Two show() calls were followed by one hide, and the callback follows the hide.
    EXPECT_EQ(hiddenCalls, 1);
}

TEST_F(OverlaysTest, HudWithoutBackgroundRectKeepsItsFrame)
{
    ProgressHud hud(window.get());
    hud.setGeometry(0, 44, 320, 480);
    hud.show(false);
    EXPECT_EQ(hud.geometry(), QRect(0, 44, 320, 480));
    // Local coordinates again: the expected centre ignores the offset of 44 that the HUD has in
    // the window.
    EXPECT_EQ(hud.boxRect().center(), QRect(0, 0, 320, 480).center());
}

// The delay is in seconds and belongs to one particular hide. A later show() must drop it, or the
// HUD would vanish in the middle of new work.
TEST_F(OverlaysTest, HudHidesAfterADelayUnlessShownAgain)
{
    ProgressHud hud(window.get());
    int hiddenCalls = 0;
    hud.setHiddenCallback([&] { ++hiddenCalls; });
    hud.show(false);
    QElapsedTimer clock;
    // Started before the hide call, so the measured time can only be longer than the delay itself.
    clock.start();
    // A delay far longer than the first look, so that a busy machine cannot reach it first.
    hud.hide(false, 0.6);
    qmxtest::wait(50);
    EXPECT_TRUE(hud.isShowing());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !hud.isShowing(); }));
    // A twentieth of 600 ms is 30, so 570 would be the earliest; 540 leaves some room beyond that.
    EXPECT_GE(clock.elapsed(), 540); // a coarse timer may fire up to a twentieth early
    EXPECT_EQ(hiddenCalls, 1);

    hud.show(false);
    hud.hide(false, 0.15);
    hud.show(false);
    // Twice the cancelled delay of 150 ms, so a hide that was still pending would have taken
    // effect by now.
    qmxtest::wait(300);
    EXPECT_TRUE(hud.isShowing()) << "a show cancels the pending hide";
    EXPECT_EQ(hiddenCalls, 1);
}

// No hide is ever requested here. The timeout alone ends the display, and with removal on hide
// switched on the HUD then deletes itself, hence the heap object and the QPointer.
TEST_F(OverlaysTest, HudHidesItselfAfterItsTimeoutAndCanRemoveItself)
{
    QPointer<ProgressHud> hud = new ProgressHud(window.get());
    EXPECT_DOUBLE_EQ(hud->selfHideTimeout(), 60.0);
    hud->setSelfHideTimeout(0.2);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(false);
    qmxtest::wait(50);
    EXPECT_TRUE(hud->isShowing());
    ASSERT_TRUE(qmxtest::waitFor([&] { return hud.isNull(); }));
}

// The text-only case must stay first in the table because the other heights are measured against
// it. If its box were 50 high, the spinner would need at least 87 and the 60 pixel custom view at
// least 110.
TEST_F(OverlaysTest, HudBoxFitsItsMode)
{
    struct Case {
        const char *name;
        ProgressHud::Mode mode;
        bool customView;
        int minHeight;
    };
    const Case cases[] = {
        {"text only", ProgressHud::Mode::Text, false, 0},
        {"spinner", ProgressHud::Mode::Indeterminate, false, 37},
        {"custom view", ProgressHud::Mode::CustomView, true, 60},
    };
    int textOnlyHeight = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud hud(window.get());
        hud.setMode(c.mode);
        hud.setLabelText(QStringLiteral("完成"));
        QPointer<QWidget> custom;
        if (c.customView) {
            // Has no parent until it is handed over; the HUD becomes its parent and therefore
            // destroys it at the end of the case.
            custom = new QWidget;
            custom->resize(60, 60);
            hud.setCustomView(custom);
        }
        hud.show(false);
        const int height = hud.boxRect().height();
        if (c.mode == ProgressHud::Mode::Text)
            textOnlyHeight = height;
        else
            EXPECT_GE(height, textOnlyHeight + c.minHeight);
        if (custom) {
            EXPECT_EQ(custom->parentWidget(), &hud);
            EXPECT_TRUE(custom->isVisible());
            EXPECT_TRUE(hud.boxRect().contains(custom->geometry()));
        }
    }
}

// Horizontal placement is the same for the three positions and only the vertical rule differs. The
// duration of 5000 ms keeps the toast from expiring during the checks.
TEST_F(OverlaysTest, ToastSitsAtItsPosition)
{
    struct Case {
        const char *name;
        Toast::Position position;
    };
    const Case cases[] = {{"top", Toast::Position::Top}, {"centre", Toast::Position::Center},
                          {"bottom", Toast::Position::Bottom}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Toast *toast = Toast::show(window.get(), QStringLiteral("获取数据失败，网络不给力!"), c.position, 5000);
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(Toast::current(window.get()), toast);
        EXPECT_EQ(toast->parentWidget(), window.get());
        // Touches pass through the toast, so it never blocks the controls it happens to cover.
        EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QRect r = toast->geometry();
        EXPECT_NEAR(r.center().x(), window->rect().center().x(), 1);
        switch (c.position) {
        case Toast::Position::Top: EXPECT_EQ(r.top(), Toast::TopMargin); break;
        case Toast::Position::Center: EXPECT_NEAR(r.center().y(), window->rect().center().y(), 1); break;
        // bottom() + 1 is the first row below the toast, so subtracting it from the height of 568
        // gives the free rows underneath.
        case Toast::Position::Bottom: EXPECT_EQ(568 - (r.bottom() + 1), Toast::BottomMargin); break;
        }
        toast->dismiss(false);
    }
}

// The width limit is 80 percent of 320, which is 256; the lower bound of 200 shows that the text
// uses the width before it wraps.
TEST_F(OverlaysTest, LongToastWrapsWithinEightyPercentOfTheView)
{
    Toast *shortToast = Toast::show(window.get(), QStringLiteral("数据错误"), Toast::Position::Center, 5000);
    // Read before the second toast is shown, because that one replaces the first on the same view.
    const int oneLine = shortToast->height();
    Toast *longToast = Toast::show(window.get(),
                                   QStringLiteral("您的好友连3个都不到哦，一个人炒股是不是很孤单很寂寞？马上加更多朋友，越多朋友越好玩!"),
                                   Toast::Position::Center, 5000);
    EXPECT_LE(longToast->width(), 256);
    EXPECT_GT(longToast->width(), 200);
    // Doubling a one-line toast counts its padding twice, and the 10 makes up for that. A single
    // line of 36 would demand at least 62.
    EXPECT_GE(longToast->height(), oneLine * 2 - 10);
}

// Each view has at most one current toast. A new one on the window removes the old one there,
// while the toast of the child view remains, although both views lie in the same window.
TEST_F(OverlaysTest, NewerToastReplacesTheOlderAndToastsGoAway)
{
    QWidget *other = new QWidget(window.get());
    other->setGeometry(0, 0, 320, 300);
    other->show();
    QPointer<Toast> first = Toast::show(window.get(), QStringLiteral("第一"), Toast::Position::Bottom, 5000);
    QPointer<Toast> elsewhere = Toast::show(other, QStringLiteral("别处"), Toast::Position::Bottom, 5000);
    QPointer<Toast> second = Toast::show(window.get(), QStringLiteral("第二"), Toast::Position::Bottom, 150);
    EXPECT_EQ(Toast::current(window.get()), second.data());
    EXPECT_EQ(Toast::current(other), elsewhere.data()) << "another view keeps its toast";
    EXPECT_EQ(second->text(), QStringLiteral("第二"));
    EXPECT_EQ(second->duration(), 150);
    // The first toast had 5000 ms to run; it goes because it was replaced.
    ASSERT_TRUE(qmxtest::waitFor([&] { return first.isNull(); }));

    ASSERT_TRUE(qmxtest::waitFor([&] { return second.isNull(); }));
    EXPECT_EQ(Toast::current(window.get()), nullptr);
    // The second toast ran out after its 150 ms, and its end must not take the other view's toast
    // along.
    EXPECT_FALSE(elsewhere.isNull());
}

TEST_F(OverlaysTest, ToastWithoutAViewUsesTheKeyWindow)
{
    Toast *toast = Toast::show(nullptr, QStringLiteral("复制内容成功......"), Toast::Position::Center, 1000);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->parentWidget(), window.get());
    // An empty text produces no toast at all, so callers have to expect a null result.
    EXPECT_EQ(Toast::show(window.get(), QString()), nullptr);
}

// The toast belongs to a screen but is placed among the window's children, in window coordinates.
// That allows it to stay above overlays opened later and still disappear with its screen.
TEST_F(OverlaysTest, AToastStaysAboveTheDimmingOfAnAlertThatFollowsIt)
{
    setAnimationsEnabled(false);
    // A screen below the status bar, as the window's screens are.
    auto *screen = new QWidget(window.get());
    screen->setGeometry(0, 20, 320, 548);
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, Qt::white);
    screen->setPalette(pal);
    screen->show();
    QPointer<Toast> toast = Toast::show(screen, QStringLiteral("发表观点成功......"), Toast::Position::Top, 5000);
    ASSERT_TRUE(toast);
    EXPECT_EQ(Toast::current(screen), toast.data());
    EXPECT_EQ(Toast::current(window.get()), nullptr) << "the window shows no toast of its own";
    EXPECT_EQ(toast->view(), screen);
    EXPECT_EQ(toast->geometry().top(), 20 + Toast::TopMargin) << "over the screen's place";
    EXPECT_NEAR(toast->geometry().center().x(), screen->geometry().center().x(), 1);

    auto *alert = new AlertView(QStringLiteral("分享到好友圈成功"), QString(), QString(),
                                {QStringLiteral("去好友圈查看"), QStringLiteral("回到之前页面")});
    alert->show();
    ASSERT_TRUE(alert->isDimmed());
    // Keeps the pixel counts meaningful: if the light box overlapped the toast, its pixels would
    // be counted as toast text.
    ASSERT_FALSE(alert->boxRect().intersects(toast->geometry()));
    const QObjectList stack = window->children();
    // Qt keeps child widgets in stacking order, so a larger index lies higher. A toast missing
    // from the list would give -1 and fail.
    EXPECT_GT(stack.indexOf(toast.data()), stack.indexOf(alert)) << "the toast lies above the alert";
    // Its white text shows undimmed.
    const QImage shot = window->grab().toImage();
    qmxtest::screenshot(window.get(), "overlay-toast-over-alert");
    EXPECT_GT(countPixels(shot, toast->geometry(), [](QColor c) { return c.lightness() > 240; }), 20);
    // A strip of the same size 10 pixels below the toast, where the white screen shows through.
    // Undimmed white has lightness 255, so no pixel above 200 proves the dimming.
    const QRect dimmed = toast->geometry().translated(0, toast->height() + 10);
    EXPECT_EQ(countPixels(shot, dimmed, [](QColor c) { return c.lightness() > 200; }), 0) << "the screen beside it is dimmed";

    // A sheet that comes later still lies below it; the toast goes with its screen.
    auto *sheet = new ActionSheet(QStringLiteral("删除或回复"), QStringLiteral("取消"), QString(), {QStringLiteral("回复")});
    sheet->show();
    EXPECT_GT(window->children().indexOf(toast.data()), window->children().indexOf(sheet));
    sheet->dismiss(false);
    alert->dismiss(false);
    delete screen;
    // Deleting the screen may delete the toast at once or merely hide it first; both are accepted,
    // and the wait then insists on the deletion.
    EXPECT_TRUE(toast.isNull() || !toast->isVisible());
    EXPECT_TRUE(qmxtest::waitFor([&] { return toast.isNull(); }));
}

// Follows one date through the limits: 2020 is pulled back to 30 June 2014, 31 January 2012
// becomes 29 February, and the change to 2014 makes it 28 February.
TEST_F(OverlaysTest, DatePickerClampsToItsRangeAndConfirmsTheChosenDate)
{
    setAnimationsEnabled(false);
    QList<QDateTime> confirmed;
    QPointer<DatePickerSheet> sheet = new DatePickerSheet(DatePickerSheet::Mode::Date);
    sheet->setConfirmCallback([&](const QDateTime &dt) { confirmed << dt; });
    sheet->setMinimumDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    sheet->setMaximumDateTime(QDateTime(QDate(2014, 6, 30), QTime(23, 59)));
    sheet->setDateTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    // Only the date is compared, since clamping also replaces the time.
    EXPECT_EQ(sheet->dateTime().date(), QDate(2014, 6, 30));
    sheet->setDateTime(QDateTime(QDate(2012, 1, 31), QTime(8, 0)));
    sheet->show();
    EXPECT_EQ(sheet->panel()->geometry(), sheet->panelRect());
    // The date mode has no hour wheel, so a caller must be ready for null.
    EXPECT_EQ(sheet->wheel(DatePickerSheet::Component::Hour), nullptr);
    PickerWheel *years = sheet->wheel(DatePickerSheet::Component::Year);
    PickerWheel *months = sheet->wheel(DatePickerSheet::Component::Month);
    PickerWheel *days = sheet->wheel(DatePickerSheet::Component::Day);
    ASSERT_TRUE(years && months && days);
    // Both ends of the range count: 2000 to 2014 makes 15 rows.
    EXPECT_EQ(years->count(), 15);
    EXPECT_EQ(years->currentText(), QStringLiteral("2012年"));
    EXPECT_EQ(days->count(), 31);

    // One row down on the month wheel: February, and the 31st becomes the 29th of the leap year.
    qmxtest::tap(months, QPoint(months->width() / 2, months->height() / 2 + PickerWheel::RowHeight));
    EXPECT_EQ(sheet->dateTime().date(), QDate(2012, 2, 29));
    EXPECT_EQ(days->count(), 29);
    EXPECT_EQ(days->currentText(), QStringLiteral("29日"));

    // Dragging the year wheel far down springs back to the last year and then into the range.
    qmxtest::drag(years, QPoint(20, 150), QPoint(20, 10), 6, 60);
    // Two rows remain below 2012, far fewer than the drag covers, so the wheel has to stop at the
    // last one.
    EXPECT_EQ(sheet->dateTime().date().year(), 2014);
    EXPECT_LE(sheet->dateTime().date(), QDate(2014, 6, 30));

    qmxtest::tap(find(QStringLiteral("确定")));
    ASSERT_EQ(confirmed.size(), 1);
    // The sheet may be gone by now and can be asked only while it lives; the fixed date and time
    // below are checked in either case.
    EXPECT_EQ(confirmed.first(), sheet.isNull() ? confirmed.first() : sheet->dateTime());
    EXPECT_EQ(confirmed.first().date(), QDate(2014, 2, 28));
    EXPECT_EQ(confirmed.first().time(), QTime(8, 0)) << "the date mode keeps the time that was set";
    EXPECT_TRUE(qmxtest::waitFor([&] { return sheet.isNull(); }));
}

// A tap above or below the middle row moves the wheel by that many rows: one up turns 09 into 08,
// two down turn 30 into 32, and the date is left alone.
TEST_F(OverlaysTest, TimePickerChoosesHoursAndMinutes)
{
    setAnimationsEnabled(false);
    QDateTime confirmed;
    auto *sheet = new DatePickerSheet(DatePickerSheet::Mode::DateAndTime);
    sheet->setDateTime(QDateTime(QDate(2015, 3, 9), QTime(9, 30)));
    sheet->setConfirmCallback([&](const QDateTime &dt) { confirmed = dt; });
    sheet->show();
    PickerWheel *hours = sheet->wheel(DatePickerSheet::Component::Hour);
    PickerWheel *minutes = sheet->wheel(DatePickerSheet::Component::Minute);
    ASSERT_TRUE(hours && minutes);
    EXPECT_EQ(hours->currentText(), QStringLiteral("09"));
    qmxtest::tap(hours, QPoint(hours->width() / 2, hours->height() / 2 - PickerWheel::RowHeight));
    qmxtest::tap(minutes, QPoint(minutes->width() / 2, minutes->height() / 2 + 2 * PickerWheel::RowHeight));
    // Confirms through the method instead of the button, and the callback has run when it returns.
    sheet->confirm();
    EXPECT_EQ(confirmed, QDateTime(QDate(2015, 3, 9), QTime(8, 32)));
}

// The second column is supplied by a function of the first row, so a change on the first wheel
// must fetch new items before the rows are confirmed.
TEST_F(OverlaysTest, TwoColumnPickerRefillsTheDependentColumnAndConfirmsBothRows)
{
    setAnimationsEnabled(false);
    const QStringList provinces{QStringLiteral("北京"), QStringLiteral("广东"), QStringLiteral("浙江")};
    const QList<QStringList> cities{{QStringLiteral("北京")},
                                    {QStringLiteral("广州"), QStringLiteral("深圳"), QStringLiteral("珠海")},
                                    {QStringLiteral("杭州"), QStringLiteral("宁波")}};
    QList<QPair<int, int>> confirmed;
    int cancelled = 0;
    auto *sheet = new TwoColumnPickerSheet;
    sheet->setFirstColumn(provinces);
    // value() returns an empty list for a row outside the table, so the provider never indexes out
    // of range.
    sheet->setSecondColumnProvider([&](int row) { return cities.value(row); });
    sheet->setConfirmCallback([&](int a, int b) { confirmed << qMakePair(a, b); });
    sheet->setCancelCallback([&] { ++cancelled; });
    // Chosen before show(): row 1 brings in the cities of 广东, and only then does row 2 mean 珠海.
    sheet->selectRows(1, 2);
    EXPECT_EQ(sheet->secondWheel()->currentText(), QStringLiteral("珠海"));
    sheet->show();

    PickerWheel *first = sheet->firstWheel();
    qmxtest::tap(first, QPoint(first->width() / 2, first->height() / 2 + PickerWheel::RowHeight));
    EXPECT_EQ(sheet->selectedFirstRow(), 2);
    EXPECT_EQ(sheet->secondWheel()->items(), cities[2]);
    // The second column starts over at row 0. The old row 2 would not even exist in the new list,
    // which has two cities.
    EXPECT_EQ(sheet->selectedSecondRow(), 0);
    qmxtest::tap(find(QStringLiteral("确定")));
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(confirmed, (QList<QPair<int, int>>{{2, 0}}));
    EXPECT_EQ(cancelled, 0);
}

// Both ways of leaving report one cancellation and no confirmation, and in both the sheet deletes
// itself.
TEST_F(OverlaysTest, PickerCancelsByButtonOrByTappingTheDimmedArea)
{
    setAnimationsEnabled(false);
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "cancel button" : "dimmed area");
        int cancelled = 0, confirmed = 0;
        QPointer<TwoColumnPickerSheet> sheet = new TwoColumnPickerSheet;
        sheet->setFirstColumn({QStringLiteral("1990年"), QStringLiteral("1991年")});
        sheet->setSecondColumn({QStringLiteral("1月"), QStringLiteral("2月")});
        sheet->setConfirmCallback([&](int, int) { ++confirmed; });
        sheet->setCancelCallback([&] { ++cancelled; });
        sheet->show();
        if (byButton)
            qmxtest::tap(find(QStringLiteral("取消")));
        else
            qmxtest::tap(sheet, QPoint(160, 100));
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(confirmed, 0);
        EXPECT_TRUE(qmxtest::waitFor([&] { return sheet.isNull(); }));
    }
}

// Renders each overlay over a dark window, checks the pixels and saves the pictures to look at.
TEST_F(OverlaysTest, OverlaysRenderTheirBoxesTextsAndDimming)
{
    // Without animations each overlay is in its final state as soon as it is shown, so a grab
    // taken straight afterwards is reproducible.
    setAnimationsEnabled(false);
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    const QColor background(0x60, 0x70, 0x90);
    pal.setColor(QPalette::Window, background);
    window->setPalette(pal);

    auto *alert = new AlertView(QStringLiteral("温馨提示"),
                                QStringLiteral("您的好友连3个都不到哦，一个人炒股是不是很孤单很寂寞？马上加更多朋友，越多朋友越好玩!"),
                                QStringLiteral("残忍拒绝"), {QStringLiteral("去加好友")});
    alert->show();
    QImage image = window->grab().toImage();
    qmxtest::screenshot(window.get(), "overlay-alert");
    const QRect box = alert->boxRect();
    const QColor dimmed = image.pixelColor(5, 5);
    // value() is the largest colour component, 0x90 or 144 for the background, so the pixel in the
    // corner must be darker than that.
    EXPECT_LT(dimmed.value(), background.value()) << "the window is dimmed around the box";
    EXPECT_GT(image.pixelColor(box.left() + 4, box.top() + 4).lightness(), 230) << "the box is light";
    const QRect titleRow(box.left() + 16, box.top() + 20, box.width() - 32, 20);
    // Counts dark pixels in a strip instead of comparing glyphs, which keeps the check independent
    // of the exact font.
    EXPECT_GT(countPixels(image, titleRow, [](QColor c) { return c.lightness() < 100; }), 40)
        << "the title is drawn in dark glyphs";
    // The alert covers the window from its origin, so the button's geometry can be used on the
    // picture without conversion.
    const QRect cancel = alert->buttonAtIndex(0)->geometry();
    EXPECT_GT(countPixels(image, cancel, [](QColor c) { return c.blue() > 180 && c.red() < 120; }), 20)
        << "the button titles are blue";
    // Closed at once so that its dimming does not show in the pictures that follow.
    alert->dismissWithClickedButtonIndex(0, false);

    auto *stacked = new AlertView(QStringLiteral("K线周期"), QString(), QStringLiteral("取消"),
                                  {QStringLiteral("分钟线"), QStringLiteral("日线"), QStringLiteral("周线"),
                                   QStringLiteral("月线")});
    stacked->show();
    qmxtest::screenshot(window.get(), "overlay-alert-stacked");
    stacked->dismissWithClickedButtonIndex(0, false);

    ProgressHud hud(window.get());
    hud.setBackgroundRect(QRect(0, 64, 320, 460));
    hud.setLabelText(QStringLiteral("加载中"));
    hud.setDetailsLabelText(QStringLiteral("正在获取行情数据"));
    hud.show(false);
    Toast::show(window.get(), QStringLiteral("获取数据失败，网络不给力!"), Toast::Position::Bottom, 5000);
    image = window->grab().toImage();
    qmxtest::screenshot(window.get(), "overlay-hud-toast");
    // The box is relative to the HUD, which itself starts at y 64, so its position is added to get
    // window coordinates.
    const QRect hudBox = hud.boxRect().translated(hud.pos());
    EXPECT_LT(image.pixelColor(hudBox.left() + 6, hudBox.center().y()).lightness(), 60) << "the box is dark";
    // Eight pixels are taken off each side so that the count covers the content and not the edge
    // of the box.
    EXPECT_GT(countPixels(image, hudBox.adjusted(8, 8, -8, -8), [](QColor c) { return c.lightness() > 200; }), 60)
        << "spinner and labels are white";
    hud.hide(false);

    auto *sheet = new ActionSheet(QStringLiteral("删除或回复"), QStringLiteral("取消"), QStringLiteral("删除"),
                                  {QStringLiteral("回复")});
    sheet->show();
    image = window->grab().toImage();
    qmxtest::screenshot(window.get(), "overlay-action-sheet");
    // Moves the button's rectangle by the difference between its place in the window and its place
    // in its parent. A button at y 50 in the parent and 400 in the window is shifted by 350.
    const QRect destructive = sheet->buttonAtIndex(0)->geometry().translated(
        sheet->buttonAtIndex(0)->mapTo(window.get(), QPoint(0, 0)) - sheet->buttonAtIndex(0)->pos());
    EXPECT_GT(countPixels(image, destructive, [](QColor c) { return c.red() > 200 && c.green() < 120; }), 20)
        << "the destructive button is red";
    // Index 2 is the cancel key here, after 删除 at 0 and 回复 at 1.
    sheet->dismissWithClickedButtonIndex(2, false);

    auto *picker = new DatePickerSheet(DatePickerSheet::Mode::Date);
    picker->setTitle(QStringLiteral("出生日期"));
    picker->setDateTime(QDateTime(QDate(1988, 8, 8), QTime(0, 0)));
    picker->show();
    // The picker is only saved as a picture; its behaviour is covered by the date and time tests
    // above.
    qmxtest::screenshot(window.get(), "overlay-date-picker");
    picker->cancel();
}
