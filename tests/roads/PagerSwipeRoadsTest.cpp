// Sideways drags with a mouse on both phones, as a user turns pages: slowly, through the window.
// On a pager (the talk shows' banner, the chat's face panel, a component's pictures, 更多组件) a
// drag to the left turns to the next page, and a drag to the right from x = 100, well away from
// the edge, turns the page back while the screen stays; the same drag on a plain part of the
// screen still takes the screen back. A drag up the friends' feed that began on a comment leaves
// no comment grey behind it: the commenter's name reads on the row's own background.
#include "RoadFixture.h"

#include "chat/ChatViewController.h"
#include "chat/FaceAndStockView.h"
#include "core/StartRoute.h"
#include "friends/NewFriendBaseView.h"
#include "friends/NewFriendViewController.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "platform/View.h"
#include "server/ComponentCatalogue.h"
#include "support/Contrast.h"
#include "support/Pixels.h"
#include "talk/StockTalkAlbumRecommendView.h"
#include "talk/StockTalkIndexVC.h"
#include "text/MLEmojiLabelClickView.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <iterator>
#include <map>

namespace {

using namespace roads;

// The program started on a phone of the given portrait height (the width is 320).
class PagerSwipeRoadsTest : public RoadFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        qputenv("QMX_SCREEN", QByteArray::number(ui::metrics::screenWidth) + 'x' + QByteArray::number(GetParam()));
        RoadFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(window()->size(), QSize(ui::metrics::screenWidth, GetParam()));
    }
    void TearDown() override
    {
        RoadFixture::TearDown();
        qunsetenv("QMX_SCREEN");
    }

    // The screen opened over the home screen as `--open Name?k=v` opens it.
    template <class Screen>
    Screen *openScreen(const QString &className, const QList<QPair<QString, QString>> &parameters = {})
    {
        EXPECT_TRUE(StartRoute::openWhenRouted(className, parameters)) << className.toStdString();
        return waitForTop<Screen>(className);
    }

    // Nothing moves the pager's content any more.
    static bool atRest(const ui::ScrollView *pager)
    {
        return !pager->isDragging() && !pager->isDecelerating() && !pager->isScrollAnimating();
    }
    static int pageOf(const ui::ScrollView *pager)
    {
        return int(std::lround(pager->contentOffset().x() / pager->viewport()->width()));
    }
    // A slow sideways drag through the window across the pager's middle, from x = `fromX` to `toX`
    // (window coordinates). `afterRelease` runs as soon as the finger is up, before the pager comes
    // to rest.
    void dragAcross(ui::ScrollView *pager, int fromX, int toX, const std::function<void()> &afterRelease)
    {
        const int y = pager->viewport()->mapTo(window(), QPoint(0, pager->viewport()->height() / 2)).y();
        qmxtest::drag(window(), QPoint(fromX, y), QPoint(toX, y), 15, 750);
        if (afterRelease)
            afterRelease();
        EXPECT_TRUE(qmxtest::waitFor([pager] { return atRest(pager); }, kScreenMs));
        nav()->finishTransition();
    }
};

