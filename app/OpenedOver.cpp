#include "OpenedOver.h"

#include "ReachCheck.h"
#include "ScreenPress.h"

#include "platform/InputViewHost.h"
#include "platform/OverlayLayer.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "platform/StateKeys.h"
#include "toolkit/QMXPopover.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Whether the window shows `widget` now: visible in the window and not clipped away entirely.
bool shows(const QWidget *widget, const QWidget *window)
{
    return widget && widget->isVisible() && widget->window() == window && !widget->visibleRegion().isEmpty();
}

// A container whose rows cover it whole (each row fills its own background) has no region left of
// its own to paint in, yet it shows through them: it shows when it or any part of it does.
bool showsWithParts(const QWidget *widget, const QWidget *window)
{
    if (!widget || !widget->isVisible() || widget->window() != window)
        return false;
    if (!widget->visibleRegion().isEmpty())
        return true;
    const auto parts = widget->findChildren<QWidget *>();
    return std::any_of(parts.cbegin(), parts.cend(), [window](const QWidget *part) { return shows(part, window); });
}

QRect rectInWindow(const QWidget *widget, const QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

QString nameOf(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().trimmed().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(label->text().trimmed().left(20));
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().trimmed().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text().trimmed().left(20));
    else if (!widget->objectName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget->objectName());
    return name;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool hasText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().trimmed().isEmpty();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !button->text().trimmed().isEmpty();
    return false;
}

bool isField(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    return controlKind(widget) == QLatin1String("field");
}

// The overlays presented in `window` now (alerts, sheets, popovers).
QList<ui::OverlayLayer *> presentedOverlays(QWidget *window)
{
    QList<ui::OverlayLayer *> found;
    for (ui::OverlayLayer *overlay : window->findChildren<ui::OverlayLayer *>()) {
        if (overlay->isPresented() && overlay->isVisible())
            found << overlay;
    }
    return found;
}

// The input panels raised in `window` now (the keyboard, a pad, a face picker).
QList<ui::InputViewHost *> raisedHosts(QWidget *window)
{
    QList<ui::InputViewHost *> found;
    for (ui::InputViewHost *host : window->findChildren<ui::InputViewHost *>()) {
        if (host->isRaised() && host->panel() && shows(host->panel(), window))
            found << host;
    }
    return found;
}

// A key a user taps to put a keyboard or pad away, in sight inside `area` (window coordinates).
QWidget *doneKeyIn(QWidget *window, const QRect &area)
{
    static const QStringList captions{QStringLiteral("完成"), QStringLiteral("Done"), QStringLiteral("确定")};
    for (const QString &caption : captions) {
        for (QAbstractButton *key : window->findChildren<QAbstractButton *>()) {
            if (key->text().trimmed() != caption || !key->isEnabled() || !shows(key, window))
                continue;
            const QPoint centre = key->mapTo(window, key->rect().center());
            QWidget *top = window->childAt(centre);
            if (area.contains(centre) && top && (top == key || key->isAncestorOf(top)))
                return key;
        }
    }
    return nullptr;
}

// The Done key that puts away the keyboard of a field: not the screen's own 确定 or 完成 in its
// title bar, which confirms the whole screen (and may refuse or lead away), where a user puts the
// keyboard away with its own Done.
QWidget *keyboardDoneKeyIn(QWidget *window)
{
    return doneKeyIn(window, window->rect().adjusted(0, ui::metrics::titleBarHeight, 0, 0));
}

// A point of the window at least `margin` away from `keepOff`, as near the window's middle row as
// can be: where a tap lands outside a menu or panel on what the screen shows.
std::optional<QPoint> pointOutside(const QWidget *window, const QRect &keepOff, int margin)
{
    const QRect avoid = keepOff.adjusted(-margin, -margin, margin, margin);
    const int w = window->width();
    const int h = window->height();
    std::vector<QPoint> candidates;
    for (int row = 1; row < 12; ++row) {
        for (int column = 1; column < 6; ++column)
            candidates.emplace_back(w * column / 6, h * row / 12);
    }
    // Nearest the middle of the part of the window above what opened, else anywhere.
    const QPoint aim(w / 2, keepOff.top() > h / 4 ? keepOff.top() / 2 : h / 2);
    std::sort(candidates.begin(), candidates.end(), [aim](const QPoint &a, const QPoint &b) {
        return (a - aim).manhattanLength() < (b - aim).manhattanLength();
    });
    // A tap on a field that takes text raises its keyboard: that is no tap outside.
    const auto onField = [window](const QPoint &p) {
        for (const QWidget *w = window->childAt(p); w && w != window; w = w->parentWidget()) {
            if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w))
                return ui::SoftKeyboard::takesText(w);
        }
        return false;
    };
    for (const QPoint &p : candidates) {
        if (!avoid.contains(p) && !onField(p))
            return p;
    }
    return std::nullopt;
}

