#pragma once

// What the left menu's tests share: a menu list written for the test, a fresh main database in a
// folder of its own, a signed-in user, and a delegate that records what the menu tells it.
#include "core/PropertyList.h"
#include "core/QMXDatabase.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "home/AppInfoSQL.h"
#include "home/MainLeftMenuDelegate.h"
#include "home/MainLeftMenuView.h"
#include "platform/Animation.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace menutest {

struct Click {
    unsigned row;
    int number;
    int newNum;
};

class RecordingMenuDelegate : public MainLeftMenuDelegate {
public:
    QList<Click> clicks;
    int headerTaps = 0;
    void mainLeftMenuItemOnClick(unsigned row, const MainLeftMenuItem::Ptr &item, int newNum) override
    {
        clicks << Click{row, item ? item->number : -1, newNum};
    }
    void mainLeftMenuUserInfoOnClick() override { ++headerTaps; }
};

// One entry of a list file; values may be given as numbers, booleans or texts alike.
inline QVariantMap entry(const QVariant &number, const QString &name, const QVariant &hasChildren = false,
                         const QVariantList &children = {}, const QVariant &isOpen = false,
                         const QVariant &canOpen = false, const QVariant &isChild = false)
{
    QVariantMap m{{QStringLiteral("Number"), number},
                  {QStringLiteral("ItemName"), name},
                  {QStringLiteral("ItemImage"), QStringLiteral("main_left_menu_icon_community")},
                  {QStringLiteral("ViewController"), QStringLiteral("Screen") + number.toString()},
                  {QStringLiteral("HasItemChild"), hasChildren},
                  {QStringLiteral("IsOpenChild"), isOpen},
                  {QStringLiteral("CanOpenChild"), canOpen},
                  {QStringLiteral("IsChild"), isChild}};
    if (!children.isEmpty())
        m.insert(QStringLiteral("ItemChild"), children);
    return m;
}

// The list of the tests: entries 1 to 5, the group 6 (closed, children 8 and 7 given out of
// order), 10, and the open components group 11 with the market 100000. Some values are texts.
inline QVariantList fixtureList()
{
    return {entry(1, QStringLiteral("社区")),
            entry(QStringLiteral("2"), QStringLiteral("好友动态")),
            entry(3, QStringLiteral("好友")),
            entry(4, QStringLiteral("消息中心")),
            entry(5, QStringLiteral("聊天")),
            entry(6, QStringLiteral("我的"), QStringLiteral("YES"),
                  {entry(8, QStringLiteral("我的收藏"), false, {}, false, false, true),
                   entry(7, QStringLiteral("我的自选股"), false, {}, false, false, QStringLiteral("1"))},
                  false, true),
            entry(10, QStringLiteral("设置")),
            entry(11, QStringLiteral("我的组件"), true,
                  {entry(MainLeftMenuView::MarketNumber, QStringLiteral("组件市场"), false, {}, false, false, true)},
                  QStringLiteral("true"), true)};
}

// The menu, its list and its database; a fixture holds one.
class MenuHarness {
public:
    void setUpMenu()
    {
        ui::setAnimationsEnabled(false);
        ASSERT_TRUE(m_dir.isValid());
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        m_listPath = m_dir.filePath(QStringLiteral("HomeLeftMenuList.plist"));
        writeList(fixtureList());
    }
    void tearDownMenu()
    {
        m_menu.reset();
        Session::current().signOut();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        ui::setAnimationsEnabled(true);
    }

    void writeList(const QVariant &root) { ASSERT_TRUE(PropertyList::writeFile(m_listPath, root)); }

    // The menu on the test's list, shown at the phone's size.
    MainLeftMenuView *makeMenu(const QString &listPath = QString())
    {
        m_menu = std::make_unique<MainLeftMenuView>(listPath.isEmpty() ? m_listPath : listPath, nullptr);
        m_menu->setDelegate(&delegate);
        m_menu->resize(320, 568);
        m_menu->show();
        qmxtest::wait(0);
        return m_menu.get();
    }
    MainLeftMenuView *menu() const { return m_menu.get(); }

    QList<int> rowNumbers() const
    {
        QList<int> numbers;
        for (const MainLeftMenuItem::Ptr &item : m_menu->childArray())
            numbers << item->number;
        return numbers;
    }
    int rowOf(int number) const
    {
        const auto &rows = m_menu->childArray();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i)->number == number)
                return i;
        return -1;
    }
    ui::TableViewCell *cell(int row) const
    {
        ui::TableViewCell *c = nullptr;
        m_menu->tvMenu()->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::None, false);
        qmxtest::waitFor([&] { return (c = m_menu->tvMenu()->cellForRowAtIndexPath(ui::IndexPath(0, row))); }, 2000);
        return c;
    }
    QWidget *part(int row, int tag) const
    {
        ui::TableViewCell *c = cell(row);
        return c ? ui::viewWithTag(c, tag) : nullptr;
    }
    void tapRow(int row) { qmxtest::tap(cell(row)); }

    // Stores components for the signed-in user as the server's list would give them.
    static void storeComponents(const QList<std::pair<QString, int>> &nameAndSortNum)
    {
        QList<AppMarketComponents> list;
        int id = 500;
        for (const auto &[name, sortNum] : nameAndSortNum) {
            AppMarketComponents c;
            c.componentId = ++id;
            c.componentName = name;
            c.sortNum = sortNum;
            c.pview = QStringLiteral("Component") + QString::number(id);
            list << c;
        }
        ASSERT_TRUE(AppInfoSQL().insertAppSQL(list));
    }

    RecordingMenuDelegate delegate;
    QTemporaryDir m_dir;
    QString m_listPath;

private:
    std::unique_ptr<MainLeftMenuView> m_menu;
};

class MenuFixture : public ::testing::Test, public MenuHarness {
protected:
    void SetUp() override { setUpMenu(); }
    void TearDown() override { tearDownMenu(); }
};

} // namespace menutest
