// The user search: the parser of found users, the keyword checks, and the results against the
// stand-in (counts, pages, the searcher's own entry, a failed page asked again, the keyword of a
// server message, a tap that opens the user's home page).
#include "FriendsFixture.h"

#include "friends/FMJsonParser.h"
#include "friends/FindFriend.h"
#include "friends/FindMainController.h"
#include "friends/FindResult.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableView.h"
#include "toolkit/ShareService.h"
#include "support/PhoneSizes.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using friendstest::FriendsFixture;

// Turns a literal reply into the nested maps and lists that the parser takes. Text that is not
// valid JSON gives an invalid QVariant instead of an error, so a slip in a literal shows up as a
// case without users, not as a parse failure.
QVariant json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

// Two numbers are compared for each reply: the users kept and the raw length of the list. They
// must stay apart because a page holding just the searcher yields no user but one element, and the
// paging test further down counts on such a page not being the end.
TEST(FMJsonParser, ReadsUsersSkippingTheSearcherAndOddElements)
{
    const struct {
        const char *label;
        const char *reply;
        // Ids expected in the list, in the order of the reply. The size doubles as the expected
        // return value of the parser.
        QStringList ids;
        // Raw elements in the list, whatever they are. It is 0 when the list is missing, null or
        // an object.
        int elements;
    } cases[] = {
        {"no list", R"({"count":3})", {}, 0},
        {"list null", R"({"uList":null})", {}, 0},
        {"list an object", R"({"uList":{"userId":"2"}})", {}, 0},
        {"odd elements", R"({"uList":[1,"x",null,[],{"userId":""},{"userId":"20001"}]})", {"20001"}, 6},
        {"the searcher", R"({"uList":[{"userId":"10001"},{"userId":20002}]})", {"20002"}, 2},
        {"only the searcher", R"({"uList":[{"userId":"10001"}]})", {}, 1},
    };
    // The odd-elements case shows the difference: a number, a text, a null, an array, a user with
    // an empty id and user 20001 make six elements, of which one is kept.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh list for each case keeps ids of an earlier reply out of the comparison.
        QList<FindResultItem> found;
        // 10001 is passed as the searcher's own id. In the searcher case it is dropped while
        // 20002, which the reply writes as a number, is kept and comes out as text.
        EXPECT_EQ(FMJsonParser().parseFindedFriends(json(c.reply), &found, "10001"), c.ids.size());
        QStringList ids;
        for (const FindResultItem &f : found)
            ids << f.userId;
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(FMJsonParser::elementCount(json(c.reply)), c.elements);
    }
    QList<FindResultItem> found;
    // One user with all the fields checked below. The numbers come both as text and as numbers:
    // the relation id "7" must read as 7, the status 3 as 3, and isVip "1" ends up in userLevel as
    // 1. The relation id's key is spelled differently from the member it fills.
    FMJsonParser().parseFindedFriends(json(R"({"uList":[{"userId":"30001","name":"<b>王</b>😀","birthday":"1990-01-01",
        "content":"c","friendRalationId":"7","friendStatus":3,"headurl":"http://h/a.png","invitePhone":"138",
        "profession":"p","realName":"r","selfDescription":"null","stockAge":"2","isVip":"1"}]})"),
                                      &found, "10001");
    // The assertion must come before first(), which may not be called on an empty list.
    ASSERT_EQ(found.size(), 1);
    const FindResultItem &f = found.first();
    // Markup and characters outside the basic plane pass through unchanged; the parser neither
    // escapes nor strips them.
    EXPECT_EQ(f.name, QStringLiteral("<b>王</b>😀"));
    EXPECT_EQ(f.birthday, "1990-01-01");
    EXPECT_EQ(f.friendRelationId, 7);
    EXPECT_EQ(f.friendStatus, 3);
    EXPECT_EQ(f.headurl, "http://h/a.png");
    EXPECT_EQ(f.invitePhone, "138");
    EXPECT_EQ(f.realName, "r");
    EXPECT_EQ(f.stockAge, 2);
    EXPECT_EQ(f.userLevel, 1);
    // The text "null" is an ordinary string here and is not turned into an empty one.
    EXPECT_EQ(f.selfDescription, "null");
    // A null output list has to be tolerated. There is no result to compare: the call just has to
    // return.
    FMJsonParser().parseFindedFriends(json(R"({"uList":[{"userId":"1"}]})"), nullptr, "10001");
}

