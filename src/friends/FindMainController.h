#pragma once

// The find-friends hub: six entries (search, people you may know, invite by text message, invite
// WeChat friends, share to WeChat moments, invite Sina Weibo friends). The three sharing entries
// go through ShareService and are hidden while no service is installed. Every WeChat reply posted
// while the hub exists ("WeixinResp") shows its result alert. The invitation's web address is a
// setting ("ProductWebPageUrl"), by default the main API's base address (with the default page
// path, when one was set).
#include "core/QMXBaseViewController.h"
#include "toolkit/WeiboFriendCheck.h"

#include <memory>

class QPushButton;
namespace ui {
class ScrollView;
}

class FindMainController : public QMXBaseViewController, public WeiboFriendDelegate {
    Q_OBJECT
public:
    static inline const QString WebPageKey = QStringLiteral("ProductWebPageUrl");
    static constexpr int ContentHeight = 425;

    FindMainController();
    ~FindMainController() override;
    void viewDidLoad() override;

    // The invitation's texts.
    static QString webPageUrl();
    // Where the product page lies under the main API's base address when the user set none (the
    // demo run's stand-in serves one); empty: the base address itself.
    static void setDefaultWebPagePath(const QString &path);
    static QString weChatTitle();
    static QString weChatDescription();
    static QString weiboText();
    // The alert a WeChat reply code shows; empty for none (-2, the user cancelled, and others).
    static QString weChatResultText(int code);

    void findFriend();
    void maybeFriend();
    void sendMessage();
    void sendWeiXin();
    void sharePengyouquan();
    void sendWeiBo();
    void shareToWeixinFinish(const QVariantMap &userInfo);

    // ---- WeiboFriendDelegate ----
    void weiboFriendStartLoad(int code) override;
    void weiboFriendStopLoad(int code) override;
    void weiboFriendLoginFinish() override;

    QPushButton *entry(const QString &name) const;

private:
    void sendWeChatInvitation(bool session);

    std::unique_ptr<WeiboFriendCheck> m_wbFriend;
    ui::ScrollView *m_scrollView = nullptr;
};
