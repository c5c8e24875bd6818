#include "ShownTexts.h"

#include "platform/PaintedTexts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

// The part of `widget` the window shows, in window pixels: clipped by its parents and by the
// opaque widgets in front of it. Empty when nothing of it is on screen.
QRect rectInWindow(QWidget *widget, QWidget *window)
{
    const QRegion region = widget->visibleRegion();
    if (region.isEmpty())
        return {};
    QRect rect = region.boundingRect();
    rect.moveTopLeft(widget->mapTo(window, rect.topLeft()));
    return rect.intersected(window->rect());
}

QImage grabOf(QWidget *window, const QRect &rect)
{
    return window->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

// A text of `widget` and how to leave it out of the picture and put it back. Nothing that runs
// between the two lets the event loop in, so no layout, timer or signal sees the text missing.
struct TextOf {
    QString text;
    QString kind;
    std::function<void()> leaveOut;
    std::function<void()> putBack;
};

std::vector<TextOf> textsOf(QWidget *widget)
{
    std::vector<TextOf> texts;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QString text = label->text();
        if (!text.trimmed().isEmpty())
            texts.push_back({text, QStringLiteral("label"), [label] { label->setText(QString()); },
                             [label, text] { label->setText(text); }});
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const QString text = button->text();
        if (!text.trimmed().isEmpty())
            texts.push_back({text, QStringLiteral("button"), [button] { button->setText(QString()); },
                             [button, text] { button->setText(text); }});
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        const QString text = edit->text();
        const QString placeholder = edit->placeholderText();
        if (!text.isEmpty() && edit->echoMode() != QLineEdit::NoEcho) {
            // Without its text an empty field would show its hint in the text's place.
            const int cursor = edit->cursorPosition();
            const bool modified = edit->isModified();
            texts.push_back({text, QStringLiteral("field"),
                             [edit] {
                                 const QSignalBlocker quiet(edit);
                                 edit->setPlaceholderText(QString());
                                 edit->setText(QString());
                             },
                             [edit, text, placeholder, cursor, modified] {
                                 const QSignalBlocker quiet(edit);
                                 edit->setText(text);
                                 edit->setPlaceholderText(placeholder);
                                 edit->setCursorPosition(cursor);
                                 edit->setModified(modified);
                             }});
        } else if (text.isEmpty() && !placeholder.trimmed().isEmpty()) {
            texts.push_back({placeholder, QStringLiteral("placeholder"),
                             [edit] { edit->setPlaceholderText(QString()); },
                             [edit, placeholder] { edit->setPlaceholderText(placeholder); }});
        }
    }
    return texts;
}

// The room `widget` gives its text and the room the text takes in the widget's font, as the widget
// lays it out. A label measures itself as it lays its text out: its size hint (one line, or a rich
// text's natural width) or, when it wraps, its height at its own width, each with its margins,
// indent and frame; a label that shortens its own text as it paints (ElidedLabel) says so. A push
// button draws its text, after its icon, inside the contents rectangle its style gives it. A
// field scrolls what it holds and elides its hint, so it is not measured.
void measureFit(QWidget *widget, const QString &text, ShownText &entry)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // A plain text that fits on one line is set on one line, wrapping or not: held to the
        // width then, as a text that does not wrap.
        const QMargins frame = label->contentsMargins();
        const int room = label->width() - frame.left() - frame.right() - 2 * label->margin() - std::max(0, label->indent());
        const bool plain = label->textFormat() == Qt::PlainText
                           || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text));
        const bool oneLine = plain && !text.contains(QLatin1Char('\n'))
                             && label->fontMetrics().horizontalAdvance(text) <= room;
        entry.wraps = label->wordWrap() && !oneLine;
        entry.elides = label->inherits("ElidedLabel");
        entry.room = label->size();
        entry.needed = entry.wraps ? QSize(label->width(), label->heightForWidth(label->width()))
                                   : label->wordWrap() ? QSize(label->width() - room + label->fontMetrics().horizontalAdvance(text),
                                                               label->fontMetrics().height())
                                                       : label->sizeHint();
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        if (button->menu())
            option.features |= QStyleOptionButton::HasMenu;
        entry.room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size();
        QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, text);
        if (!option.icon.isNull())
            needed.setWidth(needed.width() + option.iconSize.width() + 4);
        entry.needed = needed;
    }
}

// The overlays that cover the window's screens while they show: the platform's alerts, sheets and
// popovers, the first-use coach marks, a toast (its box lies over what is under it for a moment and
// lets touches through, so it is never the widget on top at a point) and a progress display (up
// while its screen loads; the window is taken with it only when loading outlasts the wait).
bool isOverlay(const QWidget *widget)
{
    return widget->inherits("ui::OverlayLayer") || widget->inherits("NewbieHelpView") || widget->inherits("ui::Toast")
           || widget->inherits("ui::ProgressHud");
}

// Whether the widget on top at the middle of `rect` (window pixels) is another one than `widget`:
// neither it, nor inside it, nor one of its parents (which a widget that lets the mouse through
// leaves the point to).
bool isCovered(QWidget *window, const QWidget *widget, const QRect &rect)
{
    const QWidget *top = window->childAt(rect.center());
    return top && top != widget && !widget->isAncestorOf(top) && !top->isAncestorOf(widget);
}

