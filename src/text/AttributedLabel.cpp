/*
 * Keeps a text with formats, inline faces and tappable links, and lays it out lazily for painting,
 * measuring and hit tests. Setters that affect the layout only raise m_dirty; layoutNow() then
 * rebuilds the content of the one shared layout core and lays it out when the width differs from
 * the last one used. Link positions are offsets into the current text, so links are added after
 * the text is set. A press marks a link active, which changes its format, and the release clears
 * the mark before the handler is called.
 */
#include "text/AttributedLabel.h"

#include "platform/PaintedTexts.h"

#include <QMouseEvent>
#include <QPainter>

namespace richtext {

// ---- AttributedString ----

AttributedString AttributedString::mid(qsizetype from, qsizetype length) const
{
    // Out-of-range arguments are clamped, not refused. A format is cut to its overlap with the
    // stretch: for mid(2, 3) a format at 1 of length 3 covers 1 up to 4, overlaps 2 up to 4 and
    // comes out at 0 with length 2.
    AttributedString out;
    from = qBound<qsizetype>(0, from, text.size());
    length = qBound<qsizetype>(0, length, text.size() - from);
    out.text = text.mid(from, length);
    const qsizetype end = from + length;
    for (const auto &r : formats) {
        const qsizetype a = qMax<qsizetype>(r.start, from);
        const qsizetype b = qMin<qsizetype>(r.start + r.length, end);
        if (a < b)
            out.formats.append({int(a - from), int(b - a), r.format});
    }
    for (TextFace f : faces) {
        // A face is one character, so it is either wholly in the stretch or dropped.
        if (f.position >= from && f.position < end) {
            f.position -= from;
            out.faces << f;
        }
    }
    return out;
}

void AttributedString::append(const AttributedString &other)
{
    // Taken before the text grows: the other's formats and faces move by the old length. After 5
    // characters, a face at 2 lands at 7.
    const qsizetype shift = text.size();
    text += other.text;
    for (auto r : other.formats) {
        r.start += int(shift);
        formats << r;
    }
    for (TextFace f : other.faces) {
        f.position += shift;
        faces << f;
    }
}

void AttributedString::appendPlain(const QString &plain)
{
    text += plain;
}

void AttributedString::addFormat(qsizetype start, qsizetype length, const QTextCharFormat &format)
{
    if (length > 0)
        formats.append({int(start), int(length), format});
}

// ---- AttributedLabel ----

AttributedLabel::AttributedLabel(QWidget *parent) : QWidget(parent)
{
    m_font.setPixelSize(14);
}

AttributedLabel::~AttributedLabel() = default;

void AttributedLabel::setAttributedText(const AttributedString &text)
{
    m_text = text;
    // The old links point into the old text, so they go with it, and with them the pressed mark.
    m_links.clear();
    m_activeLink = -1;
    m_dirty = true;
    update();
}

void AttributedLabel::clearText()
{
    setAttributedText({});
}

void AttributedLabel::setLabelFont(const QFont &font)
{
    m_font = font;
    m_dirty = true;
    update();
}

void AttributedLabel::setTextColor(const QColor &color)
{
    m_textColor = color;
    m_dirty = true;
    update();
}

void AttributedLabel::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_dirty = true;
    update();
}

void AttributedLabel::setLineSpacing(qreal spacing)
{
    m_lineSpacing = spacing;
    m_dirty = true;
    update();
}

void AttributedLabel::setLineHeightMultiple(qreal multiple)
{
    m_lineHeightMultiple = multiple;
    m_dirty = true;
    update();
}

void AttributedLabel::setTextInsets(const QMargins &insets)
{
    m_insets = insets;
    m_dirty = true;
    update();
}

void AttributedLabel::setTruncatesTail(bool truncates)
{
    if (truncates == m_truncatesTail)
        return;
    m_truncatesTail = truncates;
    m_dirty = true;
    update();
}

void AttributedLabel::setKeepsLinksWhole(bool whole)
{
    if (whole == m_keepsLinksWhole)
        return;
    m_keepsLinksWhole = whole;
    m_dirty = true;
    update();
}

bool AttributedLabel::isTruncated() const
{
    return layoutNow().isElided();
}

