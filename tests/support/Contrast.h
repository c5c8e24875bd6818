#pragma once

// Readability checks on grabbed pictures: the contrast of two colours as screen readers measure
// it (relative luminance, 1:1 to 21:1), and the strongest contrast any pixel of an area has with a
// background colour, which is how far text drawn there stands out.
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace qmxtest {

inline double relativeLuminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixel of `area` that differs most from `background`, and that contrast.
struct StrongestPixel {
    QColor color;
    double contrast = 1.0;
};

inline StrongestPixel strongestPixel(const QImage &image, const QRect &area, const QColor &background)
{
    StrongestPixel best{background, 1.0};
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double ratio = contrastRatio(c, background);
            if (ratio > best.contrast)
                best = {c, ratio};
        }
    return best;
}

} // namespace qmxtest
