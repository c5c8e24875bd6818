/*
 * Turns stock-list rows into records, one key at a time, and leaves out rows that are no objects.
 */
#include "market/StockInformationParser.h"

#include "core/QMXBaseParserJson.h"

namespace {

void read(const QVariantMap &map, const QString &key, QString *field)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return;
    // A null text is replaced by an empty one, so isNull() on the field still tells a key that was
    // not sent from one sent as null.
    const QString text = QMXBaseParserJson::stringValue(*it);
    *field = text.isNull() ? QStringLiteral("") : text;
}

} // namespace

std::optional<StockInformation> StockInformationParser::parserDictionary(const QVariant &json)
{
    // Without this test a plain number would become an empty map and then a record of null fields.
    if (json.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = json.toMap();
    StockInformation info;
    read(map, QStringLiteral("stockId"), &info.stockId);
    read(map, QStringLiteral("stockPlateId"), &info.stockPlateId);
    read(map, QStringLiteral("dm"), &info.dm);
    read(map, QStringLiteral("fdm"), &info.fdm);
    read(map, QStringLiteral("jc"), &info.jc);
    read(map, QStringLiteral("sfdm"), &info.sfdm);
    read(map, QStringLiteral("py"), &info.py);
    read(map, QStringLiteral("type"), &info.type);
    read(map, QStringLiteral("time"), &info.time);
    return info;
}

QList<StockInformation> StockInformationParser::parserList(const QVariant &reply)
{
    QList<StockInformation> records;
    const QVariantList list = QMXBaseParserJson::arrayParser(reply, QStringLiteral("list"));
    records.reserve(list.size());
    for (const QVariant &item : list) {
        // Skipped items leave no gap, so positions here can differ from those in the reply.
        if (auto info = parserDictionary(item))
            records.append(*info);
    }
    return records;
}
