// What sharing looks like at phone size: the key's menus, the hot-spot sheet, the binding question
// and the stand-in WeChat card. Each saves a screenshot.
#include "ShareFixture.h"

#include "platform/StandinSocialApp.h"
#include "platform/Bundle.h"
#include "platform/StandinShareSheet.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QLabel>
#include <QPushButton>

using namespace share_test;

namespace {

// Brings the share screens up one at a time, lets their animations settle and takes a screenshot,
// with a few checks on icons, texts and answers along the way. Three of the tests push a KeyHost
// through the fixture and work its key; the WeChat one calls the sharing helper directly and
// answers the card that appears. They all wait and draw on the delegate's window, which window()
// hands them.
class ShareLooksTest : public ShareFixture {
protected:
    QWidget *window() const { return m_delegate->window(); }
};

TEST_F(ShareLooksTest, TheMenusOfTheStockAndTheVoteKeys)
{
    for (const int type : {5, 13}) {
        KeyHost *host = pushHost(type);
        host->key->setText(QStringLiteral("分享"));
        host->key->click();
        // The menu has to be up before the animation wait, which could otherwise end before
        // anything has begun to move.
        ASSERT_TRUE(qmxtest::waitFor([host] { return host->key->isMenuShown(); }));
        qmxtest::waitForAnimations(window());
        const QStringList icons = host->key->menuIcons();
        for (const QString &icon : icons)
            EXPECT_TRUE(platform::Bundle::hasImage(icon)) << icon.toStdString() << " is drawn";
        // The type goes into the name, so the two passes give share_menu_type_5 and
        // share_menu_type_13.
        qmxtest::screenshot(window(), QStringLiteral("share_menu_type_%1").arg(type));
        host->key->dismiss();
        // Back to the root without animation, so the second host is pushed from the same place as
        // the first.
        nav()->popToRootViewController(false);
    }
}

TEST_F(ShareLooksTest, TheHotspotSheet)
{
    KeyHost *host = pushHost(21);
    host->key->setShareActionSheet(21, QStringLiteral("分享文章"),
                                   {"股友吧", "好友圈", "私聊港友", "微信好友", "微信朋友圈", "新浪微博"},
                                   {"menu_left_icon_zizidozidura", "menu_left_icon_friendGround",
                                    "menu_left_icon_quillmarsh", "menu_left_icon_weixin",
                                    "menu_left_icon_pengyouquan", "menu_left_icon_sina"});
    host->key->click();
    ASSERT_TRUE(qmxtest::waitFor([host] { return host->key->actionSheet()->isShowing(); }));
    qmxtest::waitForAnimations(window());
    qmxtest::screenshot(window(), QStringLiteral("share_hotspot_sheet"));
    host->key->dismiss();
}

TEST_F(ShareLooksTest, TheBindingQuestion)
{
    signInAccount(AccountStore::NewDemoAccount);
    KeyHost *host = pushHost(5);
    // The menu entry is called directly, with no sender and no open menu; the wait below shows
    // that this alone starts one Weibo login.
    host->key->menuClicked(nullptr, 6);
    ASSERT_TRUE(qmxtest::waitFor([this] { return weiboLogins() == 1; }, 5000));
    // false asks for an identity that no account is bound to, which is what brings up the
    // question.
    const OpenPlatformIdentity fresh = weiboIdentity(false);
    answerWeiboLogin(0, fresh.id, fresh.accessToken);
    ASSERT_TRUE(qmxtest::waitFor([this] { return alert(QStringLiteral("weiboBindQuestion")) != nullptr; }, 5000));
    ui::AlertView *question = alert(QStringLiteral("weiboBindQuestion"));
    EXPECT_EQ(question->message(), QStringLiteral("您的账号还未绑定新浪微博，是否绑定该微博？"));
    EXPECT_EQ(question->buttonTitleAtIndex(0), QStringLiteral("取消"));
    EXPECT_EQ(question->buttonTitleAtIndex(1), QStringLiteral("绑定"));
    qmxtest::waitForAnimations(window());
    qmxtest::screenshot(window(), QStringLiteral("share_bind_question"));
}

TEST_F(ShareLooksTest, TheStandInWeChatCardAnswersLikeWeChat)
{
    QStringList answers;
    auto app = std::make_unique<platform::StandinSocialApp>(
        platform::SocialAppKind::WeChat, QList<platform::StandinSocialApp::Identity>{},
        [this, &answers](const QString &url) {
            answers << url;
            m_delegate->handleOpenUrl(url);
        });
    // The raw pointer is taken before the move, because app is null once Services owns the object.
    platform::StandinSocialApp *weChat = app.get();
    platform::Services::setWeChat(std::move(app));
    // Sending comes first and cancelling second, so the answers must number one after the first
    // pass and two after the second.
    for (const bool send : {true, false}) {
        ShareToWeiboOrWeixin::sendNewsContentWithTitle(QStringLiteral("快来玩【溪石港】"),
                                                       QStringLiteral("来看看这支股票吧_浦发银行600000 <b>粗</b>"),
                                                       QString(), QStringLiteral("http://127.0.0.1:8080/qmx/weibo/weibo-detail.jsp?id=42"),
                                                       true);
        ASSERT_TRUE(qmxtest::waitFor([weChat] { return weChat->shareSheet() != nullptr; }));
        platform::StandinShareSheet *card = weChat->shareSheet();
        // A QLabel left at its default AutoText would render anything that looks like HTML, so the
        // bold tags would vanish into formatting.
        EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText) << "markup in a message stays text";
        qmxtest::waitForAnimations(window());
        if (send)
            qmxtest::screenshot(window(), QStringLiteral("share_wechat_card"));
        qmxtest::tap(send ? card->sendButton() : card->cancelButton());
        ASSERT_TRUE(qmxtest::waitFor([&] { return answers.size() == (send ? 1 : 2); }));
    }
    // The id is read after the shares, since registration waits for the first WeChat operation.
    // The answers then stand in pass order: 0 for sent, -2 for cancelled.
    const QString id = weChat->appId();
    EXPECT_EQ(answers, QStringList({id + "://platformId=wechat?errCode=0", id + "://platformId=wechat?errCode=-2"}));
}

} // namespace
