/*
 * Records hand-painted texts and can suppress one of them on a repaint. A Collection holds no data
 * itself: it switches and reads the one static State that note() consults on each paint. Collect
 * with a first paint, read texts(), then call leaveOut(), repaint and putBack().
 */
#include "platform/PaintedTexts.h"

#include <QPainter>
#include <QRectF>
#include <QWidget>

namespace ui::paintedtexts {

namespace {

struct State {
    bool collecting = false;
    std::vector<PaintedText> texts;
    bool leavingOut = false;
    PaintedText left;
};

State &state()
{
    static State s;
    return s;
}

bool same(const PaintedText &a, const QWidget *widget, const QString &text, const QRect &rect)
{
    return a.widget == widget && a.text == text && a.rect == rect;
}

} // namespace

bool note(QPainter &painter, QWidget *widget, const QString &text, const QRectF &rect)
{
    State &s = state();
    if (!s.collecting || !widget || text.trimmed().isEmpty())
        return true;
    // Rounded outwards to whole pixels, so a repaint under the same transform yields an equal
    // rectangle for same() to match.
    const QRect place = painter.worldTransform().mapRect(rect).toAlignedRect();
    // Nothing is recorded while a text is left out, so the list stays as collected.
    if (s.leavingOut)
        return !same(s.left, widget, text, place);
    // Repeated paints of one text at one place keep a single entry.
    for (const PaintedText &known : s.texts) {
        if (same(known, widget, text, place))
            return true;
    }
    s.texts.push_back({widget, text, place});
    return true;
}

void drawText(QPainter &painter, QWidget *widget, const QRectF &rect, int flags, const QString &text)
{
    if (note(painter, widget, text, rect))
        painter.drawText(rect, flags, text);
}

Collection::Collection()
{
    State &s = state();
    s.collecting = true;
    s.texts.clear();
    s.leavingOut = false;
}

Collection::~Collection()
{
    State &s = state();
    s.collecting = false;
    s.texts.clear();
    s.leavingOut = false;
    s.left = {};
}

std::vector<PaintedText> Collection::texts() const
{
    // Returns a copy, which a later clear() or the collection's end leaves intact.
    return state().texts;
}

void Collection::clear()
{
    state().texts.clear();
}

void Collection::leaveOut(const PaintedText &text)
{
    state().leavingOut = true;
    state().left = text;
}

void Collection::putBack()
{
    state().leavingOut = false;
    state().left = {};
}

} // namespace ui::paintedtexts
