// The profile, finance, dividend, holder and manager pages against the stand-in.
#include "F10TestSupport.h"

#include "platform/TableView.h"
#include "stock/F10CompanyDividend.h"
#include "stock/F10CompanyFinanceInfo.h"
#include "stock/F10CompanyMember.h"
#include "stock/F10CompanyProfileInfo.h"
#include "stock/F10CompanyStockHolder.h"
#include "stock/F10FactCell.h"
#include "support/DrawnText.h"
#include "toolkit/QMXSegmentedControl.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using f10test::Reports;

class F10FactPagesTest : public f10test::F10Fixture {
protected:
    // Templates let one helper serve every page type here; a page only needs loadFullcode(), and
    // for choose() a segmentedControl().
    template <typename Page>
    bool load(Page &page, Reports &reports, const QString &code)
    {
        const int before = reports.ended();
        page.loadFullcode(code);
        return waitEnded(reports, before + 1);
    }
    // The switch as a finger uses it.
    template <typename Page>
    bool choose(Page &page, Reports &reports, int segment, bool expectRequest = true)
    {
        // With expectRequest false the result is true when no request ended during the wait;
        // otherwise it is true once one more has ended. The tap goes to the segment itself, so the
        // control's own handling runs.
        const int before = reports.ended();
        qmxtest::tap(page.segmentedControl()->segmentAt(segment));
        if (!expectRequest) {
            qmxtest::wait(100);
            return reports.ended() == before;
        }
        return waitEnded(reports, before + 1);
    }
    static QString cellText(ui::TableView *table, int row, int tag)
    {
        auto *cell = qobject_cast<F10FactCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, row)));
        // A missing cell yields a text no record holds, so the comparison fails with a readable
        // message instead of a null pointer being followed.
        return cell ? cell->labelFullText(tag) : QStringLiteral("<no cell>");
    }
};

TEST_F(F10FactPagesTest, HoldersOneRequestPerListPerStockAndNeverTheFormerStocksRows)
{
    Reports reports;
    F10CompanyStockHolder page(&reports);
    page.show();
    ASSERT_TRUE(load(page, reports, "sh600000"));
    EXPECT_EQ(requests("getStockholder"), 1);
    ASSERT_EQ(page.SDGDArray().size(), 10);
    EXPECT_EQ(page.tableView()->numberOfRowsInSection(0), 10);
    EXPECT_EQ(cellText(page.tableView(), 0, 1), page.SDGDArray().at(0).stockholderName);
    EXPECT_EQ(cellText(page.tableView(), 0, 2), page.SDGDArray().at(0).stake);

    // Each segment has its own operation and its own array, and the second list is fetched when it
    // is first chosen, not with the page.
    ASSERT_TRUE(choose(page, reports, 1));
    EXPECT_TRUE(page.isLTGD());
    EXPECT_EQ(requests("getCurrcapitalStockholder"), 1);
    EXPECT_EQ(page.LTGDArray().size(), 10);
    EXPECT_EQ(cellText(page.tableView(), 0, 1), page.LTGDArray().at(0).stockholderName);

    // Segment 0 already holds sh600000, so the tap only switches which array the table shows.
    ASSERT_TRUE(choose(page, reports, 0, false)) << "the held list shows without a request";
    EXPECT_EQ(requests("getStockholder"), 1);
    EXPECT_EQ(cellText(page.tableView(), 0, 1), page.SDGDArray().at(0).stockholderName);

    // Another stock while segment 0 shows: the other list must not show the former stock's rows.
    ASSERT_TRUE(load(page, reports, "sz000001"));
    EXPECT_EQ(requests("getStockholder"), 2);
    // Each segment remembers the stock its rows belong to. Loading sz000001 renews only the
    // visible one, and segment 1 keeps sh600000; that mismatch is what makes the next tap on it
    // send a request.
    EXPECT_EQ(page.segmentFullcode(0), "sz000001");
    EXPECT_EQ(page.segmentFullcode(1), "sh600000");
    ASSERT_TRUE(choose(page, reports, 1));
    EXPECT_EQ(requests("getCurrcapitalStockholder"), 2);
    EXPECT_EQ(standin().lastRequest("getCurrcapitalStockholder").field("fullcode"), "sz000001");
    EXPECT_EQ(page.segmentFullcode(1), "sz000001");
    // The holder lists are told apart by the operation, so no type goes along; the manager lists
    // share one operation and need it.
    EXPECT_FALSE(standin().lastRequest("getCurrcapitalStockholder").hasField("type"));
    EXPECT_TRUE(reports.balanced());
    EXPECT_TRUE(reports.failures.isEmpty());
    // Rows cannot be selected.
    EXPECT_FALSE(page.tableView()->allowsSelection());
}

