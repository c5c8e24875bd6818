/*
 * Paints a bundle picture over the whole view with fixed borders and a stretched middle, looking
 * the picture up by name at each paint and drawing nothing when it is missing.
 */
#include "friends/CappedPictureView.h"

#include "platform/Bundle.h"

#include <qdrawutil.h>
#include <QPainter>

#include <algorithm>

CappedPictureView::CappedPictureView(const QString &picture, int leftCap, int topCap, QWidget *parent)
    : QWidget(parent), m_picture(picture), m_leftCap(leftCap), m_topCap(topCap)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CappedPictureView::paintEvent(QPaintEvent *)
{
    const QPixmap pixmap = platform::Bundle::image(m_picture);
    const QSizeF size = pixmap.deviceIndependentSize();
    if (pixmap.isNull() || size.isEmpty())
        return;
    // Caps in points; the picture's margins in its own pixels.
    const qreal ratio = pixmap.devicePixelRatio();
    const int left = std::min(m_leftCap, width() / 2);
    const int top = std::min(m_topCap, height() / 2);
    // A picture 21 wide with a cap of 10 keeps 21 - 10 - 1 = 10 on the right; in a view 12 wide
    // both sides shrink to 6, so they never overlap.
    const int right = std::clamp(int(size.width()) - m_leftCap - 1, 0, width() - left);
    const int bottom = std::clamp(int(size.height()) - m_topCap - 1, 0, height() - top);
    QPixmap source = pixmap;
    // From here the source is measured in pixels, matching the margins multiplied by the ratio.
    source.setDevicePixelRatio(1);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QMargins target(left, top, right, bottom);
    const QMargins sourceMargins(int(left * ratio), int(top * ratio), int(right * ratio), int(bottom * ratio));
    qDrawBorderPixmap(&p, rect(), target, source, source.rect(), sourceMargins);
}
