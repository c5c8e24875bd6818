// A community user's page, the follow and fan lists, my messages and my comments: the reply rules
// and the result pop-up's timing as tables, and the screens against the stand-in as the first demo
// account.
#include "PlazaListTestSupport.h"

#include "community/FollowResultPopup.h"
#include "community/Screens.h"
#include "community/ZizidoZiduraFollowCell.h"
#include "community/ZizidoZiduraMyFollowListVC.h"
#include "community/ZizidoZiduraMyMessageCells.h"
#include "community/ZizidoZiduraMyMessageVC.h"
#include "community/ZizidoZiduraMyTabViewController.h"
#include "community/ZizidoZiduraUserProfileViewController.h"
#include "community/ZizidoZiduraViewController.h"
#include "core/CommonUtil.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXTabBarView.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace plazatest;

namespace {

// A clock for the pop-up's wait that moves only when the test says.
class SteppedClock {
public:
    // Swaps in a scheduler that files each callback under its deadline, m_now + ms, and keeps the
    // one it replaces for the destructor to put back. The scheduler and the cancel functions it
    // hands out hold a pointer to this clock, so it must outlive their use.
    SteppedClock()
    {
        m_previous = FollowResultPopup::setScheduler([this](int ms, std::function<void()> fire) {
            const int id = ++m_nextId;
            m_pending.insert(id, {m_now + ms, std::move(fire)});
            // Cancelling removes the entry by id. Ids are not reused, so cancelling a wait that
            // has already fired finds nothing and does no harm.
            return FollowResultPopup::Cancel([this, id] { m_pending.remove(id); });
        });
    }
    ~SteppedClock() { FollowResultPopup::setScheduler(std::move(m_previous)); }
    // Moves the time on and runs the callbacks that are now due, in the order they were scheduled
    // rather than by deadline. With a 1500 ms wait set at 0, advance(1499) leaves it pending and a
    // further advance(1) fires it, because a deadline equal to m_now counts as due.
    void advance(int ms)
    {
        m_now += ms;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->first > m_now) {
                ++it;
                continue;
            }
            // The callback is moved out and its entry erased before it runs, so pending() no
            // longer counts it while it runs and a cancel of the same id from inside it is
            // harmless.
            auto fire = std::move(it->second);
            it = m_pending.erase(it);
            fire();
        }
    }
    int pending() const { return int(m_pending.size()); }

private:
    FollowResultPopup::Scheduler m_previous;
    // Key: the id given out by the scheduler. Value: the deadline in this clock's milliseconds and
    // the callback.
    QMap<int, std::pair<qint64, std::function<void()>>> m_pending;
    qint64 m_now = 0;
    int m_nextId = 0;
};

// Animations apply at once (their completions on the next turn of the event loop).
class NoAnimations {
public:
    // Remembers the setting found and restores it at the end of the scope, since the switch is
    // global and would otherwise carry over into other tests.
    NoAnimations() : m_was(ui::animationsEnabled()) { ui::setAnimationsEnabled(false); }
    ~NoAnimations() { ui::setAnimationsEnabled(m_was); }

private:
    bool m_was;
};

// Takes any JSON value, not just objects, so the tests can also hand arrays and bare strings to
// code that expects an object.
QVariant parsed(const char *text) { return CommonUtil::jsonValue(QString::fromUtf8(text)); }

class UserPagesTest : public PlazaListFixture {
protected:
    bool withPictures() const override { return true; }
    void SetUp() override
    {
        PlazaListFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the set-up would go on with a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        registerCommunityScreens(ui::ScreenRegistry::instance());
        // The thread stays a plain screen: these tests check what is handed to it.
        ui::ScreenRegistry::instance().add<QMXBaseViewController>(ZizidoZiduraMainBaseView::DetailScreen);
    }
    void TearDown() override
    {
        // An empty function drops a text measure set through this hook, so that it does not reach
        // the next test.
        followfeed::setTextMeasure({});
        // Removes just the names with the community prefix. The detail screen's entry and screens
        // with other prefixes stay registered when the base class tears down.
        for (const QString &name : ui::ScreenRegistry::instance().names())
            if (name.startsWith("ZizidoZidura") && name != ZizidoZiduraMainBaseView::DetailScreen)
                ui::ScreenRegistry::instance().remove(name);
        PlazaListFixture::TearDown();
    }

