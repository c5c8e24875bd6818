#include "market/Screens.h"

#include "core/QMXBaseViewController.h"
#include "market/FriendStockDetailsViewController.h"
#include "market/KeyboardDB.h"
#include "market/MyStockListController.h"
#include "market/MyStockListViewController.h"
#include "market/PlateListViewController.h"
#include "market/RankListViewController.h"
#include "market/SetUpViewController.h"
#include "market/StockInformationParser.h"
#include "market/StockKeyboard.h"
#include "net/NetWorkManage.h"
#include "platform/ScreenRegistry.h"

void registerMarketScreens(ui::ScreenRegistry &registry)
{
    registry.add<StockKeyboard>(QStringLiteral("StockKeyboard"));
    registry.add<MyStockListController>(QStringLiteral("MyStockListController"));
    registry.add<SetUpViewController>(QStringLiteral("SetUpViewController"));
    registry.add<MyStockListViewController>(QStringLiteral("MyStockListViewController"));
    // The market rankings, a plate's stocks and a friend's watch list.
    registry.add<RankListViewController>(QStringLiteral("RankListViewController"));
    registry.add<PlateListViewController>(QStringLiteral("PlateListViewController"));
    registry.add<FriendStockDetailsViewController>(QStringLiteral("FriendStockDetailsViewController"));
}

void installMarketServices()
{
    QMXBaseViewController::setKeyboardUpdater([](QMXBaseViewController *owner) {
        KeyboardDB *store = KeyboardDB::createDateBase();
        if (!store || !store->isOpen())
            return;
        // The rows newer than the newest one the database holds; a failed request changes nothing
        // and the next start (or the next time in the background) asks again.
        NetWorkManage::shareSingleNetWork()->updateAllStockAndPlate(
            owner, store->getTime(),
            [](const QVariant &reply) {
                if (reply.typeId() != QMetaType::QVariantMap)
                    return;
                const QList<StockInformation> rows = StockInformationParser::parserList(reply);
                if (!rows.isEmpty())
                    KeyboardDB::createDateBase()->alignmentResult(rows);
            },
            nullptr);
    });
}
