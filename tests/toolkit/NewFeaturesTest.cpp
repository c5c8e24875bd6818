// New-feature pages: when they are due, the pages they build, and the start button that records
// the version and closes them.
#include "toolkit/NewFeaturesView.h"

#include "platform/Animation.h"
#include "platform/ScrollView.h"
#include "platform/UserDefaults.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Both numbers feed the expected frames below. With 568 of height, (568 - 500) / 5 is 13.6, so
// pictures start at y 14 and the start button at 413.6, rounded to 414.
constexpr int kPageW = 320;
constexpr int kPageH = 568;

// Gives each test a visible host of page size and a settings store without a recorded version. The
// store and the screen scale are shared by the whole process, so both are put back afterwards.
class NewFeatures : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults().remove(NewFeaturesView::versionKey());
        host = std::make_unique<QWidget>();
        host->resize(kPageW, kPageH);
        host->show();
    }
    void TearDown() override
    {
        // The host goes first and takes along a view still parented to it, so no page outlives the
        // scale and the stored key it was tested with.
        host.reset();
        NewFeaturesView::setScreenScale(std::nullopt);
        defaults().remove(NewFeaturesView::versionKey());
    }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

    // The labels of the content placed at `frame` (content coordinates).
    QList<QLabel *> labelsAt(NewFeaturesView *view, const QRect &frame)
    {
        QList<QLabel *> out;
        // The search is recursive but compares geometry relative to the parent, which equals
        // content coordinates just for labels placed directly on the content view. The match is
        // exact, so a frame one pixel off gives an empty list.
        for (QLabel *l : view->svScroll()->contentView()->findChildren<QLabel *>())
            if (l->geometry() == frame)
                out << l;
        return out;
    }

    std::unique_ptr<QWidget> host;
};

} // namespace

TEST_F(NewFeatures, DueOnHighResolutionScreensUntilThisVersionIsRecorded)
{
    // A scale of 1.5 is too low and 2.0 is enough. The stored text is compared as a number: "9" is
    // older than 21 although it sorts after "21" as text, and "21.5" already counts as recorded.
    const struct {
        double scale;
        std::optional<QString> stored;
        bool due;
    } cases[] = {
        {1.0, std::nullopt, false},
        {1.0, QStringLiteral("20"), false},
        {1.5, std::nullopt, false},
        {2.0, std::nullopt, true},
        {2.0, QStringLiteral("20"), true},
        {2.0, QStringLiteral("abc"), true}, // not a number: reads as 0
        {2.0, QStringLiteral(""), true},
        {2.0, QStringLiteral("21"), false},
        {2.0, QStringLiteral("22"), false},
        {3.0, QStringLiteral("21.5"), false},
        {3.0, QStringLiteral("9"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("scale %1, stored %2").arg(c.scale).arg(c.stored.value_or("(none)"))));
        // Scale and stored value are both set in every round, removal included, so no row inherits
        // the state of the one before.
        NewFeaturesView::setScreenScale(c.scale);
        if (c.stored)
            defaults().setString(NewFeaturesView::versionKey(), *c.stored);
        else
            defaults().remove(NewFeaturesView::versionKey());
        EXPECT_EQ(NewFeaturesView::isShowNewFeaturesView(), c.due);
    }
}

TEST_F(NewFeatures, TheEmptyPageListShowsNothingAndRecordsNothing)
{
    NewFeaturesView::setScreenScale(2.0);
    ASSERT_TRUE(NewFeaturesView::isShowNewFeaturesView());
    // Counted before the view exists. The same count after showNewFeatures proves that nothing was
    // added to the host.
    const auto before = host->findChildren<QWidget *>().size();

    auto view = std::make_unique<NewFeaturesView>(host->rect());
    EXPECT_TRUE(view->imageArray().isEmpty());
    EXPECT_EQ(view->startButton(), nullptr);
    EXPECT_EQ(view->svScroll()->contentSize(), QSizeF(0, kPageH));
    view->showNewFeatures(host.get());
    // Without pages the view is not handed to the host, so the unique_ptr stays its owner.
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_EQ(host->findChildren<QWidget *>().size(), before);
    EXPECT_FALSE(defaults().contains(NewFeaturesView::versionKey()));
    EXPECT_TRUE(NewFeaturesView::isShowNewFeaturesView()) << "asked again at the next appearance";
}

