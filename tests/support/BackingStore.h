#pragma once

// What a window shows: its backing store as the platform would flush it to the screen (the
// offscreen platform keeps it as an image). Unlike QWidget::grab(), which paints every widget
// afresh, it keeps whatever a widget left unpainted, such as pixels of an earlier screen.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qmxtest {

inline QImage backingStore(QWidget *window)
{
    QScreen *screen = window->windowHandle() ? window->windowHandle()->screen() : QGuiApplication::primaryScreen();
    return screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace qmxtest
