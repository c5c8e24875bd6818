/*
 * Turns styled text with inline picture boxes into measured lines, then answers where characters,
 * runs and points lie in them and paints the result. setContent() prepares a QTextLayout over a
 * copy of the text in which line ends and box characters are swapped one for one, so an index
 * means the same character in both. layout() then breaks that copy into lines and records each
 * line's geometry in m_lines, which the queries and draw() read together with the QTextLine of the
 * same number. Call setContent() first and layout() after it, and layout() again whenever the
 * width or line limit changes.
 */
#include "text/TextLayoutCore.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace richtext {

namespace {

// What stands in the layout for a box: an ideographic sign (U+3013), so that lines may break on
// either side of it as around CJK text, drawn invisible. (U+FFFC itself takes no width outside a
// text document, whatever its format says.)
const QChar kBoxCharacter(0x3013);
const QString kLayoutEllipsis = QStringLiteral("\u2026"); // ends a line cut by the line limit

// The format that makes a box's character as wide as the box and no taller than a pixel: a tiny
// font whose letter spacing makes up the rest of the width.
QTextCharFormat boxFormat(qreal width)
{
    // The glyph's own advance at 1 pixel is measured first and the letter spacing adds the
    // remainder: for a box 20 wide and a glyph 1 wide, the spacing is 19. A box narrower than the
    // glyph gets negative spacing.
    QFont tiny;
    tiny.setPixelSize(1);
    const qreal natural = QFontMetricsF(tiny).horizontalAdvance(kBoxCharacter);
    tiny.setLetterSpacing(QFont::AbsoluteSpacing, width - natural);
    QTextCharFormat f;
    // Only the properties set on this font (pixel size and letter spacing) go into the format; the
    // family still comes from the layout's font.
    f.setFont(tiny, QTextCharFormat::FontPropertiesSpecifiedOnly);
    f.setForeground(Qt::transparent);
    f.setFontUnderline(false);
    f.setUnderlineStyle(QTextCharFormat::NoUnderline);
    return f;
}

} // namespace

TextLayoutCore::TextLayoutCore() = default;
TextLayoutCore::~TextLayoutCore() = default;

// Drops the content and its geometry but keeps the font and paragraph settings. With m_layout
// gone, layout() answers an empty size and draw() paints nothing.
void TextLayoutCore::clear()
{
    m_text.clear();
    m_formats.clear();
    m_boxes.clear();
    m_layout.reset();
    m_lines.clear();
    m_boundaries.clear();
    m_size = QSizeF();
}

// The old lines are cleared at once, so until layout() runs again the queries find no line rather
// than lines of the previous text.
void TextLayoutCore::setContent(const QString &text, const QFont &font, const QList<QTextLayout::FormatRange> &formats,
                                const QList<InlineBox> &boxes, const Paragraph &paragraph)
{
    clear();
    m_text = text;
    m_font = font;
    m_formats = formats;
    m_boxes = boxes;
    m_paragraph = paragraph;

    // Line ends break lines; a box's character is kBoxCharacter.
    QString layoutText = text;
    // QTextLayout does not break at a plain newline, only at a line separator. One character
    // replaces one character, which keeps the indexes of m_text valid in the layout.
    for (QChar &c : layoutText) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QChar::LineSeparator;
    }
    QList<QTextLayout::FormatRange> all = formats;
    for (const InlineBox &b : std::as_const(m_boxes)) {
        // A box outside the text gets no character; it stays in m_boxes, but no line covers its
        // position, so it never affects a height.
        if (b.position < 0 || b.position >= layoutText.size())
            continue;
        layoutText[b.position] = kBoxCharacter;
        // The box's one-character format also adds boundaries at its position and the one after
        // it, which is what makes a picture a run of its own.
        all.append({int(b.position), 1, boxFormat(b.width)});
    }
    m_layout = std::make_unique<QTextLayout>(layoutText, font);
    // Keeps the shaped glyphs after endLayout(), so the many cursorToX() calls and draw() need not
    // shape the text again.
    m_layout->setCacheEnabled(true);
    m_layout->setFormats(all);

    QList<qsizetype> bounds = {0, text.size()};
    for (const auto &r : std::as_const(all)) {
        // Format ranges reaching past the text are clamped to it. Sorting and removing duplicates
        // afterwards keeps runs() from producing empty runs where formats share an edge.
        bounds << qBound(qsizetype(0), qsizetype(r.start), text.size()) << qBound(qsizetype(0), qsizetype(r.start + r.length), text.size());
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    m_boundaries = bounds;
}

