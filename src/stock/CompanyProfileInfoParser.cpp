/*
 * Builds a CompanyProfileInfo from one object; each value is taken over as text, so numbers and
 * dates are neither checked nor reformatted here.
 */
#include "stock/CompanyProfileInfoParser.h"

CompanyProfileInfo CompanyProfileInfoParser::parser(const QVariant &json)
{
    setJson(json);
    CompanyProfileInfo info;
    info.companyName = stringParser(QStringLiteral("companyName"));
    info.businessScope = stringParser(QStringLiteral("businessScope"));
    info.totalCapital = stringParser(QStringLiteral("totalCapital"));
    info.currCapital = stringParser(QStringLiteral("currCapital"));
    info.companyBefname = stringParser(QStringLiteral("companyBefname"));
    info.legalRepresentative = stringParser(QStringLiteral("legalRepresentative"));
    info.issuePrice = stringParser(QStringLiteral("issuePrice"));
    info.marketTime = stringParser(QStringLiteral("marketTime"));
    info.secretaryTel = stringParser(QStringLiteral("secretaryTel"));
    info.companyWebsite = stringParser(QStringLiteral("companyWebsite"));
    // Replaces the held object with an empty variant once the last field is read, so no later read
    // can pick up this company's values.
    setJson(QVariant());
    return info;
}