// Whichever segment is chosen, every segment's title reads on what it is drawn on: the chosen one's
// on the switch's light blue fill, the others' on the page's black.
TEST_F(F10FactPagesTest, EverySegmentTitleReadsChosenOrNot)
{
    Reports reports;
    F10CompanyStockHolder holders(&reports);
    F10CompanyMember members(&reports);
    // The list type is written out because the two pointers have different types and a plain
    // braced list would not compile.
    for (F10FactTablePage *page : std::initializer_list<F10FactTablePage *>{&holders, &members}) {
        page->show();
        QMXSegmentedControl *segments = page->segmentedControl();
        ASSERT_TRUE(segments);
        // Counting down starts with a segment that is not selected at first, so that each tap is a
        // real change and segment 0 is chosen again after another one.
        for (int chosen = segments->numberOfSegments() - 1; chosen >= 0; --chosen) {
            qmxtest::tap(segments->segmentAt(chosen));
            qmxtest::wait(50);
            ASSERT_EQ(segments->selectedSegmentIndex(), chosen);
            for (int i = 0; i < segments->numberOfSegments(); ++i) {
                SCOPED_TRACE(segments->titleForSegmentAtIndex(i).toStdString() + (i == chosen ? " chosen" : ""));
                const qmxtest::TextOnBackground read = qmxtest::drawnTextReading(segments->segmentAt(i));
                ASSERT_GT(read.ink, 0);
                EXPECT_GE(read.contrast, 4.5) << read.text.name().toStdString() << " on " << read.background.name().toStdString();
            }
        }
        page->hide();
    }
}

// Both lists come from getStockMember and are told apart by type: segment 0 asks for "director"
// and fills GGArray, segment 1 asks for "executive" and fills DSHArray.
TEST_F(F10FactPagesTest, ManagersSendDirectorThenExecutive)
{
    Reports reports;
    F10CompanyMember page(&reports);
    page.show();
    ASSERT_TRUE(load(page, reports, "sh600000"));
    StandinRequest r = standin().lastRequest("getStockMember");
    EXPECT_EQ(r.field("type"), "director");
    EXPECT_EQ(r.field("fullcode"), "sh600000");
    ASSERT_FALSE(page.GGArray().isEmpty());
    EXPECT_EQ(page.GGArray().first().post, "董事长");
    EXPECT_EQ(cellText(page.tableView(), 0, 3), page.GGArray().first().officeDate);

    ASSERT_TRUE(choose(page, reports, 1));
    r = standin().lastRequest("getStockMember");
    EXPECT_EQ(r.field("type"), "executive");
    EXPECT_TRUE(page.isDSH());
    ASSERT_FALSE(page.DSHArray().isEmpty());
    EXPECT_EQ(page.DSHArray().first().post, "总经理");
    EXPECT_EQ(requests("getStockMember"), 2);
}

TEST_F(F10FactPagesTest, DividendsOnceForAStock)
{
    Reports reports;
    F10CompanyDividend page(&reports);
    page.show();
    ASSERT_TRUE(load(page, reports, "sh600000"));
    ASSERT_EQ(page.dividendArray().size(), 10);
    EXPECT_TRUE(page.dividendArray().first().plan.contains(QStringLiteral("派")));
    EXPECT_EQ(cellText(page.tableView(), 0, 2), page.dividendArray().first().plan);
    // The same stock again is answered from the rows held. The call is direct, since load() would
    // wait for an end that never comes.
    page.getCompanyDividend("sh600000");
    qmxtest::wait(100);
    EXPECT_EQ(requests("getDividend"), 1);
    EXPECT_EQ(reports.starts, 1);
}

