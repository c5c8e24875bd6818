#include "ScreenStates.h"

#include "ReachCheck.h"
#include "ScreenPress.h"
#include "ShownTexts.h"

#include "platform/ScrollView.h"
#include "platform/StateKeys.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "toolkit/QMXTabBarItem.h"

#include <QAbstractButton>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Whether a finger at the middle of `key` touches it: the middle lies in the window, and the
// widget there is the key, a part of it, or a parent it lets touches through to.
bool inSight(QWidget *window, QWidget *key)
{
    if (!key->isVisible() || !key->isEnabled())
        return false;
    const QPoint centre = key->mapTo(window, key->rect().center());
    if (!window->rect().contains(centre))
        return false;
    QWidget *touched = window->childAt(centre);
    return touched && (touched == key || key->isAncestorOf(touched) || touched->isAncestorOf(key));
}

// A key whose state is the one shown: pressing it again changes nothing.
bool isChosen(const QWidget *key)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(key))
        return button->isCheckable() && button->isChecked();
    if (const auto *item = qobject_cast<const QMXTabBarItem *>(key))
        return item->isSelected();
    return false;
}

} // namespace

ScreenStates::ScreenStates(std::function<QWidget *()> window, QString folder, Walk walk)
    : m_window(std::move(window)), m_folder(std::move(folder)), m_walk(walk)
{
}

namespace {

// The pages of a paged view (its content's width in viewport widths), the one shown, and the
// viewport's width; 0 pages for a view that does not page sideways.
struct Pages {
    int count = 0;
    int shown = 0;
    int width = 0;
};

Pages pagesOf(const ui::ScrollView *view)
{
    const int width = view->viewport()->width();
    if (!view->isPagingEnabled() || width < 40 || view->contentSize().width() <= width + 1)
        return {};
    return {int(std::lround(view->contentSize().width() / width)), int(std::lround(view->contentOffset().x() / width)), width};
}

} // namespace

QList<ui::ScrollView *> ScreenStates::pagedViewsInSight(QWidget *window)
{
    QList<ui::ScrollView *> views;
    if (!window)
        return views;
    for (ui::ScrollView *view : window->findChildren<ui::ScrollView *>()) {
        const Pages pages = pagesOf(view);
        if (pages.shown + 1 < pages.count && inSight(window, view->viewport()))
            views << view;
    }
    return views;
}

void ScreenStates::dropFirstPaged()
{
    if (!m_paged.isEmpty())
        m_paged.removeFirst();
    m_pageAimed = -1;
    m_pagingBack = false;
    m_forwardSwipes = 0;
}

QString ScreenStates::viewName(const QWidget *view)
{
    if (!view)
        return QStringLiteral("the view");
    const QString name = QString::fromLatin1(view->metaObject()->className());
    return view->objectName().isEmpty() ? name : name + QStringLiteral(" \"%1\"").arg(view->objectName());
}

bool ScreenStates::swipeNextPage(QWidget *window)
{
    while (!m_paged.isEmpty()) {
        ui::ScrollView *view = m_paged.first();
        if (!view || !inSight(window, view->viewport())) {
            dropFirstPaged();
            continue;
        }
        const bool paged = view->isPagingEnabled();
        const Pages pages = pagesOf(view);
        const qreal x = view->contentOffset().x();
        QWidget *viewport = view->viewport();
        const QPoint middle = viewport->mapTo(window, viewport->rect().center());
        const int reach = viewport->width() * 3 / 10;
        if (!m_pagingBack) {
            const bool atEnd = paged ? pages.shown + 1 >= pages.count || pages.shown < m_pageAimed
                                     : x >= view->maximumContentOffset().x() - 1 || m_forwardSwipes >= kMostScrollerSwipes
                                           || (m_forwardSwipes > 0 && x <= m_offsetBefore + 1);
            if (!atEnd) {
                // A swipe from right to left across most of the page, slow enough to be no flick:
                // the view settles on the next page (or a scroller moves on by most of its width).
                m_offsetBefore = x;
                ++m_forwardSwipes;
                if (paged) {
                    m_pageAimed = pages.shown + 1;
                    m_pressedName = QStringLiteral("page %1 of %2").arg(pages.shown + 2).arg(pages.count);
                    m_step = Step::Page;
                } else {
                    m_pressedName = QStringLiteral("a leftward swipe along %1").arg(viewName(view));
                    m_step = Step::Scroll;
                }
                m_awaiting = true;
                m_finger.drag(window, viewport, middle + QPoint(reach, 0), middle - QPoint(reach, 0));
                return true;
            }
            // The last page, or a swipe that turned none: back again to the first on the walk of
            // everything, else on to the next view.
            if (m_walk != Walk::Everything || x <= view->minimumContentOffset().x() + 1) {
                dropFirstPaged();
                continue;
            }
            m_pagingBack = true;
        }
        if (x <= view->minimumContentOffset().x() + 1) {
            dropFirstPaged();
            continue;
        }
        // A swipe from left to right, the way back: the view turns back a page, and the screen it
        // lies in stays (no drag back to the screen before it).
        m_offsetBefore = x;
        m_screenName = shownScreenName(window);
        m_pressedName = paged ? QStringLiteral("a rightward swipe on page %1 of %2 of %3").arg(pages.shown + 1).arg(pages.count).arg(viewName(view))
                              : QStringLiteral("a rightward swipe along %1").arg(viewName(view));
        m_step = Step::PageBack;
        m_awaiting = true;
        m_finger.drag(window, viewport, middle - QPoint(reach, 0), middle + QPoint(reach, 0));
        return true;
    }
    return false;
}

