// Screens opened from the command line (--open) over a stored sign-in: the start screen routes to
// the home screen and the asked-for screen opens over it, as `QMXquillmarsh --open Name?k=v` does.
// Going back with the back key (Space on the focused key) ends at the home screen however fast the
// key is pressed, and the stock screen's menu offers what applies to a stock of the watch list.
#include "RoadFixture.h"

#include "core/ChinaTime.h"
#include "core/StartRoute.h"
#include "home/HomeIndexShareTimeView.h"
#include "home/HomepageHeaderCell.h"
#include "market/WatchList.h"
#include "stock/StockViewController.h"
#include "support/DrawnText.h"
#include "toolkit/WBShareButton.h"

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTest>

namespace {

using namespace roads;

class OpenedScreenRoadsTest : public RoadFixture {
protected:
    // The program closed and started again on the same home, its sign-in stored, asked to open
    // `className` with `parameters` once the start has routed.
    void restartOpening(const QString &className, const QList<QPair<QString, QString>> &parameters)
    {
        m_delegate.reset();
        // A new process: nothing of the last run in memory.
        Session::current().signOut();
        QMXCache::shareQMXCache().setCache({});
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        StartRoute::reset();
        ASSERT_TRUE(StartRoute::openWhenRouted(className, parameters));
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
    }

    QStringList stackNames() const
    {
        QStringList names;
        for (ui::ViewController *vc : nav()->viewControllers())
            names << QString::fromLatin1(vc->metaObject()->className());
        return names;
    }

    // The back key of the keyboard: Space to whatever has the keyboard focus (the window when
    // nothing has).
    void pressBackKey()
    {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window(), Qt::Key_Space);
    }

    static QList<QPair<QString, QString>> stockParameters(const QString &fullcode)
    {
        return {{QStringLiteral("model"), QStringLiteral("QuotationStock")}, {QStringLiteral("fullcode"), fullcode}};
    }
};

TEST_F(OpenedScreenRoadsTest, QuickBackKeysOnAnOpenedScreenStopAtTheHomeScreen)
{
    ASSERT_NE(signInAndReadAnnouncement(), nullptr);
    // Twice in a row, and a third press at once: none goes further back than home.
    for (int presses : {2, 3}) {
        SCOPED_TRACE(presses);
        restartOpening(QStringLiteral("StockViewController"), stockParameters(QStringLiteral("sh600000")));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(waitForTop<StockViewController>(QStringLiteral("StockViewController")), nullptr)
            << "on " << topName().toStdString();
        const QStringList opened = stackNames();
        ASSERT_TRUE(opened.contains(QStringLiteral("HomeViewController"))) << opened.join(QLatin1Char(',')).toStdString();
        for (int i = 0; i < presses; ++i)
            pressBackKey();
        // What the presses started runs to its end.
        qmxtest::wait(1500);
        nav()->finishTransition();
        qmxtest::wait(200);
        EXPECT_EQ(topName(), QStringLiteral("HomeViewController")) << stackNames().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(stackNames(), opened.mid(0, opened.indexOf(QStringLiteral("HomeViewController")) + 1));
    }
}

TEST_F(OpenedScreenRoadsTest, TheStockMenuOffersToRemoveAStockOfTheWatchList)
{
    ASSERT_NE(signInAndReadAnnouncement(), nullptr);
    // A stock the home screen shows on the user's watch list.
    QString kept;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            const std::shared_ptr<WatchList> list = WatchList::cached();
            if (list && !list->stocks.isEmpty())
                kept = list->stocks.first().fullcode;
            return !kept.isEmpty();
        },
        kScreenMs));

    restartOpening(QStringLiteral("StockViewController"), stockParameters(kept));
    ASSERT_FALSE(HasFatalFailure());
    auto *stock = waitForTop<StockViewController>(QStringLiteral("StockViewController"));
    ASSERT_NE(stock, nullptr) << "on " << topName().toStdString();
    WBShareButton *more = stock->findChild<WBShareButton *>();
    ASSERT_NE(more, nullptr);
    // The user looks at the chart a moment, then opens 更多.
    qmxtest::wait(1500);
    qmxtest::tap(more);
    const QStringList rows = more->menuRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), QStringLiteral("删除自选股")) << kept.toStdString();
    EXPECT_FALSE(rows.contains(QStringLiteral("加为自选股")));
}

// The README's own `--open HomeViewController` after market hours: the start routes to a home
// screen and the opened one comes over it. A reply to the first one, which tells the market is
// closed, must not leave the second with empty slots and a black chart: a home that appears
// fetches its strip and chart once, whatever the hour.
class AfterHoursRoadsTest : public OpenedScreenRoadsTest {
protected:
    void chooseMarket(SimulatedMarket::Options &market) override
    {
        market.alwaysOpen = false;
        // Yesterday evening in China: no session trades, the quotes are the last session's.
        const QDateTime evening = ChinaTime::at(ChinaTime::today().addDays(-1), QTime(20, 0));
        market.clock = [evening] { return evening; };
    }
};

TEST_F(AfterHoursRoadsTest, TheHomeOpenedOverTheRoutedOneShowsItsStripAndChart)
{
    ASSERT_NE(signInAndReadAnnouncement(), nullptr);
    restartOpening(QStringLiteral("HomeViewController"), {});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(qmxtest::waitFor([this] { return stackNames().count(QStringLiteral("HomeViewController")) == 2; }, kScreenMs))
        << stackNames().join(QLatin1Char(',')).toStdString();
    auto *home = waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    ASSERT_NE(home, nullptr);
    QLabel *price = home->headerCell()->labelWithTag(12);
    // The first slot's price, a number where "--" stood, drawn on the strip.
    const bool filled = qmxtest::waitFor(
        [&] {
            bool number = false;
            price->text().toDouble(&number);
            return number && price->isVisible();
        },
        kScreenMs);
    EXPECT_TRUE(filled) << "the first slot shows \"" << price->text().toStdString() << "\"";
    EXPECT_FALSE(root()->isRun()) << "the market should be closed";
    if (filled) {
        EXPECT_TRUE(qmxtest::textDrawn(price)) << "the price is not on screen";
    }
    // The chart has the last session's minutes and draws them: more than its background.
    HomeIndexShareTimeView *chart = home->homeIndexShareTimeView();
    EXPECT_TRUE(qmxtest::waitFor([chart] { return !chart->shareTimeArray().isEmpty(); }, kScreenMs))
        << "the chart stays black";
    const QImage drawn = chart->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); y += 2)
        for (int x = 0; x < drawn.width(); x += 2)
            colours.insert(drawn.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << "the chart shows nothing but its background";
}

} // namespace
