#pragma once

// Texts a widget paints by hand (not a label's, a button's or a field's), made known to the
// readability check of --text-pictures. While a window's texts are collected, each text drawn
// through drawText() below (or announced with note()) is recorded with its widget and its place,
// and any one of them can be left out of a repaint: the check then measures it as it measures a
// label's text, on the window's picture of its place as shown and without it. Outside a
// collection the helpers only draw.
#include <QPointer>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class QRectF;
class QWidget;

namespace ui::paintedtexts {

struct PaintedText {
    QPointer<QWidget> widget;
    QString text;
    QRect rect; // in the widget's coordinates
};

// Records a text `widget` paints into `rect` (in the painter's coordinates, `painter` painting the
// widget) while a collection runs, and answers whether to draw it: false only for the one text a
// collection leaves out of the picture being taken.
bool note(QPainter &painter, QWidget *widget, const QString &text, const QRectF &rect);

// QPainter::drawText(rect, flags, text) on a widget's painter, noted as above.
void drawText(QPainter &painter, QWidget *widget, const QRectF &rect, int flags, const QString &text);

// A collection of the texts painted while it lives (one at a time).
class Collection {
public:
    Collection();
    ~Collection();
    Collection(const Collection &) = delete;
    Collection &operator=(const Collection &) = delete;

    // The texts painted since the collection began (or since clear()), each once, in paint order.
    std::vector<PaintedText> texts() const;
    void clear();
    // Paints from now on leave out `text` (its widget, text and place), until putBack().
    void leaveOut(const PaintedText &text);
    void putBack();
};

} // namespace ui::paintedtexts
