#include "ReachCheck.h"

#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "toolkit/QMXTabBarItem.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRectF>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace {

// Geometry is whole points, offsets of the scroll views may be fractions of one: a hair's breadth
// is no distance.
constexpr double kHair = 0.01;

// The bars the screens build of their own classes (a title or tab bar drawn from a picture, the
// search bar, the option strip, the tab strip, the segmented switch, the comment input bar); bars
// built as plain widgets are judged by their keys and fields.
constexpr const char *kBarClasses[] = {"QMXPictureBar", "SearchBar", "QMXOptionsBar", "QMXTabBarView",
                                       "QMXSegmentedControl", "SendMsgAndFaceView"};

// A closed range of moves along one axis; empty when lo > hi.
struct Span {
    double lo = 0;
    double hi = 0;
    bool empty() const { return lo > hi + kHair; }
};

Span operator+(Span a, Span b) { return {a.lo + b.lo, a.hi + b.hi}; }
Span meet(Span a, Span b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// The moves d that put [from, to] (moved by d) inside [clipFrom, clipTo].
Span fit(double from, double to, double clipFrom, double clipTo) { return {clipFrom - from, clipTo - to}; }

QString describe(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget->objectName());
    return name;
}

// Whether a screen lies over `widget`: a later (so higher) sibling of it or of one of its parents
// that is a shown screen covering that parent whole, as a screen presented over the window's
// screens does (turned to landscape, it leaves the portrait ones under it sticking out of the
// turned window).
bool underScreen(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (!parent)
            return false;
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i > 0 && i < siblings.size(); ++i) {
            const auto *screen = qobject_cast<const ui::ViewController *>(siblings.at(i));
            if (screen && screen->isVisible() && screen->geometry().contains(parent->rect()))
                return true;
        }
    }
    return false;
}

// Where `widget` lies in the tree from the window down: each widget's class and object name, or,
// without a name, its place among its parent's children of the same class without a name. The
// same screen built in another window gives its widgets the same paths.
QString pathOf(const QWidget *widget, const QWidget *window)
{
    QStringList steps;
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        const QString className = QString::fromLatin1(w->metaObject()->className());
        QString step = className;
        if (!w->objectName().isEmpty()) {
            step += QLatin1Char('#') + w->objectName();
        } else if (const QWidget *parent = w->parentWidget()) {
            int index = 0;
            for (const QObject *sibling : parent->children()) {
                if (sibling == w)
                    break;
                if (sibling->isWidgetType() && sibling->objectName().isEmpty()
                    && QLatin1String(sibling->metaObject()->className()) == className)
                    ++index;
            }
            step += QStringLiteral("[%1]").arg(index);
        }
        steps.prepend(step);
    }
    return steps.join(QLatin1Char('/'));
}

QString shownTextOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text().isEmpty() ? button->accessibleName() : button->text();
    // A field is named by its hint, never by what was typed into it (a password).
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->placeholderText();
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return edit->placeholderText();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return edit->placeholderText();
    if (const auto *tab = qobject_cast<const QMXTabBarItem *>(widget))
        return tab->title();
    return widget->accessibleName();
}

// Where `rect` (window coordinates) sticks out of a window of `size`.
QString whereOutside(const QRect &rect, const QSize &size)
{
    QStringList sides;
    if (rect.bottom() >= size.height())
        sides << QStringLiteral("%1 points below the window").arg(rect.bottom() + 1 - size.height());
    if (rect.right() >= size.width())
        sides << QStringLiteral("%1 points past its right edge").arg(rect.right() + 1 - size.width());
    if (rect.top() < 0)
        sides << QStringLiteral("%1 points above it").arg(-rect.top());
    if (rect.left() < 0)
        sides << QStringLiteral("%1 points left of it").arg(-rect.left());
    return sides.join(QStringLiteral(", "));
}

