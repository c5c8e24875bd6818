// 我的组件 with a mouse: the menu's "我的组件" lists the user's components in a list that is always
// editing. A row dragged slowly to the left through the list's viewport shows its delete key, and
// so does the row's own delete control; the key asks "删除提示" and "删除" takes the component away,
// from the list and from the account (组件市场 then offers it as not added). A system component
// shows the key too and stays, with its toast.
#include "RoadFixture.h"

#include "home/AppMarket.h"
#include "home/AppMarketController.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QPushButton>

#include <algorithm>

namespace {

using namespace roads;

class ComponentSwipeRoadsTest : public RoadFixture {
protected:
    // Home → menu → 我的组件, its rows listed and no request of the screen outstanding.
    AppMarketController *openMyComponents(HomeViewController *home)
    {
        openMenuItem(home, QStringLiteral("我的组件"));
        auto *editor = waitForTop<AppMarketController>(QStringLiteral("AppMarketController"));
        EXPECT_NE(editor, nullptr) << "on " << topName().toStdString();
        if (!editor)
            return nullptr;
        EXPECT_TRUE(qmxtest::waitFor(
            [editor] { return editor->bReqFinished() && editor->tableView()->numberOfRowsInSection(0) >= 5; }, kScreenMs));
        qmxtest::waitForAnimations(editor, kScreenMs);
        return editor;
    }

    // The row of the first component (from the top) that is or is not a system one.
    static int firstRow(const AppMarketController *editor, bool system)
    {
        const QList<AppMarketComponents> &list = editor->appList();
        for (int row = 0; row < list.size(); ++row) {
            if (AppMarketController::isSystemComponent(list.at(row).componentId) == system)
                return row;
        }
        return -1;
    }

    // A slow drag of 150 points to the left from the middle of the row (clear of its delete
    // control on the left and its move handle on the right).
    static void swipeComponentRow(ui::TableView *table, int row)
    {
        const QRectF r = table->rectForRowAtIndexPath(ui::IndexPath(0, row)).translated(-table->contentOffset());
        const QPoint from(int(r.center().x()) + 60, int(r.center().y()));
        qmxtest::drag(table->viewport(), from, from - QPoint(150, 0), 15, 750);
    }

    // The row's own "−" control, when it shows.
    static QWidget *deleteControlOf(ui::TableView *table, int row)
    {
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        QWidget *control = cell ? cell->findChild<QWidget *>(QStringLiteral("deleteControl")) : nullptr;
        return control && control->isVisible() ? control : nullptr;
    }

    // Taps the delete key the row shows, once it has slid in to the row's right edge.
    static void tapShownDeleteKey(ui::TableView *table, int row)
    {
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_NE(cell, nullptr);
        QPushButton *key = cell->deleteConfirmationButton();
        ASSERT_NE(key, nullptr);
        ASSERT_TRUE(qmxtest::waitFor([&] { return key->isVisible() && key->geometry().right() == cell->width() - 1; }, kScreenMs));
        qmxtest::tap(key);
    }

    // The alert that asks before a delete, shown over the window.
    ui::AlertView *deleteAlert() const
    {
        const QList<ui::AlertView *> alerts = qmxtest::findAll<ui::AlertView>(window());
        for (ui::AlertView *alert : alerts) {
            if (alert->isVisible() && alert->objectName() == QLatin1String("deleteAlert"))
                return alert;
        }
        return nullptr;
    }

