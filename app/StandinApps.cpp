#include "StandinApps.h"

#include "OpenPlatformStandin.h"
#include "platform/Services.h"
#include "platform/StandinSocialApp.h"
#include "platform/StandinSpeech.h"

#include <QStringList>

QStringList installStandinApps(const OpenPlatformStandin &platforms, const QString &only,
                               std::function<void(const QString &url)> openUrl)
{
    QStringList wanted;
    for (const QString &name : only.split(QLatin1Char(','), Qt::SkipEmptyParts))
        wanted << name.trimmed().toLower();
    const auto identities = [&platforms](const QString &type) {
        QList<platform::StandinSocialApp::Identity> list;
        for (const OpenPlatformStandin::AppChoice &choice : platforms.appChoices(type))
            list.append({choice.title, choice.fields});
        return list;
    };
    QStringList installed;
    const auto wants = [&wanted](const QString &name) { return wanted.isEmpty() || wanted.contains(name); };
    if (wants(QStringLiteral("wechat"))) {
        platform::Services::setWeChat(std::make_unique<platform::StandinSocialApp>(
            platform::SocialAppKind::WeChat, identities(QStringLiteral("weixin")), openUrl));
        installed << QStringLiteral("wechat");
    }
    if (wants(QStringLiteral("weibo"))) {
        platform::Services::setWeibo(std::make_unique<platform::StandinSocialApp>(
            platform::SocialAppKind::Weibo, identities(QStringLiteral("sinawb")), openUrl));
        installed << QStringLiteral("weibo");
    }
    if (wants(QStringLiteral("qq"))) {
        platform::Services::setQQ(std::make_unique<platform::StandinSocialApp>(
            platform::SocialAppKind::QQ, identities(QStringLiteral("qq")), openUrl));
        installed << QStringLiteral("qq");
    }
    // The speech service is no app the user might lack: the voice assistant always has it.
    platform::Services::setSpeech(std::make_unique<platform::StandinSpeech>());
    return installed;
}
