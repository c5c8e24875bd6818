// The emulated phone keyboard: what a field that asks for it sees when it becomes and stops being
// the first responder, and how an input view swaps in.
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/SearchBar.h"
#include "platform/SoftKeyboard.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the keyboard's will-show and will-hide notifications in the order they are posted,
// starting from its construction, so it has to be created before the step under test. The observer
// captures this, so the object must stay where it was built; its QObject member already rules out
// copying.
struct Posts {
    Posts()
    {
        auto &center = platform::NotificationCenter::defaultCenter();
        for (const QString &name : {ui::SoftKeyboard::WillShowNotification, ui::SoftKeyboard::WillHideNotification})
            center.addObserver(&owner, name, [this](const platform::Notification &n) {
                // The frame is where the keyboard will end up, not where it is when the
                // notification is posted.
                seen.append({n.name, n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect(),
                             n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble()});
            });
    }
    struct Post {
        QString name;
        QRect frame;
        double duration;
    };
    QObject owner;
    QList<Post> seen;
};

} // namespace

TEST(SoftKeyboard, RisesWithWillShowAndGoesWithWillHide)
{
    // The expected frame spans the window's width and rests on its bottom edge. In a 320 by 568
    // window it starts at 568 - 216 = 352; in the landscape one the keyboard is only 162 high and
    // starts at 320 - 162 = 158.
    struct Case {
        QSize window;
        QRect end;
    } cases[] = {
        {QSize(320, 568), QRect(0, 568 - 216, 320, 216)},
        {QSize(320, 480), QRect(0, 480 - 216, 320, 216)},
        {QSize(568, 320), QRect(0, 320 - 162, 568, 162)}, // landscape
    };
    for (const Case &c : cases) {
        auto window = std::make_unique<QWidget>();
        window->resize(c.window);
        auto *field = new QLineEdit(window.get());
        window->show();
        // A new recorder for each pass starts the counts at zero, and the window is already shown,
        // so the first entry comes from becomeFirstResponder().
        Posts posts;
        auto &keyboard = ui::SoftKeyboard::shared();
        ASSERT_TRUE(keyboard.becomeFirstResponder(field));
        EXPECT_TRUE(keyboard.isFirstResponder(field));
        // The notification has been posted by the time becomeFirstResponder() returns; no waiting
        // is needed here.
        ASSERT_EQ(posts.seen.size(), 1);
        EXPECT_EQ(posts.seen[0].name, ui::SoftKeyboard::WillShowNotification);
        EXPECT_EQ(posts.seen[0].frame, c.end);
        EXPECT_DOUBLE_EQ(posts.seen[0].duration, 0.25);
        // The plain keyboard panel stands in the keyboard's place.
        QWidget *panel = keyboard.currentPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel, keyboard.plainKeyboard(window.get()));
        ASSERT_TRUE(qmxtest::waitForAnimations(window.get()));
        // The panel sits inside a container widget, so its own geometry is not in window
        // coordinates and has to be mapped. The position only matches once the rising animation
        // has ended.
        EXPECT_EQ(QRect(panel->mapTo(window.get(), QPoint(0, 0)), panel->size()), c.end);

        // Becoming first responder again changes nothing.
        keyboard.becomeFirstResponder(field);
        EXPECT_EQ(posts.seen.size(), 1);

        // The keyboard is one shared object, so each pass has to give it up before its window and
        // field are destroyed, or the next pass would start with an old first responder.
        ASSERT_TRUE(keyboard.resignFirstResponder(field));
        EXPECT_FALSE(keyboard.isFirstResponder(field));
        ASSERT_EQ(posts.seen.size(), 2);
        EXPECT_EQ(posts.seen[1].name, ui::SoftKeyboard::WillHideNotification);
        EXPECT_FALSE(keyboard.resignFirstResponder(field)) << "only the first responder resigns";
        EXPECT_EQ(posts.seen.size(), 2);
    }
}

