// The company-data container: sub-pages made on first show and kept, loads handed on by number
// and code, and a switch cancelling the request of the sub-page it leaves.
#include "F10TestSupport.h"

#include "stock/F10ArticleListView.h"
#include "stock/F10CompanyProfileInfo.h"
#include "stock/F10CompanyStockHolder.h"
#include "stock/F10Page.h"

#include <gtest/gtest.h>

namespace {

using f10test::Reports;

class F10PageTest : public f10test::F10Fixture {
protected:
    QRect frame() const { return QRect(0, 0, 320, 455); }
};

TEST_F(F10PageTest, OnlyTheSubPageShownIsCreated)
{
    Reports reports;
    F10Page page(frame(), &reports);
    // Before the first change the number is -1, so asking for 0 is a real change and not a repeat.
    EXPECT_EQ(page.pastNumber(), -1);
    page.changeF10Number(0, "sh600000");
    ASSERT_NE(page.subPage(0), nullptr);
    for (int n = 1; n < F10Page::kSubPages; ++n)
        EXPECT_EQ(page.subPage(n), nullptr) << n;
    EXPECT_NE(qobject_cast<F10StockNews *>(page.subPage(0)), nullptr);
    EXPECT_EQ(page.pastView(), page.subPage(0));
    EXPECT_EQ(page.subPage(0)->delegate(), &reports);
    EXPECT_EQ(page.subPage(0)->geometry(), QRect(0, 0, 320, F10SubPage::quotationF10Frame().height()));
    ASSERT_TRUE(waitEnded(reports, 1));
    EXPECT_EQ(F10Page::menuTitles().size(), F10Page::kSubPages);
    EXPECT_EQ(F10Page::menuTitles().at(3), QStringLiteral("  概 况  "));
}

TEST_F(F10PageTest, SameNumberAndCodeLoadsNothingAnotherCodeIsHandedOn)
{
    Reports reports;
    F10Page page(frame(), &reports);
    page.changeF10Number(3, "sh600000");
    ASSERT_TRUE(waitEnded(reports, 1));
    page.changeF10Number(3, "sh600000");
    qmxtest::wait(100);
    EXPECT_EQ(requests("getCompanyProfileInfo"), 1);
    EXPECT_EQ(reports.starts, 1);

    page.changeF10Number(3, "sz000001");
    ASSERT_TRUE(waitEnded(reports, 2));
    EXPECT_EQ(requests("getCompanyProfileInfo"), 2);
    EXPECT_EQ(standin().lastRequest("getCompanyProfileInfo").field("fullcode"), "sz000001");
    EXPECT_EQ(page.pastFullcode(), "sz000001");

    // Switching to the news and back: the news list keeps its rows for an unchanged code.
    page.changeF10Number(0, "sz000001");
    ASSERT_TRUE(waitEnded(reports, 3));
    auto *news = qobject_cast<F10StockNews *>(page.subPage(0));
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->newsArray().size(), 20);
    page.changeF10Number(3, "sz000001");
    page.changeF10Number(0, "sz000001");
    qmxtest::wait(100);
    // The one request is from the first visit to the news with sz000001; the return finds its rows
    // held for that code.
    EXPECT_EQ(requests("getStockNews"), 1);
    EXPECT_EQ(requests("getCompanyProfileInfo"), 2) << "the profile held sz000001";
    // Qt reports a child as not visible while its parent is hidden, so the list's own state counts
    // only when the page is shown.
    EXPECT_TRUE(news->isVisible() || !page.isVisible());
    EXPECT_EQ(page.pastView(), news);
    // A number outside 0-7 shows the former sub-page again and loads nothing.
    page.changeF10Number(11, "sz000001");
    EXPECT_EQ(page.pastView(), news);
    EXPECT_EQ(page.pastNumber(), 11);
    EXPECT_TRUE(reports.balanced());
}

