// The quotation grid filled the way a ranking screen fills it: the ranking asked of the quote
// server (here the stand-in with its simulated market), read with the list-row parser, shown.
#include "toolkit/QMXVHTableView.h"

#include "market/GridRows.h"
#include "market/StockMaxChangeAmtParser.h"
#include "net/QMXBaseManager.h"
#include "net/QMXStockManager.h"
#include "support/MarketStandinFixture.h"
#include "support/WidgetHelpers.h"
#include "support/mock/RecordingOwner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RankingGridTest : public qmxtest::MarketStandinFixture {
protected:
    // A trading Monday morning in China (UTC+8), so every stock has moved.
    RankingGridTest() : MarketStandinFixture(QDateTime(QDate(2024, 7, 1), QTime(2, 15), Qt::UTC)) {}

    void SetUp() override
    {
        MarketStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        manager = std::make_unique<QMXStockManager>();
    }
    void TearDown() override
    {
        manager.reset();
        MarketStandinFixture::TearDown();
    }

    // The rising list of Shanghai and Shenzhen A shares, rows first..last, as the grid rows.
    QList<StockMaxChangeAmt> fetchRanking(int first, int last)
    {
        qmxtest::RecordingOwner<> owner;
        manager->sendRankListDataHTTP("hza", "rate", "desc", first, last, &owner, &qmxtest::RecordingOwner<>::onDone,
                                      &qmxtest::RecordingOwner<>::onFail);
        EXPECT_TRUE(qmxtest::waitFor([&] { return owner.calls() > 0; }, 60000));
        EXPECT_TRUE(owner.fails.isEmpty());
        QList<StockMaxChangeAmt> rows;
        StockMaxChangeAmtParser parser;
        for (const QVariant &item : owner.finishes.value(0).toMap().value("maxList").toList())
            rows << parser.parser(item);
        return rows;
    }

    std::unique_ptr<QMXStockManager> manager;
};

TEST_F(RankingGridTest, TheStandinsRankingFillsTheGrid)
{
    const QList<StockMaxChangeAmt> rows = fetchRanking(1, 20);
    ASSERT_EQ(rows.size(), 20);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].rate, rows[i].rate) << "risers first, row " << i;

    QMXVHTableView grid(QRect(0, 0, 320, 568 - 64));
    // The tint's clock stands still: however slowly the rows below are checked, it has not faded.
    grid.setTintClock([] { return qint64(0); });
    grid.show();
    QuoteGridRows gridRows(&grid);
    gridRows.setAllShowData(rows);
    grid.changeTitleArrowIconWithSortNum(2, 0);
    ASSERT_EQ(grid.rowCount(), 20);
    // Each name cell shows its stock's short name.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(grid.leftCell(i).name.text, rows[i].jc) << i;

    // The next refresh of the same window a minute later: rows whose price moved are tinted.
    market->setClock([] { return QDateTime(QDate(2024, 7, 1), QTime(2, 16), Qt::UTC); });
    const QList<StockMaxChangeAmt> again = fetchRanking(1, 20);
    ASSERT_EQ(again.size(), 20);
    gridRows.setAllShowData(again);
    int tinted = 0;
    for (int i = 0; i < again.size(); ++i) {
        const auto before = std::find_if(rows.begin(), rows.end(),
                                         [&](const StockMaxChangeAmt &r) { return r.fdm == again[i].fdm; });
        const bool moved = before != rows.end() && before->zjcj != again[i].zjcj;
        EXPECT_EQ(grid.isRowTinted(i), moved) << qPrintable(again[i].fdm);
        tinted += moved;
    }
    EXPECT_GT(tinted, 0) << "a minute of trading moves some prices";

    qmxtest::wait(50);
    EXPECT_FALSE(qmxtest::screenshot(&grid, QStringLiteral("quotation_grid_standin_ranking")).isEmpty());
}

} // namespace
