#pragma once

#include <QFont>
#include <QPair>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace richtext {

// The text layout both rich-text labels stand on (RCLabel and MLEmojiLabel), on Qt's QTextLayout:
// styled text in lines at a given width, boxes held inside lines for pictures, a line height
// multiple and spacing, and the geometry the labels need for pictures, highlights and touches.
//
// An inline box holds one character's place: its width is the box's, and it takes no height of
// its own beyond its ascent and descent (0 and 0: a picture never makes its line taller). The
// character under a box is drawn invisible; the label draws the picture.
//
// Coordinates are y downwards, from the top left of the laid-out text.
class TextLayoutCore {
public:
    struct InlineBox {
        qsizetype position = 0;
        qreal width = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };
    struct Paragraph {
        Qt::Alignment alignment = Qt::AlignLeft;
        QTextOption::WrapMode wrap = QTextOption::WrapAnywhere;
        qreal lineHeightMultiple = 1.0; // the extra height goes above the line's glyphs
        qreal lineSpacing = 0;          // between lines
        qreal firstLineIndent = 0;
        // When a line limit leaves text out, the last line ends in "…" (drawn after its text).
        bool elideTail = false;
        // Stretches (start, length) that a line does not break inside unless one alone is wider
        // than a line: a name stays whole and moves to the next line.
        QList<QPair<qsizetype, qsizetype>> keepWhole;
    };
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        qreal x = 0;
        qreal top = 0;      // of the line's height (multiple applied)
        qreal baseline = 0;
        qreal ascent = 0;   // above the baseline (glyphs and boxes)
        qreal descent = 0;
        qreal width = 0;    // natural width of the text
        qreal bottom() const { return baseline + descent; }
    };
    // A stretch of one line whose formats do not change (a picture is a run of its own).
    struct Run {
        int line = 0;
        qsizetype start = 0;
        qsizetype length = 0;
        qreal x = 0; // from the left of the text
        qreal width = 0;
    };

    TextLayoutCore();
    ~TextLayoutCore();

    // Sets the content; the layout is made by layout().
    void setContent(const QString &text, const QFont &font, const QList<QTextLayout::FormatRange> &formats,
                    const QList<InlineBox> &boxes, const Paragraph &paragraph);
    void clear();
    bool isEmpty() const { return m_text.isEmpty(); }

    // Lays the text out at `width`; `maxLines` > 0 keeps at most that many lines. Answers the size
    // the whole text needs (widest line, bottom of the last line).
    QSizeF layout(qreal width, int maxLines = 0);
    QSizeF size() const { return m_size; }

    const QList<Line> &lines() const { return m_lines; }
    QList<Run> runs(int line) const;
    // The x (from the left of the text) of the caret before character `index`.
    qreal xForIndex(qsizetype index) const;
    // The line that holds character `index`, or -1.
    int lineForIndex(qsizetype index) const;
    // The character under a point: the line whose height holds the point's y, the character whose
    // extent holds its x; -1 outside the text.
    qsizetype indexAt(QPointF point) const;
    // One box per run for the characters [start, start + length), in line order.
    QList<QRectF> rangeRects(qsizetype start, qsizetype length) const;

    // Draws the lines whose bottom lies within `clipHeight` (all lines when negative), at `offset`.
    void draw(QPainter *painter, QPointF offset, qreal clipHeight = -1) const;
    // Whether line `index` is drawn with that clip height.
    bool lineFits(int index, qreal clipHeight) const
    {
        return clipHeight < 0 || m_lines.at(index).bottom() <= clipHeight + 0.5;
    }

    // Whether the line limit left text out and the last line ends in "…".
    bool isElided() const { return m_elidedLine >= 0; }

    const QString &text() const { return m_text; }
    const QFont &font() const { return m_font; }

private:
    QString m_text;
    QFont m_font;
    QList<QTextLayout::FormatRange> m_formats;
    QList<InlineBox> m_boxes;
    Paragraph m_paragraph;
    std::unique_ptr<QTextLayout> m_layout;
    QList<Line> m_lines;
    QList<qsizetype> m_boundaries; // run boundaries, sorted
    QSizeF m_size;
    int m_elidedLine = -1;  // the line that ends in "…"
    qreal m_elisionX = 0;   // where the "…" starts
};

} // namespace richtext