// The texts widgets paint by hand (a tab's title, a link inside a rich text): one picture of the
// window notes them all, then each is taken as shown and left out, as a label's text is. Its place
// is the text's own (with a little room for the smoothing around its strokes) within what the
// window shows of its widget.
void appendPaintedTexts(QWidget *window, const std::function<bool(const QWidget *, const QRect &)> &isUnderOverlay,
                        std::vector<ShownText> &shown)
{
    ui::paintedtexts::Collection collection;
    window->grab();
    for (const ui::paintedtexts::PaintedText &painted : collection.texts()) {
        QWidget *widget = painted.widget;
        if (!widget || !widget->isVisible() || !widget->isVisibleTo(window))
            continue;
        const QRegion region = widget->visibleRegion() & painted.rect.adjusted(-2, -2, 2, 2);
        if (region.isEmpty())
            continue;
        QRect rect = region.boundingRect();
        rect.moveTopLeft(widget->mapTo(window, rect.topLeft()));
        rect = rect.intersected(window->rect());
        if (rect.isEmpty())
            continue;
        ShownText entry;
        entry.underOverlay = isUnderOverlay(widget, rect);
        entry.covered = isCovered(window, widget, rect);
        entry.className = QString::fromLatin1(widget->metaObject()->className());
        entry.objectName = widget->objectName();
        entry.text = painted.text;
        entry.kind = QStringLiteral("painted");
        entry.enabled = widget->isEnabled();
        entry.rect = rect;
        entry.widgetSize = painted.rect.adjusted(-2, -2, 2, 2).size();
        entry.shown = grabOf(window, rect);
        collection.leaveOut(painted);
        entry.withoutText = grabOf(window, rect);
        collection.putBack();
        shown.push_back(std::move(entry));
    }
}

} // namespace

std::vector<ShownText> shownTexts(QWidget *window)
{
    std::vector<ShownText> shown;
    if (!window)
        return shown;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    QList<QWidget *> overlays;
    for (QWidget *widget : widgets) {
        if (isOverlay(widget) && widget->isVisibleTo(window))
            overlays << widget;
    }
    const auto isUnderOverlay = [&overlays, window](const QWidget *widget, const QRect &rect) {
        for (QWidget *overlay : overlays) {
            const QRect covered(overlay->mapTo(window, QPoint(0, 0)), overlay->size());
            if (!overlay->isAncestorOf(widget) && covered.intersects(rect))
                return true;
        }
        return false;
    };
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || !widget->isVisibleTo(window))
            continue;
        std::vector<TextOf> texts = textsOf(widget);
        if (texts.empty())
            continue;
        const QRect rect = rectInWindow(widget, window);
        if (rect.isEmpty())
            continue;
        const bool underOverlay = isUnderOverlay(widget, rect);
        const bool covered = isCovered(window, widget, rect);
        for (TextOf &text : texts) {
            ShownText entry;
            entry.underOverlay = underOverlay;
            entry.covered = covered;
            entry.className = QString::fromLatin1(widget->metaObject()->className());
            entry.objectName = widget->objectName();
            entry.text = text.text;
            entry.kind = text.kind;
            entry.enabled = widget->isEnabled();
            entry.rect = rect;
            entry.widgetSize = widget->size();
            if (text.kind == QLatin1String("label") || text.kind == QLatin1String("button"))
                measureFit(widget, text.text, entry);
            entry.shown = grabOf(window, rect);
            text.leaveOut();
            entry.withoutText = grabOf(window, rect);
            text.putBack();
            shown.push_back(std::move(entry));
        }
    }
    appendPaintedTexts(window, isUnderOverlay, shown);
    return shown;
}

bool saveShownTexts(const std::vector<ShownText> &texts, const QString &folder, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 could not be made").arg(folder));
    const QDir dir(folder);
    QJsonArray list;
    int n = 0;
    for (const ShownText &text : texts) {
        ++n;
        const QString shownName = QStringLiteral("%1-shown.png").arg(n);
        const QString withoutName = QStringLiteral("%1-without.png").arg(n);
        if (!text.shown.save(dir.filePath(shownName), "PNG") || !text.withoutText.save(dir.filePath(withoutName), "PNG"))
            return fail(QStringLiteral("the pictures of text %1 could not be saved in %2").arg(n).arg(folder));
        list.append(QJsonObject{{QStringLiteral("class"), text.className},
                                {QStringLiteral("name"), text.objectName},
                                {QStringLiteral("text"), text.text},
                                {QStringLiteral("kind"), text.kind},
                                {QStringLiteral("enabled"), text.enabled},
                                {QStringLiteral("underOverlay"), text.underOverlay},
                                {QStringLiteral("covered"), text.covered},
                                {QStringLiteral("x"), text.rect.x()},
                                {QStringLiteral("y"), text.rect.y()},
                                {QStringLiteral("width"), text.rect.width()},
                                {QStringLiteral("height"), text.rect.height()},
                                {QStringLiteral("widgetWidth"), text.widgetSize.width()},
                                {QStringLiteral("widgetHeight"), text.widgetSize.height()},
                                {QStringLiteral("roomWidth"), text.room.width()},
                                {QStringLiteral("roomHeight"), text.room.height()},
                                {QStringLiteral("neededWidth"), text.needed.width()},
                                {QStringLiteral("neededHeight"), text.needed.height()},
                                {QStringLiteral("wraps"), text.wraps},
                                {QStringLiteral("elides"), text.elides},
                                {QStringLiteral("shown"), shownName},
                                {QStringLiteral("without"), withoutName}});
    }
    QFile file(dir.filePath(QStringLiteral("texts.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(list).toJson(QJsonDocument::Indented)) < 0)
        return fail(QStringLiteral("%1 could not be written").arg(file.fileName()));
    return true;
}
