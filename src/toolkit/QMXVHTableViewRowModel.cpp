/*
 * Keeps the grid's current rows beside a hash of the rows shown before them, so a price is
 * compared by full code, whatever order the rows are sorted in.
 */
#include "toolkit/QMXVHTableViewRowModel.h"

#include <algorithm>

bool QMXVHQuoteRows::valueIsChangeForIndex(qint64 index) const
{
    if (index < 0 || index >= m_rows.size())
        return false;
    const QMXVHTableViewRow &row = m_rows.at(index);
    const auto it = m_previous.constFind(row.fdm);
    return it != m_previous.constEnd() && it->zjcj != row.zjcj;
}

void QMXVHQuoteRows::putDataWithStockMaxChangeAmt()
{
    // An empty list leaves the older memory in place, so prices are still compared after a refresh
    // that brought no rows.
    if (m_rows.isEmpty())
        return;
    m_previous.clear();
    m_previous.reserve(m_rows.size());
    for (const QMXVHTableViewRow &row : std::as_const(m_rows))
        m_previous.insert(row.fdm, row);
}

void QMXVHQuoteRows::showRows(const QList<QMXVHTableViewRow> &rows)
{
    // Must run before the list is cleared, or there would be nothing to remember.
    putDataWithStockMaxChangeAmt();
    removeAllObjects();
    addObjectsFromArray(rows);
}

void QMXVHQuoteRows::removeAllRowsAndRemembered()
{
    m_rows.clear();
    m_previous.clear();
}

void QMXVHQuoteRows::sortRows(const LessThan &lessThan)
{
    std::stable_sort(m_rows.begin(), m_rows.end(), lessThan);
}