QSizeF TextLayoutCore::layout(qreal width, int maxLines)
{
    m_lines.clear();
    m_size = QSizeF();
    m_elidedLine = -1;
    if (!m_layout)
        return m_size;
    QTextOption option;
    option.setAlignment(m_paragraph.alignment);
    option.setWrapMode(m_paragraph.wrap);
    m_layout->setTextOption(option);

    // The base font sets the least height of a line. Without it, a line holding nothing but a box
    // would shrink to the box's 1 pixel font.
    const QFontMetricsF base(m_font);
    const qreal multiple = m_paragraph.lineHeightMultiple > 0 ? m_paragraph.lineHeightMultiple : 1.0;
    qreal y = 0;
    qreal widest = 0;
    m_layout->beginLayout();
    // Lines are created until the text is used up or the limit is reached; a maxLines of 0 or less
    // means no limit.
    for (int n = 0;; ++n) {
        if (maxLines > 0 && n >= maxLines)
            break;
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        const qreal indent = n == 0 ? m_paragraph.firstLineIndent : 0;
        // The first line loses its indent from the width. At least 1 is left, even when the indent
        // is wider than the label.
        line.setLineWidth(qMax<qreal>(1, width - indent));
        const qsizetype lineEnd = line.textStart() + line.textLength();
        if (lineEnd < m_text.size()) {
            for (const auto &[start, length] : std::as_const(m_paragraph.keepWhole)) {
                // A kept stretch that starts inside this line and runs past its end is pushed to
                // the next one: with a line over 0 to 10 and a stretch of 5 from 8, the line is
                // cut to 8 columns. A stretch that starts the line is left to break, as moving it
                // would leave an empty line and gain no room.
                if (start > line.textStart() && start < lineEnd && start + length > lineEnd) {
                    line.setNumColumns(int(start - line.textStart()));
                    break;
                }
            }
        }
        if (m_paragraph.elideTail && maxLines > 0 && n == maxLines - 1
            && line.textStart() + line.textLength() < m_text.size()) {
            // The last line the limit allows, with more text after it: room for the "…".
            line.setLineWidth(qMax<qreal>(1, width - indent - QFontMetricsF(m_font).horizontalAdvance(kLayoutEllipsis)));
            m_elidedLine = n;
            m_elisionX = indent + line.naturalTextWidth();
        }
        Line l;
        l.start = line.textStart();
        l.length = line.textLength();
        l.x = indent;
        qreal ascent = qMax(line.ascent(), base.ascent());
        qreal descent = qMax(line.descent(), base.descent());
        // A box can raise the line's ascent or descent but never lower them.
        for (const InlineBox &b : std::as_const(m_boxes)) {
            if (b.position >= l.start && b.position < l.start + l.length) {
                ascent = qMax(ascent, b.ascent);
                descent = qMax(descent, b.descent);
            }
        }
        // The multiple's extra height goes above the glyphs. With ascent 12, descent 4 and
        // multiple 1.5, the height is 24, the baseline lies 20 below the top and the bottom at 24.
        const qreal natural = ascent + descent;
        const qreal height = natural * multiple;
        l.top = y;
        l.ascent = ascent;
        l.descent = descent;
        l.baseline = y + (height - natural) + ascent;
        l.width = line.naturalTextWidth();
        // QTextLine is placed by its own top, so its own ascent is taken off the shared baseline;
        // the ascent in l may be larger because of a box or the base font.
        line.setPosition(QPointF(indent, l.baseline - line.ascent()));
        widest = qMax(widest, indent + l.width);
        y += height + m_paragraph.lineSpacing;
        m_lines << l;
    }
    m_layout->endLayout();
    // Ends the height at the last line's bottom, which leaves out the line spacing added after it.
    if (!m_lines.isEmpty())
        y = m_lines.last().top + (m_lines.last().bottom() - m_lines.last().top);
    m_size = QSizeF(qMin(widest, width), y);
    return m_size;
}

// An index past the last line, including text dropped by the line limit, gives the end of that
// line; without lines the answer is 0.
qreal TextLayoutCore::xForIndex(qsizetype index) const
{
    const int n = lineForIndex(index);
    if (n < 0) {
        if (!m_lines.isEmpty() && index >= m_lines.last().start + m_lines.last().length) {
            const QTextLine last = m_layout->lineAt(int(m_lines.size() - 1));
            return last.cursorToX(int(index));
        }
        return 0;
    }
    return m_layout->lineAt(n).cursorToX(int(index));
}

int TextLayoutCore::lineForIndex(qsizetype index) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines.at(i);
        if (index >= l.start && index < l.start + l.length)
            return i;
    }
    return -1;
}