TEST_F(NewFeatures, TwoPagesAndTheStartButtonRecordsTheVersionAndCloses)
{
    NewFeaturesView::setScreenScale(2.0);
    // The view deletes itself once it has closed. The QPointer turns null at that moment, which is
    // how the end of the fade is noticed below.
    QPointer<NewFeaturesView> view = new NewFeaturesView(
        host->rect(), {QStringLiteral("NewFeaturesPage1"), QStringLiteral("NewFeaturesPage2")},
        {QColor(30, 120, 200), QColor(240, 120, 40)});

    ui::ScrollView *scroll = view->svScroll();
    EXPECT_EQ(scroll->geometry(), QRect(0, 0, kPageW, kPageH));
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_FALSE(scroll->bounces());
    EXPECT_FALSE(scroll->showsHorizontalScrollIndicator());
    EXPECT_EQ(scroll->contentSize(), QSizeF(2 * kPageW, kPageH));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));

    // Per page: the coloured background and the picture 480 high, a fifth of the spare height down.
    const int pictureY = qRound((kPageH - 500) / 5.0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QList<QLabel *> background = labelsAt(view, QRect(i * kPageW, 0, kPageW, kPageH));
        ASSERT_EQ(background.size(), 1);
        // Qt paints a child label's Window colour as its background when auto fill is on, so the
        // palette check alone would not show a coloured page.
        EXPECT_TRUE(background[0]->autoFillBackground());
        EXPECT_EQ(background[0]->palette().color(QPalette::Window), view->bottomColorArray().at(i));
        const QList<QLabel *> picture = labelsAt(view, QRect(i * kPageW, pictureY, kPageW, 480));
        ASSERT_EQ(picture.size(), 1);
        EXPECT_EQ(picture[0]->pixmap().deviceIndependentSize(), QSizeF(kPageW, 480)) << "a stand-in of the page's size";
    }

    // Only the last page has the start button.
    const QList<QAbstractButton *> buttons = view->findChildren<QAbstractButton *>();
    ASSERT_EQ(buttons.size(), 1);
    QAbstractButton *start = view->startButton();
    ASSERT_EQ(start, buttons[0]);
    EXPECT_EQ(start->text(), QStringLiteral("马上体验"));
    // The button is centred on the second page: (320 - 144) / 2 is 88, so its x is 320 + 88 = 408
    // in content coordinates.
    EXPECT_EQ(start->geometry(), QRect(kPageW + 88, qRound((kPageH - 500) / 5.0 + 400), 144, 47));

    view->showNewFeatures(host.get());
    EXPECT_EQ(view->parentWidget(), host.get());
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(ui::isAnimating(view)) << "the pages fade in";
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(view); }, 3000));
    EXPECT_DOUBLE_EQ(ui::alpha(view), 1.0);

    // Brings the second page into view, so the button at content x 408 lies at 88 inside the host
    // and can be tapped.
    scroll->setContentOffset(QPointF(kPageW, 0));
    qmxtest::tap(start);
    // The version is stored by the tap itself, before the fade has ended. From then on the pages
    // are no longer due, even though the view is still on screen.
    EXPECT_EQ(defaults().string(NewFeaturesView::versionKey()), QStringLiteral("21"));
    EXPECT_FALSE(NewFeaturesView::isShowNewFeaturesView());
    QElapsedTimer clock;
    clock.start();
    ASSERT_FALSE(view.isNull());
    EXPECT_TRUE(ui::isAnimating(view)) << "the pages fade out";
    ASSERT_TRUE(qmxtest::waitFor([&] { return view.isNull(); }, 3000));
    // The clock starts after the tap, so a view deleted at once instead of after its fade fails
    // here.
    EXPECT_GE(clock.elapsed(), 700);
    EXPECT_TRUE(host->findChildren<NewFeaturesView *>().isEmpty());
}

TEST_F(NewFeatures, TheThirdPageStandsOnThePictureBackground)
{
    NewFeaturesView view(QRect(0, 0, kPageW, kPageH), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                         {Qt::red, Qt::green, Qt::blue});
    EXPECT_EQ(view.svScroll()->contentSize(), QSizeF(3 * kPageW, kPageH));
    const QList<QLabel *> third = labelsAt(&view, QRect(2 * kPageW, 0, kPageW, kPageH));
    // The picture label is 480 high and does not match the full page frame, so the single hit is
    // the background. It carries an image in place of the fill colour of pages one and two.
    ASSERT_EQ(third.size(), 1);
    EXPECT_FALSE(third[0]->autoFillBackground());
    EXPECT_FALSE(third[0]->pixmap().isNull());
    EXPECT_EQ(view.startButton()->geometry().topLeft(), QPoint(2 * kPageW + 88, qRound((kPageH - 500) / 5.0 + 400)));
}
