/*
 * Checks how an OverlayLayer covers a host widget, dims it, takes touches and goes away again.
 * CardLayer supplies the three hooks the base class calls: where the content is, how it is laid
 * out and what to do once dismissed. A dismissed layer may first fade, still showing but no longer
 * presented, and is then deleted from the event loop, kept or detached; many tests therefore hold
 * it in a QPointer. The fade runs only if the dismissal asks for it and the global animation
 * switch is on; otherwise the dismissal ends within the call.
 */
#include "platform/OverlayLayer.h"

#include "platform/Animation.h"
#include "platform/KeyWindow.h"
#include "platform/Window.h"

#include "support/PhoneSizes.h"
#include "support/PhoneWindow.h"
#include "support/WidgetHelpers.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using ui::OverlayLayer;

namespace {

// The smallest overlay: a white card in the middle of the layer, counting its dismissals.
class CardLayer : public OverlayLayer {
public:
    static constexpr int CardWidth = 120;
    static constexpr int CardHeight = 80;

    // With no host the layer covers the key window once presented. The card gets its place only in
    // layoutOverlay(), when the layer has a size to centre it in.
    explicit CardLayer(QWidget *host = nullptr) : OverlayLayer(host)
    {
        card = new QWidget(this);
        card->setAutoFillBackground(true);
        QPalette pal = card->palette();
        pal.setColor(QPalette::Window, Qt::white);
        card->setPalette(pal);
        button = new QPushButton(QStringLiteral("好"), card);
        // Leaves a 10 pixel white border of the card free on every side, since 10 + 100 + 10 = 120
        // and 10 + 60 + 10 = 80.
        button->setGeometry(10, 10, 100, 60);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonTaps; });
    }

    QWidget *card = nullptr;
    QPushButton *button = nullptr;
    int dismissals = 0;
    int buttonTaps = 0;
    // Called from within the dismissal, after the count is raised, so a test can ask for another
    // dismissal at that very point.
    std::function<void(CardLayer &)> onDismissed;

protected:
    // In the layer's coordinates, as the card is its direct child. A touch within this rectangle
    // does not count as outside.
    QRect contentRect() const override { return card->geometry(); }
    void layoutOverlay() override
    {
        // On the 320x548 screen this gives x (320 - 120) / 2 = 100 and y (548 - 80) / 2 = 234.
        card->setGeometry((width() - CardWidth) / 2, (height() - CardHeight) / 2, CardWidth, CardHeight);
    }
    void overlayDismissed() override
    {
        ++dismissals;
        if (onDismissed)
            onDismissed(*this);
    }
};

// A phone-sized key window in a colour the dimming must darken, with a screen as the usual host.
class OverlayLayerTest : public qmxtest::PhoneWindowTest {
protected:
    void SetUp() override
    {
        PhoneWindowTest::SetUp();
        window->setAutoFillBackground(true);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, Background);
        window->setPalette(pal);
        screen = new QWidget(window.get());
        // Starts 20 down and reaches the end of the 568 high window, so a point of the screen is
        // 20 lower in window coordinates.
        screen->setGeometry(0, 20, 320, 548);
        below = new QPushButton(QStringLiteral("下面"), screen);
        // Covers the point Outside, so a touch that the layer let through would be counted in
        // belowTaps.
        below->setGeometry(0, 0, 320, 100);
        QObject::connect(below, &QPushButton::clicked, [this] { ++belowTaps; });
        window->show();
        ui::setKeyWindow(window.get());
    }
    void TearDown() override
    {
        // Done before the base class tears down, so that no key window pointer outlives the
        // window; OverlayAlone also needs a null key window to begin.
        ui::setKeyWindow(nullptr);
        PhoneWindowTest::TearDown();
    }

    // A point of the screen outside the card, over the button below.
    static constexpr QPoint Outside{160, 50};

    const QColor Background{0x60, 0x70, 0x90};
    QWidget *screen = nullptr;
    QPushButton *below = nullptr;
    int belowTaps = 0;
};

} // namespace

