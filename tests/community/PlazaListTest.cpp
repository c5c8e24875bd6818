// The post-card list and its three feed lists: heights, cards, paging cursors against the
// stand-in, liking, the thread's hand-back, the favourites' saved copy and edit mode, failures.
#include "PlazaListTestSupport.h"

#include "community/ZizidoZiduraPlazaCells.h"
#include "core/CommonUtil.h"
#include "core/QMXWindow.h"
#include "net/HttpQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace plazatest;

namespace {

class PlazaListTest : public PlazaListFixture {};

// A post object of the shape the server sends.
QVariantMap postObject(qint64 id, const QString &type, const QString &say, int thumbnails = 0, int pictures = 0)
{
    // Small and large pictures are counted separately so that a test can make the two lists differ
    // in length. The addresses point at the local machine.
    QVariantList small, large;
    for (int i = 0; i < thumbnails; ++i)
        small << QStringLiteral("http://127.0.0.1:1/s%1.png").arg(i);
    for (int i = 0; i < pictures; ++i)
        large << QStringLiteral("http://127.0.0.1:1/l%1.png").arg(i);
    // The content is JSON text inside the post, not a nested object. A plain text post leaves it
    // empty.
    QString content;
    if (type == "img")
        content = CommonUtil::jsonToString(QVariantMap{{"min", small}, {"max", large}});
    if (type == "share")
        content = R"({"title":"浦发银行公司资料","content":"主营业务一览","params":{"fullcode":"sh600000"},"pview":"F10DetailsViewController"})";
    // The last two digits of favorTime are 99 - id % 90, so they stay between 10 and 99: id 1 ends
    // in 98 and id 42 in 57. The value serves for ordering, not as a clock time. Later tests rely
    // on the 3 likes and 2 follows given here.
    return {{"squareId", id}, {"userId", 10003}, {"userName", "江南价投"}, {"type", type}, {"say", say},
            {"content", content}, {"createTime", "20240701120000"}, {"updateTime", "20240701120000"},
            {"favorTime", QStringLiteral("202407011200%1").arg(99 - id % 90, 2, 10, QLatin1Char('0'))},
            {"favorId", QString::number(id)}, {"goodNum", 3}, {"followNum", 2}};
}

QVariantMap page(const QVariantList &posts) { return {{"success", true}, {"squareList", posts}}; }

} // namespace

TEST_F(PlazaListTest, HeightsFollowTheRulesAndEachPostIsMeasuredOnce)
{
    // The measurer looks the height up by the post's text, so the expected row heights don't
    // depend on fonts. The values are chosen to fall above, below and exactly at the cap.
    QHash<QString, qreal> heights{{"long", 200}, {"one", 18}, {"share", 50}, {"capped", 111}};
    int measured = 0;
    ZizidoZiduraMainBaseView::setTextMeasure([&](ZizidoZiduraPlazaRecord &record, MLEmojiLabel *) {
        ++measured;
        return heights.value(record.say);
    });
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 500));
    list.plazaNewFinish(page({postObject(1, "img", "long", 2, 2), postObject(2, "text", "one"),
                              postObject(3, "share", "share"), postObject(4, "text", "capped"),
                              postObject(5, "text", "long")}));
    // Text height plus 4 is cut at 115, then 20 is added if it was cut and 15 if not, then a part
    // for the post type. The first post gives 204, cut to 115, so 115 + 20 + 130 = 265; the second
    // gives 22 + 15 + 45 = 82.
    ui::TableView *table = list.tvPlaza()->tableView();
    // 111 + 4 fits the cap exactly: no extra for capping.
    const qreal expected[] = {115 + 20 + 130, 22 + 15 + 45, 54 + 15 + 118, 115 + 15 + 45, 115 + 20 + 45};
    for (int round = 0; round < 3; ++round)
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(list.heightForRowAtIndexPath(table, ui::IndexPath(1, row)), expected[row]) << row;
    // Three rounds over five rows ask for fifteen heights, but the measurer may run only once per
    // post, so the result has to be kept between calls.
    EXPECT_EQ(measured, 5);
    EXPECT_EQ(list.heightForRowAtIndexPath(table, ui::IndexPath(1, 9)), 0);
    // Posts live in section 1. Section 0 has a row of its own with a height of 42, which is why
    // post index paths here start with 1.
    EXPECT_EQ(list.heightForRowAtIndexPath(table, ui::IndexPath(0, 0)), 42);
    // A row beyond the list is a plain empty cell (the caller owns a cell the table did not take).
    const std::unique_ptr<ui::TableViewCell> beyond(list.cellForRowAtIndexPath(table, ui::IndexPath(1, 9)));
    EXPECT_EQ(beyond->reuseIdentifier(), "tempCell");
}

