#pragma once

// The conversation against the in-process stand-in: its accounts with the demo friends, the file
// store and the chat service with its seeded chats; a fresh main database; the first demo account
// signed in with a stand-in session; the application launched with the conversation registered and
// stand-in screens under the class names the conversation opens.
#include "AccountStore.h"
#include "ChatStandin.h"
#include "FriendIndexRoutes.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"
#include "bundle/BundleData.h"
#include "chat/ChatBaseCell.h"
#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "chat/Screens.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "core/QMXCacheManager.h"
#include "core/RootController.h"
#include "core/UploadContact.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/EditMenu.h"
#include "platform/ProximitySensor.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"
#include "voice/VoiceServices.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// The screens the conversation opens, standing in for their own libraries.
class ChatStandInScreen : public QMXBaseViewController {
    Q_OBJECT
};

namespace chattest {

inline const QStringList StandIns = {
    QStringLiteral("HomeViewController"),        QStringLiteral("StockViewController"),
    QStringLiteral("IndexViewController"),       QStringLiteral("IndexSharesDetailsViewController"),
    QStringLiteral("F10DetailsViewController"),  QStringLiteral("ArticleController"),
    QStringLiteral("HotspotArticleVC"),          QStringLiteral("ChatParticipantViewController"),
    QStringLiteral("ChatSelectorController")};

inline const QString First = QStringLiteral("10001");
inline const QString Second = QStringLiteral("10002");
inline const QString Jiangnan = QStringLiteral("10003");

class ConversationFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
        friend_index::addDemoFriends(*accounts);
        files = std::make_shared<VoiceFileStore>();
        installVoiceFileStore(server, files);
        chats = installChatStandin(server, accounts, files);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_dbDir.isValid());
        sendWithoutDelay();
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dbDir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        // The chat file addresses and the rest of the start-up wiring, as the program has them.
        networksetup::install();
        // The voice converter the chat voices are played through.
        voice::installServices();
        m_previousPlayer = platform::TestAudioPlayer::install();
        auto sensor = std::make_unique<platform::TestProximitySensor>();
        proximity = sensor.get();
        m_previousSensor = platform::ProximitySensor::setInstance(std::move(sensor));
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        registerChatScreens(r);
        for (const QString &name : StandIns)
            r.add(name, [name] {
                auto *screen = new ChatStandInScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
        beforeLaunch();
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        QMXCache::shareQMXCache().setCache({});
        ui::setAnimationsEnabled(false);
        signIn(First);
    }

    void TearDown() override
    {
        ui::EditMenu::hide();
        m_delegate.reset();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        for (const QString &name :
             StandIns + QStringList{QStringLiteral("ChatViewController"), QStringLiteral("ChatIndexViewController")})
            ui::ScreenRegistry::instance().remove(name);
        platform::ProximitySensor::setInstance(std::move(m_previousSensor));
        RootController::setQuoteConnectionFactory({});
        QMXCacheManager::setBaseUrlProviders({}, {});
        UploadContact::setUploader({});
        QMXBaseViewController::setSaveQueryStockUploader({});
        platform::AudioPlayer::setFactory(std::move(m_previousPlayer));
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        platform::Services::reset();
        StandinFixture::TearDown();
    }

    // What must be in place before the application launches (device services).
    virtual void beforeLaunch() {}

    // The program ended and started again on the same files: its screens and requests gone, the
    // main database closed and opened again, the first account signed in again.
    void restartProgram()
    {
        ui::EditMenu::hide();
        m_delegate.reset();
        QMXCache::shareQMXCache().setCache({});
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        QMXCache::shareQMXCache().setCache({});
        signIn(First);
    }

    // The conversation left by its back key, its screen gone.
    void leave(QMXBaseViewController *screen)
    {
        screen->goBack();
        nav()->finishTransition();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void signIn(const QString &userId) { qmxtest::signIn(userId, accounts->openSession(userId)); }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    QWidget *window() const { return m_delegate->window(); }

    // A stand-in screen on top of the stack, as the screen a chat is opened from.
    QMXBaseViewController *source()
    {
        auto *top = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!top || top->objectName() != QStringLiteral("HomeViewController")) {
            auto *home = new ChatStandInScreen;
            home->setObjectName(QStringLiteral("HomeViewController"));
            nav()->pushViewController(home, false);
            nav()->finishTransition();
            top = home;
        }
        return top;
    }

    // Opens a topic as the callers do (ChatDict "chatTopicId", optionally a title) and waits for
    // its first fetch.
    ChatViewController *openChat(const QString &topicId, const QString &title = QString(), bool wait = true)
    {
        QMXBaseViewController *from = source();
        QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, topicId, QStringLiteral("chatTopicId"));
        if (!title.isEmpty())
            QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, title, QStringLiteral("chatTopicTitle"));
        from->pageToViewControllerForName(QStringLiteral("ChatViewController"), false);
        nav()->finishTransition();
        auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
        if (chat && wait)
            qmxtest::waitFor([chat] { return !chat->chatTableView()->isLoading(); }, 10000);
        return chat;
    }

    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }

    // The user's topics as the chat list stores them.
    void storeTopics()
    {
        bool done = false;
        QObject owner;
        NetWorkManage::shareSingleNetWork()->getAllChatTopicList(
            &owner, Session::current().userId(), 0, 50,
            [&done](const QVariant &reply) {
                ChatSQLModel::updateAllChatTopicListByMyUserId(Session::current().userId(),
                                                               ChatJonsParser().parserChatTopicList(reply));
                done = true;
            },
            [&done](const QMXHttpError &) { done = true; });
        qmxtest::waitFor([&done] { return done; }, 10000);
    }

    QString pairTopic() const { return chats->pairTopic(First, Jiangnan); }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<ChatStandin> chats;
    platform::TestProximitySensor *proximity = nullptr;

private:
    QTemporaryDir m_dbDir;
    std::unique_ptr<QMXAppDelegate> m_delegate;
    platform::AudioPlayer::Factory m_previousPlayer;
    std::unique_ptr<platform::ProximitySensor> m_previousSensor;
};

} // namespace chattest
