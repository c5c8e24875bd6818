// The login index page: the five pages and their labels, the automatic scrolling stepped by the
// test, the cross-fade of the two picture layers, and what stops the scrolling for good.
#include "account/LoginIndexController.h"
#include "account/LoginViewController.h"
#include "platform/Bundle.h"
#include "platform/PageControl.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include "SignInScreenFixture.h"
#include "support/Contrast.h"
#include "support/DrawnText.h"
#include "support/PhoneSizes.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <map>
#include <optional>

using namespace signin_test;

namespace {

// Fixture for the tour tests: each test body starts with the app already launched, and opens the
// tour itself through openIndex(). Most tests then call autoScrollWaitEnded() by hand in place of
// the timer, so no test has to sit through the real waits. FreshTourTest builds on it but replaces
// the launch.
class LoginIndexTest : public SignInScreenFixture {
protected:
    // The base set-up has to run before launch().
    void SetUp() override
    {
        SignInScreenFixture::SetUp();
        launch();
    }

    LoginIndexController *openIndex() { return open<LoginIndexController>(QStringLiteral("LoginIndexController")); }

    // Scroll position counted in pages: an offset of 400 gives 1.25. The fixed 320 makes it right
    // only for a window 320 points wide, so the tests that run on several phone sizes don't use
    // it.
    static double offsetPages(LoginIndexController *index)
    {
        return index->scrollView()->contentOffset().x() / 320.0;
    }

