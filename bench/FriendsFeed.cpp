// The friends' feed: applying a refresh reply of 300 entries (100 posts, 100 likes, 100 comments,
// in one store transaction; target 30 ms), reading the 20 newest stored posts with 200 comments and
// likes (target 5 ms), measuring 20 new rows with texts, likes and comments (target 16 ms) and
// scrolling 200 posts at the feed's size (320 x 504; target 4 ms a frame), and applying a like
// reply: the like stored, the post's likes line rebuilt and its row measured and redrawn alone
// (target 2 ms).
#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "friends/NewFriendBaseView.h"
#include "friends/NewFriendSQL.h"
#include "support/TableScroll.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The signed-in user. The replies below use 10002 to 10006 for authors and 10002 to 10008 for
// likes and comments, so this user has no like in the store until BM_ApplyLikeReply adds one.
const QString kMe = QStringLiteral("10001");
const QStringList kSays = {QStringLiteral("今天大盘缩量震荡[微笑]，耐心持股，不追高。"),
                           QStringLiteral("加仓了$浦发银行(SH600000)$，银行股估值修复才刚开始，资料见 www.sse.com.cn"),
                           QStringLiteral("600036 这个位置可以慢慢买，别一把梭。@(江南价投){10003} 你怎么看？")};

// Gives a benchmark an empty store in a temporary directory and a signed-in user for as long as
// the object lives. Declare it before the view: locals are destroyed in reverse order, so the view
// is gone before the user is signed out and the store reset.
struct FeedDatabase {
    QTemporaryDir dir;
    FeedDatabase()
    {
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(dir.path());
        auto user = std::make_shared<QMXUser>();
        user->userId = kMe;
        Session::current().signIn(user);
    }
    // Undoes the constructor for the next benchmark. The member dir is destroyed after this body,
    // so the directory still exists while the shared database is reset.
    ~FeedDatabase()
    {
        Session::current().signIn(nullptr);
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }
};

// A larger i gives a smaller string, so post 0 is the newest. The day drops by one every 100
// entries and the last six digits are a plain number lowered by 37 each time: i = 100 gives day 12
// and 235959 - 3700 = 232259. The order holds for i below 1200, after which the day starts again
// at 13.
QString feedTime(int i)
{
    return QStringLiteral("202612%1%2").arg(13 - (i / 100) % 12, 2, 10, QLatin1Char('0')).arg(235959 - i * 37, 6, 10, QLatin1Char('0'));
}

// Builds a reply with its three lists. firstPost shifts the post ids, so that a second reply can
// continue the first without repeating a post: feedReply(199, 150, 1) holds posts 5001 to 5199.
// The like and comment ids start at 8000 and 9000 whatever firstPost is, so two replies that both
// carry likes would share ids.
QVariantMap feedReply(int posts, int likesAndComments, int firstPost = 0)
{
    QVariantList circle, goods, reviews;
    for (int i = firstPost; i < firstPost + posts; ++i)
        circle.append(QVariantMap{{QStringLiteral("msgId"), QString::number(5000 + i)},
                                  {QStringLiteral("userId"), QString::number(10002 + i % 5)},
                                  {QStringLiteral("name"), QStringLiteral("股友%1").arg(i % 5)},
                                  {QStringLiteral("createTime"), feedTime(i)},
                                  {QStringLiteral("itemTp"), i % 4 == 1 ? 3 : 1},
                                  {QStringLiteral("title"), QStringLiteral("我参与了选股投票")},
                                  {QStringLiteral("content"), QStringLiteral("你看好哪一只？")},
                                  {QStringLiteral("isSend"), true},
                                  {QStringLiteral("say"), kSays.at(i % kSays.size())}});
    for (int k = 0; k < likesAndComments; ++k) {
        // Deals the likes and comments round the posts: with 20 posts and 100 of each, every post
        // gets five likes, from five different users, and five comments. The max keeps the
        // remainder defined when there are no posts.
        const QString msgId = QString::number(5000 + firstPost + k % std::max(1, posts));
        goods.append(QVariantMap{{QStringLiteral("goodId"), QString::number(8000 + k)},
                                 {QStringLiteral("msgId"), msgId},
                                 {QStringLiteral("userId"), QString::number(10002 + k % 7)},
                                 {QStringLiteral("name"), QStringLiteral("股友%1").arg(k % 7)},
                                 {QStringLiteral("createTime"), feedTime(k)}});
        reviews.append(QVariantMap{{QStringLiteral("reviewId"), QString::number(9000 + k)},
                                   {QStringLiteral("msgId"), msgId},
                                   {QStringLiteral("userId"), QString::number(10002 + k % 7)},
                                   {QStringLiteral("name"), QStringLiteral("股友%1").arg(k % 7)},
                                   {QStringLiteral("content"), QStringLiteral("同意，耐心最重要[微笑]")},
                                   {QStringLiteral("createTime"), feedTime(k)}});
    }
    return {{QStringLiteral("circleList"), circle}, {QStringLiteral("goodList"), goods}, {QStringLiteral("reviewList"), reviews}};
}

