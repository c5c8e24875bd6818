// The component screens against the in-process stand-in: the my-components editor (delete,
// re-order, the system components, failures), the market, the detail with its add and open, the
// picture pagers' page rule, and the screenshots.
#include "ScreenStackFixture.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "home/AppInfoPicView.h"
#include "home/AppInfoSQL.h"
#include "home/AppInfoViewController.h"
#include "home/AppMarket.h"
#include "home/AppMarketController.h"
#include "home/AppMoreViewController.h"
#include "home/Screens.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/PageControl.h"
#include "platform/ProgressHud.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "server/AccountStore.h"
#include "server/ComponentCatalogue.h"
#include "server/OperationCatalog.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The order matters: screens() pairs each name with its class by index, so entry 0 has to stay
// AppMarketController and entry 3 AppMoreViewController. A name inserted in the middle would open
// the wrong class in the fixture tests.
const QStringList kComponentScreens{QStringLiteral("AppMarketController"), QStringLiteral("AppMarket"),
                           QStringLiteral("AppInfoViewController"), QStringLiteral("AppMoreViewController")};

// Builds a row with just its two ids set. That is enough for sortText(), which the cases below
// tell apart by mycomponentsId alone, and for a placeholder in the stored table.
AppMarketComponents component(int mycomponentsId, int componentId = 3101)
{
    AppMarketComponents c;
    c.mycomponentsId = mycomponentsId;
    c.componentId = componentId;
    return c;
}

// Each row is written as "id;number" and the rows are joined by commas, the number being n - 1 -
// index. For 7, 3, 9 that gives 7 the 2, 3 the 1 and 9 the 0. A single row gets 0, and an empty
// list gives an empty text with no stray separator.
TEST(AppMarketSortText, ListsEveryRowWithItsNewNumberTopHighest)
{
    struct Case {
        QList<int> ids;
        QString text;
    };
    const Case cases[] = {
        {{7, 3, 9}, QStringLiteral("7;2,3;1,9;0")},
        {{5}, QStringLiteral("5;0")},
        {{}, QString()},
        {{12, 4, 33, 8}, QStringLiteral("12;3,4;2,33;1,8;0")},
    };
    for (const Case &c : cases) {
        QList<AppMarketComponents> list;
        for (int id : c.ids)
            list << component(id);
        EXPECT_EQ(AppMarketController::sortText(list), c.text);
    }
    // A move of the bottom row to the top changes only the order, the numbers stay n-1..0.
    QList<AppMarketComponents> list{component(7), component(3), component(9)};
    // The list becomes 9, 7, 3. The moved row takes 2, while 7 drops from 2 to 1 and 3 from 1 to
    // 0, although neither of them was dragged.
    list.move(2, 0);
    EXPECT_EQ(AppMarketController::sortText(list), QStringLiteral("9;2,7;1,3;0"));
}

TEST(ComponentScreens, AreRegisteredByTheHomeLibrary)
{
    // A local registry, not ScreenRegistry::instance(), so what it contains comes from
    // registerHomeScreens() alone and not from names that were added elsewhere in the process.
    ui::ScreenRegistry registry;
    registerHomeScreens(registry);
    for (const QString &name : kComponentScreens)
        EXPECT_TRUE(registry.contains(name)) << name.toStdString();
    for (const char *name : {"MyFavoritesViewController", "NPFavoritesViewController"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(name))) << name;
}