// Puts the real search and result screens into the registry, so that the tests move between them
// through the navigation stack by their registered names.
class FindFriendTest : public FriendsFixture {
protected:
    void SetUp() override
    {
        FriendsFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the rest would run on a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        // The name is freed before it is added, so that FindFriend here means the real screen even
        // if another class held the name.
        r.remove("FindFriend");
        r.add<FindFriend>("FindFriend");
        r.add<FindResult>("FindResult");
    }
    // Takes back the registration before the base class cleans up. FindFriend is left in place,
    // since SetUp replaced that name instead of introducing it.
    void TearDown() override
    {
        ui::ScreenRegistry::instance().remove("FindResult");
        FriendsFixture::TearDown();
    }

    // Types the keyword, searches and hands back the results screen once its request has ended. It
    // returns null when the search screen did not open or the keyword was refused, so callers
    // assert on the result first. The search screen stays underneath and has to be popped
    // separately.
    FindResult *search(const QString &keyword)
    {
        auto *screen = open<FindFriend>("FindFriend");
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT followed
        // by an explicit return.
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        screen->searchTextField()->setText(keyword);
        screen->GoToFindResult();
        // The transition is completed before the top screen is read, because the push may still be
        // running when GoToFindResult returns.
        nav()->finishTransition();
        auto *result = qobject_cast<FindResult *>(nav()->topViewController());
        if (result) {
            // A timeout is recorded as a failure, yet the screen is still returned and the caller
            // goes on with an unfinished request.
            EXPECT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
        }
        return result;
    }
};

TEST_F(FindFriendTest, TheKeywordChecks)
{
    // The minimum is two characters, counted as a reader sees them: the emoji takes two UTF-16
    // units but is refused as one character. A space counts, so a space followed by "a" passes.
    const struct {
        QString typed;
        QString toast; // empty: the results open
    } cases[] = {{"", FindFriend::EmptyText},
                 {"a", FindFriend::ShortText},
                 {QStringLiteral("王"), FindFriend::ShortText},
                 {QStringLiteral("😀"), FindFriend::ShortText},
                 {" a", ""},
                 {QStringLiteral("价投"), ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case opens its own search screen and pops it at the end, so that the stack is the
        // same for the next one.
        auto *screen = open<FindFriend>("FindFriend");
        ASSERT_NE(screen, nullptr);
        screen->searchTextField()->setText(c.typed);
        screen->GoToFindResult();
        nav()->finishTransition();
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(topName(), "FindFriend");
            EXPECT_EQ(screen->searchTextField()->text(), c.typed) << "the typed text stays";
        } else {
            auto *result = qobject_cast<FindResult *>(nav()->topViewController());
            ASSERT_NE(result, nullptr);
            ASSERT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
            // The leading space must reach the server: for the fifth case the field is a space and
            // "a", not "a".
            EXPECT_EQ(standin().lastRequest("autoByPage").field("keyword"), c.typed) << "sent untrimmed";
            EXPECT_EQ(result->keyWord(), c.typed);
            // The keyword travels to the results through this cache entry, and the results screen
            // must use it up. A leftover would win over the keyword of a server message the next
            // time the results open.
            EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(FindFriendDict, "keyWord").isValid());
            // The results are popped first and the search screen after them, each with its
            // transition finished, since the results lie on top.
            result->goBackWithAnimated(false);
            nav()->finishTransition();
        }
        screen->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

// The search as a finger does it: a tap on the field raises the keyboard, whose own key (搜索)
// searches as the button beside the field does, and the keyboard goes down.
TEST_F(FindFriendTest, ATapRaisesTheKeyboardWhoseOwnKeySearches)
{
    auto *finder = open<FindFriend>("FindFriend");
    ASSERT_NE(finder, nullptr);
    // The keyboard is shared by the whole process, so this test asks it directly which field it
    // serves.
    auto &keyboard = ui::SoftKeyboard::shared();
    qmxtest::tap(finder->searchTextField());
    ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard.isFirstResponder(finder->searchTextField()); }))
        << "the tap raised no keyboard";
    qmxtest::typeText(finder->searchTextField(), QStringLiteral("100"));
    QWidget *keys = keyboard.currentPanel();
    ASSERT_NE(keys, nullptr);
    // The key's place is worked out from the panel's size, so the panel has to be at rest before
    // the tap is aimed.
    ASSERT_TRUE(qmxtest::waitForAnimations(keys->window()));
    // The key is found by geometry: plainDoneKey gives its rectangle for the panel's size and pad,
    // and the tap goes to the panel at the rectangle's centre.
    qmxtest::tap(keys, ui::SoftKeyboard::plainDoneKey(keys->size(), keyboard.plainPad()).center().toPoint());
    // Polling replaces finishTransition here, because the search starts from the key's own
    // handling and not from a direct call in the test.
    ASSERT_TRUE(qmxtest::waitFor([this] { return qobject_cast<FindResult *>(nav()->topViewController()) != nullptr; }))
        << "the key did not search";
    auto *result = qobject_cast<FindResult *>(nav()->topViewController());
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
    EXPECT_FALSE(result->tableData().isEmpty());
    EXPECT_EQ(keyboard.firstResponder(), nullptr) << "the keyboard stays up over the results";
}

