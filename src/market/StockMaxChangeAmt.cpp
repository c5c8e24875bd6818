/*
 * Orders ranking rows by a numeric sort code and builds a row from a friend's index. An even code
 * sorts largest first, the odd code after it smallest first, and code / 2 is the column. The
 * comparator table, the key switch in the sort and the field-name table all rest on that
 * numbering, so a change to the columns has to be made in all three. sortWithSortNum uses the
 * comparator table only to check the code and then sorts on keys it reads itself.
 */
#include "market/StockMaxChangeAmt.h"

#include "core/QMXBaseParserJson.h"
#include "market/FriendData.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

float textValue(const QString &text)
{
    // Values that differ only beyond float precision become equal here, as 16777216 and 16777217
    // do. The comparators and the sort keys both convert through this function, so they agree on
    // such ties.
    return static_cast<float>(QMXBaseParserJson::scanDouble(text));
}

// Largest first: the receiver goes first when its value is the greater.
template <typename T>
int descending(T a, T b)
{
    // descending(5, 3) gives -1, so 5 goes first; equal values pass both tests and give 0.
    return a > b ? -1 : a < b ? 1 : 0;
}

// Smallest first, the mirror of descending: ascending(3, 5) gives -1, and equal values still give
// 0.
template <typename T>
int ascending(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

StockMaxChangeAmt StockMaxChangeAmt::createForFriendData(const FriendData *friendData)
{
    StockMaxChangeAmt row;
    if (!friendData)
        return row;
    row.jc = friendData->name;
    row.zjcj = static_cast<float>(friendData->msIndex);
    // The change arrives as text and gets the same conversion as the text columns.
    row.rate = textValue(friendData->msRate);
    return row;
}

int StockMaxChangeAmt::compareZJCJByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return descending(a.zjcj, b.zjcj); }
int StockMaxChangeAmt::compareZJCJByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return ascending(a.zjcj, b.zjcj); }
int StockMaxChangeAmt::compareRateByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return descending(a.rate, b.rate); }
int StockMaxChangeAmt::compareRateByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return ascending(a.rate, b.rate); }
// Text columns are compared as numbers: "10" goes before "9" here, while a comparison of the
// strings would put "9" first.
int StockMaxChangeAmt::compareRate5mByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return descending(textValue(a.rate5m), textValue(b.rate5m)); }
int StockMaxChangeAmt::compareRate5mAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return ascending(textValue(a.rate5m), textValue(b.rate5m)); }
int StockMaxChangeAmt::compareAmtByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return descending(textValue(a.amt), textValue(b.amt)); }
int StockMaxChangeAmt::compareAmtByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return ascending(textValue(a.amt), textValue(b.amt)); }
int StockMaxChangeAmt::comparePeratioByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return descending(textValue(a.peratio), textValue(b.peratio)); }
int StockMaxChangeAmt::comparePeratioByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return ascending(textValue(a.peratio), textValue(b.peratio)); }
int StockMaxChangeAmt::compareTurnByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return descending(textValue(a.turn), textValue(b.turn)); }
int StockMaxChangeAmt::compareTurnByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return ascending(textValue(a.turn), textValue(b.turn)); }
int StockMaxChangeAmt::compareCJSLByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return descending(a.cjsl, b.cjsl); }
int StockMaxChangeAmt::compareCJSLByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return ascending(a.cjsl, b.cjsl); }
int StockMaxChangeAmt::compareMarketByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return descending(a.market, b.market); }
int StockMaxChangeAmt::compareMarketByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return ascending(a.market, b.market); }
// An unset amplitude reads as empty text through ampText and so ranks level with "0.00".
int StockMaxChangeAmt::compareAmpByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return descending(textValue(a.ampText()), textValue(b.ampText())); }
int StockMaxChangeAmt::compareAmpByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return ascending(textValue(a.ampText()), textValue(b.ampText())); }

