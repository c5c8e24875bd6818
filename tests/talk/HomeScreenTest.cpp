// The talk-show home and its views with the requests recorded: the ring grid's geometry, the ring
// picture and its turning, the pseudo-entries, the select bar, the banner carousel, the new-content
// check and its marks, tabs and late replies, opening rings and banners, and the edit screen.
#include "HomeSupport.h"

#include "core/SqlQuery.h"
#include "platform/AlertView.h"
#include "platform/PageControl.h"
#include "toolkit/QMXRefreshTableFooterView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace talktest {
namespace {

using Requests = StockTalkRoomRequests;

// ---- the views on their own -------------------------------------------------------------------------

TEST(AlbumGrid, HeightsAndRingFrames)
{
    // The heights fit 12 + 105 for each row of three, but not below 202. Four items need two rows,
    // so 12 + 2 * 105 = 222, and 30 items need ten rows, so 1062. One row would come to 117, which
    // is why 0 to 3 items all expect 202.
    const QList<std::pair<qint64, int>> heights = {{0, 202}, {1, 202}, {2, 202},  {3, 202},  {4, 222},
                                                   {6, 222}, {7, 327}, {9, 327},  {10, 432}, {12, 432},
                                                   {13, 537}, {30, 1062}};
    for (const auto &[count, height] : heights)
        EXPECT_EQ(StockTalkAlbumListView::getHeightByItemCount(count), height) << count << " items";
    // Rings stand three to a row, 105 apart, starting at 12. Ring 29 is column 2 of row 9, so x =
    // 12 + 2 * 105 = 222 and y = 12 + 9 * 105 = 957.
    const QList<std::pair<int, QRect>> frames = {{0, QRect(12, 12, 93, 93)},
                                                 {2, QRect(222, 12, 93, 93)},
                                                 {4, QRect(117, 117, 93, 93)},
                                                 {29, QRect(222, 957, 93, 93)}};
    for (const auto &[index, frame] : frames)
        EXPECT_EQ(StockTalkAlbumListView::getRectByIndex(index), frame) << "ring " << index;
}

// Short names get spaces at both ends so that the characters don't spread too far round the ring.
// The step is the angle in whole degrees between two neighbouring characters, worked out from the
// padded length.
TEST(AlbumRing, PaddingAndStep)
{
    struct Case {
        QString name;
        int length;
        int step;
    };
    // One to four characters gain four spaces, five to eight gain two, and from nine on none are
    // added. An empty name becomes six spaces. The step is 270 divided by the padded length and
    // cut to a whole number: length 7 gives 38 and length 8 gives 33. The lengths therefore don't
    // grow steadily, as four characters pad to 8 but five pad to 7.
    const QList<Case> cases = {
        {QString(), 6, 45},          {QStringLiteral("股"), 5, 54},         {QStringLiteral("股市"), 6, 45},
        {QStringLiteral("老周说"), 7, 38}, {QStringLiteral("ABCD"), 8, 33},      {QStringLiteral("五个字栏目"), 7, 38},
        {QStringLiteral("六个字的栏目"), 8, 33}, {QStringLiteral("七个字的好栏目"), 9, 30},
        {QStringLiteral("八个字的脱口秀栏"), 10, 27}, {QStringLiteral("九个字的脱口秀栏目"), 9, 30},
        {QString(30, QChar(0x6587)), 30, 9},
    };
    for (const Case &c : cases) {
        const QString padded = StockTalkAlbumView::paddedRingText(c.name);
        EXPECT_EQ(padded.size(), c.length) << c.name.size() << " characters";
        // Trimming gives the name back, which shows that the padding is blank and sits only at the
        // ends.
        EXPECT_EQ(padded.trimmed(), c.name.trimmed());
        EXPECT_EQ(StockTalkAlbumView::ringStep(padded), c.step) << c.name.size() << " characters";
    }
    // Two characters: two spaces each side, so they stand at 270 + 2 * 45 and 270 + 3 * 45 degrees.
    EXPECT_EQ(StockTalkAlbumView::paddedRingText(QStringLiteral("股市")), QStringLiteral("  股市  "));
}

// The mean colour of the picture's band, where the name is written.
QColor bandColour(const QImage &ring)
{
    const QImage img = ring.convertToFormat(QImage::Format_ARGB32);
    // The sums are 64 bits wide and the division comes last, so the mean loses nothing to rounding
    // along the way.
    qint64 r = 0, g = 0, b = 0, n = 0;
    const QPointF c(img.width() / 2.0, img.height() / 2.0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The distance is in picture pixels from the centre, which is (74, 74) for a 148 by
            // 148 picture. Only pixels between 38 and 56 away count, so the middle and the outer
            // edge don't affect the mean.
            const double d = std::hypot(x - c.x(), y - c.y());
            if (d < 38 || d > 56)
                continue;
            const QColor px = img.pixelColor(x, y);
            // Mostly transparent pixels are left out, because their colour would pull the mean
            // away from what is seen.
            if (px.alpha() < 100)
                continue;
            r += px.red(), g += px.green(), b += px.blue(), ++n;
        }
    // With no pixel counted the result is an invalid QColor, which also avoids dividing by zero.
    // Callers have to check isValid() before reading the channels.
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The same name is drawn once as new and once as old, so any difference in colour or movement
// comes from isNew alone. The colour checks compare blue with red by a margin of 40 instead of
// exact values, since the band also holds the drawn characters.
TEST_F(HomeFixture, NewRingsAreBlueAndTurnOldOnesBlackAndStill)
{
    for (const bool isNew : {true, false}) {
        StockTalkAlbumView ring(QRect(0, 0, 93, 93));
        StockTalkAlbumItem item;
        item.talkId = QStringLiteral("301");
        item.talkName = QStringLiteral("老周说盘");
        item.isNew = isNew;
        ring.setAlbumItem(item);
        const QImage picture = ring.textIV()->image();
        EXPECT_EQ(picture.size(), QSize(148, 148));
        const QColor band = bandColour(picture);
        ASSERT_TRUE(band.isValid());
        if (isNew)
            EXPECT_GT(band.blue(), band.red() + 40) << "a new column's ring is blue";
        else
            EXPECT_LT(std::abs(band.blue() - band.red()), 40) << "an old column's ring is black";
        // Both kinds of ring start at the RingTurn angle, so the movement below is measured from
        // there and not from zero.
        EXPECT_NEAR(ring.textIV()->angle(), StockTalkAlbumView::RingTurn, 1e-9);
        // setRotate() starts the turning only for a new item, so an old ring stays still after the
        // same call.
        ring.setRotate();
        EXPECT_EQ(ring.isRotating(), isNew);
        if (isNew) {
            ring.setIsRotate(true); // already turning: nothing changes
            EXPECT_TRUE(ring.isRotating());
            qmxtest::wait(120);
            const double turned = ring.textIV()->angle() - StockTalkAlbumView::RingTurn;
            // One turn in 38 s: about 0.0165 radians in 100 ms.
            EXPECT_GT(turned, 0.0);
            // The upper limit is loose on purpose: at 2π / 38, about 0.165 radians a second, 0.2
            // is reached only after some 1.2 s, so a slow machine still passes while a jump in the
            // angle doesn't.
            EXPECT_LT(turned, 0.2);
            ring.setIsRotate(false);
            EXPECT_FALSE(ring.isRotating());
        }
    }
}

// An item whose talkId is one of the two entry ids becomes a button in ring form. The id alone
// decides this, since no other field is set here. Such a ring has a caption label, hides its logo
// and keeps its picture at angle 0, unlike a real column's.
TEST_F(HomeFixture, PseudoEntriesShowTheAddPictureAndCaption)
{
    for (const QString &id : {StockTalkAlbumView::OrderEntryId, StockTalkAlbumView::CreateEntryId}) {
        StockTalkAlbumView ring(QRect(0, 0, 93, 93));
        StockTalkAlbumItem item;
        item.talkId = id;
        ring.setAlbumItem(item);
        ASSERT_TRUE(ring.textLabel());
        EXPECT_EQ(ring.textLabel()->text(), id == QLatin1String("-1") ? QStringLiteral("订阅新栏目") : QStringLiteral("创建新栏目"));
        EXPECT_EQ(ring.textLabel()->geometry(), QRect(12, 48, 80, 30));
        EXPECT_TRUE(ring.logoIV()->isHidden());
        EXPECT_EQ(ring.textIV()->angle(), 0.0);
    }
}

// Names that are empty, long, or hold emoji and markup draw a ring like any other.
TEST_F(HomeFixture, AnyNameDrawsARing)
{
    // Emoji take two UTF-16 units each, so the third name counts as six characters to QString. The
    // last one holds a combining accent and a zero-width joiner, which have no width of their own.
    // Each name must still give a picture of the full size.
    const QStringList names = {QString(), QString(30, QChar(0x80a1)), QStringLiteral("股市😀🚀"),
                               QStringLiteral("<b>粗</b>&amp;"), QStringLiteral("A\u0301\u200d")};
    for (const QString &name : names) {
        const QImage ring = StockTalkAlbumView::createMenuRingWithFrame(QRectF(0, 0, 93, 93), name, true);
        EXPECT_EQ(ring.size(), QSize(148, 148)) << name.toStdString();
    }
}

// The grid is filled in two steps: setAlbumListData() stores the items, then reloadView() builds
// the rings from them. addDelAlbumList() takes the place of the second step when each ring needs a
// delete button.
TEST_F(HomeFixture, TheGridPopsRingsInAndKeepsThemForAnEmptyList)
{
    StockTalkAlbumListView grid(QRect(0, 0, 320, 202));
    QList<StockTalkAlbumItem> list;
    for (int i = 0; i < 4; ++i) {
        StockTalkAlbumItem item;
        item.talkId = QString::number(301 + i);
        item.talkName = QStringLiteral("栏目%1").arg(i);
        item.isNew = i == 1;
        list << item;
    }
    grid.setAlbumListData(list);
    // Emptying the caller's list must not reach the grid, which would otherwise have nothing to
    // build in reloadView().
    list.clear();
    EXPECT_EQ(grid.albumList().size(), 4) << "the grid keeps its own copy";
    grid.reloadView();
    QList<StockTalkAlbumView *> rings = grid.rings();
    ASSERT_EQ(rings.size(), 4);
    // A ring's tag is its talkId as a number, not its place in the grid: index 2 carries 303.
    EXPECT_EQ(ui::tag(rings.at(2)), 303);
    EXPECT_EQ(ui::frame(rings.at(3)), QRect(12, 117, 93, 93));
    // The two values fit a first ring after 0.75 s and 0.25 s more for each one after it: 0.75 + 3
    // * 0.25 = 1.5.
    EXPECT_DOUBLE_EQ(StockTalkAlbumListView::popDelay(0), 0.75);
    EXPECT_DOUBLE_EQ(StockTalkAlbumListView::popDelay(3), 1.5);
    // Animations are off here: each ring is in at once and the new one turns.
    qmxtest::wait(5);
    EXPECT_TRUE(rings.at(1)->isRotating());
    EXPECT_FALSE(rings.at(0)->isRotating());

    grid.setAlbumListData({});
    grid.reloadView();
    EXPECT_EQ(grid.rings().size(), 4) << "an empty list leaves the rings shown";

    // A single default item is enough here, because only the delete button and the layout are
    // looked at. The four rings from before have to go, so that one is left.
    grid.setAlbumListData({StockTalkAlbumItem{}});
    grid.addDelAlbumList();
    qmxtest::wait(5);
    rings = grid.rings();
    ASSERT_EQ(rings.size(), 1);
    ASSERT_TRUE(rings.first()->deleteButton());
    // Beside the ring, over its top left corner, so that nothing cuts it.
    EXPECT_EQ(rings.first()->deleteButton()->parentWidget(), &grid);
    EXPECT_EQ(rings.first()->deleteButton()->geometry(), QRect(12 - 8, 12 - 8, 30, 30));
    // In this mode the grid's height follows its one row, 117, and not the minimum of 202 that
    // getHeightByItemCount() gives.
    EXPECT_EQ(grid.height(), 12 + 93 + 12);
}

// Writes down each delegate call in order, so that one comparison shows both which calls came and
// that no others did.
class SelectRecorder : public StockTalkAlbumSelectViewDelegate {
public:
    QStringList calls;
    void StockTalkAlbumSelectViewMyOrderBtnPressed() override { calls << QStringLiteral("order"); }
    void StockTalkAlbumSelectViewMyCreateBtnPressed() override { calls << QStringLiteral("create"); }
    void StockTalkAlbumSelectViewModifierBtnPressed() override { calls << QStringLiteral("edit"); }
    void StockTalkAlbumSelectViewGuestBtnPressed() override { calls << QStringLiteral("guest"); }
};

TEST_F(HomeFixture, TheSelectBarIgnoresTheChosenTabAndSwapsItsColours)
{
    StockTalkAlbumSelectView bar;
    bar.show();
    SelectRecorder recorder;
    bar.setDelegate(&recorder);
    // A key counts as chosen only if both its title colour and its background agree. The picture
    // whose name ends in un_select belongs to the chosen key, and the one ending in select to the
    // other.
    const auto chosen = [&](QPushButton *key) {
        return StockTalkAlbumSelectView::titleColor(key) == StockTalkAlbumSelectView::ChosenColor &&
               StockTalkAlbumSelectView::backgroundPicture(key) == QStringLiteral("stock_talk_tab_btn_bg_un_select");
    };
    const auto other = [&](QPushButton *key) {
        return StockTalkAlbumSelectView::titleColor(key) == StockTalkAlbumSelectView::OtherColor &&
               StockTalkAlbumSelectView::backgroundPicture(key) == QStringLiteral("stock_talk_tab_btn_bg_select");
    };
    EXPECT_TRUE(chosen(bar.myOrderBtn()));
    EXPECT_TRUE(other(bar.myCreateBtn()));
    // The bar starts on the subscribed tab, so this tap and the second one on the created tab
    // change nothing and reach no delegate. That is why five taps on the two tabs and two on the
    // other keys leave just four calls.
    qmxtest::tap(bar.myOrderBtn());
    qmxtest::tap(bar.myCreateBtn());
    qmxtest::tap(bar.myCreateBtn());
    EXPECT_TRUE(chosen(bar.myCreateBtn()));
    EXPECT_TRUE(other(bar.myOrderBtn()));
    EXPECT_FALSE(bar.isOrder());
    qmxtest::tap(bar.myOrderBtn());
    qmxtest::tap(bar.modifierBtn());
    qmxtest::tap(bar.guestBtn());
    EXPECT_EQ(recorder.calls, QStringList({"create", "order", "edit", "guest"}));

    for (int type : {1, 2, 3}) {
        EXPECT_FALSE(bar.isNewIconShown(type));
        // The second argument hides the mark, so false shows it. The mark views carry the tags 100
        // to 102, which is 99 plus the type.
        bar.setNewIcon(type, false);
        EXPECT_TRUE(bar.isNewIconShown(type));
        EXPECT_TRUE(ui::viewWithTag(&bar, 99 + type)->isVisibleTo(&bar));
    }
    // Types outside 1 to 3 are ignored. The last checks show that hiding type 2 leaves type 1 as
    // it was.
    bar.setNewIcon(4, false);
    bar.setNewIcon(0, true);
    bar.setNewIcon(2, true);
    EXPECT_FALSE(bar.isNewIconShown(2));
    EXPECT_TRUE(bar.isNewIconShown(1));
}

// One banner and three banners go through the same steps, since wrapping round differs: with one
// page the next page is the same page again.
TEST_F(HomeFixture, TheCarouselTurnsEveryThreeSecondsAndStopsWhileDragged)
{
    for (const int banners : {1, 3}) {
        StockTalkAlbumRecommendView carousel;
        QList<StockTalkAlbumItem> list;
        for (int i = 0; i < banners; ++i) {
            StockTalkAlbumItem item;
            item.talkId = QString::number(301 + i);
            // The picture URLs point at the local machine, so the test doesn't depend on an
            // outside server.
            item.bannerUrl = QStringLiteral("http://127.0.0.1:1/banner%1.jpg").arg(i);
            list << item;
        }
        carousel.setAlbumList(list);
        carousel.reloadData();
        EXPECT_EQ(carousel.pages().size(), banners);
        EXPECT_EQ(carousel.myScrollView()->contentSize(), QSizeF(320.0 * banners, 121));
        EXPECT_EQ(carousel.myPageControl()->numberOfPages(), banners);
        QList<qint64> pages;
        for (int i = 0; i < 4; ++i) {
            carousel.scrollToNext();
            pages << carousel.curPage();
            EXPECT_EQ(carousel.myPageControl()->currentPage(), carousel.curPage());
        }
        // From page 0 three banners go 1, 2, then back to 0 and on to 1. A single banner stays at
        // 0, and the page control has to agree after each step.
        EXPECT_EQ(pages, banners == 1 ? QList<qint64>({0, 0, 0, 0}) : QList<qint64>({1, 2, 0, 1}));

        carousel.beginAutoScroll();
        QTimer *timer = carousel.timer();
        ASSERT_TRUE(timer);
        EXPECT_EQ(timer->interval(), 3000);
        // A second start must keep the running timer. Two timers would turn the pages twice in
        // each interval, and stopping one would leave the other going.
        carousel.beginAutoScroll();
        EXPECT_EQ(carousel.timer(), timer) << "one timer however often it is started";
        carousel.scrollViewWillBeginDragging(carousel.myScrollView());
        EXPECT_FALSE(carousel.isAutoScrolling());
        // The false says that the view won't glide on after the finger lifts, so automatic
        // scrolling may start again at once.
        carousel.scrollViewDidEndDragging(carousel.myScrollView(), false);
        EXPECT_TRUE(carousel.isAutoScrolling());
        carousel.stopAutoScroll();
        EXPECT_FALSE(carousel.isAutoScrolling());
    }
}

// ---- the home ---------------------------------------------------------------------------------------

TEST_F(HomeFixture, OpeningAsksForTheBannerTheFirstPageAndNewContentWithTheStoredTimes)
{
    // An empty store sends "0" for every time; a filled one its newest times.
    for (const bool filled : {false, true}) {
        // The empty store has to be tried first, because the rows written here remain for the rest
        // of the test. The parser's last argument tells the lists apart: true stores subscribed
        // columns, false the user's own.
        if (filled) {
            StockTalkJsonParser().parserAlbumListByDict(
                QVariantMap{{"myOrderList", QVariantList{columnJson(1, "20261201100000"), columnJson(2, "20261203100000")}}},
                true);
            StockTalkJsonParser().parserAlbumListByDict(QVariantMap{{"myTalkList", QVariantList{columnJson(9, "20261202090000")}}},
                                                        false);
            StockTalkMyMsgItem msg;
            msg.msgId = QStringLiteral("77");
            msg.msgTime = QStringLiteral("20261204080000");
            StockTalkSQLManager::insertStockTalkMyMsg(me(), msg);
        }
        // Requests from the round before are dropped, so the counts below belong to this opening
        // alone.
        req->sent.clear();
        StockTalkIndexVC *home = openHome();
        ASSERT_TRUE(home);
        EXPECT_EQ(req->of(Requests::GetBanner).size(), 1);
        ASSERT_EQ(req->of(Requests::GetOrderTalk).size(), 1);
        EXPECT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetOrderTalk).first()), QStringList({me(), "1"}));
        ASSERT_EQ(req->of(Requests::GetIsNew).size(), 1);
        const QStringList isNew = RecordingRoomRequests::texts(req->of(Requests::GetIsNew).first());
        // After the user id come the newest subscribed time, the newest time of the user's own
        // columns, a fixed "0" and the newest message time. Of the two subscribed columns the
        // second has the later time, so that one is sent.
        if (filled)
            EXPECT_EQ(isNew, QStringList({me(), "20261203100000", "20261202090000", "0", "20261204080000"}));
        else
            EXPECT_EQ(isNew, QStringList({me(), "0", "0", "0", "0"}));
        back();
    }
}