    // Opens a screen by its registered name and returns it, or null when the screen on top is not
    // a T, which is why callers assert the result. The transition has to be finished first, or the
    // top controller might not be the new one yet. The fixed 320 x 568 size keeps layout checks
    // and screenshots comparable.
    template <typename T>
    T *open(const QString &name)
    {
        host->pageToNotOnlyOnePageWithName(name);
        nav()->finishTransition();
        auto *screen = qobject_cast<T *>(nav()->topViewController());
        if (screen)
            screen->resize(320, 568);
        return screen;
    }
    // The user id travels through the shared values, not as a parameter, so it has to be put there
    // before the screen is opened.
    ZizidoZiduraUserProfileViewController *openProfile(const QString &userId)
    {
        zizidozidura::put(zizidozidura::PlazaUserId, userId);
        return open<ZizidoZiduraUserProfileViewController>("ZizidoZiduraUserProfileViewController");
    }
    // With fans true the list asks findSquareAtMyList, the people who follow the user; with false
    // it asks findSquareAtTaList, the people the user follows. All three values must be in place
    // before the screen opens.
    ZizidoZiduraMyFollowListVC *openList(const QString &userId, const QString &title, bool fans)
    {
        zizidozidura::put(zizidozidura::PlazaUserId, userId);
        zizidozidura::put(zizidozidura::MyFollowListTitle, title);
        zizidozidura::put(zizidozidura::MyFollowListIsAtMy, fans);
        return open<ZizidoZiduraMyFollowListVC>("ZizidoZiduraMyFollowListVC");
    }
    // The count is the total of such requests in the whole test, not per screen: a second profile
    // opened in the same test waits for 2. Checking the progress flag as well makes sure the reply
    // has been handled, not just that the request has arrived. Returns false after 15 seconds.
    bool profileLoaded(ZizidoZiduraUserProfileViewController *profile, int count)
    {
        return qmxtest::waitFor([&] { return requests("getSquareTaInfo") >= count && !profile->isProgressLoging(); }, 15000);
    }
    bool listLoaded(ZizidoZiduraMyFollowListVC *list, const QString &operation, int count)
    {
        return qmxtest::waitFor([&] { return requests(operation) >= count && !list->tvResult()->bRDLoading
                                             && !list->tvResult()->bNDLoading; },
                                15000);
    }
    // The same wait for the notice lists. It takes the type that the message and comment screens
    // share, so one helper serves both.
    bool noticesLoaded(ZizidoZiduraMyNoticeListVC *list, const QString &operation, int count)
    {
        return qmxtest::waitFor([&] { return requests(operation) >= count && !list->tvResult()->bRDLoading
                                             && !list->tvResult()->bNDLoading; },
                                15000);
    }
    // A user the demo account does not follow yet.
    static QString stranger() { return "10006"; }
};

} // namespace

// Shows how a reply and the direction of the request decide the outcome. A rejected follow is a
// Failure when recount is -1 but merely Refused when it is 0 or 7, while a rejected unfollow is a
// Failure even with recount 7. Replies that are not objects count as network failures.
TEST(FollowOutcomeTable, RepliesOfAFollowAndAnUnfollow)
{
    struct Row {
        const char *reply;
        bool follow;
        FollowOutcome::Kind kind;
        qint64 recount;
        const char *toast;
    };
    using K = FollowOutcome::Kind;
    // The second row has its values as strings: "1" must count as true and "8" as the number 8,
    // with the same result as the first row.
    const Row rows[] = {
        {R"({"success":true,"recount":8})", true, K::Success, 8, ""},
        {R"({"success":"1","recount":"8"})", true, K::Success, 8, ""},
        {R"({"success":false,"recount":-1,"msg":"不能关注该用户"})", true, K::Failure, -1, "不能关注该用户"},
        {R"({"success":false,"recount":0})", true, K::Refused, 0, ""},
        {R"({"success":false,"recount":7,"msg":"你已经关注了Ta"})", true, K::Refused, 7, "你已经关注了Ta"},
        {R"({"success":false,"recount":7,"msg":"你还没有关注Ta"})", false, K::Failure, 7, "你还没有关注Ta"},
        {R"({"success":true,"recount":6})", false, K::Success, 6, ""},
        {R"([1,2])", true, K::NetworkFailure, 0, ""},
        {R"("text")", false, K::NetworkFailure, 0, ""},
    };
    for (const Row &row : rows) {
        const FollowOutcome out = FollowOutcome::of(parsed(row.reply), row.follow);
        EXPECT_EQ(out.kind, row.kind) << row.reply;
        // A network failure carries no count, so the 0 in those rows is just a filler and is not
        // compared.
        if (out.kind != K::NetworkFailure) {
            EXPECT_EQ(out.recount, row.recount) << row.reply;
        }
        EXPECT_EQ(out.toast, QString::fromUtf8(row.toast)) << row.reply;
    }
}

// Drives the pop-up alone, without a server or a navigation stack, so the wait can be checked to
// the millisecond with the stepped clock.
TEST(FollowResultPopupTiming, SuccessHidesAfterOneAndAHalfSecondsFailureWaitsForATap)
{
    NoAnimations still;
    // Declared before the pop-up and so destroyed after it, because the pop-up's waits are held by
    // this clock.
    SteppedClock clock;
    QWidget screen;
    screen.resize(320, 568);
    FollowResultPopup popup(&screen);
    EXPECT_FALSE(popup.isShown());
    // Despite the method's name, false as the first argument shows the pop-up. The second tells a
    // follow from an unfollow, the third success from failure, and the fourth is the count to
    // display.
    popup.hideFollowView(false, true, true, 8);
    EXPECT_TRUE(popup.isSuccessShown());
    EXPECT_EQ(popup.lbFollowType()->text(), "关注成功!");
    EXPECT_EQ(popup.lbNum()->text(), "8");
    EXPECT_FALSE(popup.btnBg()->isHidden());
    // The final alpha can be read straight away because animations are off. Only their completions
    // still need a turn of the event loop.
    EXPECT_DOUBLE_EQ(ui::alpha(popup.followView()), FollowResultPopup::kShownAlpha);
    // The wait starts when the fade has ended.
    ASSERT_TRUE(qmxtest::waitFor([&] { return clock.pending() == 1; }));
    clock.advance(1499);
    EXPECT_TRUE(popup.isShown());
    clock.advance(1);
    // The background goes as soon as the wait fires, but isShown() turns false only when the
    // fade's completion has run, hence the waitFor on the next check.
    EXPECT_TRUE(popup.btnBg()->isHidden());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !popup.isShown(); }));

    // A failure stays until the background is tapped.
    popup.hideFollowView(false, true, false);
    EXPECT_TRUE(popup.isShown());
    EXPECT_FALSE(popup.isSuccessShown());
    EXPECT_EQ(popup.lbFollowType()->text(), "关注失败!");
    // Runs the event loop long enough for a fade completion to arrive. If a failure started a
    // wait, it would show up in the pending count after this.
    qmxtest::wait(20);
    EXPECT_EQ(clock.pending(), 0);
    clock.advance(10000);
    EXPECT_TRUE(popup.isShown());
    popup.btnBg()->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !popup.isShown(); }));

    // Hiding twice and showing while shown: the second result's texts and its own wait.
    popup.hideFollowViewAction();
    EXPECT_FALSE(popup.isShown());
    popup.hideFollowView(false, true, true, 3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return clock.pending() == 1; }));
    clock.advance(1000);
    // The clock stands at 12500 here and the first wait was due at 13000. The new result must get
    // its own full wait until 14000, so after 1499 more, at 13999, the pop-up is still up. A
    // leftover first wait would already have closed it.
    popup.cancelPendingHide();
    popup.hideFollowView(false, false, true, 2);
    EXPECT_EQ(popup.lbFollowType()->text(), "取消关注成功!");
    EXPECT_EQ(popup.lbNum()->text(), "2");
    // Still one, not two: the cancelled wait is gone, and the new one is in place without a turn
    // of the event loop.
    EXPECT_EQ(clock.pending(), 1);
    clock.advance(1499);
    EXPECT_TRUE(popup.isShown());
    clock.advance(1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !popup.isShown(); }));
}