    // Pictures are numbered from 1 while pages count from 0, so page i carries picture(i + 1).
    static QString picture(int page) { return QStringLiteral("NewFeaturesImage_index_%1").arg(page); }
};

TEST_F(LoginIndexTest, FivePagesWithTheirTextsAndLabelRules)
{
    LoginIndexController *index = openIndex();
    ASSERT_NE(index, nullptr);
    const QStringList titles = {QStringLiteral("溪石港"), QStringLiteral("股票行情"), QStringLiteral("头条"),
                                QStringLiteral("组件市场"), QStringLiteral("报刊")};
    const QStringList descriptions = {QStringLiteral("最有趣的股票社交平台，专属的投资空间，开启您的溪石之路"),
                                      QStringLiteral("个股行情、消息、研报一手掌握"),
                                      QStringLiteral("全天股市新闻头条，热点不容错过"),
                                      QStringLiteral("众多组件助你轻松炒股，训练盘感"),
                                      QStringLiteral("各大主流财经报刊，资讯一手在握 ")};
    // Fatal on purpose: the loop below indexes pages 0 to 4, and at() must not run past a shorter
    // list.
    ASSERT_EQ(index->pages().size(), 5);
    // Five pages side by side, 1600 points in all, and exactly as high as the window, so there is
    // nothing to scroll vertically.
    EXPECT_EQ(index->scrollView()->contentSize(), QSizeF(5 * 320, 568));
    EXPECT_TRUE(index->scrollView()->isPagingEnabled());
    EXPECT_FALSE(index->scrollView()->bounces());
    EXPECT_EQ(index->pageControl()->numberOfPages(), 5);
    EXPECT_EQ(index->pageControl()->currentPage(), 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(index->pages().at(i).imageName, picture(i + 1));
        EXPECT_TRUE(platform::Bundle::hasImage(picture(i + 1)));
        QLabel *title = index->titleLabel(i);
        QLabel *description = index->descriptionLabel(i);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(title->text(), titles.at(i));
        EXPECT_EQ(description->text(), descriptions.at(i));
        // From 9 points inside the page to 9 points from its right edge, at the style's offset,
        // at least 21 points high.
        EXPECT_EQ(title->geometry().left(), i * 320 + 9);
        // 302 is the page width of 320 less the two margins of 9.
        EXPECT_EQ(title->width(), 302);
        EXPECT_EQ(title->y(), 320);
        EXPECT_GE(title->height(), 21);
        EXPECT_EQ(description->geometry().left(), i * 320 + 9);
        EXPECT_EQ(description->y(), 365);
        EXPECT_GE(description->height(), 21);
        EXPECT_EQ(title->font().pixelSize(), 21);
        EXPECT_TRUE(title->font().bold());
        EXPECT_EQ(description->font().pixelSize(), 13);
        EXPECT_EQ(description->palette().color(QPalette::WindowText), ui::colors::textSecondaryOnDark);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_TRUE(title->alignment() & Qt::AlignHCenter);
        // The shadow belongs to the title's own label class. The cast doubles as the check: it
        // must succeed for a title and, at the end of the loop, yield null for a description.
        auto *shadowed = qobject_cast<LoginIndexTitleLabel *>(title);
        ASSERT_NE(shadowed, nullptr);
        EXPECT_EQ(shadowed->shadowOffset(), QPointF(0, 3));
        EXPECT_EQ(shadowed->shadowColor(), QColor(Qt::white));
        EXPECT_DOUBLE_EQ(shadowed->shadowRadius(), 3.0);
        EXPECT_EQ(qobject_cast<LoginIndexTitleLabel *>(description), nullptr);
    }
    // The long first description wraps onto more lines than the others need.
    EXPECT_GT(index->descriptionLabel(0)->height(), index->descriptionLabel(2)->height());
    // The layers start on the first page: its picture in front, the second's behind, unseen.
    EXPECT_EQ(index->frontLayerView()->imageName(), picture(1));
    EXPECT_EQ(index->backLayerView()->imageName(), picture(2));
    EXPECT_DOUBLE_EQ(index->frontLayerView()->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(index->backLayerView()->alpha(), 0.0);
}

TEST_F(LoginIndexTest, EmptyTextsGetNoLabelAndUserTextStaysPlain)
{
    auto *index = new LoginIndexController;
    // Markup, quotes, an ampersand and characters outside the basic plane in one string. If a
    // label took it for rich text, the tags would vanish into formatting instead of being shown.
    const QString odd = QStringLiteral("<b>\"老王\" & 'a'</b> <img src=x> 😀🚀");
    // The pages are set before the push, so the screen comes up with these two instead of its
    // usual five. The first has a title only; the second has a description only, plus a style of
    // its own that fills in a single value, the 100 checked below.
    index->setPages({{odd, QString(), QStringLiteral("NewFeaturesImage_index_1"), {}, {}},
                     {QString(), odd, QStringLiteral("NewFeaturesImage_index_2"), {}, {{}, {}, {}, 100.0}}});
    nav()->pushViewController(index, false);
    settle();
    ASSERT_NE(index->titleLabel(0), nullptr);
    EXPECT_EQ(index->descriptionLabel(0), nullptr);
    EXPECT_EQ(index->titleLabel(1), nullptr);
    ASSERT_NE(index->descriptionLabel(1), nullptr);
    for (QLabel *label : {index->titleLabel(0), index->descriptionLabel(1)}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), odd);
    }
    // A page's own style wins over the common one.
    EXPECT_EQ(index->descriptionLabel(1)->y(), 100);
    // The fields left empty in the page's own style fall back to the common one: the place is the
    // page's 100, but the font size stays at 13.
    EXPECT_EQ(index->descriptionLabel(1)->font().pixelSize(), 13);
    EXPECT_EQ(index->pageControl()->numberOfPages(), 2);
}

