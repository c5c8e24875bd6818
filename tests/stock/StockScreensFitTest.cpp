// The stock screens on both phones: on a 320 x 568 and a 320 x 480 window, the article readers'
// 上一篇 / 下一篇 bar and the friends' index lines' 搜索 / 图表 (列表) bar are drawn whole inside
// the window, and every list and page ends where the window ends, so that its last rows can be
// scrolled to.
#include "IndexPagesSupport.h"
#include "StockForumStandin.h"

#include "platform/UserDefaults.h"
#include "platform/Window.h"
#include "stock/F10DetailsViewController.h"
#include "support/DrawnText.h"
#include "support/ScreenFit.h"

#include <QAbstractScrollArea>

#include <gtest/gtest.h>

namespace {

class StockScreensFitTest : public ::testing::WithParamInterface<int>, public indexpagestest::IndexPagesFixture {
protected:
    void SetUp() override
    {
        IndexPagesFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        installStockForumStandin(standin(), market->listing(), accounts);
        installFriendIndexRoutes(standin(), accounts, market);
        ASSERT_FALSE(signInDemo().isEmpty());
        // The question whether friends may see what one reads is answered: no alert over the bar.
        platform::UserDefaults::standard().setBoolean(F10DetailsViewController::ViewingNoticeConsentKey, false);
    }
    void TearDown() override
    {
        platform::UserDefaults::standard().remove(F10DetailsViewController::ViewingNoticeConsentKey);
        IndexPagesFixture::TearDown();
    }

    qmxtest::ScreenSetting screenSize{QSize(320, GetParam())};
};

TEST_P(StockScreensFitTest, BarsAndListsLieInsideTheWindow)
{
    const QStringList articleKeys{QStringLiteral("上一篇"), QStringLiteral("下一篇")};
    const struct {
        const char *className;
        QString model;
        QVariantMap params;
        QStringList keys;
    } screens[] = {
        {"F10DetailsViewController", "F10DetailsViewController",
         {{"fullcode", "sh600000"}, {"stockname", QStringLiteral("浦发银行")}, {"type", "0"}}, articleKeys},
        {"IndexSharesDetailsViewController", {}, {}, articleKeys},
        {"FriendStockListViewController", {}, {}, {QStringLiteral("搜索"), QStringLiteral("图表")}},
        {"FriendStockViewViewController", {}, {}, {QStringLiteral("搜索"), QStringLiteral("列表")}},
        {"F10PageViewController", "F10PageViewController", {{"fullcode", "sh600000"}}, {}},
        {"StockBarModifyRecordsViewController", "QuotationStockBarEditor", {{"fullcode", "sh600000"}}, {}},
    };
    ASSERT_EQ(ui::Window::mainScreenBounds().size(), QSize(320, GetParam()));
    for (const auto &s : screens) {
        SCOPED_TRACE(s.className);
        QMXCache::shareQMXCache().setCache({});
        auto *screen = openScreen<QMXBaseViewController>(QString::fromLatin1(s.className), s.model, s.params);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(QString::fromLatin1(screen->metaObject()->className()), QString::fromLatin1(s.className));
        QWidget *window = screen->window();
        ASSERT_EQ(window->size(), QSize(320, GetParam()));
        EXPECT_EQ(screen->geometry(), window->rect());
        // Whatever the screen asked for first has come, so that nothing lies over the bar.
        EXPECT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressLoging(); }, 60000));
        for (const QString &text : s.keys) {
            SCOPED_TRACE(text.toStdString());
            QWidget *key = qmxtest::findByText(screen, text);
            ASSERT_NE(key, nullptr);
            EXPECT_TRUE(qmxtest::wholeInWindow(key)) << qmxtest::rectText(qmxtest::frameInWindow(key));
            EXPECT_TRUE(qmxtest::textDrawn(key));
        }
        qmxtest::screenshot(window, QStringLiteral("fit-%1-%2").arg(QString::fromLatin1(s.className)).arg(GetParam()));
        const QList<QAbstractScrollArea *> lists = qmxtest::outermostScrollAreas(screen);
        EXPECT_FALSE(lists.isEmpty());
        for (QAbstractScrollArea *list : lists)
            EXPECT_TRUE(qmxtest::wholeInWindow(list))
                << list->objectName().toStdString() << " at " << qmxtest::rectText(qmxtest::frameInWindow(list));
        clearToast();
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, StockScreensFitTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });

} // namespace
