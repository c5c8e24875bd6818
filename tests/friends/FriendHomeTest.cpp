// A user's home page: the texts of the coded fields, the purview rule, the profile tab's layout
// with a stub measurer, the opening forms, the relation outcomes, and against the stand-in a
// friend's, a stranger's, a verified user's and the own page, chat, delete and add; the three
// list tabs (activity, watch list, friends) alone with a recording page and on a friend's page.
#include "FriendsFixture.h"

#include "friends/ActivityRows.h"
#include "friends/ActivityTableView.h"
#include "friends/FriendHomeDataLayout.h"
#include "friends/FriendHomeListCells.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTableView.h"
#include "friends/MyStockTableView.h"
#include "market/MyStockParser.h"
#include "friends/FriendHomeDataView.h"
#include "friends/FriendHomeTexts.h"
#include "friends/FriendHomeViewController.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXZoomingImageView.h"
#include "platform/ActionSheet.h"
#include "platform/Animation.h"
#include "platform/ProgressHud.h"
#include "platform/View.h"
#include "toolkit/QMXSegmentedControl.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using friendstest::FriendsFixture;

// Stock age is coded as a number, style and sex as text. A code outside the known set gives an
// empty string rather than a default, so 9 and 0 both come out blank. The profile and friends tab
// tests further down rely on this when a reply carries a stock age of 9.
TEST(FriendHomeTexts, CodedFields)
{
    EXPECT_EQ(friendhome::stockAgeText(1), QStringLiteral("小学生（半年以内）"));
    EXPECT_EQ(friendhome::stockAgeText(2), QStringLiteral("中学生（半年-2年）"));
    EXPECT_EQ(friendhome::stockAgeText(3), QStringLiteral("大学生（2-10年）"));
    EXPECT_EQ(friendhome::stockAgeText(4), QStringLiteral("老股灰（10年以上)"));
    EXPECT_EQ(friendhome::stockAgeText(9), QString());
    EXPECT_EQ(friendhome::stockAgeText(0), QString());
    EXPECT_EQ(friendhome::investmentStyleText("1"), QStringLiteral("短线激进型"));
    EXPECT_EQ(friendhome::investmentStyleText("2"), QStringLiteral("中线波段型"));
    EXPECT_EQ(friendhome::investmentStyleText("3"), QStringLiteral("长线稳健型"));
    EXPECT_EQ(friendhome::investmentStyleText("4"), QString());
    EXPECT_EQ(friendhome::sexText("0"), QStringLiteral("女"));
    EXPECT_EQ(friendhome::sexText("1"), QStringLiteral("男"));
    EXPECT_EQ(friendhome::sexText("2"), QString());
    EXPECT_EQ(friendhome::sexPicture("0"), "friendHome_sex_female");
    EXPECT_EQ(friendhome::sexPicture("1"), "friendHome_sex_male");
    EXPECT_EQ(friendhome::sexPicture(""), QString());
}

TEST(FriendHomeTexts, PurviewMatrix)
{
    // "3" opens the rows to all, "2" to friends, and the other values hide them even from friends.
    // The codes are compared as text: "03" would read as 3 if it were parsed as a number, yet it
    // must hide the rows, as an empty purview does.
    const struct {
        const char *purview;
        bool friendSees, strangerSees;
    } cases[] = {{"3", true, true}, {"2", true, false}, {"1", false, false}, {"", false, false}, {"03", false, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(friendhome::showsPrivateRows(c.purview, true), c.friendSees) << c.purview;
        EXPECT_EQ(friendhome::showsPrivateRows(c.purview, false), c.strangerSees) << c.purview;
    }
}

TEST(FriendHomeDataLayout, StacksRowsWithAStubMeasurer)
{
    // Every text is 21 high per 10 characters begun.
    const auto measure = [](const QString &text, qreal, qreal, bool) { return 21.0 * std::max<qsizetype>(1, (text.size() + 9) / 10); };
    // The measurer is passed in, so each expected rectangle follows from text lengths alone and
    // does not depend on the fonts of the machine that runs the test.
    FriendHomeDataLayout::Input in;
    in.visibleHeight = 400;
    in.description = QString(25, QChar('x')); // three lines: the row grows by 42
    in.rows = QStringList{"a", QString(15, QChar('y')), "c", "d", "e"};
    FriendHomeDataLayout l = FriendHomeDataLayout::compute(in, measure);
    EXPECT_TRUE(l.authenticationBox.isEmpty());
    EXPECT_EQ(l.descriptionRow, QRectF(0, 10, 320, 83));
    // The description row ends at 10 + 83 = 93 and a gap of 10 follows.
    EXPECT_EQ(l.block.top(), 103);
    EXPECT_EQ(l.rows.at(0), QRectF(0, 0, 320, 41));
    // Row rectangles are relative to the block, not to the tab, which is why the first one starts
    // at 0. This one has 15 characters, so two lines: 42 + 20 = 62. The next row then starts at 41
    // + 62 = 103, equal to the block's own top only by coincidence.
    EXPECT_EQ(l.rows.at(1), QRectF(0, 41, 320, 62));
    EXPECT_EQ(l.rows.at(2).top(), 103);
    EXPECT_EQ(l.block.height(), 103 + 3 * 41);
    EXPECT_TRUE(l.deleteButton.isEmpty());
    EXPECT_EQ(l.contentHeight, 400) << "the visible height stays when the block fits (bottom 329 + 10)";

    // With less room the content height comes from the block: its bottom is 103 + 226 = 329, so
    // the result is 339, more than the 200 visible. The block of the earlier layout can be used in
    // the comparison because the visible height does not move it.
    in.visibleHeight = 200;
    EXPECT_EQ(FriendHomeDataLayout::compute(in, measure).contentHeight, l.block.bottom() + 10);

    // Verified and a friend: the box heads the tab, the button follows the block.
    in.verified = true;
    // 12 characters begin two lines, so the box is 42 + 20 = 62 high. The description row then
    // starts at 10 + 62 + 10 = 82 instead of 10, and everything below it moves down by the same
    // 72.
    in.vipDes = QString(12, QChar('v'));
    in.isFriend = true;
    l = FriendHomeDataLayout::compute(in, measure);
    EXPECT_EQ(l.authenticationBox, QRectF(0, 10, 320, 62));
    EXPECT_EQ(l.authenticationLabel.width(), 185);
    EXPECT_EQ(l.descriptionRow.top(), 82);
    EXPECT_EQ(l.deleteButton, QRectF(0, l.block.bottom() + 20, 320, 45));
    // The 85 is made of the gap of 20 above the button, its height of 45 and 20 below it. The
    // block now ends at 329 + 72 = 401, so the content is 486 high.
    EXPECT_EQ(l.contentHeight, l.block.bottom() + 85);
    // Labels are never lower than 21.
    const auto nothing = [](const QString &, qreal, qreal, bool) { return 0.0; };
    // A measurer that answers 0 stands for empty texts: without the lower bound such a row would
    // collapse to its padding.
    EXPECT_EQ(FriendHomeDataLayout::compute(in, nothing).rowLabels.at(0).height(), 21);
}

// Runs the real home page inside the navigation of the base fixture, with a plain test screen in
// place of the chat. Tests open a page with openHome() when they expect a complete profile, and by
// hand when the reply is bad or the relation unknown, because openHome() also checks that the
// profile arrived.
class FriendHomeTest : public FriendsFixture {
protected:
    QStringList testScreens() const { return FriendsFixture::testScreens() + QStringList{"ChatViewController"}; }

    void SetUp() override
    {
        FriendsFixture::SetUp();
        // A fatal assertion in the base SetUp() returns from that function alone, so this check is
        // needed to stop here too instead of registering screens on a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        // The name is freed before the real page is added under it, so that opening
        // "FriendHomeViewController" builds the class under test.
        r.remove("FriendHomeViewController");
        r.add<FriendHomeViewController>("FriendHomeViewController");
        r.add("ChatViewController", [] {
            // The object name is set by hand because the same test class can serve under several
            // screen names. The cast gives the lambda the base pointer as its return type.
            auto *screen = new FriendsTestScreen;
            screen->setObjectName("ChatViewController");
            return static_cast<ui::ViewController *>(screen);
        });
    }
    void TearDown() override
    {
        // The chat screen was added by this class, so it is taken out here, before the base
        // fixture clears its own part.
        ui::ScreenRegistry::instance().remove("ChatViewController");
        FriendsFixture::TearDown();
    }

    FriendHomeViewController *openHome(const QString &userId)
    {
        // The page learns whom to show from this dictionary entry, so the entry has to be in place
        // before the page is opened. The checks below use EXPECT, since ASSERT cannot be used in a
        // function that returns a value; a caller still has to test the result for null.
        QMXCache::shareQMXCache().putValueToParamDictionary(FriendHomeDict, userId, "FriendHeadUserId");
        auto *page = open<FriendHomeViewController>("FriendHomeViewController");
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(settled(page));
        }
        return page;
    }
    bool settled(FriendHomeViewController *page) const
    {
        // Two waits in a row: first until loading has ended and the data view holds the profile of
        // the requested user, then until the progress display is gone. Comparing the ids guards
        // against taking an idle page without data for a finished one. If the ids never match, the
        // first wait runs out after 10 seconds and the second is skipped.
        return qmxtest::waitFor([page] { return !page->isLoading() && page->dataView()->friendDetailData().userId == page->shownUserId(); }, 10000)
               && qmxtest::waitFor([page] { return !page->getProgressHUD() || !page->getProgressHUD()->isVisible(); }, 3000);
    }
    // Gives the visible buttons as one text in the fixed order chat, delete, add, so a single
    // comparison also catches a button too many. An empty text means no button at all.
    // isVisibleTo() asks whether the button would show with the page, so the result does not
    // depend on the window being on screen.
    static QString buttons(FriendHomeViewController *page)
    {
        QStringList shown;
        if (page->chatButton()->isVisibleTo(page))
            shown << "chat";
        if (page->deleteFriendButton()->isVisibleTo(page))
            shown << "delete";
        if (page->addFriendButton()->isVisibleTo(page))
            shown << "add";
        return shown.join(',');
    }
};