TEST_F(OverlayLayerTest, ShowsOverItsHostAboveWhatTheHostShowsAndCoversIt)
{
    struct Case {
        const char *name;
        bool withHost;
    };
    for (const Case c : {Case{"its host", true}, Case{"no host: the key window", false}}) {
        SCOPED_TRACE(c.name);
        QWidget *expected = c.withHost ? screen : window.get();
        QPointer<CardLayer> layer = new CardLayer(c.withHost ? screen : nullptr);
        EXPECT_FALSE(layer->isVisible()) << "hidden until presented";
        EXPECT_FALSE(layer->isShowing());
        layer->present();
        EXPECT_EQ(layer->parentWidget(), expected);
        EXPECT_EQ(layer->geometry(), expected->rect());
        EXPECT_TRUE(layer->isVisible());
        EXPECT_TRUE(layer->isPresented());
        // Above the host's own children: what is under a point of the host belongs to the layer.
        const QPoint outsideInHost = screen->mapTo(expected, Outside);
        // isAncestorOf() is false for the layer itself, so the point must hit a child that spans
        // it, such as the dimming view. Over the key window the point (160, 50) is first mapped to
        // (160, 70).
        EXPECT_TRUE(layer->isAncestorOf(expected->childAt(outsideInHost)));
        EXPECT_EQ(layer->card->geometry().center(), layer->rect().center());
        layer->dismiss(false);
        ASSERT_TRUE(qmxtest::waitFor([&] { return layer.isNull(); }));
    }
}

TEST_F(OverlayLayerTest, FollowsItsHostsSizeAndMovesToAnotherView)
{
    auto *layer = new CardLayer(screen);
    layer->present();
    // Only the host is resized; the layer must follow without a call of its own.
    screen->resize(300, 400);
    EXPECT_EQ(layer->geometry(), QRect(0, 0, 300, 400));
    EXPECT_EQ(layer->dimView()->geometry(), layer->rect());
    EXPECT_EQ(layer->card->geometry().center(), QRect(0, 0, 300, 400).center()) << "laid out again";

    // Presented over another view while it shows, it moves there without showing anew.
    layer->presentOver(window.get());
    EXPECT_EQ(layer->parentWidget(), window.get());
    EXPECT_EQ(layer->geometry(), window->rect());
    window->resize(320, 480);
    EXPECT_EQ(layer->geometry(), QRect(0, 0, 320, 480));
    screen->resize(320, 548);
    EXPECT_EQ(layer->geometry(), QRect(0, 0, 320, 480)) << "the old host no longer sizes it";
}

TEST_F(OverlayLayerTest, DimsWhatLiesBelowUnlessToldNotTo)
{
    for (bool dimmed : {true, false}) {
        SCOPED_TRACE(dimmed ? "dimmed" : "not dimmed");
        auto *layer = new CardLayer(screen);
        layer->setDimmed(dimmed);
        layer->present();
        const QImage image = window->grab().toImage();
        if (dimmed)
            qmxtest::screenshot(window.get(), QStringLiteral("overlay-layer-dimmed"));
        // Well away from the card and from the button below, which ends at window row 119, so only
        // the window's ground and the dimming meet here.
        const QColor corner = image.pixelColor(5, 560);
        if (dimmed) {
            // value() is the largest of the three channels, here 0x90 = 144, so the dimmed corner
            // must stay below 124.
            EXPECT_LT(corner.value(), Background.value() - 20);
        } else {
            EXPECT_EQ(corner, Background);
        }
        // The centre is at x 159 and the card spans 100 to 219, so the x 104 read below lies on
        // its white border, left of the button that starts at 110.
        const QPoint cardCentre = layer->mapTo(window.get(), layer->card->geometry().center());
        EXPECT_EQ(image.pixelColor(cardCentre.x() - 55, cardCentre.y()), QColor(Qt::white)) << "the card is not dimmed";
        layer->dismiss(false);
    }
}

