// The two hooks of the base screen that the program installs at start, through the stand-in: the
// stock-list update into the stock database, and the upload of the saved stock searches.
#include "market/Screens.h"

#include "MarketRoutes.h"
#include "OperationCatalog.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "market/KeyboardDB.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "platform/ScreenRegistry.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class MarketServicesTest : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override { OperationCatalog::install(server); }

    void SetUp() override
    {
        qmxInitBundleData();
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        installSimulatedMarket(standin(), std::make_shared<SimulatedMarket>());
        NetWorkManage::netWorkRelease();
        KeyboardDB::releaseShared();
        QFile::remove(KeyboardDB::defaultPath());
        QMXCache::shareQMXCache().setCache({});
        networksetup::install();
        installMarketServices();
    }

    void TearDown() override
    {
        QMXBaseViewController::setKeyboardUpdater({});
        QMXBaseViewController::setSaveQueryStockUploader({});
        Session::current().signOut();
        QMXCache::shareQMXCache().setCache({});
        KeyboardDB::releaseShared();
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    static QString saved() { return QMXCache::shareQMXCache().getCacheValueForKey(QStringLiteral("SaveQueryStock")).toString(); }
};

} // namespace

TEST_F(MarketServicesTest, TheStockKeyboardIsRegisteredByItsClassName)
{
    registerMarketScreens(ui::ScreenRegistry::instance());
    std::unique_ptr<ui::ViewController> created(ui::ScreenRegistry::instance().create(QStringLiteral("StockKeyboard")));
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->metaObject()->className(), "StockKeyboard");
}

// The update asks for the rows newer than the database's newest and writes them in.
TEST_F(MarketServicesTest, TheStockListUpdateWritesTheNewRowsIntoTheStockDatabase)
{
    ASSERT_TRUE(QMXBaseViewController::hasKeyboardUpdater());
    KeyboardDB *db = KeyboardDB::createDateBase();
    const QString newest = db->getTime();
    ASSERT_EQ(newest, "20240628150000");
    ASSERT_FALSE(db->queryStockWithInfo("sh688999", 0).has_value());
    standin().setReply(QStringLiteral("updateAllStockAndPlate"),
                       QVariantMap{{"list", QVariantList{QVariantMap{{"stockId", "009999"},
                                                                     {"stockPlateId", "bk0401"},
                                                                     {"dm", "688999"},
                                                                     {"fdm", "sh688999"},
                                                                     {"jc", "新上市"},
                                                                     {"sfdm", "sh688999"},
                                                                     {"py", "XSS"},
                                                                     {"type", "gp"},
                                                                     {"time", "20250102093000"}}}},
                                   {"success", true}});
    QMXBaseViewController screen;
    // Sent by the first screen of the stack when the program goes to the background.
    screen.didEnterBackgroundForAllView();
    ASSERT_TRUE(qmxtest::waitFor([&] { return db->queryStockWithInfo("sh688999", 0).has_value(); }, 5000));
    const StandinRequest sent = standin().lastRequest(QStringLiteral("updateAllStockAndPlate"));
    EXPECT_EQ(sent.field(QStringLiteral("time")), newest);
    EXPECT_EQ(db->queryStockWithInfo("sh688999", 0)->jc, "新上市");
    EXPECT_EQ(db->getTime(), "20250102093000");
}

// A reply of the wrong shape or a failed request leaves the stock database as it was.
TEST_F(MarketServicesTest, ABadStockListReplyChangesNothing)
{
    KeyboardDB *db = KeyboardDB::createDateBase();
    const QList<StockInformation> before = db->queryStock("600", StockTable::FieldDM, KeyboardSearchOptions::forMatchMode(3, -1));
    for (const QByteArray &reply : {QByteArray("[1,2]"), QByteArray(R"({"list":"nope"})"), QByteArray("<html>")}) {
        standin().setReply(QStringLiteral("updateAllStockAndPlate"), reply);
        const int sent = standin().requestCount(QStringLiteral("updateAllStockAndPlate"));
        QMXBaseViewController screen;
        screen.updateKeyboardData();
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("updateAllStockAndPlate")) > sent; }, 5000));
        qmxtest::wait(100);
        EXPECT_EQ(db->queryStock("600", StockTable::FieldDM, KeyboardSearchOptions::forMatchMode(3, -1)), before) << reply.constData();
    }
}

// The saved searches go up with the user's id and are forgotten only once the server took them.
TEST_F(MarketServicesTest, SavedSearchesAreUploadedAndForgottenOnlyAfterSuccess)
{
    auto user = std::make_shared<QMXUser>();
    user->userId = QStringLiteral("1001");
    Session::current().signIn(user);
    QMXBaseViewController screen;

    standin().setReply(QStringLiteral("addSearchStock"), QByteArray(R"({"success":false,"msg":"busy"})"));
    screen.saveQueryStock(QStringLiteral("sh600000"));
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(QStringLiteral("addSearchStock")), 0) << "15 characters or fewer wait";
    screen.saveQueryStock(QStringLiteral("sz000001")); // past 15 characters: sent at once
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("addSearchStock")) == 1; }, 5000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("addSearchStock")).field(QStringLiteral("addSearchStock")),
              "sh600000,sz000001:1001");
    qmxtest::wait(100);
    EXPECT_EQ(saved(), "sh600000,sz000001") << "a refused upload keeps the searches";

    standin().clearReply(QStringLiteral("addSearchStock"));
    // The next time in the background they go again, and this time they are taken.
    screen.didEnterBackgroundForAllView();
    ASSERT_TRUE(qmxtest::waitFor([&] { return saved().isEmpty(); }, 5000));
    EXPECT_EQ(standin().requestCount(QStringLiteral("addSearchStock")), 2);
}
