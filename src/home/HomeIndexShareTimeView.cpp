#include "home/HomeIndexShareTimeView.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QColor kHomeChartDot(229, 232, 234);
const QColor kHomeChartBandText(153, 153, 153);
constexpr double kHomeChartDotRadius = 2;

double homeChartTextHeight(const QFont &font, const QString &text, double boxHeight)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, boxHeight), Qt::TextWordWrap, text).height();
}

// The baselines of the band's top and bottom labels.
double topLabelBaseline(const QFont &font, const QString &text)
{
    return homeChartTextHeight(font, text, 17) / 2 + 5;
}

double bottomLabelBaseline(double chartHeight)
{
    return chartHeight - 2;
}

double homeChartTextWidth(const QFont &font, const QString &text, double boxHeight)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, boxHeight), Qt::TextWordWrap, text).width();
}

} // namespace

HomeIndexShareTimeView::HomeIndexShareTimeView(QWidget *parent) : BaseShareTimeView(parent)
{
    setUpHomeChart();
}

HomeIndexShareTimeView::HomeIndexShareTimeView(const QRect &frame, QWidget *parent) : BaseShareTimeView(frame, parent)
{
    setUpHomeChart();
}

HomeIndexShareTimeView::~HomeIndexShareTimeView() = default;

void HomeIndexShareTimeView::setUpHomeChart()
{
    m_rows = ChartRows;
    m_sizeFont = ChartFontSize;
    setIsDrawVol(false);
    setIsDrawMaLine(false);
    setIsStock(false);
    setIsCanShowWhiteLine(false);
    // The band's top and bottom labels stand inside the chart at its left: the band keeps the line
    // and the dot at its end clear of them, also when the day's first minutes run along its top or
    // bottom. The same distance at both ends keeps the previous close on the middle line.
    const QFont font = ui::systemFont(m_sizeFont);
    const QFontMetricsF metrics(font);
    const double topLabelBottom = topLabelBaseline(font, QStringLiteral("0")) + metrics.descent();
    const double bottomLabelTop = bottomLabelBaseline(chartHeight()) - metrics.ascent();
    const double inset = std::max(topLabelBottom, chartHeight() - bottomLabelTop) + kHomeChartDotRadius + 1;
    setBandInsets(inset, inset);
}

void HomeIndexShareTimeView::drawIndexChar(const QString &code)
{
    if (code.isEmpty())
        return;
    if (code != fullcode()) {
        clearPoints();
        m_minb = false;
    }
    setFullcode(code);
    m_sFullcode = QStringLiteral("s_%1").arg(code);
    m_macode = QStringLiteral("sh01");
}

void HomeIndexShareTimeView::calculateMaxValue()
{
    const double yes = m_yesValue;
    if (!std::isfinite(yes) || !(yes > 0)) {
        // No previous close: no band to draw the line in.
        m_hasBand = false;
        m_maxRate = 0;
        m_minRate = 0;
        calculationCoordinate();
        return;
    }
    m_hasBand = true;
    const bool extremes = std::isfinite(m_minValue) && std::isfinite(m_maxValue) && m_minValue != 0 && m_maxValue != 0
        && m_minValue <= 999999 && m_maxValue >= 0;
    if (extremes) {
        const float y = float(yes);
        m_maxRate = std::fabs(float(m_maxValue) - y) / yes;
        m_minRate = std::fabs(y - float(m_minValue)) / yes;
        const double r = m_maxRate >= m_minRate ? m_maxRate : m_minRate;
        m_minValue = yes - r * yes;
        m_maxValue = yes + r * yes;
    } else {
        m_minValue = yes - double(0.01f) * yes;
        m_maxValue = yes + double(0.01f) * yes;
    }
    calculationCoordinate();
}

bool HomeIndexShareTimeView::applyEntry(const QVariantMap &reply)
{
    const QVariant entry = reply.value(m_sFullcode);
    if (entry.typeId() != QMetaType::QVariantMap)
        return false;
    const StockRateAndAmt q = m_parser.parser(entry);
    const double yes = std::isfinite(q.zrsp) ? double(q.zrsp) : 0;
    bool recompute = yes != m_yesValue || !m_hasBand;
    m_yesValue = yes;
    if ((m_maxValue < q.zgcj || m_minValue > q.zdcj) && std::isfinite(q.zgcj) && std::isfinite(q.zdcj)) {
        // The day's high or low left the band.
        m_maxValue = q.zgcj;
        m_minValue = q.zdcj;
        recompute = true;
    }
    if (recompute)
        calculateMaxValue();
    if (m_minb && m_hasBand && std::isfinite(q.zjcj) && q.zjcj > 0) {
        ShareTimeData point;
        point.fullcode = q.fdm;
        point.time = ParserShareTimeUtil::getTimeStringToHHMM(q.time);
        point.miData = q.zjcj;
        if (!point.time.isEmpty())
            addOneDataInShareTimeDic(point);
    }
    return true;
}