TEST_F(LoginIndexTest, EveryFiveSecondsOnePageOnThenBackToTheFirst)
{
    // Without animations a scroll step is finished when autoScrollWaitEnded() returns, so the
    // position, dots and layers can be checked on the very next line.
    ui::setAnimationsEnabled(false);
    LoginIndexController *index = openIndex();
    EXPECT_EQ(index->currentState(), LoginIndexController::StateScrolling);
    EXPECT_TRUE(index->isAutoScrollWaitScheduled());
    // Only the length of the wait is checked here; the test ends each wait itself rather than
    // letting five seconds pass.
    EXPECT_EQ(index->autoScrollWaitMs(), 5000);
    // Four calls lead from page 0 to page 4. The call after the loop is the one that wraps round.
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        index->autoScrollWaitEnded();
        EXPECT_EQ(index->currentState(), LoginIndexController::StateScrolling);
        EXPECT_DOUBLE_EQ(offsetPages(index), page);
        EXPECT_EQ(index->currentPageIndex(), page);
        EXPECT_EQ(index->pageControl()->currentPage(), page);
        EXPECT_EQ(index->frontLayerView()->imageName(), picture(page + 1));
        EXPECT_DOUBLE_EQ(index->frontLayerView()->alpha(), 1.0);
        // Each step has to schedule the next wait, otherwise the tour would stand still after one
        // page.
        EXPECT_TRUE(index->isAutoScrollWaitScheduled());
    }
    // The last page has nothing behind it.
    EXPECT_TRUE(index->backLayerView()->imageName().isEmpty());
    // The sixth step shows the first page again, its picture in front.
    index->autoScrollWaitEnded();
    EXPECT_DOUBLE_EQ(offsetPages(index), 0.0);
    EXPECT_EQ(index->pageControl()->currentPage(), 0);
    EXPECT_EQ(index->currentPageIndex(), 0);
    EXPECT_EQ(index->currentState(), LoginIndexController::StateScrolling);
    EXPECT_EQ(index->frontLayerView()->imageName(), picture(1));
    EXPECT_DOUBLE_EQ(index->frontLayerView()->alpha(), 1.0);
    EXPECT_TRUE(index->isAutoScrollWaitScheduled());
}

TEST_F(LoginIndexTest, WithoutLoopingTheLastPageStops)
{
    ui::setAnimationsEnabled(false);
    LoginIndexController *index = openIndex();
    // Has to be set before the wait on the last page ends, because that is where the choice
    // between wrapping and stopping is made.
    index->setAutoScrollLooping(false);
    // Four steps reach page 4. The fifth call has no page to go to, so the offset stays at 4.0,
    // the state becomes stopped and no new wait is scheduled.
    for (int i = 0; i < 4; ++i)
        index->autoScrollWaitEnded();
    index->autoScrollWaitEnded();
    EXPECT_EQ(index->currentState(), LoginIndexController::StateStopped);
    EXPECT_DOUBLE_EQ(offsetPages(index), 4.0);
    EXPECT_FALSE(index->isAutoScrollWaitScheduled());
}

TEST_F(LoginIndexTest, AFullLoopFadesTheFirstPictureIn)
{
    // The four steps to the last page are not under test here, so they run without animation.
    ui::setAnimationsEnabled(false);
    LoginIndexController *index = openIndex();
    for (int i = 0; i < 4; ++i)
        index->autoScrollWaitEnded();
    // The wrap itself is watched frame by frame.
    ui::setAnimationsEnabled(true);
    // With animations on, this call returns while the wrap is still under way, which is why the
    // wrapping state can be seen on the next line.
    index->autoScrollWaitEnded();
    EXPECT_EQ(index->currentState(), LoginIndexController::StateWrapping);
    EXPECT_EQ(index->backLayerView()->imageName(), picture(1));
    QList<double> backAlpha;
    QTimer sampler;
    // Samples count only while the wrap lasts. On arrival the layers change roles, the first
    // picture moves to the front and the back one drops to alpha 0, and a sample from then would
    // look like a fade running backwards.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (index->currentState() == LoginIndexController::StateWrapping)
            backAlpha << index->backLayerView()->alpha();
    });
    // Sampling every 5 ms gives several readings within one fade. They are taken while the wait
    // below lets the timer fire.
    sampler.start(5);
    ASSERT_TRUE(qmxtest::waitFor([&] { return index->currentState() == LoginIndexController::StateScrolling; }, 5000));
    sampler.stop();
    // The loop below compares neighbours, so with fewer than two samples it would pass without
    // having checked anything.
    ASSERT_GE(backAlpha.size(), 2);
    for (int i = 1; i < backAlpha.size(); ++i)
        EXPECT_GE(backAlpha.at(i), backAlpha.at(i - 1) - 1e-9);
    // An early reading well below full shows that the picture really fades in. A wrap that jumped
    // straight to alpha 1 would still satisfy the never-falling check above.
    EXPECT_LT(backAlpha.first(), 0.6);
    // Arrived: the first page with its own picture fully in front, dots on the first.
    EXPECT_EQ(index->frontLayerView()->imageName(), picture(1));
    EXPECT_DOUBLE_EQ(index->frontLayerView()->alpha(), 1.0);
    EXPECT_EQ(index->backLayerView()->imageName(), picture(2));
    EXPECT_DOUBLE_EQ(index->backLayerView()->alpha(), 0.0);
    EXPECT_EQ(index->pageControl()->currentPage(), 0);
}

