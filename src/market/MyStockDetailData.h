#pragma once

#include <QList>
#include <QString>

// One row of the list watch list. val is the text of the switchable value column, which the server
// fills for the column the request asked for; tmpSort the row's place in the user's own order.
struct MyStockDetailData {
    QString fdm;
    QString jc;
    float zjcj = 0.0f;
    float rate = 0.0f;
    QString val;
    int tmpSort = 0; // 1 for the first row of the user's order; set by the watch list

    using Comparator = int (*)(const MyStockDetailData &a, const MyStockDetailData &b);
    // By the float value of val: largest first, smallest first; by tmpSort, smallest first.
    static int compareByDes(const MyStockDetailData &a, const MyStockDetailData &b);
    static int compareByAsc(const MyStockDetailData &a, const MyStockDetailData &b);
    static int compareTmpsort(const MyStockDetailData &a, const MyStockDetailData &b);
    static Comparator getSortMethodWithSortNumForMystock(bool ascending)
    {
        return ascending ? &compareByAsc : &compareByDes;
    }
    static Comparator getSortMethodWithSortNumForMystockRecovery() { return &compareTmpsort; }

    // Sorts `rows` stably by `compare` (nothing without one). The value orders read each row's
    // text as a number once, not at every comparison: a 500-row list is sorted at every quote tick.
    static void sortRows(QList<MyStockDetailData> &rows, Comparator compare);
};