TEST_F(PlazaListTest, ThePictureStripShowsUpToThreePicturesAndTheCountBeyond)
{
    ZizidoZiduraMainBaseView::setTextMeasure([](ZizidoZiduraPlazaRecord &, MLEmojiLabel *) { return 18.0; });
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 500));
    QVariantList posts;
    // The six posts share five thumbnails and differ only in large pictures, from none to five,
    // which tells apart what each number controls.
    for (int pictures = 0; pictures <= 5; ++pictures)
        posts << postObject(10 + pictures, "img", "图", 5, pictures);
    posts << postObject(20, "img", "图", 0, 3); // no thumbnails: no strip
    list.plazaNewFinish(page(posts));
    ui::TableView *table = list.tvPlaza()->tableView();
    for (int row = 0; row < posts.size(); ++row) {
        std::unique_ptr<ui::TableViewCell> cell(list.cellForRowAtIndexPath(table, ui::IndexPath(1, row)));
        QWidget *strip = ui::viewWithTag(cell->contentView(), 6);
        // The last post has large pictures but no thumbnails, so its strip is hidden. For the
        // others the row number equals the number of large pictures.
        const int shown = row == 6 ? 0 : row;
        EXPECT_EQ(strip->isHidden(), row == 6) << row;
        if (row == 6)
            continue;
        // Tags 7 to 9 are the three picture slots. With two pictures, 7 and 8 show and 9 is
        // hidden; from three pictures on, all three show.
        for (int tag = 7; tag <= 9; ++tag)
            EXPECT_EQ(ui::viewWithTag(strip, tag)->isHidden(), tag - 7 >= shown) << row << " " << tag;
        auto *count = static_cast<QLabel *>(ui::viewWithTag(strip, 10));
        // The count label appears once all three slots are in use. Its text follows the five
        // thumbnails, so it reads the same even for a post with three large pictures.
        EXPECT_EQ(count->isHidden(), shown < 3) << row;
        EXPECT_EQ(count->text(), QStringLiteral("共5张"));
        // The action row ends at 305 and reads right to left: follows, comment, likes, like.
        QWidget *bar = ui::viewWithTag(cell->contentView(), 99);
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge.
        // The checks then go leftwards with gaps of 2, 5 and 2 pixels.
        EXPECT_EQ(ui::viewWithTag(bar, 90)->geometry().right() + 1, 305);
        EXPECT_EQ(ui::viewWithTag(bar, 91)->geometry().right() + 1 + 2, ui::viewWithTag(bar, 90)->x());
        EXPECT_EQ(ui::viewWithTag(bar, 88)->geometry().right() + 1 + 5, ui::viewWithTag(bar, 91)->x());
        EXPECT_EQ(ui::viewWithTag(bar, 89)->geometry().right() + 1 + 2, ui::viewWithTag(bar, 88)->x());
        // The 22 is the measured 18 plus 4. The final 5 + 80 is the room for the strip, the same
        // 85 by which a picture post is taller than a text post (130 against 45).
        EXPECT_EQ(bar->y(), 30 + 22 + 5 + 80);
    }
}