TEST_P(PagerSwipeRoadsTest, ADragRightOnAPagerTurnsItsPageBackAndTheScreenStays)
{
    struct PagerCase {
        const char *name;
        // Opens the screen that shows the pager and answers the pager, its pages laid out.
        std::function<ui::ScrollView *()> open;
    };
    // The talk shows' banner turns by itself every few seconds, and starts again at the end of every
    // drag: it is stopped once the banner is in sight and again as each drag lets go, so that only
    // the finger turns it.
    QPointer<StockTalkAlbumRecommendView> autoTurning;
    const auto stopAutoTurn = [&autoTurning] {
        if (autoTurning)
            autoTurning->stopAutoScroll();
    };
    const auto withPages = [](ui::ScrollView *pager) -> ui::ScrollView * {
        const bool paged = pager && qmxtest::waitFor(
                                        [pager] {
                                            return pager->isVisible()
                                                && pager->contentSize().width() >= 2 * pager->viewport()->width();
                                        },
                                        kScreenMs);
        EXPECT_TRUE(paged) << "the pager has fewer than two pages";
        return paged ? pager : nullptr;
    };
    const PagerCase cases[] = {
        {"the talk shows' banner",
         [&]() -> ui::ScrollView * {
             auto *talks = openScreen<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
             EXPECT_NE(talks, nullptr) << "on " << topName().toStdString();
             if (!talks)
                 return nullptr;
             ui::ScrollView *banner = nullptr;
             qmxtest::waitFor(
                 [&] {
                     banner = talks->recommendView() ? talks->recommendView()->findChild<ui::ScrollView *>(
                                                           QStringLiteral("myScrollView"))
                                                     : nullptr;
                     return banner != nullptr;
                 },
                 kScreenMs);
             autoTurning = talks->recommendView();
             banner = withPages(banner);
             stopAutoTurn();
             return banner;
         }},
        {"the chat's face panel",
         [&]() -> ui::ScrollView * {
             auto *chat = openScreen<ChatViewController>(QStringLiteral("ChatViewController"),
                                                         {{QStringLiteral("model"), QStringLiteral("ChatDict")},
                                                          {QStringLiteral("chatTopicId"), QStringLiteral("1")},
                                                          {QStringLiteral("chatTopicTitle"), QStringLiteral("江南价投")}});
             EXPECT_NE(chat, nullptr) << "on " << topName().toStdString();
             if (!chat)
                 return nullptr;
             qmxtest::tap(chat->expandBtn());
             EXPECT_TRUE(qmxtest::waitFor([chat] { return chat->faceView() && chat->faceView()->isVisible(); }, kScreenMs));
             qmxtest::waitForAnimations(chat, kScreenMs);
             if (!chat->faceView())
                 return nullptr;
             qmxtest::tap(chat->faceView()->faceBtn());
             return withPages(chat->faceView()->faceScrollView());
         }},
        {"a component's pictures",
         [&]() -> ui::ScrollView * {
             const int id = ComponentCatalogue::catalogue().first().componentId;
             QWidget *detail = openScreen<QWidget>(QStringLiteral("AppInfoViewController"),
                                                   {{QStringLiteral("model"), QStringLiteral("AppMarketModel")},
                                                    {QStringLiteral("componentId"), QString::number(id)}});
             EXPECT_NE(detail, nullptr) << "on " << topName().toStdString();
             ui::ScrollView *pictures = nullptr;
             if (detail)
                 qmxtest::waitFor(
                     [&] {
                         return (pictures = detail->findChild<ui::ScrollView *>(QStringLiteral("picScrollView"))) != nullptr;
                     },
                     kScreenMs);
             return withPages(pictures);
         }},
        {"更多组件",
         [&]() -> ui::ScrollView * {
             QWidget *more = openScreen<QWidget>(QStringLiteral("AppMoreViewController"));
             EXPECT_NE(more, nullptr) << "on " << topName().toStdString();
             return withPages(more ? more->findChild<ui::ScrollView *>(QStringLiteral("scrollView")) : nullptr);
         }},
    };

    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    for (int k = 0; k < int(std::size(cases)); ++k) {
        const PagerCase &c = cases[k];
        SCOPED_TRACE(c.name);
        autoTurning = nullptr;
        ui::ScrollView *pager = c.open();
        ASSERT_NE(pager, nullptr);
        ui::ViewController *screen = nav()->topViewController();
        const QString name = topName();
        const qsizetype depth = nav()->count();
        ASSERT_TRUE(qmxtest::waitFor([pager] { return atRest(pager); }, kScreenMs));
        qmxtest::waitForAnimations(screen, kScreenMs);

        // To the left: the next page.
        const int first = pageOf(pager);
        dragAcross(pager, 250, 70, stopAutoTurn);
        const int turned = pageOf(pager);
        ASSERT_EQ(turned, first + 1) << "a drag to the left did not turn to the next page";
        EXPECT_EQ(topName(), name);

        // To the right from x = 100: the page before, on the same screen.
        dragAcross(pager, 100, 280, stopAutoTurn);
        EXPECT_EQ(pageOf(pager), turned - 1) << "the page did not turn back";
        EXPECT_EQ(nav()->topViewController(), screen) << "the drag took the screen away; on " << topName().toStdString();
        EXPECT_EQ(nav()->count(), depth);
        EXPECT_EQ(ui::frame(nav()).x(), 0) << "the screen was left slid aside";
        EXPECT_FALSE(nav()->isMoving());
        if (autoTurning) {
            EXPECT_FALSE(autoTurning->isAutoScrolling()) << "the banner turns by itself again";
        }
        qmxtest::screenshot(window(), QStringLiteral("roads_pager_turned_back_%1_%2").arg(k).arg(GetParam()));

        // The same drag on the title bar, which moves nothing sideways, takes the screen back.
        const QPoint plain(100, ui::metrics::titleBarHeight / 2);
        ASSERT_FALSE(qobject_cast<ui::ScrollView *>(window()->childAt(plain)));
        qmxtest::drag(window(), plain, plain + QPoint(180, 0), 15, 750);
        ASSERT_NE(waitForTop<HomeViewController>(QStringLiteral("HomeViewController")), nullptr)
            << "a drag on the title bar left the screen on " << topName().toStdString();
        EXPECT_EQ(nav()->count(), depth - 1);
        qmxtest::waitForAnimations(home, kScreenMs);
    }
}