void AttributedLabel::setNumberOfLines(int lines)
{
    // A negative count becomes 0, no limit. The limit is an argument of the layout, not of the
    // content, yet raising m_dirty is enough because rebuild() also voids the laid-out width.
    m_numberOfLines = qMax(0, lines);
    m_dirty = true;
    update();
}

void AttributedLabel::setBackgroundColor(const QColor &color)
{
    m_background = color;
    // The ground is filled at paint time and is no part of the layout, so a repaint suffices.
    update();
}

void AttributedLabel::setLinkAttributes(std::optional<LinkStyle> style)
{
    m_linkStyle = style;
    m_dirty = true;
    update();
}

void AttributedLabel::setActiveLinkAttributes(std::optional<LinkStyle> style)
{
    m_activeLinkStyle = style;
    m_dirty = true;
    update();
}

void AttributedLabel::setInactiveLinkAttributes(std::optional<LinkStyle> style)
{
    m_inactiveLinkStyle = style;
}

void AttributedLabel::addLink(const TextLink &link)
{
    m_links << link;
    m_dirty = true;
    update();
}

void AttributedLabel::clearLinks()
{
    m_links.clear();
    m_activeLink = -1;
    m_dirty = true;
    update();
}

void AttributedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_dirty = true;
}

void AttributedLabel::rebuild() const
{
    // The ranges go from general to particular, so that a later one can override an earlier: the
    // label's colour over the whole text, the text's own formats, the link styles, and after a
    // link's style the transparent one.
    QList<QTextLayout::FormatRange> formats;
    QTextCharFormat base;
    base.setForeground(m_textColor);
    formats.append({0, int(m_text.text.size()), base});
    formats += m_text.formats;
    auto styled = [](const LinkStyle &s) {
        QTextCharFormat f;
        if (s.color.isValid())
            f.setForeground(s.color);
        f.setFontUnderline(s.underline);
        return f;
    };
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        const TextLink &l = m_links.at(i);
        const bool active = i == m_activeLink && m_activeLinkStyle;
        if (active)
            formats.append({int(l.location), int(l.length), styled(*m_activeLinkStyle)});
        else if (m_linkStyle)
            formats.append({int(l.location), int(l.length), styled(*m_linkStyle)});
        if (i == m_linkLeftOut) {
            QTextCharFormat invisible;
            invisible.setForeground(Qt::transparent);
            invisible.setFontUnderline(false);
            formats.append({int(l.location), int(l.length), invisible});
        }
    }
    QList<TextLayoutCore::InlineBox> boxes;
    for (const TextFace &f : m_text.faces)
        boxes << TextLayoutCore::InlineBox{f.position, f.width, f.ascent, f.descent};
    TextLayoutCore::Paragraph paragraph;
    paragraph.alignment = m_alignment;
    paragraph.wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    paragraph.lineHeightMultiple = m_lineHeightMultiple;
    paragraph.lineSpacing = m_lineSpacing;
    paragraph.elideTail = m_truncatesTail;
    if (m_keepsLinksWhole)
        for (const TextLink &l : std::as_const(m_links))
            paragraph.keepWhole.append({l.location, l.length});
    m_core.setContent(m_text.text, m_font, formats, boxes, paragraph);
    m_dirty = false;
    // Makes layoutNow() lay out again even at an unchanged width, as the core has new content.
    m_laidOutWidth = -1;
}

const TextLayoutCore &AttributedLabel::layoutNow() const
{
    if (m_dirty)
        rebuild();
    const qreal w = width() - m_insets.left() - m_insets.right();
    if (w != m_laidOutWidth) {
        m_core.layout(w, m_numberOfLines);
        m_laidOutWidth = w;
    }
    return m_core;
}

QPointF AttributedLabel::textOrigin() const
{
    return QPointF(m_insets.left(), m_insets.top());
}

