#include "vote/StockPickResources.h"

#include "paper/PaperResources.h"
#include "platform/Bundle.h"

#include <mutex>

// Outside any namespace: the macro declares the registration function of "stockpick.qrc" here.
static void registerStockPickResources()
{
    Q_INIT_RESOURCE(stockpick);
}

void initStockPickResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The row arrow and the square option's check are the newspapers' pictures.
        initPaperResources();
        registerStockPickResources();
        platform::Bundle::clearCache();
    });
}