// The most common colour of an area of a picture.
QColor commonColour(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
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

TEST_P(PagerSwipeRoadsTest, ADragUpTheFeedThatBeganOnACommentLeavesNoRowGrey)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    auto *feed = openScreen<NewFriendViewController>(QStringLiteral("NewFriendViewController"));
    ASSERT_NE(feed, nullptr) << "on " << topName().toStdString();
    NewFriendBaseView *view = feed->friendView();
    ASSERT_TRUE(qmxtest::waitFor([view] { return !view->posts().isEmpty(); }, kScreenMs)) << "the feed shows no post";
    ui::TableView *table = view->tableView();
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isDecelerating() && !table->isScrollAnimating(); }, kScreenMs));
    qmxtest::waitForAnimations(feed, kScreenMs);

    // Where a finger lands on a comment itself (left of its text) ...
    const auto pressPoint = [](const MLEmojiLabelClickView *area) { return QPoint(4, area->height() / 2); };
    // ... on a comment in sight, below the top of the list so that a drag up has room.
    const auto commentInSight = [&]() -> MLEmojiLabelClickView * {
        const QRect viewport(table->viewport()->mapTo(window(), QPoint(0, 0)), table->viewport()->size());
        for (MLEmojiLabelClickView *area : table->findChildren<MLEmojiLabelClickView *>(QStringLiteral("feedComment"))) {
            if (!area->isVisible())
                continue;
            const QPoint at = area->mapTo(window(), pressPoint(area));
            if (viewport.contains(at) && at.y() > viewport.top() + 120 && window()->childAt(at) == area)
                return area;
        }
        return nullptr;
    };
    MLEmojiLabelClickView *area = nullptr;
    for (int i = 0; i < 12 && !(area = commentInSight()); ++i) {
        const QPoint from(160, table->viewport()->height() - 40);
        qmxtest::drag(table->viewport(), from, from - QPoint(0, 150), 10, 400);
        ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isDecelerating() && !table->isScrollAnimating(); }, kScreenMs));
    }
    ASSERT_NE(area, nullptr) << "no comment in the feed";
    const QPointF offset = table->contentOffset();
    const QPointer<MLEmojiLabelClickView> pressed(area);

    // Pressed on the comment, dragged up 100 points, let go: through the window, at fixed window
    // points, as a finger that stays where it is while the list moves under it.
    const QPoint from = area->mapTo(window(), pressPoint(area));
    qmxtest::drag(window(), from, from - QPoint(0, 100), 15, 750);
    ASSERT_FALSE(pressed.isNull()) << "the comment was rebuilt by the drag; nothing to judge";
    ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isDecelerating() && !table->isScrollAnimating(); }, kScreenMs));
    EXPECT_GT(table->contentOffset().y(), offset.y() + 40) << "the drag did not scroll the feed";
    EXPECT_EQ(topName(), QStringLiteral("NewFriendViewController")) << "the drag opened something";

    // The touch grey has gone from the comment (its background clear again) ...
    EXPECT_TRUE(qmxtest::waitFor([area] { return area->backgroundColor().alpha() == 0; }, 10000))
        << "the comment stays highlighted " << area->backgroundColor().name().toStdString();
    qmxtest::screenshot(window(), QStringLiteral("roads_feed_comment_after_drag_%1").arg(GetParam()));
    // ... and, on the window's pixels, the comment's place shows the row's own background with the
    // name and text standing out on it.
    QCoreApplication::processEvents();
    const QImage shot = window()->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    const QRect place(area->mapTo(window(), QPoint(0, 0)) * dpr, area->size() * dpr);
    ASSERT_TRUE(shot.rect().contains(place));
    const QColor ground = commonColour(shot, place);
    EXPECT_FALSE(qmxtest::isNear(ground, ui::colors::richTextTouched, 12)) << "the comment lies on the touch grey";
    EXPECT_GE(qmxtest::strongestPixel(shot, place, ground).contrast, 3.0) << "on " << ground.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Phones, PagerSwipeRoadsTest, ::testing::Values(568, 480));

} // namespace
