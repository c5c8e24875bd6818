#pragma once

#include <functional>
#include <memory>

class QObject;

namespace platform {

class AddressBook;
class MediaSession;
class Analytics;
class PhotoPicker;
class RemoteNotifications;
class SmsComposer;
class SocialApp;
class Speech;
class UrlOpener;

// The device services of the process. Each is created on first use with its desktop
// implementation; tests install their own (TestAddressBook, TestAnalytics, ...) before the code
// under test asks. The services are used from the main thread (the address book and analytics
// also from workers) and live until the application object is destroyed.
class Services {
public:
    static Analytics &analytics();
    static RemoteNotifications &remoteNotifications();
    static AddressBook &addressBook();
    static PhotoPicker &photoPicker();
    static Speech &speech();
    static SmsComposer &smsComposer();
    static SocialApp &weChat();
    static SocialApp &qq();
    static SocialApp &weibo();
    static UrlOpener &urlOpener();
    static MediaSession &mediaSession();

    // Installing a service replaces (and destroys) the one in use; null goes back to the
    // desktop one at the next use. Callers must not keep references across a replacement.
    static void setAnalytics(std::unique_ptr<Analytics> service);
    static void setRemoteNotifications(std::unique_ptr<RemoteNotifications> service);
    static void setAddressBook(std::unique_ptr<AddressBook> service);
    static void setPhotoPicker(std::unique_ptr<PhotoPicker> service);
    static void setSpeech(std::unique_ptr<Speech> service);
    static void setSmsComposer(std::unique_ptr<SmsComposer> service);
    static void setWeChat(std::unique_ptr<SocialApp> service);
    static void setQQ(std::unique_ptr<SocialApp> service);
    static void setWeibo(std::unique_ptr<SocialApp> service);
    static void setUrlOpener(std::unique_ptr<UrlOpener> service);
    static void setMediaSession(std::unique_ptr<MediaSession> service);

    // Drops every installed service (the next use creates the desktop ones).
    static void reset();
};

// Runs `fn` later on the main thread, from the event loop; not at all when `context` was given
// and has been destroyed by then. The services answer their callbacks through it, so that a
// caller never sees its callback run inside the call that asked.
void callLater(const QObject *context, std::function<void()> fn);

} // namespace platform