TEST_F(FriendHomeTest, OpeningForms)
{
    // The message parameters win over the dictionary entry, but the fallback is narrow. Text that
    // is not JSON falls back, so "not json" with 10004 gives 10004. JSON whose userId is unusable
    // does not: it gives an empty id, so a damaged notice cannot open the page of whoever was left
    // in the dictionary.
    QMXCache &cache = QMXCache::shareQMXCache();
    const struct {
        QVariant msgParams; // invalid: none
        QString dict;
        QString expected;
    } cases[] = {
        {QStringLiteral("{\"userId\":10002}"), "10004", "10002"},
        {QStringLiteral("not json"), "10004", "10004"},
        // A notice may send the id as the text of a number.
        {QStringLiteral("{\"userId\":\"10002\"}"), "10004", "10002"},
        {QStringLiteral("{\"userId\":\" 10003 \"}"), "10004", "10003"},
        {QStringLiteral("{\"userId\":\"10002/..\"}"), "10004", ""},
        {QStringLiteral("{\"userId\":\"\"}"), "10004", ""},
        {QStringLiteral("{\"userId\":true}"), "10004", ""},
        {QVariant(), "10005", "10005"},
        {QVariant(), "", ""},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so that an entry left by the case before cannot supply the id.
        cache.setCache({});
        if (c.msgParams.isValid())
            cache.putValueToParamDictionary("msg_params", c.msgParams, "msg_params");
        if (!c.dict.isEmpty())
            cache.putValueToParamDictionary(FriendHomeDict, c.dict, "FriendHeadUserId");
        FriendHomeViewController page;
        EXPECT_EQ(page.readUserId(), c.expected) << c.msgParams.toString().toStdString();
        // Reading the id must also use up the dictionary entry. The check has effect where the
        // expected id is the one from the dictionary: if the entry were still there, both halves
        // would be true and the case would fail. Where the message parameters decided, the second
        // half is false and the entry may stay.
        EXPECT_FALSE(cache.getValueFromModelDictionary(FriendHomeDict, "FriendHeadUserId").isValid() && c.expected == c.dict);
    }
}

