#include "market/MyStockDetailData.h"

#include "core/QMXBaseParserJson.h"

namespace {

float valValue(const MyStockDetailData &row)
{
    return static_cast<float>(QMXBaseParserJson::scanDouble(row.val));
}

} // namespace

int MyStockDetailData::compareByDes(const MyStockDetailData &a, const MyStockDetailData &b)
{
    const float x = valValue(a), y = valValue(b);
    return x > y ? -1 : x < y ? 1 : 0;
}

int MyStockDetailData::compareByAsc(const MyStockDetailData &a, const MyStockDetailData &b)
{
    const float x = valValue(a), y = valValue(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

int MyStockDetailData::compareTmpsort(const MyStockDetailData &a, const MyStockDetailData &b)
{
    return a.tmpSort < b.tmpSort ? -1 : a.tmpSort > b.tmpSort ? 1 : 0;
}