TEST_F(PlazaListTest, CountsBelowZeroShowZeroAndAddressesOtherThanWebShowThePlaceholder)
{
    // An accepted address comes back unchanged, including the case of its scheme; everything else
    // becomes an empty string.
    EXPECT_EQ(plazacells::safeImageUrl("http://a/1.png"), "http://a/1.png");
    EXPECT_EQ(plazacells::safeImageUrl("HTTPS://a/1.png"), "HTTPS://a/1.png");
    for (const char *bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://a/b", "../x.png", ""})
        EXPECT_EQ(plazacells::safeImageUrl(bad), "") << bad;
    ZizidoZiduraMainBaseView::setTextMeasure([](ZizidoZiduraPlazaRecord &, MLEmojiLabel *) { return 18.0; });
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 500));
    // One count is a negative number and the other a negative number in a string, so both forms
    // must be parsed before they are raised to zero.
    QVariantMap negative = postObject(1, "text", "x");
    negative["goodNum"] = -1;
    negative["followNum"] = "-4";
    list.plazaNewFinish(page({negative}));
    std::unique_ptr<ui::TableViewCell> cell(list.cellForRowAtIndexPath(list.tvPlaza()->tableView(), ui::IndexPath(1, 0)));
    QWidget *bar = ui::viewWithTag(cell->contentView(), 99);
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(bar, 88))->text(), "0");
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(bar, 90))->text(), "0");
    // Only the label's prefix is compared; the text after it is left unchecked.
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(bar, 4))->text().left(4), QStringLiteral("收藏: "));
}

TEST_F(PlazaListTest, AUsersPostsPageByCreationTimeAndARefreshPutsNewerPostsOnTop)
{
    ZizidoZiduraMainMyView list(QRect(0, 0, 320, 500));
    list.setUserId("10003");
    list.viewDidAppear();
    ASSERT_TRUE(loaded(&list, "getUserSquare", 1));
    const StandinRequest first = standin().lastRequest("getUserSquare");
    // Fourteen nines sort after any real timestamp of the same length, so the first page starts at
    // the newest post.
    EXPECT_EQ(first.field("createTime"), "99999999999999");
    EXPECT_EQ(first.field("beginTime"), "0");
    // The test set only the user id, so the name has to come from the loaded posts.
    EXPECT_EQ(list.userName(), QStringLiteral("江南价投"));
    // Older than the last one shown (this poster has fewer than a page: nothing more).
    const QString last = list.recordArray().last().createTime;
    loadMore(&list);
    ASSERT_TRUE(loaded(&list, "getUserSquare", 2));
    // Loading more moves the createTime cursor to the last post shown and sends beginTime empty,
    // whereas the first load sent it as 0.
    EXPECT_EQ(standin().lastRequest("getUserSquare").field("createTime"), last);
    EXPECT_EQ(standin().lastRequest("getUserSquare").field("beginTime"), "");
    const QList<qint64> walked = ids(list.recordArray());
    QList<qint64> expected;
    QList<const CommunityStore::Post *> own;
    for (const CommunityStore::Post &p : board->posts())
        if (p.userId == "10003" && p.topTitle.isEmpty())
            own << &p;
    std::sort(own.begin(), own.end(), [](auto *a, auto *b) { return a->createTime > b->createTime; });
    for (auto *p : own)
        expected << p->squareId;
    EXPECT_EQ(walked, expected);

    // A pull-down asks for posts newer than the first; a newer post lands on top.
    standin().setReply("getUserSquare", page({postObject(42, "text", "新的一条")}));
    // Read before the pull-down, because the refresh puts another post first and the request must
    // carry the old one's time.
    const QString newest = list.recordArray().first().createTime;
    pullDown(&list);
    ASSERT_TRUE(loaded(&list, "getUserSquare", 3));
    EXPECT_EQ(standin().lastRequest("getUserSquare").field("beginTime"), newest);
    EXPECT_EQ(list.recordArray().first().squareId, 42);
    // One more than before: the refresh of this list adds to the posts already shown instead of
    // replacing them.
    EXPECT_EQ(list.recordArray().size(), expected.size() + 1);
}

