/*
 * Fills the platform's service slots with simulated devices and social apps, so that callers of
 * platform::Services reach these objects. One function sets the address book and the text message
 * composer, the other the social apps picked by name and the speech service. Each object is handed
 * over as a unique_ptr, so Services owns it from then on. The two functions share no state and
 * neither relies on the other having run.
 */
#include "StandinApps.h"

#include "FriendDiscoveryStandin.h"
#include "OpenPlatformStandin.h"
#include "platform/AddressBook.h"
#include "platform/Services.h"
#include "platform/StandinSmsComposer.h"
#include "platform/StandinSocialApp.h"
#include "platform/UserDefaults.h"
#include "platform/StandinSpeech.h"

#include <QStringList>

namespace {

// The demo phone's address book: the people of the stand-in's demo vCard, access granted.
class DemoAddressBook : public platform::AddressBook {
public:
    // The book is parsed once, here, and the list is const, so later changes to the demo book do
    // not show in this object.
    DemoAddressBook() : m_people(platform::parseVCards(FriendDiscoveryStore::demoBook())) {}
    platform::AuthorizationStatus authorizationStatus() const override { return platform::AuthorizationStatus::Authorized; }
    void requestAccess(const QObject *context, AccessCallback callback) override
    {
        // The lambda holds its own copy of the callback, since the parameter ends with this call.
        platform::callLater(context, [callback] { callback(true); });
    }
    QList<platform::Contact> contacts() const override { return m_people; }

private:
    const QList<platform::Contact> m_people;
};

} // namespace

void installStandinDevices(std::function<void(const QString &line)> log)
{
    // A vCard the user chose stays the book.
    if (platform::UserDefaults::standard().value(QString::fromLatin1(platform::DesktopAddressBook::kPathKey)).toString().isEmpty())
        platform::Services::setAddressBook(std::make_unique<DemoAddressBook>());
    // The composer outlives this call, so it keeps its own copy of log.
    platform::Services::setSmsComposer(std::make_unique<platform::StandinSmsComposer>(
        [log](const QStringList &recipients, const QString &body) {
            // An empty std::function throws when called, so a caller without a log is allowed for
            // here.
            if (log)
                log(QStringLiteral("text message to %1: %2").arg(recipients.join(QLatin1Char(',')), body));
        }));
}

QStringList installStandinApps(const OpenPlatformStandin &platforms, const QString &only,
                               std::function<void(const QString &url)> openUrl)
{
    // Names match whatever their case and surrounding spaces: "WeChat, qq" becomes "wechat" and
    // "qq". An unknown name matches nothing and is not reported.
    QStringList wanted;
    for (const QString &name : only.split(QLatin1Char(','), Qt::SkipEmptyParts))
        wanted << name.trimmed().toLower();
    // Captures platforms by reference, which holds because it runs only during this call and
    // returns a list of its own.
    const auto identities = [&platforms](const QString &type) {
        QList<platform::StandinSocialApp::Identity> list;
        for (const OpenPlatformStandin::AppChoice &choice : platforms.appChoices(type))
            list.append({choice.title, choice.fields});
        return list;
    };
    QStringList installed;
    // An empty list means no choice was made, so every app is wanted.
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
    // The names come in the order of the blocks above, not in that of only.
    return installed;
}