TEST(MyNoticeRows, KindsAndHeightsWithAFakeMeasure)
{
    // Every text is 17 points a line, one line per 10 characters.
    followfeed::setTextMeasure([](const QString &text, qreal, qreal, int maxLines) {
        // Rounds up to whole lines with at least one: 25 characters give 34 / 10 = 3, 12 give 21 /
        // 10 = 2, and an empty text gives 1.
        int lines = std::max(1, int((text.size() + 9) / 10));
        // A limit of 0 or less means no limit. 45 characters would need 5 lines and are cut to 3
        // when the caller allows three.
        if (maxLines > 0)
            lines = std::min(lines, maxLines);
        return qreal(17 * lines);
    });
    MLEmojiLabel label;
    // The comments flag picks both the entity type and the family of cells. The same JSON type,
    // such as "img", gives a different cell and height in the two lists.
    struct Row {
        bool comments;
        const char *json;
        const char *identifier;
        double height;
    };
    // Heights are written as sums to show their parts. A text part is 17 per line plus 3, so one
    // line is 20, two are 37 and three are 54. The text comment row adds both its own two lines
    // (37) and the quoted post's single line (20), while image and share posts add fixed amounts.
    // A message without a post falls back to the text cell with one empty line, 120 + 20.
    const Row rows[] = {
        {false, R"({"msgType":3,"userId":"5","userChildItem":{"userId":"5"}})", "ZizidoZiduraMyMessageFollowCell", 60},
        // 25 characters: 3 lines of 17, + 3.
        {false, R"({"msgType":0,"squareChildItem":{"type":"text","say":"一二三四五六七八九十一二三四五六七八九十一二三四五"}})",
         "ZizidoZiduraMyMessageTextCell", 120 + 54},
        // 45 characters stop at three lines.
        {false, R"({"msgType":1,"squareChildItem":{"type":"text","say":"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五"}})",
         "ZizidoZiduraMyMessageTextCell", 120 + 54},
        {false, R"({"msgType":2,"squareChildItem":{"type":"img","content":"{\"min\":[\"a.png\"]}"}})",
         "ZizidoZiduraMyMessageImgCell", 180},
        {false, R"({"msgType":0,"squareChildItem":{"type":"share","content":"{\"title\":\"t\"}"}})",
         "ZizidoZiduraMyMessageShareCell", 195},
        {false, R"({"msgType":0})", "ZizidoZiduraMyMessageTextCell", 120 + 20},
        // A comment of 12 characters: 2 lines + 3.
        {true, R"({"say":"一二三四五六七八九十一二","squareChildItem":{"type":"text","say":"短"}})",
         "ZizidoZiduraMyCommentTextCell", 37 + 40 + 50 + 20},
        {true, R"({"say":"好","replyTo":"老周","replyId":7,"squareChildItem":{"type":"img"}})",
         "ZizidoZiduraMyCommentImgCell", 20 + 40 + 110},
        {true, R"({"say":"好","squareChildItem":{"type":"share"}})", "ZizidoZiduraMyCommentShareCell", 20 + 40 + 125},
    };
    for (const Row &row : rows) {
        std::shared_ptr<ZizidoZiduraFollowEntity> item;
        if (row.comments)
            item = std::make_shared<ZizidoZiduraMyCommentEntity>();
        else
            item = std::make_shared<ZizidoZiduraMyMessageEntity>();
        item->initWithJson(parsed(row.json).toMap());
        EXPECT_EQ(mynotice::cellIdentifier(*item, row.comments), QString::fromLatin1(row.identifier)) << row.json;
        EXPECT_DOUBLE_EQ(mynotice::measure(*item, row.comments, &label), row.height) << row.json;
        // Measured once.
        EXPECT_DOUBLE_EQ(mynotice::measure(*item, row.comments, &label), row.height) << row.json;
        // There is no expectation on the cell itself. Building and filling one of each kind has to
        // get through entities with missing fields, such as the message that has nothing but a
        // msgType.
        mynotice::NoticeCell cell(mynotice::cellIdentifier(*item, row.comments), row.comments);
        cell.resize(320, int(row.height));
        cell.show(*item);
    }
}