StockMaxChangeAmt::Comparator StockMaxChangeAmt::getSortMethodWithSortNum(int code)
{
    // The index in this array is the sort code, so the order must follow SortCode: entry 3,
    // RateAsc, is compareRateByAsc. The array's size is fixed by SortCodeCount, so an entry left
    // off the end would still compile and yield null for its code.
    static constexpr std::array<Comparator, SortCodeCount> table = {
        &compareZJCJByDes,    &compareZJCJByAsc,   &compareRateByDes,   &compareRateByAsc,
        &compareRate5mByDes,  &compareRate5mAsc,   &compareAmtByDes,    &compareAmtByAsc,
        &comparePeratioByDes, &comparePeratioByAsc, &compareTurnByDes,  &compareTurnByAsc,
        &compareCJSLByDes,    &compareCJSLByAsc,   &compareMarketByDes, &compareMarketByAsc,
        &compareAmpByDes,     &compareAmpByAsc,
    };
    // The check has to come before the cast, which would turn a negative code into a huge index.
    if (code < 0 || code >= SortCodeCount)
        return nullptr;
    return table[static_cast<size_t>(code)];
}

// Sorts small pairs of key and row index, then moves the rows into place with one spare row per
// cycle. The code is checked before anything is touched, and an empty list counts as sorted and
// gives true.
bool StockMaxChangeAmt::sortWithSortNum(QList<StockMaxChangeAmt> &rows, int code)
{
    if (!getSortMethodWithSortNum(code))
        return false;
    // The comparisons of the code, on keys read once per row (a text column would otherwise be
    // converted twice per comparison) and with the rows moved once at the end. long double holds
    // every float and every 64-bit integer exactly, so the order is the comparisons' own.
    const auto keyOf = [column = code / 2](const StockMaxChangeAmt &r) -> long double {
        // Codes 4 and 5 both give column 2, rate5m. The code was checked above, so only column 8,
        // amp, reaches the default.
        switch (column) {
        case 0: return r.zjcj;
        case 1: return r.rate;
        case 2: return textValue(r.rate5m);
        case 3: return textValue(r.amt);
        case 4: return textValue(r.peratio);
        case 5: return textValue(r.turn);
        case 6: return static_cast<long double>(r.cjsl);
        case 7: return static_cast<long double>(r.market);
        default: return textValue(r.ampText());
        }
    };
    // Each key travels with its row's old index, so after the sort the pair at position i tells
    // where the row for position i comes from.
    std::vector<std::pair<long double, qsizetype>> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.emplace_back(keyOf(rows.at(i)), i);
    const bool largestFirst = code % 2 == 0;
    // Both directions use a strict comparison, so equal keys count as ties and stable_sort keeps
    // their old order. Sorting ascending and reversing the result would turn ties around.
    std::stable_sort(keys.begin(), keys.end(), [largestFirst](const auto &a, const auto &b) {
        return largestFirst ? a.first > b.first : a.first < b.first;
    });
    // Position i takes the row that was at keys[i].second: follow each cycle of the permutation.
    StockMaxChangeAmt *data = rows.data();
    // Marks the positions that already hold their final row, so that each cycle is walked only
    // once.
    std::vector<bool> placed(keys.size(), false);
    for (size_t start = 0; start < keys.size(); ++start) {
        if (placed[start] || size_t(keys[start].second) == start) {
            placed[start] = true;
            continue;
        }
        // Prices 10, 30, 20 sorted largest first give the old indexes 1, 2, 0. From start 0 the
        // row with 10 is set aside, position 0 takes 30 from position 1, position 1 takes 20 from
        // position 2, and position 2 gets the saved 10.
        StockMaxChangeAmt first = std::move(data[start]);
        size_t at = start;
        // The walk stops at the position whose source is start: that slot has been overwritten by
        // then, so its row has to come from the saved copy.
        while (size_t(keys[at].second) != start) {
            const size_t from = size_t(keys[at].second);
            data[at] = std::move(data[from]);
            placed[at] = true;
            at = from;
        }
        data[at] = std::move(first);
        placed[at] = true;
    }
    return true;
}

QString StockMaxChangeAmt::fieldOfSortNum(int code)
{
    static const std::array<const char *, 9> fields = {"zjcj", "rate", "rate5m", "amt", "peratio",
                                                       "turn", "cjsl", "market", "amp"};
    if (code < 0 || code >= SortCodeCount)
        return QString();
    // Both directions of a column share one name: codes 10 and 11 give index 5, "turn".
    return QString::fromLatin1(fields[static_cast<size_t>(code / 2)]);
}
