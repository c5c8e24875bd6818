#pragma once

#include <QWidget>

namespace ui {

// The window that overlays covering "the whole window" (alerts, action sheets, picker sheets)
// attach to. The application's window registers itself; without a registered window (or once it
// is destroyed) the first visible ordinary top-level widget answers, or nullptr when none is shown.
void setKeyWindow(QWidget *window);
QWidget *keyWindow();

// Makes `overlay` a child covering `host` (the key window when host is null), raised above its
// siblings and shown, and keeps it covering the host when the host is resized. Without any window
// the overlay becomes a phone-sized window of its own. Answers the widget that is covered (the
// overlay itself in that last case).
QWidget *coverWithOverlay(QWidget *overlay, QWidget *host = nullptr);

// Marks a child of a window as one that stays above every overlay covering that window, also
// one that comes later (a toast stays readable over the dimmed layer of an alert that follows it).
void keepAboveOverlays(QWidget *widget);
bool isKeptAboveOverlays(const QWidget *widget);

} // namespace ui