QList<TextLayoutCore::Run> TextLayoutCore::runs(int lineIndex) const
{
    QList<Run> out;
    if (lineIndex < 0 || lineIndex >= m_lines.size())
        return out;
    const Line &l = m_lines.at(lineIndex);
    const QTextLine line = m_layout->lineAt(lineIndex);
    const qsizetype end = l.start + l.length;
    // Starts at the first boundary after the line's start and cuts at each one before its end. A
    // line over 0 to 10 with boundaries 0, 4, 5 and 20 gives the runs 0 to 4, 4 to 5 and 5 to 10.
    auto it = std::upper_bound(m_boundaries.cbegin(), m_boundaries.cend(), l.start);
    qsizetype from = l.start;
    while (from < end) {
        qsizetype to = end;
        if (it != m_boundaries.cend() && *it < end)
            to = *it++;
        const qreal x1 = line.cursorToX(int(from));
        const qreal x2 = line.cursorToX(int(to));
        // In right-to-left text the later index lies further left, hence the smaller x and the
        // absolute width.
        out << Run{lineIndex, from, to - from, qMin(x1, x2), qAbs(x2 - x1)};
        from = to;
    }
    return out;
}

qsizetype TextLayoutCore::indexAt(QPointF point) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines.at(i);
        // The spacing below a line counts as part of that line, up to the next line's top; the
        // last line stops at its bottom.
        const qreal next = i + 1 < m_lines.size() ? m_lines.at(i + 1).top : l.bottom();
        if (point.y() < l.top || point.y() >= next)
            continue;
        const QTextLine line = m_layout->lineAt(i);
        const qreal left = line.cursorToX(int(l.start));
        const qreal right = line.cursorToX(int(l.start + l.length));
        if (point.x() < qMin(left, right) || point.x() >= qMax(left, right))
            return -1;
        for (const Run &r : runs(i)) {
            for (qsizetype k = r.start; k < r.start + r.length; ++k) {
                const qreal a = line.cursorToX(int(k));
                const qreal b = line.cursorToX(int(k + 1));
                // The right edge is excluded, so a point between two characters matches just one,
                // and a character without width matches none.
                if (point.x() >= qMin(a, b) && point.x() < qMax(a, b))
                    return k;
            }
        }
        return -1;
    }
    return -1;
}

QList<QRectF> TextLayoutCore::rangeRects(qsizetype start, qsizetype length) const
{
    QList<QRectF> out;
    if (length <= 0)
        return out;
    const qsizetype end = start + length;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines.at(i);
        if (l.start >= end || l.start + l.length <= start)
            continue;
        const QTextLine line = m_layout->lineAt(i);
        for (const Run &r : runs(i)) {
            // Cuts the run to the asked range: for a run over 5 to 9 and a range of 4 from 3,
            // characters 5 to 7 remain.
            qsizetype a = qMax(r.start, start);
            qsizetype b = qMin(r.start + r.length, end);
            // Line ends are not part of a box.
            while (a < b && m_text.at(a) == QLatin1Char('\n'))
                ++a;
            while (b > a && (m_text.at(b - 1) == QLatin1Char('\n') || m_text.at(b - 1) == QLatin1Char('\r')))
                --b;
            if (a >= b)
                continue;
            const qreal x1 = line.cursorToX(int(a));
            const qreal x2 = line.cursorToX(int(b));
            const qreal w = qAbs(x2 - x1);
            // The height comes from the text line itself rather than from l, so a tall box does
            // not stretch a highlight.
            const qreal h = line.ascent() + line.descent() + line.leading();
            if (w <= 0 || h <= 0)
                continue;
            out << QRectF(qMin(x1, x2), l.baseline - line.ascent(), w, h);
        }
    }
    return out;
}

void TextLayoutCore::draw(QPainter *painter, QPointF offset, qreal clipHeight) const
{
    if (!m_layout)
        return;
    for (int i = 0; i < m_lines.size(); ++i) {
        // The same test and half-point tolerance as lineFits(); keep the two alike, or callers
        // would be told of lines that are not painted. Drawing stops at the first line that does
        // not fit.
        if (clipHeight >= 0 && m_lines.at(i).bottom() > clipHeight + 0.5)
            break;
        m_layout->lineAt(i).draw(painter, offset);
        if (i == m_elidedLine) {
            // In the colour of the last character shown.
            const Line &l = m_lines.at(i);
            const qsizetype last = l.start + l.length - 1;
            QColor colour = painter->pen().color();
            // Where formats overlap, the last one with a foreground wins. m_formats lacks the box
            // formats, so a line ending in a box does not give a transparent ellipsis.
            for (const QTextLayout::FormatRange &r : m_formats)
                if (last >= r.start && last < r.start + r.length && r.format.hasProperty(QTextFormat::ForegroundBrush))
                    colour = r.format.foreground().color();
            painter->save();
            painter->setFont(m_font);
            painter->setPen(colour);
            painter->drawText(offset + QPointF(m_elisionX, l.baseline), kLayoutEllipsis);
            painter->restore();
        }
    }
}

} // namespace richtext
