#pragma once

// Where the quotation grid reads its rows: how many there are, what a row's name cell and value
// cell show, and whether the row's price moved since the rows before (the change tint). The grid
// keeps no rows and no record of its own: the quote screens' library feeds it from the quote
// records and their row store (market/GridRows.h), so what is shown, sorted and tinted has one
// definition.
#include "toolkit/QMXVHTableViewCells.h"

#include <QtGlobal>

class QMXVHTableViewDataSource {
public:
    virtual ~QMXVHTableViewDataSource() = default;
    virtual int count() const = 0;
    // `row` is in 0 .. count() - 1.
    virtual QMXVHTableViewLeftCell leftCell(int row) const = 0;
    // `decimals` of the price and the change amount; -1 takes them from the row's code.
    virtual QMXVHTableViewRightCell rightCell(int row, int decimals) const = 0;
    // False outside the rows and for a row whose code was not shown before.
    virtual bool valueIsChangeForIndex(qint64 row) const = 0;
};