TEST_F(UserPagesTest, FollowAStrangerFromHisPageAndUnfollowFromMyList)
{
    NoAnimations still;
    SteppedClock clock;
    // Read before anything changes, so the later checks are relative to the seed and do not depend
    // on its exact number.
    const int fansBefore = board->fanCount(stranger());
    ZizidoZiduraUserProfileViewController *profile = openProfile(stranger());
    ASSERT_TRUE(profile);
    // Opening the profile takes the id out of the shared values, so a screen opened later cannot
    // pick up a stale one.
    EXPECT_FALSE(zizidozidura::value(zizidozidura::PlazaUserId).isValid());
    ASSERT_TRUE(profileLoaded(profile, 1));
    EXPECT_EQ(standin().lastRequest("getSquareTaInfo").field("taUid"), stranger());
    EXPECT_EQ(profile->lbFollowNum()->text(), QString::number(fansBefore));
    // The expected texts are read from the store as the signed-in user would see that page, so
    // changes to the seed data do not break the test.
    const QVariantMap page = *board->userPage(userId, stranger(), "http://127.0.0.1");
    EXPECT_EQ(profile->lbName()->text(), page.value("userName").toString());
    EXPECT_EQ(profile->lbSummary()->text(), page.value("selfDescription").toString());
    EXPECT_EQ(profile->btnSex()->isChecked(), page.value("sex").toInt() != 0);
    // QRect::right() is the last pixel inside the rectangle, so + 1 gives the first one past the
    // name and + 5 is the gap. A name at x 10 with width 40 has right() 49 and puts the button at
    // 55.
    EXPECT_EQ(profile->btnSex()->x(), profile->lbName()->geometry().right() + 1 + 5);
    EXPECT_FALSE(profile->btnFollow()->isHidden());
    EXPECT_EQ(profile->btnFollow()->text(), "关注");
    qmxtest::wait(300);
    qmxtest::screenshot(profile, "community_profile_other");

    // Follow: the count rises, the button turns, the pop-up tells the new count.
    profile->followAction();
    profile->followAction(); // a second tap while the first runs is ignored
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("addSquareAt") >= 1 && !profile->followRequestRunning(); }, 15000));
    qmxtest::wait(100);
    EXPECT_EQ(requests("addSquareAt"), 1);
    EXPECT_EQ(board->fanCount(stranger()), fansBefore + 1);
    EXPECT_EQ(profile->lbFollowNum()->text(), QString::number(fansBefore + 1));
    EXPECT_TRUE(profile->isFollowing());
    EXPECT_EQ(profile->btnFollow()->text(), "取消关注");
    EXPECT_TRUE(profile->popup()->isSuccessShown());
    EXPECT_EQ(profile->popup()->lbFollowType()->text(), "关注成功!");
    EXPECT_EQ(profile->popup()->lbNum()->text(), QString::number(fansBefore + 1));
    // A successful follow also leaves this flag behind in the shared values, outside the profile
    // itself.
    EXPECT_EQ(zizidozidura::value(zizidozidura::FollowChange).toBool(), true);
    qmxtest::screenshot(profile, "community_profile_follow_success");

    // The pop-up's button: my own follow list, where he now is first.
    profile->popup()->btnMyFollow()->click();
    nav()->finishTransition();
    auto *mine = qobject_cast<ZizidoZiduraMyFollowListVC *>(nav()->topViewController());
    ASSERT_TRUE(mine);
    mine->resize(320, 568);
    // The list belongs to the signed-in user, not to the stranger whose page opened it, and isAtMy
    // false means people followed rather than fans.
    EXPECT_EQ(mine->showUserId(), userId);
    EXPECT_FALSE(mine->isAtMy());
    ASSERT_TRUE(listLoaded(mine, "findSquareAtTaList", 1));
    EXPECT_EQ(mine->lbTitle()->text(), QString("我关注的人(%1)").arg(board->followingCount(userId)));
    ASSERT_FALSE(mine->resultArray().isEmpty());
    EXPECT_EQ(mine->resultArray().first()->userId, stranger());
    EXPECT_TRUE(mine->resultArray().first()->isAt);

    // Unfollow from the list: the row's button turns, the count goes back.
    mine->followButtonAction(0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("delSquareAt") >= 1 && !mine->followRequestRunning(); }, 15000));
    EXPECT_EQ(board->fanCount(stranger()), fansBefore);
    EXPECT_FALSE(mine->resultArray().first()->isAt);
    EXPECT_EQ(mine->popup()->lbFollowType()->text(), "取消关注成功!");
    // Retried because the table may not have a cell for the row at this moment, in which case the
    // lookup gives null.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        auto *cell = static_cast<ZizidoZiduraMyFollowListCell *>(
            mine->tvResult()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
        return cell && cell->followButton()->text() == "关注";
    }));
    // Unfollowing again is refused by the server: the failure pop-up and its message.
    ASSERT_TRUE(qmxtest::waitFor([&] { return clock.pending() == 1; }));
    clock.advance(1500);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !mine->popup()->isShown(); }));
    // After the first unfollow the row would send a follow. Setting the flag back by hand makes
    // the row send an unfollow for a relationship the server has already dropped.
    mine->resultArray().first()->isAt = true;
    mine->followButtonAction(0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("delSquareAt") >= 2 && !mine->followRequestRunning(); }, 15000));
    EXPECT_TRUE(mine->popup()->isShown());
    // A failed unfollow shows the same failure text as a failed follow. The toast is what tells
    // the user which one it was.
    EXPECT_EQ(mine->popup()->lbFollowType()->text(), "关注失败!");
    EXPECT_EQ(takeToast(), "你还没有关注Ta");
    qmxtest::screenshot(mine, "community_follow_list_failure");
}