TEST_F(PlazaListTest, EveryFormOfATopicListsItsPosts)
{
    QHash<QString, QList<qint64>> seen;
    for (const QString &topic : {QStringLiteral("#涨停#"), QStringLiteral("涨停"), QStringLiteral("600000"),
                                 QStringLiteral("$浦发银行(SH600000)$")}) {
        // The request count runs on across the loop, so each topic waits for one more than the
        // count at its start.
        const int before = requests("getTopicSquare");
        TopicList list(QRect(0, 0, 320, 500));
        list.setUserId(userId);
        list.setTopicName(topic);
        list.viewDidAppear();
        ASSERT_TRUE(loaded(&list, "getTopicSquare", before + 1)) << topic.toStdString();
        // The topic goes out exactly as given, with its hash signs or its dollar form; the list
        // doesn't normalise it.
        EXPECT_EQ(standin().lastRequest("getTopicSquare").field("topicName"), topic);
        EXPECT_FALSE(list.recordArray().isEmpty()) << topic.toStdString();
        seen[topic] = ids(list.recordArray());
    }
    // The hash signs make no difference, and the dollar form with a name finds the same posts as
    // the bare stock code.
    EXPECT_EQ(seen["涨停"], seen["#涨停#"]);
    EXPECT_EQ(seen["$浦发银行(SH600000)$"], seen["600000"]);
    // A full page of twenty shows that the comparison above is not between two short or empty
    // lists.
    EXPECT_EQ(seen["600000"].size(), 20);
}

TEST_F(PlazaListTest, LikingTwiceTogglesAndTheCardTheStandInAndTheStoredRowAgree)
{
    TopicList list(QRect(0, 0, 320, 500));
    list.setUserId(userId);
    list.setTopicName("#每日复盘#");
    list.resize(320, 500);
    list.show();
    list.viewDidAppear();
    ASSERT_TRUE(loaded(&list, "getTopicSquare", 1));
    ASSERT_FALSE(list.recordArray().isEmpty());
    // This is a copy, not a reference, so it keeps the state from before the taps for all later
    // comparisons.
    const ZizidoZiduraPlazaRecord post = list.recordArray().first();
    // The stored row starts with zero counts, so the values read back after a tap must have been
    // written by the like.
    ASSERT_TRUE(SqlQuery::execute("insert into talkiePlazaRecord(squareId,isGood,goodNum,followNum,myUserId) values(?,?,?,?,?)",
                                  {QString::number(post.squareId), 0, 0, 0, userId}));
    ui::TableViewCell *cell = list.tvPlaza()->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0));
    ASSERT_TRUE(cell);
    auto *like = static_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 89));
    // The first round flips the like and the second flips it back, whatever the start. For an
    // unliked post with 5 likes, round one expects liked and 6, round two unliked and 5; for a
    // liked one, 4 and then 5.
    const struct {
        bool liked;
        int delta;
        const char *toast;
    } rounds[] = {{!post.isGood, post.isGood ? -1 : 1, post.isGood ? "取消赞成功..." : "成功赞一个..."},
                  {post.isGood, 0, post.isGood ? "成功赞一个..." : "取消赞成功..."}};
    int sent = 0;
    for (const auto &r : rounds) {
        // The cell and its button are fetched again each round, since handling the previous answer
        // may have replaced them.
        cell = list.tvPlaza()->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0));
        like = static_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 89));
        like->click();
        // The request count alone would be too early: isLiking turns false only when the answer
        // has been handled, and the checks below need that.
        ASSERT_TRUE(qmxtest::waitFor([&] { return requests("updateGood") == sent + 1 && !list.isLiking(post.squareId); }, 15000));
        ++sent;
        EXPECT_EQ(standin().lastRequest("updateGood").field("squareId"), QString::number(post.squareId));
        const ZizidoZiduraPlazaRecord &now = list.recordArray().first();
        EXPECT_EQ(now.isGood, r.liked);
        EXPECT_EQ(now.goodNum, post.goodNum + r.delta);
        EXPECT_EQ(board->post(post.squareId)->likers.contains(userId), r.liked);
        EXPECT_EQ(board->post(post.squareId)->likers.size(), now.goodNum);
        cell = list.tvPlaza()->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0));
        EXPECT_EQ(static_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 89))->isChecked(), r.liked);
        EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 88))->text(), QString::number(now.goodNum));
        SqlQuery stored("select isGood,goodNum from talkiePlazaRecord where squareId=?");
        stored.bind(QString::number(post.squareId));
        ASSERT_TRUE(stored.exec() && stored.next());
        EXPECT_EQ(stored.integer("isGood"), r.liked ? 1 : 0);
        EXPECT_EQ(stored.integer("goodNum"), now.goodNum);
        EXPECT_EQ(takeToast(), QString::fromUtf8(r.toast));
    }

    // A second tap while the first waits is ignored; the answer lands on its own post.
    standin().setReply("updateGood", QVariantMap{{"success", true}, {"isGood", 1}}, 200, 600);
    const int before = list.recordArray().first().goodNum;
    cell = list.tvPlaza()->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0));
    like = static_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 89));
    like->click();
    like->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !list.isLiking(post.squareId) && requests("updateGood") >= sent + 1; }, 15000));
    // The first like is done by now; the extra time lets a wrongly sent second request arrive
    // before the count is checked.
    qmxtest::wait(200);
    EXPECT_EQ(requests("updateGood"), sent + 1);
    EXPECT_EQ(list.recordArray().first().goodNum, before + 1);
    takeToast();

    // The first reply is a refusal. The second claims success with an isGood that is neither 0 nor
    // 1. Each has its own toast, and neither may touch the like or its count.
    const struct {
        QVariant reply;
        const char *toast;
    } odd[] = {{QVariantMap{{"success", false}}, "添加赞失败,请重试..."},
               {QVariantMap{{"success", true}, {"isGood", 7}}, "赞失败,请重试..."}};
    for (const auto &o : odd) {
        standin().setReply("updateGood", o.reply);
        const int count = requests("updateGood");
        const ZizidoZiduraPlazaRecord kept = list.recordArray().first();
        cell = list.tvPlaza()->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0));
        static_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 89))->click();
        ASSERT_TRUE(qmxtest::waitFor([&] { return requests("updateGood") == count + 1 && !list.isLiking(post.squareId); }, 15000));
        EXPECT_EQ(list.recordArray().first().goodNum, kept.goodNum);
        EXPECT_EQ(list.recordArray().first().isGood, kept.isGood);
        EXPECT_EQ(takeToast(), QString::fromUtf8(o.toast));
    }
}