// The expected pages fit floor((offset - width / 2) / width) + 1. For 159 this is floor(-1 / 320)
// + 1 = 0, and for 160 it is floor(0 / 320) + 1 = 1. The result is not clamped: -161 gives
// floor(-321 / 320) + 1 = -1, so a caller that uses it as an index has to check the range itself.
TEST(AppInfoPicViewPaging, ThePageWhoseMiddleWasPassed)
{
    struct Case {
        double offset;
        int page;
    };
    // At rest and mid-scroll, for pages of 320 (the design pictures use the same rule).
    const Case cases[] = {{0, 0}, {159, 0}, {160, 1}, {320, 1}, {479, 1}, {480, 2}, {640, 2}, {960, 3}, {-100, 0}, {-161, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(AppInfoPicView::pageForOffset(c.offset, 320), c.page) << c.offset;
    // A width of zero, as a view may have before its layout, has to give page 0 and not a division
    // by zero.
    EXPECT_EQ(AppInfoPicView::pageForOffset(500, 0), 0);
}

class ComponentScreensTest : public hometest::ScreenStackFixture {
protected:
    void installRoutes(StandinServer &server) override { installComponentCatalogue(server); }
    // Each class goes with the name at the same index of kComponentScreens, and the tests open the
    // screens by these names.
    QList<std::pair<QString, std::function<ui::ViewController *()>>> screens() const override
    {
        return {screen<AppMarketController>(kComponentScreens[0]), screen<AppMarket>(kComponentScreens[1]),
                screen<AppInfoViewController>(kComponentScreens[2]), screen<AppMoreViewController>(kComponentScreens[3])};
    }

    // Keeps the order of the list, so comparing two results checks the sequence of the rows as
    // well as which components are there.
    QStringList names(const QList<AppMarketComponents> &list) const
    {
        QStringList out;
        for (const AppMarketComponents &c : list)
            out << c.componentName;
        return out;
    }
    // Waits for a finished request and for rows, since either one alone could hold too early. The
    // editor comes back even when the 10 seconds run out, and null comes back only when it could
    // not be opened. A test that expects an empty list should not use this, as it would sit out
    // the whole wait.
    AppMarketController *openEditor()
    {
        auto *editor = open<AppMarketController>(QStringLiteral("AppMarketController"));
        if (editor)
            qmxtest::waitFor([editor] { return editor->bReqFinished() && !editor->appList().isEmpty(); }, 10000);
        return editor;
    }

};

TEST_F(ComponentScreensTest, EditorLoadsTheServerListWhenNothingIsStoredAndStoresIt)
{
    AppMarketController *editor = openEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewMy")), 1);
    EXPECT_TRUE(editor->tableView()->isEditing());
    EXPECT_FALSE(editor->canDragBack());
    EXPECT_TRUE(idle(editor));
    EXPECT_EQ(names(editor->appList()), names(AppInfoSQL().selectAppSQL()));
    EXPECT_GE(editor->appList().size(), 8);
    // The system components are there, and refused without a request.
    int system = -1;
    // Looks for the component with id 11, which stands for the system components here. The index
    // starts at -1, so the assertion after the loop stops the test before a missing row is used as
    // an index path.
    for (int i = 0; i < editor->appList().size(); ++i)
        if (editor->appList().at(i).componentId == 11)
            system = i;
    ASSERT_GE(system, 0);
    // Counted before the attempt, so the comparison below proves that the refusal happens in the
    // editor itself: a toast, no alert and no request.
    const int requests = standin().requestCount(QStringLiteral("deleteMyComponents"));
    editor->commitEditingStyle(editor->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath{0, system});
    EXPECT_EQ(toastText(), QStringLiteral("该组件为系统组件，不能删除"));
    EXPECT_FALSE(editor->deleteAlert());
    EXPECT_EQ(standin().requestCount(QStringLiteral("deleteMyComponents")), requests);
    qmxtest::wait(600); // the logos download
    qmxtest::screenshot(editor, QStringLiteral("home_component_editor"));

    // A second visit starts from the stored rows, without a request.
    nav()->popViewController(false);
    nav()->finishTransition();
    // This is a new editor, so its rows cannot be left over from the first one. With the viewMy
    // count still at 1, they can only have come from the stored table.
    AppMarketController *again = open<AppMarketController>(QStringLiteral("AppMarketController"));
    ASSERT_TRUE(again);
    // The pause gives an unwanted request time to reach the server. Without it the unchanged count
    // would prove nothing.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewMy")), 1);
    EXPECT_EQ(names(again->appList()), names(AppInfoSQL().selectAppSQL()));
}

TEST_F(ComponentScreensTest, EditorDeleteAndReorderReachTheServerAndNeedUpdateOnlyAfterSuccess)
{
    AppMarketController *editor = openEditor();
    ASSERT_TRUE(editor);
    // The first component that is not a system one.
    int row = 0;
    // Relies on the list holding at least one component that is not a system one, as the loop ends
    // only when it meets one.
    while (AppMarketController::isSystemComponent(editor->appList().at(row).componentId))
        ++row;
    // A copy, not a reference: the row leaves the editor's list once the delete succeeds, and its
    // name and id are still needed for the checks after that.
    const AppMarketComponents victim = editor->appList().at(row);
    // Committing the delete only raises the alert. Nothing is sent until button 1 is tapped;
    // button 0 is the cancel.
    editor->commitEditingStyle(editor->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath{0, row});
    ASSERT_TRUE(editor->deleteAlert());
    EXPECT_EQ(editor->deleteAlert()->title(), QStringLiteral("删除提示"));
    EXPECT_EQ(editor->deleteAlert()->message(), QStringLiteral("您正在删除“%1”，可在组件市场恢复添加").arg(victim.componentName));
    // Cancel sends nothing.
    qmxtest::tap(editor->deleteAlert()->buttonAtIndex(0));
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("deleteMyComponents")), 0);
    // The cancelled alert is gone, so the delete has to be committed again to get a new one. The
    // row index still holds because the cancel left the list alone.
    editor->commitEditingStyle(editor->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath{0, row});
    qmxtest::tap(editor->deleteAlert()->buttonAtIndex(1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("删除组件成功"); }, 5000));
    // The request names the row by mycomponentsId, the id of the user's own entry, and not by
    // componentId, the id of the component.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("deleteMyComponents")).field(QStringLiteral("mycomponentsId")),
              QString::number(victim.mycomponentsId));
    // A successful delete has to reach three places: the list on screen, the stored rows, and
    // bUpdated(), which records that there is something to announce on leaving.
    EXPECT_FALSE(names(editor->appList()).contains(victim.componentName));
    EXPECT_FALSE(names(AppInfoSQL().selectAppSQL()).contains(victim.componentName));
    EXPECT_TRUE(editor->bUpdated());
    EXPECT_TRUE(idle(editor));

    // Re-order: the bottom row to the top; the sort text in display order.
    const int last = int(editor->appList().size()) - 1;
    const AppMarketComponents moved = editor->appList().at(last);
    editor->moveRowAtIndexPath(editor->tableView(), ui::IndexPath{0, last}, ui::IndexPath{0, 0});
    EXPECT_EQ(editor->appList().first().mycomponentsId, moved.mycomponentsId);
    // Taken right after the move, before the server has answered, because the editor changes its
    // own list at once. The text sent as "sorts" has to match this order exactly.
    const QString sorts = AppMarketController::sortText(editor->appList());
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("重新排序组件成功"); }, 5000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("sortMyComponents")).field(QStringLiteral("sorts")), sorts);
    // Two changes have succeeded by now and the key is still unset. It is backAction() that writes
    // it.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(AppMarketDict, QStringLiteral("needUpdate")).toBool());

    // Leaving marks "needUpdate"; the next list from the server has the new order and no victim.
    editor->backAction();
    nav()->finishTransition();
    EXPECT_TRUE(QMXCache::shareQMXCache().getValueFromModelDictionary(AppMarketDict, QStringLiteral("needUpdate")).toBool());
    AppMarketController *again = open<AppMarketController>(QStringLiteral("AppMarketController"));
    ASSERT_TRUE(again);
    // The first viewMy came from openEditor(). A second one shows that "needUpdate" makes the
    // editor ask the server although rows are stored, where the plain second visit in the test
    // above sends nothing.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("viewMy")) == 2 && again->bReqFinished(); }, 5000));
    qmxtest::wait(50);
    EXPECT_EQ(again->appList().first().mycomponentsId, moved.mycomponentsId);
    EXPECT_FALSE(names(again->appList()).contains(victim.componentName));
    // The sort text holds every id with its position, so this one comparison covers the whole
    // order and not just the top row.
    EXPECT_EQ(AppMarketController::sortText(again->appList()), sorts);
}