TEST_F(LoginIndexTest, LayersCrossFadeWithTheScrollPosition)
{
    ui::setAnimationsEnabled(false);
    LoginIndexController *index = openIndex();
    // One scroll position and the layers expected there; pictures are given by their number from
    // 1.
    struct Step {
        double pages;
        int front;
        int back; // 0: none
        double frontAlpha;
    };
    // The whole part of the position picks the front picture and the fraction is the back one's
    // alpha. At 1.25 the offset is 400: picture 2 in front at 0.75, picture 3 behind at 0.25. At
    // exactly 4.0 picture 5 stands alone. The last entry jumps back from page 4 to 0.25, so the
    // layers must follow the position and not the direction of travel.
    const Step steps[] = {{0.5, 1, 2, 0.5}, {1.25, 2, 3, 0.75}, {2.0, 3, 4, 1.0}, {3.9, 4, 5, 0.1}, {4.0, 5, 0, 1.0},
                          {0.25, 1, 2, 0.75}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.pages);
        index->scrollView()->setContentOffset(QPointF(s.pages * 320, 0));
        EXPECT_EQ(index->frontLayerView()->imageName(), picture(s.front));
        EXPECT_EQ(index->backLayerView()->imageName(), s.back ? picture(s.back) : QString());
        // The two alphas add up to 1 at each position. The small tolerance absorbs rounding from
        // values such as 3.9 * 320.
        EXPECT_NEAR(index->frontLayerView()->alpha(), s.frontAlpha, 1e-9);
        EXPECT_NEAR(index->backLayerView()->alpha(), 1.0 - s.frontAlpha, 1e-9);
    }
}

TEST_F(LoginIndexTest, OneDragStopsTheScrollingForGood)
{
    ui::setAnimationsEnabled(false);
    LoginIndexController *index = openIndex();
    // Starting from the second page gives the drag a page on either side.
    index->autoScrollWaitEnded();
    ASSERT_EQ(index->currentPageIndex(), 1);
    // The finger moves 130 points to the left, less than half a page. The test leaves open which
    // page this settles on and only asks that the offset then stays put.
    qmxtest::drag(index->scrollView(), QPoint(250, 200), QPoint(120, 200), 8, 0);
    // A bit test, because right after the drag other state bits may still be set beside the
    // stopped one. Once the view is at rest the state must equal StateStopped exactly, as checked
    // at the end.
    EXPECT_TRUE(index->currentState() & LoginIndexController::StateStopped);
    EXPECT_FALSE(index->isAutoScrollWaitScheduled());
    // The offset is worth remembering only when the view has come to rest; taken earlier, it would
    // change through the drag's own after-run and not through the auto-scroll.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !index->scrollView()->isDecelerating() && !index->scrollView()->isTracking(); }));
    const QPointF offset = index->scrollView()->contentOffset();
    // A wait that would have ended later changes nothing any more.
    for (int i = 0; i < 3; ++i)
        index->autoScrollWaitEnded();
    EXPECT_EQ(index->scrollView()->contentOffset(), offset);
    EXPECT_EQ(index->currentState(), LoginIndexController::StateStopped);
    EXPECT_FALSE(index->isAutoScrollWaitScheduled());
}

