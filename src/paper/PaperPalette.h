#pragma once

// The newspaper screens' colours, by name.
#include "platform/Palette.h"

#include <QPainter>
#include <QWidget>

namespace paper::colors {

// The article list's grey (0.9296875 of white).
inline constexpr QColor listBackground = ui::colors::rgbF(0.9296875f, 0.9296875f, 0.9296875f);
// The forwarded article page's grey (0.9333 of white).
inline constexpr QColor forwardedPage = ui::colors::rgbF(0.9333f, 0.9333f, 0.9333f);
inline constexpr QColor rowBox = ui::colors::white;
inline constexpr QColor forwardBox(242, 242, 242);
inline constexpr QColor rowTitle(34, 34, 34);
inline constexpr QColor rowText = ui::colors::textSubdued;
inline constexpr QColor rowCaption = ui::colors::textSecondary;
inline constexpr QColor headline(214, 48, 49);
inline constexpr QColor headlineText = ui::colors::white;
// The article body: grey 83.
inline constexpr QColor bodyText = ui::colors::textSubdued;
inline constexpr QColor bodyTitle(30, 30, 30);
inline constexpr QColor panel(236, 236, 236);
inline constexpr QColor readerStrip(246, 246, 246);
// The subscriber grid on white: the names and "当前订阅:" in a grey and the count in a blue dark
// enough to read there (4.6:1).
inline constexpr QColor subscriberName(117, 117, 117);
inline constexpr QColor subscriberCount(28, 125, 170);

// The newsstand's word on the bare wall (its brown, the title bar's) after a search found nothing.
inline constexpr QColor standTip(236, 232, 226);
} // namespace paper::colors

namespace paper {

// A box with rounded corners painted in one colour (no style sheet: a list shows many).
class RoundedBox : public QWidget {
public:
    RoundedBox(QWidget *parent, const QColor &color, qreal radius) : QWidget(parent), m_color(color), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_color;
    qreal m_radius;
};

} // namespace paper
