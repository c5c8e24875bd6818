// The two forms of the company data without a server: the finance page's format table and the
// profile page's measured layout.
#include "stock/F10CompanyFinanceInfo.h"
#include "stock/F10CompanyProfileInfo.h"
#include "support/Json.h"

#include <QJsonDocument>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using qmxtest::json;

TEST(F10FinanceFormat, EveryRowOfTheFormatTable)
{
    using F = F10CompanyFinanceInfo;
    struct Case {
        const char *name;
        QString (*format)(const QString &);
        const char *input;
        const char *expected;
    };
    // A text that is empty or no number counts as 0, and each format then shows its own 0: "0.00"
    // with decimals, "0" for an amount. The P/E differs: it shows dashes for 0 and below, so
    // "-3.2" gives "----" where the P/B of "-1" stays "-1.00". "1e400" is beyond a double and
    // gives dashes, while "1e20" is finite and is written out in full.
    const Case cases[] = {
        {"per share", &F::perShareText, "0.8123", "0.81 (元)"},
        {"per share, zero", &F::perShareText, "0", "0.00 (元)"},
        {"per share, negative", &F::perShareText, "-0.456", "-0.46 (元)"},
        {"per share, empty", &F::perShareText, "", "0.00 (元)"},
        {"per share, no number", &F::perShareText, "n/a", "0.00 (元)"},
        {"per share, huge", &F::perShareText, "1e400", "---- (元)"},
        {"amount", &F::amountText, "123456.7", "123457 (万元)"},
        {"amount, zero", &F::amountText, "0", "0 (万元)"},
        {"amount, negative", &F::amountText, "-2500.4", "-2500 (万元)"},
        {"amount, empty", &F::amountText, "", "0 (万元)"},
        {"amount, no number", &F::amountText, "--", "0 (万元)"},
        {"amount, huge", &F::amountText, "1e20", "100000000000000000000 (万元)"},
        {"P/E", &F::peRatioText, "12.3", "12.30 (倍)"},
        {"P/E, zero", &F::peRatioText, "0", "---- (倍)"},
        {"P/E, negative", &F::peRatioText, "-3.2", "---- (倍)"},
        {"P/E, empty", &F::peRatioText, "", "---- (倍)"},
        {"P/E, no number", &F::peRatioText, "亏损", "---- (倍)"},
        {"P/E, huge", &F::peRatioText, "1e400", "---- (倍)"},
        {"P/B", &F::pbRatioText, "1.456", "1.46 (倍)"},
        {"P/B, zero", &F::pbRatioText, "0", "0.00 (倍)"},
        {"P/B, negative", &F::pbRatioText, "-1", "-1.00 (倍)"},
        {"P/B, empty", &F::pbRatioText, "", "0.00 (倍)"},
        {"P/B, no number", &F::pbRatioText, "x", "0.00 (倍)"},
        {"rate", &F::rateText, "8.5", "8.50 (%)"},
        {"rate, zero", &F::rateText, "0", "0.00 (%)"},
        {"rate, negative", &F::rateText, "-12.345", "-12.35 (%)"},
        {"rate, empty", &F::rateText, "", "0.00 (%)"},
        {"rate, no number", &F::rateText, "abc", "0.00 (%)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.format(QString::fromUtf8(c.input)).toStdString(), c.expected);
    }
}

TEST(F10FinanceFormat, TheReportingDate)
{
    struct Case {
        int endTime;
        const char *expected;
    };
    // The number holds year, month and day as yyyymmdd, and what is no real date gives an empty
    // text: 10000000 has month 0, 20141340 has month 13 and day 40.
    const Case cases[] = {
        {20141231, "2014-12-31"}, {20150331, "2015-03-31"}, {0, ""}, {10000000, ""}, {-5, ""}, {20141340, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endTime);
        EXPECT_EQ(F10CompanyFinanceInfo::endTimeText(c.endTime).toStdString(), c.expected);
    }
}

TEST(F10FinanceForm, AReplyFillsEveryLabelAndAnotherWithoutTheObjectChangesNothing)
{
    F10CompanyFinanceInfo page(nullptr);
    page.companyFinish(json(R"({"success":true,"CompanyFinanceInfo":{"endTime":20141231,"incomePerStock":"",
        "mainBusinessRevenue":"123456.7","peratio":"-3.2","pbratio":"-1","netAssetsRate":"8.5"}})"));
    EXPECT_EQ(page.valueLabel("lbEndTime")->text(), "2014-12-31");
    EXPECT_EQ(page.valueLabel("lbIncomePerStock")->text(), "0.00 (元)");
    EXPECT_EQ(page.valueLabel("lbMainBusinessRevenue")->text(), "123457 (万元)");
    EXPECT_EQ(page.valueLabel("lbPeratio")->text(), "---- (倍)");
    EXPECT_EQ(page.valueLabel("lbPbratio")->text(), "-1.00 (倍)");
    EXPECT_EQ(page.valueLabel("lbNetAssetsRate")->text(), "8.50 (%)");

    // None of these five carries an object under CompanyFinanceInfo: it is missing, null or a
    // list, or the root is a list itself. Each must leave the former texts standing, with nothing
    // half cleared.
    for (const char *reply : {R"({"success":true})", R"({"success":true,"CompanyFinanceInfo":null})",
                              R"({"success":true,"CompanyFinanceInfo":[1]})", R"({"success":false})", "[]"}) {
        SCOPED_TRACE(reply);
        page.companyFinish(json(reply));
        EXPECT_EQ(page.valueLabel("lbEndTime")->text(), "2014-12-31");
        EXPECT_EQ(page.valueLabel("lbMainBusinessRevenue")->text(), "123457 (万元)");
    }
    // An end date of 0 empties the date.
    page.companyFinish(json(R"({"CompanyFinanceInfo":{"endTime":0}})"));
    EXPECT_EQ(page.valueLabel("lbEndTime")->text(), "");
    EXPECT_EQ(page.valueLabel("lbPeratio")->text(), "---- (倍)");
}