QList<ui::ScrollView *> ScreenStates::sidewaysScrollersInSight(QWidget *window)
{
    QList<ui::ScrollView *> views;
    if (!window)
        return views;
    for (ui::ScrollView *view : window->findChildren<ui::ScrollView *>()) {
        const int width = view->viewport()->width();
        if (view->isPagingEnabled() || width < 40 || view->contentSize().width() < width + 40
            || view->maximumContentOffset().x() - view->minimumContentOffset().x() < 40 || !inSight(window, view->viewport()))
            continue;
        views << view;
        if (views.size() == kMostScrollers)
            break;
    }
    return views;
}

QStringList ScreenStates::undraggableAreas(QWidget *window)
{
    QStringList faults;
    if (!window)
        return faults;
    for (QScrollArea *area : window->findChildren<QScrollArea *>()) {
        const bool moves = area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0;
        if (moves && inSight(window, area->viewport()) && !QScroller::hasScroller(area->viewport()))
            faults << QStringLiteral("%1 scrolls only by a scroll bar or a wheel: a finger's drag does not move it, and what lies "
                                     "past its edge stays out of reach")
                          .arg(viewName(area));
    }
    return faults;
}

QList<QWidget *> ScreenStates::keysInSight(QWidget *window)
{
    QList<QWidget *> keys;
    if (!window)
        return keys;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (ui::isStateKey(widget) && !isChosen(widget) && inSight(window, widget))
            keys << widget;
    }
    return keys;
}

QString ScreenStates::keyName(const QWidget *key)
{
    if (!key)
        return QString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(key); button && !button->text().trimmed().isEmpty())
        return button->text().trimmed();
    if (const auto *item = qobject_cast<const QMXTabBarItem *>(key); item && !item->title().trimmed().isEmpty())
        return item->title().trimmed();
    if (const auto *field = qobject_cast<const QLineEdit *>(key); field && !field->placeholderText().trimmed().isEmpty())
        return field->placeholderText().trimmed();
    if (!key->accessibleName().trimmed().isEmpty())
        return key->accessibleName().trimmed();
    const QList<QLabel *> labels = key->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (!label->text().trimmed().isEmpty())
            return label->text().trimmed();
    }
    return key->objectName().isEmpty() ? QString::fromLatin1(key->metaObject()->className()) : key->objectName();
}

QList<QWidget *> ScreenStates::openersInSight(QWidget *window)
{
    QList<QWidget *> keys;
    if (!window)
        return keys;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (OpenedOver::kindOf(widget) && inSight(window, widget))
            keys << widget;
    }
    return keys;
}

QList<QWidget *> ScreenStates::rowsInSight(QWidget *window)
{
    QList<QWidget *> rows;
    if (!window)
        return rows;
    for (ui::TableView *list : window->findChildren<ui::TableView *>()) {
        if (!inSight(window, list->viewport()))
            continue;
        QList<ui::TableViewCell *> cells = list->visibleCells();
        std::sort(cells.begin(), cells.end(), [window](const QWidget *a, const QWidget *b) {
            return a->mapTo(window, QPoint(0, 0)).y() < b->mapTo(window, QPoint(0, 0)).y();
        });
        int taken = 0;
        for (ui::TableViewCell *cell : cells) {
            if (taken == 2 || rows.size() == kMostRows)
                break;
            if (!inSight(window, cell))
                continue;
            rows << cell;
            ++taken;
        }
    }
    return rows;
}

