/*
 * Turns a list of amounts into a pie with two columns of labels, and reports taps on it. A paint
 * event goes through paint() to laidOut(), which hands back the kept layout while its inputs are
 * unchanged and otherwise runs layout(). That step does more than compute: it may fix the
 * diameter, writes each slice's angles into the shared component objects, and sets the centre and
 * radius. Drawing then reads those angles and hit testing reads that circle, so a layout has to
 * come before either gives a meaningful result.
 */
#include "investor/PCPieChart.h"

#include "investor/InvestorPalette.h"
#include "platform/Fonts.h"
#include "platform/PaintedTexts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Used both for measuring and for drawing, so a text wraps in paint() just as it did when its
// rectangle was sized. Changing the flags in one place only would make rectangles and texts
// disagree.
constexpr int kPieTextFlags = Qt::AlignRight | Qt::TextWrapAnywhere;
constexpr double kCursorStart = 15;
constexpr double kLabelGap = 10;
// Where a column too tall for the view starts and how close its labels stand, and the least
// pixel size its texts are set smaller to.
constexpr double kTightCursorStart = 4;
constexpr double kTightLabelGap = 3;
constexpr int kLeastLabelPixels = 9;
constexpr double kNearBand = 12;
constexpr double kStopShort = 6;
constexpr double kTapSlop = 10;

// NaN needs its own test because it compares false with everything, 0 included. Let through, a
// single NaN would make the total NaN, and layout() would then drop every slice.
float amountOf(const PCPieComponent &c)
{
    return (std::isnan(c.value) || c.value < 0) ? 0.0f : c.value;
}

} // namespace

std::shared_ptr<PCPieComponent> PCPieComponent::pieComponentWithTitle(const QString &title, float value)
{
    return std::make_shared<PCPieComponent>(title, value);
}

QString PCPieComponent::description() const
{
    // The title goes in through arg() and stays out of the printf format, so a percent sign in it
    // is not read as a conversion. The value gets six decimals: 12.5 gives "value: 12.500000".
    return QStringLiteral("title: %1\n").arg(title) + QString::asprintf("value: %f\n", double(value));
}