// Each bad reply fails in its own way: a null list, a text where the list should be, success false
// beside a valid empty list, and a reply that is no map at all. All of them have to end in the
// same toast with the screen and the stored rows untouched.
TEST_F(ComponentScreensTest, AFailedOrMisshapenListKeepsTheStoredRows)
{
    AppMarketController *editor = openEditor();
    ASSERT_TRUE(editor);
    const QStringList before = names(editor->appList());
    const QVariant bad[] = {QVariantMap{{"success", true}, {"cList", QVariant()}},
                            QVariantMap{{"success", true}, {"cList", QStringLiteral("list")}},
                            QVariantMap{{"success", false}, {"cList", QVariantList()}}, QVariant(QStringLiteral("text"))};
    for (const QVariant &reply : bad) {
        standin().setReply(QStringLiteral("viewMy"), reply);
        // Set anew in each round, before viewWillAppear(), so that the editor asks the server and
        // does not settle for its stored rows.
        QMXCache::shareQMXCache().putValueToParamDictionary(AppMarketDict, true, QStringLiteral("needUpdate"));
        const int count = standin().requestCount(QStringLiteral("viewMy"));
        editor->viewWillAppear(false);
        // The toast text is the same in every round and bReqFinished() may still be true from the
        // one before. The request count is what ties the wait to this round.
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("viewMy")) == count + 1 && editor->bReqFinished(); }, 5000));
        qmxtest::wait(30);
        EXPECT_EQ(toastText(), QStringLiteral("查询信息失败"));
        EXPECT_EQ(names(editor->appList()), before);
        EXPECT_EQ(names(AppInfoSQL().selectAppSQL()), before);
        EXPECT_TRUE(idle(editor));
    }
    // Elements with numbers as texts are read as numbers.
    standin().setReply(QStringLiteral("viewMy"),
                       QVariantMap{{"success", true},
                                   {"cList", QVariantList{QVariantMap{{"componentId", "3103"}, {"mycomponentsId", "77"},
                                                                      {"componentName", "<b>K线</b> 🐂"}, {"sortNum", "5"}},
                                                          QVariant(42)}}});
    editor->viewWillAppear(false);
    // Two elements were sent and one row is expected: the map is read, its text "77" becoming the
    // number 77, while the bare 42 is no map and is dropped.
    ASSERT_TRUE(qmxtest::waitFor([&] { return editor->appList().size() == 1; }, 5000));
    EXPECT_EQ(editor->appList().first().mycomponentsId, 77);
    EXPECT_EQ(editor->appList().first().componentId, 3103);
    qmxtest::wait(30);
    // The name comes from the server and looks like markup. QLabel guesses the format by default
    // and would show it in bold, so the label has to be set to plain text for the tags to appear
    // as written.
    auto *name = qobject_cast<QLabel *>(ui::viewWithTag(editor->tableView()->cellForRowAtIndexPath({0, 0}), 100));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<b>K线</b> 🐂"));
    // A time-out leaves no progress display.
    HttpQueue::shared().setTimeout(300);
    // The reply itself is well formed, so the failure expected here comes from the delay: 2000
    // against the queue's time-out of 300.
    standin().setReply(QStringLiteral("viewMy"), QVariantMap{{"success", true}, {"cList", QVariantList()}}, 200, 2000);
    editor->viewWillAppear(false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return editor->bReqFinished(); }, 5000));
    EXPECT_EQ(toastText(), QStringLiteral("查询信息失败"));
    EXPECT_TRUE(idle(editor));
}

