#pragma once

#include "market/StockMaxChangeAmt.h"
#include "toolkit/QMXVHTableViewRowModel.h"

#include <QList>

// The quotation grid's row of a list row: the one conversion every grid screen uses (watch list,
// rankings, plates, friends' lists, hot lists, index details).
QMXVHTableViewRow gridRowFromStockMaxChangeAmt(const StockMaxChangeAmt &row);
QList<QMXVHTableViewRow> gridRowsFromStockMaxChangeAmts(const QList<StockMaxChangeAmt> &rows);
