/*
 * Starts the application's main flow and serves it while it runs: it creates the quote socket,
 * prepares the files in the documents folder, pushes the start screen, routes push messages and
 * plays sounds. A socket factory has to be registered before the controller is constructed,
 * because only the constructor calls it. viewDidLoad prepares the files first and pushes the start
 * screen last. The user is kept in Session, so the accessors here only forward to it.
 */
#include "core/RootController.h"

#include "platform/ProcessState.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCustomStatusBar.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "core/StartRoute.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/ScreenRegistry.h"
#include "platform/Sound.h"
#include "platform/UserDefaults.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace {

// Built on first use, so the slot exists however early a factory is registered. An empty factory
// means that no socket is created.
RootController::QuoteConnectionFactory &quoteConnectionFactory()
{
    static RootController::QuoteConnectionFactory factory;
    return factory;
}

QString screenClassName(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// Matched against the meta-object's class name, so the core needs no header of the chat screen. If
// that class is renamed without this string, chat messages show a banner even while the chat is
// open.
const QString ChatScreenName = QStringLiteral("ChatViewController");

} // namespace

void RootController::setQuoteConnectionFactory(QuoteConnectionFactory factory)
{
    quoteConnectionFactory() = std::move(factory);
    // The registered callback empties the slot again; setting an empty factory needs no such
    // reset.
    if (quoteConnectionFactory())
        platform::processstate::add([] { quoteConnectionFactory() = {}; });
}

bool RootController::hasQuoteConnectionFactory()
{
    return bool(quoteConnectionFactory());
}

QStringList RootController::bundledFileNames()
{
    return {QStringLiteral("qmxDb.sqlite3"), QStringLiteral("keyboard.sqlite3"), QStringLiteral("DatabaseVersion.plist")};
}

RootController::RootController(QWidget *parent) : ui::ViewController(parent), m_sound(new platform::Sound(this))
{
    setObjectName(QStringLiteral("RootController"));
    // The quote socket connects as soon as it exists.
    if (const QuoteConnectionFactory &factory = quoteConnectionFactory())
        m_quotationSocket = factory();
}

RootController::~RootController()
{
    // Ends the session shared by the whole process, not just this controller's view of it.
    Session::current().signOut();
}

QMXUser *RootController::user() const
{
    // The raw pointer does not keep the user alive. Code that holds the user across a sign-in or
    // sign-out should take sharedUser() instead.
    return Session::current().user().get();
}

std::shared_ptr<QMXUser> RootController::sharedUser() const
{
    return Session::current().user();
}

void RootController::setUser(std::shared_ptr<QMXUser> user)
{
    Session::current().signIn(std::move(user));
}

void RootController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // The program's sounds mix with whatever else plays.
    platform::Sound::shared().setCategory(platform::Sound::Category::Ambient);
    // m_sound is a separate object from the shared one, so it needs the category too.
    m_sound->setCategory(platform::Sound::Category::Ambient);

    const QString documents = platform::documentsPath();
    addSkipBackupAttributeToItemAtURL(documents);
    // Runs before the start screen is pushed, so that screens find their files in place.
    createEditableCopyOfDatabaseIfNeeded(documents);

    ui::NavigationController *navigation = navigationController();
    if (!navigation) {
        if (QMXAppDelegate *delegate = QMXAppDelegate::instance())
            navigation = delegate->navigation();
    }
    if (!navigation)
        return;
    if (ui::ViewController *start = ui::ScreenRegistry::instance().create(StartScreenName))
        navigation->pushViewController(start, false);
    else
        StartRoute::markRouted(); // no start screen will route: the start has settled here
}

bool RootController::addSkipBackupAttributeToItemAtURL(const QString &path)
{
    // The desktop backs up what the user chooses; there is no flag to set on the folder.
    return !path.isEmpty() && QFileInfo::exists(path);
}