void HomeIndexShareTimeView::parsertFullcodesAndMaResultFinish(const QVariantMap &reply)
{
    if (reply.isEmpty() || fullcode().isEmpty() || m_macode.isEmpty())
        return;
    applyEntry(reply);
    ShareTimeDic dic;
    const QVariant history = reply.value(HistoryKeyPrefix + fullcode());
    if (history.typeId() == QMetaType::QString)
        ParserShareTimeUtil::parserMinuteDataHisForHome(history.toString(), dic);
    {
        QMutexLocker lock(&m_drawLock);
        createShareTimeDic(dic);
        m_minb = true;
    }
    redraw();
}

void HomeIndexShareTimeView::parserFullcodesAndMaResultForRefreshFinishOnTimer(const QVariantMap &reply)
{
    if (reply.isEmpty() || fullcode().isEmpty() || m_macode.isEmpty())
        return;
    if (applyEntry(reply))
        redraw();
}

void HomeIndexShareTimeView::drawRect(QPainter &painter)
{
    QMutexLocker lock(&m_drawLock);
    m_drewRightTexts = false;
    m_drewChart = false;
    m_lastPriceTextRect = QRectF();
    m_bandLabelRects.clear();
    if (!m_minb || !m_hasBand) {
        // Nothing loaded yet (or no previous close): the empty panel only.
        drawBackground(painter);
        return;
    }
    m_drewChart = true;
    BaseShareTimeView::drawRect(painter);
    drawLastPoint(painter);
}

void HomeIndexShareTimeView::drawLastPoint(QPainter &painter)
{
    if (m_shareTimeArray.isEmpty())
        return;
    const ShareTimeData &last = m_shareTimeArray.last();
    const double x = std::min(last.coordinateX, double(chartWidth() - 2));
    const double y = std::min(last.miCoordinate, double(chartHeight() - 2));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHomeChartDot);
    painter.drawEllipse(QPointF(x, y), kHomeChartDotRadius, kHomeChartDotRadius);
    painter.restore();

    if (QMXBaseParserJson::scanLongLong(last.time) < 930)
        return;
    QFont font = ui::systemFont(m_sizeFont);
    font.setBold(true);
    painter.setFont(font);
    const QString price = QString::asprintf("%.0f", last.miData);
    const double change = (last.miData - m_yesValue) / m_yesValue * 100;
    const QString rate = QString::asprintf("%.2f%%", change);
    const double w = std::max(homeChartTextWidth(font, price, 15), homeChartTextWidth(font, rate, 15));
    const double h = homeChartTextHeight(font, price, 15);
    // The change's baseline is h - 2 below the price's: one block of two lines.
    const QFontMetricsF metrics(font);
    const QRectF block = placeLastPriceTexts(QPointF(x, y), QSizeF(w, h - 2 + metrics.ascent() + metrics.descent()));
    m_lastPriceTextRect = block;
    const double tx = block.left();
    const double ty = block.top() + metrics.ascent();
    painter.setPen(kHomeChartDot);
    painter.drawText(QPointF(tx, ty), price);
    painter.setPen(CommonUtil::getRateColor(float(change)));
    painter.drawText(QPointF(tx, ty + h - 2), rate);
    m_drewRightTexts = true;
}

QList<QPointF> HomeIndexShareTimeView::drawnLine() const
{
    // As the base draws it: from the left edge at the first price through every priced point.
    QList<QPointF> line;
    if (m_shareTimeArray.isEmpty())
        return line;
    line << QPointF(0, m_shareTimeArray.first().miCoordinate);
    for (const ShareTimeData &p : m_shareTimeArray) {
        if (p.miData > 0 && p.miCoordinate >= 0)
            line << QPointF(p.coordinateX, p.miCoordinate);
    }
    return line;
}

