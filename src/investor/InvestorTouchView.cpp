/*
 * Passes a press to the delegate, if one is set, and accepts the event.
 */
#include "investor/InvestorTouchView.h"

#include <QMouseEvent>

InvestorTouchView::InvestorTouchView(QWidget *parent) : QWidget(parent) {}

void InvestorTouchView::mousePressEvent(QMouseEvent *event)
{
    if (m_delegate)
        m_delegate->investorTouchesBegan(event);
    event->accept();
}