TEST_F(ComponentScreensTest, MarketAddShowsOpenAndTheEditorListsIt)
{
    auto *market = open<AppMarket>(QStringLiteral("AppMarket"));
    ASSERT_TRUE(market);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !market->tableData().isEmpty() && market->bReqFinished(); }, 5000));
    EXPECT_EQ(market->tableView()->numberOfRowsInSection(0), market->tableData().size() + 1);
    // The market lists the whole catalogue, components already added included. isAddorUpdate tells
    // the two kinds apart.
    EXPECT_EQ(market->tableData().size(), ComponentCatalogue::catalogue().size());
    qmxtest::wait(50);
    EXPECT_TRUE(idle(market));
    qmxtest::wait(600);
    qmxtest::screenshot(market, QStringLiteral("home_component_market"));
    // The first component not added yet.
    int row = -1;
    // The loop does not stop at a match, so the row kept is the last one not yet added: with rows
    // 4 and 6 open, row ends as 6.
    for (int i = 0; i < market->tableData().size(); ++i)
        if (!market->tableData().at(i).isAddorUpdate)
            row = i;
    ASSERT_GE(row, 0) << "the demo account leaves some components to add";
    const AppMarketComponents chosen = market->tableData().at(row);
    auto *status = qobject_cast<QLabel *>(ui::viewWithTag(market->tableView()->cellForRowAtIndexPath({0, row}), 102));
    // The chosen row may be out of sight and have no cell to look in, in which case the label
    // check is skipped.
    if (status) {
        EXPECT_EQ(status->text(), QStringLiteral("未添加"));
    }
    market->didSelectRowAtIndexPath(market->tableView(), {0, row});
    nav()->finishTransition();
    auto *detail = qobject_cast<AppInfoViewController *>(nav()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->componentId(), chosen.componentId);
    // The market hands the id over through the cache, and the detail has removed it by now. A key
    // left behind could send a later detail to the wrong component.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(AppMarketDict, QStringLiteral("componentId")).isValid());
    ASSERT_TRUE(qmxtest::waitFor([&] { return detail->bReqFinished() && detail->appInfoItem().componentId == chosen.componentId; }, 5000));
    EXPECT_EQ(detail->appInfoItem().versionDatetime.size(), 10) << "the date before its first blank";
    EXPECT_GE(detail->appInfoItem().picArray.size(), 3);
    qmxtest::wait(50);
    auto *button = qobject_cast<QPushButton *>(ui::viewWithTag(detail->tableView()->cellForRowAtIndexPath({0, 0}), 103));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("添 加"));
    ASSERT_TRUE(detail->picView());
    EXPECT_TRUE(qmxtest::waitFor([&] { return detail->picView()->pictureView(0) != nullptr; }, 2000));
    qmxtest::wait(500); // the pictures download
    qmxtest::screenshot(detail, QStringLiteral("home_component_detail"));

    // This test has not opened the editor, so the stored table could be empty anyway. Planting a
    // row makes the emptiness after the add a real sign that the add cleared it.
    AppInfoSQL().insertAppSQL({component(1, 3101)});
    detail->addOrOpenPressed();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("添加组件成功"); }, 5000));
    EXPECT_TRUE(detail->appInfoItem().isAddorUpdate);
    EXPECT_TRUE(AppInfoSQL().selectAppSQL().isEmpty()) << "the stored rows are cleared for the server's list";
    EXPECT_TRUE(QMXCache::shareQMXCache().getValueFromModelDictionary(AppMarketDict, QStringLiteral("needUpdate")).toBool());
    qmxtest::wait(30);
    // The button is looked up again because the table may have built a new cell for the row after
    // the add, and the old pointer would then be stale.
    button = qobject_cast<QPushButton *>(ui::viewWithTag(detail->tableView()->cellForRowAtIndexPath({0, 0}), 103));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("打 开"));
    // A second add of the same one is refused with the server's message.
    standin().setReply(QStringLiteral("addMyComponents"), QVariantMap{{"success", false}, {"message", "您已经添加过该组件"}});
    // appInfoItem() hands out a const reference, so the cast is needed to put the flag back. With
    // isAddorUpdate false, addOrOpenPressed() takes its add path again instead of opening the
    // component. The flag is restored afterwards, as the first add did succeed.
    AppInfoItem &item = const_cast<AppInfoItem &>(detail->appInfoItem());
    item.isAddorUpdate = false;
    detail->addOrOpenPressed();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("您已经添加过该组件"); }, 5000));
    item.isAddorUpdate = true;

    // Back: the market reloads (the key kept), the editor lists the new one.
    detail->backAction();
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("viewMarket")) == 2 && market->bReqFinished(); }, 5000));
    // The add emptied the stored rows and set "needUpdate", so this editor loads from the server,
    // and the new component in its list shows that the server recorded the add.
    AppMarketController *editor = openEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(names(editor->appList()).contains(chosen.componentName));
}