// All the cases run on one home, and their order matters: the marks left by one reply are the
// starting state of the next. The failure case proves something only because all three marks are
// showing before it.
TEST_F(HomeFixture, TheMarksFollowEachNewContentReply)
{
    StockTalkIndexVC *home = openHome();
    ASSERT_TRUE(home);
    struct Case {
        const char *name;
        QVariant reply; // invalid: the request fails
        bool create, guest, mail;
    };
    // Flags count as set when they come as true, 1, "1" or "true", and a flag that is absent
    // counts as not set. Without success the flags aren't looked at, so a refusal clears the marks
    // even though all of them are "1".
    const QList<Case> cases = {
        {"all three", QVariantMap{{"success", true}, {"newCreate", "1"}, {"newGuest", true}, {"newMsg", 1}}, true, true, true},
        {"a failure leaves them", QVariant(), true, true, true},
        {"guest only", QVariantMap{{"success", true}, {"newCreate", false}, {"newGuest", "1"}, {"newMsg", "0"}}, false, true, false},
        {"mail only", QVariantMap{{"success", "true"}, {"newMsg", "1"}}, false, false, true},
        {"a refusal hides all", QVariantMap{{"success", false}, {"newCreate", "1"}, {"newGuest", "1"}, {"newMsg", "1"}}, false, false, false},
        {"not an object", QVariant(QStringLiteral("<html>")), false, false, false},
    };
    for (const Case &c : cases) {
        // Opening the home has already sent one check, which serves the first case. An answered
        // request leaves the record, so later cases have to send their own.
        if (req->of(Requests::GetIsNew).isEmpty())
            home->reqStockTalkDataIsNew();
        if (c.reply.isValid())
            ASSERT_TRUE(req->answer(Requests::GetIsNew, c.reply)) << c.name;
        else
            ASSERT_TRUE(req->failOne(Requests::GetIsNew)) << c.name;
        EXPECT_EQ(home->selectView()->isNewIconShown(2), c.create) << c.name;
        EXPECT_EQ(home->selectView()->isNewIconShown(3), c.guest) << c.name;
        EXPECT_EQ(home->mailMark()->isVisibleTo(home), c.mail) << c.name;
        // The subscribed tab's mark is type 1, and no reply to this check turns it on.
        EXPECT_FALSE(home->selectView()->isNewIconShown(1)) << c.name;
    }
}