TEST_F(OverlayLayerTest, TheDimmingFadesInAndOut)
{
    ui::setAnimationsEnabled(true);
    QPointer<CardLayer> layer = new CardLayer(screen);
    layer->present();
    // ui::alpha() answers where the animation heads; the effect holds what is drawn now.
    const auto drawnAlpha = [&] {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(layer->dimView()->graphicsEffect());
        // A view without an effect is drawn as it is, which counts as 1.0.
        return effect ? effect->opacity() : 1.0;
    };
    EXPECT_TRUE(ui::isAnimating(layer->dimView()));
    EXPECT_LT(drawnAlpha(), 0.5) << "starts nearly clear";
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(layer->dimView()); }));
    EXPECT_DOUBLE_EQ(drawnAlpha(), 1.0);
    layer->dismiss(true);
    EXPECT_TRUE(ui::isAnimating(layer->dimView()));
    EXPECT_DOUBLE_EQ(ui::alpha(layer->dimView()), 0.0) << "heading for clear";
    EXPECT_TRUE(layer->isVisible()) << "fading out";
    EXPECT_TRUE(layer->isShowing());
    // isPresented() ends with the request to dismiss, isShowing() only when the fade is done.
    EXPECT_FALSE(layer->isPresented());
    ASSERT_TRUE(qmxtest::waitFor([&] { return layer.isNull(); }));
}

TEST_F(OverlayLayerTest, ATouchOutsideTheContentDismissesOnlyWhenAskedTo)
{
    using Touch = OverlayLayer::OutsideTouch;
    // The layer fills the screen, so the screen's centre is the card's centre too.
    const QPoint inside = screen->rect().center();
    struct Case {
        const char *name;
        Touch touch;
        QPoint press;
        QPoint release;
        bool afterPress;
        bool afterRelease;
    };
    // A tap must begin and end outside, so one that crosses the card's edge in either direction
    // dismisses nothing. PressDismisses acts on the press alone: its count is 1 before the release
    // and must not become 2 with it.
    const Case cases[] = {
        {"blocked, outside", Touch::Blocked, Outside, Outside, false, false},
        {"blocked, on the content", Touch::Blocked, inside, inside, false, false},
        {"tap, outside", Touch::TapDismisses, Outside, Outside, false, true},
        {"tap, on the content", Touch::TapDismisses, inside, inside, false, false},
        {"tap, pressed outside and released on the content", Touch::TapDismisses, Outside, inside, false, false},
        {"tap, pressed on the content and released outside", Touch::TapDismisses, inside, Outside, false, false},
        {"press, outside", Touch::PressDismisses, Outside, Outside, true, true},
        {"press, on the content", Touch::PressDismisses, inside, inside, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<CardLayer> layer = new CardLayer(screen);
        layer->setOutsideTouch(c.touch);
        layer->button->setAttribute(Qt::WA_TransparentForMouseEvents); // the card's own background
        layer->present();
        QTest::mousePress(layer, Qt::LeftButton, Qt::NoModifier, c.press);
        EXPECT_EQ(layer->dismissals, c.afterPress ? 1 : 0) << "after the press";
        QTest::mouseRelease(layer, Qt::LeftButton, Qt::NoModifier, c.release);
        EXPECT_EQ(layer->dismissals, c.afterRelease ? 1 : 0) << "after the release";
        EXPECT_EQ(belowTaps, 0) << "nothing below the layer gets the touch";
        EXPECT_EQ(layer->isShowing(), !c.afterRelease);
        if (layer->isShowing())
            layer->dismiss(false);
        ASSERT_TRUE(qmxtest::waitFor([&] { return layer.isNull(); }));
    }
}

TEST_F(OverlayLayerTest, ADismissalHappensOnceHoweverOftenItIsAskedFor)
{
    struct Case {
        const char *name;
        bool animated;
        bool againFromCallbacks;              // from the dismissal's callback and its signal
        std::optional<bool> againAnimated;    // asked for once more right away, animated or not
    };
    const Case cases[] = {
        {"again from the dismissal's callbacks", false, true, std::nullopt},
        {"again from the callbacks of an animated one", true, true, std::nullopt},
        {"twice in a row", false, false, false},
        {"twice in a row, animated", true, false, true},
        {"animated, then at once", true, false, false},
    };
    ui::setAnimationsEnabled(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<CardLayer> layer = new CardLayer(screen);
        int dismissals = 0, finished = 0;
        layer->onDismissed = [&](CardLayer &l) {
            ++dismissals;
            // Asks again in the middle of the running dismissal, both ways, to show that the layer
            // still ends only once.
            if (c.againFromCallbacks) {
                l.dismiss(false);
                l.dismiss(true);
            }
        };
        QObject::connect(layer, &OverlayLayer::dismissalFinished, layer, [&] {
            ++finished;
            if (c.againFromCallbacks)
                layer->dismiss(false);
        });
        layer->present();
        ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(layer->dimView()); }));
        layer->dismiss(c.animated);
        if (c.againAnimated)
            layer->dismiss(*c.againAnimated);
        ASSERT_TRUE(qmxtest::waitFor([&] { return layer.isNull(); }));
        // A second end that came late would raise the counters in this time; they are locals of
        // the pass and outlive the layer.
        qmxtest::wait(20);
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(OverlayLayerTest, TheContentTakesNoTouchesOnTheWayOut)
{
    ui::setAnimationsEnabled(true);
    QPointer<CardLayer> layer = new CardLayer(screen);
    layer->present();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(layer->dimView()); }));
    // Shows first that the button does answer, so the unchanged count after the dismissal means
    // the touch was held back.
    qmxtest::tap(layer->button);
    EXPECT_EQ(layer->buttonTaps, 1);
    layer->dismiss(true);
    qmxtest::tap(layer->button);
    EXPECT_EQ(layer->buttonTaps, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return layer.isNull(); }));
}

