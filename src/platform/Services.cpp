/*
 * Keeps one lazily created instance of each device service in a registry guarded by a mutex. The
 * getters go through get(), which builds the desktop implementation when the slot is empty, and
 * the setters through install(), which swaps the slot's content. Whichever fills a slot first also
 * registers destroyAll() to run as the application object goes down. callLater() stands apart from
 * the registry and posts a function to the application's event loop.
 */
#include "platform/Services.h"

#include "platform/AddressBook.h"
#include "platform/MediaSession.h"
#include "platform/Analytics.h"
#include "platform/PhotoPicker.h"
#include "platform/RemoteNotifications.h"
#include "platform/SmsComposer.h"
#include "platform/SocialApps.h"
#include "platform/Speech.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace platform {

namespace {

struct Registry {
    // Guards the slots and the flag below, not the services themselves: a getter's reference is
    // used after the lock is released.
    QMutex mutex;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<RemoteNotifications> remoteNotifications;
    std::unique_ptr<AddressBook> addressBook;
    std::unique_ptr<PhotoPicker> photoPicker;
    std::unique_ptr<Speech> speech;
    std::unique_ptr<SmsComposer> smsComposer;
    std::unique_ptr<SocialApp> weChat;
    std::unique_ptr<SocialApp> qq;
    std::unique_ptr<SocialApp> weibo;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<MediaSession> mediaSession;
    // True while destroyAll() is queued as a post routine, so that it is queued once per
    // application object.
    bool cleanupRegistered = false;
};

// A function-local static is built on first call, and C++ makes that safe when several threads
// arrive together.
Registry &registry()
{
    static Registry r;
    return r;
}

void destroyAll()
{
    // The QObject services go while the application object still exists.
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.analytics.reset();
    r.remoteNotifications.reset();
    r.addressBook.reset();
    r.photoPicker.reset();
    r.speech.reset();
    r.smsComposer.reset();
    r.weChat.reset();
    r.qq.reset();
    r.weibo.reset();
    r.urlOpener.reset();
    r.mediaSession.reset();
    // Qt runs a post routine once, so a service created under a later application object has to
    // register it again.
    r.cleanupRegistered = false;
}

// `slot` is a pointer to a Registry member, which lets one function serve all the services; `make`
// runs only if that slot is empty.
template <typename T, typename Make>
T &get(std::unique_ptr<T> Registry::*slot, Make make)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    std::unique_ptr<T> &p = r.*slot;
    if (!p) {
        // Runs with the mutex held, and QMutex is not recursive by default, so a service's
        // constructor must not call a Services getter or setter.
        p = make();
        if (!r.cleanupRegistered) {
            qAddPostRoutine(destroyAll);
            r.cleanupRegistered = true;
        }
    }
    return *p;
}

template <typename T>
void install(std::unique_ptr<T> Registry::*slot, std::unique_ptr<T> service)
{
    Registry &r = registry();
    // Declared before the inner block so that it outlives the lock taken there.
    std::unique_ptr<T> old;
    {
        QMutexLocker lock(&r.mutex);
        old = std::move(r.*slot);
        r.*slot = std::move(service);
        // Installing null leaves nothing to clean up, so it registers nothing; the next get() does
        // so when it creates the desktop service.
        if (r.*slot && !r.cleanupRegistered) {
            qAddPostRoutine(destroyAll);
            r.cleanupRegistered = true;
        }
    }
    // `old` is destroyed here, outside the lock: its destructor may emit signals.
}

} // namespace

Analytics &Services::analytics()
{
    return get(&Registry::analytics, [] { return std::make_unique<DesktopAnalytics>(); });
}

RemoteNotifications &Services::remoteNotifications()
{
    return get(&Registry::remoteNotifications, [] { return std::make_unique<DesktopRemoteNotifications>(); });
}

AddressBook &Services::addressBook()
{
    return get(&Registry::addressBook, [] { return std::make_unique<DesktopAddressBook>(); });
}

PhotoPicker &Services::photoPicker()
{
    return get(&Registry::photoPicker, [] { return std::make_unique<DesktopPhotoPicker>(); });
}

