#include "core/QMXBaseView.h"

#include "platform/Window.h"

QMXBaseView::QMXBaseView(QWidget *parent) : QWidget(parent)
{
    createQMXRequest();
}

QMXBaseView::QMXBaseView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    createQMXRequest();
}

QMXBaseView::~QMXBaseView()
{
    // While the view is still whole: a cancelled request calls nothing on it.
    removeAllQMXHttpRequest();
}

QRect QMXBaseView::quotationF10Frame()
{
    return QRect(0, 0, 320, ui::Window::mainScreenBounds().height() - 113);
}

void QMXBaseView::createQMXRequest()
{
    m_phoneRectScreen = ui::Window::mainScreenBounds();
}