TEST_F(FriendHomeTest, RelationOutcomes)
{
    // The cases separate "not a friend" from "not known". Only a real boolean counts as an answer:
    // false makes the user a stranger with the add button, while a null reply, a null success or
    // the number 1 leaves the relation unknown, and then neither buttons nor content show. The
    // secretary has the buttons of a friend but no tabs.
    const struct {
        const char *label;
        QString shown;
        QByteArray relation; // empty: the stand-in answers
        QString buttons;
        bool content;
    } cases[] = {
        {"self", demo, {}, "", true},
        {"stranger", "10002", {}, "add", true},
        {"friend", "10003", {}, "chat,delete", true},
        {"secretary", "1", {}, "chat,delete", true},
        {"null reply", "10003", "null", "", false},
        {"success null", "10003", R"({"success":null})", "", false},
        {"success a number", "10003", R"({"success":1})", "", false},
        {"refused", "10003", R"({"success":false})", "add", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.relation.isEmpty())
            standin().clearReply("isFriend");
        else
            standin().setReply("isFriend", c.relation);
        // Stored again for each case, since the page takes the entry out when it reads it.
        QMXCache::shareQMXCache().putValueToParamDictionary(FriendHomeDict, c.shown, "FriendHeadUserId");
        auto *page = open<FriendHomeViewController>("FriendHomeViewController");
        // Waits for the end of loading alone. settled() would not do, because the cases with an
        // unknown relation are not expected to show a profile.
        ASSERT_TRUE(qmxtest::waitFor([page] { return !page->isLoading(); }, 10000));
        qmxtest::wait(50);
        EXPECT_EQ(buttons(page), c.buttons);
        EXPECT_EQ(page->tagSelectView()->isVisibleTo(page), c.content);
        // Only a friend other than the secretary gets the tabs; the content then starts below them.
        const bool tabs = std::string(c.label) == "friend";
        EXPECT_EQ(page->segmentsShown(), tabs);
        if (c.content) {
            // With the tabs the content starts lower by the height of the strip, while its lower
            // edge, checked next, stays put. The content therefore gets shorter and does not slide
            // under the bottom bar.
            EXPECT_EQ(page->tagSelectView()->geometry().top(),
                      FriendHomeViewController::ContainerTop + (tabs ? FriendHomeViewController::SegmentStripHeight : 0));
            // QRect::bottom() is top + height - 1, so the 1 is needed to get the real lower edge.
            EXPECT_EQ(page->tagSelectView()->geometry().bottom() + 1,
                      page->height() - FriendHomeViewController::BottomViewHeight);
        }
        // Each case closes its page, so the next one opens from the same navigation stack and not
        // on top of an earlier page.
        page->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

TEST_F(FriendHomeTest, AFriendsPageChatAndDelete)
{
    // From the friend list, as a tap on the row opens it.
    auto *list = open<FriendListController>("FriendListController");
    // The rows exist once the first sync has ended; a selection made before that would find no
    // friend at this position.
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, 10000));
    ASSERT_TRUE(storedIds().contains("10004"));
    // Section 4, row 0 is where this friend stands in the list. The position depends on the demo
    // data, and the check of the shown id below fails if that data moves the friend.
    list->friendTableView()->didSelectRowAtIndexPath(list->friendTableView(), ui::IndexPath(4, 0));
    nav()->finishTransition();
    auto *page = qobject_cast<FriendHomeViewController *>(nav()->topViewController());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page->shownUserId(), "10004");
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("短线小鹿"));
    EXPECT_EQ(page->sexLabel()->text(), QStringLiteral("女"));
    EXPECT_EQ(buttons(page), "chat,delete");
    // A friend sees the rows of purview "2".
    EXPECT_EQ(page->dataView()->shownTexts(),
              (QStringList{QStringLiteral("快进快出，止损第一。"), "1992-07-08", QStringLiteral("深圳南山区"),
                           QStringLiteral("IT;互联网;"), QStringLiteral("中学生（半年-2年）"), QStringLiteral("短线激进型")}));
    // The button is built for a friend's page; the stranger's page further down has a null pointer
    // here.
    ASSERT_NE(page->dataView()->deleteButton(), nullptr);
    qmxtest::screenshot(page, "friends_home_friend");
    // The avatar's zoom: the large avatar, no swipe-back while it shows.
    EXPECT_FALSE(page->friendDetailItem().maxHeadUrl.isEmpty());
    // The zoom is driven through the two calls that mark its start and its end. canDragBack() has
    // to follow both: if the end were missed, the page could no longer be left by a swipe.
    page->picScalingFocusOnTouchPic(page->focus(), page->headImage());
    EXPECT_EQ(page->focus()->picPath(), page->friendDetailItem().maxHeadUrl);
    EXPECT_FALSE(page->canDragBack());
    page->focusManagerUninstall();
    EXPECT_TRUE(page->canDragBack());

    // Chat: the pair's topic, opened by name.
    standin().setReply("add", QByteArray(R"({"success":true,"ChatMytopic":{"chatTopicId":"777","title":"短线小鹿","count":2}})"));
    // The click sends the request, and the chat opens after the reply is in, hence the wait. The
    // topic id 777 comes from the canned reply, so finding it in the chat dictionary proves that
    // the id was taken from there and handed on to the next screen.
    page->chatButton()->click();
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == "ChatViewController"; }, 10000));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, "chatTopicId").toString(), "777");
    // Both members of the pair are sent, the signed-in user first.
    EXPECT_EQ(standin().lastRequest("add").field("userIds"), demo + ",10004");
    // Back to the home page: the deletion below is expected to close it and uncover the friend
    // list.
    nav()->popViewController(false);
    nav()->finishTransition();

    // Delete: the sheet, then the page closes and the list re-syncs once without the friend.
    const int syncs = standin().requestCount("getFrAction");
    page->dataView()->deleteButton()->click();
    auto *sheet = page->findChild<ui::ActionSheet *>("deleteSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QStringLiteral("删除好友:短线小鹿？"));
    // The sheet itself is asked for the index of its destructive button, so the test does not
    // depend on the order of the buttons. Up to this click nothing has been deleted.
    sheet->buttonAtIndex(sheet->destructiveButtonIndex())->click();
    // Closing the page and dropping the friend from the local store are separate steps, so each
    // has its own wait. Only then is the number of syncs final enough to compare.
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == "FriendListController"; }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([this] { return !storedIds().contains("10004"); }, 10000));
    EXPECT_EQ(standin().requestCount("getFrAction"), syncs + 1);
    EXPECT_FALSE(accounts->social().areFriends(demo, "10004"));
}

TEST_F(FriendHomeTest, AStrangerWithPurviewTwo)
{
    // The relation depends on who is signed in, so the account is changed before the page opens.
    // For this account 10004 is not a friend, though it is one for the demo account.
    signIn(AccountStore::NewDemoAccount);
    auto *page = openHome("10004");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(buttons(page), "add");
    const QStringList texts = page->dataView()->shownTexts();
    // Entries 1 to 3 are the birthday, the place and the line of work, the rows that purview "2"
    // keeps for friends. Entry 0, the description, and the stock age and style at 4 and 5 lie
    // outside the checked range.
    EXPECT_EQ(texts.mid(1, 3), (QStringList{friendhome::SecretText, friendhome::SecretText, friendhome::SecretText}));
    EXPECT_EQ(page->dataView()->deleteButton(), nullptr);
    qmxtest::screenshot(page, "friends_home_stranger");
    page->addFriendButton()->click();
    nav()->finishTransition();
    EXPECT_EQ(topName(), "RAAddFriendText");
    // The add screen takes its user from the chat dictionary, so the page has to leave the id
    // there.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, "userId").toString(), "10004");
}

TEST_F(FriendHomeTest, TheOwnPageAndAVerifiedUser)
{
    auto *own = openHome(demo);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(buttons(own), "");
    // Purview "3": the own rows show.
    EXPECT_EQ(own->dataView()->shownTexts().at(1), "1980-06-18");
    // The demo account is verified: its box heads the tab.
    ASSERT_NE(own->dataView()->authenticationLabel(), nullptr);
    // Called directly, as the button is hidden on the own page. The handler has a check of its own
    // and answers with a toast instead of opening the add screen.
    own->addFriendButtonPressed();
    EXPECT_EQ(toastText(), FriendHomeViewController::SelfText);
    qmxtest::screenshot(own, "friends_home_own");
    own->goBackWithAnimated(false);
    nav()->finishTransition();

    // The same profile seen by another account: the add button appears, and the box of the
    // verified user stays, because it depends on the profile and not on the viewer.
    signIn(AccountStore::NewDemoAccount);
    auto *verified = openHome(demo);
    ASSERT_NE(verified, nullptr);
    EXPECT_EQ(buttons(verified), "add");
    ASSERT_NE(verified->dataView()->authenticationLabel(), nullptr);
    // The layout leaves this rectangle empty for a user who is not verified, so a box with a size
    // shows that the flag reached the layout.
    EXPECT_FALSE(verified->dataView()->layout().authenticationBox.isEmpty());
    qmxtest::screenshot(verified, "friends_home_verified");
}

