/*
 * Draws a centred column of titles and turns the pointer's height into a title index for the
 * table. Painting and hit testing share lineHeight() and firstLineTop(), so the title drawn at a
 * point is the one reported there. A press starts tracking, moves report each newly reached index,
 * and the release ends it.
 */
#include "platform/SectionIndexStrip.h"

#include "platform/TableView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ui {

SectionIndexStrip::SectionIndexStrip(TableView *table) : QWidget(table), m_table(table)
{
    setObjectName(QStringLiteral("sectionIndex"));
    // The strip fills its background only while tracked, so otherwise what lies beneath shows
    // through.
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void SectionIndexStrip::setTitles(const QStringList &titles)
{
    m_titles = titles;
    update();
}

qreal SectionIndexStrip::lineHeight() const
{
    if (m_titles.isEmpty())
        return 0;
    // Lines shrink to fit but never exceed 16. With 26 titles, a height of 600 gives 16, while 400
    // gives 392 / 26, about 15.1. The inner minimum of 1 keeps the result above zero, which
    // indexAt() needs for its division.
    return qMin<qreal>(16, qMax<qreal>(1, height() - 8) / m_titles.size());
}

qreal SectionIndexStrip::firstLineTop() const { return (height() - lineHeight() * m_titles.size()) / 2; }

int SectionIndexStrip::indexAt(qreal y) const
{
    if (m_titles.isEmpty())
        return -1;
    const int i = int(std::floor((y - firstLineTop()) / lineHeight()));
    // Points above or below the column count as the first or last title, so a drag past the ends
    // keeps a valid index.
    return qBound(0, i, int(m_titles.size()) - 1);
}

void SectionIndexStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_tracking)
        p.fillRect(rect(), m_table->sectionIndexTrackingBackgroundColor());
    const QColor color = m_table->sectionIndexColor();
    p.setPen(color);
    QFont f;
    // A line height of 10 gives 7 pixels; the size stays between 6 and 11.
    f.setPixelSize(qMin(11, qMax(6, int(lineHeight()) - 3)));
    f.setBold(true);
    p.setFont(f);
    const qreal lh = lineHeight();
    const qreal top = firstLineTop();
    for (int i = 0; i < m_titles.size(); ++i) {
        const QRectF line(0, top + i * lh, width(), lh);
        if (m_titles.at(i) == TableView::indexSearchTitle()) {
            // A small magnifier: a ring and a handle.
            const qreal r = qMin<qreal>(3.5, lh / 3);
            const QPointF c = line.center() - QPointF(1, 1);
            p.setPen(QPen(color, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, r, r);
            p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.6, r * 1.6));
            // The ring used a thicker pen; the titles that follow need the plain one again.
            p.setPen(color);
        } else {
            p.drawText(line, Qt::AlignCenter, m_titles.at(i));
        }
    }
}

void SectionIndexStrip::mousePressEvent(QMouseEvent *event)
{
    m_tracking = true;
    // Forgetting the last index lets a new press on the same title report it again.
    m_last = -1;
    touch(event->position().y());
    update();
    event->accept();
}

void SectionIndexStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking)
        touch(event->position().y());
    event->accept();
}

void SectionIndexStrip::mouseReleaseEvent(QMouseEvent *event)
{
    m_tracking = false;
    m_last = -1;
    update();
    event->accept();
}

void SectionIndexStrip::touch(qreal y)
{
    const int index = indexAt(y);
    // Moves within one title are dropped, so the table hears of each change once.
    if (index < 0 || index == m_last)
        return;
    m_last = index;
    m_table->sectionIndexTouched(index);
}

} // namespace ui
