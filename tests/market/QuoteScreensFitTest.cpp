// The quote list screens on both phones: on a 320 x 568 and a 320 x 480 window, the keys of each
// screen's bottom bar are drawn whole inside the window, and every list ends where the window
// ends, so that its last rows can be scrolled to.
#include "market/FriendStockDetailsViewController.h"
#include "market/MyStockListController.h"
#include "market/MyStockListViewController.h"
#include "market/PlateListViewController.h"
#include "market/RankListViewController.h"
#include "market/Screens.h"
#include "market/SetUpViewController.h"

#include "core/QMXBaseViewController.h"
#include "platform/Window.h"
#include "support/DrawnText.h"
#include "support/QuoteListFixture.h"
#include "support/ScreenFit.h"

#include <QAbstractScrollArea>

#include <gtest/gtest.h>

namespace {

// Runs the quote list fixture once per window height. WithParamInterface only adds GetParam() to a
// fixture that already is a gtest Test, which is what TEST_P needs here.
class QuoteScreensFitTest : public ::testing::WithParamInterface<int>, public qmxtest::QuoteListFixture {
protected:
    void SetUp() override
    {
        QuoteListFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it is checked
        // again here before the screens are registered.
        ASSERT_FALSE(HasFatalFailure());
        registerMarketScreens(ui::ScreenRegistry::instance());
    }

    // As a member initializer this runs when the fixture is constructed, before SetUp, so the base
    // set-up already finds the phone's size.
    qmxtest::ScreenSetting screenSize{QSize(320, GetParam())};
};

TEST_P(QuoteScreensFitTest, BarsAndListsLieInsideTheWindow)
{
    const QStringList editKeys{QStringLiteral("+ 添加"), QStringLiteral("搜索"), QStringLiteral("编辑")};
    const QStringList quoteKeys{QStringLiteral("自选"), QStringLiteral("大盘"), QStringLiteral("热点"),
                                QStringLiteral("板块"), QStringLiteral("搜索")};
    // An empty model means the screen takes no parameters from the cache; an empty key list, as
    // for SetUpViewController, leaves only the window and list checks.
    const struct {
        const char *className;
        QString model;
        QVariantMap params;
        QStringList keys;
    } screens[] = {
        {"MyStockListController", {}, {}, editKeys},
        {"MyStockListViewController", {}, {}, editKeys},
        {"RankListViewController", QuotationRankListModel, {{"rankType", "0"}, {"noGetParamerAgain", "0"}}, quoteKeys},
        {"PlateListViewController", QuotationPlateListModel, {{"plateId", "bk0401"}, {"plateName", QStringLiteral("银行")}},
         quoteKeys},
        {"FriendStockDetailsViewController", FriendStockDetailsModel, {{FRIENDID, "10003"}}, quoteKeys},
        {"SetUpViewController", {}, {}, {}},
    };
    ASSERT_EQ(ui::Window::mainScreenBounds().size(), QSize(320, GetParam()));
    for (const auto &s : screens) {
        SCOPED_TRACE(s.className);
        // Each pass starts from an emptied cache, so that one screen's parameters don't reach the
        // next. The new ones go in before open(), which is given nothing but the class name.
        QMXCache::shareQMXCache().setCache({});
        if (!s.model.isEmpty())
            QMXCache::shareQMXCache().putValueToParamDictionaryModel(s.model, s.params);
        auto *screen = open<QMXBaseViewController>(QString::fromLatin1(s.className));
        ASSERT_NE(screen, nullptr);
        QWidget *window = screen->window();
        ASSERT_EQ(window->size(), QSize(320, GetParam()));
        EXPECT_EQ(screen->geometry(), window->rect());
        // Whatever the screen asked for first has come, so that nothing lies over the bar.
        EXPECT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressLoging(); }, 120000));
        for (const QString &text : s.keys) {
            SCOPED_TRACE(text.toStdString());
            QWidget *key = qmxtest::findByText(screen, text);
            // Fatal, because the checks below use the pointer; it ends the whole test, so the
            // screens after this one are not tried.
            ASSERT_NE(key, nullptr);
            EXPECT_TRUE(qmxtest::wholeInWindow(key)) << qmxtest::rectText(qmxtest::frameInWindow(key));
            // A frame inside the window does not prove that the label was painted, hence the
            // separate look at the drawn text.
            EXPECT_TRUE(qmxtest::textDrawn(key));
        }
        // Taken before the lists are checked, so a list that fails still leaves its picture, for
        // example fit-SetUpViewController-480.
        qmxtest::screenshot(window, QStringLiteral("fit-%1-%2").arg(QString::fromLatin1(s.className)).arg(GetParam()));
        const QList<QAbstractScrollArea *> lists = qmxtest::outermostScrollAreas(screen);
        // Without this, a screen where no list is found would pass, since the loop below would
        // have nothing to check.
        EXPECT_FALSE(lists.isEmpty());
        for (QAbstractScrollArea *list : lists)
            EXPECT_TRUE(qmxtest::wholeInWindow(list))
                << list->objectName().toStdString() << " at " << qmxtest::rectText(qmxtest::frameInWindow(list));
    }
}

// The suffix comes from the parameter, so the two runs end in Height568 and Height480 instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Phones, QuoteScreensFitTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });

} // namespace
