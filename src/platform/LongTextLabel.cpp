#include "platform/LongTextLabel.h"

#include <QPaintEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// What a plain word-wrapped label draws for `text`: a line break starts a new line, a carriage
// return and a tab are spaces.
QString displayed(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == u'\n')
            c = QChar::LineSeparator;
        else if (c == u'\r' || c == u'\t')
            c = u' ';
    }
    return out;
}

} // namespace

LongTextLabel::LongTextLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

LongTextLabel::~LongTextLabel() = default;

bool LongTextLabel::drawsItself() const
{
    return wordWrap() && (textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text())));
}

const QTextLayout &LongTextLabel::layoutFor(int width) const
{
    width = std::max(0, width);
    const QString &current = text();
    const QFont &currentFont = font();
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (m_layout && width == m_laidWidth && m_maximumTextHeight == m_laidLimit && horizontal == m_laidAlignment
        && currentFont == m_laidFont && current == m_laidText)
        return *m_layout;

    m_laidText = current;
    m_laidFont = currentFont;
    m_laidAlignment = horizontal;
    m_laidWidth = width;
    m_laidLimit = m_maximumTextHeight;
    m_layout = std::make_unique<QTextLayout>(displayed(current), currentFont, this);
    QTextOption option(horizontal);
    option.setWrapMode(QTextOption::WordWrap);
    m_layout->setTextOption(option);
    // The shaped glyphs stay with the layout: the paints draw them without shaping again.
    m_layout->setCacheEnabled(true);
    // Lines as a word-wrapped text is set in a rectangle: each on a whole pixel, the font's
    // leading between two of them.
    const qreal leading = QFontMetricsF(currentFont, this).leading();
    qreal height = -leading;
    m_layout->beginLayout();
    // Past the maximum height nothing is shown: the layout ends with the line that reaches it (a
    // layout shapes its text line by line, so the rest is never shaped).
    const bool limited = m_maximumTextHeight >= 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (limited && height >= m_maximumTextHeight)
            break;
    }
    m_layout->endLayout();
    // No text takes no room, although the layout makes an empty line for it.
    m_laidHeight = m_layout->lineCount() > 0 && !current.isEmpty() ? int(std::ceil(height)) : 0;
    if (limited)
        m_laidHeight = std::min(m_laidHeight, m_maximumTextHeight);
    return *m_layout;
}

void LongTextLabel::setMaximumTextHeight(int height)
{
    height = std::max(-1, height);
    if (height == m_maximumTextHeight)
        return;
    m_maximumTextHeight = height;
    updateGeometry();
    update();
}

bool LongTextLabel::paintsItself() const
{
    return drawsItself() && !text().contains(u'\t') && !text().contains(u'\r');
}

int LongTextLabel::textHeightForWidth(int width) const
{
    layoutFor(width);
    return m_laidHeight;
}

bool LongTextLabel::hasHeightForWidth() const { return drawsItself() || QLabel::hasHeightForWidth(); }

int LongTextLabel::heightForWidth(int width) const
{
    if (!drawsItself())
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    const int extra = 2 * margin();
    return textHeightForWidth(width - m.left() - m.right() - extra) + m.top() + m.bottom() + extra;
}

void LongTextLabel::paintEvent(QPaintEvent *event)
{
    if (!paintsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QTextLayout &layout = layoutFor(area.width());
    const int count = layout.lineCount();
    if (count == 0 || m_laidHeight == 0)
        return;
    // Vertically as the alignment says when the label is taller than its text; clipped at its bottom.
    int top = area.top();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (m_laidHeight < area.height()) {
        if (vertical & Qt::AlignBottom)
            top += area.height() - m_laidHeight;
        else if (vertical & Qt::AlignVCenter)
            top += (area.height() - m_laidHeight) / 2;
    }
    const QRect exposed = event->rect() & area;
    if (exposed.isEmpty())
        return;
    painter.setClipRect(area);
    painter.setPen(palette().color(foregroundRole()));
    const QPointF origin(area.left(), top);
    // The lines lie one under another: the first one in view is found by halving.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QTextLine line = layout.lineAt(mid);
        if (origin.y() + line.y() + line.height() < exposed.top())
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int i = lo; i < count; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (origin.y() + line.y() > exposed.bottom() + 1)
            break;
        line.draw(&painter, origin);
    }
}

} // namespace ui