TEST_F(FriendHomeTest, TheSecretaryCannotBeDeletedAndFailuresKeepThePage)
{
    auto *page = openHome("1");
    ASSERT_NE(page, nullptr);
    // The page of the secretary does show a delete button, so the refusal has to sit in the
    // handler. It must come before the sheet is built, which the missing "deleteSheet" confirms.
    page->deleteFriendButtonPressedCallBack();
    EXPECT_EQ(toastText(), FriendHomeViewController::SecretaryText);
    EXPECT_EQ(page->findChild<ui::ActionSheet *>("deleteSheet"), nullptr);
    page->goBackWithAnimated(false);
    nav()->finishTransition();

    // Bad profiles and a server that is gone.
    const struct {
        const char *label;
        QByteArray reply;
    } cases[] = {{"user null", R"({"success":true,"user":null})"},
                 {"user a list", R"({"success":true,"user":[1,2]})"},
                 {"stock age 9, purview a number", R"({"success":true,"user":{"userId":"10003","name":"x","stockAge":9,"purview":3}})"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        standin().setReply("getMyUserInfo", c.reply);
        QMXCache::shareQMXCache().putValueToParamDictionary(FriendHomeDict, "10003", "FriendHeadUserId");
        auto *p = open<FriendHomeViewController>("FriendHomeViewController");
        ASSERT_TRUE(qmxtest::waitFor([p] { return !p->isLoading(); }, 10000));
        qmxtest::wait(100);
        // Entry 4 is the stock age. It is blank for two different reasons: the first two replies
        // contain no usable user, while the third has a user whose code 9 has no text. Reading it
        // also proves that the list of texts keeps its full length without a profile.
        EXPECT_EQ(p->dataView()->shownTexts().at(4), QString());
        p->goBackWithAnimated(false);
        nav()->finishTransition();
    }
    standin().clearReply("getMyUserInfo");
    pointBaseUrlsAt(1);
    QMXCache::shareQMXCache().putValueToParamDictionary(FriendHomeDict, "10003", "FriendHeadUserId");
    auto *p = open<FriendHomeViewController>("FriendHomeViewController");
    ASSERT_TRUE(qmxtest::waitFor([p] { return !p->isLoading(); }, 10000));
    EXPECT_EQ(toastText(), FriendHomeViewController::ProfileFailedText);
    EXPECT_EQ(buttons(p), "");
}

// ---- the list tabs -----------------------------------------------------------------------------

// Every text is 20 high per 10 characters begun; nothing for an empty text.
qreal stubMeasure(const QString &text, qreal, qreal)
{
    // The division is done in whole numbers before the conversion: 10 characters give 19 / 10 = 1
    // line, 11 give 2, and none gives 9 / 10 = 0. The stub of the profile tab differs in that it
    // counts at least one line.
    return 20.0 * qreal((text.size() + 9) / 10);
}

// Fills in the fields that the row tests vary and leaves the others at their defaults. Without
// params the message has no JSON, so no chart code and no news title can be read from it.
Msg message(int tpType, const QString &msgType, const QString &title, const QString &content, const QString &params = {})
{
    Msg m;
    m.tpType = tpType;
    m.msgType = msgType;
    m.title = title;
    m.content = content;
    m.params = params;
    return m;
}

TEST(ActivityRows, KindsTextsAndHeightsWithAStubMeasurer)
{
    // Ten characters fill exactly one line of the stub, so this text adds 20 to a height and its
    // double adds 40.
    const QString ten(10, QChar('x'));
    const struct {
        const char *label;
        Msg msg;
        ActivityRow::Cell cell;
        // Title plus content plus a fixed part, with a lower bound. Types 1 and 4 add 80 and type
        // 2 adds 45, with at least 90: the type 2 case has 20 + 20 + 45 = 85 and is raised to 90.
        // A stock query adds 140 with at least 165: "t" alone gives 20 + 140 = 160 and is raised
        // to 165.
        qreal height;
        // False for a type 3 message that is not "ss". Its content is kept in the row but takes no
        // height: with a title of 40 the row is 40 + 180 = 220, whatever the content measures.
        bool contentShown;
        // The text after conversion. For "newsd" it is the title from the JSON in params, not the
        // message's own content; a number there becomes text, and params that cannot be parsed
        // give an empty content. Line break tags become real line breaks.
        QString content;
        // Read from "fullcode" in the JSON. A bare code such as sh600000 is not JSON and gives an
        // empty text, yet the row keeps the chart cell and its height.
        QString chart;
    } cases[] = {
        {"note", message(1, "ms", ten, ten + ten), ActivityRow::Cell::Zero, 20 + 40 + 80, true, ten + ten, ""},
        {"short note", message(4, "ms", "", ""), ActivityRow::Cell::Zero, 90, true, "", ""},
        {"stock query", message(3, "ss", ten, ten, R"({"fullcode":"sh600000"})"), ActivityRow::Cell::Three, 20 + 20 + 140, true,
         ten, "sh600000"},
        {"short stock query", message(3, "ss", "t", "", R"({"fullcode":"sz000001"})"), ActivityRow::Cell::Three, 165, true, "",
         "sz000001"},
        {"other stock message", message(3, "fr", ten + ten, ten, R"({"fullcode":"sh601318"})"), ActivityRow::Cell::Three,
         40 + 180, false, ten, "sh601318"},
        {"stock message without JSON", message(3, "ss", "t", "c", "sh600000"), ActivityRow::Cell::Three, 20 + 20 + 140, true, "c",
         ""},
        {"other kind", message(2, "ms", ten, ten), ActivityRow::Cell::Zero, 90, true, ten, ""},
        {"other kind, long", message(7, "ms", ten + ten, ten + ten), ActivityRow::Cell::Zero, 40 + 40 + 45, true, ten + ten, ""},
        {"news share", message(4, "newsd", "", "ignored", R"({"title":"券商上调预测"})"), ActivityRow::Cell::Zero, 20 + 80, true,
         QStringLiteral("券商上调预测"), ""},
        {"news share, number title", message(1, "newsd", ten, "c", R"({"title":12})"), ActivityRow::Cell::Zero, 20 + 20 + 80, true,
         "12", ""},
        {"news share, no JSON", message(1, "newsd", ten, "c", "{"), ActivityRow::Cell::Zero, 20 + 80, true, "", ""},
        {"line breaks", message(1, "ms", "a<br/>b", "c<br/>d<br>e"), ActivityRow::Cell::Zero, 20 + 20 + 80, true, "c\nd\ne", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const ActivityRow row = ActivityRow::of(c.msg, stubMeasure);
        EXPECT_EQ(row.cell, c.cell);
        EXPECT_EQ(row.height, c.height);
        EXPECT_EQ(row.contentShown, c.contentShown);
        EXPECT_EQ(row.content, c.content);
        EXPECT_EQ(row.chartFullcode, c.chart);
        EXPECT_EQ(row.identifier(), c.cell == ActivityRow::Cell::Three ? "ActivityTableViewThreeCell" : "ActivityTableViewZeroCell");
    }
    // The table above compares the content only, so the conversion of line breaks in the title is
    // checked here.
    EXPECT_EQ(ActivityRow::of(message(1, "ms", "a<br/>b", ""), stubMeasure).title, "a\nb");
    // The chart: 5 below the content of a stock query, 10 below the title otherwise.
    const ActivityRow ss = ActivityRow::of(message(3, "ss", ten, ten + ten), stubMeasure);
    // 20 for the title, a gap of 5, 40 for the content and 5 more: 70 below TitleTop. In the
    // second message the same content is not shown, so the chart moves up to 30 below TitleTop.
    EXPECT_EQ(ss.chartTop(), ActivityRow::TitleTop + 20 + 5 + 40 + 5);
    const ActivityRow other = ActivityRow::of(message(3, "x", ten, ten + ten), stubMeasure);
    EXPECT_EQ(other.chartTop(), ActivityRow::TitleTop + 20 + 10);
}

// The page as the tabs see it: what they asked for, in order.
class RecordingPage : public TagSelectViewDelegate {
public:
    // Shows and hides are counted separately so that tests can compare the two: a request that
    // ends on some path without hiding the progress display leaves them unequal.
    void showReqHUD() override { ++shown; }
    void hideReqHUD() override { ++hidden; }
    void showMessageToast(const QString &text) override { toasts << text; }
    QString getTheUserId() const override { return viewer; }
    QString getPickUserId() const override { return picked; }
    void goToOtherPage(const QString &className) override { pages << className; }
    void setParamToDictionary(const QString &model, const QVariant &value, const QString &key) override
    {
        // Flattens the dictionary name and the key into one, so a test reads a value back as, say,
        // ChatDict + "/userId".
        params.insert(model + "/" + key, value);
    }

    // The signed-in user, as opposed to the user whose page is shown. The friends test needs this
    // id to be among the friends of 10004.
    QString viewer = "10001";
    QString picked = "10004";
    int shown = 0;
    int hidden = 0;
    QStringList toasts;
    QStringList pages;
    QVariantMap params;
};

// Tests the three list tabs without the page around them. Each test gets a fresh recorder, because
// the framework builds a new fixture object per test, and the recorder outlives the views that
// point to it, since those are locals of the test body.
class FriendHomeListsTest : public FriendsFixture {
protected:
    RecordingPage page;
};

TEST_F(FriendHomeListsTest, ActivityCursorsPagesAndTheEnd)
{
    ActivityTableView view(QRect(0, 0, 320, 378));
    view.setTagSelectViewDelegate(&page);
    view.setMeasure(stubMeasure);
    view.loadTheActivityData();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !view.isLoading(); }, 10000));
    // The request is the user id and a time cursor joined by "~". The first cursor is 14 nines,
    // which sorts after any message time of that width, such as 20261201000000, so the first page
    // begins with the newest message.
    EXPECT_EQ(standin().lastRequest("getMsgDynamicByUserId").field("getMsgDynamicByUserId"), "10004~99999999999999");
    ASSERT_EQ(view.tableData().size(), 10);
    EXPECT_EQ(view.tableView()->numberOfRowsInSection(0), 10);
    EXPECT_EQ(view.rows().size(), 10);
    // The tab loads once: selecting it again sends nothing.
    view.loadTheActivityData();
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(standin().requestCount("getMsgDynamicByUserId"), 1);

    // Pulling up: the last row's time is the cursor.
    const QString last = view.tableData().last().msgTime;
    view.refreshTableFooterDidTriggerRefresh(view.refreshTableView()->footerView());
    // The flag must be up as soon as the pull is handled, before any reply, and is checked again
    // after the load, when it must be down.
    EXPECT_TRUE(view.refreshTableFooterDataSourceIsLoading(nullptr));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !view.isLoading(); }, 10000));
    EXPECT_EQ(standin().lastRequest("getMsgDynamicByUserId").field("getMsgDynamicByUserId"), "10004~" + last);
    EXPECT_EQ(view.tableData().size(), 20);
    // Times are digit texts of equal width, so comparing them as text orders them by time.
    // Strictly less means that the row used as cursor is not delivered a second time.
    EXPECT_LT(view.tableData().at(10).msgTime, last);
    EXPECT_FALSE(view.refreshTableFooterDataSourceIsLoading(nullptr));

    // An empty page is the end.
    standin().setReply("getMsgDynamicByUserId", QByteArray(R"({"success":true,"msgDyList":[]})"));
    view.refreshTableFooterDidTriggerRefresh(view.refreshTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !view.isLoading(); }, 10000));
    EXPECT_EQ(page.toasts, QStringList{ActivityTableView::LastRecordText});
    // The end of the list adds a toast but must leave the 20 loaded rows in place.
    EXPECT_EQ(view.tableData().size(), 20);
    EXPECT_EQ(page.shown, page.hidden);

    // The rows are the stand-in's kinds, measured as the table asks.
    for (int i = 0; i < view.tableData().size(); ++i)
        EXPECT_EQ(view.heightForRowAtIndexPath(view.tableView(), ui::IndexPath(0, i)), view.rows().at(i).height);
}