TEST_F(HomeFixture, PseudoEntriesDependOnHowManyColumnsThereAre)
{
    struct Case {
        bool order;
        int count;
        int rings;
        QString first;
    };
    // The subscribe entry stands first while there are fewer than 30 columns, the create entry
    // while there are fewer than 2. With 29 subscribed columns the entry makes 30 rings; with 30
    // it is gone and the first ring is 301.
    const QList<Case> cases = {{true, 0, 1, "-1"},  {true, 1, 2, "-1"},  {true, 29, 30, "-1"}, {true, 30, 30, "301"},
                               {false, 0, 1, "-2"}, {false, 1, 2, "-2"}, {false, 2, 2, "301"}};
    for (const Case &c : cases) {
        // The created cases leave the opening's list request unanswered, so old requests are
        // cleared before the next home is opened.
        req->sent.clear();
        StockTalkIndexVC *home = openHome();
        ASSERT_TRUE(home);
        if (!c.order) {
            home->selectView()->myCreateBtnPressed();
            ASSERT_TRUE(req->answer(Requests::GetCreateTalk, columnsReply("myTalkList", 1, c.count)));
        } else {
            ASSERT_TRUE(req->answer(Requests::GetOrderTalk, columnsReply("myOrderList", 1, c.count)));
        }
        qmxtest::wait(5);
        const QStringList ids = ringIds(home->listView());
        EXPECT_EQ(ids.size(), c.rings) << (c.order ? "subscribed " : "hosted ") << c.count;
        EXPECT_EQ(ids.value(0), c.first) << (c.order ? "subscribed " : "hosted ") << c.count;
        // The row's height is worked out for one item more than there are columns, even when the
        // entry isn't shown: 30 columns are measured as 31 items, which takes eleven rows.
        EXPECT_EQ(home->heightForRowAtIndexPath(home->myTableView()->tableView(), ui::IndexPath(1, 0)),
                  StockTalkAlbumListView::getHeightByItemCount(c.count + 1));
        back();
    }
}