// Hands made-up replies directly to the profile's handler to cover outcomes that are awkward to
// get from the server, then checks how my own page differs from another user's.
TEST_F(UserPagesTest, FollowingAgainOrMyselfShowsTheRightOutcome)
{
    NoAnimations still;
    SteppedClock clock;
    // Already followed (the seed): a refused follow keeps the screen and toasts the message.
    ZizidoZiduraUserProfileViewController *profile = openProfile("10003");
    ASSERT_TRUE(profileLoaded(profile, 1));
    EXPECT_EQ(profile->btnFollow()->text(), "取消关注");
    const QString count = profile->lbFollowNum()->text();
    // A recount of 0 is a refusal without a message: no pop-up, no toast, and above all the 0 must
    // not replace the fan count on display.
    profile->addSquartAtHttpFinish(parsed(R"({"success":false,"recount":0})"));
    EXPECT_FALSE(profile->popup()->isShown());
    EXPECT_EQ(profile->lbFollowNum()->text(), count);
    EXPECT_EQ(takeToast(), "");
    profile->addSquartAtHttpFinish(parsed(R"({"success":false,"recount":5,"msg":"你已经关注了Ta"})"));
    EXPECT_FALSE(profile->popup()->isShown());
    EXPECT_EQ(takeToast(), "你已经关注了Ta");
    // With recount -1 the same call becomes a failure, which brings up the pop-up as well as the
    // toast.
    profile->addSquartAtHttpFinish(parsed(R"({"success":false,"recount":-1,"msg":"不能关注该用户"})"));
    EXPECT_TRUE(profile->popup()->isShown());
    EXPECT_EQ(profile->popup()->lbFollowType()->text(), "关注失败!");
    EXPECT_EQ(takeToast(), "不能关注该用户");
    qmxtest::wait(100);
    qmxtest::screenshot(profile, "community_profile_follow_failure");
    profile->popup()->btnBg()->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !profile->popup()->isShown(); }));

    // My own page: no follow button; its fans open as "粉丝".
    ZizidoZiduraUserProfileViewController *me = openProfile(userId);
    // The second profile request of this test, the first being for the other user's page.
    ASSERT_TRUE(profileLoaded(me, 2));
    EXPECT_TRUE(me->btnFollow()->isHidden());
    EXPECT_EQ(me->lbFollowNum()->text(), QString::number(board->fanCount(userId)));
    qmxtest::wait(300);
    qmxtest::screenshot(me, "community_profile_mine");
    // Opens the list of fans, so isAtMy is true here, whereas the profile's first row below opens
    // the people followed.
    me->fensiAction();
    nav()->finishTransition();
    auto *fans = qobject_cast<ZizidoZiduraMyFollowListVC *>(nav()->topViewController());
    ASSERT_TRUE(fans);
    EXPECT_TRUE(fans->isAtMy());
    EXPECT_EQ(fans->title(), "粉丝");
    // The rows of the profile: his follows titled "关注", his posts.
    nav()->popViewController(false);
    nav()->finishTransition();
    me->didSelectRowAtIndexPath(me->tvResult(), ui::IndexPath(0, 0));
    nav()->finishTransition();
    auto *follows = qobject_cast<ZizidoZiduraMyFollowListVC *>(nav()->topViewController());
    ASSERT_TRUE(follows);
    follows->resize(320, 568);
    EXPECT_FALSE(follows->isAtMy());
    ASSERT_TRUE(listLoaded(follows, "findSquareAtTaList", 1));
    // The heading is the title handed over by the opener plus the count. From a profile row it
    // reads "关注(n)", from the pop-up's button "我关注的人(n)".
    EXPECT_EQ(follows->lbTitle()->text(), QString("关注(%1)").arg(board->followingCount(userId)));
}

// Pages are fetched by cursor: the first request sends zeros, later ones the atId and createTime
// of the last row. The seed must have more than 20 fans for there to be a second page, and few
// enough for two pages to hold them all.
TEST_F(UserPagesTest, FanListPagesPastTwentyAndOpensProfiles)
{
    ZizidoZiduraMyFollowListVC *list = openList(userId, "粉丝", true);
    ASSERT_TRUE(list);
    ASSERT_TRUE(listLoaded(list, "findSquareAtMyList", 1));
    EXPECT_EQ(standin().lastRequest("findSquareAtMyList").field("atId"), "0");
    EXPECT_EQ(standin().lastRequest("findSquareAtMyList").field("createTime"), "0");
    EXPECT_EQ(standin().lastRequest("findSquareAtMyList").field("targetUid"), userId);
    const int fans = board->fanCount(userId);
    ASSERT_GT(fans, 20);
    ASSERT_EQ(list->resultArray().size(), 20);
    EXPECT_EQ(list->lbTitle()->text(), "粉丝");
    qmxtest::wait(300);
    qmxtest::screenshot(list, "community_fan_list");
    // Copied before loading more, because last() is a different row once the second page has been
    // appended.
    const QString atId = list->resultArray().last()->atId;
    const QString time = list->resultArray().last()->createTime;
    EXPECT_EQ(list->loadMoreAtId(), atId);
    list->refreshTableFooterDidTriggerRefresh(list->tvResult()->footerView());
    ASSERT_TRUE(listLoaded(list, "findSquareAtMyList", 2));
    EXPECT_EQ(standin().lastRequest("findSquareAtMyList").field("atId"), atId);
    EXPECT_EQ(standin().lastRequest("findSquareAtMyList").field("createTime"), time);
    ASSERT_EQ(list->resultArray().size(), fans);
    // A cursor that overlapped by a row would bring a user twice, and the set would then be
    // smaller than the list.
    QSet<QString> ids;
    for (const auto &user : list->resultArray())
        ids.insert(user->userId);
    EXPECT_EQ(ids.size(), fans);
    // The end: an empty page leaves the footer with no more data.
    list->refreshTableFooterDidTriggerRefresh(list->tvResult()->footerView());
    ASSERT_TRUE(listLoaded(list, "findSquareAtMyList", 3));
    // An empty page must neither clear the list nor add to it.
    EXPECT_EQ(list->resultArray().size(), fans);
    // A row opens that user's page.
    list->didSelectRowAtIndexPath(list->tvResult()->tableView(), ui::IndexPath(0, 3));
    nav()->finishTransition();
    auto *profile = qobject_cast<ZizidoZiduraUserProfileViewController *>(nav()->topViewController());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->showUserId(), list->resultArray().at(3)->userId);
}

