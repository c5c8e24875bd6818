#pragma once

// The program as a user meets it: the stand-in set up exactly as --standin sets it up (the same
// function, its push line server included, nothing added), every screen registered as main()
// registers them, and the application launched on a fresh home. A road signs in through the
// screens and walks on by taps and typing; it waits for what the user would see.
#include "ProgramScreens.h"
#include "account/IntroductionView.h"
#include "account/LoginIndexController.h"
#include "account/LoginSQLModel.h"
#include "account/LoginViewController.h"
#include "account/QMXIntroductionController.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "friends/FriendRecord.h"
#include "friends/NewReqFriendListController.h"
#include "home/HomeViewController.h"
#include "home/MainLeftMenuView.h"
#include "net/BaseUrls.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "net/OwnStandin.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/SocketRemoteNotifications.h"
#include "platform/AlertView.h"
#include "platform/Toast.h"
#include "platform/UserDefaults.h"
#include "toolkit/NewbieHelpView.h"

#include "server/AccountStore.h"
#include "server/ProgramStandin.h"
#include "server/PushStandin.h"
#include "support/PhoneWindow.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace roads {

inline const QString DemoAccount = QStringLiteral("13800138000");
inline const QString NewDemoAccount = QStringLiteral("13900139000");
inline const QString DemoPassword = QStringLiteral("qmx123456");

// How long a road waits at most for what a user would wait for: a screen to come up, its first
// answers, a friend's automatic reply (a few seconds). These bound a hang, not a busy machine: a
// road sharing the machine with other test jobs (a load of 20 on 8 cores) has needed more than
// 15 s for a home screen's first answers, so the bound is of the order of a shard's own time
// limit, where only a hung road meets it (qmxtest::waitFor lets it grow with the load as well).
constexpr int kScreenMs = 120000;
constexpr int kReplyMs = 120000;

class RoadFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        m_push = std::make_shared<PushStandin>();
        ASSERT_TRUE(m_push->listen(0));
        ProgramStandinOptions options;
        options.dataFolder = platform::appDataPath() + QStringLiteral("/standin");
        options.push = m_push;
        m_filled = installProgramStandin(server, options);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        BaseUrls urls = BaseUrls::current();
        urls.setPushSocket(QStringLiteral("127.0.0.1"), m_push->port());
        BaseUrls::setCurrent(urls);
        ownstandin::setHttpPort(standin().httpPort());
        platform::Services::setRemoteNotifications(
            std::make_unique<platform::SocketRemoteNotifications>(QStringLiteral("127.0.0.1"), m_push->port()));
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        networksetup::install();
        registerProgramScreens();
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1 && root()->isViewLoaded(); }, kScreenMs));
    }

    // 新的朋友 on the friend list `list` tapped as a finger taps it: its screen once its requests
    // have loaded, else nullptr (with the failure reported).
    NewReqFriendListController *newFriendsOf(QWidget *list)
    {
        QWidget *entry = qmxtest::findByText(list, NewReqFriendListController::Title);
        EXPECT_NE(entry, nullptr) << "no 新的朋友 on the friend list";
        if (!entry)
            return nullptr;
        qmxtest::tap(entry);
        auto *requests = waitForTop<NewReqFriendListController>(QStringLiteral("NewReqFriendListController"));
        EXPECT_NE(requests, nullptr) << "on " << topName().toStdString();
        if (!requests || !qmxtest::waitFor([requests] { return requests->bReqFinished(); }, kScreenMs)) {
            ADD_FAILURE() << "新的朋友 did not load";
            return nullptr;
        }
        return requests;
    }
    // The users whose requests wait for an answer on 新的朋友 (past requests are listed too).
    static QStringList waitingRequests(const NewReqFriendListController *requests)
    {
        QStringList waiting;
        for (const FriendRecord &r : requests->tableData())
            if (r.status == 2)
                waiting << r.userId;
        return waiting;
    }

    // What another program of the account `userId` sends, in a session of its own: a form POST of
    // `fields` to `path`; the answer's JSON.
    QJsonObject sendAs(const QString &userId, const char *path, const QList<QPair<QString, QString>> &fields)
    {
        QUrlQuery form;
        for (const auto &[key, value] : fields)
            form.addQueryItem(key, value);
        form.addQueryItem(QStringLiteral("userId"), userId);
        form.addQueryItem(QStringLiteral("sessionid"), m_filled.accounts->openSession(userId));
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(standin().httpPort()).arg(QLatin1String(path))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> reply(manager.post(request, form.toString(QUrl::FullyEncoded).toUtf8()));
        qmxtest::waitFor([&] { return reply->isFinished(); }, kScreenMs);
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    void TearDown() override
    {
        m_delegate.reset();
        Session::current().signOut();
        QMXCache::shareQMXCache().setCache({});
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        platform::Services::reset();
        ownstandin::setHttpPort(0);
        StandinFixture::TearDown();
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    RootController *root() const { return m_delegate->rootController(); }
    QWidget *window() const { return nav()->window(); }

    // The class name of the top screen.
    QString topName() const
    {
        ui::ViewController *top = nav()->topViewController();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
    template <class Screen>
    Screen *top() const
    {
        return dynamic_cast<Screen *>(nav()->topViewController());
    }
    // Waits until the screen of this class is on top and its slide is over.
    template <class Screen>
    Screen *waitForTop(const QString &className, int ms = kScreenMs)
    {
        if (!qmxtest::waitFor([&] { return topName() == className; }, ms))
            return nullptr;
        nav()->finishTransition();
        nav()->finishFade();
        return top<Screen>();
    }
    QString toastText() const
    {
        ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }

    QString userIdOf(const QString &login) const
    {
        const auto account = m_filled.accounts->accountByLogin(QStringLiteral("mb"), login);
        return account ? account->userId : QString();
    }

    // From the start screen through the login screen: what comes after is the introduction (the
    // first sign-in on this computer) or the first-login steps.
    void typeLogin(const QString &account, const QString &password = DemoPassword)
    {
        auto *index = waitForTop<LoginIndexController>(QStringLiteral("LoginIndexController"));
        ASSERT_NE(index, nullptr) << "on " << topName().toStdString();
        qmxtest::tap(index->loginButton());
        auto *login = waitForTop<LoginViewController>(QStringLiteral("LoginViewController"));
        ASSERT_NE(login, nullptr) << "on " << topName().toStdString();
        qmxtest::typeText(login->accountTextField(), account);
        qmxtest::typeText(login->passwordTextField(), password);
        qmxtest::tap(login->loginBtn());
    }

    // The introduction's last panel skipped: the home screen.
    HomeViewController *skipIntroduction()
    {
        auto *intro = waitForTop<QMXIntroductionController>(QStringLiteral("QMXIntroductionController"));
        EXPECT_NE(intro, nullptr) << "on " << topName().toStdString();
        if (!intro)
            return nullptr;
        intro->introductionView()->changeToPanelAtIndex(3);
        qmxtest::tap(intro->introductionView()->rightSkipButton());
        return waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    }

    // The demo account signed in through the screens, on its home screen.
    HomeViewController *signInToHome(const QString &account = DemoAccount)
    {
        typeLogin(account);
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        return skipIntroduction();
    }

    // The announcement of the week comes up over the home screen at the first sign-in on this
    // computer: the user reads it and taps "我知道了".
    void readAnnouncement()
    {
        QWidget *gotIt = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] { return (gotIt = qmxtest::findByText(window(), QStringLiteral("我知道了"))) != nullptr; },
                                     kScreenMs))
            << "no announcement over " << topName().toStdString();
        qmxtest::tap(gotIt);
        // Gone once its fade is over: until then it still lies over the screen.
        ASSERT_TRUE(qmxtest::waitFor([this] { return qmxtest::findAll<ui::AlertView>(window()).isEmpty(); }, kScreenMs));
    }
    // The home screen's first-use coach marks, when they show, tapped away until they are gone.
    void tapAwayCoachMarks(QWidget *screen)
    {
        for (int i = 0; i < 5; ++i) {
            NewbieHelpView *help = screen->findChild<NewbieHelpView *>();
            if (!help || help->isDismissing())
                break;
            qmxtest::tap(help);
        }
        ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->findChild<NewbieHelpView *>() == nullptr; }, kScreenMs));
    }
    // Signed in as signInToHome() does, the announcement read and the home screen's coach marks
    // tapped away: the home screen free to use.
    HomeViewController *signInAndReadAnnouncement(const QString &account = DemoAccount)
    {
        HomeViewController *home = signInToHome(account);
        if (!home)
            return nullptr;
        readAnnouncement();
        if (!::testing::Test::HasFatalFailure())
            tapAwayCoachMarks(home);
        return ::testing::Test::HasFatalFailure() ? nullptr : home;
    }
    // This computer's push token as the program uploads it (hexadecimal).
    static QString pushToken()
    {
        return QString::fromLatin1(platform::SocketRemoteNotifications::deviceToken().toHex());
    }

    // The left menu opened from the home screen and one of its entries tapped.
    void openMenuItem(HomeViewController *home, const QString &item)
    {
        ASSERT_NE(home, nullptr);
        qmxtest::tap(home->btnMainList());
        QWidget *menu = home->mainLeftMenuView();
        ASSERT_NE(menu, nullptr);
        // The menu list scrolls back to its top as it opens: its rows are still once that is done.
        qmxtest::waitForAnimations(home, kScreenMs);
        QWidget *entry = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] { return (entry = qmxtest::findByText(menu, item)) != nullptr; }, kScreenMs))
            << "no menu entry " << item.toStdString();
        qmxtest::tap(entry);
    }

    qmxtest::AnimationsOff m_animationsOff;
    std::shared_ptr<PushStandin> m_push;
    ProgramStandin m_filled;
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

} // namespace roads