QRectF HomeIndexShareTimeView::placeLastPriceTexts(const QPointF &dot, const QSizeF &block) const
{
    constexpr double kGap = 4; // from the dot, the line and the band's labels
    constexpr double kDotRadius = kHomeChartDotRadius;
    const QList<QPointF> line = drawnLine();
    // The line's highest and lowest y between x0 and x1, with the dot; top above bottom where
    // neither runs.
    const auto span = [&](double x0, double x1) {
        double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
        if (dot.x() + kDotRadius >= x0 && dot.x() - kDotRadius <= x1) {
            top = dot.y() - kDotRadius;
            bottom = dot.y() + kDotRadius;
        }
        for (qsizetype k = 1; k < line.size(); ++k) {
            QPointF a = line.at(k - 1), b = line.at(k);
            if (b.x() < a.x())
                std::swap(a, b);
            if (b.x() < x0 || a.x() > x1)
                continue;
            const auto at = [&](double x) {
                return b.x() == a.x() ? a.y() : a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
            };
            for (const double y : {at(std::max(x0, a.x())), at(std::min(x1, b.x()))}) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        return std::pair{top, bottom};
    };
    // How badly a place is taken: by the band's labels and the dot (each outweighs any line), by
    // the line (how much of its height it runs through), or by leaving the chart.
    const QRectF chart(0, 0, chartWidth(), chartHeight());
    const auto cost = [&](const QRectF &r) {
        if (!chart.contains(r))
            return 1e9;
        double taken = 0;
        for (const QRectF &label : m_bandLabelRects)
            taken += r.intersects(label.adjusted(-kGap / 2, 0, kGap / 2, 0)) ? 1e6 : 0;
        if (r.adjusted(-kDotRadius, -kDotRadius, kDotRadius, kDotRadius).contains(dot))
            taken += 1e6;
        const auto [top, bottom] = span(r.left() - 1, r.right() + 1);
        const double crossed = std::min(bottom, r.bottom() + 1) - std::max(top, r.top() - 1);
        if (crossed >= 0)
            taken += 1 + crossed;
        return taken;
    };
    const auto clampedY = [&](double y) { return std::clamp(y, 1.0, std::max(1.0, chart.height() - block.height() - 1)); };
    // Beside the dot: right of it (the day still to come is empty there), left of it at the end of
    // the day; right of the band's labels when the dot is among them.
    double labelsRight = 0;
    for (const QRectF &label : m_bandLabelRects)
        labelsRight = std::max(labelsRight, label.right());
    const double right = dot.x() + kDotRadius + kGap;
    const double left = dot.x() - kDotRadius - kGap - block.width();
    const double afterLabels = std::max(right, labelsRight + kGap);
    QRectF best;
    double bestCost = 0;
    for (const double x : {right, left, afterLabels}) {
        auto [top, bottom] = span(x - 1, x + block.width() + 1);
        if (top > bottom)
            top = bottom = dot.y();
        // Level with the dot, above the line, below it.
        for (const double y : {dot.y() - block.height() / 2, top - kGap - block.height(), bottom + kGap}) {
            const QRectF r(QPointF(x, clampedY(y)), block);
            const double c = cost(r);
            if (c == 0)
                return r;
            if (best.isNull() || c < bestCost) {
                best = r;
                bestCost = c;
            }
        }
    }
    return best;
}

void HomeIndexShareTimeView::drawTextOnLeftMaxAndYesAndMin(QPainter &painter)
{
    const QFont font = ui::systemFont(m_sizeFont);
    painter.setFont(font);
    painter.setPen(kHomeChartBandText);
    const QFontMetricsF metrics(font);
    const auto label = [&](const QString &text, double baseline) {
        painter.drawText(QPointF(0, baseline), text);
        m_bandLabelRects.append(QRectF(0, baseline - metrics.ascent(), metrics.horizontalAdvance(text),
                                       metrics.ascent() + metrics.descent()));
    };
    const QString top = QString::asprintf("%.0f", m_maxValue);
    label(top, topLabelBaseline(font, top));
    const QString middle = QString::asprintf("%.0f", m_yesValue);
    label(middle, homeChartTextHeight(font, middle, 17) / 2 + chartHeight() / 2.0 - 4);
    label(QString::asprintf("%.0f", m_minValue), bottomLabelBaseline(chartHeight()));
}

void HomeIndexShareTimeView::drawTextOnRightTopAndBottom(QPainter &)
{
    // The home chart shows the last price at its point instead of the band's rates.
}