// The plain panel shows the keys the field asks for: digits, a number with a point, or letters.
TEST(SoftKeyboard, ThePlainPanelFollowsTheFieldsHints)
{
    const struct {
        Qt::InputMethodHints hints;
        ui::SoftKeyboard::Pad pad;
    } cases[] = {{Qt::ImhNone, ui::SoftKeyboard::Pad::Letters},
                 {Qt::ImhDigitsOnly, ui::SoftKeyboard::Pad::Digits},
                 {Qt::ImhFormattedNumbersOnly, ui::SoftKeyboard::Pad::Decimal},
                 {Qt::ImhNoPredictiveText, ui::SoftKeyboard::Pad::Letters}};
    auto window = std::make_unique<QWidget>();
    window->resize(320, 568);
    window->show();
    auto &keyboard = ui::SoftKeyboard::shared();
    // Holds the picture of the first letters panel, against which the later ones are compared: the
    // digits and decimal panels must differ from it and the last letters panel must equal it. The
    // first table entry therefore has to be a letters one.
    QImage letters;
    for (const auto &c : cases) {
        auto *field = new QLineEdit(window.get());
        field->setInputMethodHints(c.hints);
        ASSERT_TRUE(keyboard.becomeFirstResponder(field));
        EXPECT_EQ(keyboard.plainPad(), c.pad) << int(c.hints);
        QWidget *panel = keyboard.currentPanel();
        ASSERT_NE(panel, nullptr);
        // Grabbing paints the panel on its own, so it does not matter that it may still be sliding
        // up.
        const QImage drawn = panel->grab().toImage();
        if (c.pad == ui::SoftKeyboard::Pad::Letters && letters.isNull())
            letters = drawn;
        else
            EXPECT_EQ(drawn == letters, c.pad == ui::SoftKeyboard::Pad::Letters) << "the panel shows other keys";
        keyboard.resignFirstResponder(field);
        delete field;
    }
}

TEST(SoftKeyboard, RaisedInsideAnAnimationBlockTheKeyboardStillEndsInItsPlace)
{
    // A screen that slides its own views away and then, in a block of its own, makes its text bar
    // the first responder: the bar follows will-show, and the keyboard must stand under it.
    auto window = std::make_unique<QWidget>();
    window->resize(320, 568);
    auto *field = new QLineEdit(window.get());
    window->show();
    auto &keyboard = ui::SoftKeyboard::shared();
    // The animation block runs the call with its own animation in force, while the keyboard also
    // has its rise to start. The checks after the wait make sure that the panel still comes to
    // rest at 568 - 216 = 352.
    ui::animate(0.25, [&] { keyboard.becomeFirstResponder(field); });
    QWidget *panel = keyboard.currentPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(qmxtest::waitForAnimations(window.get()));
    EXPECT_TRUE(panel->isVisible());
    // A correct position proves nothing if the container is hidden, so its visibility is checked
    // along with the panel's.
    EXPECT_TRUE(panel->parentWidget()->isVisible());
    EXPECT_EQ(QRect(panel->mapTo(window.get(), QPoint(0, 0)), panel->size()), QRect(0, 568 - 216, 320, 216));
    keyboard.resignFirstResponder(field);
    // Letting the keyboard finish leaving keeps its animation from running on while the window is
    // destroyed.
    ASSERT_TRUE(qmxtest::waitForAnimations(window.get()));
}