// Replaces the text measuring, so that the expected positions follow from fixed heights and not
// from the fonts of the machine. formerHeight is read at each measurement and must be set before
// show().
class F10ProfileLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Texts measure as the test says: the business scope 60 high, former names as given.
        F10CompanyProfileInfo::setTextMeasure([this](const QString &text, qreal fontSize, qreal width) {
            // One entry per measurement, such as 吸收公众@15/300: the first four characters, the font
            // size and the width offered.
            calls << QStringLiteral("%1@%2/%3").arg(text.left(4)).arg(fontSize).arg(width);
            // The font size is the only sign of which text is being measured, so the former names
            // need a size no other measured text uses.
            if (fontSize == F10CompanyProfileInfo::kFormerNamesFontSize)
                return QSizeF(width, formerHeight);
            return QSizeF(width, 60);
        });
    }
    // The measure is static and its lambda holds this fixture's address, so it has to go before
    // the fixture does.
    void TearDown() override { F10CompanyProfileInfo::setTextMeasure({}); }

    void show(F10CompanyProfileInfo &page, const QString &former)
    {
        QVariantMap info{{QStringLiteral("companyName"), QStringLiteral("浦发银行股份有限公司")},
                         {QStringLiteral("businessScope"), QStringLiteral("吸收公众存款")},
                         {QStringLiteral("companyBefname"), former}};
        page.companyFinish(QVariantMap{{QStringLiteral("CompanyProfileInfo"), info}});
    }

    qreal formerHeight = 15;
    QStringList calls;
};

TEST_F(F10ProfileLayoutTest, FormerNamesFortyFivePointsHighPushTheLastBlockDownThirty)
{
    F10CompanyProfileInfo page(nullptr);
    const int detailTop = page.lbBusinessScope()->y() + 60 + 20;
    formerHeight = 45;
    show(page, QStringLiteral("上海浦东发展银行；浦东发展银行股份有限公司"));
    EXPECT_EQ(page.lbBusinessScope()->height(), 60);
    EXPECT_EQ(page.lbBusinessScope()->width(), 300);
    EXPECT_EQ(page.detailView()->y(), detailTop);
    EXPECT_EQ(page.lbCompanyBefname()->height(), 45);
    // One line is 15 high, so 45 leaves an excess of 30, which moves the last block down and makes
    // the figures block taller.
    EXPECT_EQ(page.lastView()->y(), F10CompanyProfileInfo::kLastViewTop + 30);
    EXPECT_EQ(page.detailView()->height(), F10CompanyProfileInfo::kDetailHeight + 30);
    // The information block: the excess and the bottom of the figures block.
    EXPECT_EQ(page.infoView()->height(), 30 + detailTop + F10CompanyProfileInfo::kDetailHeight + 30);
    EXPECT_TRUE(calls.contains(QStringLiteral("吸收公众@15/300"))) << calls.join(' ').toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("上海浦东@14/160"))) << calls.join(' ').toStdString();

    // Shown again (the same stock once more): nothing moves twice.
    page.showAllData();
    // A layout that added to the current position would now stand at 60; it has to start from the
    // fixed top each time.
    EXPECT_EQ(page.lastView()->y(), F10CompanyProfileInfo::kLastViewTop + 30);
    EXPECT_EQ(page.detailView()->height(), F10CompanyProfileInfo::kDetailHeight + 30);
}

TEST_F(F10ProfileLayoutTest, FormerNamesOfOneLineMoveNothing)
{
    F10CompanyProfileInfo page(nullptr);
    for (qreal height : {15.0, 12.0, 0.0}) {
        SCOPED_TRACE(height);
        // Tall names come first in every round, so that the short ones must bring the blocks back
        // up and not merely leave them.
        formerHeight = 45;
        show(page, QStringLiteral("长的曾用名"));
        formerHeight = height;
        show(page, QStringLiteral("短"));
        // Heights of 12 and 0 are raised to the 15 of one line.
        EXPECT_EQ(page.lbCompanyBefname()->height(), 15);
        EXPECT_EQ(page.lastView()->y(), F10CompanyProfileInfo::kLastViewTop);
        EXPECT_EQ(page.detailView()->height(), F10CompanyProfileInfo::kDetailHeight);
    }
}

TEST_F(F10ProfileLayoutTest, TextsWithMarkupShowAsPlainText)
{
    F10CompanyProfileInfo page(nullptr);
    show(page, QStringLiteral("<b>旧名</b>"));
    EXPECT_EQ(page.lbCompanyBefname()->text(), "<b>旧名</b>");
    // text() returns the markup unchanged in any format, so it is this check that shows the tags
    // are not rendered.
    EXPECT_EQ(page.lbCompanyBefname()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page.lbCompanyName()->textFormat(), Qt::PlainText);
}

} // namespace
