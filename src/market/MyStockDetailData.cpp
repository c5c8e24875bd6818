/*
 * Orders watch list rows, either by the number in val or by tmpSort. The comparators answer -1, 0
 * or 1, and sortRows recognises the two value comparators by address to sort a list of keys
 * instead of the rows themselves.
 */
#include "market/MyStockDetailData.h"

#include "core/QMXBaseParserJson.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Both value orders go through this float, so texts that differ only beyond its precision, such as
// 16777216 and 16777217, count as a tie.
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

void MyStockDetailData::sortRows(QList<MyStockDetailData> &rows, Comparator compare)
{
    if (rows.size() < 2 || !compare)
        return;
    // Other comparators, compareTmpsort among them, are called for each comparison.
    if (compare != &compareByDes && compare != &compareByAsc) {
        std::stable_sort(rows.begin(), rows.end(),
                         [compare](const MyStockDetailData &a, const MyStockDetailData &b) { return compare(a, b) < 0; });
        return;
    }
    // The same order as the comparator's: by the float value of val, ties in their present order.
    std::vector<std::pair<float, qsizetype>> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.emplace_back(valValue(rows.at(i)), i);
    const bool descending = compare == &compareByDes;
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto &a, const auto &b) {
        return descending ? a.first > b.first : a.first < b.first;
    });
    QList<MyStockDetailData> sorted;
    sorted.reserve(rows.size());
    // Each index occurs once in keys, so no row is read after it has been moved out.
    for (const auto &key : keys)
        sorted.append(std::move(rows[key.second]));
    rows = std::move(sorted);
}
