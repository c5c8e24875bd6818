/*
 * Runs the quiz server inside the test process and lets a test talk to it as a signed-in client.
 * The account store is filled first, since the friends, the routes and the session all come from
 * that one store, and the teardown signs out before the base stops. Tests hold the same store and
 * quiz objects as the routes, so they can compare a network reply with the server's own state.
 */
#pragma once

// The in-process stand-in with the demo accounts, their friends and the quiz, the demo account
// signed in, and the quiz's game start through the client's request builder.
#include "bundle/BundleData.h"
#include "core/QMXBaseObj.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "server/AccountStore.h"
#include "server/FriendIndexRoutes.h"
#include "server/QuizStandin.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <memory>

namespace quiztest {

class QuizStandinFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
        friend_index::addDemoFriends(*accounts);
        quiz = installQuizRoutes(server, accounts);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        // A fatal assertion leaves only the function it is in, so a failed base setup has to be
        // checked here before the accounts are used.
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        ComponentsNetWorkManage::netWorkRelease();
        const auto account = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        ASSERT_TRUE(account);
        userId = account->userId;
        friends = friend_index::friendsOf(*accounts, userId);
        ASSERT_GE(friends.size(), 4);
        qmxtest::signIn(userId, accounts->openSession(userId));
    }

    void TearDown() override
    {
        Session::current().signOut();
        ComponentsNetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    // The reply to "questionList", or an invalid QVariant when the request failed.
    QVariant start(const QString &gameId, const QString &players)
    {
        // The callbacks write to these locals, so the call waits up to 10 seconds for either one
        // to set done.
        QMXBaseObj owner;
        QVariant reply;
        bool done = false;
        ComponentsNetWorkManage::shareSingleNetWork()->reqMultiRuzevodovirGameStart(
            &owner, userId, gameId, players,
            [&](const QVariant &r) {
                reply = r;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(qmxtest::waitFor([&] { return done; }, 10000));
        return reply;
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<QuizStandin> quiz;
    // start() reads this on each call, so a test that signs in as somebody else must change it
    // too.
    QString userId;
    QStringList friends;
};

} // namespace quiztest