TEST_F(LoginIndexTest, DotsAndLoginButtonStopTheScrolling)
{
    ui::setAnimationsEnabled(false);
    LoginIndexController *index = openIndex();
    // A tap on the right half of the dots: one page on, and the scrolling stops.
    ui::PageControl *dots = index->pageControl();
    // Four points in from the right edge, at half height: clearly on the right half, which means
    // one page forward.
    qmxtest::tap(dots, QPoint(dots->width() - 4, dots->height() / 2));
    EXPECT_EQ(index->currentState(), LoginIndexController::StateStopped);
    EXPECT_DOUBLE_EQ(offsetPages(index), 1.0);
    EXPECT_FALSE(index->isAutoScrollWaitScheduled());

    // A new tour screen, since the one above has already been stopped by the dots.
    LoginIndexController *second = openIndex();
    qmxtest::tap(second->loginButton());
    settle();
    EXPECT_EQ(second->currentState(), LoginIndexController::StateStopped);
    EXPECT_EQ(stackNames().last(), QStringLiteral("LoginViewController"));
    // Once the login screen is in the stack the button goes back to it.
    const int depth = int(stackNames().size());
    // Pushed on top of the standing stack, so that the login screen stays below it. The stack is
    // now one deeper than depth, and the button must bring it back to depth; a second login screen
    // on top would make it deeper still.
    nav()->pushViewController(ui::ScreenRegistry::instance().create(QStringLiteral("LoginIndexController")), false);
    settle();
    auto *third = dynamic_cast<LoginIndexController *>(nav()->topViewController());
    ASSERT_NE(third, nullptr);
    third->loginButtonClicked();
    settle();
    EXPECT_EQ(stackNames().size(), depth);
    EXPECT_EQ(stackNames().last(), QStringLiteral("LoginViewController"));
}

TEST_F(LoginIndexTest, ScreenshotsOfTheFirstAndLastPage)
{
    ui::setAnimationsEnabled(false);
    LoginIndexController *index = openIndex();
    const QString first = qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_tour_page1"));
    EXPECT_FALSE(first.isEmpty());
    for (int i = 0; i < 4; ++i)
        index->autoScrollWaitEnded();
    // Grabbed separately because the colour check below needs the pixels, while screenshot()
    // returns only a string.
    const QImage last = m_delegate->window()->grab().toImage();
    qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_tour_page5"));
    // The grab is measured in device pixels: at a ratio of 2 it is 640 by 1136, which divides back
    // to 320 by 568.
    EXPECT_EQ(last.size() / last.devicePixelRatio(), QSize(320, 568));
    // The picture shows: the top of the page is no flat fill.
    QSet<QRgb> colours;
    // A grid of 29 rows by 40 columns, 1160 samples, from the part of the page above the title at
    // 320. A plain fill would give one colour and a simple gradient few.
    for (int y = 100; y < 300; y += 7)
        for (int x = 20; x < 300; x += 7)
            colours.insert(last.pixel(QPoint(x, y) * last.devicePixelRatio()));
    EXPECT_GT(colours.size(), 20);
}

// The most common colour of an area: the page behind a label's text.
QColor commonColour(const QImage &image, const QRect &area)
{
    // Kept in order of colour value. With the strict comparison below, a tie goes to the lowest
    // value, so the same image gives the same answer on each run.
    std::map<QRgb, int> counts;
    // Cut to the image so that pixel() is not asked for a point outside it. If nothing is left,
    // the loops do not run and the result is black.
    const QRect r = area.intersected(image.rect());
    // Every second pixel in both directions, about a quarter of the area, is enough to find the
    // background, since letters cover less of a label than the ground does.
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (const auto &[rgb, n] : counts)
        if (n > most) {
            best = rgb;
            most = n;
        }
    return QColor::fromRgb(best);
}

// The tour as a new user meets it, on either phone: started afresh (no stored login), routed by
// the start screen.
class FreshTourTest : public LoginIndexTest, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    bool startsWithWelcome() const override { return true; }
    void SetUp() override
    {
        // The screen size must be in place before launch() creates the window; the size check
        // below confirms that it took effect.
        m_screen.emplace(GetParam().size);
        // Calls the grandparent's set-up and skips LoginIndexTest's, which would launch the app at
        // once, before the animations are off, and leave the launch below as a second one.
        SignInScreenFixture::SetUp();
        ui::setAnimationsEnabled(false);
        launch();
        ASSERT_EQ(m_delegate->window()->size(), GetParam().size);
        // The start screen leads to the tour by itself, so the test waits for it to appear in the
        // stack. If it never does, the fatal failure here keeps the test body from running.
        ASSERT_TRUE(qmxtest::waitFor([this] { return stackNames().contains(QStringLiteral("LoginIndexController")); }));
        settle();
    }
    void TearDown() override
    {
        // The app is taken down first, while the screen setting it was launched with still holds;
        // only then is the setting released.
        LoginIndexTest::TearDown();
        m_screen.reset();
    }