// Whether the scroll areas `widget` lies in can bring its part `part` (in its own coordinates)
// wholly into sight, along both axes at once: each step up the tree adds what the area whose
// content it enters can move it, and each parent, viewport and the window keep only the moves that
// leave it inside them. Without, `why` names the first of them that no move gets it past, and
// whether any area scrolls it.
bool partReachable(const QWidget *widget, const QRectF &part, const QWidget *window, QString *why)
{
    QRectF rect = part;
    Span x;
    Span y;
    QStringList areas;
    const QWidget *child = widget;
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        rect.translate(child->pos());
        if (const QAbstractScrollArea *area = scrollAreaOfViewport(parent)) {
            const QRectF moves = contentMoveRange(area);
            x = x + Span{moves.left(), moves.right()};
            y = y + Span{moves.top(), moves.bottom()};
            areas << describe(area);
        }
        x = meet(x, fit(rect.left(), rect.right(), 0, parent->width()));
        y = meet(y, fit(rect.top(), rect.bottom(), 0, parent->height()));
        if (x.empty() || y.empty()) {
            const QString cutter = parent == window ? QStringLiteral("the window") : describe(parent);
            *why = (areas.isEmpty() ? QStringLiteral("it lies in no scroll area, and %1 (%2 x %3) cuts it").arg(cutter)
                                    : QStringLiteral("however far %1 scrolls, %2 (%3 x %4) cuts it")
                                          .arg(areas.join(QStringLiteral(" and ")), cutter))
                       .arg(parent->width())
                       .arg(parent->height());
            return false;
        }
        if (parent == window)
            return true;
        child = parent;
    }
    *why = QStringLiteral("it is not in the window");
    return false;
}

// Whether every part of `widget` can be brought into sight (see outOfReach). A control no larger
// than what shows it must fit there whole; a larger one (a tab strip wider than its list) is taken
// in pieces as large as the narrowest of its parents and the window, and its first and its last
// piece must each come into sight: the ones between then do too.
bool reachable(const QWidget *widget, const QWidget *window, QString *why)
{
    QSizeF piece(widget->size());
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        piece = piece.boundedTo(QSizeF(parent->size()));
        if (parent == window)
            break;
    }
    const QRectF first(QPointF(0, 0), piece);
    const QRectF last(QPointF(widget->width() - piece.width(), widget->height() - piece.height()), piece);
    return partReachable(widget, first, window, why) && partReachable(widget, last, window, why);
}

// The key that lies over part of `key` in `window`, if one does: another shown key, neither in it
// nor holding it nor lying wholly within it, that is the widget on top in the middle of where the
// two overlap, at least 8 points each way, and leaves some of `key` uncovered (a key laid whole
// over another is that key's face). Only a key showing a
// caption is judged, so a picture laid on a picture key is no fault. `overlap` is where.
const QWidget *keyCovering(const QWidget *key, const QWidget *window, const QList<QWidget *> &keys, QRect *overlap)
{
    const auto *button = qobject_cast<const QAbstractButton *>(key);
    if (!button || button->text().trimmed().isEmpty())
        return nullptr;
    // What of a key its parents (a list's viewport, the window) let show, in window coordinates.
    const auto clipped = [window](const QWidget *w) {
        QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
        for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            rect &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        return rect & window->rect();
    };
    const QRect rect = clipped(key);
    for (const QWidget *other : keys) {
        if (other == key || other->isAncestorOf(key) || key->isAncestorOf(other))
            continue;
        // A key drawn wholly within another is a part of it (a count's badge on its corner); a
        // sliver of an edge under another is no loss of reach.
        const QRect otherRect = clipped(other);
        const QRect shared = rect.intersected(otherRect);
        if (shared.width() < 8 || shared.height() < 8 || shared == rect || rect.contains(otherRect))
            continue;
        const QWidget *top = window->childAt(shared.center());
        if (top && (top == other || other->isAncestorOf(top))) {
            *overlap = shared;
            return other;
        }
    }
    return nullptr;
}

} // namespace

QRectF contentMoveRange(const QAbstractScrollArea *area)
{
    // An offset o within the range moves the content by (the offset now - o).
    if (const auto *view = qobject_cast<const ui::ScrollView *>(area)) {
        if (!view->isScrollEnabled())
            return {};
        const QPointF now = view->contentOffset();
        const QPointF least = view->minimumContentOffset();
        const QPointF most(std::max(least.x(), view->maximumContentOffset().x()),
                           std::max(least.y(), view->maximumContentOffset().y()));
        return QRectF(now - most, now - least);
    }
    const QScrollBar *h = area->horizontalScrollBar();
    const QScrollBar *v = area->verticalScrollBar();
    return QRectF(QPointF(h->value() - h->maximum(), v->value() - v->maximum()),
                  QPointF(h->value() - h->minimum(), v->value() - v->minimum()));
}

const QAbstractScrollArea *scrollAreaOfViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget ? area : nullptr;
}