// An empty pview brings a toast. A path-like or unknown name opens nothing, and its toast is not
// checked, since an empty toast field skips that comparison. The last case opens a screen.
TEST_F(ComponentScreensTest, OpenGoesOnlyToRegisteredScreens)
{
    struct Case {
        QString pview;
        QString opened; // class on top afterwards; empty: nothing opened
        QString toast;
    };
    // Registered without the "ViewController" ending that the last case's pview carries, so that
    // case also shows the ending is no obstacle to finding the screen. The registry is shared by
    // the whole process, hence the removal at the end of the test.
    ui::ScreenRegistry::instance().add<AppMoreViewController>(QStringLiteral("StockPKIndex"));
    const Case cases[] = {
        {QString(), QString(), QStringLiteral("组件尚未开放，敬请期待")},
        {QStringLiteral("../x"), QString(), QString()},
        {QStringLiteral("NoSuchScreen"), QString(), QString()},
        {QStringLiteral("StockPKIndexViewController"), QStringLiteral("AppMoreViewController"), QString()},
    };
    auto *market = open<AppMarket>(QStringLiteral("AppMarket"));
    ASSERT_TRUE(market);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pview.toStdString());
        // The detail learns which component to show from this key, so it has to be in the cache
        // before the screen opens. It goes in as text, and appInfoItem() holds it as a number.
        QMXCache::shareQMXCache().putValueToParamDictionary(AppMarketDict, QStringLiteral("3104"), QStringLiteral("componentId"));
        auto *detail = open<AppInfoViewController>(QStringLiteral("AppInfoViewController"));
        ASSERT_TRUE(detail);
        ASSERT_TRUE(qmxtest::waitFor([&] { return detail->bReqFinished() && detail->appInfoItem().componentId == 3104; }, 5000));
        AppInfoItem &item = const_cast<AppInfoItem &>(detail->appInfoItem());
        // Marked as added so that the press opens the component instead of sending an add.
        item.isAddorUpdate = true;
        item.pview = c.pview;
        const int depth = nav()->count();
        detail->addOrOpenPressed();
        nav()->finishTransition();
        if (c.opened.isEmpty()) {
            EXPECT_EQ(nav()->count(), depth);
        } else {
            // Compares the class of the screen and not its registered name, because
            // AppMoreViewController was registered under a borrowed name.
            EXPECT_EQ(QString::fromLatin1(nav()->topViewController()->metaObject()->className()), c.opened);
            EXPECT_TRUE(QMXCache::shareQMXCache().getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage).toBool());
            // Takes off the opened screen. The pop after the checks then removes the detail in
            // every case, so each round starts again from the market.
            nav()->popViewController(false);
            nav()->finishTransition();
        }
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toastText(), c.toast);
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    ui::ScreenRegistry::instance().remove(QStringLiteral("StockPKIndex"));
}