TEST_F(HomeFixture, PagesOfSubscribedColumnsAndTheCreatedTabsOnePage)
{
    StockTalkIndexVC *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(req->answer(Requests::GetOrderTalk, columnsReply("myOrderList", 1, 10)));
    home->refreshTableFooterDidTriggerRefresh(home->myTableView()->footerView());
    // The page number goes up when the request is sent, before any reply, which is why an empty
    // reply has to take it back.
    EXPECT_EQ(home->pageCount(), 2);
    ASSERT_EQ(req->of(Requests::GetOrderTalk).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetOrderTalk).first()).value(1), QStringLiteral("2"));
    ASSERT_TRUE(req->answer(Requests::GetOrderTalk, columnsReply("myOrderList", 11, 5)));
    EXPECT_EQ(home->myOrderList()->size(), 15);
    // The grid shows one ring more than the list holds: 10 + 5 columns and the subscribe entry.
    // The entry is added for display only and isn't part of myOrderList().
    EXPECT_EQ(ringIds(home->listView()).size(), 16);
    // An empty later page steps back: the next pull asks for the same page again.
    home->refreshTableFooterDidTriggerRefresh(home->myTableView()->footerView());
    ASSERT_TRUE(req->answer(Requests::GetOrderTalk, columnsReply("myOrderList", 16, 0)));
    // The pull raised the page to 3 and the empty reply set it back to 2, while the 15 columns
    // already loaded stay.
    EXPECT_EQ(home->pageCount(), 2);
    EXPECT_EQ(home->myOrderList()->size(), 15);
    // A failure says so and ends the loading.
    home->refreshTableFooterDidTriggerRefresh(home->myTableView()->footerView());
    ASSERT_TRUE(req->failOne(Requests::GetOrderTalk));
    EXPECT_EQ(toast(), StockTalkIndexVC::ListFailedText);
    // The loading flag must fall after a failure too, or the footer would go on showing a load
    // that has ended.
    EXPECT_FALSE(home->myTableView()->bNDLoading);

    // The created tab loads once; pulling for more ends after 0.1 s without a request.
    home->selectView()->myCreateBtnPressed();
    ASSERT_TRUE(req->answer(Requests::GetCreateTalk, columnsReply("myTalkList", 20, 1)));
    req->sent.clear();
    home->refreshTableFooterDidTriggerRefresh(home->myTableView()->footerView());
    // The flag goes up even though nothing is sent and falls again by a timer, so the wait needs a
    // running event loop. The 1000 ms are only an upper limit.
    EXPECT_TRUE(home->myTableView()->bNDLoading);
    EXPECT_TRUE(qmxtest::waitFor([&] { return !home->myTableView()->bNDLoading; }, 1000));
    EXPECT_TRUE(req->sent.isEmpty());
}

