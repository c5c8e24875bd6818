/*
 * Paints one tab by hand: the background picture first, then icon and title as one centred block,
 * then the badge on top. The setters here store their values and ask for a repaint, so sizes are
 * worked out only when the tab is painted or badgeRect is called. The selected flag picks between
 * two sets of pictures and title attributes. A press does not change that flag: it only emits
 * touchDown, and the receiver has to call setSelected.
 */
#include "toolkit/QMXTabBarItem.h"

#include "platform/Fonts.h"
#include "platform/PaintedTexts.h"
#include "platform/Palette.h"
#include "platform/StateKeys.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// Rounded to the nearest whole point, halves away from zero.
double nearest(double v)
{
    return std::round(v);
}

// The size is in device-independent units, so a picture of 50 x 50 pixels with a pixel ratio of 2
// counts as 25 x 25. A null picture counts as 0 x 0, which lets the layout sums below run without
// a separate case.
QSizeF itemPictureSize(const QPixmap &p)
{
    return p.isNull() ? QSizeF(0, 0) : p.deviceIndependentSize();
}

// Measures a single line of text, rounding up so that a fraction of a point is not cut off. The
// result is capped at maxWidth by 20, so a taller font still gets a height of 20.
QSizeF measure(const QFont &font, const QString &text, double maxWidth)
{
    const QFontMetricsF fm(font);
    QSizeF s = fm.boundingRect(QRectF(0, 0, maxWidth, 20), Qt::TextSingleLine, text).size();
    return QSizeF(std::min(std::ceil(s.width()), maxWidth), std::min(std::ceil(s.height()), 20.0));
}
} // namespace

QMXTabBarTitleAttributes QMXTabBarTitleAttributes::defaults()
{
    return {ui::systemFont(12), ui::colors::textPrimary};
}

QMXTabBarItem::QMXTabBarItem(QWidget *parent) : QWidget(parent)
{
    m_unselectedTitleAttributes = QMXTabBarTitleAttributes::defaults();
    // The selected attributes start out filled, so changing only the unselected ones leaves a
    // selected title in the defaults. The fallback to the unselected attributes starts once
    // setSelectedTitleAttributes receives an empty optional.
    m_selectedTitleAttributes = m_unselectedTitleAttributes;
    m_badgeTextFont = ui::systemFont(12);
    setAttribute(Qt::WA_TranslucentBackground);
    ui::markStateKey(this);
}

void QMXTabBarItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void QMXTabBarItem::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void QMXTabBarItem::setUnselectedTitleAttributes(const QMXTabBarTitleAttributes &a)
{
    m_unselectedTitleAttributes = a;
    update();
}

void QMXTabBarItem::setSelectedTitleAttributes(const std::optional<QMXTabBarTitleAttributes> &a)
{
    m_selectedTitleAttributes = a;
    update();
}

void QMXTabBarItem::setBadgeValue(const QString &value)
{
    m_badgeValue = value;
    update();
}

// The cache keys tell whether two pixmaps share the same content without comparing pixels. As a
// null picture is skipped, either picture can be replaced alone, but neither can be cleared
// through this call.
void QMXTabBarItem::setFinishedSelectedImage(const QPixmap &selected, const QPixmap &unselected)
{
    if (!selected.isNull() && selected.cacheKey() != m_selectedImage.cacheKey())
        m_selectedImage = selected;
    if (!unselected.isNull() && unselected.cacheKey() != m_unselectedImage.cacheKey())
        m_unselectedImage = unselected;
    update();
}

void QMXTabBarItem::setBackgroundSelectedImage(const QPixmap &selected, const QPixmap &unselected)
{
    if (!selected.isNull() && selected.cacheKey() != m_selectedBackgroundImage.cacheKey())
        m_selectedBackgroundImage = selected;
    if (!unselected.isNull() && unselected.cacheKey() != m_unselectedBackgroundImage.cacheKey())
        m_unselectedBackgroundImage = unselected;
    update();
}