TEST_F(OverlayLayerTest, AfterItsDismissalTheLayerIsDeletedKeptOrDetached)
{
    using After = OverlayLayer::AfterDismissal;
    struct Case {
        const char *name;
        After after;
        bool animated;
    };
    const Case cases[] = {
        {"deleted", After::Delete, false},
        {"deleted after fading", After::Delete, true},
        {"kept", After::Keep, false},
        {"kept after fading", After::Keep, true},
        {"detached", After::Detach, false},
        {"detached after fading", After::Detach, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first dismissal below asks for a fade in every case; this switch decides whether
        // there is one. Without it the dismissal is over when the call returns.
        ui::setAnimationsEnabled(c.animated);
        QPointer<CardLayer> layer = new CardLayer(screen);
        int dismissals = 0;
        layer->onDismissed = [&](CardLayer &) { ++dismissals; };
        layer->setAfterDismissal(c.after);
        layer->present();
        layer->dismiss(true);
        if (c.animated) {
            EXPECT_EQ(dismissals, 0) << "fading out";
            ASSERT_TRUE(qmxtest::waitFor([&] { return dismissals == 1; }));
        } else {
            EXPECT_EQ(dismissals, 1);
            ASSERT_FALSE(layer.isNull()) << "deleted only from the event loop";
            EXPECT_FALSE(layer->isVisible());
            EXPECT_FALSE(layer->isShowing());
        }
        qmxtest::wait(20);
        if (c.after == After::Delete) {
            EXPECT_TRUE(layer.isNull());
            continue;
        }
        ASSERT_FALSE(layer.isNull());
        EXPECT_FALSE(layer->isVisible());
        EXPECT_FALSE(layer->isShowing());
        // Kept, the layer stays a hidden child of its host; detached, it has no parent. Presented
        // again, it goes back to the first host in both cases, so a detached layer must remember
        // that host.
        EXPECT_EQ(layer->parentWidget(), c.after == After::Keep ? screen : nullptr);
        // Shown again, it works again.
        layer->present();
        EXPECT_EQ(layer->parentWidget(), screen);
        EXPECT_TRUE(layer->isPresented());
        EXPECT_TRUE(layer->isVisible());
        ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(layer->dimView()); }));
        qmxtest::tap(layer->button);
        EXPECT_EQ(layer->buttonTaps, 1);
        layer->dismiss(false);
        EXPECT_EQ(dismissals, 2);
        // A kept or detached layer does not delete itself, and a detached one has no parent to do
        // it either.
        delete layer;
    }
}