// The delete mark shows where a delete can be made: on every row but the system components'
// (also when a row that showed one is used for another).
TEST_F(ComponentScreensTest, EditorMarksOnlyTheRowsThatCanBeDeleted)
{
    AppMarketController *editor = openEditor();
    ASSERT_TRUE(editor);
    qmxtest::wait(50);
    int system = 0;
    int others = 0;
    // The first pass sees the rows as loaded, the second sees them after the move has shifted
    // every component to another row.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < editor->appList().size(); ++row) {
            ui::TableViewCell *cell = editor->tableView()->cellForRowAtIndexPath({0, row});
            if (!cell)
                continue; // out of sight
            auto *mark = cell->findChild<QPushButton *>(QStringLiteral("deleteControl"));
            ASSERT_TRUE(mark);
            const bool isSystem = AppMarketController::isSystemComponent(editor->appList().at(row).componentId);
            // isVisibleTo(cell) asks whether the mark would show within its cell, so the answer
            // does not depend on whether the windows around it are on screen.
            EXPECT_EQ(mark->isVisibleTo(cell), !isSystem) << "row " << row << " in pass " << pass;
            // Counts both kinds, so the test cannot pass on rows that were all out of sight or all
            // of one kind.
            ++(isSystem ? system : others);
        }
        // The bottom row to the top: the rows show other components in the same cells.
        const int last = int(editor->appList().size()) - 1;
        editor->moveRowAtIndexPath(editor->tableView(), ui::IndexPath{0, last}, ui::IndexPath{0, 0});
        qmxtest::wait(50);
    }
    EXPECT_GT(system, 0);
    EXPECT_GT(others, 0);
}

