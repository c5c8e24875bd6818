#pragma once

// A drop-down menu opened over a screen as the user opens it (a tap on its button), its rows read
// from the window's pixels, and the screen it leaves once closed: as it was, with no row of the
// menu left to press. Header-only: the tests that include it link the toolkit.
#include "platform/View.h"
#include "support/BackingStore.h"
#include "support/DrawnText.h"
#include "support/WidgetHelpers.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXPopover.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace qmxtest {

// What a menu left to check while it showed: the window before it opened and where its rows were.
struct OpenedMenu {
    QMXDropdownMenu *menu = nullptr;
    QWidget *window = nullptr;
    QImage before;            // the window as shown before the menu opened
    QRect panel;              // the popover's panel in the window
    QRect place;              // the menu's frame in the window
    QList<QPoint> rowCentres; // the centre of each title read, in the window
};

// The title labels of the menu's rows that show `title`.
inline QLabel *menuRowLabel(QMXDropdownMenu *menu, const QString &title)
{
    for (QLabel *label : findAll<QLabel>(menu))
        if (label->isVisible() && label->text() == title && ui::tag(label) == QMXDropdownMenu::TitleLabelTag)
            return label;
    return nullptr;
}

// Taps `button` (a press and release through the window), waits for the popover, and checks that
// each of `titles` is drawn on the window (its pixels differ from the same place without it), on
// the popover's panel and inside the window. `menuOf` answers the menu, which the screen may make
// on the first tap.
inline OpenedMenu openMenuByTap(QWidget *button, const std::function<QMXDropdownMenu *()> &menuOf,
                                const QStringList &titles)
{
    OpenedMenu opened;
    if (!button) {
        ADD_FAILURE() << "no button";
        return opened;
    }
    opened.window = button->window();
    // The screen as it stands once whatever it was still drawing (a picture arriving, a row
    // fading) is on the window: the same picture for a while.
    QImage last = backingStore(opened.window);
    QElapsedTimer still;
    still.start();
    waitFor([&] {
        const QImage now = backingStore(opened.window);
        if (now != last) {
            last = now;
            still.restart();
        }
        return still.elapsed() >= 150;
    });
    opened.before = last;
    tap(button);
    opened.menu = menuOf();
    if (!opened.menu || !opened.menu->popover()) {
        ADD_FAILURE() << "the tap made no menu";
        return opened;
    }
    QMXPopover *popover = opened.menu->popover();
    if (!waitFor([&] { return popover->isPopoverVisible(); }) || !waitForAnimations(popover)) {
        ADD_FAILURE() << "the menu did not open";
        return opened;
    }
    EXPECT_EQ(popover->window(), opened.window);
    EXPECT_EQ(opened.menu->parentWidget(), popover) << "the popover holds the menu it shows";
    opened.panel = popover->panelRect();
    opened.place = QRect(opened.menu->mapTo(opened.window, QPoint(0, 0)), opened.menu->size());
    const QRect window = opened.window->rect();
    EXPECT_TRUE(window.contains(opened.panel)) << "the panel lies inside the window";
    for (const QString &title : titles) {
        QLabel *label = menuRowLabel(opened.menu, title);
        const int ink = drawnTextInk(label);
        EXPECT_GT(ink, 0) << title.toStdString() << ": its row is not drawn";
        if (!label || ink == 0)
            continue;
        QRect drawn = label->visibleRegion().boundingRect();
        drawn.moveTopLeft(label->mapTo(opened.window, drawn.topLeft()));
        EXPECT_TRUE(opened.panel.contains(drawn)) << title.toStdString() << " lies on the panel";
        EXPECT_TRUE(window.contains(drawn)) << title.toStdString() << " lies inside the window";
        opened.rowCentres << drawn.center();
    }
    return opened;
}

// A point of the window outside the panel, away from its edges: where a tap closes the menu.
inline QPoint outsidePanel(const OpenedMenu &opened)
{
    const QRect window = opened.window->rect();
    const int x = window.width() / 2;
    // Below the panel when there is room there, else above it.
    if (window.bottom() - opened.panel.bottom() > 20)
        return QPoint(x, (opened.panel.bottom() + window.bottom()) / 2);
    return QPoint(x, opened.panel.top() / 2);
}

// Waits for the menu to be closed: its popover out of the window and no row of it shown.
inline bool menuClosed(const OpenedMenu &opened)
{
    return waitFor([&] {
        QMXPopover *p = opened.menu->popover();
        return p && !p->isPopoverVisible() && !p->parentWidget() && !opened.menu->isVisible();
    });
}

// Nothing of the menu is left on the window: no widget of it lies under where its rows were (so a
// press there reaches the screen), and, when `samePixels`, the window shows there what it showed
// before the menu opened.
inline void expectNothingLeft(const OpenedMenu &opened, bool samePixels)
{
    for (const QPoint &centre : opened.rowCentres) {
        QWidget *under = opened.window->childAt(centre);
        EXPECT_FALSE(under && (under == opened.menu || opened.menu->isAncestorOf(under)))
            << "a row of the menu is still under " << centre.x() << "," << centre.y();
    }
    if (!samePixels)
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QRect area = opened.place.intersected(opened.window->rect());
    const QImage after = backingStore(opened.window).copy(area);
    const QImage before = opened.before.copy(area);
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            changed += after.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 0) << "pixels under the menu's place differ from the screen before it opened";
}

} // namespace qmxtest
