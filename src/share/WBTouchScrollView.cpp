/*
 * Times each press on the viewport and reports a short tap to the delegate on release, passing
 * every event on to the base class.
 */
#include "share/WBTouchScrollView.h"

#include <QMouseEvent>

WBTouchScrollView::WBTouchScrollView(QWidget *parent) : ui::ScrollView(parent) {}

bool WBTouchScrollView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_tapCount = 1;
        m_pressed.start();
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a double tap.
        m_tapCount = 2;
        m_pressed.start();
        break;
    case QEvent::MouseButtonRelease:
        if (m_pressed.isValid() && isTap(m_tapCount, m_pressed.elapsed()) && m_delegate)
            m_delegate->WBTouchScrollViewDidTouch();
        // Another release without a new press then finds no running timer and reports nothing.
        m_pressed.invalidate();
        break;
    default: break;
    }
    return ui::ScrollView::viewportEvent(event);
}