TEST_F(F10PageTest, ASwitchCancelsASlowRequestAndReportsItsEnd)
{
    Reports reports;
    F10Page page(frame(), &reports);
    company->setDelayMs(800);
    page.changeF10Number(3, "sh600000");
    // Waits for the request to arrive, not for its end, so the switch below cancels a load that is
    // already under way.
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("getCompanyProfileInfo") == 1; }));
    EXPECT_EQ(reports.starts, 1);
    EXPECT_EQ(reports.ended(), 0);

    // The switch ends the profile's load at once; the news load starts.
    page.changeF10Number(0, "sh600000");
    // A cancelled load is reported as finished, not as failed. No event loop runs between the
    // switch and this check, so the report must come from within changeF10Number.
    EXPECT_EQ(reports.finishes, 1);
    EXPECT_EQ(reports.starts, 2);
    auto *profile = qobject_cast<F10CompanyProfileInfo *>(page.subPage(3));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->pendingLoads(), 0);

    ASSERT_TRUE(waitEnded(reports, 2));
    qmxtest::wait(1000); // long past the profile's reply
    EXPECT_FALSE(profile->companyInfo().has_value()) << "the cancelled reply never arrived";
    EXPECT_TRUE(reports.failures.isEmpty());
    EXPECT_TRUE(reports.balanced());

    // Back on the profile: it has nothing for the code, so it asks again.
    company->setDelayMs(0);
    page.changeF10Number(3, "sh600000");
    ASSERT_TRUE(waitEnded(reports, 3));
    EXPECT_EQ(requests("getCompanyProfileInfo"), 2);
    EXPECT_TRUE(profile->companyInfo().has_value());
}

TEST_F(F10PageTest, ACancelledPageLoadIsAskedForAgain)
{
    Reports reports;
    F10Page page(frame(), &reports);
    page.changeF10Number(0, "sh600000");
    ASSERT_TRUE(waitEnded(reports, 1));
    auto *news = qobject_cast<F10StockNews *>(page.subPage(0));
    ASSERT_NE(news, nullptr);
    company->setDelayMs(800);
    ui::TableView *table = news->tableView();
    // An offset 80 past the maximum followed by the end of a drag stands for the pull that asks
    // for the next page.
    table->setContentOffset(QPointF(0, table->maximumContentOffset().y() + 80));
    news->scrollViewDidEndDragging(table, false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("getStockNews") == 2; }));
    page.changeF10Number(6, "sh600000"); // away while page 2 is on its way
    // The page number is still 1 after the cancelled load, so the next pull asks for page 2 again
    // and skips no rows.
    EXPECT_EQ(news->newsPage(), 1);
    EXPECT_FALSE(news->refreshTableView()->bNDLoading);
    company->setDelayMs(0);
    // The three starts are news page 1, the cancelled page 2 and sub-page 6.
    ASSERT_TRUE(qmxtest::waitFor([&] { return reports.balanced() && reports.starts == 3; }));
    page.changeF10Number(0, "sh600000");
    table->setContentOffset(QPointF(0, table->maximumContentOffset().y() + 80));
    news->scrollViewDidEndDragging(table, false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return news->newsArray().size() == 40; }));
    EXPECT_EQ(standin().lastRequest("getStockNews").field("page"), "2");
}

TEST_F(F10PageTest, ClearAllDelegateSilencesEverySubPage)
{
    Reports reports;
    F10Page page(frame(), &reports);
    page.changeF10Number(6, "sh600000");
    ASSERT_TRUE(waitEnded(reports, 1));
    page.changeF10Number(7, "sh600000");
    ASSERT_TRUE(waitEnded(reports, 2));
    page.clearAllDelegate();
    EXPECT_EQ(page.subPage(6)->delegate(), nullptr);
    EXPECT_EQ(page.subPage(7)->delegate(), nullptr);
    // Reports adds an entry for a start, a finish and a failure alike, so an unchanged size rules
    // out all three.
    const int heard = int(reports.reporters.size());
    // The code differs from the one loaded before, because the same code would load nothing and
    // prove nothing about the delegate.
    page.changeF10Number(6, "sz000001");
    qmxtest::wait(300);
    EXPECT_EQ(reports.reporters.size(), heard);
}

} // namespace