// The lists among `offsetsBefore` shown now at another offset that lies within their range.
QList<ui::ScrollView *> scrolledLists(QWidget *window, const QHash<const QWidget *, QPointF> &offsetsBefore)
{
    QList<ui::ScrollView *> found;
    for (ui::ScrollView *list : window->findChildren<ui::ScrollView *>()) {
        const auto before = offsetsBefore.constFind(list);
        if (before == offsetsBefore.cend() || !shows(list->viewport(), window))
            continue;
        const QPointF now = list->contentOffset();
        const QPointF least = list->minimumContentOffset();
        const QPointF most = list->maximumContentOffset();
        const bool inRange = now.x() >= least.x() - 0.5 && now.y() >= least.y() - 0.5 && now.x() <= most.x() + 0.5
                             && now.y() <= most.y() + 0.5;
        if (inRange && (now - *before).manhattanLength() >= 1)
            found << list;
    }
    return found;
}

// What a toast or a progress display covered as the key was pressed, painted over alike in the
// pictures before and after: what lay under it is not known, so it is compared with nothing, and
// the edge of the paint is no detail the screen showed.
void coverPassing(QImage &image, const QList<QRect> &passing)
{
    QPainter painter(&image);
    for (const QRect &rect : passing)
        painter.fillRect(rect, Qt::black);
}

// Whether a finger at the middle of `key` touches it now, not what lies over it.
bool touchable(QWidget *key, QWidget *window)
{
    if (!key || !key->isEnabled() || !shows(key, window))
        return false;
    QWidget *top = window->childAt(key->mapTo(window, key->rect().center()));
    return top && (top == key || key->isAncestorOf(top));
}

// The key of a page that opened over the whole screen (a friend picker, a form presented over it)
// that a user taps to leave it as it was: its cancel or back key, else its Done. The page is what
// holds `opened` (the part that came into sight, its list, say) up to what holds the key that
// opened it too, its title bar with it.
QAbstractButton *leaveKeyIn(QWidget *opened, const QWidget *key, QWidget *window)
{
    QWidget *page = opened;
    while (page->parentWidget() && page->parentWidget() != window && !page->parentWidget()->isAncestorOf(key))
        page = page->parentWidget();
    static const QStringList captions{QStringLiteral("取消"), QStringLiteral("返回"), QStringLiteral("关闭"),
                                      QStringLiteral("完成")};
    const QList<QAbstractButton *> keys = page->findChildren<QAbstractButton *>();
    for (const QString &caption : captions) {
        for (QAbstractButton *key : keys) {
            if (key->text().trimmed() == caption && touchable(key, window))
                return key;
        }
    }
    return nullptr;
}

} // namespace

std::optional<OpenedOver::Kind> OpenedOver::kindOf(const QWidget *key)
{
    if (!key || !key->isEnabled())
        return std::nullopt;
    if (ui::isOpenerKey(key))
        return Kind::Menu;
    if (const auto *button = qobject_cast<const QAbstractButton *>(key)) {
        const QString text = button->text().trimmed();
        if (text.endsWith(QChar(0x25BE)) || text.endsWith(QChar(0x25BC)) || text == QStringLiteral("分享"))
            return Kind::Menu;
        // The + and face keys of an input bar: picture keys beside its field.
        if (text.isEmpty() && !button->isCheckable() && key->parentWidget()) {
            const QObjectList &siblings = key->parentWidget()->children();
            if (std::any_of(siblings.cbegin(), siblings.cend(), [](const QObject *o) {
                    return o->isWidgetType() && isField(static_cast<const QWidget *>(o))
                           && static_cast<const QWidget *>(o)->isVisible();
                }))
                return Kind::Panel;
        }
        return std::nullopt;
    }
    if (isField(key)) {
        // The parts of a field (the text edit inside a growing field) are the field's.
        for (const QWidget *w = key->parentWidget(); w; w = w->parentWidget()) {
            if (isField(w))
                return std::nullopt;
        }
        return Kind::Field;
    }
    return std::nullopt;
}