QString controlKind(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget))
        return QStringLiteral("key");
    // The growing text field of the input bars is one field, whatever its inner text edit does.
    if (qobject_cast<const QLineEdit *>(widget) || widget->inherits("HPGrowingTextView"))
        return QStringLiteral("field");
    // A text edit that only shows a text (an article, a page) is no field.
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return edit->isReadOnly() ? QString() : QStringLiteral("field");
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return edit->isReadOnly() ? QString() : QStringLiteral("field");
    if (qobject_cast<const QMXTabBarItem *>(widget) || qobject_cast<const QTabBar *>(widget))
        return QStringLiteral("tab");
    if (qobject_cast<const QToolBar *>(widget))
        return QStringLiteral("bar");
    for (const char *bar : kBarClasses) {
        if (widget->inherits(bar))
            return QStringLiteral("bar");
    }
    return QString();
}

std::vector<OutOfReach> outOfReach(QWidget *window)
{
    std::vector<OutOfReach> found;
    if (!window)
        return found;
    const QRect windowRect = window->rect();
    std::vector<const QWidget *> named;
    const auto inside = [](const std::vector<const QWidget *> &controls, const QWidget *widget) {
        return std::any_of(controls.cbegin(), controls.cend(), [widget](const QWidget *c) { return c->isAncestorOf(widget); });
    };
    // The parts of a field (the text edit inside a growing field, a line edit's own buttons) are
    // the field's: what shows of them is what the field shows.
    std::vector<const QWidget *> fields;
    // The keys shown, for the keys that lie over part of another.
    QList<QWidget *> shownKeys;
    // Parents come before their children in the tree's order.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (inside(fields, widget))
            continue;
        const QString kind = controlKind(widget);
        if (kind == QLatin1String("field"))
            fields.push_back(widget);
        // A pop-up of its own (a window inside the tree) is no part of this window's sight.
        if (kind.isEmpty() || widget->window() != window || !widget->isVisible() || !widget->isVisibleTo(window)
            || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (inside(named, widget))
            continue;
        const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (underScreen(widget, window))
            continue;
        if (kind == QLatin1String("key"))
            shownKeys << const_cast<QWidget *>(widget);
        if (windowRect.contains(rect))
            continue;
        QString why;
        if (reachable(widget, window, &why))
            continue;
        named.push_back(widget);
        found.push_back({QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), kind,
                         shownTextOf(widget), rect, whereOutside(rect, window->size()) + QStringLiteral(": ") + why,
                         !rect.intersects(windowRect), pathOf(widget, window)});
    }
    // A shown key that another key partly covers is out of reach where the other lies.
    for (const QWidget *key : shownKeys) {
        QRect overlap;
        const QWidget *cover = keyCovering(key, window, shownKeys, &overlap);
        if (!cover || inside(named, key) || std::find(named.cbegin(), named.cend(), key) != named.cend())
            continue;
        const QRect rect(key->mapTo(window, QPoint(0, 0)), key->size());
        found.push_back({QString::fromLatin1(key->metaObject()->className()), key->objectName(), QStringLiteral("key"),
                         shownTextOf(key), rect,
                         QStringLiteral("%1 showing \"%2\" lies over part of it (%3,%4 %5 x %6)")
                             .arg(describe(cover), shownTextOf(cover))
                             .arg(overlap.x())
                             .arg(overlap.y())
                             .arg(overlap.width())
                             .arg(overlap.height()),
                         false, pathOf(key, window)});
    }
    return found;
}

bool saveOutOfReach(const std::vector<OutOfReach> &controls, QSize windowSize, const QString &folder, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 could not be made").arg(folder));
    QJsonArray list;
    for (const OutOfReach &control : controls)
        list.append(QJsonObject{{QStringLiteral("class"), control.className},
                                {QStringLiteral("name"), control.objectName},
                                {QStringLiteral("kind"), control.kind},
                                {QStringLiteral("text"), control.text},
                                {QStringLiteral("x"), control.rect.x()},
                                {QStringLiteral("y"), control.rect.y()},
                                {QStringLiteral("width"), control.rect.width()},
                                {QStringLiteral("height"), control.rect.height()},
                                {QStringLiteral("why"), control.why},
                                {QStringLiteral("whollyOutside"), control.whollyOutside},
                                {QStringLiteral("path"), control.path}});
    const QJsonObject root{{QStringLiteral("windowWidth"), windowSize.width()},
                           {QStringLiteral("windowHeight"), windowSize.height()},
                           {QStringLiteral("outOfReach"), list}};
    QFile file(QDir(folder).filePath(QStringLiteral("reach.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0)
        return fail(QStringLiteral("%1 could not be written").arg(file.fileName()));
    return true;
}