TEST(SoftKeyboard, AnInputViewTakesTheKeyboardsPlaceAndAReloadSwapsIt)
{
    auto window = std::make_unique<QWidget>();
    window->resize(320, 568);
    auto *field = new QLineEdit(window.get());
    // The input views have no parent and belong to the test, which deletes them itself at the end.
    // Their heights differ, 216 and 180, so the reported frames tell which one is meant.
    auto faces = std::make_unique<QWidget>();
    faces->resize(320, 216);
    auto voice = std::make_unique<QWidget>();
    voice->resize(320, 180);
    window->show();
    Posts posts;
    auto &keyboard = ui::SoftKeyboard::shared();
    // An input view set before the field becomes first responder is used at once in place of the
    // plain keyboard.
    keyboard.setInputView(field, faces.get());
    EXPECT_EQ(keyboard.inputView(field), faces.get());
    keyboard.becomeFirstResponder(field);
    EXPECT_EQ(keyboard.currentPanel(), faces.get());
    EXPECT_TRUE(faces->isVisible());

    // Setting another view while one is on screen only stores it; the swap waits for
    // reloadInputViews().
    keyboard.setInputView(field, voice.get());
    EXPECT_EQ(keyboard.currentPanel(), faces.get()) << "until the reload";
    keyboard.reloadInputViews(field);
    EXPECT_EQ(keyboard.currentPanel(), voice.get());
    EXPECT_FALSE(faces->isVisible());
    // One notification came from becoming first responder and one from the reload, none from
    // setInputView(). A reload posts will-show again with the new height, so a bar that follows
    // the keyboard can move to 568 - 180 = 388.
    ASSERT_EQ(posts.seen.size(), 2);
    EXPECT_EQ(posts.seen[1].name, ui::SoftKeyboard::WillShowNotification);
    EXPECT_EQ(posts.seen[1].frame, QRect(0, 568 - 180, 320, 180));

    // Back to the keyboard.
    keyboard.setInputView(field, nullptr);
    // With a null input view the reload falls back to the plain keyboard and its full 216 height.
    keyboard.reloadInputViews(field);
    EXPECT_EQ(keyboard.currentPanel(), keyboard.plainKeyboard(window.get()));
    EXPECT_EQ(posts.seen.last().frame, QRect(0, 568 - 216, 320, 216));
    keyboard.resignFirstResponder(field);
    // The views stay their owners'.
    faces.reset();
    voice.reset();
}

TEST(SoftKeyboard, AFieldThatGoesAwayTakesTheKeyboardWithIt)
{
    auto window = std::make_unique<QWidget>();
    window->resize(320, 568);
    auto *field = new QLineEdit(window.get());
    window->show();
    auto &keyboard = ui::SoftKeyboard::shared();
    keyboard.becomeFirstResponder(field);
    // This is the container around the panel. It is looked up now because currentPanel() cannot be
    // relied on to lead to it once the field is gone.
    QWidget *panel = keyboard.currentPanel()->parentWidget();
    ASSERT_TRUE(qmxtest::waitForAnimations(window.get()));
    // The field is deleted without resigning first, and the checks follow with no event loop in
    // between, so the keyboard has to let go during the deletion itself.
    delete field;
    EXPECT_EQ(keyboard.firstResponder(), nullptr);
    EXPECT_FALSE(panel->isVisible());
}

namespace {

// A phone-sized window, shown and active, for the fields a finger taps.
std::unique_ptr<QWidget> activeWindow(QSize size = QSize(320, 568))
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    window->show();
    // Qt gives a widget the keyboard focus only in the active window, so without this a tap could
    // not make a field the focus widget.
    QApplication::setActiveWindow(window.get());
    qmxtest::waitFor([&] { return QApplication::activeWindow() == window.get(); }, 1000);
    return window;
}

// The plain panel's own key, as drawn now.
QImage ownKeyPicture()
{
    QWidget *panel = ui::SoftKeyboard::shared().currentPanel();
    // Without a panel the picture is null, so a missing keyboard shows up as a difference from a
    // real key.
    if (!panel)
        return {};
    // The key's place depends on both the panel's size and the pad shown, so it is asked for each
    // time instead of being kept.
    const QRect key = ui::SoftKeyboard::plainDoneKey(panel->size(), ui::SoftKeyboard::shared().plainPad()).toRect();
    return panel->grab(key).toImage();
}

// A finger on the plain panel's own key.
void tapOwnKey()
{
    QWidget *panel = ui::SoftKeyboard::shared().currentPanel();
    // A failed assertion leaves only this helper; the calling test carries on to its own checks.
    ASSERT_NE(panel, nullptr);
    // The tap is sent only after the panel has come to rest, so that it lands on a keyboard that
    // is fully up.
    ASSERT_TRUE(qmxtest::waitForAnimations(panel->window()));
    qmxtest::tap(panel, ui::SoftKeyboard::plainDoneKey(panel->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint());
    QApplication::processEvents();
}

} // namespace