OpenedOver::OpenedOver(Kind kind, QWidget *key) : m_kind(kind), m_key(key) {}

// What of `widget` the window shows, in window coordinates: empty when nothing.
static QRect shownRect(const QWidget *widget, const QWidget *window)
{
    if (!shows(widget, window))
        return {};
    QRect rect = widget->visibleRegion().boundingRect();
    rect.moveTopLeft(widget->mapTo(window, rect.topLeft()));
    return rect & window->rect();
}

static bool panelSized(const QWidget *widget, const QWidget *window)
{
    return widget->width() >= window->width() / 2 && widget->height() >= 80;
}

void OpenedOver::takeBefore(QWidget *window)
{
    m_before = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A toast or a progress display shows for a moment whatever the key does: what it covered is
    // not taken for something the screen showed.
    m_passing.clear();
    for (QWidget *passing : window->findChildren<QWidget *>()) {
        if ((passing->inherits("ui::Toast") || passing->inherits("ui::ProgressHud")) && shows(passing, window))
            m_passing << rectInWindow(passing, window);
    }
    coverPassing(m_before, m_passing);
    m_shownBefore.clear();
    m_panelsBefore.clear();
    m_offsetsBefore.clear();
    for (ui::ScrollView *list : window->findChildren<ui::ScrollView *>()) {
        if (shows(list->viewport(), window))
            m_offsetsBefore.insert(list, list->contentOffset());
    }
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!shows(widget, window))
            continue;
        m_shownBefore << widget;
        if (panelSized(widget, window))
            m_panelsBefore.insert(widget, shownRect(widget, window).height());
    }
}