TEST_F(FindFriendTest, ResultsCountPageAndOpenAHomePage)
{
    auto *finder = open<FindFriend>("FindFriend");
    ASSERT_NE(finder, nullptr);
    // The steps of search() are written out so that a picture can be taken between typing and
    // searching.
    finder->searchTextField()->setText("100");
    qmxtest::screenshot(finder, "friends_find_search");
    finder->GoToFindResult();
    nav()->finishTransition();
    auto *result = qobject_cast<FindResult *>(nav()->topViewController());
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
    // 10001 to 10007 and the stranger whose request waits (10015) hold "100"; the searcher (10001)
    // is neither counted nor listed: the count says how many rows there are.
    EXPECT_EQ(result->totalCount(), 7);
    EXPECT_EQ(result->countLabel()->text(), QStringLiteral("7人"));
    // Seven rows are 10002 to 10007, which makes six, and 10015. The assertion guards the first()
    // below.
    ASSERT_EQ(result->tableData().size(), 7);
    EXPECT_EQ(result->tableData().first().userId, "10002");
    // The label shows the page last loaded, while the footer holds the next one to ask for: 1 here
    // against a request for page 2 below.
    EXPECT_EQ(result->pageLabel()->text(), "1");
    EXPECT_TRUE(result->friendIndexTableView()->isVisibleTo(result));
    // The list starts at a fixed height, which leaves the room above it to the labels.
    EXPECT_EQ(result->friendIndexTableView()->geometry().top(), FindResult::ListTop);
    EXPECT_EQ(standin().lastRequest("autoByPage").field("page"), "1");
    EXPECT_EQ(standin().lastRequest("autoByPage").field("userId"), demo);
    qmxtest::wait(300); // the avatars arrive
    qmxtest::screenshot(result, "friends_find_results");

    // The next page is empty: the end, no message.
    result->refreshTableFooterDidTriggerRefresh(result->friendIndexTableView()->footerView());
    // The flag was true before the pull. The wait is meaningful just because the pull sets it to
    // false before it returns; otherwise it would end at once on the state of page 1.
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
    EXPECT_EQ(standin().lastRequest("autoByPage").field("page"), "2");
    EXPECT_EQ(result->tableData().size(), 7);
    EXPECT_EQ(toastText(), QString());

    // A tap opens the user's home page.
    result->didSelectRowAtIndexPath(result->friendIndexTableView()->tableView(), ui::IndexPath(0, 2));
    nav()->finishTransition();
    EXPECT_EQ(topName(), "FriendHomeViewController");
    // The chosen id is handed to the home page through the cache, under the key the page reads it
    // from.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(FriendHomeDict, "FriendHeadUserId").toString(), "10004");
}