// "添 加" counts: the detail shows one install more at once, and so does the server from then on.
TEST_F(ComponentScreensTest, AnAddRaisesTheInstallCount)
{
    auto *market = open<AppMarket>(QStringLiteral("AppMarket"));
    ASSERT_TRUE(market);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !market->tableData().isEmpty() && market->bReqFinished(); }, 5000));
    int row = -1;
    for (int i = 0; i < market->tableData().size(); ++i)
        if (!market->tableData().at(i).isAddorUpdate)
            row = i;
    ASSERT_GE(row, 0);
    const AppMarketComponents chosen = market->tableData().at(row);
    // Reads the label with tag 104 in the first row. Without such a label the text is empty, which
    // can never equal a text from installsText(), so a missing label fails the comparison.
    const auto shownInstalls = [](AppInfoViewController *detail) {
        auto *installs = qobject_cast<QLabel *>(ui::viewWithTag(detail->tableView()->cellForRowAtIndexPath({0, 0}), 104));
        return installs ? installs->text() : QString();
    };
    const auto installsText = [](int count) { return QStringLiteral("(%1安装)").arg(count); };
    market->didSelectRowAtIndexPath(market->tableView(), {0, row});
    nav()->finishTransition();
    auto *detail = qobject_cast<AppInfoViewController *>(nav()->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(qmxtest::waitFor([&] { return detail->bReqFinished() && detail->appInfoItem().componentId == chosen.componentId; }, 5000));
    const int before = detail->appInfoItem().dcount;
    // The market row and the detail come from separate requests and have to agree before the add,
    // or the + 1 checked later would have no firm base.
    EXPECT_EQ(before, chosen.dcount);
    qmxtest::wait(30);
    EXPECT_EQ(shownInstalls(detail), installsText(before));
    detail->addOrOpenPressed();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("添加组件成功"); }, 5000));
    qmxtest::wait(30);
    EXPECT_EQ(shownInstalls(detail), installsText(before + 1));

    // A new look at the detail, and the market's row, count it too.
    detail->backAction();
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("viewMarket")) == 2 && market->bReqFinished(); }, 5000));
    // The same row index is used after the reload, which relies on an add leaving the market's
    // order as it was.
    EXPECT_EQ(market->tableData().at(row).dcount, before + 1);
    QMXCache::shareQMXCache().putValueToParamDictionary(AppMarketDict, QString::number(chosen.componentId), QStringLiteral("componentId"));
    detail = open<AppInfoViewController>(QStringLiteral("AppInfoViewController"));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(qmxtest::waitFor([&] { return detail->bReqFinished() && detail->appInfoItem().componentId == chosen.componentId; }, 5000));
    EXPECT_EQ(detail->appInfoItem().dcount, before + 1);
}

