/*
 * Draws a horizontal floor ruler over a sound wave and converts between floor numbers and x
 * positions. The owner stores the count with setMaxCount and then calls setNeedsDisplay, because
 * the setter neither resizes nor repaints. Width, ticks and wave all follow from that count, and
 * the drawing and the static conversions rely on the same spacing, so a change to one formula must
 * be carried to the others.
 */
#include "talk/StockTalkScaleView.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The first five floors share the first 80 points.
constexpr float FirstStep = 18.75f;
constexpr float Step = 15.0f;
constexpr float FiveFloorsEnd = 80.0f;

ui::ScrollView *enclosingScrollView(QWidget *view)
{
    for (QWidget *w = view->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<ui::ScrollView *>(w))
            return scroll;
    }
    return nullptr;
}

void drawPicture(QPainter &p, const QPixmap &picture, const QRectF &rect)
{
    // A cut tile can come out empty (or negative) when the wave ends inside the tile before it.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The source is the whole picture, so a cut tile squeezes the full wave into its width instead
    // of cropping it.
    p.drawPixmap(rect, picture, QRectF(QPointF(0, 0), QSizeF(picture.size())));
}

} // namespace

StockTalkScaleView::StockTalkScaleView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StockTalkScaleView"));
}

// The division by 5 drops the remainder: 33 floors give m = 33 + 13 = 46, nine steps, and 675 + 35
// = 710 points. The last label then starts at 680 and its 25-point box still fits.
double StockTalkScaleView::getWidthByCount(qint64 count)
{
    // The remainder takes the sign of the count.
    const qint64 m = count + count % 20;
    if (m < 25)
        return 410;
    return double(float((m / 5) * 75 + 5 + 30));
}

// Undoes getPointByFloor: floor 2 stands at 23.75, and 20.75 / 18.75 rounds up to 2; floor 6
// stands at 93, and 90 / 15 is 6. Nothing is clamped to the issue's last floor.
qint64 StockTalkScaleView::getFloorByPoint(QPointF point)
{
    const double x = point.x();
    if (x < FiveFloorsEnd)
        return qint64(std::ceil(float((x - 3) / 18.75)));
    return qint64(std::floor(float((x + 2 - 5) / 15)));
}

QPointF StockTalkScaleView::getPointByFloor(qint64 floor)
{
    const float x = floor <= 5 ? float(floor - 1) * FirstStep + 5 : float(floor) * Step - 2 + 5;
    return QPointF(double(x), 0);
}

qint64 StockTalkScaleView::tickCount(qint64 count)
{
    return std::max<qint64>(5, (count + count % 20) / 5);
}

void StockTalkScaleView::setNeedsDisplay()
{
    const double w = getWidthByCount(m_maxCount);
    if (ui::ScrollView *scroll = enclosingScrollView(this))
        scroll->setContentSize(QSizeF(w, scroll->height()));
    setGeometry(0, 0, int(std::ceil(w)), height());
    update();
}

void StockTalkScaleView::drawScale(QPainter &p) const
{
    const double w = getWidthByCount(m_maxCount);
    const double h = height();
    const QPixmap wave = platform::Bundle::image(QStringLiteral("stock_talk_soundwave"));
    const QPixmap muted = platform::Bundle::image(QStringLiteral("stock_talk_soundwave_no"));
    const qint64 fullTiles = m_maxCount / 20;
    for (qint64 i = 0; i < fullTiles; ++i)
        drawPicture(p, wave, QRectF(double(TileWidth * i), 0, TileWidth, h));
    // The wave reaches one floor step past the last floor; the muted wave covers the rest.
    const double e = double(float(m_maxCount + 1) * 75 / 5);
    const double lastTile = double(TileWidth * fullTiles);
    // Must follow the full tiles, which can run past the wave's end: with 20 floors the tile ends
    // at 320 but e is 315, so the muted picture goes over the last 5 points and the cut tile is
    // skipped.
    drawPicture(p, muted, QRectF(e, 0, w - e, h));
    drawPicture(p, wave, QRectF(lastTile, 0, e - lastTile, h));

    p.setFont(ui::systemFont(LabelFontSize));
    const QPen tick(ui::colors::talkScaleTick, 1);
    const auto mark = [&](double labelX, double tickX, const QString &text) {
        p.setPen(Qt::white);
        p.drawText(QRectF(labelX, 0, 25, 25), Qt::AlignLeft | Qt::AlignTop, text);
        p.setPen(tick);
        p.drawLine(QPointF(tickX, 4), QPointF(tickX, 10));
    };
    mark(5, 4, QStringLiteral("1"));
    const qint64 ticks = tickCount(m_maxCount);
    for (qint64 k = 1; k <= ticks; ++k)
        mark(double(75 * k + 5), double(75 * k + 3), QString::number(5 * k));
}

void StockTalkScaleView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawScale(p);
}
