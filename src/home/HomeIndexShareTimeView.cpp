#include "home/HomeIndexShareTimeView.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QMutexLocker>

#include <cmath>

namespace {

const QColor kHomeChartDot(229, 232, 234);
const QColor kHomeChartBandText(153, 153, 153);

double homeChartTextHeight(const QFont &font, const QString &text, double boxHeight)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, boxHeight), Qt::TextWordWrap, text).height();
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
    painter.drawEllipse(QPointF(x, y), 2, 2);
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
    double tx = last.coordinateX;
    if (tx + w + 3 > chartWidth())
        tx = chartWidth() - w - 3;
    tx += 3;
    double ty = last.miCoordinate;
    if (ty + 2 * h - 2 > chartHeight())
        ty = chartHeight() - 2 * h - 2;
    if (ty < 10)
        ty = 12;
    painter.setPen(kHomeChartDot);
    painter.drawText(QPointF(tx, ty), price);
    painter.setPen(CommonUtil::getRateColor(float(change)));
    painter.drawText(QPointF(tx, ty + h - 2), rate);
    m_drewRightTexts = true;
}

void HomeIndexShareTimeView::drawTextOnLeftMaxAndYesAndMin(QPainter &painter)
{
    const QFont font = ui::systemFont(m_sizeFont);
    painter.setFont(font);
    painter.setPen(kHomeChartBandText);
    const QString top = QString::asprintf("%.0f", m_maxValue);
    painter.drawText(QPointF(0, homeChartTextHeight(font, top, 17) / 2 + 5), top);
    const QString middle = QString::asprintf("%.0f", m_yesValue);
    painter.drawText(QPointF(0, homeChartTextHeight(font, middle, 17) / 2 + chartHeight() / 2.0 - 4), middle);
    painter.drawText(QPointF(0, chartHeight() - 2), QString::asprintf("%.0f", m_minValue));
}

void HomeIndexShareTimeView::drawTextOnRightTopAndBottom(QPainter &)
{
    // The home chart shows the last price at its point instead of the band's rates.
}
