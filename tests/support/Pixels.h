#pragma once

// Counting the pixels of a grabbed picture: how many in an area pass a test, or lie near a colour.
// The area is read as given (a test names areas inside the picture).
#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>
#include <functional>

namespace qmxtest {

inline int countPixels(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Whether `c` is within `tolerance` of `colour`: the red, green and blue differences added up.
inline bool isNear(const QColor &c, const QColor &colour, int tolerance)
{
    return std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
               + std::abs(c.blue() - colour.blue())
           <= tolerance;
}

inline int countNear(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    return countPixels(image, area, [&](const QColor &c) { return isNear(c, colour, tolerance); });
}

} // namespace qmxtest
