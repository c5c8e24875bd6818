// The likers of a post against the stand-in: the header's count, rows of four, paging past 20,
// the empty list and failed pages.
#include "PlazaThreadTestSupport.h"

#include "community/ZizidoZiduraPlazaGoodListViewController.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace plazatest;

namespace {

// Tests built on this fixture first give one post a known number of likers, then open the likers
// screen through the host, then wait for each page. The post must be prepared before the screen
// opens, because opening already sends the first getGood request.
class PlazaLikersTest : public PlazaThreadFixture {
protected:
    ZizidoZiduraPlazaGoodListViewController *openLikers(qint64 squareId, const QString &count)
    {
        zizidozidura::put(zizidozidura::PlazaDetailId, QString::number(squareId));
        zizidozidura::put(ZizidoZiduraPlazaGoodListViewController::GoodNumKey, count);
        host->pageToNotOnlyOnePageWithName(ZizidoZiduraPlazaDetailViewController::LikersScreen);
        nav()->finishTransition();
        auto *screen = qobject_cast<ZizidoZiduraPlazaGoodListViewController *>(nav()->topViewController());
        if (screen)
            screen->resize(320, 568);
        return screen;
    }
    // A counted request may still be waiting for its answer, so the header, footer and progress
    // states must be idle too. `count` is the running total for the test, not the number since the
    // last wait.
    bool settled(ZizidoZiduraPlazaGoodListViewController *screen, int count)
    {
        return qmxtest::waitFor([&] { return requests("getGood") >= count && !screen->tvGoodList()->bRDLoading
                                             && !screen->tvGoodList()->bNDLoading && !screen->isProgressLoging(); },
                                15000);
    }
    // A post liked by `n` users, a few minutes apart.
    qint64 likedBy(int n)
    {
        // The index is fixed, so a second call changes the likers of the same post, even while its
        // screen is open.
        const qint64 id = board->posts().at(6).squareId;
        const CommunityStore::Post *post = board->post(id);
        for (const QString &liker : post->likers)
            board->toggleGood(liker, id);
        // Each id must be different, since a repeated one would take its like back. For i = 0 to 6
        // this gives 10001 to 10007, i = 7 gives 10101, and i = 25 gives 10305.
        for (int i = 0; i < n; ++i)
            board->toggleGood(QStringLiteral("%1").arg(10001 + i % 7 + (i / 7) * 100), id);
        return id;
    }
};

} // namespace

TEST(PlazaLikersRows, FourToARow)
{
    // Rows are the likers divided by four, rounded up: 20 fill five rows exactly, and the 21st
    // opens a sixth.
    for (auto [likers, rows] : QList<QPair<int, int>>{{0, 0}, {1, 1}, {4, 1}, {5, 2}, {9, 3}, {20, 5}, {21, 6}})
        EXPECT_EQ(ZizidoZiduraPlazaGoodListViewController::rowCount(likers), rows) << likers;
}

TEST_F(PlazaLikersTest, NineLikersFillTwoRowsAndOneSlot)
{
    const qint64 id = likedBy(9);
    ZizidoZiduraPlazaGoodListViewController *screen = openLikers(id, "9");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->lbGoodNum()->text(), "共9人点赞");
    EXPECT_EQ(screen->squareId(), QString::number(id));
    // Opening consumes the key: the screen keeps the id itself and the store no longer holds it.
    EXPECT_FALSE(zizidozidura::value(zizidozidura::PlazaDetailId).isValid());
    ASSERT_TRUE(settled(screen, 1));
    ASSERT_EQ(screen->goodArray().size(), 9);
    // Newest like first.
    for (int i = 1; i < screen->goodArray().size(); ++i)
        EXPECT_GT(screen->goodArray().at(i - 1).createTime, screen->goodArray().at(i).createTime);
    ui::TableView *table = screen->tvGoodList()->tableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    // Nine likers split 4 + 4 + 1, so the row at index 2 has only its first slot filled.
    ui::TableViewCell *last = table->cellForRowAtIndexPath(ui::IndexPath(0, 2));
    ASSERT_TRUE(last);
    EXPECT_TRUE(ui::viewWithTag(last->contentView(), 1)->isVisible());
    // Each slot has two tagged views, the slot number and that number plus ten. Both must be
    // hidden for slots 2 to 4.
    for (int slot = 2; slot <= 4; ++slot) {
        EXPECT_FALSE(ui::viewWithTag(last->contentView(), slot)->isVisible()) << slot;
        EXPECT_FALSE(ui::viewWithTag(last->contentView(), 10 + slot)->isVisible()) << slot;
    }
    EXPECT_FALSE(static_cast<QLabel *>(ui::viewWithTag(last->contentView(), 11))->text().isEmpty());
    qmxtest::wait(300);
    qmxtest::screenshot(screen, "community_likers");
}

