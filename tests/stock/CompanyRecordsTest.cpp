// The five company records: every field read with the never-failing getters.
#include "stock/CompanyDividendDomainParser.h"
#include "stock/CompanyFinanceInfoParser.h"
#include "stock/CompanyMemberParser.h"
#include "stock/CompanyProfileInfoParser.h"
#include "stock/CompanyStockholderParser.h"
#include "support/Json.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using qmxtest::json;

// A field that is null, as companyBefname here, and one the object lacks, as issuePrice, both read
// as the empty text. Numbers sent in place of texts are turned into text with their digits kept.
TEST(CompanyRecords, AProfileWithoutIssuePriceHasAnEmptyOne)
{
    const CompanyProfileInfo info = CompanyProfileInfoParser().parser(
        json(R"({"companyName":"浦发银行股份有限公司","totalCapital":2935208.04,"currCapital":"2810376.39",
                 "companyBefname":null,"marketTime":"1999-11-10"})"));
    EXPECT_EQ(info.companyName, "浦发银行股份有限公司");
    EXPECT_EQ(info.totalCapital, "2935208.04");
    EXPECT_EQ(info.currCapital, "2810376.39");
    EXPECT_EQ(info.companyBefname, "");
    EXPECT_EQ(info.issuePrice, "");
    EXPECT_EQ(info.marketTime, "1999-11-10");
}

TEST(CompanyRecords, FinanceReadsTextsAsSentAndTheDateAsANumber)
{
    struct Case {
        const char *name;
        const char *object;
        int endTime;
        const char *peratio;
    };
    // The date converts either way: the text "20150331" gives 20150331, "abc" gives 0, and
    // 99999999999 stops at the largest int, 2147483647, instead of wrapping. A root that is a list
    // reads like an empty object, so each field checked takes its default.
    const Case cases[] = {
        {"date as a number", R"({"endTime":20141231,"peratio":"5.12"})", 20141231, "5.12"},
        {"date as a text", R"({"endTime":"20150331","peratio":-3.2})", 20150331, "-3.2"},
        {"date that is no number", R"({"endTime":"abc"})", 0, ""},
        {"date too large for an int", R"({"endTime":99999999999})", 2147483647, ""},
        {"a list in place of the object", R"([1,2])", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CompanyFinanceInfo f = CompanyFinanceInfoParser().parser(json(c.object));
        EXPECT_EQ(f.endTime, c.endTime);
        EXPECT_EQ(f.peratio, QString::fromUtf8(c.peratio));
        // No case sends this field, so it has to be empty in every round.
        EXPECT_EQ(f.incomePerStock, "");
    }
}

TEST(CompanyRecords, DividendHolderAndMemberFields)
{
    const CompanyDividendDomain d =
        CompanyDividendDomainParser().parser(json(R"({"placardDate":"2014-06-12","plan":"10派6.60元","recordDate":3})"));
    EXPECT_EQ(d.placardDate, "2014-06-12");
    EXPECT_EQ(d.plan, "10派6.60元");
    // The 3 was sent as a number and comes back as text.
    EXPECT_EQ(d.recordDate, "3");

    const CompanyStockholder h = CompanyStockholderParser().parser(
        json(R"({"stockholderName":"香港中央结算有限公司","stake":"1.23%","holdAmount":123456789,"sort":"2"})"));
    EXPECT_EQ(h.stockholderName, "香港中央结算有限公司");
    EXPECT_EQ(h.stake, "1.23%");
    EXPECT_EQ(h.holdAmount, "123456789");
    // sort goes the other way: sent as the text "2", it is held as a number.
    EXPECT_EQ(h.sort, 2);
    EXPECT_EQ(h.endDate, "");

    const CompanyMember m = CompanyMemberParser().parser(
        json(R"({"memberId":"8000000001","name":"张伟","post":"董事长","officeDate":"2023-06-28","type":"director"})"));
    // 8000000001 is beyond the 2147483647 a 32-bit int can hold, so the id needs a 64-bit field;
    // it arrives as text.
    EXPECT_EQ(m.memberId, 8000000001LL);
    EXPECT_EQ(m.name, "张伟");
    EXPECT_EQ(m.post, "董事长");
    EXPECT_EQ(m.type, "director");
    EXPECT_EQ(m.url, "");
}

} // namespace