TEST_F(PlazaListTest, TheHandBackFollowsThePostAfterARefreshReorderedTheList)
{
    ZizidoZiduraMainBaseView::setTextMeasure([](ZizidoZiduraPlazaRecord &, MLEmojiLabel *) { return 18.0; });
    TopicList list(QRect(0, 0, 320, 500));
    list.setUserId(userId);
    list.setTopicName("x");
    standin().setReply("getTopicSquare", page({postObject(1, "text", "a"), postObject(2, "text", "b"),
                                               postObject(3, "text", "c")}));
    list.viewDidAppear();
    ASSERT_TRUE(loaded(&list, "getTopicSquare", 1));
    const int screens = nav()->count();
    // Selecting row 1 opens post 2 and leaves its id, row and section in the key store, where the
    // checks below find them.
    list.didSelectRowAtIndexPath(list.tvPlaza()->tableView(), ui::IndexPath(1, 1));
    nav()->finishTransition();
    EXPECT_EQ(nav()->count(), screens + 1);
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaDetailId).toString(), "2");
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaSelectRow).toInt(), 1);
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaSelectSection).toInt(), 1);
    nav()->popViewController(false);
    nav()->finishTransition();

    // Meanwhile a refresh put a new post on top: the opened post is now row 2.
    standin().setReply("getTopicSquare", page({postObject(9, "text", "new"), postObject(1, "text", "a"),
                                               postObject(2, "text", "b"), postObject(3, "text", "c")}));
    pullDown(&list);
    ASSERT_TRUE(loaded(&list, "getTopicSquare", 2));
    // The test plays the thread's part here and hands back the new numbers as an int, a string and
    // a bool. The list reads them when it next appears.
    zizidozidura::put(zizidozidura::PlazaSelectRowCommentNum, 11);
    zizidozidura::put(zizidozidura::PlazaSelectRowGoodNum, "12");
    zizidozidura::put(zizidozidura::PlazaSelectRowMyGood, true);
    list.viewDidAppear();
    // The stored row is still 1, but post 2 now sits at index 2. The values must go there, so the
    // opened post is found by its id and not by its row.
    EXPECT_EQ(list.recordArray().at(2).followNum, 11);
    EXPECT_EQ(list.recordArray().at(2).goodNum, 12);
    EXPECT_TRUE(list.recordArray().at(2).isGood);
    EXPECT_EQ(list.recordArray().at(1).followNum, 2); // the post now at the old row is untouched
    // The hand-back is used up once applied; a key left behind would be applied again at the next
    // appearance.
    for (const QString &key : {zizidozidura::PlazaSelectRow, zizidozidura::PlazaSelectRowCommentNum,
                               zizidozidura::PlazaSelectRowGoodNum, zizidozidura::PlazaSelectRowMyGood})
        EXPECT_FALSE(zizidozidura::value(key).isValid()) << key.toStdString();

    // The thread deleted the post it showed: exactly that card goes.
    list.didSelectRowAtIndexPath(list.tvPlaza()->tableView(), ui::IndexPath(1, 3));
    nav()->finishTransition();
    nav()->popViewController(false);
    nav()->finishTransition();
    // Post 3 was opened at row 3 and is now moved to the front, giving 3, 9, 1, 2. The delete key
    // still says 3, where post 2 now stands, yet post 3 is the one that must go.
    list.records().move(3, 0);
    zizidozidura::put(zizidozidura::PlazaDeleteRow, 3);
    list.viewDidAppear();
    EXPECT_EQ(ids(list.recordArray()), (QList<qint64>{9, 1, 2}));
    EXPECT_FALSE(zizidozidura::value(zizidozidura::PlazaDeleteRow).isValid());
    // Keys without an opened post are dropped, and change nothing.
    zizidozidura::put(zizidozidura::PlazaSelectRow, 0);
    zizidozidura::put(zizidozidura::PlazaSelectRowGoodNum, 99);
    list.viewDidAppear();
    // The earlier hand-back already cleared the opened post, so the 99 has no target and the first
    // post keeps its 3 likes.
    EXPECT_EQ(list.recordArray().first().goodNum, 3);
    EXPECT_FALSE(zizidozidura::value(zizidozidura::PlazaSelectRowGoodNum).isValid());
}

