#pragma once

// The account settings screens against the in-process stand-in: its accounts (the demo accounts
// with their WeChat, Sina Weibo and QQ identities and the demo friends), the registration desk
// (SMS codes), the settings routes (password reset and change, friend requests, bound accounts)
// and the open platforms of ThirdPartyFixture. Animations are off; the application is launched
// with its window shown.
#include "account/LoginBase.h"
#include "account/LoginSQLModel.h"
#include "core/CommonUtil.h"
#include "platform/Animation.h"
#include "platform/StandinSocialApp.h"

#include "server/AccountSettingsRoutes.h"
#include "server/FriendIndexRoutes.h"
#include "server/SocialStore.h"
#include "server/RegistrationRoutes.h"

#include "ThirdPartyFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace signin_test {

class AccountSettingsFixture : public ThirdPartyFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        ThirdPartyFixture::prepareStandin(server);
        friend_index::addDemoFriends(*m_accounts);
        m_desk = installRegistrationRoutes(server, m_accounts);
        installAccountSettingsRoutes(server, m_accounts, m_desk);
    }

    void SetUp() override
    {
        ThirdPartyFixture::SetUp();
        launch();
        ui::setAnimationsEnabled(false);
        m_delegate->window()->show();
        m_delegate->window()->activateWindow();
        qmxtest::waitFor([this] { return QApplication::activeWindow() == m_delegate->window(); }, 1000);
    }

    // Signs a stand-in account in as a finished sign-in leaves it: a session at the stand-in, the
    // stored login (a phone account's secret is its password digest) and the session's user.
    std::shared_ptr<QMXUser> signInAccount(const QString &userId, const QString &secret = QString())
    {
        const std::optional<StandinAccount> account = m_accounts->account(userId);
        EXPECT_TRUE(account.has_value()) << userId.toStdString();
        auto user = std::make_shared<QMXUser>();
        user->userId = userId;
        user->type = account ? account->type : QString();
        user->userAccount = account ? account->userAccount : QString();
        user->name = account ? account->name : QString();
        user->isFirstLogin = 1;
        user->password = secret;
        user->sessionId = m_accounts->openSession(userId);
        EXPECT_TRUE(LoginSQLModel::insertLoginInfo(*user));
        LoginBase::setRootLoginUser(user);
        return user;
    }
    // The friend requests the user sent that wait for an answer, oldest first.
    QList<SocialStore::Record> sentBy(const QString &userId) const
    {
        QList<SocialStore::Record> rows;
        for (const SocialStore::Record &r : m_accounts->social().records())
            if (r.owner == userId && r.status == 1)
                rows << r;
        return rows;
    }
    std::shared_ptr<QMXUser> signInDemo()
    {
        return signInAccount(demoUserId(), CommonUtil::getMD5(DemoPassword));
    }
    // A new account made through Sina Weibo (no phone, no password), bound to a Weibo identity
    // the stand-in's open platform does not know.
    QString addWeiboAccount(const QString &name = QStringLiteral("微博股友"))
    {
        StandinAccount a;
        a.type = QStringLiteral("sinawb");
        a.userAccount = QStringLiteral("9988776655");
        a.name = name;
        a.isFirstLogin = 1;
        const QString id = m_accounts->addAccount(a);
        m_accounts->bindIdentity(QStringLiteral("sinawb"), a.userAccount, id, QStringLiteral("微博昵称"));
        return id;
    }

    QString stackTop() const
    {
        ui::ViewController *top = nav()->topViewController();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
    bool waitForToast(const QString &text, int ms = 5000) const
    {
        return qmxtest::waitFor([&] { return toastText() == text; }, ms);
    }
    // No toast on the main view from here on (a toast of an earlier step would match).
    void clearToast() const
    {
        if (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
        qmxtest::waitFor([this] { return toastText().isEmpty(); }, 1000);
    }

    // Types into a field as a user does (the field first takes the focus).
    static void fill(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->setText(text);
    }

    // The demo code inside the stand-in's answer ("（演示验证码：1234）").
    static QString demoCodeIn(const QString &message)
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("演示验证码：([0-9]{4})")).match(message);
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // Whether the stand-in signs `account` in with the digest of `password` (a fresh session).
    bool standinSignsIn(const QString &account, const QString &password) const
    {
        const std::optional<StandinAccount> found = m_accounts->accountByLogin(QStringLiteral("mb"), account);
        return found && found->passwordDigest == CommonUtil::getMD5(password);
    }

    // A stand-in app for a kind, answering through the application's URL handler; installed in
    // place of the test double.
    platform::StandinSocialApp *installStandinApp(platform::SocialAppKind kind, const QString &type)
    {
        QList<platform::StandinSocialApp::Identity> identities;
        for (const OpenPlatformStandin::AppChoice &choice : m_platforms->appChoices(type))
            identities.append({choice.title, choice.fields});
        QMXAppDelegate *delegate = m_delegate.get();
        auto app = std::make_unique<platform::StandinSocialApp>(
            kind, identities, [delegate](const QString &url) { delegate->handleOpenUrl(url); });
        platform::StandinSocialApp *installed = app.get();
        if (kind == platform::SocialAppKind::WeChat)
            platform::Services::setWeChat(std::move(app));
        else if (kind == platform::SocialAppKind::Weibo)
            platform::Services::setWeibo(std::move(app));
        else
            platform::Services::setQQ(std::move(app));
        return installed;
    }

    std::shared_ptr<RegistrationDesk> m_desk;
};

} // namespace signin_test
