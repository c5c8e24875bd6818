// Screens opened from the command line (--open) over a stored sign-in: the start screen routes to
// the home screen and the asked-for screen opens over it, as `QMXquillmarsh --open Name?k=v` does.
// Going back with the back key (Space on the focused key) ends at the home screen however fast the
// key is pressed, and the stock screen's menu offers what applies to a stock of the watch list.
#include "RoadFixture.h"

#include "core/StartRoute.h"
#include "market/WatchList.h"
#include "stock/StockViewController.h"
#include "toolkit/WBShareButton.h"

#include <QApplication>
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

} // namespace
