/*
 * Finds the window that overlays attach to and keeps each overlay fitted over its host.
 * coverWithOverlay() settles the host, reparents the overlay and gives it a CoverKeeper, an event
 * filter that repeats the fit whenever the host is resized. Widgets marked through a dynamic
 * property are raised again after each new overlay, so they end up on top.
 */
#include "platform/KeyWindow.h"

#include "platform/Window.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace ui {

namespace {

// A QPointer turns null when the window is destroyed, which sends keyWindow() on to its search of
// the top-level widgets.
QPointer<QWidget> &registeredWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Keeps an overlay the size of the widget it covers.
class CoverKeeper : public QObject {
public:
    // The overlay is the keeper's parent, so the keeper is deleted along with it.
    CoverKeeper(QWidget *overlay, QWidget *host)
        : QObject(overlay), m_overlay(overlay), m_host(host)
    {
        host->installEventFilter(this);
    }
    QWidget *host() const { return m_host; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The parent check leaves an overlay alone once it has been moved to another parent.
        if (watched == m_host && event->type() == QEvent::Resize && m_overlay
            && m_overlay->parentWidget() == m_host)
            m_overlay->setGeometry(m_host->rect());
        return false;
    }

private:
    QWidget *m_overlay;
    QPointer<QWidget> m_host;
};

const char *const AboveOverlaysProperty = "qmxAboveOverlays";

// Raises the children of `host` that stay above overlays over the one just raised.
void raiseKeptAbove(QWidget *host)
{
    // The list is a copy, so raise() may reorder the host's own children during the loop.
    const auto children = host->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (isKeptAboveOverlays(child))
            child->raise();
}

CoverKeeper *keeperOf(QWidget *overlay)
{
    // No Q_OBJECT here, so findChildren<CoverKeeper *> would match any child.
    for (QObject *child : overlay->children())
        if (auto *keeper = dynamic_cast<CoverKeeper *>(child))
            return keeper;
    return nullptr;
}

} // namespace

void setKeyWindow(QWidget *window) { registeredWindow() = window; }

QWidget *keyWindow()
{
    if (QWidget *w = registeredWindow())
        return w;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (!w->isVisible())
            continue;
        // Menus, tool tips and the like are not windows that screens live in.
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            continue;
        return w;
    }
    return nullptr;
}

QWidget *coverWithOverlay(QWidget *overlay, QWidget *host)
{
    if (!overlay)
        return nullptr;
    if (!host)
        host = keyWindow();
    // An overlay already standing alone can itself be the window keyWindow() finds; it cannot be
    // its own parent, so it counts as having no host.
    if (host == overlay)
        host = nullptr;
    // A keeper watches one host for life, so a change of host needs a new one; covering the same
    // host again reuses it.
    if (CoverKeeper *old = keeperOf(overlay); old && old->host() != host)
        delete old;
    if (!host) {
        // Nothing to cover: stand alone as a phone-sized window.
        if (overlay->parentWidget())
            overlay->setParent(nullptr);
        overlay->resize(Window::mainScreenBounds().size());
        overlay->show();
        overlay->raise();
        return overlay;
    }
    if (overlay->parentWidget() != host)
        overlay->setParent(host);
    if (!keeperOf(overlay))
        new CoverKeeper(overlay, host);
    overlay->setGeometry(host->rect());
    overlay->raise();
    // Needed after a change of parent too, because setParent() hides the widget.
    overlay->show();
    raiseKeptAbove(host);
    return host;
}

void keepAboveOverlays(QWidget *widget)
{
    if (widget)
        widget->setProperty(AboveOverlaysProperty, true);
}

bool isKeptAboveOverlays(const QWidget *widget)
{
    return widget && widget->property(AboveOverlaysProperty).toBool();
}

} // namespace ui
