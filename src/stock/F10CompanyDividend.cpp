/*
 * Supplies the dividend table's headings, column places, request and rows, while F10FactTablePage
 * is handed these through its constructor and the overridden hooks. The hooks ignore the segment
 * number, as there is one list.
 */
#include "stock/F10CompanyDividend.h"

F10CompanyDividend::F10CompanyDividend(QuotationHttpResultDelegate *delegate, QWidget *parent)
    : F10FactTablePage(delegate, QStringLiteral("F10CompanyDividendCell"), {},
                       {QStringLiteral("公告日期"), QStringLiteral("分配方案"), QStringLiteral("股权登记日")},
                       {{8, 84, Qt::AlignLeft | Qt::AlignVCenter},
                        {96, 138, Qt::AlignLeft | Qt::AlignVCenter},
                        {236, 78, Qt::AlignRight | Qt::AlignVCenter}},
                       parent)
{
}

F10CompanyDividend::~F10CompanyDividend() = default;

F10FactTablePage::Request F10CompanyDividend::segmentRequest(int) const
{
    return {QStringLiteral("getDividend"), -1, QStringLiteral("list")};
}

void F10CompanyDividend::replaceRows(int, const QVariantList &objects)
{
    // Emptied first so that a new reply replaces the former dividends instead of adding to them.
    m_dividends.clear();
    for (const QVariant &o : objects)
        m_dividends.append(m_parser.parser(o));
}

int F10CompanyDividend::rowCount(int) const { return int(m_dividends.size()); }

QStringList F10CompanyDividend::rowTexts(int, int row) const
{
    const CompanyDividendDomain &d = m_dividends.at(row);
    // The order must match the headings and columns given to the constructor.
    return {d.placardDate, d.plan, d.recordDate};
}
