// A user's home page: the texts of the coded fields, the purview rule, the profile tab's layout
// with a stub measurer, the opening forms, the relation outcomes, and against the stand-in a
// friend's, a stranger's, a verified user's and the own page, chat, delete and add.
#include "FriendsFixture.h"

#include "friends/FriendHomeDataLayout.h"
#include "friends/FriendHomeDataView.h"
#include "friends/FriendHomeTexts.h"
#include "friends/FriendHomeViewController.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXZoomingImageView.h"
#include "platform/ActionSheet.h"
#include "platform/ProgressHud.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using friendstest::FriendsFixture;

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
    FriendHomeDataLayout::Input in;
    in.visibleHeight = 400;
    in.description = QString(25, QChar('x')); // three lines: the row grows by 42
    in.rows = QStringList{"a", QString(15, QChar('y')), "c", "d", "e"};
    FriendHomeDataLayout l = FriendHomeDataLayout::compute(in, measure);
    EXPECT_TRUE(l.authenticationBox.isEmpty());
    EXPECT_EQ(l.descriptionRow, QRectF(0, 10, 320, 83));
    EXPECT_EQ(l.block.top(), 103);
    EXPECT_EQ(l.rows.at(0), QRectF(0, 0, 320, 41));
    EXPECT_EQ(l.rows.at(1), QRectF(0, 41, 320, 62));
    EXPECT_EQ(l.rows.at(2).top(), 103);
    EXPECT_EQ(l.block.height(), 103 + 3 * 41);
    EXPECT_TRUE(l.deleteButton.isEmpty());
    EXPECT_EQ(l.contentHeight, 400) << "the visible height stays when the block fits (bottom 329 + 10)";

    in.visibleHeight = 200;
    EXPECT_EQ(FriendHomeDataLayout::compute(in, measure).contentHeight, l.block.bottom() + 10);

    // Verified and a friend: the box heads the tab, the button follows the block.
    in.verified = true;
    in.vipDes = QString(12, QChar('v'));
    in.isFriend = true;
    l = FriendHomeDataLayout::compute(in, measure);
    EXPECT_EQ(l.authenticationBox, QRectF(0, 10, 320, 62));
    EXPECT_EQ(l.authenticationLabel.width(), 185);
    EXPECT_EQ(l.descriptionRow.top(), 82);
    EXPECT_EQ(l.deleteButton, QRectF(0, l.block.bottom() + 20, 320, 45));
    EXPECT_EQ(l.contentHeight, l.block.bottom() + 85);
    // Labels are never lower than 21.
    const auto nothing = [](const QString &, qreal, qreal, bool) { return 0.0; };
    EXPECT_EQ(FriendHomeDataLayout::compute(in, nothing).rowLabels.at(0).height(), 21);
}

class FriendHomeTest : public FriendsFixture {
protected:
    QStringList testScreens() const { return FriendsFixture::testScreens() + QStringList{"ChatViewController"}; }

    void SetUp() override
    {
        FriendsFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.remove("FriendHomeViewController");
        r.add<FriendHomeViewController>("FriendHomeViewController");
        r.add("ChatViewController", [] {
            auto *screen = new FriendsTestScreen;
            screen->setObjectName("ChatViewController");
            return static_cast<ui::ViewController *>(screen);
        });
    }
    void TearDown() override
    {
        ui::ScreenRegistry::instance().remove("ChatViewController");
        FriendsFixture::TearDown();
    }

    FriendHomeViewController *openHome(const QString &userId)
    {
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
        return qmxtest::waitFor([page] { return !page->isLoading() && page->dataView()->friendDetailData().userId == page->shownUserId(); }, 10000)
               && qmxtest::waitFor([page] { return !page->getProgressHUD() || !page->getProgressHUD()->isVisible(); }, 3000);
    }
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
    QMXCache &cache = QMXCache::shareQMXCache();
    const struct {
        QVariant msgParams; // invalid: none
        QString dict;
        QString expected;
    } cases[] = {
        {QStringLiteral("{\"userId\":10002}"), "10004", "10002"},
        {QStringLiteral("not json"), "10004", "10004"},
        {QStringLiteral("{\"userId\":\"10002\"}"), "10004", ""},
        {QVariant(), "10005", "10005"},
        {QVariant(), "", ""},
    };
    for (const auto &c : cases) {
        cache.setCache({});
        if (c.msgParams.isValid())
            cache.putValueToParamDictionary("msg_params", c.msgParams, "msg_params");
        if (!c.dict.isEmpty())
            cache.putValueToParamDictionary(FriendHomeDict, c.dict, "FriendHeadUserId");
        FriendHomeViewController page;
        EXPECT_EQ(page.readUserId(), c.expected) << c.msgParams.toString().toStdString();
        EXPECT_FALSE(cache.getValueFromModelDictionary(FriendHomeDict, "FriendHeadUserId").isValid() && c.expected == c.dict);
    }
}

