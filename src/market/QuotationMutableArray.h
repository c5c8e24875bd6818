#pragma once

#include "market/StockMaxChangeAmt.h"

#include <QHash>
#include <QList>
#include <QString>

// The quotation grid's row store. It remembers, per full code, the row shown before the latest
// replacement, so that the grid can flash the rows whose price moved since the previous reply.
//
// On each reply the grid calls putDataWithStockMaxChangeAmt(), removeAllObjects(),
// addObjectsFromArray(new rows), then valueIsChangeWithStockMaxChangeAmtForIndex() per drawn row.
class QuotationMutableArray {
public:
    qsizetype count() const { return m_rows.size(); }
    // The row at `index`; an empty row outside the rows.
    StockMaxChangeAmt objectAtIndex(qsizetype index) const;
    const QList<StockMaxChangeAmt> &quotationArray() const { return m_rows; }
    const QHash<QString, StockMaxChangeAmt> &pastDictionary() const { return m_past; }

    void addObject(const StockMaxChangeAmt &row) { m_rows.append(row); }
    void addObjectsFromArray(const QList<StockMaxChangeAmt> &rows) { m_rows.append(rows); }
    // The rows only; the remembered rows stay.
    void removeAllObjects() { m_rows.clear(); }
    // Sorts the rows by a sort code (StockMaxChangeAmt); false and untouched for an unknown code.
    bool sortUsingSelector(int sortCode) { return StockMaxChangeAmt::sortWithSortNum(m_rows, sortCode); }

    // Remembers the current rows by fdm (a later row of the same code wins). With no rows, the
    // remembered rows stay as they are.
    void putDataWithStockMaxChangeAmt();
    // Whether the row at `index` had a row of the same code before, with another last price.
    // False outside the rows and for codes not shown before.
    bool valueIsChangeWithStockMaxChangeAmtForIndex(qsizetype index) const;
    // Forgets rows and remembered rows (a new list starts).
    void arrayAndDictionaryRemoveAllObjects();

private:
    QList<StockMaxChangeAmt> m_rows;
    QHash<QString, StockMaxChangeAmt> m_past;
};
