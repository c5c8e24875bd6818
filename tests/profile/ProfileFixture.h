#pragma once

// The application launched for the own-profile editor: the stand-in on free ports with its
// accounts and the profile routes, the demo account signed in (its session opened at the stand-in,
// its login stored), a memory keychain, a scripted photo picker, the profile screens registered by
// class name, and a stand-in home screen that records the user it is handed.
#include "account/LoginBase.h"
#include "account/LoginSQLModel.h"
#include "account/MyHomeModel.h"
#include "account/MyHomeViewController.h"
#include "account/Screens.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "core/UserParser.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/PhotoPicker.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "toolkit/NewbieHelpView.h"

#include "server/AccountStore.h"
#include "server/ProfileRoutes.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPushButton>

#include <memory>

// Named exactly as the screen it stands for: the editor finds the home screen by class name.
class HomeViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    void userInfoChanged(const QMXUser &user) override
    {
        ++changes;
        lastUser = user;
    }
    int changes = 0;
    QMXUser lastUser;
};

namespace profile_test {

class ProfileFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        installAccountRoutes(server, m_accounts);
        m_desk = installProfileRoutes(server, m_accounts);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        sendWithoutDelay();
        qmxInitBundleData();
        auto picker = std::make_unique<platform::TestPhotoPicker>();
        m_picker = picker.get();
        platform::Services::setPhotoPicker(std::move(picker));
        ui::setAnimationsEnabled(false);
        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        registerAccountScreens(registry);
        registry.remove(QStringLiteral("WelcomeViewController"));
        registerProfileScreens(registry);
        registry.add<HomeViewController>(QStringLiteral("HomeViewController"));
    }

    void TearDown() override
    {
        m_delegate.reset();
        LoginSQLModel::deleteLoginInfo();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        ui::ScreenRegistry::instance().remove(QStringLiteral("HomeViewController"));
        platform::Services::reset();
        StandinFixture::TearDown();
    }

    // Signs the demo account in as the login road leaves it: the stand-in's record with a session,
    // stored as the login, the session's user. `edit` shapes the stand-in's record first.
    std::shared_ptr<QMXUser> signInDemo(const std::function<void(StandinAccount &)> &edit = {})
    {
        std::optional<StandinAccount> account = m_accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        EXPECT_TRUE(account.has_value());
        if (!account)
            return {};
        if (edit) {
            edit(*account);
            m_accounts->updateAccount(*account);
        }
        auto user = std::make_shared<QMXUser>(*UserParser::parserMyInfoJson(account->userRecord(standin().httpPort())));
        user->sessionId = m_accounts->openSession(account->userId);
        user->password = account->passwordDigest;
        EXPECT_TRUE(LoginSQLModel::insertLoginInfo(*user));
        LoginBase::setRootLoginUser(user);
        return user;
    }

    // Records the editor's coach marks as shown, so that they stay away.
    static void coachMarksSeen()
    {
        SqlQuery::execute(QStringLiteral("insert into NewbieGuide(NHType) values(?)"),
                          QVariantList{QString::number(NewbieHelpView::ProfileSave)});
    }

    void launch()
    {
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1 && root()->isViewLoaded(); }));
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    RootController *root() const { return m_delegate->rootController(); }
    QWidget *window() const { return m_delegate->window(); }

    QString topName() const
    {
        ui::ViewController *top = nav()->topViewController();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }

    void settle()
    {
        nav()->finishTransition();
        nav()->finishFade();
        qmxtest::wait(10);
    }

    template <typename T>
    T *open(const QString &name)
    {
        ui::ViewController *screen = ui::ScreenRegistry::instance().create(name);
        EXPECT_NE(screen, nullptr) << name.toStdString();
        nav()->pushViewController(screen, false);
        settle();
        return dynamic_cast<T *>(screen);
    }

    // The signed-in demo account with the editor on top of the home screen.
    MyHomeViewController *openEditor(const std::function<void(StandinAccount &)> &edit = {})
    {
        signInDemo(edit);
        launch();
        m_home = open<HomeViewController>(QStringLiteral("HomeViewController"));
        return open<MyHomeViewController>(QStringLiteral("MyHomeViewController"));
    }

    QString toastText() const
    {
        ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }
    bool waitForToast(const QString &text, int ms = 5000) const
    {
        return qmxtest::waitFor([&] { return toastText() == text; }, ms);
    }

    // The action sheet showing now, and a tap on its button of that title.
    ui::ActionSheet *sheet() const
    {
        for (ui::ActionSheet *s : window()->findChildren<ui::ActionSheet *>())
            if (s->isPresented())
                return s;
        return nullptr;
    }
    bool tapSheetButton(const QString &title)
    {
        ui::ActionSheet *s = sheet();
        if (!s)
            return false;
        for (int i = 0; i < s->numberOfButtons(); ++i) {
            if (s->buttonTitleAtIndex(i) == title) {
                qmxtest::tap(s->buttonAtIndex(i));
                settle();
                return true;
            }
        }
        return false;
    }
    ui::AlertView *alert() const
    {
        for (ui::AlertView *a : window()->findChildren<ui::AlertView *>())
            if (a->isPresented())
                return a;
        return nullptr;
    }

    // A picture as a photo library gives it.
    static QImage photo(const QColor &color, int w = 640, int h = 480)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        QPainter p(&image);
        p.setBrush(Qt::white);
        p.drawEllipse(QRect(w / 4, h / 4, w / 2, h / 2));
        return image;
    }
    void queuePhoto(const QImage &image)
    {
        platform::PickResult result;
        result.status = platform::PickResult::Status::Picked;
        result.image = image;
        m_picker->queueResult(result);
    }

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<ProfileDesk> m_desk;
    platform::TestPhotoPicker *m_picker = nullptr;
    std::unique_ptr<QMXAppDelegate> m_delegate;
    HomeViewController *m_home = nullptr;
};

} // namespace profile_test
