#pragma once

// A screen whose first content comes from its servers (the home's strip of quotes and its index
// chart) says so with the dynamic property "awaitingContent": true from its making until that
// content has come. What takes a picture of the screen (the picture editor opened over it, a
// screenshot of the screen) waits until the property turns false. Screens without the property
// show what they have at once.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <utility>

namespace ui {

inline constexpr const char *AwaitingContentProperty = "awaitingContent";
// A screen made to be shown once the screen under it has its content (the picture editor asked for
// on the command line) carries this property, true, until it shows.
inline constexpr const char *WaitingToShowProperty = "waitingToShow";

inline bool isAwaitingContent(const QObject *screen)
{
    return screen && screen->property(AwaitingContentProperty).toBool();
}

inline void setAwaitingContent(QObject *screen, bool awaiting)
{
    if (screen)
        screen->setProperty(AwaitingContentProperty, awaiting);
}

// Runs `action` once, when `screen` stops awaiting its content (at once when it does not await
// any), unless `context` has gone by then. The watch ends with `context`.
inline void whenContentArrived(QObject *screen, QObject *context, std::function<void()> action)
{
    if (!isAwaitingContent(screen)) {
        action();
        return;
    }
    class Watch : public QObject {
    public:
        Watch(QObject *screen, QObject *context, std::function<void()> action)
            : QObject(context), m_screen(screen), m_action(std::move(action))
        {
            screen->installEventFilter(this);
        }
        ~Watch() override
        {
            if (m_screen)
                m_screen->removeEventFilter(this);
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == m_screen && event->type() == QEvent::DynamicPropertyChange && m_action
                && !isAwaitingContent(m_screen)) {
                const std::function<void()> action = std::exchange(m_action, nullptr);
                deleteLater();
                action();
            }
            return false;
        }

    private:
        QPointer<QObject> m_screen;
        std::function<void()> m_action;
    };
    new Watch(screen, context, std::move(action));
}

} // namespace ui
