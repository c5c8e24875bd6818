/*
 * Orderings for sorting lists of shared records. The fund comparisons go through largerFirst() and
 * differ just in the amount they pick; the two date comparisons are one test with its arguments
 * swapped. Equal keys answer false both ways, as std::sort requires.
 */
#include "investor/InvestorRecords.h"

// A missing record reads as an amount of 0, as a missing key would.
namespace {

template <typename Get>
bool largerFirst(const std::shared_ptr<UserFund> &a, const std::shared_ptr<UserFund> &b, Get get)
{
    // A null record therefore sorts ahead of one with a negative amount.
    const double x = a ? get(*a) : 0.0;
    const double y = b ? get(*b) : 0.0;
    return x > y;
}

QString dayOf(const std::shared_ptr<NetValue> &v)
{
    return v ? v->fundDate : QString();
}

} // namespace

bool UserFund::compareTolAssetsByDes(const std::shared_ptr<UserFund> &a, const std::shared_ptr<UserFund> &b)
{
    return largerFirst(a, b, [](const UserFund &f) { return f.tolAssets; });
}

bool UserFund::compareStockAssetsByDes(const std::shared_ptr<UserFund> &a, const std::shared_ptr<UserFund> &b)
{
    return largerFirst(a, b, [](const UserFund &f) { return f.stockAssets; });
}

bool UserFund::compareFundAssetsByDes(const std::shared_ptr<UserFund> &a, const std::shared_ptr<UserFund> &b)
{
    return largerFirst(a, b, [](const UserFund &f) { return f.fundAssets; });
}

bool NetValue::compareKeysByDes(const std::shared_ptr<NetValue> &a, const std::shared_ptr<NetValue> &b)
{
    // Text order equals date order because yyyyMMdd has a fixed width: "20231231" comes before
    // "20240101". A null record has an empty day and goes first.
    return QString::compare(dayOf(a), dayOf(b)) < 0;
}

bool NetValue::compareKeysByAsc(const std::shared_ptr<NetValue> &a, const std::shared_ptr<NetValue> &b)
{
    return QString::compare(dayOf(b), dayOf(a)) < 0;
}