TEST(SoftKeyboard, ATapOnAnyFieldThatTakesTextRaisesItsKeyboardWithItsOwnKey)
{
    enum class Kind { Line, Plain, Search, ReadOnly };
    const struct Case {
        const char *name;
        Kind kind;
        Qt::InputMethodHints hints;
        bool raises;
        // Not looked at for the read-only case, whose pass ends before the pad is compared.
        ui::SoftKeyboard::Pad pad;
        bool searchKey; // the own key reads 搜索, not Done
    } cases[] = {
        {"line edit", Kind::Line, Qt::ImhNone, true, ui::SoftKeyboard::Pad::Letters, false},
        {"amount", Kind::Line, Qt::ImhFormattedNumbersOnly, true, ui::SoftKeyboard::Pad::Decimal, false},
        {"phone number", Kind::Line, Qt::ImhDialableCharactersOnly, true, ui::SoftKeyboard::Pad::Digits, false},
        {"text edit", Kind::Plain, Qt::ImhNone, true, ui::SoftKeyboard::Pad::Letters, false},
        {"search bar", Kind::Search, Qt::ImhNone, true, ui::SoftKeyboard::Pad::Letters, true},
        {"read-only", Kind::ReadOnly, Qt::ImhNone, false, ui::SoftKeyboard::Pad::Letters, false},
    };
    for (const QSize size : {QSize(320, 568), QSize(320, 480)}) {
        auto window = activeWindow(size);
        auto &keyboard = ui::SoftKeyboard::shared();
        // The own key of a plain field, to tell 搜索 from Done by what is drawn.
        auto *reference = new QLineEdit(window.get());
        reference->show();
        ASSERT_TRUE(keyboard.becomeFirstResponder(reference));
        // Taken anew for each window size, as the fields below are compared with a key drawn in
        // the same window.
        const QImage doneKey = ownKeyPicture();
        // The keyboard must be down again before the first tap, or a field could seem to raise one
        // that was already up.
        keyboard.resignFirstResponder(reference);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.height()));
            // The field is the widget expected to become first responder, and tapped is the one
            // the finger lands on. They differ for the text edit.
            QWidget *field = nullptr;
            QWidget *tapped = nullptr;
            switch (c.kind) {
            case Kind::Line:
            case Kind::ReadOnly: {
                auto *line = new QLineEdit(window.get());
                line->setReadOnly(c.kind == Kind::ReadOnly);
                field = tapped = line;
                break;
            }
            case Kind::Plain: {
                auto *text = new QPlainTextEdit(window.get());
                field = text;
                // A QPlainTextEdit receives mouse events through its viewport, so the tap goes
                // there while the edit itself takes the text.
                tapped = text->viewport();
                break;
            }
            case Kind::Search: {
                auto *bar = new ui::SearchBar(window.get());
                field = tapped = bar->textField();
                break;
            }
            }
            field->setInputMethodHints(c.hints);
            // The widget to place and delete is a direct child of the window: the field itself, or
            // the search bar around its inner text field. Deleting it takes the field along.
            QWidget *holder = field->parentWidget() == window.get() ? field : field->parentWidget();
            holder->setGeometry(10, 60, 300, 44);
            holder->show();
            qmxtest::tap(tapped);
            QApplication::processEvents();
            if (!c.raises) {
                // The case before has resigned, so a first responder here could only come from
                // this tap on the read-only field.
                EXPECT_EQ(keyboard.firstResponder(), nullptr);
                delete holder;
                continue;
            }
            EXPECT_EQ(keyboard.firstResponder(), field) << "the tap raised no keyboard";
            EXPECT_EQ(keyboard.plainPad(), c.pad);
            QWidget *panel = keyboard.currentPanel();
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(qmxtest::waitForAnimations(window.get()));
            EXPECT_EQ(QRect(panel->mapTo(window.get(), QPoint(0, 0)), panel->size()),
                      QRect(0, size.height() - ui::SoftKeyboard::kPortraitHeight, 320, ui::SoftKeyboard::kPortraitHeight));
            // The reference key was drawn on the letters pad, so only fields with that pad can be
            // compared. Equal pictures mean the same label; the search bar's key must differ.
            if (c.pad == ui::SoftKeyboard::Pad::Letters) {
                EXPECT_EQ(ownKeyPicture() == doneKey, !c.searchKey) << "the own key does not read what ends the field";
            }
            // Resigning before the deletion keeps this case apart from the handling of a field
            // that vanishes, which has its own test.
            keyboard.resignFirstResponder(field);
            delete holder;
        }
    }
}