TEST_F(PlazaLikersTest, PagesPastTwentyAndSaysWhenAllAreShown)
{
    const qint64 id = likedBy(26);
    ZizidoZiduraPlazaGoodListViewController *screen = openLikers(id, "26");
    ASSERT_TRUE(settled(screen, 1));
    ASSERT_EQ(screen->goodArray().size(), 20);
    EXPECT_EQ(standin().lastRequest("getGood").field("updateTime"), ZizidoZiduraPlazaGoodListViewController::RefreshCursor);
    screen->refreshTableFooterDidTriggerRefresh(screen->tvGoodList()->footerView());
    ASSERT_TRUE(settled(screen, 2));
    ASSERT_EQ(screen->goodArray().size(), 26);
    // Counting distinct users shows that the second page brought six new likers and did not repeat
    // any of the first twenty.
    QSet<qint64> users;
    for (const ZizidoZiduraPlazaRecord &r : screen->goodArray())
        users.insert(r.userId);
    EXPECT_EQ(users.size(), 26);
    // Nothing is left to fetch, yet a request still goes out; its answer leaves the list at 26 and
    // brings the toast.
    screen->refreshTableFooterDidTriggerRefresh(screen->tvGoodList()->footerView());
    ASSERT_TRUE(settled(screen, 3));
    EXPECT_EQ(screen->goodArray().size(), 26);
    EXPECT_EQ(takeToast(), "已显示完所有点赞人...");
}

TEST_F(PlazaLikersTest, NoLikersAndFailedPages)
{
    const qint64 id = likedBy(0);
    ZizidoZiduraPlazaGoodListViewController *screen = openLikers(id, "0");
    ASSERT_TRUE(settled(screen, 1));
    EXPECT_TRUE(screen->goodArray().isEmpty());
    EXPECT_EQ(takeToast(), "还没有人点过赞,你可以给个赞给帖主,支持他...");
    // A load-more on the empty list asks with the sixteen nines.
    screen->refreshTableFooterDidTriggerRefresh(screen->tvGoodList()->footerView());
    ASSERT_TRUE(settled(screen, 2));
    EXPECT_EQ(standin().lastRequest("getGood").field("updateTime"), ZizidoZiduraPlazaGoodListViewController::EmptyCursor);
    takeToast();
    likedBy(3);
    screen->tvGoodList()->didNoDragForLoading();
    ASSERT_TRUE(settled(screen, 3));
    ASSERT_EQ(screen->goodArray().size(), 3);
    // Null, a list, refused: the list stays, the loading ends.
    int sent = 3;
    // The last case claims success but fills the list with a number and a string instead of
    // objects, and must add no rows.
    for (const QVariant &bad : {QVariant(), QVariant(QVariantList{1, 2}), QVariant(QVariantMap{{"success", false}, {"msg", "x"}}),
                                QVariant(QVariantMap{{"success", true}, {"goodList", QVariantList{1, "x"}}})}) {
        standin().setReply("getGood", bad);
        screen->refreshTableFooterDidTriggerRefresh(screen->tvGoodList()->footerView());
        // Three requests were sent before the loop, so the expected total has to grow by one for
        // each bad reply.
        ASSERT_TRUE(settled(screen, ++sent));
        EXPECT_EQ(screen->goodArray().size(), 3);
        EXPECT_FALSE(screen->isRefreshHeader());
        takeToast();
    }
}