// The ids tried are an empty one and two with path characters. Neither screen may send them to the
// server, but only the list raises an alert; the profile just stays blank.
TEST_F(UserPagesTest, ListAndProfileWithoutAUsableUser)
{
    // An id that is no number: no request, the alert.
    for (const QString &bad : {QStringLiteral(""), QStringLiteral("../10001"), QStringLiteral("100/01")}) {
        // Taken anew on each pass, since the request counts keep adding up over the loop.
        const int before = requests("findSquareAtTaList");
        ZizidoZiduraMyFollowListVC *list = openList(bad, "关注", false);
        ASSERT_TRUE(list);
        // Time for a wrongly sent request to arrive, as there is no event to wait for when nothing
        // is sent.
        qmxtest::wait(200);
        EXPECT_EQ(requests("findSquareAtTaList"), before) << bad.toStdString();
        auto *alert = list->findChild<ui::AlertView *>();
        ASSERT_TRUE(alert) << bad.toStdString();
        EXPECT_EQ(alert->title(), "出错");
        EXPECT_EQ(alert->message(), "获取关注列表出错,请重试");
        const int infos = requests("getSquareTaInfo");
        ZizidoZiduraUserProfileViewController *profile = openProfile(bad);
        qmxtest::wait(100);
        EXPECT_EQ(requests("getSquareTaInfo"), infos);
        EXPECT_FALSE(profile->isProgressLoging());
        EXPECT_TRUE(profile->lbName()->text().isEmpty());
    }
}

TEST_F(UserPagesTest, BadRepliesNeitherCrashNorStick)
{
    ZizidoZiduraUserProfileViewController *profile = openProfile(stranger());
    ASSERT_TRUE(profileLoaded(profile, 1));
    const QString name = profile->lbName()->text();
    // Wrong shapes of squareUser and of the whole reply. The page already loaded must stay as it
    // is, and the progress display must still end.
    for (const char *reply : {R"({"squareUser":null})", R"({"squareUser":[1,2]})", R"([])", R"({})"}) {
        profile->getTaInfoHttpFinish(parsed(reply));
        EXPECT_EQ(profile->lbName()->text(), name) << reply;
        EXPECT_FALSE(profile->isProgressLoging());
        // Throws away whatever toast the bad reply caused, so the check after the loop sees only
        // its own message.
        takeToast();
    }
    profile->getTaInfoHttpFinish(parsed(R"({"success":false,"msg":"用户不存在"})"));
    EXPECT_EQ(takeToast(), "用户不存在");
    // Counts as texts, markup and emoji shown as plain text.
    profile->getTaInfoHttpFinish(parsed(R"({"squareUser":{"userId":"6","atMyCount":"12","userName":"<b>阿杰</b>😀",
                                          "selfDescription":"<img src=x>你好","sex":"0","isAt":"1"}})"));
    EXPECT_EQ(profile->lbFollowNum()->text(), "12");
    EXPECT_EQ(profile->lbName()->text(), "<b>阿杰</b>😀");
    // A QLabel left on automatic format would treat the tags as rich text and hide them, so a user
    // could style his name on other people's screens.
    EXPECT_EQ(profile->lbName()->textFormat(), Qt::PlainText);
    EXPECT_EQ(profile->lbSummary()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(profile->btnSex()->isChecked());
    EXPECT_EQ(profile->btnFollow()->text(), "取消关注");

    // A list reply whose items have no ids, or is empty.
    ZizidoZiduraMyFollowListVC *list = openList(userId, "关注", false);
    ASSERT_TRUE(listLoaded(list, "findSquareAtTaList", 1));
    const qsizetype rows = list->resultArray().size();
    // The handler is called as if a reply had come in. One without a list leaves the rows standing
    // and raises the same alert as an unusable user id.
    list->httpDataFinish(parsed(R"({})"));
    EXPECT_EQ(list->resultArray().size(), rows);
    auto *alert = list->findChild<ui::AlertView *>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "获取关注列表出错,请重试");
    list->followButtonAction(rows + 3); // beyond the list: nothing
    EXPECT_FALSE(list->followRequestRunning());
}

