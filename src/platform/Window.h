#pragma once

#include <QPointer>
#include "platform/Palette.h"
#include "platform/ViewController.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ui {

class ViewController;

// The 20-point bar at the top of the window: the clock, drawn over the screens (which lay out
// their title bars below it). Status-bar messages are placed on it by their owners.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    using Style = StatusBarStyle;
    static constexpr int Height = metrics::statusBarHeight;

    explicit StatusBar(QWidget *parent = nullptr);
    Style style() const { return m_style; }
    void setStyle(Style style);
    QString clockText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Light over the window's own black until a screen appears under the bar.
    Style m_style = Style::LightContent;
    QTimer m_clock;
};

// The phone-sized top-level window: 320 x 568 logical points by default (QMX_SCREEN=320x480 picks
// the smaller phone; the window always starts upright), the root screen filling it, the status bar over it, and modal screens over
// everything. A screen presented in landscape turns the window (568 x 320) until it is dismissed.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QSize portraitSize = defaultScreenSize(), QWidget *parent = nullptr);
    ~Window() override;

    // The phone the screens are drawn for, 320 x 568: the window's size without a setting, and the
    // height a screen's fixed offsets are measured on when it keeps them from the bottom.
    static QSize standardScreenSize();
    // The portrait size QMX_SCREEN names (the standard size without it), warning once about a
    // setting that was turned or ignored.
    static QSize defaultScreenSize();
    // The portrait size a "WxH" text names: a landscape size is turned, an unusable text gives
    // 320x568. `why` tells what was done to a text that was not taken as it is (empty otherwise).
    static QSize screenSizeFromSetting(const QString &text, QString *why = nullptr);
    // The window the program runs in (the last one created that still exists).
    static Window *mainWindow();
    // The main screen's bounds in points, portrait (the default size when no window exists).
    static QRect mainScreenBounds();

    void setRootViewController(ViewController *vc);
    ViewController *rootViewController() const { return m_root; }

    // The area screens live in (the whole window; the status bar lies over it).
    QWidget *contentView() const { return m_content; }
    StatusBar *statusBar() const { return m_statusBar; }
    // Whether the bar is hidden now: as a screen asked, and always while the window is turned.
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    void raiseStatusBar();

    QSize portraitSize() const { return m_portrait; }
    bool isLandscape() const { return m_landscape; }
    void setLandscape(bool landscape);

    // Every press, move and release anywhere in this window, in window coordinates.
    virtual void touchObserved(QEvent::Type type, QPoint posInWindow) { Q_UNUSED(type) Q_UNUSED(posInWindow) }

signals:
    void touched(QEvent::Type type, QPoint posInWindow);
    void orientationChanged(bool landscape);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QSize m_portrait;
    bool m_landscape = false;
    bool m_statusBarHidden = false; // as the screens asked, whatever the orientation
    QWidget *m_content = nullptr;
    StatusBar *m_statusBar = nullptr;
    QPointer<ViewController> m_root;
    bool m_rootAppeared = false;
};

} // namespace ui