bool OpenedOver::findOpened(QWidget *window)
{
    const auto wasShown = [this](const QWidget *w) { return m_shownBefore.contains(w); };
    for (ui::OverlayLayer *overlay : presentedOverlays(window)) {
        if (!wasShown(overlay))
            m_overlay = overlay;
    }
    for (ui::InputViewHost *host : raisedHosts(window)) {
        if (!wasShown(host->panel()))
            m_host = host;
    }
    m_shownWithIt.clear();
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (shows(widget, window) && !wasShown(widget))
            m_shownWithIt << widget;
    }

    if (!m_overlay && !m_host) {
        // A panel the screen slides in of its own (the + key's, a stock pad): the largest of the
        // widgets the press brought into sight whose parent it did not, as wide as half the window
        // at least.
        int largest = 0;
        for (const QPointer<QWidget> &widget : m_shownWithIt) {
            QWidget *parent = widget ? widget->parentWidget() : nullptr;
            if (!widget || !parent || m_shownWithIt.contains(parent) || !panelSized(widget, window))
                continue;
            const QRect shown = shownRect(widget, window);
            if (shown.width() * shown.height() > largest) {
                largest = shown.width() * shown.height();
                m_panel = widget.data();
                m_panelHeightBefore = 0;
            }
        }
        // Or one that lay partly in sight and slid up into it (a panel waiting at the bottom edge).
        for (auto it = m_panelsBefore.cbegin(); !m_panel && it != m_panelsBefore.cend(); ++it) {
            QWidget *widget = window->findChildren<QWidget *>().contains(it.key()) ? const_cast<QWidget *>(it.key()) : nullptr;
            if (!widget || it.value() >= 40)
                continue;
            const QRect shown = shownRect(widget, window);
            if (shown.height() >= it.value() + 80 && shown.width() * shown.height() > largest) {
                largest = shown.width() * shown.height();
                m_panel = widget;
                m_panelHeightBefore = it.value();
            }
        }
    }
    if (!m_overlay && !m_host && !m_panel) {
        // A field that raises no pad of its own still takes typing where it is tapped.
        if (m_kind == Kind::Field && m_key && m_key->isVisible()) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || (focus != m_key && !m_key->isAncestorOf(focus)))
                m_openFaults << QStringLiteral("a tap on the field %1 gives it no typing focus (%2 has it)")
                                    .arg(nameOf(m_key), focus ? nameOf(focus) : QStringLiteral("nothing"));
        }
        return false;
    }
    m_openedRect = openedRect(window);

    if (auto *popover = qobject_cast<QMXPopover *>(m_overlay.data())) {
        const QRect panel = QRect(popover->mapTo(window, popover->panelRect().topLeft()), popover->panelRect().size());
        if (!window->rect().contains(panel))
            m_openFaults << QStringLiteral("the popover's panel %1 lies outside the window (%2 x %3)")
                                .arg(rectText(panel))
                                .arg(window->width())
                                .arg(window->height());
        QWidget *content = popover->contentView();
        if (!content) {
            m_openFaults << QStringLiteral("the popover holds nothing: its panel shows empty");
        } else if (!popover->isAncestorOf(content)) {
            m_openFaults << QStringLiteral("the popover's content %1 is not its own but %2's: the panel shows empty and the "
                                           "content lies in the screen under it")
                                .arg(nameOf(content),
                                     content->parentWidget() ? nameOf(content->parentWidget()) : QStringLiteral("no one"));
        } else if (!showsWithParts(content, window)) {
            m_openFaults << QStringLiteral("the popover's content %1 does not show: its panel shows empty").arg(nameOf(content));
        } else {
            for (QWidget *part : content->findChildren<QWidget *>()) {
                if (!hasText(part) || !shows(part, window))
                    continue;
                QRect shown = part->visibleRegion().boundingRect();
                shown.moveTopLeft(part->mapTo(window, shown.topLeft()));
                if (!panel.contains(shown))
                    m_openFaults << QStringLiteral("%1 %2 of the popover's content is drawn outside its panel %3")
                                        .arg(nameOf(part), rectText(shown), rectText(panel));
            }
        }
        // Nothing the press showed lies under the panel instead of in it.
        for (const QPointer<QWidget> &widget : m_shownWithIt) {
            if (!widget || popover->isAncestorOf(widget) || widget == popover || widget->isAncestorOf(popover)
                || !hasText(widget))
                continue;
            if (rectInWindow(widget, window).intersects(panel))
                m_openFaults << QStringLiteral("%1 %2, shown by the tap, lies under the popover's panel %3, not in it")
                                    .arg(nameOf(widget), rectText(rectInWindow(widget, window)), rectText(panel));
        }
    }
    // Every text of what opened lies in the window.
    QWidget *opened = m_overlay ? static_cast<QWidget *>(m_overlay.data()) : m_host ? m_host->panel() : m_panel.data();
    for (QWidget *part : opened->findChildren<QWidget *>()) {
        if (!hasText(part) || !part->isVisible() || part->visibleRegion().isEmpty())
            continue;
        QRect shown = part->visibleRegion().boundingRect();
        shown.moveTopLeft(part->mapTo(window, shown.topLeft()));
        if (!window->rect().contains(rectInWindow(part, window)) && !window->rect().contains(shown.adjusted(1, 1, -1, -1)))
            m_openFaults << QStringLiteral("%1 %2 of what opened lies outside the window").arg(nameOf(part), rectText(shown));
    }
    return true;
}

bool OpenedOver::takeRaisedKeyboard(QWidget *window)
{
    const QList<ui::InputViewHost *> hosts = raisedHosts(window);
    if (hosts.isEmpty())
        return false;
    m_host = hosts.first();
    m_openedRect = openedRect(window);
    m_shownWithIt.clear();
    m_closeSteps = 0;
    return true;
}

bool OpenedOver::showsTexts() const
{
    return !(m_host && m_host->inputView() && m_host->inputView()->objectName() == ui::SoftKeyboard::PlainPanelName);
}

