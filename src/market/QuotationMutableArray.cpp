/*
 * Keeps the grid's current rows beside a by-code snapshot of earlier ones, so that a row counts as
 * changed when its zjcj differs from the snapshot's.
 */
#include "market/QuotationMutableArray.h"

StockMaxChangeAmt QuotationMutableArray::objectAtIndex(qsizetype index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    return m_rows.at(index);
}

void QuotationMutableArray::putDataWithStockMaxChangeAmt()
{
    if (m_rows.isEmpty())
        return;
    m_past.clear();
    for (const StockMaxChangeAmt &row : std::as_const(m_rows))
        m_past.insert(row.fdm, row);
}

bool QuotationMutableArray::valueIsChangeWithStockMaxChangeAmtForIndex(qsizetype index) const
{
    if (index < 0 || index >= m_rows.size())
        return false;
    const StockMaxChangeAmt &row = m_rows.at(index);
    const auto it = m_past.constFind(row.fdm);
    if (it == m_past.constEnd())
        return false;
    // A move either way counts: 10.00 followed by 9.99 gives true, an unchanged 10.00 gives false.
    return it->zjcj != row.zjcj;
}

void QuotationMutableArray::arrayAndDictionaryRemoveAllObjects()
{
    m_rows.clear();
    m_past.clear();
}
