#include "market/GridRows.h"

QMXVHTableViewRow gridRowFromStockMaxChangeAmt(const StockMaxChangeAmt &row)
{
    QMXVHTableViewRow out;
    out.fdm = row.fdm;
    out.jc = row.jc;
    out.zjcj = row.zjcj;
    out.rate = row.rate;
    out.rate5m = row.rate5m;
    out.amt = row.amt;
    out.peratio = row.peratio;
    out.turn = row.turn;
    out.cjsl = row.cjsl;
    out.market = row.market;
    out.amp = row.ampText();
    return out;
}

QList<QMXVHTableViewRow> gridRowsFromStockMaxChangeAmts(const QList<StockMaxChangeAmt> &rows)
{
    QList<QMXVHTableViewRow> out;
    out.reserve(rows.size());
    for (const StockMaxChangeAmt &row : rows)
        out.append(gridRowFromStockMaxChangeAmt(row));
    return out;
}
