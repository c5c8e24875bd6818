// The talk-show base screen: the family look on a subclass with the tagged title and button, a
// subclass without them, the voice-playing animation and its still pictures, the framed avatar.
#include "talk/StockTalkBaseVC.h"

#include "bundle/BundleData.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "support/WidgetHelpers.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A talk screen as the family lays them out: a title bar with the tagged title and button, and a
// framed avatar with a voice mark under it.
class TaggedTalkScreen : public StockTalkBaseVC {
    Q_OBJECT
public:
    // The frames are fixed numbers without a layout, because the rendering test samples pixels at
    // positions worked out from them. Moving the avatar means moving those sample points too.
    TaggedTalkScreen()
    {
        resize(320, 568);
        title = new QLabel(QStringLiteral("股市脱口秀"), this);
        title->setGeometry(60, 20, 200, 44);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(QStringLiteral("color: white;"));
        // The tag is what marks this label as the title, so it has to be set before viewDidLoad()
        // runs; the button is tagged the same way below.
        ui::setTag(title, TitleTag);
        button = new QPushButton(QStringLiteral("订阅"), this);
        button->setGeometry(262, 27, 50, 30);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; }"));
        ui::setTag(button, ButtonTag);
        avatar = new QLabel(this);
        avatar->setGeometry(20, 90, 60, 60);
        // A child label paints its palette's Window colour only with auto-fill on; without it the
        // avatar would show the screen's grey and the pixel check at its centre would fail.
        avatar->setAutoFillBackground(true);
        QPalette p = avatar->palette();
        p.setColor(QPalette::Window, QColor(89, 184, 228));
        avatar->setPalette(p);
        voice = new QMXImageAndDownFileBaseView(this);
        voice->setGeometry(100, 105, 20, 30);
    }
    QLabel *title = nullptr;
    QPushButton *button = nullptr;
    QLabel *avatar = nullptr;
    QMXImageAndDownFileBaseView *voice = nullptr;
};

// A screen whose only child carries no tag, so a lookup by TitleTag finds nothing and the child's
// font should stay untouched.
class BareTalkScreen : public StockTalkBaseVC {
    Q_OBJECT
public:
    BareTalkScreen()
    {
        other = new QLabel(QStringLiteral("x"), this);
    }
    QLabel *other = nullptr;
};

// Checks the styling twice: first through the widgets' properties after viewDidLoad(), then
// through the pixels of a rendered screen.
TEST(StockTalkBase, StylesTheTaggedViews)
{
    qmxInitBundleData();
    TaggedTalkScreen screen;
    screen.viewDidLoad();
    // A QFont holds its size in points or in pixels and answers -1 for the other, so comparing
    // both works whichever unit systemFont() uses.
    EXPECT_EQ(screen.title->font().pointSizeF(), ui::systemFont(17).pointSizeF());
    EXPECT_EQ(screen.title->font().pixelSize(), ui::systemFont(17).pixelSize());
    EXPECT_TRUE(screen.autoFillBackground());
    EXPECT_EQ(screen.palette().color(QPalette::Window), QColor(74, 74, 74));
    EXPECT_TRUE(screen.button->property("showsTouchWhenHighlighted").toBool());
    EXPECT_TRUE(screen.button->styleSheet().contains(QStringLiteral(":pressed")));

    StockTalkBaseVC::setHeadIVByColor(QColor(255, 255, 255), screen.avatar);
    StockTalkBaseVC::setPlayingAnimateIVIsTrue(false, screen.voice, false);
    screen.show();
    const QImage shot = screen.grab().toImage();
    qmxtest::screenshot(&screen, QStringLiteral("talk_base_screen"));
    // The background, the border and the clipped corner of the avatar.
    EXPECT_EQ(shot.pixelColor(10, 300 * shot.devicePixelRatio()).rgb(), QColor(74, 74, 74).rgb());
    // The grabbed image is in device pixels while the frames are in logical ones. At a ratio of 2,
    // the logical point (50, 91) is read at (100, 182).
    const qreal r = shot.devicePixelRatio();
    // The avatar starts at y = 90 and its border is 2 wide, so row 91 lies in the white border and
    // row 120, 30 below the top, in the blue fill. The point (20, 90) is the outermost corner
    // pixel, which a radius of 6 cuts away.
    EXPECT_EQ(shot.pixelColor(int(50 * r), int(91 * r)).rgb(), QColor(255, 255, 255).rgb());
    EXPECT_EQ(shot.pixelColor(int(50 * r), int(120 * r)).rgb(), QColor(89, 184, 228).rgb());
    EXPECT_EQ(shot.pixelColor(int(20 * r), int(90 * r)).rgb(), QColor(74, 74, 74).rgb()) << "clipped corner";
}

