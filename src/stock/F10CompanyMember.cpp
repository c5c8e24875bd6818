/*
 * Supplies the requests and row texts of a table with two segments. The constructor hands the base
 * page the segment titles, the column heads and the column boxes; after that the overrides answer
 * for one segment at a time, with replaceRows parsing a reply into that segment's list and
 * rowCount and rowTexts reading from it.
 */
#include "stock/F10CompanyMember.h"

F10CompanyMember::F10CompanyMember(QuotationHttpResultDelegate *delegate, QWidget *parent)
    : F10FactTablePage(delegate, QStringLiteral("F10CompanyMemberCell"),
                       {QStringLiteral("董事会"), QStringLiteral("高级管理人员")},
                       {QStringLiteral("姓名"), QStringLiteral("职务"), QStringLiteral("任职日期")},
                       {{10, 70, Qt::AlignLeft | Qt::AlignVCenter},
                        {82, 136, Qt::AlignLeft | Qt::AlignVCenter},
                        {220, 92, Qt::AlignRight | Qt::AlignVCenter}},
                       parent)
{
}

F10CompanyMember::~F10CompanyMember() = default;

F10FactTablePage::Request F10CompanyMember::segmentRequest(int segment) const
{
    return {QStringLiteral("getStockMember"), segment == 0 ? 0 : 1, QStringLiteral("list")};
}

void F10CompanyMember::replaceRows(int segment, const QVariantList &objects)
{
    QList<CompanyMember> &list = m_lists[segment == 0 ? 0 : 1];
    list.clear();
    for (const QVariant &o : objects)
        list.append(m_parser.parser(o));
}

int F10CompanyMember::rowCount(int segment) const { return int(m_lists[segment == 0 ? 0 : 1].size()); }

QStringList F10CompanyMember::rowTexts(int segment, int row) const
{
    // The row is not checked here, so it must lie below rowCount of the same segment. The texts
    // follow the order of the column heads.
    const CompanyMember &m = m_lists[segment == 0 ? 0 : 1].at(row);
    return {m.name, m.post, m.officeDate};
}