// Replies are sorted by the list they belong to and not by the tab on show. A late one fills its
// own list and marks it as loaded, but the grid is redrawn only for the current tab.
TEST_F(HomeFixture, ALateReplyForTheOtherTabIsKeptButNotShown)
{
    StockTalkIndexVC *home = openHome();
    ASSERT_TRUE(home);
    home->selectView()->myCreateBtnPressed();
    ASSERT_TRUE(req->answer(Requests::GetCreateTalk, columnsReply("myTalkList", 20, 1)));
    EXPECT_EQ(ringIds(home->listView()), QStringList({"-2", "320"}));
    // The subscribed page asked for on opening arrives now.
    ASSERT_TRUE(req->answer(Requests::GetOrderTalk, columnsReply("myOrderList", 1, 3)));
    EXPECT_EQ(home->myOrderList()->size(), 3);
    EXPECT_TRUE(home->isOrderRequsestFinished());
    EXPECT_EQ(ringIds(home->listView()), QStringList({"-2", "320"}));
    // Back on the subscribed tab the kept list shows without a request.
    req->sent.clear();
    home->selectView()->myOrderBtnPressed();
    EXPECT_EQ(ringIds(home->listView()), QStringList({"-1", "301", "302", "303"}));
    // The late reply counted as the first load, so changing tabs has nothing left to ask for.
    EXPECT_TRUE(req->of(Requests::GetOrderTalk).isEmpty());
}