Speech &Services::speech()
{
    return get(&Registry::speech, [] { return std::make_unique<DesktopSpeech>(); });
}

SmsComposer &Services::smsComposer()
{
    return get(&Registry::smsComposer, [] { return std::make_unique<DesktopSmsComposer>(); });
}

SocialApp &Services::weChat()
{
    // The three social apps share one desktop class and differ by the kind passed here, but each
    // has its own slot and can be replaced separately.
    return get(&Registry::weChat, [] { return std::make_unique<DesktopSocialApp>(SocialAppKind::WeChat); });
}

SocialApp &Services::qq()
{
    return get(&Registry::qq, [] { return std::make_unique<DesktopSocialApp>(SocialAppKind::QQ); });
}

SocialApp &Services::weibo()
{
    return get(&Registry::weibo, [] { return std::make_unique<DesktopSocialApp>(SocialAppKind::Weibo); });
}

UrlOpener &Services::urlOpener()
{
    return get(&Registry::urlOpener, [] { return std::make_unique<DesktopUrlOpener>(); });
}

MediaSession &Services::mediaSession()
{
    return get(&Registry::mediaSession, [] { return std::make_unique<DesktopMediaSession>(); });
}

void Services::setAnalytics(std::unique_ptr<Analytics> s) { install(&Registry::analytics, std::move(s)); }
void Services::setRemoteNotifications(std::unique_ptr<RemoteNotifications> s)
{
    install(&Registry::remoteNotifications, std::move(s));
}
void Services::setAddressBook(std::unique_ptr<AddressBook> s) { install(&Registry::addressBook, std::move(s)); }
void Services::setPhotoPicker(std::unique_ptr<PhotoPicker> s) { install(&Registry::photoPicker, std::move(s)); }
void Services::setSpeech(std::unique_ptr<Speech> s) { install(&Registry::speech, std::move(s)); }
void Services::setSmsComposer(std::unique_ptr<SmsComposer> s) { install(&Registry::smsComposer, std::move(s)); }
void Services::setWeChat(std::unique_ptr<SocialApp> s) { install(&Registry::weChat, std::move(s)); }
void Services::setQQ(std::unique_ptr<SocialApp> s) { install(&Registry::qq, std::move(s)); }
void Services::setWeibo(std::unique_ptr<SocialApp> s) { install(&Registry::weibo, std::move(s)); }
void Services::setUrlOpener(std::unique_ptr<UrlOpener> s) { install(&Registry::urlOpener, std::move(s)); }
void Services::setMediaSession(std::unique_ptr<MediaSession> s) { install(&Registry::mediaSession, std::move(s)); }

// Null empties a slot without creating anything. Each setter takes the lock separately, so every
// old service is destroyed with the mutex free, before the next slot is emptied.
void Services::reset()
{
    setAnalytics(nullptr);
    setRemoteNotifications(nullptr);
    setAddressBook(nullptr);
    setPhotoPicker(nullptr);
    setSpeech(nullptr);
    setSmsComposer(nullptr);
    setWeChat(nullptr);
    setQQ(nullptr);
    setWeibo(nullptr);
    setUrlOpener(nullptr);
    setMediaSession(nullptr);
}

void callLater(const QObject *context, std::function<void()> fn)
{
    // An empty function is dropped here, since calling it later from the event loop would throw.
    if (!fn)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // no event loop will ever run it
    // A null guard alone is ambiguous: it may mean that no context was given or that the context
    // has died. This flag, captured before posting, tells them apart, so a call without context
    // still runs.
    const bool guarded = context != nullptr;
    QPointer<const QObject> guard(context);
    // With the application as receiver, the function runs in the application's thread even when a
    // worker posts it. The queued connection defers it even if the caller is already on that
    // thread.
    QMetaObject::invokeMethod(
        app,
        [guarded, guard, fn = std::move(fn)] {
            if (guarded && !guard)
                return;
            fn();
        },
        Qt::QueuedConnection);
}

} // namespace platform
