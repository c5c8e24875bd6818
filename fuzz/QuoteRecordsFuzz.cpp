// The quote-record parsers over any reply: the reply is decoded like every HTTP reply, then each
// parser reads the root, every element of its lists and every object under its keys.
#include "FuzzSupport.h"

#include "market/DetailDomainParser.h"
#include "market/FriendDataParser.h"
#include "market/KLineParser.h"
#include "market/MaResultParser.h"
#include "market/MyStockParser.h"
#include "market/SerializableParser.h"
#include "market/StockDomainParser.h"
#include "market/StockInformationParser.h"
#include "market/StockMaxChangeAmtParser.h"
#include "market/StockRateAndAmtParser.h"
#include "net/YajlJson.h"

namespace {

// Gives one value to each record parser whatever its shape, so a list parser also meets single
// objects and an object parser also meets lists and scalars.
void parseOne(const QVariant &json)
{
    fuzz::keep(StockDomainParser().parser(json));
    fuzz::keep(DetailDomainParser().parser(json));
    fuzz::keep(FriendDataParser().parser(json));
    fuzz::keep(MaResultParser().parser(json));
    fuzz::keep(SerializableParser().parser(json));
    fuzz::keep(StockRateAndAmtParser().parser(json));
    StockMaxChangeAmtParser maxChange;
    fuzz::keep(maxChange.parser(json));
    fuzz::keep(maxChange.parserMystockList(json));
    fuzz::keep(MyStockParser().parser(json));
    QList<MyStock> stocks;
    // This call returns its records through the list pointer, so the list is kept instead of a
    // return value.
    MyStockParser().parserAllStockWithoutCache(json, &stocks);
    fuzz::keep(stocks);
    fuzz::keep(StockInformationParser::parserDictionary(json));
    fuzz::keep(StockInformationParser::parserList(json));

    KLineParser kline;
    fuzz::keep(kline.parser(json));
    fuzz::keep(kline.parserAndCalculationRate(json));
    fuzz::keep(kline.parserStockExRights(json));
    // toList gives an empty list when the value cannot be read as one, so the array parser is
    // still called for objects and numbers.
    fuzz::keep(kline.parserStockExRightsArray(json.toList()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QVariant reply;
    if (!YajlJson::decode(fuzz::bytes(data, size), &reply))
        return 0;
    parseOne(reply);
    // Parses a list's elements or an object itself, and skips scalars. It goes no deeper: a list
    // inside a list is handed over whole, as one element.
    const auto visitChildren = [](const QVariant &value) {
        if (value.typeId() == QMetaType::QVariantList) {
            for (const QVariant &item : value.toList())
                parseOne(item);
        } else if (value.typeId() == QMetaType::QVariantMap) {
            parseOne(value);
        }
    };
    if (reply.typeId() == QMetaType::QVariantList) {
        visitChildren(reply);
    } else {
        // For {"list":[a,b],"x":{}} parseOne runs four times: on the root, a, b and the object
        // under x. A scalar root becomes an empty map and gets only the first call.
        const QVariantMap map = reply.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            visitChildren(it.value());
    }
    return 0;
}
