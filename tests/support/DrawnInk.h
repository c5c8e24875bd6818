#pragma once

// Where a label's text leaves its ink on screen: the window drawn as it is against the same place
// drawn with the text left out. What differs is the text as the user sees it, cut where its label
// or anything over it cuts it.
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <cstdlib>

namespace qmxtest {

// The bounds, in the label's own coordinates, of the pixels its text changes (red, green and blue
// differences added up past `threshold`); empty when the text changes none.
inline QRect drawnTextBounds(QLabel *label, int threshold = 60)
{
    if (!label)
        return {};
    QWidget *window = label->window();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QPoint origin = label->mapTo(window, QPoint(0, 0));
    const QRect area = QRect(origin, label->size()).intersected(window->rect());
    if (area.isEmpty())
        return {};
    const auto picture = [&] {
        const QPixmap grabbed = window->grab(area);
        return grabbed.toImage().convertToFormat(QImage::Format_RGB32).scaled(area.size());
    };
    const QImage shown = picture();
    const QString text = label->text();
    label->setText(QString());
    const QImage without = picture();
    label->setText(text);
    QRect bounds;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = without.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > threshold)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds.translated(area.topLeft() - origin);
}

} // namespace qmxtest
