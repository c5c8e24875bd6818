/*
 * Turns one JSON object into a StockBarInfo by copying the fields whose keys are present.
 */
#include "stock/StockBarInfo.h"

StockBarInfo StockBarInfoParser::parser(const QVariant &json)
{
    // Has to come first, because both helpers below read from the stored object.
    setJson(json);
    StockBarInfo info;
    auto text = [this](const char *key, QString &field) {
        if (jsonHasKey(QLatin1String(key)))
            field = stringParser(QLatin1String(key));
    };
    auto number = [this](const char *key, qint64 &field) {
        if (jsonHasKey(QLatin1String(key)))
            field = longParser(QLatin1String(key));
    };
    // A missing key leaves the struct's default, 0 for numbers and an empty string for texts.
    number("barId", info.barId);
    number("cmmtId", info.cmmtId);
    number("ruserId", info.ruserId);
    text("content", info.content);
    text("createTime", info.createTime);
    text("headUrl", info.headUrl);
    text("userId", info.userId);
    text("userName", info.userName);
    return info;
}