TEST_F(FriendHomeListsTest, ActivityFailuresAndOddReplies)
{
    const struct {
        const char *label;
        QByteArray reply; // empty: a refused connection
        int status;
        int rows;
        QString toast;
        // Whether the next selection of the tab may load again. Failures set it back to true. A
        // reply that lacks a usable list counts as an empty page instead, so it gives the toast
        // for the end of the list and does not load again.
        bool rearmed;
    } cases[] = {
        {"not an object", "[1,2]", 200, 0, ActivityTableView::FailedText, true},
        {"null", "null", 200, 0, ActivityTableView::FailedText, true},
        {"refused", R"({"success":false})", 200, 0, ActivityTableView::FailedText, true},
        {"no list", R"({"success":true})", 200, 0, ActivityTableView::LastRecordText, false},
        {"list an object", R"({"msgDyList":{"a":1}})", 200, 0, ActivityTableView::LastRecordText, false},
        {"non-objects skipped",
         R"({"msgDyList":[1,"x",null,{"tpType":"1","msgLevel":"a","isVip":"1","title":"<b>t</b>","content":"c","msgTime":"20261201000000"}]})",
         200, 1, {}, false},
        {"refused connection", {}, 0, 0, ActivityTableView::FailedText, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Declared before the view, which keeps a pointer to it: locals are destroyed in reverse
        // order, so the view goes first.
        RecordingPage p;
        // This changes the address for all requests that follow, so the refused connection has to
        // stay the last case.
        if (c.reply.isEmpty())
            pointBaseUrlsAt(1);
        else
            standin().setReply("getMsgDynamicByUserId", c.reply, c.status);
        ActivityTableView view(QRect(0, 0, 320, 378));
        view.setTagSelectViewDelegate(&p);
        view.loadTheActivityData();
        ASSERT_TRUE(qmxtest::waitFor([&] { return !view.isLoading(); }, 15000));
        // The one good row comes from a list with a number, a text and a null in front of it. Its
        // tpType and isVip are texts and its msgLevel is not a number, and it must still be kept.
        EXPECT_EQ(view.tableData().size(), c.rows);
        EXPECT_EQ(p.toasts, c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        EXPECT_EQ(view.bReqActivity(), c.rearmed);
        EXPECT_EQ(p.shown, p.hidden);
        if (c.rows == 1) {
            EXPECT_EQ(view.tableData().first().title, "<b>t</b>") << "shown as plain text";
            // Called directly on the data source, this hands over a new cell that no table owns,
            // so the test deletes it below.
            auto *cell = qobject_cast<ActivityCell *>(view.cellForRowAtIndexPath(view.tableView(), ui::IndexPath(0, 0)));
            ASSERT_NE(cell, nullptr);
            auto *title = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), ActivityCell::TitleTag));
            ASSERT_NE(title, nullptr);
            // A QLabel guesses the format by default and would draw this title in bold. Plain text
            // keeps what another user wrote from being read as markup.
            EXPECT_EQ(title->textFormat(), Qt::PlainText);
            delete cell;
        }
    }
    // Without the shown user's id nothing is sent.
    RecordingPage nobody;
    // An empty id would produce a request with nothing before the "~". The load has to stop before
    // sending, so the flag is checked at once, without a wait.
    nobody.picked.clear();
    const int before = standin().requestCount("getMsgDynamicByUserId");
    ActivityTableView view(QRect(0, 0, 320, 378));
    view.setTagSelectViewDelegate(&nobody);
    view.loadTheActivityData();
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(standin().requestCount("getMsgDynamicByUserId"), before);
}