QSize AttributedLabel::sizeThatFits(const QSize &size) const
{
    // An empty text needs no room at all, not even its insets. The height of `size` is not
    // consulted.
    if (m_text.isEmpty())
        return QSize(0, 0);
    if (m_dirty)
        rebuild();
    const qreal w = size.width() - m_insets.left() - m_insets.right();
    const QSizeF needed = m_core.layout(w, m_numberOfLines);
    // The core now holds the layout for this width, so the width is recorded: if the label's own
    // differs, the next layoutNow() sees it and lays out afresh before anything is drawn.
    m_laidOutWidth = w;
    return QSize(qCeil(needed.width()) + m_insets.left() + m_insets.right(),
                 qCeil(needed.height()) + m_insets.top() + m_insets.bottom());
}

qsizetype AttributedLabel::linkIndexAt(QPointF point) const
{
    if (m_links.isEmpty() || m_text.isEmpty())
        return -1;
    const TextLayoutCore &core = layoutNow();
    const qsizetype index = core.indexAt(point - textOrigin());
    if (index < 0)
        return -1;
    // Backwards, so that of overlapping links the one added last wins. The end is exclusive: a
    // link at 3 of length 2 covers 3 and 4.
    for (qsizetype i = m_links.size() - 1; i >= 0; --i) {
        const TextLink &l = m_links.at(i);
        if (index >= l.location && index < l.location + l.length)
            return i;
    }
    return -1;
}

void AttributedLabel::drawFramePostText(QPainter &, const TextLayoutCore &, const QRectF &) {}

void AttributedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Before the test for text, so that an empty label still shows its ground.
    if (m_background.alpha() > 0)
        painter.fillRect(rect(), m_background);
    if (m_text.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(textOrigin());
    // Has to come before layoutNow(): it may change which link is left out and raise m_dirty, and
    // the rebuild then takes effect in this same painting.
    noteLinks(painter);
    const TextLayoutCore &core = layoutNow();
    const qreal clip = height() - m_insets.top() - m_insets.bottom();
    if (m_activeLink >= 0 && m_activeLink < m_links.size() && m_activeLinkStyle
        && m_activeLinkStyle->background.isValid()) {
        // Filled before the text is drawn, so that the background lies under the letters.
        const TextLink &l = m_links.at(m_activeLink);
        for (const QRectF &r : core.rangeRects(l.location, l.length))
            painter.fillRect(r, m_activeLinkStyle->background);
    }
    core.draw(&painter, QPointF(0, 0), clip);
    drawFramePostText(painter, core, QRectF(QPointF(0, 0), QSizeF(width() - m_insets.left() - m_insets.right(), clip)));
}

// Links take a colour of their own: the readability check measures each against what it lies on,
// as a text of its own (a link broken over two lines counts with the place of its first line).
void AttributedLabel::noteLinks(QPainter &painter)
{
    qsizetype leftOut = -1;
    if (!m_links.isEmpty() && m_linkStyle) {
        const TextLayoutCore &core = layoutNow();
        for (qsizetype i = 0; i < m_links.size(); ++i) {
            const TextLink &l = m_links.at(i);
            const QList<QRectF> rects = core.rangeRects(l.location, l.length);
            if (!rects.isEmpty() && !ui::paintedtexts::note(painter, this, m_text.text.mid(l.location, l.length), rects.first()))
                leftOut = i;
        }
    }
    // Only a change costs a rebuild. When no link is refused any more, the index returns to -1 and
    // the link shows again.
    if (leftOut != m_linkLeftOut) {
        m_linkLeftOut = leftOut;
        m_dirty = true;
    }
}

void AttributedLabel::mousePressEvent(QMouseEvent *event)
{
    const qsizetype link = event->button() == Qt::LeftButton ? linkIndexAt(event->position()) : -1;
    if (link < 0) {
        event->ignore();
        return;
    }
    m_activeLink = link;
    // The pressed colour sits in the formats, so the mark shows only after a rebuild.
    m_dirty = true;
    update();
    event->accept();
}

void AttributedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const qsizetype pressed = m_activeLink;
    m_activeLink = -1;
    m_dirty = true;
    update();
    if (pressed < 0) {
        event->ignore();
        return;
    }
    event->accept();
    // A release off the link drops the tap. The link is copied because the handler may replace the
    // links, and the handler is called last so that nothing here touches the label afterwards.
    if (linkIndexAt(event->position()) == pressed && m_linkHandler) {
        const TextLink link = m_links.at(pressed);
        m_linkHandler(link);
    }
}

} // namespace richtext
