#include "ScreenPress.h"

#include "ReachCheck.h"

#include "platform/NavigationController.h"
#include "platform/ScrollView.h"
#include "platform/ScreenRegistry.h"
#include "platform/ViewController.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QScroller>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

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
    pressAt(window, target->mapTo(window, target->rect().center()));
}

void pressAt(QWidget *window, QPoint inWindow)
{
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

namespace {

// A finger's drag is slow enough not to flick the list on (a scroller takes about 190 points a
// second for a flick): 3 points each 20 ms, then held still a moment before it lifts.
constexpr int kDragStep = 3;
constexpr int kDragTickMs = 20;
constexpr int kRestTicks = 8;
// Drags toward one text before the road gives up on scrolling to it.
constexpr int kMostDrags = 16;
// How far inside the list's sight a finger presses and a text is brought.
constexpr int kEdge = 8;

void sendMouse(QWidget *window, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(window->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    event.setTimestamp(static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()));
    if (QWindow *handle = window->windowHandle())
        QCoreApplication::sendEvent(handle, &event);
    else
        QCoreApplication::sendEvent(window, &event);
}

// The part of `widget` the window shows when nothing lies over it, in window coordinates: its
// place cut by each parent's and the window's.
QRect sightOf(const QWidget *widget, const QWidget *window)
{
    QRect sight(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        sight &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        if (p == window)
            break;
    }
    return sight;
}

bool listMoves(const QAbstractScrollArea *area)
{
    QWidget *viewport = area->viewport();
    if (QScroller::hasScroller(viewport) && QScroller::scroller(viewport)->state() != QScroller::Inactive)
        return true;
    if (const auto *view = qobject_cast<const ui::ScrollView *>(area))
        return view->isDragging() || view->isDecelerating() || view->isScrollAnimating();
    return false;
}

// Where a finger pressing near `wanted` touches the list itself (its viewport or what lies in it),
// not a bar laid over it: the point itself, or one further inside the sight.
std::optional<QPoint> touchPoint(QWidget *window, const QWidget *viewport, const QRect &sight, QPoint wanted)
{
    const QPoint middle = sight.center();
    for (int i = 0; i <= 4; ++i) {
        const QPoint at = wanted + (middle - wanted) * i / 4;
        const QWidget *touched = window->childAt(at);
        if (touched && (touched == viewport || viewport->isAncestorOf(touched)))
            return at;
    }
    return std::nullopt;
}

struct Drag {
    const QAbstractScrollArea *area;
    QPoint from;
    QPoint to;
};

// The drag of `area` that brings `widget`'s centre toward the middle of the list's sight, along
// the axes on which the centre lies out of that sight (or, when it lies in the sight but under
// something, up or down toward the middle), as far as the list can move and a finger can reach
// inside the sight at once. Nothing when the list cannot move it further.
std::optional<Drag> dragOf(QWidget *window, const QWidget *widget, const QAbstractScrollArea *area)
{
    const QRect sight = sightOf(area->viewport(), window);
    if (sight.width() < 4 * kEdge || sight.height() < 4 * kEdge)
        return std::nullopt;
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    const QRect inner = sight.adjusted(kEdge, kEdge, -kEdge, -kEdge);
    QPointF want(0, 0);
    if (centre.x() < inner.left() || centre.x() > inner.right())
        want.setX(sight.center().x() - centre.x());
    if (centre.y() < inner.top() || centre.y() > inner.bottom() || want.x() == 0)
        want.setY(sight.center().y() - centre.y());
    const QRectF range = contentMoveRange(area);
    const QPointF move(std::clamp(want.x(), std::min(0.0, range.left()), std::max(0.0, range.right())),
                       std::clamp(want.y(), std::min(0.0, range.top()), std::max(0.0, range.bottom())));
    if (std::abs(move.x()) < 2 && std::abs(move.y()) < 2)
        return std::nullopt;
    // The content follows the finger: pressed on the side it moves away from.
    const auto axis = [](double by, int lo, int hi, int middle) {
        if (std::abs(by) < 2)
            return std::pair{middle, middle};
        const int from = by < 0 ? hi : lo;
        const int to = by < 0 ? std::max(lo, from + int(std::lround(by))) : std::min(hi, from + int(std::lround(by)));
        return std::pair{from, to};
    };
    const auto [fromX, toX] = axis(move.x(), inner.left(), inner.right(), sight.center().x());
    const auto [fromY, toY] = axis(move.y(), inner.top(), inner.bottom(), sight.center().y());
    const std::optional<QPoint> from = touchPoint(window, area->viewport(), sight, QPoint(fromX, fromY));
    if (!from)
        return std::nullopt;
    return Drag{area, *from, *from + QPoint(toX - fromX, toY - fromY)};
}

// The drag that brings `widget` toward sight: of its innermost list, or, where that list cannot
// move it (a list as tall as its rows, laid in a page that scrolls), of the next list out.
std::optional<Drag> dragToward(QWidget *window, const QWidget *widget)
{
    for (const QWidget *p = widget->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (const QAbstractScrollArea *area = scrollAreaOfViewport(p)) {
            if (std::optional<Drag> drag = dragOf(window, widget, area))
                return drag;
        }
    }
    return std::nullopt;
}

} // namespace

FingerScroll::FingerScroll()
{
    m_timer.setInterval(kDragTickMs);
    connect(&m_timer, &QTimer::timeout, this, &FingerScroll::step);
}

bool FingerScroll::isMoving() const
{
    if (m_timer.isActive())
        return true;
    const QAbstractScrollArea *area = m_viewport ? scrollAreaOfViewport(m_viewport) : nullptr;
    return area && listMoves(area);
}

bool FingerScroll::towardText(QWidget *window, const QString &text)
{
    if (isMoving())
        return true;
    if (!window || text.trimmed().isEmpty())
        return false;
    if (text != m_text) {
        m_text = text;
        m_drags = 0;
    }
    if (m_drags >= kMostDrags)
        return false;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisible() || w->window() != window || shownText(w).trimmed() != text.trimmed())
            continue;
        // In sight and under the finger already (a key still greyed, say): nothing to scroll.
        const QPoint centre = w->mapTo(window, w->rect().center());
        const QWidget *touched = window->rect().contains(centre) ? window->childAt(centre) : nullptr;
        if (touched && (touched == w || w->isAncestorOf(touched)))
            continue;
        const std::optional<Drag> drag = dragToward(window, w);
        if (!drag)
            continue;
        ++m_drags;
        m_window = window;
        m_viewport = drag->area->viewport();
        if (!QScroller::hasScroller(m_viewport)) {
            // A list a finger does not drag (Qt's own scroll area): a turn of the wheel over it.
            const QPoint by = drag->to - drag->from;
            const QPoint notch(by.x() == 0 ? 0 : (by.x() < 0 ? -120 : 120), by.y() == 0 ? 0 : (by.y() < 0 ? -120 : 120));
            // Given to the list itself: a wheel event made here, not by the system, would stop at
            // the widget under the pointer rather than pass on to the list it lies in.
            const QPoint at = m_viewport->mapFrom(window, drag->from);
            QWheelEvent wheel(QPointF(at), QPointF(window->mapToGlobal(drag->from)), QPoint(), notch, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_viewport, &wheel);
            return true;
        }
        m_at = drag->from;
        m_to = drag->to;
        m_rest = kRestTicks;
        sendMouse(window, QEvent::MouseButtonPress, m_at, Qt::LeftButton);
        m_timer.start();
        return true;
    }
    return false;
}

void FingerScroll::drag(QWidget *window, QWidget *viewport, QPoint from, QPoint to)
{
    m_window = window;
    m_viewport = viewport;
    m_at = from;
    m_to = to;
    m_rest = kRestTicks;
    sendMouse(window, QEvent::MouseButtonPress, m_at, Qt::LeftButton);
    m_timer.start();
}

void FingerScroll::step()
{
    if (!m_window) {
        m_timer.stop();
        return;
    }
    if (m_at != m_to) {
        const auto toward = [](int at, int to) { return at + std::clamp(to - at, -kDragStep, kDragStep); };
        m_at = QPoint(toward(m_at.x(), m_to.x()), toward(m_at.y(), m_to.y()));
        sendMouse(m_window, QEvent::MouseMove, m_at, Qt::LeftButton);
        return;
    }
    if (m_rest-- > 0)
        return;
    m_timer.stop();
    sendMouse(m_window, QEvent::MouseButtonRelease, m_at, Qt::NoButton);
}
