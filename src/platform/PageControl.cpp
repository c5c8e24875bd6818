/*
 * Draws a centred row of page dots and turns a tap into a step of one page. The setters clamp or
 * store their value and schedule a repaint, and painting places each dot through dotCenter(). A
 * tap takes two events: an accepted press sets m_pressed, and the release uses it up and moves the
 * page.
 */
#include "platform/PageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

PageControl::PageControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void PageControl::setNumberOfPages(int pages)
{
    pages = qMax(0, pages);
    if (pages == m_numberOfPages)
        return;
    m_numberOfPages = pages;
    // Dropping from 5 pages to 3 while on page 4 lands on page 2, without valueChanged. With no
    // pages the index rests at 0.
    m_currentPage = qBound(0, m_currentPage, qMax(0, pages - 1));
    updateGeometry();
    update();
}

void PageControl::setCurrentPage(int page)
{
    page = qBound(0, page, qMax(0, m_numberOfPages - 1));
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_dotColor = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentDotColor = color;
    update();
}

QSize PageControl::sizeForNumberOfPages(int pages)
{
    pages = qMax(0, pages);
    const qreal width = pages * dotDiameter + qMax(0, pages - 1) * dotSpacing;
    // Adding 0.999 before truncating rounds a fractional width up; 3 pages give 3 * 7 + 2 * 9 =
    // 39.
    return QSize(int(width + 0.999), 36);
}

QSize PageControl::sizeHint() const
{
    return sizeForNumberOfPages(m_numberOfPages);
}

QPointF PageControl::dotCenter(int page) const
{
    const qreal total = m_numberOfPages * dotDiameter + qMax(0, m_numberOfPages - 1) * dotSpacing;
    // Centres the row: 3 dots in a width of 100 start at 30.5, with centres at 34, 50 and 66.
    const qreal left = (width() - total) / 2;
    return QPointF(left + page * (dotDiameter + dotSpacing) + dotDiameter / 2, height() / 2.0);
}

void PageControl::paintEvent(QPaintEvent *)
{
    if (m_numberOfPages <= 0 || isHiddenForSinglePage())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal r = dotDiameter / 2;
    for (int i = 0; i < m_numberOfPages; ++i) {
        p.setBrush(i == m_currentPage ? m_currentDotColor : m_dotColor);
        p.drawEllipse(dotCenter(i), r, r);
    }
}

void PageControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || isHiddenForSinglePage() || m_numberOfPages <= 0) {
        event->ignore();
        return;
    }
    m_pressed = true;
    event->accept();
}

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    // Cleared before the bounds test, so sliding off the control cancels the tap and leaves no
    // stale press behind.
    m_pressed = false;
    event->accept();
    if (!rect().contains(event->position().toPoint()))
        return;
    const bool forward = event->position().x() >= width() / 2.0;
    const int page = qBound(0, m_currentPage + (forward ? 1 : -1), m_numberOfPages - 1);
    // A tap past the first or last page is clamped back to the current one and emits nothing.
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    update();
    emit valueChanged(page);
}

} // namespace ui