TEST_F(HomeFixture, BannerAndListRepliesThatFailOrAreRefusedSaySo)
{
    struct Case {
        const char *name;
        QVariant reply;
        QString toast;
    };
    // A refusal and a failed request have different texts, and an invalid QVariant again stands
    // for the failure. Either way the banner list stays empty and the column list can still load.
    const QList<Case> cases = {{"refused", QVariantMap{{"success", false}}, StockTalkIndexVC::BannerRefusedText},
                               {"failed", QVariant(), StockTalkIndexVC::BannerFailedText}};
    for (const Case &c : cases) {
        req->sent.clear();
        StockTalkIndexVC *home = openHome();
        ASSERT_TRUE(home);
        if (c.reply.isValid())
            ASSERT_TRUE(req->answer(Requests::GetBanner, c.reply));
        else
            ASSERT_TRUE(req->failOne(Requests::GetBanner));
        EXPECT_EQ(toast(), c.toast) << c.name;
        EXPECT_TRUE(home->recommendList().isEmpty());
        // The banner's message is removed so that a later check can't mistake it for one caused by
        // the list reply.
        clearToast();
        // Lists that are null or objects read as empty: the subscribe ring alone.
        ASSERT_TRUE(req->answer(Requests::GetOrderTalk, QVariantMap{{"success", true}, {"myOrderList", QVariant()}}));
        EXPECT_EQ(ringIds(home->listView()), QStringList({"-1"})) << c.name;
        back();
    }
    req->sent.clear();
    StockTalkIndexVC *home = openHome();
    ASSERT_TRUE(req->answer(Requests::GetOrderTalk, QVariantMap{{"success", true}, {"myOrderList", QVariantMap{{"a", 1}}}}));
    EXPECT_EQ(ringIds(home->listView()), QStringList({"-1"}));
    // A refused list changes nothing and says nothing.
    home->reqAlbumData(1);
    // The refused reply carries a column on purpose: if success were not looked at first, ring 301
    // would appear.
    ASSERT_TRUE(req->answer(Requests::GetOrderTalk, QVariantMap{{"success", false}, {"myOrderList", QVariantList{columnJson(1)}}}));
    EXPECT_EQ(ringIds(home->listView()), QStringList({"-1"}));
    EXPECT_TRUE(toast().isEmpty());
}

