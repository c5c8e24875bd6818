#include "ScreenStates.h"

#include "ScreenPress.h"
#include "ShownTexts.h"

#include "platform/StateKeys.h"
#include "toolkit/QMXTabBarItem.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QWidget>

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

ScreenStates::ScreenStates(std::function<QWidget *()> window, QString folder)
    : m_window(std::move(window)), m_folder(std::move(folder))
{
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
    if (!key->accessibleName().trimmed().isEmpty())
        return key->accessibleName().trimmed();
    const QList<QLabel *> labels = key->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (!label->text().trimmed().isEmpty())
            return label->text().trimmed();
    }
    return key->objectName().isEmpty() ? QString::fromLatin1(key->metaObject()->className()) : key->objectName();
}

bool ScreenStates::pressNext()
{
    QWidget *window = m_window();
    if (!window)
        return false;
    if (!m_collected) {
        // The keys of the screen as it opened: each leads one tap away from there.
        m_collected = true;
        for (QWidget *key : keysInSight(window))
            m_keys << key;
    }
    while (!m_keys.isEmpty()) {
        QPointer<QWidget> key = m_keys.takeFirst();
        if (!key || isChosen(key) || !inSight(window, key))
            continue;
        m_pressedName = keyName(key);
        m_awaiting = true;
        pressCentreOf(key);
        return true;
    }
    return false;
}

bool ScreenStates::saveState(QString *error)
{
    m_awaiting = false;
    const QString folder = QDir(m_folder).filePath(QStringLiteral("state-%1").arg(++m_state));
    if (!saveShownTexts(shownTexts(m_window()), folder, error))
        return false;
    QFile pressed(QDir(folder).filePath(QStringLiteral("pressed.txt")));
    if (!pressed.open(QIODevice::WriteOnly | QIODevice::Truncate) || pressed.write(m_pressedName.toUtf8()) < 0) {
        if (error)
            *error = QStringLiteral("%1 could not be written").arg(pressed.fileName());
        return false;
    }
    return true;
}