void BM_ApplyReply300(benchmark::State &state)
{
    FeedDatabase db;
    NewFriendBaseView view(QRect(0, 0, 320, 504));
    // The same reply is applied in each pass. The first one meets an empty store, the later ones
    // meet ids that are already there.
    const QVariantMap reply = feedReply(100, 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(view.parserJsonForAllTag(reply));
}

void BM_Read20PostsWith200(benchmark::State &state)
{
    FeedDatabase db;
    NewFriendBaseView view(QRect(0, 0, 320, 504));
    view.parserJsonForAllTag(feedReply(20, 100));
    for (auto _ : state) {
        const NewFriendSQL::Result r = NewFriendSQL::queryFrMsgWithUserId(kMe, QStringLiteral("20"));
        // Both maps cover the whole query and are offered to each post in turn. The likes line is
        // built last, once the post has its likes. If the query gave no list, value_or makes this
        // an empty loop, and the check below reports it.
        for (const FriendMsgNewEntityPtr &post : r.infos.value_or(FriendMsgNewEntityList())) {
            post->addCommentItemWithDictionary(r.comments.value_or(FriendMsgNewEntityMap()));
            post->addGoodItemWithDictionary(r.goods.value_or(FriendMsgNewEntityMap()));
            post->createGoodHtmlString();
        }
        if (!r.infos || r.infos->size() != 20)
            state.SkipWithError("the store did not answer 20 posts");
    }
}

void BM_Measure20NewRows(benchmark::State &state)
{
    FeedDatabase db;
    NewFriendBaseView view(QRect(0, 0, 320, 504));
    view.parserJsonForAllTag(feedReply(20, 60));
    const NewFriendSQL::Result r = NewFriendSQL::queryFrMsgWithUserId(kMe, QStringLiteral("20"));
    FriendMsgNewEntityList posts = r.infos.value_or(FriendMsgNewEntityList());
    for (const FriendMsgNewEntityPtr &post : posts) {
        post->addCommentItemWithDictionary(r.comments.value_or(FriendMsgNewEntityMap()));
        post->addGoodItemWithDictionary(r.goods.value_or(FriendMsgNewEntityMap()));
        post->createGoodHtmlString();
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The heights are kept in the post, so they are set back to zero before each pass.
        // Otherwise the passes after the first could find them filled in and would not stand for
        // new rows. The reset is kept out of the figure.
        for (const FriendMsgNewEntityPtr &post : posts)
            post->rowHeight = 0, post->sayHeight = 0;
        state.ResumeTiming();
        qreal total = 0;
        for (const FriendMsgNewEntityPtr &post : posts)
            total += newfriendrows::rowHeight(*post, &newfriendrows::labelMeasure);
        benchmark::DoNotOptimize(total);
    }
}

void BM_Scroll200Posts(benchmark::State &state)
{
    FeedDatabase db;
    NewFriendBaseView view(QRect(0, 0, 320, 504));
    view.setReqCode(NewFriendBaseView::FriendsOnly);
    view.show();
    // Fills the list in two steps: one post is stored and loaded from the store, then the other
    // 199 arrive as a reply for older posts. Ids 5000 and 5001 to 5199 do not overlap, which gives
    // the 200 checked below.
    view.parserJsonForAllTag(feedReply(1, 0));
    view.loadSQLMessageDataWithCreateTime();
    view.moreListFinish(feedReply(199, 150, 1));
    QCoreApplication::processEvents();
    if (view.posts().size() != 200) {
        state.SkipWithError("the list did not fill");
        return;
    }
    benchsupport::scrollFrames(state, view.tableView());
}

void BM_ApplyLikeReply(benchmark::State &state)
{
    FeedDatabase db;
    NewFriendBaseView view(QRect(0, 0, 320, 504));
    view.setReqCode(NewFriendBaseView::FriendsOnly);
    view.show();
    view.parserJsonForAllTag(feedReply(20, 60));
    view.loadSQLMessageDataWithCreateTime();
    QCoreApplication::processEvents();
    // The post at index 2 is used below, so at least three are needed.
    if (view.posts().size() < 3) {
        state.SkipWithError("the list did not fill");
        return;
    }
    const FriendMsgNewEntityPtr post = view.posts().at(2);
    // Raised before each use, so the first like is 70001. That is far from the 8000 to 8059 of the
    // stored likes, and no pass repeats an id.
    int goodId = 70000;
    for (auto _ : state) {
        const QVariantMap like{{QStringLiteral("goodId"), QString::number(++goodId)},
                               {QStringLiteral("msgId"), post->msgId},
                               {QStringLiteral("userId"), kMe},
                               {QStringLiteral("createTime"), feedTime(1)}};
        view.addGoodFinish(post, QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("msgInfoFrGood"), like}});
        // The unlike that puts the post back is not part of the figure.
        state.PauseTiming();
        // Without it the post would gain a like in each pass, and its likes line would grow longer
        // and slower to measure as the run goes on.
        view.deleteGoodFinish(post, QVariantMap{{QStringLiteral("success"), true}});
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ApplyLikeReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyReply300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read20PostsWith200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measure20NewRows)->Unit(benchmark::kMillisecond);
// The 200 posts are stored and loaded anew for each of the three arguments, in a temporary
// directory of their own.
BENCHMARK(BM_Scroll200Posts)->Arg(3)->Arg(90)->Arg(300)->Unit(benchmark::kMicrosecond);