PCPieChart::PCPieChart(QWidget *parent) : QWidget(parent)
{
    for (const QColor &c : investor::colors::pieSlices)
        colorArray << c;
    titleFont = ui::systemFont(13);
    percentageFont = ui::systemFont(15);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

QSizeF PCPieChart::measureText(const QFont &font, const QString &text, const QSizeF &box)
{
    return QFontMetricsF(font).boundingRect(QRectF(QPointF(0, 0), box), kPieTextFlags, text).size();
}

// Works in two stages: angles from the proportions, then label rectangles and leader lines from
// measured texts. It changes the chart and its components as well as returning the geometry, so
// calling it for one size and drawing at another leaves the tap circle at the first.
PCPieChart::Layout PCPieChart::layout(const QSizeF &size)
{
    Layout out;
    if (diameter == 0)
        diameter = int(std::min(size.width(), size.height()) - 2.0 * double(margin));
    out.left = (size.width() - diameter) / 2.0;
    out.top = (size.height() - diameter) / 2.0;
    out.radius = diameter / 2;
    // Both halves are integer divisions, so an odd diameter of 181 gives a radius of 90 and a
    // centre 90 from the left edge, not 90.5.
    out.centre = QPointF(out.left + diameter / 2, out.top + diameter / 2);
    // Stored before the early returns below, so the tap circle is valid even for a chart without
    // slices.
    inner_radius = float(out.radius);
    origin_x = float(out.centre.x());
    origin_y = float(out.centre.y());
    if (components.isEmpty())
        return out;
    out.disc = true;

    float total = 0;
    for (const auto &c : components) {
        if (c)
            total += amountOf(*c);
    }
    // Also keeps the divisions by the total below from dividing by zero.
    if (!(total > 0))
        return out;
    out.slices = true;

    float deg = 0;
    QList<std::shared_ptr<PCPieComponent>> rightSide;
    QList<std::shared_ptr<PCPieComponent>> leftSide;
    for (const auto &c : components) {
        if (!c)
            continue;
        c->startDeg = deg;
        // Amounts 1, 1 and 2 give 0 to 90, 90 to 180 and 180 to 360. Each slice starts at the very
        // float the one before ended on, so rounding opens no gaps between neighbours.
        c->endDeg = deg + amountOf(*c) / total * 360.0f;
        deg = c->endDeg;
        if (c->startDeg < 180)
            rightSide << c;
        else
            leftSide.prepend(c); // listed from 12 o'clock downwards on the left
    }

    const Measure &measure = m_measure ? m_measure : Measure(&PCPieChart::measureText);
    const double L = out.left;
    const double T = out.top;
    const double R = L + diameter + 10;
    // The pie is centred, so the space left of it serves as the wrapping width for both columns.
    // The 10 taken off matches the left rectangles, which run from 5 to L - 5.
    const QSizeF box(L - 10, 100);
    // One pass over the labels in the given fonts, the columns starting at `start` with `gap`
    // between labels; answers the lowest column's bottom.
    const auto place = [&](const QFont &percentFont, const QFont &titleTextFont, double start, double gap) {
        // place() may run many times for one layout, so each run starts from an empty list. It
        // reads out.titlesShown by reference, which is why that flag is set before each call that
        // depends on it.
        out.labels.clear();
        double cursorLeft = start;
        double cursorRight = start;
        double bottom = 0;
        for (const auto &c : rightSide + leftSide) {
            Label label;
            label.slice = c;
            // A slice that is the whole pie has its middle at 6 o'clock and is labelled on the right.
            const bool whole = c->startDeg == 0 && c->endDeg >= 360;
            // For a slice starting before 180 the end decides: 100 to 280 is labelled on the left,
            // 100 to 260 on the right.
            label.left = !whole && (c->startDeg > 180 || (c->startDeg < 180 && c->endDeg > 270));
            double &cursor = label.left ? cursorLeft : cursorRight;
            label.percentage = QString::asprintf("%.2f%%", double(amountOf(*c) / total * 100.0f));
            label.percentageColour = sameColorLabel ? investor::colors::pieLabel(c->colour) : investor::colors::piePercentage;
            const QSizeF text = measure(percentFont, label.percentage, box);
            label.percentageRect = label.left ? QRectF(5, cursor, L - 10, text.height())
                                              : QRectF(R, cursor, text.width(), text.height());
            bottom = std::max(bottom, label.percentageRect.bottom());
            if (showArrow) {
                // Layout angles start at 12 o'clock while cos and sin start at 3 o'clock, hence
                // the 90 taken off; with y growing downwards, both run clockwise. A slice from 0
                // to 90 has its middle at 45, becomes -45, and its point lands up and right of the
                // centre, at three quarters of the radius.
                const double middle = (double(c->startDeg) + (double(c->endDeg) - double(c->startDeg)) / 2.0 - 90.0)
                                      * std::numbers::pi / 180.0;
                const QPointF P(std::trunc(out.centre.x() + std::cos(middle) * out.radius * 0.75),
                                std::trunc(out.centre.y() + std::sin(middle) * out.radius * 0.75));
                const QPointF S(label.left ? L - 5 : R - 3, cursor + text.height() / 2);
                // A label level with no part of the disc can run its line sideways to the slice
                // point's x and then straight up or down to the point itself.
                const bool outside = S.y() < T || (label.left && S.y() > T + diameter);
                if (outside) {
                    label.leader << QLineF(S, QPointF(P.x(), S.y())) << QLineF(QPointF(P.x(), S.y()), P);
                } else {
                    const double d = P.y() - S.y();
                    // When label and point are nearly level, a bend would be a tiny hook, so one
                    // horizontal line at the label's height does instead.
                    if ((d > -kNearBand && d < 0) || (d > 0 && d < kNearBand)) {
                        const double y = std::trunc(S.y());
                        label.leader << QLineF(label.left ? L - 5 : R, y, P.x(), y);
                    } else {
                        // The vertical part ends 6 short of the point, on the side it comes from:
                        // a label at y 40 and a point at y 100 give a stop at 94.
                        const double stop = S.y() >= P.y() ? P.y() + kStopShort : P.y() - kStopShort;
                        label.leader << QLineF(S, QPointF(P.x(), S.y())) << QLineF(QPointF(P.x(), S.y()), QPointF(P.x(), stop));
                    }
                }
            }
            if (out.titlesShown) {
                const QSizeF title = measure(titleTextFont, c->title, box);
                // The title is tucked 2 pixels up into the percentage's rectangle. From a cursor
                // of 15, a percentage 18 high and a title 16 high put the title at 31 and, with a
                // gap of 10, the next label at 57.
                const double y = cursor + text.height() - 2;
                label.titleRect = label.left ? QRectF(5, y, L - 10, title.height()) : QRectF(R, y, title.width(), title.height());
                bottom = std::max(bottom, label.titleRect.bottom());
                cursor = y + title.height() + gap;
            } else if (showTitle) {
                // Titles left out to fit: the next percentage goes below this one. (A chart without
                // titles keeps its cursor where it is.)
                cursor = label.percentageRect.bottom() + gap;
            }
            out.labels << label;
        }
        return bottom;
    };
    out.percentageFont = percentageFont;
    out.titleFont = titleFont;
    out.titlesShown = showTitle;
    double bottom = place(out.percentageFont, out.titleFont, kCursorStart, kLabelGap);
    if (fitLabelsInView && bottom > size.height()) {
        // Too many labels for a column: closer together first, then a pixel smaller at a time,
        // until the lowest lies inside the view or the least size is reached.
        double start = kTightCursorStart;
        double gap = kTightLabelGap;
        bottom = place(out.percentageFont, out.titleFont, start, gap);
        // Each turn lowers both fonts towards the least size, where the larger one ends the loop.
        // Fonts of 15 and 13 pixels take at most six turns, the smaller one staying at 9 after the
        // fourth.
        while (bottom > size.height()
               && (out.percentageFont.pixelSize() > kLeastLabelPixels || out.titleFont.pixelSize() > kLeastLabelPixels)) {
            out.percentageFont.setPixelSize(std::max(kLeastLabelPixels, out.percentageFont.pixelSize() - 1));
            out.titleFont.setPixelSize(std::max(kLeastLabelPixels, out.titleFont.pixelSize() - 1));
            bottom = place(out.percentageFont, out.titleFont, start, gap);
        }
        if (bottom > size.height() && out.titlesShown) {
            // Still too tall at the least size: the percentages alone.
            out.titlesShown = false;
            bottom = place(out.percentageFont, out.titleFont, start, gap);
        }
        if (bottom > size.height()) {
            // A label that would run past the bottom is left out rather than drawn cut.
            out.labels.erase(std::remove_if(out.labels.begin(), out.labels.end(),
                                            [&](const Label &l) { return (l.percentageRect | l.titleRect).bottom() > size.height(); }),
                             out.labels.end());
        }
    }
    return out;
}

// Whatever layout() reads from the chart or its slices must be listed here, or a change to it
// would go on showing the old labels. showSeparator is absent because only paint() reads it.
PCPieChart::Inputs PCPieChart::inputs(const QSizeF &size) const
{
    Inputs in;
    in.size = size;
    in.diameter = diameter;
    in.margin = margin;
    in.titleFont = titleFont;
    in.percentageFont = percentageFont;
    in.showArrow = showArrow;
    in.showTitle = showTitle;
    in.showValue = showValue;
    in.sameColorLabel = sameColorLabel;
    in.fitLabelsInView = fitLabelsInView;
    for (const auto &c : components) {
        // Identity counts as well as content: a new component with the same value, title and
        // colour has no angles yet, and only a fresh layout writes them. A null entry is recorded
        // too, which keeps the four lists the same length.
        in.slices << c.get();
        in.values << (c ? c->value : 0.0f);
        in.titles << (c ? c->title : QString());
        in.colours << (c ? c->colour : QColor());
    }
    return in;
}

const PCPieChart::Layout &PCPieChart::laidOut(const QSizeF &size)
{
    if (m_laidOut && m_laidOut->first == inputs(size))
        return m_laidOut->second;
    Layout fresh = layout(size);
    // Read after the layout: a diameter of 0 has been fitted to the view by then.
    m_laidOut.emplace(inputs(size), std::move(fresh));
    return m_laidOut->second;
}

void PCPieChart::paint(QPainter &painter, const QSizeF &size)
{
    const Layout &geometry = laidOut(size);
    if (!geometry.disc)
        return;
    // Uses the diameter member, which laidOut() above may only just have fitted.
    const QRectF pie(geometry.left, geometry.top, diameter, diameter);
    painter.save();
    painter.setPen(Qt::NoPen);
    if (margin > 0) {
        // The disc's soft shadow, as wide as the margin.
        const double outer = diameter / 2.0 + double(margin);
        QRadialGradient shade(geometry.centre, outer);
        // The disc's edge as a fraction of the gradient's radius: diameter 180 and margin 10 give
        // 90 / 100 = 0.9. The shade is constant up to there, hidden under the white disc, and
        // fades out across the margin.
        const double inner = diameter / 2.0 / outer;
        shade.setColorAt(0, QColor(0, 0, 0, 80));
        shade.setColorAt(inner, QColor(0, 0, 0, 80));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setBrush(shade);
        painter.drawEllipse(geometry.centre, outer, outer);
    }
    painter.setBrush(ui::colors::white);
    painter.drawEllipse(pie);
    painter.restore();
    if (!geometry.slices)
        return;

    for (const auto &c : components) {
        if (!c)
            continue;
        QPainterPath sector(geometry.centre);
        // Qt measures arcs counterclockwise from 3 o'clock, so the start is turned round and the
        // sweep is negative: a slice from 90 to 180 starts at 0 and sweeps -90.
        sector.arcTo(pie, 90.0 - double(c->startDeg), -(double(c->endDeg) - double(c->startDeg)));
        sector.closeSubpath();
        painter.fillPath(sector, c->colour);
        if (showSeparator)
            painter.strokePath(sector, QPen(ui::colors::white, 1));
    }
    // Labels come after all the sectors, since leader lines end inside the slices and would
    // otherwise be painted over.
    for (const Label &label : geometry.labels) {
        if (showValue) {
            painter.setPen(label.percentageColour);
            painter.setFont(geometry.percentageFont);
            ui::paintedtexts::drawText(painter, this, label.percentageRect, kPieTextFlags, label.percentage);
        }
        if (showArrow && !label.leader.isEmpty()) {
            painter.setPen(QPen(investor::colors::pieLeader, 0.3));
            painter.drawLines(label.leader);
        }
        if (geometry.titlesShown) {
            painter.setPen(investor::colors::pieTitle);
            painter.setFont(geometry.titleFont);
            ui::paintedtexts::drawText(painter, this, label.titleRect, kPieTextFlags, label.slice->title);
        }
    }
}

void PCPieChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, size());
}

bool PCPieChart::insidePie(const QPointF &point) const
{
    // The edge counts as inside. Before the first layout the centre and radius are all 0, so no
    // point but the widget's own corner matches.
    return std::hypot(point.x() - origin_x, point.y() - origin_y) <= double(inner_radius);
}

void PCPieChart::mousePressEvent(QMouseEvent *event)
{
    m_downPoint = event->position();
    m_isDown = insidePie(m_downPoint);
    event->accept();
}

void PCPieChart::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF end = event->position();
    // Press and release must both fall inside the circle, and the slop is checked per axis: a move
    // of 9 across and 9 down is still a tap, 11 across alone is not.
    const bool tap = m_isDown && insidePie(end) && std::abs(end.x() - m_downPoint.x()) <= kTapSlop
                     && std::abs(end.y() - m_downPoint.y()) <= kTapSlop;
    // Cleared before the delegate is told, so the press is already finished if that call leads
    // back into this widget.
    m_isDown = false;
    if (tap && delegate)
        delegate->pieChartOnClick();
    event->accept();
}
