#pragma once

// What the game roads share on top of the road fixture: opening a game from the home screen's
// menu, the landscape stack the arena lives in, the stock keyboard and the friend picker as a
// finger uses them, and starting the program again for another demo account on the same stand-in.
#include "RoadFixture.h"

#include "core/QMXNavigationController.h"
#include "home/MainLeftMenuItem.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "market/StockInformation.h"
#include "platform/AlertView.h"
#include "toolkit/NewbieHelpView.h"
#include "market/StockKeyboard.h"
#include "support/FriendPicking.h"
#include "toolkit/FriendObjsSelector.h"

#include <QPointer>

#include <string>

#include <algorithm>

namespace roads {

class GameRoadFixture : public RoadFixture {
protected:
    QMXNavigationController *landscape() const { return m_delegate->navLandscape(); }

    // The class name of the top screen of the landscape stack.
    QString landscapeTopName() const
    {
        ui::ViewController *top = landscape() ? landscape()->topViewController() : nullptr;
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
    // Waits until the landscape stack shows the screen of this class, its slide over.
    template <class Screen>
    Screen *waitForLandscape(const QString &className, int ms = kScreenMs)
    {
        if (!qmxtest::waitFor([&] { return landscapeTopName() == className; }, ms))
            return nullptr;
        landscape()->finishTransition();
        return dynamic_cast<Screen *>(landscape()->topViewController());
    }

    // A component's entry screen opened from the menu shows its welcome picture over everything for
    // a few seconds; the finger waits until it has faded away.
    static bool waitPastWelcome(QWidget *screen, int ms = kScreenMs)
    {
        return qmxtest::waitFor(
            [screen] {
                const auto overlays = screen->findChildren<QWidget *>(QStringLiteral("welcomeView"));
                return std::none_of(overlays.begin(), overlays.end(), [](QWidget *w) { return w->isVisible(); });
            },
            ms);
    }

    // The alert standing over the window, if one does.
    ui::AlertView *shownAlert() const
    {
        for (ui::AlertView *alert : window()->findChildren<ui::AlertView *>())
            if (alert->isVisible())
                return alert;
        return nullptr;
    }
    // The first-use overlay over the window, if one is up.
    NewbieHelpView *shownHelp() const
    {
        for (NewbieHelpView *help : window()->findChildren<NewbieHelpView *>())
            if (help->isVisible())
                return help;
        return nullptr;
    }

    // A first start on this computer shows the week's announcement and the home screen's first-use
    // overlay in front of everything the finger would tap: the announcement is put away with
    // "我知道了" and the overlay tapped past, as a new user does.
    void passFirstStart()
    {
        ui::AlertView *alert = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] { return (alert = shownAlert()) != nullptr; }, kScreenMs))
            << "no announcement over the home screen";
        QPointer<ui::AlertView> alertAlive(alert);
        QWidget *gotIt = qmxtest::findByText(alert, QStringLiteral("我知道了"));
        ASSERT_NE(gotIt, nullptr) << "the alert standing is not the announcement";
        qmxtest::tap(gotIt);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !alertAlive || !alertAlive->isVisible(); }, kScreenMs));
        for (int taps = 0; taps < 5; ++taps) {
            QPointer<NewbieHelpView> help(shownHelp());
            if (!help)
                break;
            qmxtest::tap(help);
            qmxtest::waitFor([&] { return !help || !help->isVisible(); }, kScreenMs);
        }
        ASSERT_EQ(shownHelp(), nullptr) << "the first-use overlay stays over the home screen";
    }

    // Signs in, passes what a first start shows and opens a game's entry from the home screen's menu.
    HomeViewController *homeWithMenuItem(const QString &item, const QString &account = DemoAccount)
    {
        HomeViewController *home = signInToHome(account);
        EXPECT_NE(home, nullptr) << "on " << topName().toStdString();
        if (!home)
            return nullptr;
        passFirstStart();
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        openGame(home, item);
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        return home;
    }

    // The left menu opened and the entry of one of the user's components tapped: the components
    // come with the menu's own request and sit low in it, so the row is brought into view first.
    void openGame(HomeViewController *home, const QString &name)
    {
        qmxtest::tap(home->btnMainList());
        MainLeftMenuView *menu = home->mainLeftMenuView();
        ASSERT_NE(menu, nullptr);
        int row = -1;
        const bool listed = qmxtest::waitFor(
            [&] {
                const auto &rows = menu->childArray();
                for (int i = 0; i < rows.size(); ++i)
                    if (rows.at(i)->itemName == name && rows.at(i)->isComponents)
                        row = i;
                return row >= 0;
            },
            kScreenMs);
        QStringList names;
        for (const MainLeftMenuItem::Ptr &item : menu->childArray())
            names << item->itemName;
        ASSERT_TRUE(listed) << "no menu entry " << name.toStdString() << " among " << names.join(QLatin1Char(',')).toStdString();
        // The menu list scrolls back to its top as it opens: the row is scrolled to once that is
        // over, and tapped once it shows.
        qmxtest::waitForAnimations(home, kScreenMs);
        const ui::IndexPath path(0, row);
        menu->tvMenu()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
        ui::TableViewCell *cell = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = menu->tvMenu()->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); },
                                     kScreenMs));
        qmxtest::waitForAnimations(home, kScreenMs);
        expectTapsReach(cell);
        qmxtest::tap(cell);
        if (topName() == QLatin1String("HomeViewController") && !landscape())
            qmxtest::wait(500);
    }

    // The stock keyboard that `caller` showed, `code` typed and its row tapped; waits until the
    // keyboard has gone.
    void pickStock(StockKeyboard *keyboard, const QString &code)
    {
        ASSERT_NE(keyboard, nullptr);
        ASSERT_TRUE(qmxtest::waitFor([keyboard] { return keyboard->isVisible(); }, kScreenMs));
        QPointer<StockKeyboard> alive(keyboard);
        keyboard->searchString(code.right(6));
        int row = -1;
        ASSERT_TRUE(qmxtest::waitFor(
            [&] {
                for (int i = 0; i < keyboard->queryResult().size(); ++i)
                    if (keyboard->queryResult().at(i).fdm == code)
                        row = i;
                return row >= 0;
            },
            kScreenMs))
            << "the keyboard finds no " << code.toStdString();
        keyboard->keyboardSkip(row);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !alive || !alive->isVisible(); }, kScreenMs));
    }

    // The friend picker `caller` presented, its first `n` friends ticked and "确定" tapped; the
    // ticked friends' ids.
    QStringList pickFriends(ui::ViewController *caller, int n)
    {
        FriendObjsSelector *picker = qmxtest::presentedPicker(caller);
        EXPECT_NE(picker, nullptr) << "no friend picker over " << topName().toStdString();
        if (!picker)
            return {};
        const QStringList ids = qmxtest::tickFriends(picker, n);
        QPushButton *ok = qmxtest::pickerKey(picker, QStringLiteral("确定"));
        EXPECT_NE(ok, nullptr);
        if (ok)
            qmxtest::tap(ok);
        EXPECT_TRUE(qmxtest::pickerClosed(caller));
        return ids;
    }

    // What a finger on the middle of `target` touches is `target` itself (or a part of it), not
    // something left lying over it.
    void expectTapsReach(QWidget *target)
    {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible());
        QWidget *hit = window()->childAt(target->mapTo(window(), target->rect().center()));
        EXPECT_TRUE(hit == target || target->isAncestorOf(hit))
            << "a tap on " << target->metaObject()->className() << " " << target->objectName().toStdString()
            << " lands on" << pathOf(hit);
    }
    // A widget and its parents, for a message.
    static std::string pathOf(QWidget *w)
    {
        if (!w)
            return " nothing";
        std::string out;
        for (; w; w = w->parentWidget())
            out += std::string(" < ") + w->metaObject()->className() + " " + w->objectName().toStdString();
        return out;
    }

    // The program closed and started again on the same stand-in and the same home, signed out:
    // the way another demo account signs in on this computer.
    void restartSignedOut()
    {
        m_delegate.reset();
        Session::current().signOut();
        QMXCache::shareQMXCache().setCache({});
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1 && root()->isViewLoaded(); }, kScreenMs));
    }
};

} // namespace roads