TEST(SoftKeyboard, TheKeyboardsOwnKeyEndsWhatTheFieldIsFor)
{
    auto window = activeWindow();
    auto &keyboard = ui::SoftKeyboard::shared();

    // A line edit: its return (what the desktop's Return does), then the keyboard goes down.
    auto *line = new QLineEdit(window.get());
    line->setGeometry(10, 60, 300, 36);
    line->show();
    QSignalSpy returned(line, &QLineEdit::returnPressed);
    qmxtest::tap(line);
    QApplication::processEvents();
    ASSERT_EQ(keyboard.firstResponder(), line);
    qmxtest::typeText(line, QStringLiteral("abc"));
    tapOwnKey();
    // Exactly one return is expected: none would mean the key only hid the keyboard, and two that
    // it was passed on twice.
    EXPECT_EQ(returned.count(), 1) << "Done did not end the field as Return does";
    EXPECT_EQ(keyboard.firstResponder(), nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("abc"));

    // A search bar: 搜索 searches; what the keyboard does then is the screen's to say.
    auto *bar = new ui::SearchBar(window.get());
    bar->setGeometry(0, 120, 320, ui::SearchBar::kHeight);
    bar->show();
    int searches = 0;
    ui::SearchBarDelegate delegate;
    // The handler puts the keyboard down itself, as a screen would, so the check for no first
    // responder below covers the handler's work and not a default of the key.
    delegate.searchButtonClicked = [&searches](ui::SearchBar *b) {
        ++searches;
        b->resignFirstResponder();
    };
    bar->setDelegate(delegate);
    qmxtest::tap(bar->textField());
    QApplication::processEvents();
    ASSERT_TRUE(bar->isFirstResponder());
    qmxtest::typeText(bar->textField(), QStringLiteral("早盘"));
    tapOwnKey();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(keyboard.firstResponder(), nullptr);

    // A text of several lines: its own key only puts the keyboard away, no line break typed.
    auto *text = new QPlainTextEdit(window.get());
    text->setGeometry(10, 200, 300, 80);
    text->show();
    qmxtest::tap(text->viewport());
    QApplication::processEvents();
    // The finger touched the viewport, but the first responder is the text edit that owns it.
    ASSERT_EQ(keyboard.firstResponder(), text);
    qmxtest::typeText(text, QStringLiteral("line"));
    tapOwnKey();
    EXPECT_EQ(keyboard.firstResponder(), nullptr);
    // Had the key been passed on as Return, the text would now end in a line break.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("line"));
}

TEST(SoftKeyboard, AFieldTheScreenTakesTheFocusFromGivesUpTheKeyboard)
{
    auto window = activeWindow();
    auto &keyboard = ui::SoftKeyboard::shared();
    auto *first = new QLineEdit(window.get());
    first->setGeometry(10, 60, 300, 36);
    auto *second = new QLineEdit(window.get());
    second->setGeometry(10, 110, 300, 36);
    first->show();
    second->show();
    QApplication::processEvents();

    // The focus moved on to another field by the screen (a return moving to the next field):
    // the keyboard stays, for that field.
    ASSERT_TRUE(keyboard.becomeFirstResponder(first));
    // The focus has to have reached the first field before it is moved, otherwise the step below
    // would not be a change from one field to another.
    ASSERT_TRUE(qmxtest::waitFor([&] { return first->hasFocus(); }));
    second->setFocus();
    // The handover may come from the event loop, so it is waited for. The first field losing the
    // focus must not leave the keyboard without a responder when another text field has gained it.
    EXPECT_TRUE(qmxtest::waitFor([&] { return keyboard.firstResponder() == second; }));
    // The screen ends the editing by taking the focus away: the keyboard goes down.
    second->clearFocus();
    // Here no other field gains the focus, which is what separates this step from the one before:
    // the second field has to give the keyboard up without any call to resignFirstResponder().
    EXPECT_TRUE(qmxtest::waitFor([&] { return keyboard.firstResponder() == nullptr; }));
}