TEST_F(FindFriendTest, OnlyAnEmptyPageEndsThePagingAndAFailedPageIsAskedAgain)
{
    // A page of just the searcher: no rows, but the next page is still asked for.
    standin().setReply("autoByPage", QByteArray(R"({"success":true,"count":25,"uList":[{"userId":"10001"}]})"));
    // The canned reply is set before the search, because opening the results already sends the
    // first request.
    FindResult *result = search("xx");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->tableData().isEmpty());
    EXPECT_FALSE(result->friendIndexTableView()->isVisibleTo(result));
    // The label repeats the count of the reply and does not count rows: 25 with an empty list.
    EXPECT_EQ(result->countLabel()->text(), QStringLiteral("25人"));
    EXPECT_EQ(result->pageLabel()->text(), "1");
    // The page moved on from 1 to 2 although no row was added, since the reply did hold an
    // element.
    EXPECT_EQ(result->friendIndexTableView()->footerView()->pageNum(), 2);

    standin().setReply("autoByPage", QByteArray(R"({"success":true,"count":25,"uList":[{"userId":"20001","name":"a"}]})"));
    result->refreshTableFooterDidTriggerRefresh(result->friendIndexTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
    // The one user of page 2 is added to an empty list, which also makes the table appear.
    EXPECT_EQ(result->tableData().size(), 1);
    EXPECT_TRUE(result->friendIndexTableView()->isVisibleTo(result));

    // Page 3 fails: a toast, the page number stays, the next pull asks for page 3 again.
    standin().setReply("autoByPage", QByteArray("<html>busy</html>"), 500);
    // The reply is wrong twice over, a status of 500 and a body that is not JSON. After page 2 the
    // footer stands at 3, so this pull asks for page 3.
    result->refreshTableFooterDidTriggerRefresh(result->friendIndexTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
    EXPECT_EQ(toastText(), FindResult::FailedText);
    // A failed page must not cost the rows already loaded.
    EXPECT_EQ(result->tableData().size(), 1);
    standin().setReply("autoByPage", QByteArray(R"({"success":true,"uList":[]})"));
    result->refreshTableFooterDidTriggerRefresh(result->friendIndexTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
    // Asked again as 3: had the failure moved the number on, this would read 4 and the users of
    // page 3 would be skipped.
    EXPECT_EQ(standin().lastRequest("autoByPage").field("page"), "3");
    EXPECT_EQ(result->countLabel()->text(), QStringLiteral("25人")) << "a reply without a count keeps the total";
}

TEST_F(FindFriendTest, AServerMessagesKeywordWhenNoneWaits)
{
    QMXCache &cache = QMXCache::shareQMXCache();
    // The put takes dictionary, value and key in this order, while the matching get takes
    // dictionary and key. Here the dictionary and the key have the same name.
    cache.putValueToParamDictionary("msg_params", QStringLiteral("江南"), "msg_params");
    // The results are opened without the search screen, so no typed keyword is waiting and the
    // message's text is taken.
    auto *result = open<FindResult>("FindResult");
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
    EXPECT_EQ(standin().lastRequest("autoByPage").field("keyword"), QStringLiteral("江南"));
    // Taking the text also removes it, so that a later visit does not repeat the search.
    EXPECT_FALSE(cache.getValueFromModelDictionary("msg_params", "msg_params").isValid());
    ASSERT_EQ(result->tableData().size(), 1);
    EXPECT_EQ(result->tableData().first().name, QStringLiteral("江南价投"));
    // The first results screen leaves before the second part, which needs a new one that reads the
    // cache again.
    result->goBackWithAnimated(false);
    nav()->finishTransition();

    // A waiting keyword wins and the message's text stays.
    cache.putValueToParamDictionary("msg_params", QStringLiteral("江南"), "msg_params");
    cache.putValueToParamDictionary(FindFriendDict, QStringLiteral("小鹿"), "keyWord");
    result = open<FindResult>("FindResult");
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->reqFinished(); }, 10000));
    EXPECT_EQ(result->keyWord(), QStringLiteral("小鹿"));
    // The message's text was not used, so it must still be there for a visit without a waiting
    // keyword.
    EXPECT_TRUE(cache.getValueFromModelDictionary("msg_params", "msg_params").isValid());
}