TEST_F(HomeFixture, RingsAndBannersOpenTheirScreens)
{
    StockTalkIndexVC *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(req->answer(Requests::GetBanner,
                            QVariantMap{{"success", true},
                                        {"bannerList", QVariantList{QVariantMap{{"talkId", "305"}, {"bannerUrl", "http://127.0.0.1:1/b.jpg"}}}}}));
    // The reply is kept in a variable because exactly the same column, with the same time, is sent
    // again after the visit. Only the stored state can then make the difference.
    QVariantMap changed = columnJson(2, QStringLiteral("20261205100000"));
    ASSERT_TRUE(req->answer(Requests::GetOrderTalk, QVariantMap{{"success", true}, {"myOrderList", QVariantList{columnJson(1), changed}}}));
    qmxtest::wait(5);
    // Ring 0 is the subscribe entry, so the two columns are rings 1 and 2.
    QList<StockTalkAlbumView *> rings = home->listView()->rings();
    ASSERT_EQ(rings.size(), 3);
    ASSERT_TRUE(rings.at(2)->albumItem().isNew) << "a column seen for the first time is new";
    EXPECT_TRUE(rings.at(2)->isRotating());

    rings.at(2)->click();
    EXPECT_EQ(topName(), QStringLiteral("StockTalkInfoController"));
    // The next screen learns which column to show from the shared cache: the click puts the id and
    // name under StockTalkDict before that screen is looked at.
    const QMXCache &cache = QMXCache::shareQMXCache();
    EXPECT_EQ(cache.getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkId")).toString(), QStringLiteral("302"));
    EXPECT_EQ(cache.getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkName")).toString(), QStringLiteral("栏目2"));
    // The mark is cleared in the table itself, in the subscribed row, because the next list reply
    // is compared with what is stored there.
    SqlQuery stored(QStringLiteral("select isNew from StockTalkAlbumItemList where talkId=? and isOrder=1"));
    stored.bind(QStringLiteral("302"));
    ASSERT_TRUE(stored.exec() && stored.next());
    EXPECT_EQ(stored.integer(0), 0) << "opened: no longer new in the store";
    // Returning makes the home ask for the list again, and the reply below answers that request.
    back();
    // Back home the same column comes as an ordinary ring.
    ASSERT_TRUE(req->answer(Requests::GetOrderTalk, QVariantMap{{"success", true}, {"myOrderList", QVariantList{columnJson(1), changed}}}));
    qmxtest::wait(5);
    // The rings are fetched again after the reload, since it can replace the views and leave the
    // earlier pointers without an object.
    rings = home->listView()->rings();
    ASSERT_EQ(rings.size(), 3);
    EXPECT_FALSE(rings.at(2)->albumItem().isNew);
    EXPECT_FALSE(rings.at(2)->isRotating());

    rings.at(0)->click();
    EXPECT_EQ(topName(), QStringLiteral("StockTalkSubscribed"));
    back();
    // The banner opens the same screen as a subscribed ring but with its own talkId. 305 isn't in
    // the column list, so the id can only come from the banner reply.
    home->recommendView()->tapTheAlbum();
    EXPECT_EQ(topName(), QStringLiteral("StockTalkInfoController"));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkId")).toString(),
              QStringLiteral("305"));
    back();
    home->selectView()->guestBtnPressed();
    EXPECT_EQ(topName(), QStringLiteral("StockTalkGuestInfoController"));
    back();
    home->selectView()->myCreateBtnPressed();
    ASSERT_TRUE(req->answer(Requests::GetCreateTalk, columnsReply("myTalkList", 20, 1)));
    qmxtest::wait(5);
    rings = home->listView()->rings();
    ASSERT_EQ(rings.size(), 2);
    // On the created tab a ring leads to the owner's screen instead of the one for subscribers, so
    // the tab, and not just the item, decides where a click goes.
    rings.at(1)->click();
    EXPECT_EQ(topName(), QStringLiteral("StockTalkMyInfoController"));
    back();
    home->listView()->rings().at(0)->click();
    EXPECT_EQ(topName(), QStringLiteral("STCreateColumnViewController"));
}

// Both cache entries are used up by opening the home. If they stayed, the next opening would find
// them again.
TEST_F(HomeFixture, TheWelcomePictureShowsOnceAndMessageParametersAreDropped)
{
    QMXCache &cache = QMXCache::shareQMXCache();
    cache.putValueToParamDictionary(ShowWelcomeImage, true, ShowWelcomeImage);
    cache.putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{\"issueId\":\"5001\"}"),
                                    QStringLiteral("msg_params"));
    StockTalkIndexVC *home = openHome();
    ASSERT_TRUE(home);
    EXPECT_FALSE(cache.getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage).isValid());
    EXPECT_FALSE(cache.getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params")).isValid());
}