private:
    // Optional so that the setting can begin in SetUp, once the parameter is known, and end at a
    // chosen point in TearDown rather than with the object.
    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

// Every page's title and description lie inside the window, clear of each other, of the dots and
// of the login key, and the description's text is drawn whole where it stands.
TEST_P(FreshTourTest, TextsLieAboveTheDotsAndTheKey)
{
    auto *index = dynamic_cast<LoginIndexController *>(nav()->topViewController());
    ASSERT_NE(index, nullptr);
    QWidget *window = m_delegate->window();
    const int pageWidth = window->width();
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        // Each page's labels as they stand when the page is shown.
        const QPoint onPage(-page * pageWidth, 0);
        // All five pages are checked while the first is shown, so each page's labels are moved
        // back by its distance. With pages 320 wide, the title of page 2 lies at 649 and moves by
        // -640 to 9. The dots and the key do not scroll with the pages and are taken as they
        // stand.
        qmxtest::expectInsideAndApart(
            window->rect(), {{QStringLiteral("title"), qmxtest::frameInWindow(index->titleLabel(page)).translated(onPage)},
                             {QStringLiteral("description"),
                              qmxtest::frameInWindow(index->descriptionLabel(page)).translated(onPage)},
                             {QStringLiteral("dots"), qmxtest::frameInWindow(index->pageControl())},
                             {QStringLiteral("登录 / 注册"), qmxtest::frameInWindow(index->loginButton())}});
    }
    // Only the first page is on screen here, and its description is the longest, the one that
    // wraps.
    EXPECT_TRUE(qmxtest::textDrawn(index->descriptionLabel(0)));
    EXPECT_TRUE(qmxtest::textDrawn(index->loginButton()));
    // The phone's name is part of the file name, so the runs for different sizes do not overwrite
    // each other's pictures.
    qmxtest::screenshot(window, QStringLiteral("account_tour_%1").arg(QLatin1String(GetParam().name)));
}

TEST_P(FreshTourTest, EveryLabelAndTheClockStandOutOnThePixels)
{
    auto *index = dynamic_cast<LoginIndexController *>(nav()->topViewController());
    ASSERT_NE(index, nullptr);
    QWidget *window = m_delegate->window();
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        // The first page is already showing; each later round moves one page on. The loop ends on
        // the last page, before a step would wrap.
        if (page > 0)
            index->autoScrollWaitEnded();
        const QImage shot = window->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        if (page == 0 || page == 4)
            qmxtest::screenshot(window, QStringLiteral("account_tour_contrast_%1_page%2")
                                            .arg(QLatin1String(GetParam().name))
                                            .arg(page + 1));
        for (QLabel *label : {index->titleLabel(page), index->descriptionLabel(page)}) {
            ASSERT_NE(label, nullptr);
            SCOPED_TRACE(label->objectName().toStdString());
            // Label positions are in points but the grab is in device pixels, so both corner and
            // size are scaled by the ratio.
            const QRect onWindow(label->mapTo(window, QPoint(0, 0)) * dpr, label->size() * dpr);
            // Confirms that the label belongs to the page now showing. Had the scroll not moved,
            // the label would lie a whole page off to the side and the colours would be read from
            // nowhere.
            ASSERT_TRUE(shot.rect().contains(onWindow.center()));
            // The ground is measured from the pixels because the labels stand over a picture, not
            // over a colour known in advance.
            const QColor ground = commonColour(shot, onWindow);
            // Letter edges blend into the ground, so the pixel that differs most from it stands
            // for the text's colour.
            const qmxtest::StrongestPixel text = qmxtest::strongestPixel(shot, onWindow, ground);
            EXPECT_GE(text.contrast, 4.5) << "text " << text.color.name().toStdString() << " on "
                                          << ground.name().toStdString();
        }
        // The clock over the dark page.
        const QRect clock(QPoint(110, 2) * dpr, QSize(100, 16) * dpr);
        const QColor bar = commonColour(shot, clock);
        // The contrast check alone would also pass for dark digits on a light bar, so the darkness
        // of the bar is checked by itself.
        EXPECT_LT(qmxtest::relativeLuminance(bar), 0.2) << "the bar is dark here";
        EXPECT_GE(qmxtest::strongestPixel(shot, clock, bar).contrast, 4.5) << "clock on " << bar.name().toStdString();
    }
}