TEST_F(FindFriendTest, OddKeywordsAndRepliesAndAGoneServer)
{
    // The keywords are to be matched as plain text. The percent signs in the first one must find
    // nobody, not everybody, and the markup and the emoji arrive at the server unchanged.
    for (const QString &keyword : {QStringLiteral("%'\"%"), QStringLiteral("<b>x</b>"), QStringLiteral("😀😀")}) {
        SCOPED_TRACE(keyword.toStdString());
        FindResult *result = search(keyword);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(standin().lastRequest("autoByPage").field("keyword"), keyword);
        EXPECT_TRUE(result->tableData().isEmpty());
        EXPECT_EQ(result->countLabel()->text(), QStringLiteral("0人"));
        result->goBackWithAnimated(false);
        nav()->finishTransition();
        // search() left the search screen below the results, so a second pop is needed before the
        // next round.
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    // All four replies are valid JSON of the wrong shape: a null list with a count that is no
    // number, an object for the list, an array at the top and a bare null. The screen must open
    // with no rows for each.
    for (const char *reply : {R"({"uList":null,"count":"x"})", R"({"uList":{"a":1}})", "[1,2]", "null"}) {
        SCOPED_TRACE(reply);
        standin().setReply("autoByPage", QByteArray(reply));
        FindResult *result = search("ab");
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->tableData().isEmpty());
        result->goBackWithAnimated(false);
        nav()->finishTransition();
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    // The canned reply is dropped and the addresses then point at port 1, where the test server
    // does not listen, so the request itself fails.
    standin().clearReply("autoByPage");
    pointBaseUrlsAt(1);
    FindResult *result = search("ab");
    // The results screen opens before the request has an outcome, so it is there even when the
    // server cannot be reached.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(toastText(), FindResult::FailedText);
}

// ---- the hub ---------------------------------------------------------------------------------

class RecordingWeibo : public WeiboFriendCheck {
public:
    // The counter belongs to the caller and is not owned here. It has to outlive this object.
    explicit RecordingWeibo(int *logins) : m_logins(logins) {}
    void sinaLoginPressed() override { ++*m_logins; }
    void loadWeiboFriendHttp() override {}
    // No value means that there is no address book to compare with, which differs from an empty
    // one.
    std::optional<QHash<QString, QString>> allPhoneNumber() const override { return std::nullopt; }

private:
    int *m_logins;
};

// A sharing service that records instead of sending. The hub talks to it through the shared
// instance, and the tests read what it was asked to do. Just web pages and Weibo helpers are
// recorded; the other calls do nothing and leave no trace.
class RecordingShare : public ShareService {
public:
    bool canShareToWeChat() const override { return weChat; }
    void shareTextAndImage(QMXBaseViewController *, const QList<QImage> &, const QString &, bool, bool) override {}
    void shareScreenshotToChat(QMXBaseViewController *, const QImage &) override {}
    void shareToWeChat(QMXBaseViewController *, const QString &, const QString &, const QImage &, bool) override {}
    void shareToWeibo(QMXBaseViewController *, const QString &, const QImage &) override {}
    void sendWebPage(const QString &title, const QString &description, const QString &imageName, const QString &url,
                     bool session) override
    {
        // The order matters, as the tests read by index: 0 title, 1 description, 2 image name, 3
        // address, 4 the target, "session" for a chat or "timeline" for the circle of friends.
        pages << QStringList{title, description, imageName, url, session ? "session" : "timeline"};
    }
    // The delegate is ignored, so the helper never reports a finished login. A test that needs
    // this report calls the hub's method itself.
    std::unique_ptr<WeiboFriendCheck> makeWeiboFriend(WeiboFriendDelegate *) override
    {
        ++made;
        return std::make_unique<RecordingWeibo>(&logins);
    }

    // Can be switched while the hub is open, to see whether the hub asks again at the tap.
    bool weChat = true;
    QList<QStringList> pages;
    // Counts the helpers made, which tells one kept helper from a new one per tap.
    int made = 0;
    int logins = 0;
};

// Starts each test without a sharing service and gives the former one back at the end. A test that
// needs sharing must set its own service before it opens the hub.
class FindMainTest : public FriendsFixture {
protected:
    void SetUp() override
    {
        FriendsFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.remove("FindMainController");
        r.add<FindMainController>("FindMainController");
        // Setting null takes the service out and returns the one that was shared, which is kept
        // here for TearDown.
        m_previous = ShareService::setShared(nullptr);
    }
    void TearDown() override
    {
        // Replaces, and so destroys, the service a test has set. Raw pointers to it are not valid
        // after this.
        ShareService::setShared(std::move(m_previous));
        FriendsFixture::TearDown();
    }

private:
    std::unique_ptr<ShareService> m_previous;
};

class FindMainSizes : public FindMainTest, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    // The screen size has to be set before the base SetUp, so that the window is made in the size
    // of the phone under test.
    void SetUp() override
    {
        m_screen.emplace(GetParam().size);
        FindMainTest::SetUp();
    }
    // The reverse of SetUp: the screens go first, then the size is put back.
    void TearDown() override
    {
        FindMainTest::TearDown();
        m_screen.reset();
    }

private:
    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

// The six entries lie inside the window, apart; no desktop scroll bar shows, on either phone; and
// a drag moves the entries as far as their content reaches, no further.
TEST_P(FindMainSizes, EntriesInsideTheWindowWithoutScrollBars)
{
    // The service must be there before the hub opens, otherwise the WeChat and Weibo entries stay
    // hidden and three of the six checks fail.
    ShareService::setShared(std::make_unique<RecordingShare>());
    auto *hub = open<FindMainController>("FindMainController");
    ASSERT_NE(hub, nullptr);
    QWidget *window = hub->window();
    ASSERT_EQ(window->size(), GetParam().size);
    window->show();
    // Until the window is exposed, visibility and layout are not settled and the drag below would
    // have no window to act on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    std::vector<std::pair<QString, QRect>> pieces;
    for (const char *name : {"findFriendBtn", "mayFriendBtn", "messageInviteBtn", "wechatInviteBtn",
                             "friendCircleInviteBtn", "weiboInviteBtn"}) {
        QPushButton *entry = hub->entry(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->isVisible()) << name;
        // Frames are taken in window coordinates, so that entries with different parents can be
        // compared with each other.
        pieces.emplace_back(QLatin1String(name), qmxtest::frameInWindow(entry));
    }
    qmxtest::expectInsideAndApart(window->rect(), pieces);
    // Finds the bars at any depth, including the ones a Qt scroll area creates for itself.
    for (QScrollBar *bar : hub->findChildren<QScrollBar *>())
        EXPECT_FALSE(bar->isVisible()) << (bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");

    // Dragged up by the mouse through the viewport, the content comes to rest at its end.
    auto *scroll = hub->findChild<ui::ScrollView *>(QStringLiteral("scrollView"));
    ASSERT_NE(scroll, nullptr);
    // The furthest offset is what the content has beyond the viewport: content 40 higher than the
    // viewport ends at 40, and content that fits ends at 0 and does not move.
    const qreal end = std::max(0, FindMainController::ContentHeight - scroll->viewport()->height());
    EXPECT_EQ(scroll->maximumContentOffset().y(), end);
    // The finger goes up by 180, from 300 to 120. The offset may not pass the end however far the
    // drag would carry it.
    qmxtest::drag(scroll->viewport(), QPoint(160, 300), QPoint(160, 120), 10, 200);
    // The offset is read when both the drag and the run-out are over; before that it may still be
    // on its way.
    EXPECT_TRUE(qmxtest::waitFor([&] { return !scroll->isDragging() && !scroll->isDecelerating(); }));
    EXPECT_EQ(scroll->contentOffset().y(), end);
    qmxtest::screenshot(window, QStringLiteral("friends_find_hub_%1").arg(QLatin1String(GetParam().name)));
}

// Runs the test once per phone size and puts the size's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Phones, FindMainSizes, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

TEST(FindMainTexts, InvitationAndWeChatResults)
{
    EXPECT_EQ(FindMainController::weChatTitle(), QStringLiteral("一起来玩\"溪石港\""));
    // Four characters, a quotation mark, three characters and another mark make 9. The title has
    // straight marks, the description curly ones.
    EXPECT_EQ(FindMainController::weChatTitle().size(), 9);
    const QString description = FindMainController::weChatDescription();
    EXPECT_TRUE(description.startsWith(QStringLiteral("炒股的兄弟姐妹们，我现在用的这个“溪石港”手机炒股软件挺不错")));
    EXPECT_TRUE(description.endsWith(QStringLiteral("自己看app介绍：") + FindMainController::webPageUrl()));
    // The Weibo text is the same description with two spaces after it.
    EXPECT_EQ(FindMainController::weiboText(), description + "  ");
    const struct {
        int code;
        // An empty text means that no alert is shown, which holds for -2 and for a code that is
        // not in the table, such as 7.
        QString text;
    } codes[] = {{0, QStringLiteral("微信分享成功...")}, {-1, QStringLiteral("微信分享失败...")}, {-3, QStringLiteral("微信分享失败...")},
                 {-4, QStringLiteral("微信拒绝验证...")}, {-2, ""}, {7, ""}};
    for (const auto &c : codes)
        EXPECT_EQ(FindMainController::weChatResultText(c.code), c.text) << c.code;
}

TEST_F(FindMainTest, WithoutSharingOnlyThreeEntries)
{
    // Opened without a service, as SetUp left it: the three sharing entries exist but are hidden.
    auto *hub = open<FindMainController>("FindMainController");
    ASSERT_NE(hub, nullptr);
    // isHidden is asked because isVisible would also be false for an entry in a window that has
    // not been shown.
    for (const char *name : {"findFriendBtn", "mayFriendBtn", "messageInviteBtn"})
        EXPECT_TRUE(hub->entry(name) && !hub->entry(name)->isHidden()) << name;
    for (const char *name : {"wechatInviteBtn", "friendCircleInviteBtn", "weiboInviteBtn"})
        EXPECT_TRUE(hub->entry(name) && hub->entry(name)->isHidden()) << name;
    hub->entry("findFriendBtn")->click();
    nav()->finishTransition();
    EXPECT_EQ(topName(), "FindFriend");
}

TEST_F(FindMainTest, WeChatWeiboAndTheirReplies)
{
    auto owned = std::make_unique<RecordingShare>();
    // The plain pointer is taken before ownership moves to the service holder. It stays valid
    // until TearDown puts the former service back.
    RecordingShare *share = owned.get();
    ShareService::setShared(std::move(owned));
    auto *hub = open<FindMainController>("FindMainController");
    ASSERT_NE(hub, nullptr);
    for (const char *name : {"wechatInviteBtn", "friendCircleInviteBtn", "weiboInviteBtn"})
        EXPECT_FALSE(hub->entry(name)->isHidden()) << name;
    qmxtest::screenshot(hub, "friends_find_hub");

    hub->entry("wechatInviteBtn")->click();
    hub->entry("friendCircleInviteBtn")->click();
    // The assertion protects the indexed reads below. The taps came in the order chat, then circle
    // of friends.
    ASSERT_EQ(share->pages.size(), 2);
    EXPECT_EQ(share->pages.at(0).at(0), FindMainController::weChatTitle());
    EXPECT_EQ(share->pages.at(0).at(1), FindMainController::weChatDescription());
    EXPECT_EQ(share->pages.at(0).at(3), FindMainController::webPageUrl());
    EXPECT_EQ(share->pages.at(0).at(4), "session");
    EXPECT_EQ(share->pages.at(1).at(4), "timeline");
    // The recorder itself would still record, so a count that stays at 2 proves that the hub asks
    // for WeChat at the time of the tap.
    share->weChat = false;
    hub->entry("wechatInviteBtn")->click();
    EXPECT_EQ(share->pages.size(), 2) << "nothing is sent without WeChat";

    // The replies: an alert for the codes that have one.
    platform::NotificationCenter::defaultCenter().post("WeixinResp", nullptr, {{"data", -2}});
    EXPECT_EQ(hub->findChild<ui::AlertView *>("weChatResultAlert"), nullptr);
    platform::NotificationCenter::defaultCenter().post("WeixinResp", nullptr, {{"data", 0}});
    auto *alert = hub->findChild<ui::AlertView *>("weChatResultAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("发送结果"));
    EXPECT_EQ(alert->message(), QStringLiteral("微信分享成功..."));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");

    // Weibo: one helper, made on first use; its login leaves the composer's text.
    hub->entry("weiboInviteBtn")->click();
    hub->entry("weiboInviteBtn")->click();
    // Two taps, one helper, two logins: the hub keeps the helper and starts a login on it each
    // time.
    EXPECT_EQ(share->made, 1);
    EXPECT_EQ(share->logins, 2);
    // Called by hand in place of the helper, which in this test does not report back.
    hub->weiboFriendLoginFinish();
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(SinaShareDict, "DescText").toString(),
              FindMainController::weiboText());
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(SinaShareDict, "isFindFriend").toString(), "1");
}

} // namespace