bool ScreenStates::pressNext()
{
    QWidget *window = m_window();
    if (!window)
        return false;
    if (!m_collected) {
        // The keys of the screen as it opened: each leads one tap away from there.
        m_collected = true;
        if (m_walk == Walk::Everything) {
            for (QWidget *key : keysInSight(window))
                m_keys << key;
            for (QWidget *key : openersInSight(window))
                m_openers << key;
        }
        for (ui::ScrollView *view : pagedViewsInSight(window))
            m_paged << view;
        if (m_walk == Walk::Everything) {
            // The sideways scrollers are walked as the pages are, along and back; a list a
            // finger cannot drag is told at once.
            for (ui::ScrollView *view : sidewaysScrollersInSight(window)) {
                if (!m_paged.contains(view))
                    m_paged << view;
            }
            noteFaults(QStringLiteral("the screen as it opened"), undraggableAreas(window), nullptr);
        }
    }
    if (m_step == Step::Undo) {
        if (QWidget *key = m_opened->key()) {
            m_awaiting = true;
            pressCentreOf(key);
            return true;
        }
        m_opened.reset();
        m_step = Step::State;
    }
    if (m_step == Step::Open) {
        // What the last key opened is closed as a user closes it, one way after another.
        if (m_opened->closeStep(window)) {
            m_step = Step::Closing;
            m_awaiting = true;
            return true;
        }
        // Nothing a user taps closes it: it stays over the screen, and the walk ends there.
        noteFaults(m_pressedName,
                   {m_opened->lastClose().isEmpty()
                        ? QStringLiteral("nothing a user taps closes what it opened")
                        : QStringLiteral("what it opened stays open after %1").arg(m_opened->lastClose())},
                   nullptr);
        m_opened.reset();
        m_openers.clear();
        m_step = Step::State;
        return false;
    }
    while (!m_keys.isEmpty()) {
        QPointer<QWidget> key = m_keys.takeFirst();
        if (!key || isChosen(key) || !inSight(window, key))
            continue;
        m_pressedName = keyName(key);
        m_awaiting = true;
        m_step = Step::State;
        pressCentreOf(key);
        return true;
    }
    while (!m_openers.isEmpty()) {
        QPointer<QWidget> key = m_openers.takeFirst();
        if (!key || !inSight(window, key))
            continue;
        const std::optional<OpenedOver::Kind> kind = OpenedOver::kindOf(key);
        if (!kind)
            continue;
        m_opened = std::make_unique<OpenedOver>(*kind, key);
        m_opened->takeBefore(window);
        m_pressedName = keyName(key);
        m_awaiting = true;
        m_step = Step::Opening;
        pressCentreOf(key);
        return true;
    }
    if (swipeNextPage(window))
        return true;
    if (m_walk != Walk::Everything || m_leftScreen)
        return false;
    if (!m_rowsCollected) {
        // The rows as the screen shows them once its keys and pages have been walked.
        m_rowsCollected = true;
        for (QWidget *row : rowsInSight(window))
            m_rows << RowTap{row->mapTo(window, row->rect().center()), false};
    }
    while (!m_rows.isEmpty()) {
        m_rowTapped = m_rows.takeFirst();
        QWidget *row = window->childAt(m_rowTapped.at);
        if (!row)
            continue;
        m_opened = std::make_unique<OpenedOver>(OpenedOver::Kind::Row, row);
        m_opened->setCancelFirst(m_rowTapped.cancelFirst);
        m_opened->takeBefore(window);
        m_pressedName = QStringLiteral("the row at (%1,%2)").arg(m_rowTapped.at.x()).arg(m_rowTapped.at.y());
        m_awaiting = true;
        m_step = Step::Opening;
        pressAt(window, m_rowTapped.at);
        return true;
    }
    return false;
}

bool ScreenStates::noteFaults(const QString &key, const QStringList &faults, QString *error)
{
    if (faults.isEmpty())
        return true;
    QFile file(QDir(m_folder).filePath(QStringLiteral("opened.txt")));
    if (!QDir().mkpath(m_folder) || !file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = QStringLiteral("%1 could not be written").arg(file.fileName());
        return false;
    }
    for (const QString &fault : faults)
        file.write(QStringLiteral("\"%1\": %2\n").arg(key, fault).toUtf8());
    return true;
}

bool ScreenStates::saveOpened(QString *error)
{
    QWidget *window = m_window();
    const bool opened = window && m_opened->findOpened(window);
    bool ok = noteFaults(m_pressedName, m_opened->openFaults(), error);
    if (m_opened->kind() == OpenedOver::Kind::Row) {
        if (!opened) {
            // The row led elsewhere: the screen is no longer the one walked.
            m_rows.clear();
            m_opened.reset();
            m_step = Step::State;
            return ok;
        }
        // Its sheet is opened once more, to be closed by its 取消.
        if (!m_rowTapped.cancelFirst && m_opened->sheetHasCancel())
            m_rows.prepend(RowTap{m_rowTapped.at, true});
    }
    if (!opened) {
        // A key of an input bar that opened no panel switches the bar's mode (voice for text): a
        // second tap switches it back for the keys after it.
        m_step = m_opened->kind() == OpenedOver::Kind::Panel && m_opened->key() && inSight(window, m_opened->key())
                     ? Step::Undo
                     : Step::State;
        if (m_step == Step::State)
            m_opened.reset();
        return ok;
    }
    m_step = Step::Open;
    if (!m_opened->showsTexts())
        return ok;
    const QString folder = QDir(m_folder).filePath(QStringLiteral("state-%1").arg(++m_state));
    if (ok && !saveShownTexts(shownTexts(window), folder, error))
        ok = false;
    QFile pressed(QDir(folder).filePath(QStringLiteral("pressed.txt")));
    if (ok && (!pressed.open(QIODevice::WriteOnly | QIODevice::Truncate) || pressed.write(m_pressedName.toUtf8()) < 0)) {
        if (error)
            *error = QStringLiteral("%1 could not be written").arg(pressed.fileName());
        ok = false;
    }
    return ok;
}

