#pragma once

// What the picture tools share: a transparent picture drawn at twice its point size and saved as
// "<name>@2x.png", and the round-capped pen of their line drawings.
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>

#include <cstdio>
#include <functional>

namespace drawnpicture {

// A transparent picture of `points` at twice the size, painted by `draw` in point coordinates,
// saved into `folder`; false (with a message) when it cannot be written.
inline bool save(const QString &folder, const QString &name, QSizeF points,
                 const std::function<void(QPainter &)> &draw)
{
    QImage img(int(points.width() * 2), int(points.height() * 2), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    draw(p);
    p.end();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral("@2x.png");
    if (!img.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

inline QPen roundPen(const QColor &colour, qreal width)
{
    QPen p(colour, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

} // namespace drawnpicture