TEST_F(FriendHomeListsTest, WatchListRowsFollowTheQuotesAndATapOpensTheRowsStock)
{
    standin().setReply("view", QByteArray(R"({"success":true,"mystocks":[
        {"fullcode":"sh600000","stockname":"浦发银行","stockreals":"s_sh600000"},
        {"fullcode":"sz000001","stockname":"平安银行","stockreals":"s_sz000001"},
        {"fullcode":"sh601318","stockname":"中国平安","stockreals":"s_sh601318"}]})"));
    // The second stock has no quote; the first's values come as texts; the third falls.
    standin().setReply("fullcodes", QByteArray(R"({"s_sh600000":{"jc":"浦发银行","zjcj":"10.5","rate":"0"},
        "s_sz000001":null,"s_sh601318":{"jc":"中国平安","zjcj":48.26,"rate":-1.5}})"));
    MyStockTableView view(QRect(0, 0, 320, 378));
    view.setTagSelectViewDelegate(&page);
    view.reqUserStock("10004");
    // The load is two requests in a row, the list and then the quotes for its codes. Counting the
    // second request as well keeps a moment between the two from being taken for the end.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("fullcodes") == 1 && !view.isLoading(); }, 10000));
    EXPECT_EQ(standin().lastRequest("view").field("userId"), "10004");
    // Each code is followed by a comma, the last one too. The codes come from "stockreals" and
    // keep the order of the list.
    EXPECT_EQ(standin().lastRequest("fullcodes").field("fullcodes"), "s_sh600000,s_sz000001,s_sh601318,");
    EXPECT_EQ(view.codeString(), "s_sh600000,s_sz000001,s_sh601318,");
    // Three stocks but two rows: the stock whose quote is null is dropped, so row numbers match
    // the quotes and no longer the watch list.
    ASSERT_EQ(view.stockInfoArray().size(), 2);
    EXPECT_EQ(view.numberOfRowsInSection(&view, 0), 2);
    EXPECT_EQ(page.shown, page.hidden);
    EXPECT_TRUE(MyStockParser::cachedMyStocks().isEmpty()) << "a friend's list is not the viewer's";

    // Zero is a rise (red); a fall is green; prices and changes with two decimals.
    const struct {
        int row;
        QString price, rate;
        QColor colour;
    } rows[] = {{0, "10.50", "0.00", friends::colors::stockRise}, {1, "48.26", "-1.50", friends::colors::stockFall}};
    for (const auto &r : rows) {
        // The cell belongs to the caller here as well, and the smart pointer frees it at the end
        // of each round.
        std::unique_ptr<ui::TableViewCell> cell(view.cellForRowAtIndexPath(&view, ui::IndexPath(0, r.row)));
        auto *price = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), MyStockCell::PriceTag));
        auto *rate = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), MyStockCell::RateTag));
        ASSERT_TRUE(price && rate);
        EXPECT_EQ(price->text(), r.price);
        EXPECT_EQ(rate->text(), r.rate);
        EXPECT_EQ(rate->palette().color(QPalette::WindowText), r.colour);
        EXPECT_EQ(price->palette().color(QPalette::WindowText), r.colour);
    }
    // The second row shows the third stock and opens it.
    view.didSelectRowAtIndexPath(&view, ui::IndexPath(0, 1));
    EXPECT_EQ(page.params.value(QuotationStock + "/fullcode").toString(), "sh601318");
    EXPECT_EQ(page.params.value(QuotationStock + "/stockName").toString(), QStringLiteral("中国平安"));
    EXPECT_EQ(page.pages, QStringList{"StockViewController"});
    // Loaded once.
    view.reqUserStock("10004");
    EXPECT_EQ(standin().requestCount("view"), 1);
}