bool ScreenStates::saveState(QString *error)
{
    m_awaiting = false;
    if (m_step == Step::Scroll)
        return true; // a scroller moved along: nothing of a page of its own to judge
    if (m_step == Step::PageBack) {
        ui::ScrollView *view = m_paged.isEmpty() ? nullptr : m_paged.first().data();
        QWidget *window = m_window();
        const QString shown = window ? shownScreenName(window) : QString();
        m_step = Step::State;
        if (!view || !window || !inSight(window, view->viewport()) || shown != m_screenName) {
            // The swipe took the screen away (dragged it back to the one before): nothing more
            // of it is walked.
            m_paged.clear();
            m_leftScreen = true;
            return noteFaults(m_pressedName,
                              {QStringLiteral("the swipe left the screen %1: %2 shows now, where the view should have turned back")
                                   .arg(m_screenName, shown.isEmpty() ? QStringLiteral("nothing") : shown)},
                              error);
        }
        if (view->contentOffset().x() >= m_offsetBefore - 1) {
            const QString stuck = QStringLiteral("the swipe did not turn %1 back: its offset stays at %2")
                                      .arg(viewName(view))
                                      .arg(view->contentOffset().x());
            dropFirstPaged();
            return noteFaults(m_pressedName, {stuck}, error);
        }
        return true;
    }
    if (m_step == Step::Page) {
        // A swipe past the last page that ends the paged screen (the introduction's) leads away:
        // what shows then is no page of it.
        ui::ScrollView *view = m_paged.isEmpty() ? nullptr : m_paged.first().data();
        QWidget *window = m_window();
        if (!view || !window || !inSight(window, view->viewport())) {
            dropFirstPaged();
            return true;
        }
    }
    if (m_step == Step::Opening)
        return saveOpened(error);
    if (m_step == Step::Undo) {
        // Back in text mode the field may have taken the keyboard: put away as a user does, and
        // the screen judged against how it was before the mode key.
        QWidget *window = m_window();
        if (window && m_opened->takeRaisedKeyboard(window)) {
            m_step = Step::Open;
            return true;
        }
        m_opened.reset();
        m_step = Step::State;
        return true;
    }
    if (m_step == Step::Closing) {
        QWidget *window = m_window();
        if (window && !m_opened->findClosed(window)) {
            m_step = Step::Open; // still open: the next press tries another way
            return true;
        }
        bool ok = noteFaults(m_pressedName, m_opened->closeFaults(), error);
        if (!m_opened->closeFaults().isEmpty()) {
            // The window before the key and after the close, beside the faults, to be looked at.
            const QString stem = QDir(m_folder).filePath(QStringLiteral("opened-%1-").arg(++m_closedWithFaults));
            if (!m_opened->before().save(stem + QStringLiteral("before.png"), "PNG")
                || !m_opened->after().save(stem + QStringLiteral("after.png"), "PNG")) {
                if (error)
                    *error = QStringLiteral("the pictures %1*.png could not be saved").arg(stem);
                ok = false;
            }
        }
        m_opened.reset();
        m_step = Step::State;
        return ok;
    }
    const QString folder = QDir(m_folder).filePath(QStringLiteral("state-%1").arg(++m_state));
    if (!saveShownTexts(shownTexts(m_window()), folder, error))
        return false;
    // A page is judged as the screen is: its controls in reach too.
    if (QWidget *window = m_window(); m_step == Step::Page && window
        && !saveOutOfReach(outOfReach(window), window->size(), folder, error))
        return false;
    QFile pressed(QDir(folder).filePath(QStringLiteral("pressed.txt")));
    if (!pressed.open(QIODevice::WriteOnly | QIODevice::Truncate) || pressed.write(m_pressedName.toUtf8()) < 0) {
        if (error)
            *error = QStringLiteral("%1 could not be written").arg(pressed.fileName());
        return false;
    }
    return true;
}