TEST_F(PlazaListTest, FavouritesPageByTimeAndIdAndSaveTheirFirstTwenty)
{
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 500));
    list.setUserId(userId);
    list.setIsUseDB(true);
    // Turning this on shows the saved copy, and nothing has been saved for this user yet.
    EXPECT_TRUE(list.recordArray().isEmpty());
    list.viewDidAppear();
    ASSERT_TRUE(loaded(&list, "getFavorSquare", 1));
    // The cursor has two parts, time and id. The first page starts from a time above all real ones
    // and the id 0.
    EXPECT_EQ(standin().lastRequest("getFavorSquare").field("favorTime"), "99999999999999");
    EXPECT_EQ(standin().lastRequest("getFavorSquare").field("favorId"), "0");
    ASSERT_EQ(list.recordArray().size(), 20);
    const ZizidoZiduraPlazaRecord last = list.recordArray().last();
    loadMore(&list);
    ASSERT_TRUE(loaded(&list, "getFavorSquare", 2));
    // Both parts are taken from the last favourite shown, copied before loadMore extends the list.
    EXPECT_EQ(standin().lastRequest("getFavorSquare").field("favorTime"), last.favoriteTime);
    EXPECT_EQ(standin().lastRequest("getFavorSquare").field("favorId"), last.favorId);
    QList<qint64> expected;
    for (const CommunityStore::Favorite &f : board->favorites(userId))
        expected << f.squareId;
    EXPECT_EQ(ids(list.recordArray()), expected);
    // With more than twenty favourites loaded, the saved copy below can be told apart from the
    // whole list.
    ASSERT_GT(list.recordArray().size(), 20);

    const QVariantMap saved = CommonUtil::jsonValue(platform::UserDefaults::standard().string(list.saveKey())).toMap();
    EXPECT_EQ(list.saveKey(), "SaveMyFavoritesJsonKey_" + userId);
    const QVariantList objects = saved.value("squareList").toList();
    // The copy keeps to the first page although the list has grown past it, and each saved object
    // equals the raw JSON kept in its record.
    ASSERT_EQ(objects.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(objects.at(i).toMap(), list.recordArray().at(i).jsonDic);

    // The copy shows at once the next time.
    FavoritesZizidoZiduraView again(QRect(0, 0, 320, 500));
    // The user id must be set before the saved copy is switched on, because the key the copy is
    // stored under contains it.
    again.setUserId(userId);
    again.setIsUseDB(true);
    EXPECT_EQ(ids(again.recordArray()), expected.mid(0, 20));
    // Turning it off empties the list again, so the copied posts don't stay on screen.
    again.setIsUseDB(false);
    EXPECT_TRUE(again.recordArray().isEmpty());
}

