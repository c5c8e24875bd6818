// A post page after a comment is sent, on both phones: while the bar stood over the keyboard the
// list was scrolled to keep the post in sight above it; once the comment is sent and the bar goes
// down, the list is as tall as before and its offset lies in its range again: the post is not left
// lifted under the title bar with white below it until the page is dragged. Driven by taps and
// keys through the window, with the slides running as in the program.
#include "FeedFixture.h"

#include "friends/NewFriendCells.h"
#include "friends/NewFriendForOneView.h"
#include "platform/Animation.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "support/DrawnText.h"
#include "support/PhoneSizes.h"
#include "support/SteppedAnimations.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/SendMsgAndFaceView.h"

#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class PostCommentRoomTest : public ::testing::WithParamInterface<int>, public feedtest::FeedFixture {
protected:
    void SetUp() override
    {
        FeedFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        QWidget *window = nav()->window();
        ASSERT_EQ(window->size(), QSize(320, GetParam()));
        window->show();
    }
    void TearDown() override
    {
        ui::setAnimationsEnabled(false);
        FeedFixture::TearDown();
    }

    bool settled(ui::ScrollView *table) const
    {
        return qmxtest::waitForAnimations(nav()->window(), 30000) && qmxtest::waitFor([table] {
                   return !table->isScrollAnimating() && !table->isDecelerating() && !table->isTracking();
               }, 30000);
    }

    // A friend's post with pictures, opened alone as the message centre opens it, its list at rest.
    NewFriendBaseView *openPostWithPictures()
    {
        const QString friendId = accounts->social().friendsOf(demo).value(0);
        const auto now = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(8 * 3600));
        const QList<FriendsCircleStandin::Post> posts = circle->postsOf(friendId, now);
        const auto withPictures =
            std::find_if(posts.begin(), posts.end(), [](const auto &p) { return p.isSend && !p.pictures.isEmpty(); });
        EXPECT_NE(withPictures, posts.end());
        if (withPictures == posts.end())
            return nullptr;
        QMXCache::shareQMXCache().putCacheValue(
            QVariantMap{{QStringLiteral("msg_params"), QStringLiteral(R"({"msgId":"%1"})").arg(withPictures->msgId)}},
            QStringLiteral("msg_params"));
        auto *screen = open<NewFriendForOneViewController>(QStringLiteral("NewFriendForOneViewController"));
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        NewFriendBaseView *view = screen->friendView();
        EXPECT_TRUE(qmxtest::waitFor([view] { return view->posts().size() == 1; }, 15000));
        EXPECT_TRUE(settled(view->tableView()));
        return view;
    }
    // The comment key of the post, as a finger taps it.
    static void tapCommentKey(NewFriendBaseView *view)
    {
        ui::TableViewCell *cell = view->tableView()->cellForRowAtIndexPath(ui::IndexPath(view->postsSection(), 0));
        ASSERT_NE(cell, nullptr);
        QWidget *comment = ui::viewWithTag(cell->contentView(), newfriendcells::CommentButton);
        ASSERT_NE(comment, nullptr);
        qmxtest::tap(comment);
    }

    qmxtest::ScopedScreenSetting screenSize{QSize(320, GetParam())};
};

TEST_P(PostCommentRoomTest, AfterTheCommentThePostPageIsInItsRangeAgain)
{
    // A friend's post with pictures, opened alone as the message centre opens it.
    const QString friendId = accounts->social().friendsOf(demo).value(0);
    const auto now = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(8 * 3600));
    const QList<FriendsCircleStandin::Post> posts = circle->postsOf(friendId, now);
    const auto withPictures =
        std::find_if(posts.begin(), posts.end(), [](const auto &p) { return p.isSend && !p.pictures.isEmpty(); });
    ASSERT_NE(withPictures, posts.end());
    QMXCache::shareQMXCache().putCacheValue(
        QVariantMap{{QStringLiteral("msg_params"), QStringLiteral(R"({"msgId":"%1"})").arg(withPictures->msgId)}},
        QStringLiteral("msg_params"));
    auto *screen = open<NewFriendForOneViewController>(QStringLiteral("NewFriendForOneViewController"));
    ASSERT_TRUE(screen);
    NewFriendBaseView *view = screen->friendView();
    ASSERT_TRUE(qmxtest::waitFor([view] { return view->posts().size() == 1; }, 15000));
    ui::TableView *table = view->tableView();
    ASSERT_TRUE(settled(table));
    const int restHeight = view->tvFriend()->height();
    // The slides run as they do in the program.
    ui::setAnimationsEnabled(true);

    ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(view->postsSection(), 0));
    ASSERT_NE(cell, nullptr);
    QWidget *comment = ui::viewWithTag(cell->contentView(), newfriendcells::CommentButton);
    ASSERT_NE(comment, nullptr);
    qmxtest::tap(comment);
    SendMsgAndFaceView *bar = view->inputBar();
    ASSERT_TRUE(qmxtest::waitFor([bar] { return bar->isVisible() && !bar->isFaceAndKeyboardAllHide(); }));
    ASSERT_TRUE(settled(table));
    ASSERT_LT(view->tvFriend()->height(), restHeight) << "the list did not make room for the bar";
    QWidget *field = bar->textView()->internalTextView();
    qmxtest::tap(field);
    ASSERT_EQ(nav()->window()->focusWidget(), field);
    // A comment of a few lines: the bar grows with it and shrinks back when it is sent.
    const int oneLine = bar->height();
    QTest::keyClicks(nav()->window()->focusWidget(),
                     QStringLiteral("nice pictures, the second one is the best of the four, where was it taken?"));
    ASSERT_TRUE(qmxtest::waitFor([bar, oneLine] { return bar->height() > oneLine; })) << "the bar did not grow";
    ASSERT_TRUE(qmxtest::waitFor([bar] { return bar->btnSendMsg()->isVisible() && bar->btnSendMsg()->isEnabled(); }));
    qmxtest::tap(bar->btnSendMsg());
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == QStringLiteral("发表评论成功..."); }, 15000)) << toastText().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([bar] { return bar->isFaceAndKeyboardAllHide(); }));
    ASSERT_TRUE(settled(table));
    qmxtest::wait(100);
    ASSERT_TRUE(settled(table));

    EXPECT_EQ(view->tvFriend()->height(), restHeight);
    const qreal offset = table->contentOffset().y();
    EXPECT_GE(offset, table->minimumContentOffset().y() - 0.5);
    EXPECT_LE(offset, table->maximumContentOffset().y() + 0.5)
        << "content " << table->contentSize().height() << ", list " << table->viewportSize().height();
    // The list shows as much of the post as it has room for: drawn down to its bottom, or to the
    // post's end.
    const int shownBottom = int(std::min(table->viewportSize().height(), table->contentSize().height() - offset));
    EXPECT_GE(shownBottom, int(std::min(table->viewportSize().height(), table->contentSize().height())) - 1);
    // The post, comment and all, is shorter than the list: its author's name reads at its top
    // again, below the title bar.
    if (table->contentSize().height() <= table->viewportSize().height()) {
        ui::TableViewCell *shown = table->cellForRowAtIndexPath(ui::IndexPath(view->postsSection(), 0));
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(qmxtest::findDrawnText(shown, view->posts().first()->name), nullptr)
            << view->posts().first()->name.toStdString() << " is not shown";
    }
    qmxtest::screenshot(nav()->window(), QStringLiteral("post-after-comment-%1").arg(GetParam()));
}

