/*
 * Fills a CompanyMember from one object held in the base parser for the length of the call.
 */
#include "stock/CompanyMemberParser.h"

CompanyMember CompanyMemberParser::parser(const QVariant &json)
{
    setJson(json);
    CompanyMember m;
    // Read through the long getter because memberId is a qint64; an int could cut it off.
    m.memberId = longParser(QStringLiteral("memberId"));
    m.fullcode = stringParser(QStringLiteral("fullcode"));
    m.stockName = stringParser(QStringLiteral("stockName"));
    m.name = stringParser(QStringLiteral("name"));
    m.post = stringParser(QStringLiteral("post"));
    m.officeDate = stringParser(QStringLiteral("officeDate"));
    m.url = stringParser(QStringLiteral("url"));
    m.type = stringParser(QStringLiteral("type"));
    setJson(QVariant());
    return m;
}
