#include "ScreenPress.h"

#include "platform/NavigationController.h"
#include "platform/ScreenRegistry.h"
#include "platform/ViewController.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

QString shownText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    // A key that shows a picture only goes by the name it gives a screen reader.
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text().isEmpty() ? button->accessibleName() : button->text();
    const QVariant property = w->property("text");
    return property.typeId() == QMetaType::QString ? property.toString() : QString();
}

} // namespace

namespace {

// The first visible widget showing `text` in sight: its centre inside the window and touched there
// by a finger, which touches the widget itself, a child of it, (for a text that lets touches
// through to its cell or key) one of its parents, or a key laid over the caption it shows; anything
// else covers it. Without one, nullptr and
// in `why` what kept the first widget showing the text out of sight, or that none shows it.
QWidget *findInSight(QWidget *window, const QString &text, QString *why)
{
    QString reason = QStringLiteral("no widget shows it");
    bool explained = false;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisible() || shownText(w).trimmed() != text.trimmed())
            continue;
        const QPoint centre = w->mapTo(window, w->rect().center());
        QWidget *touched = window->rect().contains(centre) ? window->childAt(centre) : nullptr;
        const bool reached = touched && (touched == w || w->isAncestorOf(touched) || touched->isAncestorOf(w)
                                         || qobject_cast<QAbstractButton *>(touched));
        // A greyed key takes no press: a finger waits until it may be pressed (a game's start key
        // after its count-down).
        const QWidget *key = qobject_cast<QAbstractButton *>(w) ? w : touched;
        const bool disabledKey = reached && qobject_cast<const QAbstractButton *>(key) && !key->isEnabled();
        if (reached && !disabledKey)
            return w;
        if (!explained) {
            const auto className = [](const QWidget *of) { return QString::fromLatin1(of->metaObject()->className()); };
            reason = disabledKey ? QStringLiteral("it is on a %1 that may not be pressed yet").arg(className(key))
                     : touched   ? QStringLiteral("a %1 covers it").arg(className(touched))
                                 : QStringLiteral("a %1 shows it outside the window").arg(className(w));
            explained = true;
        }
    }
    if (why)
        *why = reason;
    return nullptr;
}

} // namespace

QWidget *widgetShowingText(QWidget *window, const QString &text)
{
    if (!window || text.trimmed().isEmpty())
        return nullptr;
    return findInSight(window, text, nullptr);
}

QString whyNotInSight(QWidget *window, const QString &text)
{
    if (!window)
        return QStringLiteral("no window");
    QString why;
    return findInSight(window, text, &why) ? QStringLiteral("it is in sight now") : why;
}

void pressCentreOf(QWidget *target)
{
    QWidget *window = target->window();
    const QPoint inWindow = target->mapTo(window, target->rect().center());
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, quint64 timestamp) {
        QMouseEvent event(type, QPointF(inWindow), QPointF(window->mapToGlobal(inWindow)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        event.setTimestamp(timestamp);
        if (QWindow *handle = window->windowHandle())
            QCoreApplication::sendEvent(handle, &event);
        else
            QCoreApplication::sendEvent(window, &event);
    };
    const auto now = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    send(QEvent::MouseButtonPress, Qt::LeftButton, now);
    send(QEvent::MouseButtonRelease, Qt::NoButton, now + 80);
}

QString shownScreenName(QWidget *window)
{
    if (!window)
        return QString();
    QString name;
    for (QWidget *w = window->childAt(window->rect().center()); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<ui::NavigationController *>(w)) {
            if (!name.isEmpty())
                break;
            continue;
        }
        // A menu or a sheet may be a controller of its own: only a registered screen counts.
        const QString className = QString::fromLatin1(w->metaObject()->className());
        if (qobject_cast<ui::ViewController *>(w) && ui::ScreenRegistry::instance().contains(className))
            name = className;
    }
    if (!name.isEmpty())
        return name;
    // Something that is no screen's covers the middle (a menu's shade, an alert): the screen in front
    // of the outermost navigation stack.
    const QList<ui::NavigationController *> stacks = window->findChildren<ui::NavigationController *>();
    for (ui::NavigationController *stack : stacks) {
        if (stack->isVisible() && stack->topViewController())
            return QString::fromLatin1(stack->topViewController()->metaObject()->className());
    }
    return QString();
}
