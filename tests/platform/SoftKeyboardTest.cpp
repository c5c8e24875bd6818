// The emulated phone keyboard: what a field that asks for it sees when it becomes and stops being
// the first responder, and how an input view swaps in.
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/SoftKeyboard.h"
#include "support/WidgetHelpers.h"

#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Posts {
    Posts()
    {
        auto &center = platform::NotificationCenter::defaultCenter();
        for (const QString &name : {ui::SoftKeyboard::WillShowNotification, ui::SoftKeyboard::WillHideNotification})
            center.addObserver(&owner, name, [this](const platform::Notification &n) {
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
        Posts posts;
        auto &keyboard = ui::SoftKeyboard::shared();
        ASSERT_TRUE(keyboard.becomeFirstResponder(field));
        EXPECT_TRUE(keyboard.isFirstResponder(field));
        ASSERT_EQ(posts.seen.size(), 1);
        EXPECT_EQ(posts.seen[0].name, ui::SoftKeyboard::WillShowNotification);
        EXPECT_EQ(posts.seen[0].frame, c.end);
        EXPECT_DOUBLE_EQ(posts.seen[0].duration, 0.25);
        // The plain keyboard panel stands in the keyboard's place.
        QWidget *panel = keyboard.currentPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel, keyboard.plainKeyboard(window.get()));
        ASSERT_TRUE(qmxtest::waitForAnimations(window.get()));
        EXPECT_EQ(QRect(panel->mapTo(window.get(), QPoint(0, 0)), panel->size()), c.end);

        // Becoming first responder again changes nothing.
        keyboard.becomeFirstResponder(field);
        EXPECT_EQ(posts.seen.size(), 1);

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
    QImage letters;
    for (const auto &c : cases) {
        auto *field = new QLineEdit(window.get());
        field->setInputMethodHints(c.hints);
        ASSERT_TRUE(keyboard.becomeFirstResponder(field));
        EXPECT_EQ(keyboard.plainPad(), c.pad) << int(c.hints);
        QWidget *panel = keyboard.currentPanel();
        ASSERT_NE(panel, nullptr);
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
    ui::animate(0.25, [&] { keyboard.becomeFirstResponder(field); });
    QWidget *panel = keyboard.currentPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(qmxtest::waitForAnimations(window.get()));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->parentWidget()->isVisible());
    EXPECT_EQ(QRect(panel->mapTo(window.get(), QPoint(0, 0)), panel->size()), QRect(0, 568 - 216, 320, 216));
    keyboard.resignFirstResponder(field);
    ASSERT_TRUE(qmxtest::waitForAnimations(window.get()));
}

TEST(SoftKeyboard, AnInputViewTakesTheKeyboardsPlaceAndAReloadSwapsIt)
{
    auto window = std::make_unique<QWidget>();
    window->resize(320, 568);
    auto *field = new QLineEdit(window.get());
    auto faces = std::make_unique<QWidget>();
    faces->resize(320, 216);
    auto voice = std::make_unique<QWidget>();
    voice->resize(320, 180);
    window->show();
    Posts posts;
    auto &keyboard = ui::SoftKeyboard::shared();
    keyboard.setInputView(field, faces.get());
    EXPECT_EQ(keyboard.inputView(field), faces.get());
    keyboard.becomeFirstResponder(field);
    EXPECT_EQ(keyboard.currentPanel(), faces.get());
    EXPECT_TRUE(faces->isVisible());

    keyboard.setInputView(field, voice.get());
    EXPECT_EQ(keyboard.currentPanel(), faces.get()) << "until the reload";
    keyboard.reloadInputViews(field);
    EXPECT_EQ(keyboard.currentPanel(), voice.get());
    EXPECT_FALSE(faces->isVisible());
    ASSERT_EQ(posts.seen.size(), 2);
    EXPECT_EQ(posts.seen[1].name, ui::SoftKeyboard::WillShowNotification);
    EXPECT_EQ(posts.seen[1].frame, QRect(0, 568 - 180, 320, 180));

    // Back to the keyboard.
    keyboard.setInputView(field, nullptr);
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
    QWidget *panel = keyboard.currentPanel()->parentWidget();
    ASSERT_TRUE(qmxtest::waitForAnimations(window.get()));
    delete field;
    EXPECT_EQ(keyboard.firstResponder(), nullptr);
    EXPECT_FALSE(panel->isVisible());
}
