/*
 * Feeds a two-column table of shareholders in two segments. Each segment has a request method of
 * its own, and its reply comes to replaceRows as a list of objects that are parsed into the
 * segment's list, from which rowCount and rowTexts answer the table.
 */
#include "stock/F10CompanyStockHolder.h"

F10CompanyStockHolder::F10CompanyStockHolder(QuotationHttpResultDelegate *delegate, QWidget *parent)
    : F10FactTablePage(delegate, QStringLiteral("F10CompanyStockHolderCell"),
                       {QStringLiteral("十大股东"), QStringLiteral("十大流通股东")},
                       {QStringLiteral("股东名称"), QStringLiteral("持股比例")},
                       {{10, 226, Qt::AlignLeft | Qt::AlignVCenter}, {238, 74, Qt::AlignRight | Qt::AlignVCenter}},
                       parent)
{
}

F10CompanyStockHolder::~F10CompanyStockHolder() = default;

F10FactTablePage::Request F10CompanyStockHolder::segmentRequest(int segment) const
{
    if (segment == 0)
        return {QStringLiteral("getStockholder"), -1, QStringLiteral("clist")};
    return {QStringLiteral("getCurrcapitalStockholder"), -1, QStringLiteral("clist")};
}

void F10CompanyStockHolder::replaceRows(int segment, const QVariantList &objects)
{
    // A segment other than 0 means the second list, so the index stays inside the two-element
    // array. Clearing first makes an empty reply leave the segment empty.
    QList<CompanyStockholder> &list = m_lists[segment == 0 ? 0 : 1];
    list.clear();
    for (const QVariant &o : objects)
        list.append(m_parser.parser(o));
}

int F10CompanyStockHolder::rowCount(int segment) const { return int(m_lists[segment == 0 ? 0 : 1].size()); }

QStringList F10CompanyStockHolder::rowTexts(int segment, int row) const
{
    const CompanyStockholder &h = m_lists[segment == 0 ? 0 : 1].at(row);
    return {h.stockholderName, h.stake};
}
