#pragma once

#include <QString>

// The outside platforms the main API builder talks to, and the keys it sends them. Every value is
// a setting whose default is the program's own registration; the group [openapi] of the servers'
// settings file (BaseUrls::settingsFilePath()) overrides any of them:
//   [openapi] weiboBase= qqBase= wechatBase= wechatAppId= wechatSecret= qqAppId= qqClientSecret=
//             testBase= testBase2= speechAppId= speechTimeoutMs= appStoreId= appStoreUrl=
// The two secrets are the program's registration with WeChat and QQ; like tokens they are never
// logged.
// The two test servers have no default: their URL formers answer the empty text until configured.
struct OpenApiSettings {
    QString weiboBase = QStringLiteral("https://api.weibo.com/2/");
    QString qqBase = QStringLiteral("https://graph.qq.com/");
    QString wechatBase = QStringLiteral("https://api.weixin.qq.com/");
    QString wechatAppId = QStringLiteral("wx71fc06e5c39f2b1e");
    QString wechatSecret = QStringLiteral("5e0b7a3f61d2c84e9a7f03b6d5c1e248");
    QString qqAppId = QStringLiteral("457218036");
    // The client secret of QQ's web sign-in (the code exchange of "oauth2.0/token").
    QString qqClientSecret = QStringLiteral("8d3f1a6c09b2e47f5a1c3d8e6b0f2a94");
    QString testBase;  // e.g. http://host:8090/qmx/
    QString testBase2; // e.g. http://host/qmx/
    // The speech recognition service of the stock keyboard's voice input.
    QString speechAppId = QStringLiteral("c3e26f4a");
    int speechTimeoutMs = 20000;
    // The application's page in the store, which the settings' "给我们评分" opens: appStoreUrl
    // with "%1" replaced by appStoreId. Only an http or https address is opened.
    QString appStoreId = QStringLiteral("913024586");
    QString appStoreUrl = QStringLiteral("https://apps.apple.com/cn/app/id%1");

    // Defaults, then the [openapi] group of the INI file at `iniPath` when it exists.
    static OpenApiSettings load(const QString &iniPath);
    // Loaded on first use from BaseUrls::settingsFilePath(), unless setCurrent() came first.
    static OpenApiSettings current();
    static void setCurrent(const OpenApiSettings &settings);
};
