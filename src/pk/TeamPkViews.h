#pragma once

// The team PK's small building blocks: a plain-text label of the feature's look, and the dark
// rounded panel its rows, cards and panels stand on.
#include <QColor>
#include <QRect>
#include <QWidget>

class QLabel;

namespace teampkviews {

// A plain-text label (outside text never turns into markup) at `frame`, tagged when `tag` is set.
QLabel *label(QWidget *parent, int tag, const QRect &frame, int size, const QColor &colour, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

// The panel: rounded, dark, with a lighter edge, inset from its bounds.
class Panel : public QWidget {
public:
    explicit Panel(QWidget *parent = nullptr, int insetX = 4, int insetY = 3, qreal radius = 6);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_insetX;
    int m_insetY;
    qreal m_radius;
};

} // namespace teampkviews