TEST_F(PlazaListTest, AFailedOrMalformedReplyKeepsTheListAndTheSavedCopy)
{
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 500));
    list.setUserId(userId);
    list.setIsUseDB(true);
    list.viewDidAppear();
    ASSERT_TRUE(loaded(&list, "getFavorSquare", 1));
    const QList<qint64> shown = ids(list.recordArray());
    const QString copy = platform::UserDefaults::standard().string(list.saveKey());
    // Drops a toast left from the first load, so that the checks below see only those of the
    // failures.
    takeToast();
    // The cases are a refusal, a missing list, an object and a null in its place, an array as the
    // whole reply, text that isn't JSON, and an error status. The refusal carries an empty list,
    // which must not be taken for an empty page.
    const struct {
        QByteArray reply;
        int status;
        int delayMs;
    } cases[] = {
        {R"({"success":false,"squareList":[]})", 200, 0},
        {R"({"success":true})", 200, 0},
        {R"({"success":true,"squareList":{"a":1}})", 200, 0},
        {R"({"success":true,"squareList":null})", 200, 0},
        {R"([1,2])", 200, 0},
        {R"(<html>)", 200, 0},
        {R"({})", 502, 0},
    };
    int sent = 1;
    for (const auto &c : cases) {
        standin().setReply("getFavorSquare", c.reply, c.status, c.delayMs);
        // Each reply stays set for two requests, one refresh and one load-more, because both paths
        // must keep the list. Seven cases make fourteen requests.
        for (bool header : {true, false}) {
            if (header)
                pullDown(&list);
            else
                loadMore(&list);
            ASSERT_TRUE(loaded(&list, "getFavorSquare", ++sent)) << c.reply.constData();
            EXPECT_EQ(ids(list.recordArray()), shown) << c.reply.constData();
            EXPECT_EQ(takeToast(), QStringLiteral("获取数据失败，网络不给力!")) << c.reply.constData();
            EXPECT_EQ(platform::UserDefaults::standard().string(list.saveKey()), copy);
        }
    }
    // A request that times out.
    HttpQueue &queue = HttpQueue::shared();
    // The queue is shared by all requests, so its normal limit is remembered and put back after
    // the short one has done its work.
    const int timeout = queue.timeout();
    queue.setTimeout(300);
    // The answer is held back for two minutes against a limit of 300 ms, so the request can end
    // only by timing out.
    standin().setReply("getFavorSquare", QByteArray(R"({"success":true,"squareList":[]})"), 200, 120000);
    pullDown(&list);
    ASSERT_TRUE(loaded(&list, "getFavorSquare", ++sent));
    queue.setTimeout(timeout);
    EXPECT_EQ(ids(list.recordArray()), shown);
    EXPECT_EQ(takeToast(), QStringLiteral("获取数据失败，网络不给力!"));

    // An empty array is an empty page.
    standin().setReply("getFavorSquare", QByteArray(R"({"success":true,"squareList":[]})"));
    pullDown(&list);
    ASSERT_TRUE(loaded(&list, "getFavorSquare", ++sent));
    // Success with an empty array is a real answer: the refresh clears the list and shows no
    // toast, unlike the failures above.
    EXPECT_TRUE(list.recordArray().isEmpty());
    EXPECT_EQ(takeToast(), "");
}