QRect OpenedOver::openedRect(QWidget *window) const
{
    if (auto *popover = qobject_cast<QMXPopover *>(m_overlay.data()))
        return QRect(popover->mapTo(window, popover->panelRect().topLeft()), popover->panelRect().size());
    if (m_overlay) {
        // Whatever of the overlay is not its dim layer.
        QRect rect;
        for (QWidget *child : m_overlay->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child != m_overlay->dimView() && child->isVisible())
                rect |= rectInWindow(child, window);
        }
        return rect.isEmpty() ? rectInWindow(m_overlay, window) : rect;
    }
    if (m_host && m_host->panel())
        return rectInWindow(m_host->panel(), window);
    if (m_panel)
        return rectInWindow(m_panel, window) & window->rect();
    return {};
}

bool OpenedOver::stillOpen() const
{
    // Until it has gone out of sight: a popover fades, a panel slides down and then hides.
    if (m_overlay)
        return m_overlay->isShowing();
    if (m_host)
        return m_host->isRaised() || (m_host->panel() && m_host->panel()->isVisible());
    if (m_panel)
        return shownRect(m_panel, m_panel->window()).height() > m_panelHeightBefore + 4;
    return false;
}

bool OpenedOver::closeStep(QWidget *window)
{
    const int step = m_closeSteps++;
    if (m_overlay || m_kind == Kind::Panel) {
        // A menu or a panel: a tap outside it, on the screen; then the key that opened it.
        if (step == 0) {
            if (const std::optional<QPoint> at = pointOutside(window, m_openedRect, 12)) {
                m_lastClose = QStringLiteral("a tap outside it at (%1,%2)").arg(at->x()).arg(at->y());
                pressAt(window, *at);
                return true;
            }
        }
        // A sheet that keeps taps outside for itself: its cancel key.
        if (step <= 1 && m_overlay) {
            m_closeSteps = 2;
            for (QAbstractButton *key : m_overlay->findChildren<QAbstractButton *>()) {
                const QString text = key->text().trimmed();
                if ((text == QStringLiteral("取消") || text == QStringLiteral("关闭")) && key->isEnabled() && shows(key, window)) {
                    m_lastClose = QStringLiteral("a tap on its %1").arg(nameOf(key));
                    pressCentreOf(key);
                    return true;
                }
            }
            return false;
        }
        // A page over the screen that hides the key that opened it: its own cancel, back or Done.
        if (step <= 1 && m_panel && !touchable(m_key, window)) {
            m_closeSteps = 2;
            if (QAbstractButton *leave = leaveKeyIn(m_panel, m_key, window)) {
                m_lastClose = QStringLiteral("a tap on its %1").arg(nameOf(leave));
                pressCentreOf(leave);
                return true;
            }
        }
        if (step <= 1 && m_key && m_key->isVisible()) {
            m_closeSteps = 2;
            m_lastClose = QStringLiteral("a tap on the key that opened it");
            pressCentreOf(m_key);
            return true;
        }
        return false;
    }
    // A keyboard or pad: its Done (the pad's own, the tool bar's), else the plain keyboard's drawn
    // Done key.
    if (step == 0) {
        if (QWidget *done = m_kind == Kind::Field ? keyboardDoneKeyIn(window) : doneKeyIn(window, window->rect())) {
            m_lastClose = QStringLiteral("a tap on its %1").arg(nameOf(done));
            pressCentreOf(done);
            return true;
        }
        if (m_host && m_host->inputView() && m_host->inputView()->objectName() == ui::SoftKeyboard::PlainPanelName) {
            QWidget *plain = m_host->inputView();
            const QPoint at = plain->mapTo(window, ui::SoftKeyboard::plainDoneKey(plain->size(), ui::SoftKeyboard::shared().plainPad())
                                                       .center()
                                                       .toPoint());
            m_lastClose = QStringLiteral("a tap on the keyboard's Done key");
            pressAt(window, at);
            return true;
        }
    }
    if (step <= 1) {
        m_closeSteps = 2;
        if (const std::optional<QPoint> at = pointOutside(window, m_openedRect, 12)) {
            m_lastClose = QStringLiteral("a tap outside it at (%1,%2)").arg(at->x()).arg(at->y());
            pressAt(window, *at);
            return true;
        }
    }
    return false;
}

