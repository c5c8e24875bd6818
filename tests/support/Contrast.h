#pragma once

// Readability checks on grabbed pictures: the contrast of two colours as screen readers measure
// it (relative luminance, 1:1 to 21:1), and the strongest contrast any pixel of an area has with a
// background colour, which is how far text drawn there stands out.
#include "platform/ColourContrast.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qmxtest {

// The program's own measure, so that the tests and the program agree on what reads.
using ui::colors::contrastRatio;
using ui::colors::relativeLuminance;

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

// A text measured on two pictures of the same place, one as shown and one with the text left out:
// the text's pixels are those that differ, what lies under them is read from the second picture.
// The text's colour is that of its strongest pixels: the inside of its strokes, where the glyphs
// cover whole pixels, and no blend at a stroke's edge is stronger. It is taken as the colour that
// a few of its pixels reach (one in fifty, two at the least), among those lying on the colour most
// of them lie on: a pixel of something else the widget drew besides its text, once, does not pass
// for it. Its pixels need not be of one exact colour: small curved strokes (digits such as 3, 8 and
// 9 at twelve pixels) may cover hardly a whole pixel twice alike, and each such pixel still shows
// how strong the text is.
struct TextOnBackground {
    int ink = 0;                   // pixels the text changes
    QColor text;                   // the text's own colour
    QColor background;             // the colour most of its pixels lie on
    double backgroundShare = 0.0;  // the share of its pixels that lie on (near) that colour
    double contrast = 1.0;         // of text against background
};

inline TextOnBackground measureText(const QImage &shown, const QImage &without)
{
    constexpr int kInkStep = 2;         // red, green and blue differences added up: drawn by the text
    constexpr int kSameBackground = 30; // the same, for the background under a pixel
    TextOnBackground m;
    if (shown.size() != without.size())
        return m;
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = without.convertToFormat(QImage::Format_RGB32);
    const auto distance = [](QRgb x, QRgb y) {
        return std::abs(qRed(x) - qRed(y)) + std::abs(qGreen(x) - qGreen(y)) + std::abs(qBlue(x) - qBlue(y));
    };
    QHash<QRgb, int> under;
    std::vector<QRgb> inkEach;
    std::vector<QRgb> underEach;
    for (int y = 0; y < a.height(); ++y) {
        const auto *shownRow = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *withoutRow = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb s = shownRow[x] | 0xff000000u;
            const QRgb w = withoutRow[x] | 0xff000000u;
            if (distance(s, w) <= kInkStep)
                continue;
            ++m.ink;
            ++under[w];
            inkEach.push_back(s);
            underEach.push_back(w);
        }
    }
    if (m.ink == 0)
        return m;
    QRgb background = under.constBegin().key();
    for (auto it = under.constBegin(); it != under.constEnd(); ++it) {
        if (it.value() > under.value(background))
            background = it.key();
    }
    m.background = QColor::fromRgb(background);
    const auto near = std::count_if(underEach.cbegin(), underEach.cend(),
                                    [&](QRgb w) { return distance(w, background) <= kSameBackground; });
    m.backgroundShare = double(near) / m.ink;
    // The pixels on that colour, strongest first; all of them when too few lie on it.
    const int few = std::max(2, m.ink / 50);
    std::vector<std::pair<double, QRgb>> ranked;
    QHash<QRgb, double> ratioOf;
    const auto ratio = [&](QRgb s) {
        auto it = ratioOf.constFind(s);
        if (it == ratioOf.constEnd())
            it = ratioOf.insert(s, contrastRatio(QColor::fromRgb(s), m.background));
        return it.value();
    };
    for (std::size_t i = 0; i < inkEach.size(); ++i) {
        if (distance(underEach[i], background) <= kSameBackground)
            ranked.emplace_back(ratio(inkEach[i]), inkEach[i]);
    }
    if (int(ranked.size()) < few) {
        ranked.clear();
        for (const QRgb s : inkEach)
            ranked.emplace_back(ratio(s), s);
    }
    const std::size_t at = std::min<std::size_t>(std::size_t(few), ranked.size()) - 1;
    std::nth_element(ranked.begin(), ranked.begin() + std::ptrdiff_t(at), ranked.end(),
                     [](const auto &x, const auto &y) { return x.first > y.first; });
    m.text = QColor::fromRgb(ranked[at].second);
    m.contrast = ranked[at].first;
    return m;
}

} // namespace qmxtest