TEST_F(FriendHomeListsTest, WatchListFailuresRearmTheLoad)
{
    const struct {
        const char *label;
        const char *failing;
        QByteArray reply;
        int status;
        // One text for the list and another for the quotes. In the refused case the server sends a
        // message of its own, but the toast is still the fixed text.
        QString toast;
    } cases[] = {{"list", "view", "<html>busy</html>", 500, MyStockTableView::ListFailedText},
                 {"list refused", "view", R"({"success":false,"errmsg":"只能查看好友的自选股"})", 200, MyStockTableView::ListFailedText},
                 {"quotes", "fullcodes", "<html>busy</html>", 500, MyStockTableView::QuoteFailedText}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        RecordingPage p;
        standin().setReply(c.failing, c.reply, c.status);
        MyStockTableView view(QRect(0, 0, 320, 378));
        view.setTagSelectViewDelegate(&p);
        view.reqUserStock("10004");
        // Waits for the toast and not for the loading flag, because the toast is the sign that the
        // failure was handled.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !p.toasts.isEmpty(); }, 10000));
        EXPECT_EQ(p.toasts, QStringList{c.toast});
        EXPECT_TRUE(view.bReqStock());
        EXPECT_EQ(p.shown, p.hidden);
        standin().clearReply(c.failing);
        // The next selection loads again, from the watch list.
        const int lists = standin().requestCount("view");
        view.reqUserStock("10004");
        ASSERT_TRUE(qmxtest::waitFor([&] { return !view.isLoading() && !view.stockInfoArray().isEmpty(); }, 10000));
        EXPECT_EQ(standin().requestCount("view"), lists + 1);
        EXPECT_EQ(view.stockInfoArray().size(), accounts->account("10004")->watchList.size());
    }
    // A list of the wrong type: no stocks, no rows, no crash.
    RecordingPage p;
    standin().setReply("view", QByteArray(R"({"success":true,"mystocks":{"a":1}})"));
    MyStockTableView view(QRect(0, 0, 320, 378));
    view.setTagSelectViewDelegate(&p);
    view.reqUserStock("10004");
    // An object in place of the list is treated as an empty watch list. The wait also covers the
    // progress display, which has to be hidden on this path too.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !view.isLoading() && p.shown == p.hidden; }, 10000));
    EXPECT_TRUE(view.stockArray().isEmpty());
    EXPECT_EQ(view.numberOfRowsInSection(&view, 0), 0);
}

TEST_F(FriendHomeListsTest, FriendsExpandCollapseAndAdd)
{
    FriendsTableView view(QRect(0, 0, 320, 378));
    view.setTagSelectViewDelegate(&page);
    view.show();
    view.requstFriendsData("10004");
    ASSERT_TRUE(qmxtest::waitFor([&] { return !view.isLoading(); }, 10000));
    EXPECT_EQ(standin().lastRequest("viewFriendsMoreWithCache").field("userId"), "10004");
    QStringList ids;
    for (const auto &row : view.dataArr())
        ids << row.dataItem.userId;
    EXPECT_EQ(ids, accounts->social().friendsOf("10004"));
    // The steps below need the viewer and at least one other friend in the list.
    ASSERT_GE(ids.size(), 2);
    ui::TableView *table = view.tvFriends();
    EXPECT_EQ(view.heightForRowAtIndexPath(table, ui::IndexPath(0, 0)), 65);

    // Open the first friend: a detail row right below it, the arrow turned a quarter.
    view.didSelectRowAtIndexPath(table, ui::IndexPath(0, 0));
    // An open friend is a second entry in the data, directly after the first, so rows further down
    // move by one. Both entries carry isAttached, and subCell tells the detail row apart, which is
    // how its height becomes 157 instead of 65.
    ASSERT_EQ(view.dataArr().size(), ids.size() + 1);
    EXPECT_TRUE(view.dataArr().at(0).isAttached);
    EXPECT_TRUE(view.dataArr().at(1).subCell);
    EXPECT_TRUE(view.dataArr().at(1).isAttached);
    EXPECT_EQ(view.dataArr().at(1).dataItem.userId, ids.at(0));
    EXPECT_EQ(view.heightForRowAtIndexPath(table, ui::IndexPath(0, 1)), 157);
    EXPECT_EQ(table->numberOfRowsInSection(0), ids.size() + 1);
    // Asks the table for the cell it already shows, in contrast to the data source call in the
    // other tests, so the cell stays the table's and is not deleted here.
    auto *main = qobject_cast<FriendHomeFriendsMainCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_NE(main, nullptr);
    // The arrow turns in an animation; read too early, the transform would be somewhere between
    // the two positions. The rounding to whole points below takes away the small error of a
    // computed quarter turn.
    ASSERT_TRUE(qmxtest::waitForAnimations(&view));
    EXPECT_EQ(ui::transform(main->arrow()).map(QPointF(1, 0)).toPoint(), QPoint(0, 1)) << "a quarter turn";
    // A tap on the detail row does nothing.
    view.didSelectRowAtIndexPath(table, ui::IndexPath(0, 1));
    EXPECT_EQ(view.dataArr().size(), ids.size() + 1);

    // The add key: the viewer is among the shown user's friends and cannot add themself.
    const int self = int(ids.indexOf(page.viewer));
    ASSERT_GE(self, 0);
    // Closed first so that the data has one entry per friend again and the index found above
    // points to the viewer's row.
    view.didSelectRowAtIndexPath(table, ui::IndexPath(0, 0)); // close the first again
    EXPECT_EQ(view.dataArr().size(), ids.size());
    EXPECT_FALSE(view.dataArr().at(0).isAttached);
    ASSERT_TRUE(qmxtest::waitForAnimations(&view));
    EXPECT_TRUE(ui::transform(main->arrow()).isIdentity());
    view.didSelectRowAtIndexPath(table, ui::IndexPath(0, self));
    auto *detail = qobject_cast<FriendHomeFriendsDetailCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, self + 1)));
    ASSERT_NE(detail, nullptr);
    detail->addButton()->click();
    EXPECT_EQ(page.toasts, QStringList{FriendsTableView::SelfText});
    EXPECT_TRUE(page.pages.isEmpty());
    // If the viewer is at 0, the open detail row takes 1 and the next friend is at 2. If the
    // viewer is further down, row 0 is another friend and is not moved by a detail row below it.
    const int other = self == 0 ? 2 : 0; // the row of another friend once the viewer's row is open
    view.didSelectRowAtIndexPath(table, ui::IndexPath(0, other));
    // Read after the tap, because opening a row changes the data. The add call below gets the
    // index of the detail row, one after the friend's own, and has to find the same id.
    const QString otherId = view.dataArr().at(other).dataItem.userId;
    view.addFriendPressed(other + 1);
    EXPECT_EQ(page.params.value(ChatDict + "/userId").toString(), otherId);
    EXPECT_EQ(page.pages, QStringList{"RAAddFriendText"});
    // The detail row shows the friend's texts.
    auto *shown = qobject_cast<FriendHomeFriendsDetailCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, other + 1)));
    ASSERT_NE(shown, nullptr);
    const StandinAccount a = *accounts->account(otherId);
    EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(shown->contentView(), FriendHomeFriendsDetailCell::StockAgeTag))->text(),
              friendhome::stockAgeText(a.stockAge));
    EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(shown->contentView(), FriendHomeFriendsDetailCell::StyleTag))->text(),
              friendhome::investmentStyleText(a.investmentStyle));
    // Loaded once.
    view.requstFriendsData("10004");
    EXPECT_EQ(standin().requestCount("viewFriendsMoreWithCache"), 1);
}