// A comment begun and put away with the keyboard's own Done key: the bar goes back below the page
// as the page keeps it, and the list fills the page again, nothing left blank under it.
TEST_P(PostCommentRoomTest, AfterDoneTheBarRestsAndTheListFillsThePage)
{
    NewFriendBaseView *view = openPostWithPictures();
    ASSERT_NE(view, nullptr);
    ui::TableView *table = view->tableView();
    const int restHeight = view->tvFriend()->height();
    ui::setAnimationsEnabled(true);
    tapCommentKey(view);
    ASSERT_FALSE(HasFatalFailure());
    SendMsgAndFaceView *bar = view->inputBar();
    ASSERT_TRUE(qmxtest::waitFor([bar] { return bar->isVisible() && !bar->isFaceAndKeyboardAllHide(); }));
    ASSERT_TRUE(settled(table));
    QWidget *field = bar->textView()->internalTextView();
    qmxtest::tap(field);
    QTest::keyClicks(field, QStringLiteral("nice"));
    QWidget *keys = ui::SoftKeyboard::shared().currentPanel();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->objectName(), ui::SoftKeyboard::PlainPanelName);
    qmxtest::tap(keys, ui::SoftKeyboard::plainDoneKey(keys->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint());
    ASSERT_TRUE(settled(table));
    qmxtest::wait(100);
    ASSERT_TRUE(settled(table));

    EXPECT_TRUE(bar->isFaceAndKeyboardAllHide());
    EXPECT_GE(bar->y(), view->height()) << "the bar stays in the page at " << bar->y();
    EXPECT_EQ(view->tvFriend()->height(), restHeight) << "the page is blank below the list";
    const qreal offset = table->contentOffset().y();
    EXPECT_LE(offset, table->maximumContentOffset().y() + 0.5);
    qmxtest::screenshot(nav()->window(), QStringLiteral("post-after-done-%1").arg(GetParam()));
}

// The bar closed while the list is still on its way to the place it took for the raised bar:
// the list does not go on past its end, but comes back into its range at once.
TEST_P(PostCommentRoomTest, ABarClosedWhileTheListStillScrollsLeavesItInItsRange)
{
    NewFriendBaseView *view = openPostWithPictures();
    ASSERT_NE(view, nullptr);
    ui::TableView *table = view->tableView();
    const int restHeight = view->tvFriend()->height();
    SendMsgAndFaceView *bar = view->inputBar();
    qmxtest::SteppedAnimations frames;
    ui::setAnimationsEnabled(true);
    // Once the list has set off for the place it takes for the raised bar, time stands still: it
    // stays on its way until the bar is closed.
    bool held = false;
    frames.afterFrame = [&] {
        if (!held && bar->isVisible() && table->isScrollAnimating()) {
            held = true;
            frames.setFrameMs(0);
        }
    };
    tapCommentKey(view);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(qmxtest::waitFor([&] { return held && table->isScrollAnimating(); }, 30000))
        << "the list did not scroll for the bar (held " << held << ")";
    QTest::keyClick(bar->textView()->internalTextView(), Qt::Key_Escape);
    frames.setFrameMs(16);
    ASSERT_TRUE(settled(table));
    qmxtest::wait(100);
    ASSERT_TRUE(settled(table));

    EXPECT_TRUE(bar->isFaceAndKeyboardAllHide());
    EXPECT_EQ(view->tvFriend()->height(), restHeight);
    EXPECT_LE(table->contentOffset().y(), table->maximumContentOffset().y() + 0.5)
        << "the list went on past its end: content " << table->contentSize().height() << ", list "
        << table->viewportSize().height();
}

INSTANTIATE_TEST_SUITE_P(Phones, PostCommentRoomTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });

} // namespace