TEST_F(OverlayLayerTest, PresentingOnTheWayOutTakesTheLayerBack)
{
    ui::setAnimationsEnabled(true);
    QPointer<CardLayer> layer = new CardLayer(screen);
    layer->present();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(layer->dimView()); }));
    layer->dismiss(true);
    qmxtest::wait(50);
    layer->present();
    EXPECT_TRUE(layer->isPresented());
    // Twice the length of a full transition, so the end of the interrupted fade would have come by
    // now. It must neither hide nor delete the layer nor count as a dismissal.
    qmxtest::wait(2 * int(OverlayLayer::DefaultTransitionSeconds * 1000));
    ASSERT_FALSE(layer.isNull());
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->isPresented());
    EXPECT_EQ(layer->dismissals, 0);
    EXPECT_DOUBLE_EQ(ui::alpha(layer->dimView()), 1.0);
    layer->dismiss(false);
    EXPECT_EQ(layer->dismissals, 1);
}

TEST_F(OverlayLayerTest, AHostDestroyedWhileTheLayerShowsTakesItAlong)
{
    struct Case {
        const char *name;
        bool animations;
        bool dismissing;
    };
    const Case cases[] = {
        {"shown", false, false},
        {"fading in", true, false},
        {"fading out", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::setAnimationsEnabled(c.animations);
        auto *host = new QWidget(window.get());
        host->setGeometry(window->rect());
        host->show();
        QPointer<CardLayer> layer = new CardLayer(host);
        int dismissals = 0;
        layer->onDismissed = [&](CardLayer &) { ++dismissals; };
        layer->present();
        if (c.dismissing) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(layer->dimView()); }));
            layer->dismiss(true);
        }
        // Takes the layer along as its child, at once and not from the event loop, even while the
        // dimming view is being animated.
        delete host;
        EXPECT_TRUE(layer.isNull());
        // Waits past the end of either fade; a callback still tied to the destroyed layer would
        // run now and raise the count.
        qmxtest::wait(2 * int(OverlayLayer::DefaultTransitionSeconds * 1000));
        EXPECT_EQ(dismissals, 0) << "a destroyed layer ends no dismissal";
    }
}

namespace {

// With no window to cover, an overlay stands alone as large as the phone the program runs on.
TEST(OverlayAlone, StandsAsLargeAsThePhone)
{
    // This and the key window must both be null, or the overlay could cover a window and take its
    // size instead of the phone's.
    ASSERT_EQ(ui::Window::mainWindow(), nullptr) << "no program window in this test";
    ASSERT_EQ(ui::keyWindow(), nullptr) << "no window shown to cover";
    for (const qmxtest::PhoneSize &phone : qmxtest::kPhoneSizes) {
        SCOPED_TRACE(phone.name);
        qmxtest::ScopedScreenSetting setting(phone.size);
        QWidget overlay;
        // A null host with no window to fall back on: the size then comes from the screen setting,
        // and the overlay passed in is returned.
        EXPECT_EQ(ui::coverWithOverlay(&overlay, nullptr), &overlay);
        EXPECT_EQ(overlay.size(), phone.size);
        overlay.hide();
    }
}

} // namespace
