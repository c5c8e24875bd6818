#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct FriendData;

// One row of a ranking list, a plate list, the A-share hot lists and the grid watch list. For a
// plate row fdm is the plate's id and jc its name.
struct StockMaxChangeAmt {
    QString fdm;
    QString dm;
    QString jc;
    float zjcj = 0.0f; // last price
    qint64 cjsl = 0;   // volume in shares
    float rate = 0.0f; // change in percent
    QString amt;       // change amount as text
    QString rate5m;    // 5-minute change speed in percent
    QString peratio;   // P/E ratio
    QString turn;      // turnover rate in percent
    qint64 market = 0; // market value
    QString ljc;       // a plate's leading stock: short name
    QString lfdm;      // ... and full code
    QString r3d;       // carried as received
    float zrsp = 0.0f;
    float jrkp = 0.0f;
    float zgcj = 0.0f;
    float zdcj = 0.0f;
    QString date;
    // Amplitude in percent as text; unset when the server sent none and there was no previous
    // close to compute it from.
    std::optional<QString> amp;

    QString ampText() const { return amp.value_or(QString()); }

    // The row that shows a friend's watch-list index in the grid's second title line: the name,
    // the index value and its change; every other field empty. An empty row for null.
    static StockMaxChangeAmt createForFriendData(const FriendData *friendData);

    // ---- sorting ----
    // Sort codes 0 to 17: the grid's value columns in order are zjcj, rate, rate5m, amt, peratio,
    // turn, cjsl, market, amp; code = 2 x column for largest first, + 1 for smallest first. Text
    // columns compare by the float value of their text ("" and non-numbers count as 0).
    enum SortCode {
        ZjcjDes = 0, ZjcjAsc, RateDes, RateAsc, Rate5mDes, Rate5mAsc, AmtDes, AmtAsc, PeratioDes,
        PeratioAsc, TurnDes, TurnAsc, CjslDes, CjslAsc, MarketDes, MarketAsc, AmpDes, AmpAsc,
        SortCodeCount
    };
    // Three-way: -1 when the receiver `a` goes first, 1 when `b` does, 0 when equal (no tie-break).
    using Comparator = int (*)(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    // The comparison of a sort code; null for a code outside 0 to 17.
    static Comparator getSortMethodWithSortNum(int code);
    // Sorts by a code, keeping the order of equal rows; false (rows untouched) for an unknown code.
    static bool sortWithSortNum(QList<StockMaxChangeAmt> &rows, int code);
    // The column field of a code ("zjcj" ... "amp"); empty outside 0 to 17.
    static QString fieldOfSortNum(int code);

    static int compareZJCJByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareZJCJByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareRateByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareRateByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareRate5mByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareRate5mAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareAmtByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareAmtByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int comparePeratioByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int comparePeratioByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareTurnByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareTurnByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareCJSLByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareCJSLByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareMarketByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareMarketByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareAmpByDes(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
    static int compareAmpByAsc(const StockMaxChangeAmt &a, const StockMaxChangeAmt &b);
};