TEST(StockTalkBase, AScreenWithoutTheTagsStillLoads)
{
    BareTalkScreen screen;
    // Copied before loading, so the later comparison shows whether viewDidLoad() changed it.
    const QFont font = screen.other->font();
    screen.viewDidLoad();
    EXPECT_EQ(screen.other->font(), font);
    EXPECT_EQ(screen.palette().color(QPalette::Window), QColor(74, 74, 74));
    EXPECT_EQ(ui::viewWithTag(&screen, StockTalkBaseVC::TitleTag), nullptr);
}

// Takes each side through still, playing and stopped, with a new view per side so that no frames
// carry over from the other one.
TEST(StockTalkBase, PlayingAnimationAndStillPictures)
{
    qmxInitBundleData();
    for (const bool right : {true, false}) {
        QMXImageAndDownFileBaseView view;
        const QString side = right ? QStringLiteral("right") : QStringLiteral("left");
        // Never animated, flag off: the still picture of the side.
        StockTalkBaseVC::setPlayingAnimateIVIsTrue(false, &view, right);
        EXPECT_FALSE(view.isAnimating());
        EXPECT_TRUE(platform::Bundle::hasImage(QStringLiteral("chat_voice_%1@2x").arg(side)));
        // Compared as images because QPixmap has no equality operator.
        EXPECT_EQ(view.image().toImage(), platform::Bundle::image(QStringLiteral("chat_voice_%1@2x").arg(side)).toImage());

        StockTalkBaseVC::setPlayingAnimateIVIsTrue(true, &view, right);
        EXPECT_TRUE(view.isAnimating());
        EXPECT_DOUBLE_EQ(view.animationDuration(), 1.5);
        const QList<QPixmap> frames = view.animationImages();
        // An assertion that ends the test here, since the loop below indexes into the list and a
        // shorter one would be read out of bounds.
        ASSERT_EQ(frames.size(), 4);
        for (int i = 0; i < 3; ++i) {
            // For the right side and i = 0 this gives chat_voice_playing_right1@2x; the files
            // count from 1, the list from 0.
            const QString name = QStringLiteral("chat_voice_playing_%1%2@2x").arg(side).arg(i + 1);
            EXPECT_TRUE(platform::Bundle::hasImage(name)) << name.toStdString();
            EXPECT_EQ(frames[i].toImage(), platform::Bundle::image(name).toImage());
        }
        // Endless: still running after more than one cycle.
        QTest::qWait(1700);
        EXPECT_TRUE(view.isAnimating());
        StockTalkBaseVC::setPlayingAnimateIVIsTrue(false, &view, right);
        EXPECT_FALSE(view.isAnimating());
    }
    // No view: nothing happens.
    StockTalkBaseVC::setPlayingAnimateIVIsTrue(true, nullptr, true);
    StockTalkBaseVC::setHeadIVByColor(Qt::red, nullptr);
}

// Framing a view again must update the existing border, not stack a second one over it.
TEST(StockTalkBase, FramingTwiceKeepsOneBorder)
{
    QWidget view;
    view.resize(40, 40);
    // Qt puts off the resize event of a hidden widget until it is shown, so the view must be
    // visible for the resize below to take effect at once.
    view.show();
    StockTalkBaseVC::setHeadIVByColor(Qt::red, &view);
    StockTalkBaseVC::setHeadIVByColor(Qt::green, &view);
    // The view starts without children, so the single one found is the border's widget, and a
    // second would mean the repeated call had added another.
    EXPECT_EQ(view.findChildren<QWidget *>().size(), 1);
    EXPECT_EQ(view.property("borderColor").value<QColor>(), QColor(Qt::green));
    EXPECT_EQ(view.property("borderWidth").toInt(), 2);
    EXPECT_EQ(view.property("cornerRadius").toInt(), 6);
    view.resize(60, 60);
    EXPECT_EQ(view.findChildren<QWidget *>().first()->size(), QSize(60, 60));
}

} // namespace

#include "BaseScreenTest.moc"
