#pragma once

#include "platform/SocialApps.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>

namespace ui {
class ActionSheet;
}

namespace platform {

class StandinShareSheet;

// A third-party app played by the program itself for the demo run against the stand-in servers:
// installed and recent enough. An authorisation shows the sheet "授权登录（演示）" with one button per
// identity, "拒绝授权" and "取消"; the choice comes back, a moment later, as the reply URL the real
// app would open, handed to the reply handler (the application's URL handler):
//   WeChat  "<app id>://oauth?code=..&state=..&errCode=0" (refused -4, cancelled -2)
//   Weibo   "wb<key>://response?statusCode=0&uid=..&access_token=.." (refused -4, cancelled -1)
//   QQ      "tencent<app id>://qzapp?openid=..&access_token=.." ("?error=cancel" otherwise)
// WeChat takes a web-page message on the card "分享到微信（演示）" (StandinShareSheet): "发送" answers
// "<app id>://platformId=wechat?errCode=0", "取消" errCode -2. Other sends are taken and answered
// with nothing.
class StandinSocialApp : public SocialApp {
    Q_OBJECT
public:
    struct Identity {
        QString title;      // the button
        QVariantMap fields; // the reply's fields when it is chosen: WeChat "code"; Weibo "uid" and
                            // "access_token"; QQ "openid" and "access_token"
    };
    using ReplyHandler = std::function<void(const QString &url)>;

    static inline const QString SheetTitle = QStringLiteral("授权登录（演示）");
    static inline const QString RefuseTitle = QStringLiteral("拒绝授权");
    static inline const QString CancelTitle = QStringLiteral("取消");
    // The choices that are no identity.
    static constexpr int Refused = -1;
    static constexpr int Cancelled = -2;

    StandinSocialApp(SocialAppKind kind, const QList<Identity> &identities, ReplyHandler handler,
                     QObject *parent = nullptr);
    ~StandinSocialApp() override;

    bool isInstalled() const override { return true; }
    bool isApiSupported() const override { return true; }
    SocialSendResult send(const SocialRequest &request) override;

    QList<Identity> identities() const { return m_identities; }
    // The reply URL of a choice (an index of identities(), Refused or Cancelled) to `request`.
    QString replyUrl(const SocialRequest &request, int choice) const;
    // The sheet of the authorisation being asked, while it shows.
    ui::ActionSheet *sheet() const;
    // The card of the web-page message being shared, while it shows.
    StandinShareSheet *shareSheet() const;
    // WeChat's answer to a shared message.
    QString shareReplyUrl(bool sent) const;

private:
    QList<Identity> m_identities;
    ReplyHandler m_handler;
    QPointer<ui::ActionSheet> m_sheet;
    QPointer<StandinShareSheet> m_shareSheet;

    SocialSendResult showWebPage(const SocialRequest &request);
};

} // namespace platform