// Follows an unread notice from the store to the tab badge, into the message list, and back to a
// board without a badge.
TEST_F(UserPagesTest, ASecondUsersFollowReachesMyMessagesAndTheBadgesGo)
{
    // The second demo account replies to the first one's newest post.
    const QString other = "10002";
    // 0 means none found yet. The loop looks for my newest post that has no topTitle, and the test
    // of mine == 0 comes first so the store is never asked for post 0.
    qint64 mine = 0;
    for (const CommunityStore::Post &p : board->posts())
        if (p.userId == userId && p.topTitle.isEmpty() && (mine == 0 || p.createTime > board->post(mine)->createTime))
            mine = p.squareId;
    ASSERT_NE(mine, 0);
    // Despite its name this adds a reply to the post, not a follow. The notice checked below
    // accordingly says that the post was commented on.
    ASSERT_TRUE(board->addFollow(other, mine, "这票我也拿着，一起加油", QString(), 0, "http://127.0.0.1"));
    ASSERT_GT(board->unreadNotices(userId), 0);

    // The board with the poll's count, the me tab showing it.
    zizidozidura::put(zizidozidura::MyTabMsgNum, QString::number(board->unreadNotices(userId)));
    host->pageToViewControllerForName("ZizidoZiduraViewController", false);
    nav()->finishTransition();
    auto *container = qobject_cast<ZizidoZiduraViewController *>(nav()->topViewController());
    ASSERT_TRUE(container);
    container->resize(320, 568);
    // Calls the tab bar's delegate method directly, as a tap on the tab would.
    container->tabBarViewDidSelectItemAtIndex(container->tabBarView(), ZizidoZiduraViewController::kMyTab);
    ZizidoZiduraMyTabViewController *me = container->pageMyTab();
    ASSERT_TRUE(qmxtest::waitFor([&] { return me->myInfoFinish(); }, 15000));
    EXPECT_FALSE(me->msgNum().isEmpty());
    EXPECT_FALSE(container->tabBarView()->items().at(ZizidoZiduraViewController::kMyTab)->badgeValue().isEmpty());

    // "我的消息" from the me tab.
    me->didSelectRowAtIndexPath(me->tvResult(), ui::IndexPath(1, 0));
    nav()->finishTransition();
    auto *messages = qobject_cast<ZizidoZiduraMyMessageVC *>(nav()->topViewController());
    ASSERT_TRUE(messages);
    messages->resize(320, 568);
    ASSERT_TRUE(noticesLoaded(messages, "findMyMessages", 1));
    EXPECT_EQ(standin().lastRequest("findMyMessages").field("updown"), "0");
    EXPECT_EQ(standin().lastRequest("findMyMessages").field("startTime"), "0");
    ASSERT_FALSE(messages->recordArray().isEmpty());
    const auto *newest = dynamic_cast<const ZizidoZiduraMyMessageEntity *>(messages->recordArray().first().get());
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->userId, other);
    EXPECT_EQ(newest->msgType, 0u);
    EXPECT_EQ(newest->content, "评论了你的贴子");
    EXPECT_EQ(newest->squareId, QString::number(mine));
    // Opening the messages swaps the stored count for a request to clear it. The me tab acts on
    // that when it is next selected, and the store has marked the notices as read by now.
    EXPECT_EQ(zizidozidura::value(zizidozidura::CleanMyTabMsgNum).toBool(), true);
    EXPECT_FALSE(zizidozidura::value(zizidozidura::MyTabMsgNum).isValid());
    EXPECT_EQ(board->unreadNotices(userId), 0);
    // All four kinds reach the first account over a few pages.
    QSet<quint64> kinds;
    // Starts at 2 because opening the screen made the first request. The rows are read before the
    // next page is asked for, so one page more than needed may be loaded, and the rows brought by
    // the seventh request are not counted.
    for (int page = 2; page < 8 && kinds.size() < 4; ++page) {
        for (const auto &r : messages->recordArray())
            kinds.insert(static_cast<const ZizidoZiduraMyMessageEntity &>(*r).msgType);
        messages->refreshTableFooterDidTriggerRefresh(messages->tvResult()->footerView());
        ASSERT_TRUE(noticesLoaded(messages, "findMyMessages", page));
    }
    EXPECT_EQ(kinds, (QSet<quint64>{0, 1, 2, 3}));
    qmxtest::wait(300);
    qmxtest::screenshot(messages, "community_my_messages");
    // The notice opens the thread of the post.
    messages->didSelectRowAtIndexPath(messages->tvResult()->tableView(), ui::IndexPath(0, 0));
    nav()->finishTransition();
    // The id is still there to read because the plain screen standing in for the thread does not
    // take it out.
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaDetailId).toString(), QString::number(mine));
    nav()->popViewController(false);
    nav()->finishTransition();
    // Back on the board: the me tab's count and the container's badge are gone.
    nav()->popViewController(false);
    nav()->finishTransition();
    // Leaving the me tab and selecting it again is what makes it pick up the cleared count.
    container->tabBarViewDidSelectItemAtIndex(container->tabBarView(), ZizidoZiduraViewController::kFollowTab);
    container->tabBarViewDidSelectItemAtIndex(container->tabBarView(), ZizidoZiduraViewController::kMyTab);
    EXPECT_TRUE(me->msgNum().isEmpty());
    EXPECT_TRUE(container->tabBarView()->items().at(ZizidoZiduraViewController::kMyTab)->badgeValue().isEmpty());
    // The copy holds the first 20.
    const QVariant saved = CommonUtil::jsonValue(platform::UserDefaults::standard().string(messages->saveKey()));
    // Several pages were loaded by now, so this shows that the copy is cut to 20 and does not grow
    // with the list.
    EXPECT_EQ(saved.toMap().value("messageList").toList().size(), 20);
}