TEST_F(FriendHomeListsTest, FriendsOddRepliesAndFailures)
{
    const struct {
        const char *label;
        QByteArray reply;
        int status;
        int rows;
        // Only the server error counts as a failure, with a toast and a tab that loads again. A
        // null list or an object in its place means no friends and no toast. The third reply has
        // no "success" at all and its list is still read.
        bool failed;
    } cases[] = {
        {"fList null", R"({"success":true,"fList":null})", 200, 0, false},
        {"fList an object", R"({"success":true,"fList":{"userId":"1"}})", 200, 0, false},
        {"non-objects skipped", R"({"fList":[1,"x",{"userId":"30001","name":"<i>x</i>","stockAge":"9"}]})", 200, 1, false},
        {"server error", "<html>busy</html>", 500, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        RecordingPage p;
        standin().setReply("viewFriendsMoreWithCache", c.reply, c.status);
        FriendsTableView view(QRect(0, 0, 320, 378));
        view.setTagSelectViewDelegate(&p);
        view.requstFriendsData("10004");
        ASSERT_TRUE(qmxtest::waitFor([&] { return !view.isLoading(); }, 10000));
        EXPECT_EQ(view.dataArr().size(), c.rows);
        EXPECT_EQ(view.bReqFriends(), c.failed);
        EXPECT_EQ(p.toasts, c.failed ? QStringList{FriendsTableView::FailedText} : QStringList());
        EXPECT_EQ(p.shown, p.hidden);
        if (c.rows == 1) {
            // Opens the friend so that row 1 is the detail row. Its stock age is the text "9",
            // which has to be accepted as a number and then comes out blank for lack of a matching
            // text.
            view.didSelectRowAtIndexPath(view.tvFriends(), ui::IndexPath(0, 0));
            std::unique_ptr<ui::TableViewCell> cell(view.cellForRowAtIndexPath(view.tvFriends(), ui::IndexPath(0, 1)));
            EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), FriendHomeFriendsDetailCell::StockAgeTag))->text(),
                      QString());
        }
    }
    // A verified user: the table goes, the note shows, nothing is asked.
    FriendsTableView view(QRect(0, 0, 320, 378));
    view.vUserUnableShowFriends();
    // isHidden() reports an explicit hide. isVisible() would prove nothing here, as the view
    // itself is never shown.
    EXPECT_TRUE(view.tvFriends()->isHidden());
    auto *note = view.findChild<QLabel *>("unableLabel");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), FriendsTableView::UnableText);
}

TEST_F(FriendHomeTest, AFriendsPageWalksItsFourTabs)
{
    auto *page = openHome("10004");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->segmentsShown());
    QMXSegmentedControl *tabs = page->segmentedControl();
    EXPECT_EQ(tabs->numberOfSegments(), 4);
    EXPECT_EQ(tabs->selectedSegmentIndex(), 0);
    EXPECT_EQ(tabs->titleColor(false), ui::colors::white);
    EXPECT_EQ(tabs->titleColor(true), friends::colors::segmentBackground);
    EXPECT_EQ(page->frontTab(), page->dataView());
    // The tabs must have their size before any of them is selected, since they share the same
    // content area and are only brought to the front.
    for (QWidget *tab : {static_cast<QWidget *>(page->activityTableView()), static_cast<QWidget *>(page->myStockTableView()),
                         static_cast<QWidget *>(page->friendsTableView())})
        EXPECT_EQ(tab->size(), page->tagSelectView()->size());
    // Waits until none of the three lists is loading. An idle tab passes at once, so this works
    // because the click on a segment raises the flag before it returns.
    const auto settle = [page] {
        return qmxtest::waitFor([page] { return !page->activityTableView()->isLoading() && !page->myStockTableView()->isLoading()
                                                && !page->friendsTableView()->isLoading(); }, 10000);
    };

    tabs->segmentAt(1)->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(page->frontTab(), page->activityTableView());
    EXPECT_EQ(page->activityTableView()->tableData().size(), 10);
    qmxtest::screenshot(page, "friends_home_activity");

    tabs->segmentAt(2)->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(page->frontTab(), page->myStockTableView());
    QStringList shown;
    for (const StockMaxChangeAmt &q : page->myStockTableView()->stockInfoArray())
        shown << q.fdm;
    // Compares the watch list and not the rows: a stock without a quote would be missing from
    // stockInfoArray().
    EXPECT_EQ(page->myStockTableView()->stockArray().size(), accounts->account("10004")->watchList.size());
    EXPECT_FALSE(shown.isEmpty());
    qmxtest::screenshot(page, "friends_home_stocks");

    tabs->segmentAt(3)->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(page->frontTab(), page->friendsTableView());
    ASSERT_FALSE(page->friendsTableView()->dataArr().isEmpty());
    page->friendsTableView()->didSelectRowAtIndexPath(page->friendsTableView()->tvFriends(), ui::IndexPath(0, 0));
    qmxtest::waitForAnimations(page);
    qmxtest::wait(500); // the avatars arrive
    qmxtest::screenshot(page, "friends_home_friends");

    // Back and forth: each tab loaded once.
    tabs->segmentAt(1)->click();
    tabs->segmentAt(0)->click();
    EXPECT_EQ(page->frontTab(), page->dataView());
    // The activity tab has been selected twice by now, and the count of one covers the whole test.
    EXPECT_EQ(standin().requestCount("getMsgDynamicByUserId"), 1);
    EXPECT_EQ(standin().requestCount("viewFriendsMoreWithCache"), 1);
}

TEST_F(FriendHomeTest, AVerifiedFriendsFriendsTabAsksNothing)
{
    StandinAccount a = *accounts->account("10003");
    a.isVip = 1;
    a.vipDes = QStringLiteral("知名财经博主");
    accounts->updateAccount(a);
    auto *page = openHome("10003");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->segmentsShown());
    page->segmentedControl()->segmentAt(3)->click();
    EXPECT_EQ(page->frontTab(), page->friendsTableView());
    // Checked right after the click, without a wait: for a verified user the tab must not even
    // start a load. It still comes to the front, with its table hidden.
    EXPECT_FALSE(page->friendsTableView()->isLoading());
    EXPECT_EQ(standin().requestCount("viewFriendsMoreWithCache"), 0);
    EXPECT_TRUE(page->friendsTableView()->tvFriends()->isHidden());
    qmxtest::screenshot(page, "friends_home_verified_friend");
}

TEST_F(FriendHomeTest, IdsWithPathCharactersShowNobody)
{
    // An id is refused as a whole and no digits are picked out of it, otherwise two of these would
    // open the page of 10003. The dictionary entry is thus held to the same rule as the message
    // parameters in OpeningForms.
    for (const char *id : {"../10003", "10003/..", "/"}) {
        SCOPED_TRACE(id);
        QMXCache::shareQMXCache().putValueToParamDictionary(FriendHomeDict, QString::fromLatin1(id), "FriendHeadUserId");
        auto *page = open<FriendHomeViewController>("FriendHomeViewController");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(qmxtest::waitFor([page] { return !page->isLoading(); }, 10000));
        // Gives a reply that should not exist time to arrive, so that a name or tabs filled in
        // late would still fail the checks below.
        qmxtest::wait(100);
        EXPECT_EQ(page->nameLabel()->text(), QString());
        EXPECT_FALSE(page->segmentsShown());
        EXPECT_EQ(page->friendDetailItem().userId, QString());
        page->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

} // namespace
