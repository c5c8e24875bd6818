#pragma once

#include "core/QuoteConnection.h"
#include "platform/ViewController.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QMXUser;

namespace platform {
class Sound;
}

// Process-wide notification names posted by the root controller and the application delegate.
inline const QString ReceiveRemoteNotification = QStringLiteral("ReceiveRemoteNotification");
inline const QString RootBackgroundChatFinished = QStringLiteral("RootBackground_Chat_Finished");
inline const QString RootBackgroundChatFailed = QStringLiteral("RootBackground_Chat_Failed");

// The invisible screen at the bottom of the one navigation stack. It holds what the whole process
// shares: the logged-in user (kept in the session), the quote socket, the global flags, a sound
// player, and an owner for requests that must finish after the screen that sent them has closed.
// It never shows anything.
//
// At its first appearance it prepares the documents folder (the seed databases copied from the
// bundle when missing, an empty address-book database) and pushes the start screen
// ("WelcomeViewController", created by name through ui::ScreenRegistry; nothing is pushed when no
// such screen is registered, and the start counts as routed at once: core/StartRoute.h).
class RootController : public ui::ViewController {
    Q_OBJECT
public:
    using QuoteConnectionFactory = std::function<std::unique_ptr<QuoteConnection>()>;

    // How the quote socket is made. Set by the program before the root controller is created;
    // without a factory the root controller has no quote socket (quotationSocket() is null) and
    // sleeping / waking does nothing with it.
    static void setQuoteConnectionFactory(QuoteConnectionFactory factory);
    static bool hasQuoteConnectionFactory();

    // Class name of the start screen pushed at the first appearance.
    static inline const QString StartScreenName = QStringLiteral("WelcomeViewController");
    // Bundle files copied into the documents folder when missing, in this order.
    static QStringList bundledFileNames(); // "qmxDb.sqlite3", "keyboard.sqlite3", "DatabaseVersion.plist"
    static inline const QString AddressBookFileName = QStringLiteral("addrbook.sqlite3");

    explicit RootController(QWidget *parent = nullptr);
    ~RootController() override;

    // The logged-in user; null when logged out. It lives in the session (core/Session.h), where
    // the rest of the program reads it: setting a user signs it in, null (logout) signs out, and
    // the user goes with the root controller.
    QMXUser *user() const;
    std::shared_ptr<QMXUser> sharedUser() const;
    void setUser(std::shared_ptr<QMXUser> user);

    // Null when no factory was set.
    QuoteConnection *quotationSocket() const { return m_quotationSocket.get(); }

    // The market is trading: quote screens keep their 5-second refresh running while set.
    bool isRun() const { return m_isRun; }
    void setIsRun(bool v) { m_isRun = v; }
    // The home screen reloads its lists the next time it is shown.
    bool homeRefresh() const { return m_homeRefresh; }
    void setHomeRefresh(bool v) { m_homeRefresh = v; }
    // After a return from the background, quote screens restart with a full request.
    bool repeat() const { return m_repeat; }
    void setRepeat(bool v) { m_repeat = v; }
    // The application is in the background: remote notifications are not routed.
    bool isBackgroud() const { return m_isBackgroud; }
    void setIsBackgroud(bool v) { m_isBackgroud = v; }
    // The friend list must be fetched from the server again.
    bool isUpDateFriendList() const { return m_isUpDateFriendList; }
    void setIsUpDateFriendList(bool v) { m_isUpDateFriendList = v; }
    // Keeps the home screen's new-message button hidden.
    bool homeNotGetNew() const { return m_homeNotGetNew; }
    void setHomeNotGetNew(bool v) { m_homeNotGetNew = v; }
    // Pending friend requests; a change is told with addFriendNumChanged (the friend list's badge
    // follows it while it is shown).
    int addFriendNum() const { return m_addFriendNum; }
    void setAddFriendNum(int v)
    {
        if (v == m_addFriendNum)
            return;
        m_addFriendNum = v;
        emit addFriendNumChanged(v);
    }
    // A screen has turned the application to landscape.
    bool isRotation() const { return m_isRotation; }
    void setIsRotation(bool v) { m_isRotation = v; }

    // Portrait only.
    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return ui::OrientationMaskPortrait; }

    void viewDidLoad() override;

    // Reopens the quote socket when it is closed.
    void wakeUpApplication();
    // Closes the quote socket.
    void sleepApplication();

    // Routes a push payload ("msgType", "msgLevel", "params", "aps"): chat messages to the open
    // chat or a status-bar banner, friend-list changes to isUpDateFriendList. Nothing while in the
    // background.
    void didReceiveRemoteNotification(const QVariantMap &payload);

    // The status-bar banner "新消息 - <text>".
    void showStatusBar(const QString &text);

    // Callbacks of requests owned by the root controller: they post RootBackgroundChatFinished /
    // RootBackgroundChatFailed with the reply (or the failure) as user info. A reply that is not a
    // dictionary is handed on under "data".
    Q_INVOKABLE void reqRootBackgroundFinished(const QVariant &reply);
    Q_INVOKABLE void reqRootBackgroundFailed(const QVariant &error);

    // Sounds of the bundle (mp3, named without extension).
    void playVoiceByName(const QString &name);          // one-shot; several may overlap
    void playBGVoiceByName(const QString &name);        // looping, one at a time
    void stopPlayVoiceByName(const QString &name);      // only when it is the loaded background sound
    void playVoiceByType(int type, const QString &mp3FileName);
    void playBGVoiceByType(int type, const QString &mp3FileName);
    // Whether sounds of the type may play: only type 1 (the quiz) can be switched off.
    bool getCanPlayVoiceByType(int type) const;
    void setCanPlayVoiceByType(int type, bool canPlay);
    // "RuzevodovirVoice" for type 1, empty for every other type.
    static QString getVoiceTypeKey(int type);
    // The background sound loaded now; empty when none.
    QString voiceName() const { return m_voiceName; }
    // The player behind the sounds (the background sound's state, for callers that show it).
    platform::Sound &soundPlayer() const { return *m_sound; }

    // The documents-folder preparation, run at the first appearance. Copies each bundled file
    // that the folder lacks (a missing bundle file or a failed copy is skipped; a copy is made
    // writable by its owner), then creates an empty address-book database when there is none.
    // `documentsPath` empty: the program's documents folder.
    static void createEditableCopyOfDatabaseIfNeeded(const QString &documentsPath = QString());
    // Keeps the item out of backups. The desktop has no such backup: answers whether the item
    // exists and changes nothing.
    static bool addSkipBackupAttributeToItemAtURL(const QString &path);

signals:
    // The count of pending friend requests changed (setAddFriendNum).
    void addFriendNumChanged(int count);

private:
    void showChatBanner(const QVariantMap &payload);

    std::unique_ptr<QuoteConnection> m_quotationSocket;
    bool m_isRun = true;
    bool m_homeRefresh = true;
    bool m_repeat = false;
    bool m_isBackgroud = false;
    bool m_isUpDateFriendList = false;
    bool m_homeNotGetNew = false;
    int m_addFriendNum = 0;
    bool m_isRotation = false;
    QString m_voiceName;
    platform::Sound *m_sound = nullptr; // child of this controller
};