    int deleteRequests() const { return standin().requestCount(QStringLiteral("deleteMyComponents")); }
};

TEST_F(ComponentSwipeRoadsTest, AComponentSwipedLeftOrItsControlTappedAsksAndGoes)
{
    const struct {
        const char *name;
        bool swipe; // a swipe to the left; otherwise the row's delete control
    } cases[] = {{"swiped to the left", true}, {"by the row's delete control", false}};
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    AppMarketController *editor = openMyComponents(home);
    ASSERT_NE(editor, nullptr);
    ui::TableView *table = editor->tableView();
    ASSERT_TRUE(table->isEditing());
    QStringList deleted;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int row = firstRow(editor, false);
        ASSERT_GE(row, 0) << "no component to delete";
        const QString name = editor->appList().at(row).componentName;
        const int rows = table->numberOfRowsInSection(0);
        const int asked = deleteRequests();
        if (c.swipe) {
            const QPointF offset = table->contentOffset();
            swipeComponentRow(table, row);
            EXPECT_EQ(topName(), "AppMarketController") << "the swipe opened nothing";
            ASSERT_EQ(table->indexPathShowingDeleteConfirmation(), ui::IndexPath(0, row));
            EXPECT_EQ(table->contentOffset(), offset) << "a sideways drag does not scroll";
            EXPECT_EQ(editor->appList().at(row).componentName, name) << "a sideways drag moves no row";
            tapShownDeleteKey(table, row);
            ASSERT_FALSE(HasFatalFailure());
        } else {
            QWidget *control = deleteControlOf(table, row);
            ASSERT_NE(control, nullptr);
            qmxtest::tap(control);
        }
        ui::AlertView *alert = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] { return (alert = deleteAlert()) != nullptr; }, kScreenMs)) << "no question before the delete";
        EXPECT_EQ(alert->title(), QStringLiteral("删除提示"));
        EXPECT_TRUE(alert->message().contains(name)) << alert->message().toStdString();
        QWidget *confirm = qmxtest::findByText(alert, QStringLiteral("删除"));
        ASSERT_NE(confirm, nullptr);
        qmxtest::tap(confirm);
        EXPECT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("删除组件成功"); }, kScreenMs)) << toastText().toStdString();
        EXPECT_TRUE(qmxtest::waitFor([&] { return table->numberOfRowsInSection(0) == rows - 1; }, kScreenMs));
        EXPECT_EQ(deleteRequests(), asked + 1);
        for (const AppMarketComponents &left : editor->appList())
            EXPECT_NE(left.componentName, name);
        deleted << name;
        ASSERT_TRUE(qmxtest::waitFor([editor] { return editor->bReqFinished(); }, kScreenMs));
        qmxtest::waitForAnimations(editor, kScreenMs);
    }

    // The account has lost them: the market, listed anew from the server, offers them as not added.
    qmxtest::tap(qmxtest::findByObjectName(editor, QStringLiteral("marketButton")));
    auto *market = waitForTop<AppMarket>(QStringLiteral("AppMarket"));
    ASSERT_NE(market, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([market] { return market->bReqFinished() && !market->tableData().isEmpty(); }, kScreenMs));
    for (const QString &name : std::as_const(deleted)) {
        const auto &list = market->tableData();
        const auto found = std::find_if(list.begin(), list.end(), [&](const AppMarketComponents &m) { return m.componentName == name; });
        ASSERT_NE(found, list.end()) << name.toStdString();
        EXPECT_FALSE(found->isAddorUpdate) << name.toStdString() << " is still the user's";
    }
}

TEST_F(ComponentSwipeRoadsTest, ASystemComponentSwipedLeftStays)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    AppMarketController *editor = openMyComponents(home);
    ASSERT_NE(editor, nullptr);
    ui::TableView *table = editor->tableView();
    const int row = firstRow(editor, true);
    ASSERT_GE(row, 0) << "no system component";
    const int rows = table->numberOfRowsInSection(0);
    const int asked = deleteRequests();
    EXPECT_EQ(deleteControlOf(table, row), nullptr) << "no delete mark where deleting is not possible";
    swipeComponentRow(table, row);
    ASSERT_EQ(table->indexPathShowingDeleteConfirmation(), ui::IndexPath(0, row));
    tapShownDeleteKey(table, row);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("该组件为系统组件，不能删除"); }, kScreenMs))
        << toastText().toStdString();
    EXPECT_EQ(deleteAlert(), nullptr);
    EXPECT_EQ(table->numberOfRowsInSection(0), rows);
    EXPECT_EQ(deleteRequests(), asked);
}

} // namespace