bool OpenedOver::findClosed(QWidget *window)
{
    if (stillOpen())
        return false;
    m_closeFaults.clear();
    // The lists the screen scrolled while it was open (to bring the field above the keyboard) and
    // left within their range: their rows moved, as a user saw them move.
    const QList<ui::ScrollView *> scrolled = scrolledLists(window, m_offsetsBefore);
    const auto inScrolledList = [&scrolled](const QWidget *widget) {
        return std::any_of(scrolled.cbegin(), scrolled.cend(),
                           [widget](ui::ScrollView *list) { return list->viewport()->isAncestorOf(widget); });
    };
    // Nothing shown with what opened is left where it lay.
    for (const QPointer<QWidget> &widget : m_shownWithIt) {
        if (!widget || !shows(widget, window) || !hasText(widget) || inScrolledList(widget))
            continue;
        const QRect rect = rectInWindow(widget, window);
        if (rect.intersects(m_openedRect))
            m_closeFaults << QStringLiteral("%1 %2, shown with what opened, is left on the screen after %3 closed it")
                                 .arg(nameOf(widget), rectText(rect), m_lastClose);
    }
    // Nothing that showed before is blank now.
    m_after = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    coverPassing(m_after, m_passing);
    QImage before = m_before;
    for (ui::ScrollView *list : scrolled)
        before = scrolledAlong(before, m_after, rectInWindow(list->viewport(), window),
                               (list->contentOffset() - m_offsetsBefore.value(list)).toPoint());
    const QRect blank = blankedPatch(before, m_after, 12);
    if (!blank.isEmpty())
        m_closeFaults << QStringLiteral("after %1 closed it, %2 of the screen is blank where it showed something before")
                             .arg(m_lastClose, rectText(blank));
    return true;
}

QImage OpenedOver::maskedAlike(const QImage &after, const QList<QRect> &masked)
{
    QImage alike = after;
    coverPassing(alike, masked);
    return alike;
}

QImage OpenedOver::scrolledAlong(const QImage &before, const QImage &after, const QRect &viewport, QPoint scrolled)
{
    QImage moved = before;
    const QRect area = viewport & before.rect() & after.rect();
    if (area.isEmpty() || scrolled.isNull())
        return moved;
    QPainter painter(&moved);
    painter.setClipRect(area);
    painter.drawImage(area.topLeft(), after.copy(area));
    painter.drawImage(area.topLeft() - scrolled, before.copy(area));
    return moved;
}

QRect OpenedOver::blankedPatch(const QImage &before, const QImage &after, int leastTiles)
{
    if (before.size() != after.size() || before.isNull())
        return {};
    const int columns = before.width() / kTile;
    const int rows = before.height() / kTile;
    // The spread of grey levels in a tile: 0 for one flat colour.
    const auto spread = [](const QImage &image, int tx, int ty) {
        int least = 255;
        int most = 0;
        for (int y = ty * kTile; y < (ty + 1) * kTile; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = tx * kTile; x < (tx + 1) * kTile; ++x) {
                const int grey = qGray(line[x]);
                least = std::min(least, grey);
                most = std::max(most, grey);
            }
        }
        return most - least;
    };
    std::vector<char> blanked(size_t(columns) * size_t(rows), 0);
    for (int ty = 0; ty < rows; ++ty) {
        for (int tx = 0; tx < columns; ++tx)
            blanked[size_t(ty * columns + tx)] = spread(before, tx, ty) >= 24 && spread(after, tx, ty) <= 2;
    }
    QRect best;
    int bestCount = 0;
    std::vector<int> stack;
    for (int start = 0; start < columns * rows; ++start) {
        if (!blanked[size_t(start)])
            continue;
        QRect patch;
        int count = 0;
        stack.assign(1, start);
        blanked[size_t(start)] = 0;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int tx = at % columns;
            const int ty = at / columns;
            ++count;
            patch |= QRect(tx * kTile, ty * kTile, kTile, kTile);
            const int next[4][2] = {{tx - 1, ty}, {tx + 1, ty}, {tx, ty - 1}, {tx, ty + 1}};
            for (const auto &n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= columns || n[1] >= rows || !blanked[size_t(n[1] * columns + n[0])])
                    continue;
                blanked[size_t(n[1] * columns + n[0])] = 0;
                stack.push_back(n[1] * columns + n[0]);
            }
        }
        if (count > bestCount) {
            bestCount = count;
            best = patch;
        }
    }
    return bestCount >= leastTiles ? best : QRect();
}