TEST_F(PlazaListTest, EditModeAsksTheHostToDeleteAndTheRowWaitsForIt)
{
    ZizidoZiduraMainBaseView::setTextMeasure([](ZizidoZiduraPlazaRecord &, MLEmojiLabel *) { return 18.0; });
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 500));
    list.plazaNewFinish(page({postObject(1, "text", "a"), postObject(2, "text", "b")}));
    // The list is shown and pending events are run so that the table has real cells; the swipe
    // below needs one.
    list.show();
    QCoreApplication::processEvents();
    // The observer writes into this local variable, so it has to be removed before the test
    // returns.
    QVariantMap asked;
    platform::NotificationCenter::defaultCenter().addObserver(
        host, zizidozidura::DeleteRowName, [&](const platform::Notification &n) { asked = n.userInfo; });
    list.setIsEdit(true);
    ui::TableView *table = list.tvPlaza()->tableView();
    EXPECT_TRUE(table->isEditing());
    EXPECT_TRUE(list.canEditRowAtIndexPath(table, ui::IndexPath(1, 0)));
    EXPECT_EQ(list.editingStyleForRowAtIndexPath(table, ui::IndexPath(1, 0)), ui::TableViewEditingStyle::Delete);
    // In edit mode a tap on a post must not open its thread, so the number of screens stays the
    // same.
    const int screens = nav()->count();
    list.didSelectRowAtIndexPath(table, ui::IndexPath(1, 0));
    nav()->finishTransition();
    EXPECT_EQ(nav()->count(), screens);
    // The user swipes the second row and taps its delete key.
    table->showDeleteConfirmationForRow(ui::IndexPath(1, 1), false);
    ui::TableViewCell *swiped = table->cellForRowAtIndexPath(ui::IndexPath(1, 1));
    ASSERT_TRUE(swiped && swiped->deleteConfirmationButton());
    swiped->deleteConfirmationButton()->click();
    // The delete key only posts a notification carrying the record. The list still has both posts
    // until the host answers through removeDeleteObject.
    ASSERT_TRUE(asked.contains(zizidozidura::DeleteRowItem));
    const auto item = asked.value(zizidozidura::DeleteRowItem).value<ZizidoZiduraPlazaRecord>();
    EXPECT_EQ(item.squareId, 2);
    EXPECT_EQ(list.recordArray().size(), 2);
    // A null record is accepted and removes nothing.
    list.removeDeleteObject(nullptr);
    EXPECT_EQ(list.recordArray().size(), 2);
    list.removeDeleteObject(&item);
    EXPECT_EQ(ids(list.recordArray()), QList<qint64>{1});
    list.setIsEdit(false);
    EXPECT_FALSE(table->isEditing());
    platform::NotificationCenter::defaultCenter().removeObserver(host);
}

TEST_F(PlazaListTest, AStatusBarTapScrollsToTheTopOnlyWhileAllowed)
{
    ZizidoZiduraMainBaseView::setTextMeasure([](ZizidoZiduraPlazaRecord &, MLEmojiLabel *) { return 18.0; });
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 300));
    QVariantList posts;
    // Each post is 18 + 4 + 15 + 45 = 82 high, so twenty take 1640 in a view of 300, enough to
    // scroll by 400.
    for (int i = 0; i < 20; ++i)
        posts << postObject(100 + i, "text", "x");
    list.plazaNewFinish(page(posts));
    list.show();
    QCoreApplication::processEvents();
    ui::TableView *table = list.tvPlaza()->tableView();
    // The last round forbids scrolling again after it was allowed, so the setting must also work
    // when it is taken back.
    for (bool allowed : {false, true, false}) {
        list.setCanScrollToTop(allowed);
        // Each round starts from the same offset, since the allowed one ends at the top.
        table->setContentOffset(QPointF(0, 400));
        platform::NotificationCenter::defaultCenter().post(StatusBarClick);
        if (allowed)
            EXPECT_TRUE(qmxtest::waitFor([&] { return table->contentOffset().y() == 0; }, 5000));
        else {
            // There is no event to wait for when nothing should move, so the test gives a wrong
            // scroll 400 ms to show itself.
            qmxtest::wait(400);
            EXPECT_EQ(table->contentOffset().y(), 400);
        }
    }
}
