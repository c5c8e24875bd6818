#include "market/Screens.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXRootNavigationController.h"
#include "core/StartRoute.h"
#include "market/FriendStockDetailsViewController.h"
#include "market/KeyboardDB.h"
#include "market/MyStockListController.h"
#include "market/MyStockListViewController.h"
#include "market/PlateListViewController.h"
#include "market/QuotationSkip.h"
#include "market/RankListViewController.h"
#include "market/SetUpViewController.h"
#include "market/StockInformationParser.h"
#include "market/StockKeyboard.h"
#include "net/NetWorkManage.h"
#include "platform/ScreenRegistry.h"

namespace {

// The keyboard's own picker when it is opened by name: a picked stock opens its quote screen from
// whatever screen lies under the keyboard, as the home screen's search does.
class OpenedKeyboardPicks : public QObject, public KeyboardSelectDelegate {
public:
    using QObject::QObject;

    void keyboardSelectStock(const StockInformation &info, int) override
    {
        QMXAppDelegate *app = QMXAppDelegate::instance();
        if (!app || !app->navigation())
            return;
        if (auto *screen = qobject_cast<QMXBaseViewController *>(app->navigation()->topViewController()))
            QuotationSkip::shareQuotationSkip()->keyboardSkip(screen, QuotationSkip::Portrait, &info);
    }
};

} // namespace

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
    // Its callers present the keyboard with its keypad up over the screen they are on (a push
    // would show the search bar alone); opened by name it comes up the same way, history and all.
    StartRoute::setOpenPresenter(QStringLiteral("StockKeyboard"), [](ui::ViewController *screen) {
        auto *keyboard = qobject_cast<StockKeyboard *>(screen);
        if (!keyboard)
            return false;
        keyboard->setKeyboardMatchMode(5);
        keyboard->setIsSaveQueryToHistory(true);
        keyboard->setIsShowQueryHistory(true);
        keyboard->setIsClickOkDimiss(true);
        keyboard->setDelegate(new OpenedKeyboardPicks(keyboard));
        keyboard->showKeyboard();
        return true;
    });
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