// Each page's white title is written on the dark backdrop of its picture, never on one of the
// picture's light cards: with the title left out, every pixel of its place still lets white read.
TEST_P(FreshTourTest, EveryTitleLiesOnTheDarkBackdropOfItsPicture)
{
    auto *index = dynamic_cast<LoginIndexController *>(nav()->topViewController());
    ASSERT_NE(index, nullptr);
    QWidget *window = m_delegate->window();
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        if (page > 0)
            index->autoScrollWaitEnded();
        QLabel *title = index->titleLabel(page);
        ASSERT_NE(title, nullptr);
        // Hidden only for the grab: otherwise the title's own white letters would be measured as
        // white on white and fail. It is shown again before the next step.
        title->hide();
        const QImage under = window->grab().toImage();
        title->show();
        const qreal dpr = under.devicePixelRatio();
        const QRect place(title->mapTo(window, QPoint(0, 0)) * dpr, title->size() * dpr);
        // The whole place must lie in the image, not just its centre, because the loops below read
        // each of its pixels.
        ASSERT_TRUE(under.rect().contains(place));
        // 21 is the highest contrast ratio there is, black against white, so the search starts
        // there and any weaker pixel replaces it.
        double weakest = 21.0;
        QPoint at;
        // No pixels are skipped here, unlike in commonColour: a single light spot under the title
        // is enough to fail.
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x) {
                const double c = qmxtest::contrastRatio(ui::colors::white, under.pixelColor(x, y));
                if (c < weakest) {
                    weakest = c;
                    at = QPoint(x, y);
                }
            }
        // The message gives the weakest pixel's colour and its place, divided by the ratio to turn
        // pixels back into window points.
        EXPECT_GE(weakest, 4.5) << "white on " << under.pixelColor(at).name().toStdString() << " at (" << at.x() / dpr
                                << ", " << at.y() / dpr << ")";
    }
}

// Both picture layers draw their picture whole inside the window, in the proportions it was drawn
// in (the standard phone's), from the window's top: on the shorter phone nothing of its top is cut.
TEST_P(FreshTourTest, ThePicturesLieWholeInsideTheWindow)
{
    auto *index = dynamic_cast<LoginIndexController *>(nav()->topViewController());
    ASSERT_NE(index, nullptr);
    QWidget *window = m_delegate->window();
    // The proportions are compared by cross-multiplying, which avoids division. With a standard of
    // 320 by 568, a picture fitted to a height of 480 would be 270.4 wide; rounded to 270 it gives
    // 153360 against 153600, a difference of 240, within the 568 that one point of width is worth.
    const QSize standard = ui::Window::standardScreenSize();
    for (LoginIndexLayerView *layer : {index->frontLayerView(), index->backLayerView()}) {
        ASSERT_NE(layer, nullptr);
        SCOPED_TRACE(layer == index->frontLayerView() ? "front" : "back");
        // The frame is relative to the layer, so its corner is mapped to the window before it is
        // compared with the window's bounds.
        const QRect inLayer = layer->pictureFrame();
        const QRect drawn(layer->mapTo(window, inLayer.topLeft()), inLayer.size());
        EXPECT_TRUE(window->rect().contains(drawn)) << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                                                    << drawn.height() << " in " << window->width() << "x" << window->height();
        // Its proportions within a point's rounding.
        EXPECT_LE(std::abs(drawn.width() * standard.height() - drawn.height() * standard.width()), standard.height());
        // Its top is not cut, and it is not shrunk to a corner: at least half the window's width.
        EXPECT_EQ(drawn.y(), layer->mapTo(window, QPoint(0, 0)).y());
        // On a window 320 wide this asks for at least 160. Without it, a tiny picture in the right
        // proportions at the top would pass the other checks.
        EXPECT_GE(drawn.width(), window->width() / 2);
    }
}

// Runs each TEST_P above once for each phone size and names the run after the phone. The plain
// LoginIndexTest cases are not repeated.
INSTANTIATE_TEST_SUITE_P(Phones, FreshTourTest, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

} // namespace
