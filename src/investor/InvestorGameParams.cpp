/*
 * Wraps one model of the shared parameter cache in typed put and get functions. Reads go through
 * value(), whose result is converted to text, a flag or a shared record, while writes go through
 * put(), so both sides use the same model name.
 */
#include "investor/InvestorGameParams.h"

#include <QRegularExpression>

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"

namespace investorgame {

namespace {

QVariant value(const QString &key)
{
    return QMXCache::shareQMXCache().getValueFromModelDictionary(Model, key);
}

// Gives null when the key is missing or holds another type, so callers have to check the pointer.
// The type must match the one stored exactly as a shared_ptr.
template <typename T>
std::shared_ptr<T> record(const QString &key)
{
    const QVariant v = value(key);
    return v.canConvert<std::shared_ptr<T>>() ? v.value<std::shared_ptr<T>>() : nullptr;
}

} // namespace

void put(const QString &key, const QVariant &v)
{
    QMXCache::shareQMXCache().putValueToParamDictionary(Model, v, key);
}

void remove(const QString &key)
{
    QMXCache::shareQMXCache().removeParamFromModelDictionary(Model, key);
}

void removeAll()
{
    QMXCache::shareQMXCache().removeCacheValueForKey(Model);
}

// Tells a missing key from one stored with an empty text or a 0, which text() and flag() alone do
// not.
bool contains(const QString &key)
{
    return value(key).isValid();
}

QString text(const QString &key)
{
    return QMXBaseParserJson::stringValue(value(key));
}

void putFlag(const QString &key, bool on)
{
    put(key, QVariant(on ? 1 : 0));
}

bool flag(const QString &key)
{
    return QMXBaseParserJson::boolValue(value(key));
}

void putStockInfo(std::shared_ptr<StockList> stock)
{
    put(StockInfo, QVariant::fromValue(std::move(stock)));
}

std::shared_ptr<StockList> stockInfo()
{
    return record<StockList>(StockInfo);
}

void putFriendFund(std::shared_ptr<UserFund> fund)
{
    put(FriendFund, QVariant::fromValue(std::move(fund)));
}

std::shared_ptr<UserFund> friendFund()
{
    return record<UserFund>(FriendFund);
}

void putDiscussEntity(std::shared_ptr<Comment> post)
{
    put(DiscussEntity, QVariant::fromValue(std::move(post)));
}

std::shared_ptr<Comment> discussEntity()
{
    return record<Comment>(DiscussEntity);
}

void putDiscussList(std::shared_ptr<CommentList> posts)
{
    put(DiscussList, QVariant::fromValue(std::move(posts)));
}

std::shared_ptr<CommentList> discussList()
{
    return record<CommentList>(DiscussList);
}

// Case matters and the prefix is required: "sh600000" matches, "SH600000" and "600000" do not. The
// static pattern is built once, on first use.
bool isStockCode(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^(sh|sz)[0-9]{6}$"));
    return pattern.match(code).hasMatch();
}

} // namespace investorgame
