#pragma once

#include "investor/InvestorPalette.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPainter;

// One slice of a pie: an amount (only proportions matter), a title and a colour; the chart writes
// the angles (degrees from 12 o'clock, clockwise) on every drawing pass.
class PCPieComponent {
public:
    PCPieComponent() = default;
    PCPieComponent(const QString &title, float value) : value(value), title(title) {}
    static std::shared_ptr<PCPieComponent> pieComponentWithTitle(const QString &title, float value);
    // "title: <title>\nvalue: <value>\n".
    QString description() const;

    float value = 0;
    float startDeg = 0;
    float endDeg = 0;
    QString title;
    QColor colour = investor::colors::pieDefaultSlice;
};

// What a tap on the pie is told to.
class PCPieChartDelegate {
public:
    virtual ~PCPieChartDelegate() = default;
    virtual void pieChartOnClick() = 0;
};

// A pie of slices on a white disc, each slice's percentage and title set in a column left or right
// of the pie with a thin leader line to its slice. The owner builds and colours the slices (from
// colorArray) and asks for a redraw; the chart draws and reports taps.
//
// The geometry is computed apart from the drawing (layout()), with the text sizes from one
// replaceable measuring function, so it can be checked without fonts. A NaN or negative amount
// counts as 0; slices whose amounts add up to 0 have no angles, and the chart then draws the white
// disc alone.
class PCPieChart : public QWidget {
    Q_OBJECT
public:
    // The size of a text drawn in `font`, wrapped within `box`.
    using Measure = std::function<QSizeF(const QFont &font, const QString &text, const QSizeF &box)>;

    explicit PCPieChart(QWidget *parent = nullptr);

    QList<std::shared_ptr<PCPieComponent>> components;
    int diameter = 0; // 0: fitted to the view at the next drawing pass, then kept
    QList<QColor> colorArray;
    QFont titleFont;
    QFont percentageFont;
    bool showArrow = true;
    bool showTitle = true;
    bool showValue = true;
    bool sameColorLabel = false;
    float margin = 10;
    bool showSeparator = true;
    // Keeps every label inside the view: a column too tall for it (many slices on one side) sets
    // its labels closer together and then smaller rather than running past the view's bottom.
    bool fitLabelsInView = false;
    PCPieChartDelegate *delegate = nullptr; // not owned

    // Set by every drawing pass.
    float inner_radius = 0;
    float origin_x = 0;
    float origin_y = 0;

    void setMeasure(Measure measure)
    {
        m_measure = std::move(measure);
        m_laidOut.reset();
    }
    static QSizeF measureText(const QFont &font, const QString &text, const QSizeF &box);

    struct Label {
        std::shared_ptr<PCPieComponent> slice;
        bool left = false;
        QString percentage;
        QColor percentageColour;
        QRectF percentageRect;
        QRectF titleRect; // empty without titles
        QList<QLineF> leader;
    };
    struct Layout {
        double left = 0; // L
        double top = 0;  // T
        int radius = 0;
        QPointF centre;
        bool disc = false;   // the white disc is drawn
        bool slices = false; // the slices and labels are drawn (the amounts add up to more than 0)
        QList<Label> labels; // in label order
        QFont percentageFont; // the fonts the labels are set in: the chart's own, or smaller to fit
        QFont titleFont;
        bool titlesShown = false; // false too when a column kept only its percentages to fit
    };
    // The geometry of a drawing pass over a view of `size`: fits the diameter when 0 and writes the
    // slices' angles.
    Layout layout(const QSizeF &size);
    // One drawing pass over a view of `size`. The labels are laid out once for the slices, fonts,
    // options and size a pass draws, and that layout is kept for the passes after it until one of
    // them changes.
    void paint(QPainter &painter, const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool insidePie(const QPointF &point) const;

    // What a layout was made from: a pass with the same inputs draws the layout kept.
    struct Inputs {
        QSizeF size;
        int diameter = 0;
        float margin = 0;
        QFont titleFont;
        QFont percentageFont;
        bool showArrow = false;
        bool showTitle = false;
        bool showValue = false;
        bool sameColorLabel = false;
        bool fitLabelsInView = false;
        QList<const PCPieComponent *> slices;
        QList<float> values;
        QStringList titles;
        QList<QColor> colours;
        bool operator==(const Inputs &) const = default;
    };
    Inputs inputs(const QSizeF &size) const;
    const Layout &laidOut(const QSizeF &size);

    Measure m_measure;
    std::optional<std::pair<Inputs, Layout>> m_laidOut;
    QPointF m_downPoint;
    bool m_isDown = false;
};