QRectF QMXTabBarItem::badgeRect() const
{
    if (m_badgeValue.isNull())
        return {};
    // An empty text keeps this 3 x 3 size, which the padding of 4 below turns into a dot of 7 x 7.
    QSizeF textSize(3, 3);
    if (!m_badgeValue.isEmpty()) {
        textSize = measure(m_badgeTextFont, m_badgeValue, width());
        // A narrow text such as a single digit is widened to its height, so the ellipse drawn in
        // the rectangle becomes a circle.
        if (textSize.width() < textSize.height())
            textSize.setWidth(textSize.height());
    }
    // The badge starts at 90 percent of the way from the icon's centre to its right edge. In a tab
    // 80 wide with an icon 30 wide that is 40 + 13.5, rounded to 54. Without an icon it starts at
    // the middle of the tab. The adjustment is added after rounding, so it may hold fractions.
    const double imageWidth = itemPictureSize(currentImage()).width();
    return QRectF(nearest(width() / 2.0 + (imageWidth / 2.0) * 0.9) + m_badgePositionAdjustment.x(),
                  2 + m_badgePositionAdjustment.y(), textSize.width() + 4, textSize.height() + 4);
}

void QMXTabBarItem::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from travelling on to the parent widget.
    event->accept();
    emit touchDown(this);
}

void QMXTabBarItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double W = width();
    const double H = height();
    const QPixmap image = currentImage();
    const QPixmap background = m_selected ? m_selectedBackgroundImage : m_unselectedBackgroundImage;
    const QMXTabBarTitleAttributes attributes = m_selected && m_selectedTitleAttributes
                                                    ? *m_selectedTitleAttributes
                                                    : m_unselectedTitleAttributes;
    if (!background.isNull())
        p.drawPixmap(rect(), background);

    const QSizeF imageSize = itemPictureSize(image);
    if (!m_title.isEmpty()) {
        const QSizeF titleSize = measure(attributes.font, m_title, W);
        // Icon and title are centred together. With a height of 49, an icon 25 high and a title 15
        // high, the rest of 9 is halved to 4.5 and rounded to 5, so the title starts at 30. The
        // position adjustments are added later and separately, so moving the icon does not move
        // the title.
        const double imageTop = nearest((H - imageSize.height() - titleSize.height()) / 2);
        if (!image.isNull())
            p.drawPixmap(QRectF(nearest(W / 2 - imageSize.width() / 2) + m_imagePositionAdjustment.x(),
                                imageTop + m_imagePositionAdjustment.y(), imageSize.width(), imageSize.height()),
                         image, QRectF(image.rect()));
        p.setFont(attributes.font);
        p.setPen(attributes.color);
        const QRectF titleRect(nearest(W / 2 - titleSize.width() / 2) + m_titlePositionAdjustment.x(),
                               imageTop + imageSize.height() + m_titlePositionAdjustment.y(), titleSize.width(),
                               titleSize.height());
        // The extra point of width keeps a title that just fits from being shortened because of
        // rounding. Only a title wider than the tab ends in an ellipsis.
        ui::paintedtexts::drawText(p, this, titleRect, Qt::AlignCenter | Qt::TextSingleLine,
                                   QFontMetricsF(attributes.font).elidedText(m_title, Qt::ElideRight, titleRect.width() + 1));
    } else if (!image.isNull()) {
        p.drawPixmap(QRectF(nearest(W / 2 - imageSize.width() / 2) + m_imagePositionAdjustment.x(),
                            nearest(H / 2 - imageSize.height() / 2) + m_imagePositionAdjustment.y(),
                            imageSize.width(), imageSize.height()),
                     image, QRectF(image.rect()));
    }

    if (!m_badgeValue.isNull()) {
        const QRectF badge = badgeRect();
        // A valid colour wins over the badge picture, so the picture shows only after the colour
        // has been set to an invalid one.
        if (m_badgeBackgroundColor.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_badgeBackgroundColor);
            p.drawEllipse(badge);
        } else if (!m_badgeBackgroundImage.isNull()) {
            p.drawPixmap(badge, m_badgeBackgroundImage, QRectF(m_badgeBackgroundImage.rect()));
        }
        if (!m_badgeValue.isEmpty()) {
            p.setFont(m_badgeTextFont);
            p.setPen(m_badgeTextColor);
            // Takes back the padding of 4 that badgeRect added, 2 on each side, so the text is
            // centred in the size it was measured with.
            p.drawText(QRectF(badge.topLeft() + QPointF(2, 2), badge.size() - QSizeF(4, 4)),
                       Qt::AlignCenter | Qt::TextWordWrap, m_badgeValue);
        }
    }
    p.restore();
}