// ---- the edit screen --------------------------------------------------------------------------------

TEST_F(HomeFixture, EditingRemovesAColumnHereAndOnTheHome)
{
    struct Case {
        bool order;
        QString title;
        QString message;
        QString selector;
    };
    // The tab decides the title, the question and the request: a subscribed column is quit, one of
    // the user's own is deleted. The question ends with the column's name, here the second one.
    const QList<Case> cases = {{true, "我订阅的栏目", "取消订阅栏目2", Requests::QuitTalk},
                               {false, "我创建的栏目", "删除栏目2", Requests::DelTalk}};
    for (const Case &c : cases) {
        req->sent.clear();
        StockTalkIndexVC *home = openHome();
        ASSERT_TRUE(home);
        if (!c.order) {
            home->selectView()->myCreateBtnPressed();
            ASSERT_TRUE(req->answer(Requests::GetCreateTalk, columnsReply("myTalkList", 1, 2)));
        } else {
            ASSERT_TRUE(req->answer(Requests::GetOrderTalk, columnsReply("myOrderList", 1, 3)));
        }
        // A reference to the home's list is held from the start, so the later size checks see what
        // the edit screen does to that same object.
        const StockTalkAlbumListRef shared = c.order ? home->myOrderList() : home->myCreateList();
        home->selectView()->modifierBtnPressed();
        auto *edit = qobject_cast<StockTalkDeleteAlbumVC *>(nav()->topViewController());
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->titleLabel()->text(), c.title);
        EXPECT_EQ(edit->albumList(), shared) << "the home's list object itself";
        // The list is handed over through the cache and taken out on arrival, so no reference to
        // it stays behind there.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("albumList")).isValid());
        QList<StockTalkAlbumView *> rings = edit->listView()->rings();
        ASSERT_EQ(rings.size(), c.order ? 3 : 2) << "no pseudo-entries here";
        for (StockTalkAlbumView *ring : rings)
            EXPECT_TRUE(ring->deleteButton());
        // A tap on a ring itself does nothing here.
        rings.at(1)->click();
        EXPECT_EQ(nav()->topViewController(), edit);

        // Cancel does nothing; a refusal and a failure say so; then it goes.
        rings.at(1)->deleteButton()->click();
        ASSERT_TRUE(edit->alert());
        EXPECT_EQ(edit->alert()->title(), QStringLiteral("提示"));
        EXPECT_EQ(edit->alert()->message(), c.message);
        EXPECT_EQ(edit->alert()->buttonTitleAtIndex(0), QStringLiteral("取消"));
        EXPECT_EQ(edit->alert()->buttonTitleAtIndex(1), QStringLiteral("确定"));
        // Button 0 cancels and button 1 confirms. The handler is called directly, so the test
        // needs no real dialog input.
        edit->alertViewClickedButtonAtIndex(0);
        EXPECT_TRUE(req->of(c.selector).isEmpty());
        edit->alertViewClickedButtonAtIndex(1);
        ASSERT_EQ(req->of(c.selector).size(), 1);
        EXPECT_EQ(RecordingRoomRequests::texts(req->of(c.selector).first()), QStringList({me(), "302"}));
        ASSERT_TRUE(req->answer(c.selector, QVariantMap{{"success", false}}));
        EXPECT_EQ(toast(), QStringLiteral("数据错误"));
        clearToast();
        // The chosen column outlives a refusal and a failure, so confirming again sends the same
        // request without another tap on the delete button.
        edit->alertViewClickedButtonAtIndex(1);
        ASSERT_TRUE(req->failOne(c.selector));
        EXPECT_EQ(toast(), QStringLiteral("网络不给力，请检查网络!"));
        // The list changes only on success; after a refusal and a failure all its columns are
        // still there.
        EXPECT_EQ(shared->size(), c.order ? 3 : 2);
        edit->alertViewClickedButtonAtIndex(1);
        ASSERT_TRUE(req->answer(c.selector, QVariantMap{{"success", true}, {"talkId", "302"}}));
        qmxtest::wait(5);
        // Both views of the data must agree: the edit grid loses ring 302, and the shared list
        // loses the same entry.
        EXPECT_EQ(ringIds(edit->listView()), c.order ? QStringList({"301", "303"}) : QStringList({"301"}));
        EXPECT_EQ(shared->size(), c.order ? 2 : 1) << "the home's list lost the column too";
        // The one or two rings left fit on a single row, so the scroll area shrinks to 117.
        EXPECT_EQ(edit->scrollView()->contentSize().height(), 12 + 93 + 12);
        back();
        EXPECT_EQ(nav()->topViewController(), home);
        // The first list request was answered and left the record, so the one counted here was
        // sent on returning.
        EXPECT_EQ(req->of(c.order ? Requests::GetOrderTalk : Requests::GetCreateTalk).size(), 1)
            << "the home asks for the tab's first page again";
        back();
    }
}

} // namespace
} // namespace talktest
