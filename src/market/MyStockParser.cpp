/*
 * Turns watch-list replies into MyStock entries and publishes the result as the application's
 * list. Both parserAllStock forms append through parserAllStockWithoutCache and then call
 * WatchList::install: the list form installs a new object holding a copy of the entries, the
 * shared form installs the caller's own object. cachedMyStocks reads back through
 * WatchList::cached. The two factory functions build an entry from a code without any reply.
 */
#include "market/MyStockParser.h"

#include "core/QMXCache.h"
#include "market/WatchList.h"

std::optional<MyStock> MyStock::createMyStockForFullcode(const QString &fullcode, const QString &stockName)
{
    if (fullcode.isEmpty() || stockName.isEmpty())
        return std::nullopt;
    MyStock entry;
    entry.fullcode = fullcode;
    entry.stockname = stockName;
    entry.stockreals = QStringLiteral("s_") + fullcode;
    return entry;
}

std::optional<MyStock> MyStock::createMyStockForFullcode(const QString &fullcode)
{
    if (fullcode.isEmpty())
        return std::nullopt;
    MyStock entry;
    entry.fullcode = fullcode;
    entry.stockreals = QStringLiteral("s_") + fullcode;
    return entry;
}

MyStock MyStockParser::parser(const QVariant &json)
{
    // The field reads below name no source object; they work on the element set here, so this has
    // to come first.
    setJson(json);
    MyStock entry;
    entry.fullcode = stringParser(QStringLiteral("fullcode"));
    entry.mystockid = longlongParser(QStringLiteral("mystockid"));
    entry.stockid = longlongParser(QStringLiteral("stockid"));
    entry.stockname = stringParser(QStringLiteral("stockname"));
    entry.stockpy = stringParser(QStringLiteral("stockpy"));
    entry.stockreals = stringParser(QStringLiteral("stockreals"));
    return entry;
}

void MyStockParser::parserAllStockWithoutCache(const QVariant &reply, QList<MyStock> *target)
{
    if (!target)
        return;
    const QVariantList items = arrayParser(reply, QStringLiteral("mystocks"));
    target->reserve(target->size() + items.size());
    for (const QVariant &item : items)
        target->append(parser(item));
}

void MyStockParser::parserAllStock(const QVariant &reply, QList<MyStock> *target)
{
    if (!target)
        return;
    parserAllStockWithoutCache(reply, target);
    auto list = std::make_shared<WatchList>();
    // Copies the whole target, so entries it held before this reply are installed too: 2 old ones
    // plus 3 parsed ones give a list of 5.
    list->stocks = *target;
    WatchList::install(list);
}

void MyStockParser::parserAllStock(const QVariant &reply, const std::shared_ptr<WatchList> &target)
{
    if (!target)
        return;
    parserAllStockWithoutCache(reply, &target->stocks);
    WatchList::install(target);
}

QList<MyStock> MyStockParser::cachedMyStocks()
{
    const std::shared_ptr<WatchList> list = WatchList::cached();
    return list ? list->stocks : QList<MyStock>();
}