// An id the server does not know: its answer in place of the detail, and nothing to add.
TEST_F(ComponentScreensTest, AnUnknownComponentSaysSoAndOffersNoAdd)
{
    QMXCache::shareQMXCache().putValueToParamDictionary(AppMarketDict, QStringLiteral("987654"), QStringLiteral("componentId"));
    auto *detail = open<AppInfoViewController>(QStringLiteral("AppInfoViewController"));
    ASSERT_TRUE(detail);
    // Waits on the request count, because the usual wait for a matching componentId has nothing to
    // match when the server does not know the id.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("viewDetail")) == 1 && detail->bReqFinished(); }, 5000));
    qmxtest::wait(30);
    EXPECT_TRUE(qmxtest::findByText(detail, QStringLiteral("该组件不存在")));
    EXPECT_EQ(detail->tableView()->numberOfSections(), 0);
    // The button may be missing or merely hidden; both count as not offered. The press below calls
    // the handler directly, so the handler has to refuse by itself as well.
    const QWidget *add = qmxtest::findByText(detail, QStringLiteral("添 加"));
    EXPECT_TRUE(!add || !add->isVisible());
    const int adds = standin().requestCount(QStringLiteral("addMyComponents"));
    detail->addOrOpenPressed();
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("addMyComponents")), adds);
    EXPECT_TRUE(idle(detail));
    qmxtest::screenshot(detail, QStringLiteral("home_component_unknown"));
}

TEST_F(ComponentScreensTest, DesignPicturesPageByTheSameRule)
{
    auto *more = open<AppMoreViewController>(QStringLiteral("AppMoreViewController"));
    ASSERT_TRUE(more);
    ASSERT_TRUE(qmxtest::waitFor([&] { return more->imageArray().size() == 4; }, 5000));
    EXPECT_EQ(more->pageControl()->numberOfPages(), 4);
    EXPECT_EQ(more->scrollView()->contentSize().width(), 4 * 320);
    more->scrollView()->setContentOffset(QPointF(310, 0));
    // Called by hand so that the page control follows the offset at once, without depending on the
    // scroll view to report it.
    more->scrollViewDidScroll(more->scrollView());
    EXPECT_EQ(more->pageControl()->currentPage(), 1) << "310 of 320 shows page 1 (a divisor of 300 also says 1, 610 differs)";
    more->scrollView()->setContentOffset(QPointF(610, 0));
    more->scrollViewDidScroll(more->scrollView());
    // By the pager's rule for 320 wide pages, 610 gives floor(450 / 320) + 1 = 2, as the middle
    // between pages 1 and 2 lies at 480.
    EXPECT_EQ(more->pageControl()->currentPage(), 2);
    // The other direction: choosing page 1 has to bring the offset to 1 * 320. It is waited for
    // because the scroll may take some time to arrive.
    more->appPageControlValueChanged(1);
    EXPECT_TRUE(qmxtest::waitFor([&] { return more->scrollView()->contentOffset().x() == 320; }, 2000));
    qmxtest::wait(500);
    EXPECT_TRUE(idle(more));
    qmxtest::screenshot(more, QStringLiteral("home_component_design"));
    // A list that is not a list of texts shows no picture.
    standin().setReply(QStringLiteral("getDesignImage"), QVariantMap{{"success", true}, {"list", QVariant()}});
    nav()->popViewController(false);
    nav()->finishTransition();
    more = open<AppMoreViewController>(QStringLiteral("AppMoreViewController"));
    ASSERT_TRUE(more);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("getDesignImage")) == 2; }, 5000));
    // The count rises when the request reaches the server, before the screen has dealt with the
    // reply. The array is empty until then in any case, so the check needs this pause to mean
    // something.
    qmxtest::wait(100);
    EXPECT_TRUE(more->imageArray().isEmpty());
    EXPECT_TRUE(idle(more));
}

} // namespace