TEST_F(FriendHomeTest, RelationOutcomes)
{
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
        QMXCache::shareQMXCache().putValueToParamDictionary(FriendHomeDict, c.shown, "FriendHeadUserId");
        auto *page = open<FriendHomeViewController>("FriendHomeViewController");
        ASSERT_TRUE(qmxtest::waitFor([page] { return !page->isLoading(); }, 10000));
        qmxtest::wait(50);
        EXPECT_EQ(buttons(page), c.buttons);
        EXPECT_EQ(page->tagSelectView()->isVisibleTo(page), c.content);
        if (c.content) {
            EXPECT_EQ(page->tagSelectView()->geometry().top(), FriendHomeViewController::ContainerTop);
            EXPECT_EQ(page->tagSelectView()->geometry().bottom() + 1,
                      page->height() - FriendHomeViewController::BottomViewHeight);
        }
        page->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

TEST_F(FriendHomeTest, AFriendsPageChatAndDelete)
{
    // From the friend list, as a tap on the row opens it.
    auto *list = open<FriendListController>("FriendListController");
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, 10000));
    ASSERT_TRUE(storedIds().contains("10004"));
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
    ASSERT_NE(page->dataView()->deleteButton(), nullptr);
    qmxtest::screenshot(page, "friends_home_friend");
    // The avatar's zoom: the large avatar, no swipe-back while it shows.
    EXPECT_FALSE(page->friendDetailItem().maxHeadUrl.isEmpty());
    page->picScalingFocusOnTouchPic(page->focus(), page->headImage());
    EXPECT_EQ(page->focus()->picPath(), page->friendDetailItem().maxHeadUrl);
    EXPECT_FALSE(page->canDragBack());
    page->focusManagerUninstall();
    EXPECT_TRUE(page->canDragBack());

    // Chat: the pair's topic, opened by name.
    standin().setReply("add", QByteArray(R"({"success":true,"ChatMytopic":{"chatTopicId":"777","title":"短线小鹿","count":2}})"));
    page->chatButton()->click();
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == "ChatViewController"; }, 10000));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, "chatTopicId").toString(), "777");
    EXPECT_EQ(standin().lastRequest("add").field("userIds"), demo + ",10004");
    nav()->popViewController(false);
    nav()->finishTransition();

    // Delete: the sheet, then the page closes and the list re-syncs once without the friend.
    const int syncs = standin().requestCount("getFrAction");
    page->dataView()->deleteButton()->click();
    auto *sheet = page->findChild<ui::ActionSheet *>("deleteSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QStringLiteral("删除好友:短线小鹿？"));
    sheet->buttonAtIndex(sheet->destructiveButtonIndex())->click();
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == "FriendListController"; }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([this] { return !storedIds().contains("10004"); }, 10000));
    EXPECT_EQ(standin().requestCount("getFrAction"), syncs + 1);
    EXPECT_FALSE(accounts->social().areFriends(demo, "10004"));
}

TEST_F(FriendHomeTest, AStrangerWithPurviewTwo)
{
    signIn(AccountStore::NewDemoAccount);
    auto *page = openHome("10004");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(buttons(page), "add");
    const QStringList texts = page->dataView()->shownTexts();
    EXPECT_EQ(texts.mid(1, 3), (QStringList{friendhome::SecretText, friendhome::SecretText, friendhome::SecretText}));
    EXPECT_EQ(page->dataView()->deleteButton(), nullptr);
    qmxtest::screenshot(page, "friends_home_stranger");
    page->addFriendButton()->click();
    nav()->finishTransition();
    EXPECT_EQ(topName(), "RAAddFriendText");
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
    own->addFriendButtonPressed();
    EXPECT_EQ(toastText(), FriendHomeViewController::SelfText);
    qmxtest::screenshot(own, "friends_home_own");
    own->goBackWithAnimated(false);
    nav()->finishTransition();

    signIn(AccountStore::NewDemoAccount);
    auto *verified = openHome(demo);
    ASSERT_NE(verified, nullptr);
    EXPECT_EQ(buttons(verified), "add");
    ASSERT_NE(verified->dataView()->authenticationLabel(), nullptr);
    EXPECT_FALSE(verified->dataView()->layout().authenticationBox.isEmpty());
    qmxtest::screenshot(verified, "friends_home_verified");
}

TEST_F(FriendHomeTest, TheSecretaryCannotBeDeletedAndFailuresKeepThePage)
{
    auto *page = openHome("1");
    ASSERT_NE(page, nullptr);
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

} // namespace