TEST_F(UserPagesTest, MyCommentsListMyCommentsAndOpenTheirThreads)
{
    auto *comments = open<ZizidoZiduraMyCommentVC>("ZizidoZiduraMyCommentVC");
    ASSERT_TRUE(comments);
    ASSERT_TRUE(noticesLoaded(comments, "findMyComments", 1));
    ASSERT_FALSE(comments->recordArray().isEmpty());
    for (const auto &r : comments->recordArray()) {
        const auto &c = static_cast<const ZizidoZiduraMyCommentEntity &>(*r);
        EXPECT_EQ(c.userId, userId);
        EXPECT_NE(board->post(c.squareId.toLongLong()), nullptr);
        // Only replies to another comment carry a replyId, and for those the entity puts the "回复
        // name :" prefix in front of the text. With replyId 0 the prefix is not checked.
        if (c.replyId != 0) {
            EXPECT_TRUE(c.content.startsWith(QString("回复 %1 :").arg(c.replyTo)));
        }
    }
    qmxtest::wait(300);
    qmxtest::screenshot(comments, "community_my_comments");
    const QString squareId = static_cast<const ZizidoZiduraMyCommentEntity &>(*comments->recordArray().first()).squareId;
    comments->didSelectRowAtIndexPath(comments->tvResult()->tableView(), ui::IndexPath(0, 0));
    nav()->finishTransition();
    // The detail screen was registered as a plain base controller in SetUp, so its class name
    // proves that the thread was opened.
    EXPECT_EQ(nav()->topViewController()->metaObject()->className(), QByteArray("QMXBaseViewController"));
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaDetailId).toString(), squareId);
}

// Feeds prepared pages to the message list to check how refreshes and load-mores are merged, which
// replies are usable, and how the saved copy is written, shown and rejected.
TEST_F(UserPagesTest, MergeRuleCopyAndBadReplies)
{
    // Builds a reply of count messages, newest first, with createTime falling by one from first.
    // page(25, 100) runs from ...000100 down to ...000076, and page(3, 50) from ...000050 to
    // ...000048.
    const auto page = [](int count, int first) {
        QVariantList list;
        for (int i = 0; i < count; ++i)
            list << QVariantMap{{"msgType", 2}, {"userId", "10003"}, {"squareId", "5000000001"},
                                {"createTime", QString::number(20240701000000LL + first - i)},
                                {"squareChildItem", QVariantMap{{"type", "text"}, {"say", "说"}}}};
        return QVariantMap{{"success", true}, {"messageList", list}};
    };
    auto *messages = open<ZizidoZiduraMyMessageVC>("ZizidoZiduraMyMessageVC");
    ASSERT_TRUE(noticesLoaded(messages, "findMyMessages", 1));
    // Start from a known list of 25 (a refresh of 20 or more replaces).
    messages->setIsLoadHeader(true);
    messages->httpDataFinish(page(25, 100));
    ASSERT_EQ(messages->recordArray().size(), 25);
    // The refresh cursor is the time of the first row and the load-more cursor that of the last:
    // 100 and 100 - 24 = 76.
    EXPECT_EQ(messages->refreshCursor(), "20240701000100");
    EXPECT_EQ(messages->loadMoreCursor(), "20240701000076");
    // Three newer go on top.
    messages->httpDataFinish(page(3, 200));
    // 3 new rows are fewer than 20, so they join the 25 already there instead of replacing them.
    ASSERT_EQ(messages->recordArray().size(), 28);
    EXPECT_EQ(messages->recordArray().first()->createTime, "20240701000200");
    // A load-more appends.
    messages->setIsLoadHeader(false);
    messages->httpDataFinish(page(3, 50));
    EXPECT_EQ(messages->recordArray().size(), 31);
    EXPECT_EQ(messages->recordArray().last()->createTime, "20240701000048");
    // Bad replies are failures; the list stays.
    for (const char *bad : {R"({"success":false,"messageList":[]})", R"({"success":true,"messageList":{}})",
                            R"({"success":true})", R"([])"})
        EXPECT_FALSE(messages->isUsableReply(parsed(bad))) << bad;
    // An empty list is a valid answer, unlike a missing one or one of the wrong type.
    EXPECT_TRUE(messages->isUsableReply(parsed(R"({"success":true,"messageList":[]})")));
    // The copy holds 20.
    messages->saveJsonData();
    // Fetched while the screen is still open, because the key is needed again after it has been
    // popped.
    const QString key = messages->saveKey();
    // The list holds 31 rows at this point (25 + 3 + 3), of which 20 are saved.
    EXPECT_EQ(CommonUtil::jsonValue(platform::UserDefaults::standard().string(key)).toMap().value("messageList").toList().size(), 20);
    nav()->popViewController(false);
    nav()->finishTransition();

    // A new screen shows the copy at once, before its refresh answers.
    auto *again = open<ZizidoZiduraMyMessageVC>("ZizidoZiduraMyMessageVC");
    // Checked before the event loop waits for the reply, so these rows can only come from the
    // saved copy.
    EXPECT_EQ(again->recordArray().size(), 20);
    ASSERT_TRUE(noticesLoaded(again, "findMyMessages", 2));
    nav()->popViewController(false);
    nav()->finishTransition();

    // A damaged copy is ignored.
    for (const char *damaged : {"{not json", R"({"messageList":"x"})", R"([1])"}) {
        // Text that is not JSON, a messageList of the wrong type, and a reply that is no object.
        // Writing the key on each pass also overwrites whatever an earlier screen saved there.
        platform::UserDefaults::standard().setString(key, QString::fromUtf8(damaged));
        auto *fresh = open<ZizidoZiduraMyMessageVC>("ZizidoZiduraMyMessageVC");
        // Read before the refresh can answer, so an empty list means that the damaged copy gave no
        // rows.
        EXPECT_TRUE(fresh->recordArray().isEmpty()) << damaged;
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}
