/*
 * Shows a picture in a tile of fixed size and turns a left click into a question about deleting
 * it. Only a confirmed answer reaches the delegate, which receives the tile; the tile does not
 * remove itself. m_alert holds the open question, so further taps are ignored until it is
 * answered.
 */
#include "toolkit/ZizidoZiduraAddImageIcon.h"

#include "platform/AlertView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

ZizidoZiduraAddImageIcon::ZizidoZiduraAddImageIcon(const QPoint &point, ZizidoZiduraAddImageIconDelegate *delegate,
                                                   QWidget *parent)
    : QMXBaseView(QRect(point, QSize(kWidth, kHeight)), parent), m_delegate(delegate)
{
    m_allView = new QWidget(this);
    m_allView->setObjectName(QStringLiteral("allView"));
    m_allView->setGeometry(0, 0, kWidth, kHeight);
    // Lets presses pass through the picture to this widget, whose handlers detect the tap.
    m_allView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView = new QLabel(m_allView);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setGeometry(0, 0, kWidth, kHeight);
    m_imageView->setScaledContents(true);
    m_imageView->setStyleSheet(QStringLiteral("background: #e6e6e6;"));
}

ZizidoZiduraAddImageIcon::~ZizidoZiduraAddImageIcon()
{
    // The alert is created on the window and could otherwise outlast the tile it asks about.
    if (m_alert)
        m_alert->deleteLater();
}

void ZizidoZiduraAddImageIcon::setImage(const QImage &image)
{
    m_image = image;
    m_imageView->setPixmap(QPixmap::fromImage(image));
}

void ZizidoZiduraAddImageIcon::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ZizidoZiduraAddImageIcon::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // Press and release must both be the left button, with the release inside; dragging off the
    // tile cancels the tap.
    if (m_pressed && inside && event->button() == Qt::LeftButton)
        tapped();
    m_pressed = false;
    event->accept();
}

void ZizidoZiduraAddImageIcon::tapped()
{
    if (m_alert)
        return;
    auto *alert = new ui::AlertView(DeleteTitle, DeleteMessage, QStringLiteral("取消"), {QStringLiteral("删除")},
                                    window());
    alert->setObjectName(QStringLiteral("deleteImageAlert"));
    m_alert = alert;
    alert->setClickedCallback([guard = QPointer<ZizidoZiduraAddImageIcon>(this)](ui::AlertView &, int index) {
        if (!guard)
            return;
        // Answered: the next tap asks again.
        guard->m_alert.clear();
        // Index 1 is "删除"; any other answer just closes the question.
        if (index != 1 || !guard->m_delegate)
            return;
        guard->m_delegate->zizidoZiduraDeleteImageOnClick(guard);
    });
    alert->show();
}