TEST_F(F10FactPagesTest, BadListRepliesEmptyTheTableFailuresKeepIt)
{
    struct Case {
        const char *name;
        QByteArray body;
        int status;
        bool failure;
        int rows;
    };
    // Here a reply replaces the rows instead of adding to them. A success without usable entries
    // therefore leaves 0 rows, and 1 object among others leaves 1, while each failure keeps the 10
    // of the stock before.
    const Case cases[] = {
        {"clist null", R"({"success":true,"clist":null})", 200, false, 0},
        {"clist a number", R"({"success":true,"clist":3})", 200, false, 0},
        {"clist of non-objects", R"({"success":true,"clist":["a",1,null]})", 200, false, 0},
        {"one object among others", R"({"clist":[1,{"stockholderName":"甲","stake":"5%"}]})", 200, false, 1},
        {"success false", R"({"success":false,"msg":"x"})", 200, true, 10},
        {"not an object", R"([1,2,3])", 200, true, 10},
        {"HTTP failure", "<html></html>", 500, true, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().clearReply("getStockholder");
        Reports reports;
        F10CompanyStockHolder page(&reports);
        page.show();
        ASSERT_TRUE(load(page, reports, "sh600000"));
        ASSERT_EQ(page.SDGDArray().size(), 10);
        standin().setReply("getStockholder", c.body, c.status);
        // load() is true here for the failures as well, because it waits for the end of the
        // request and not for its success.
        ASSERT_TRUE(load(page, reports, "sh601318"));
        EXPECT_EQ(page.SDGDArray().size(), c.rows);
        EXPECT_EQ(page.tableView()->numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(reports.failures.size(), c.failure ? 1 : 0);
        // After a failure the rows still belong to the former stock: showing the new one asks again.
        EXPECT_EQ(page.segmentFullcode(0), c.failure ? "sh600000" : "sh601318");
        EXPECT_TRUE(reports.balanced());
    }
    standin().clearReply("getStockholder");
}

TEST_F(F10FactPagesTest, ProfileOnceForAStockAndTheFormerTextsUntilTheReply)
{
    Reports reports;
    F10CompanyProfileInfo page(&reports);
    page.show();
    ASSERT_TRUE(load(page, reports, "sh600000"));
    ASSERT_TRUE(page.companyInfo().has_value());
    EXPECT_EQ(page.lbCompanyName()->text(), "浦发银行股份有限公司");
    // The share capital is the simulated market's.
    const auto quote = market->quote("sh600000");
    ASSERT_TRUE(quote.has_value());
    // Shares become units of ten thousand with two decimals: 29352080400 shares read as
    // 2935208.04.
    EXPECT_EQ(page.lbTotalCapital()->text(), QString::number(quote->totalShares / 10000.0, 'f', 2));
    EXPECT_EQ(page.lbCurrCapital()->text(), QString::number(quote->floatShares / 10000.0, 'f', 2));

    page.getCompanyProfileInfo("sh600000");
    qmxtest::wait(100);
    EXPECT_EQ(requests("getCompanyProfileInfo"), 1);
    EXPECT_FALSE(standin().lastRequest("getCompanyProfileInfo").hasField("type"));

    page.getCompanyProfileInfo("sz000001");
    // Checked right after the call and before waitEnded(), which is where the reply comes in.
    EXPECT_EQ(page.lbCompanyName()->text(), "浦发银行股份有限公司") << "kept until the reply";
    // 2, because the repeated call for sh600000 ended nothing: the ends are those of the two
    // stocks.
    ASSERT_TRUE(waitEnded(reports, 2));
    EXPECT_EQ(page.lbCompanyName()->text(), "平安银行股份有限公司");

    // An unknown code answers no profile: the form keeps its texts, and it is no failure.
    ASSERT_TRUE(load(page, reports, "sh999999"));
    // Compare with an empty list, which clears a table: a form without a profile in the reply is
    // left as it was.
    EXPECT_EQ(page.lbCompanyName()->text(), "平安银行股份有限公司");
    EXPECT_TRUE(reports.failures.isEmpty());
}

TEST_F(F10FactPagesTest, FinanceFromTheStandinAgreesWithTheMarket)
{
    Reports reports;
    F10CompanyFinanceInfo page(&reports);
    ASSERT_TRUE(load(page, reports, "sh600000"));
    ASSERT_TRUE(page.companyInfo().has_value());
    const CompanyFinanceInfo &f = *page.companyInfo();
    EXPECT_EQ(f.endTime, 20240331);
    // The date arrives as the number 20240331 and is split into year, month and day for the label.
    EXPECT_EQ(page.valueLabel("lbEndTime")->text(), "2024-03-31");
    EXPECT_TRUE(page.valueLabel("lbPeratio")->text().endsWith(QStringLiteral(" (倍)")));
    EXPECT_TRUE(page.valueLabel("lbNetProfit")->text().endsWith(QStringLiteral(" (万元)")));
    const auto quote = market->quote("sh600000");
    ASSERT_TRUE(quote.has_value());
    // The P/E is the price over the year's earnings per share.
    EXPECT_NEAR(f.peratio.toDouble(), quote->last * quote->totalShares / quote->profitFour, 0.01);
}

} // namespace
