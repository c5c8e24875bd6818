// The start-up wiring the program runs before its first screen (app/main.cpp: the network setup,
// the chat services and the market's services): every hook a lower library leaves for a higher one is installed by it, not
// only by the tests, and the user signed in to the session reaches the requests.
#include "chat/ChatServices.h"
#include "market/Screens.h"
#include "toolkit/FriendListStore.h"

#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/UploadContact.h"
#include "net/BaseUrls.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "support/CatalogStandinFixture.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"
#include "support/mock/RecordingOwner.h"

#include "toolkit/ChatPickerService.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

class StartupWiring : public qmxtest::CatalogStandinFixture {
protected:
    void SetUp() override
    {
        CatalogStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Nothing left over: what is installed below is what the wiring installs.
        uninstallAll();
        networksetup::install();
        chat::installServices();
        installMarketServices();
    }

    void TearDown() override
    {
        m_root.reset();
        uninstallAll();
        FriendListStore::setShared(std::move(m_previousStore));
        ChatPickerService::setShared(std::move(m_previousPicker));
        Session::current().signOut();
        QMXCache::shareQMXCache().setCache({});
        NetWorkManage::netWorkRelease();
        ComponentsNetWorkManage::netWorkRelease();
        CatalogStandinFixture::TearDown();
    }

    void uninstallAll()
    {
        RootController::setQuoteConnectionFactory({});
        QMXCacheManager::setBaseUrlProviders({}, {});
        UploadContact::setUploader({});
        QMXBaseViewController::setSaveQueryStockUploader({});
        QMXBaseViewController::setKeyboardUpdater({});
        std::unique_ptr<FriendListStore> store = FriendListStore::setShared(nullptr);
        if (!m_previousStore)
            m_previousStore = std::move(store);
        std::unique_ptr<ChatPickerService> picker = ChatPickerService::setShared(nullptr);
        if (!m_previousPicker)
            m_previousPicker = std::move(picker);
    }

    RootController &root()
    {
        if (!m_root)
            m_root = std::make_unique<RootController>();
        return *m_root;
    }

    // Asks for a talk show's speeches and answers the request the stand-in received.
    StandinRequest sentSpeechRequest()
    {
        qmxtest::RecordingOwner<> owner;
        const int before = standin().requestCount(QStringLiteral("getSpeak"));
        ComponentsNetWorkManage::shareSingleNetWork()->reqStockTalkGetSpeak(
            &owner, QStringLiteral("i9"), 1, 20, 0, QString(), &qmxtest::RecordingOwner<>::onDone,
            &qmxtest::RecordingOwner<>::onFail);
        EXPECT_TRUE(qmxtest::waitFor([&] { return owner.calls() > 0; }, 10000));
        EXPECT_EQ(standin().requestCount(QStringLiteral("getSpeak")), before + 1);
        return standin().lastRequest(QStringLiteral("getSpeak"));
    }

private:
    std::unique_ptr<RootController> m_root;
    std::unique_ptr<FriendListStore> m_previousStore;
    std::unique_ptr<ChatPickerService> m_previousPicker;
};

} // namespace

// Each hook through what it makes work in the running program.
TEST_F(StartupWiring, EveryHookARunningProgramNeedsIsInstalled)
{
    const BaseUrls urls = BaseUrls::current();
    const struct {
        const char *hook;
        std::function<bool()> works;
    } hooks[] = {
        {"the root controller's quote socket", [&] { return root().quotationSocket() != nullptr; }},
        {"the file cache's server addresses",
         [&] {
             return QMXCacheManager::userImageURL(QStringLiteral("a.jpg"))
                        == urls.url(BaseUrls::ApiBaseUrl) + QStringLiteral("images/user/a.jpg")
                 && QMXCacheManager::chatFileURL(QStringLiteral("v.amr"))
                        .startsWith(urls.url(BaseUrls::ApiBaseChatFileUrl));
         }},
        {"the address-book upload", [] { return UploadContact::hasUploader(); }},
        {"the saved stock searches' upload", [] { return QMXBaseViewController::hasSaveQueryStockUploader(); }},
        {"the friend pickers' store", [] { return FriendListStore::shared() != nullptr; }},
        {"the stock-list update", [] { return QMXBaseViewController::hasKeyboardUpdater(); }},
    };
    for (const auto &h : hooks)
        EXPECT_TRUE(h.works()) << h.hook;
}

// Signed in where the program signs in (the root controller's user), the user's id goes with the
// operations that send it on their own and the session id with every request; after the logout,
// neither.
TEST_F(StartupWiring, TheSignedInUserReachesTheRequests)
{
    auto user = std::make_shared<QMXUser>();
    user->userId = QStringLiteral("1001");
    user->sessionId = QStringLiteral("S3ss10n");
    root().setUser(user);
    EXPECT_EQ(Session::current().userId(), "1001");

    StandinRequest got = sentSpeechRequest();
    EXPECT_EQ(got.field(QStringLiteral("userId")), "1001");
    EXPECT_EQ(got.field(QStringLiteral("issueId")), "i9");
    EXPECT_EQ(got.field(QStringLiteral("sessionid")), "S3ss10n");

    root().setUser(nullptr);
    EXPECT_FALSE(Session::current().isSignedIn());
    got = sentSpeechRequest();
    EXPECT_TRUE(got.hasField(QStringLiteral("userId")));
    EXPECT_EQ(got.field(QStringLiteral("userId")), "");
    EXPECT_FALSE(got.hasField(QStringLiteral("sessionid")));
}

// The searches a screen records go to the server with the signed-in user's id once they pass 15
// characters, and are forgotten once the server took them; a refused upload keeps them.
TEST_F(StartupWiring, SavedSearchesReachTheServer)
{
    qmxtest::signIn(QStringLiteral("7"));
    const auto saved = [] { return QMXCache::shareQMXCache().getCacheValueForKey("SaveQueryStock").toString(); };
    const struct {
        const char *what;
        std::optional<StandinReply> reply;
        QString left;
    } cases[] = {
        {"refused", StandinReply::json(QVariantMap{{"success", false}}), "sh600000,sz000001"},
        {"taken", std::nullopt, ""},
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QMXCache::shareQMXCache().setCache({});
        if (c.reply)
            standin().setReply(QStringLiteral("addSearchStock"), *c.reply);
        else
            standin().clearReply(QStringLiteral("addSearchStock"));
        QMXBaseViewController screen;
        screen.saveQueryStock(QStringLiteral("sh600000"));
        screen.saveQueryStock(QStringLiteral("sz000001"));
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("addSearchStock")) > sent; },
                                     10000));
        ++sent;
        EXPECT_EQ(standin().lastRequest(QStringLiteral("addSearchStock")).field(QStringLiteral("addSearchStock")),
                  "sh600000,sz000001:7");
        // Called back: the request is no longer recorded on the screen.
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen.qmxRequestCount() == 0; }, 10000));
        EXPECT_EQ(saved(), c.left);
    }
}
