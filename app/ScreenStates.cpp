#include "ScreenStates.h"

#include "ReachCheck.h"
#include "ScreenPress.h"
#include "ShownTexts.h"

#include "platform/ScrollView.h"
#include "platform/StateKeys.h"
#include "toolkit/QMXTabBarItem.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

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

bool ScreenStates::swipeNextPage(QWidget *window)
{
    while (!m_paged.isEmpty()) {
        ui::ScrollView *view = m_paged.first();
        const Pages pages = view && inSight(window, view->viewport()) ? pagesOf(view) : Pages{};
        if (pages.shown + 1 >= pages.count || pages.shown < m_pageAimed) {
            // The last page, or a swipe that turned none: on to the next view.
            m_paged.removeFirst();
            m_pageAimed = -1;
            continue;
        }
        m_pageAimed = pages.shown + 1;
        // A swipe from right to left across most of the page, slow enough to be no flick: the
        // view settles on the next page.
        QWidget *viewport = view->viewport();
        const QPoint middle = viewport->mapTo(window, viewport->rect().center());
        const int reach = pages.width * 3 / 10;
        m_pressedName = QStringLiteral("page %1 of %2").arg(pages.shown + 2).arg(pages.count);
        m_step = Step::Page;
        m_awaiting = true;
        m_finger.drag(window, viewport, middle + QPoint(reach, 0), middle - QPoint(reach, 0));
        return true;
    }
    return false;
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
    return swipeNextPage(window);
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
    if (m_step == Step::Page) {
        // A swipe past the last page that ends the paged screen (the introduction's) leads away:
        // what shows then is no page of it.
        ui::ScrollView *view = m_paged.isEmpty() ? nullptr : m_paged.first().data();
        QWidget *window = m_window();
        if (!view || !window || !inSight(window, view->viewport())) {
            if (!m_paged.isEmpty())
                m_paged.removeFirst();
            m_pageAimed = -1;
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