void RootController::createEditableCopyOfDatabaseIfNeeded(const QString &documentsPath)
{
    const QString documents = documentsPath.isEmpty() ? platform::documentsPath() : documentsPath;
    for (const QString &name : bundledFileNames()) {
        const QString target = documents + QLatin1Char('/') + name;
        // An existing file is never overwritten, which keeps what was written to it. It also means
        // that a newer bundled copy does not replace it here.
        if (QFileInfo::exists(target))
            continue;
        const QString source = platform::bundleResource(name);
        if (!QFile::exists(source) || !QFile::copy(source, target))
            continue; // nothing in the bundle, or the copy failed: the file stays missing
        // Files copied out of the resources keep their read-only mode; the databases are written to.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                          | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    const QString addressBook = documents + QLatin1Char('/') + AddressBookFileName;
    if (QFileInfo::exists(addressBook))
        return;
    // Opening the file creates it; its tables come with the address-book scan.
    static QAtomicInt counter;
    // addDatabase replaces a connection that has the same name, so each call takes a fresh one:
    // qmx_addrbook_create_0, then _1 and so on.
    const QString connection = QStringLiteral("qmx_addrbook_create_%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(addressBook);
        db.open();
        db.close();
    }
    // The QSqlDatabase object must be gone before its connection is removed, or Qt warns that it
    // is still in use; the inner block above ends its life in time.
    QSqlDatabase::removeDatabase(connection);
}

void RootController::wakeUpApplication()
{
    // Reconnects only a closed socket, so waking up leaves a live connection alone. The socket is
    // null when no factory was registered.
    if (m_quotationSocket && m_quotationSocket->isClosed())
        m_quotationSocket->reconnect();
}

void RootController::sleepApplication()
{
    if (m_quotationSocket)
        m_quotationSocket->close();
}

void RootController::didReceiveRemoteNotification(const QVariantMap &payload)
{
    if (m_isBackgroud || payload.isEmpty())
        return;
    const int level = QMXBaseParserJson::intParser(payload, QStringLiteral("msgLevel"));
    const QString type = QMXBaseParserJson::stringParser(payload, QStringLiteral("msgType"));

    if (type == QLatin1String("ch")) {
        ui::NavigationController *navigation = navigationController();
        if (!navigation) {
            if (QMXAppDelegate *delegate = QMXAppDelegate::instance())
                navigation = delegate->navigation();
        }
        const QList<ui::ViewController *> stack = navigation ? navigation->viewControllers()
                                                             : QList<ui::ViewController *>();
        // Only the top screen counts: a chat covered by another screen gets a banner, not an
        // update.
        if (stack.isEmpty() || screenClassName(stack.last()) != ChatScreenName) {
            showChatBanner(payload);
            return;
        }
        QMXBaseViewController *chat = nullptr;
        for (ui::ViewController *vc : stack) {
            if (screenClassName(vc) == ChatScreenName) {
                chat = dynamic_cast<QMXBaseViewController *>(vc);
                break;
            }
        }
        const QVariantMap params = QMXBaseParserJson::dictionaryParser(payload, QStringLiteral("params"));
        const QString topic = QMXBaseParserJson::stringParser(params, QStringLiteral("chatTopicId"));
        // An empty topic is taken as meant for the chat found. With topic "12" and a chat on "15",
        // the message becomes a banner; so it does when the cast to QMXBaseViewController gave
        // null.
        if (chat && (topic.isEmpty() || topic == chat->chatTopicId()))
            chat->chatPushUpdate();
        else
            showChatBanner(payload);
        return;
    }
    // Only raises a flag and shows nothing. Messages of any other type or level end here without
    // effect.
    if (type == QLatin1String("fr") && level == 2)
        m_isUpDateFriendList = true;
}

void RootController::showChatBanner(const QVariantMap &payload)
{
    platform::Sound::vibrate(window());
    const QVariantMap aps = QMXBaseParserJson::dictionaryParser(payload, QStringLiteral("aps"));
    showStatusBar(QMXBaseParserJson::stringParser(aps, QStringLiteral("alert")));
}

void RootController::showStatusBar(const QString &text)
{
    // One bar per message; it frees itself once closed.
    auto *bar = new QMXCustomStatusBar;
    bar->showStatusMessage(QStringLiteral("新消息 - %1").arg(text));
}

void RootController::reqRootBackgroundFinished(const QVariant &reply)
{
    // Observers get a map in either case: a map reply passes through as it is, anything else is
    // wrapped, so the string "ok" arrives as {"data": "ok"}.
    const QVariantMap info = reply.typeId() == QMetaType::QVariantMap ? reply.toMap()
                                                                      : QVariantMap{{QStringLiteral("data"), reply}};
    platform::NotificationCenter::defaultCenter().post(RootBackgroundChatFinished, nullptr, info);
}

void RootController::reqRootBackgroundFailed(const QVariant &error)
{
    // Wrapped by the same rule as a successful reply; only the notification's name tells the two
    // apart.
    const QVariantMap info = error.typeId() == QMetaType::QVariantMap ? error.toMap()
                                                                      : QVariantMap{{QStringLiteral("data"), error}};
    platform::NotificationCenter::defaultCenter().post(RootBackgroundChatFailed, nullptr, info);
}

void RootController::playVoiceByName(const QString &name)
{
    if (name.isEmpty())
        return;
    m_sound->play(name);
}

// Keeps at most one looping sound under m_voiceName, and a new name replaces the old one.
void RootController::playBGVoiceByName(const QString &name)
{
    if (name.isEmpty())
        return;
    // Both names must match: m_voiceName is what was started here, loopingName() what the player
    // holds now. If they differ, the sound is started afresh below.
    if (name == m_voiceName && m_sound->loopingName() == name) {
        // Already loaded: a playing sound is left alone, a stopped one plays on.
        m_sound->playLooping(name);
        return;
    }
    stopPlayVoiceByName(m_voiceName);
    // The name is recorded only if the loop started. After a failure m_voiceName stays empty, as
    // the previous loop has already been stopped.
    if (m_sound->playLooping(name))
        m_voiceName = name;
}

void RootController::stopPlayVoiceByName(const QString &name)
{
    // A name other than the current loop's is ignored, so a late stop for "a" cannot silence "b"
    // that replaced it.
    if (name.isEmpty() || m_voiceName.isEmpty() || name != m_voiceName)
        return;
    // Stop before clearing: playBGVoiceByName passes m_voiceName itself by reference, so clearing
    // first would leave name empty here.
    m_sound->stop(name);
    m_voiceName.clear();
}

void RootController::playVoiceByType(int type, const QString &mp3FileName)
{
    if (getCanPlayVoiceByType(type))
        playVoiceByName(mp3FileName);
}

void RootController::playBGVoiceByType(int type, const QString &mp3FileName)
{
    if (getCanPlayVoiceByType(type))
        playBGVoiceByName(mp3FileName);
}

QString RootController::getVoiceTypeKey(int type)
{
    // Type 1 alone has a stored switch. Other types, such as 0 or 2, give an empty key, which the
    // callers read as always allowed.
    return type == 1 ? QStringLiteral("RuzevodovirVoice") : QString();
}

bool RootController::getCanPlayVoiceByType(int type) const
{
    const QString key = getVoiceTypeKey(type);
    if (key.isEmpty())
        return true;
    // The default of true lets the sounds play until someone has switched them off.
    return platform::UserDefaults::standard().boolean(key, true);
}

void RootController::setCanPlayVoiceByType(int type, bool canPlay)
{
    const QString key = getVoiceTypeKey(type);
    if (key.isEmpty())
        return; // only the quiz's sounds can be switched off
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setBoolean(key, canPlay);
    defaults.synchronize();
}
