#pragma once

// What the picture tools share: a transparent picture drawn at twice its point size and saved as
// "<name>@2x.png", and the round-capped pen of their line drawings.
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>

#include <QDir>
#include <QGuiApplication>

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

// The main of a picture tool: one argument, the folder (made when missing), which `draw` fills;
// 0 when it succeeded, 1 when it failed, 2 for a wrong command line.
inline int runTool(int argc, char **argv, const std::function<bool(const QString &folder)> &draw)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    return draw(folder) ? 0 : 1;
}

} // namespace drawnpicture
