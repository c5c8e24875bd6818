/*
 * Builds the phone-sized window and keeps its layers in order: a content widget that holds the
 * screens, with the status bar above it. The portrait size is set once at construction; turning
 * the window only transposes it, and resizeEvent() then lays out the content, the bar and the
 * screens. The root screen gets its appearance calls only once the window is visible:
 * setRootViewController() and showEvent() share m_rootAppeared so that one of them sends the calls
 * and the other does not repeat them.
 */
#include "platform/Window.h"

#include "platform/Gestures.h"
#include "platform/KeyWindow.h"
#include "platform/Palette.h"
#include "platform/ShownClock.h"
#include "platform/ViewController.h"

#include <QApplication>
#include <QDebug>
#include <QPainter>

#include <utility>

namespace ui {

namespace {
// Turns null by itself when that window is destroyed; mainScreenBounds() then falls back on
// defaultScreenSize().
QPointer<Window> g_mainWindow;
}

StatusBar::StatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    // Touches pass through to the screen below; the window observes them itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The clock shows whole minutes, so a repaint every 15 seconds keeps it at most about that far
    // behind.
    connect(&m_clock, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start(15000);
}

void StatusBar::setStyle(Style style)
{
    m_style = style;
    update();
}

// China's clock, as every stamp the screens show under it.
QString StatusBar::clockText() const { return platform::shownNow().toString(QStringLiteral("HH:mm")); }

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(m_style == Style::LightContent ? colors::statusBarLightText : colors::statusBarDarkText);
    p.drawText(rect(), Qt::AlignCenter, clockText());
}

QSize Window::standardScreenSize()
{
    return {metrics::screenWidth, 568};
}

// "320x480" is taken as it is, "480x320" gives 320x480 with a note, and "320" or "100x480" gives
// the standard size with a note. `why` is written only when there is something to tell, so the
// caller has to pass it in empty.
QSize Window::screenSizeFromSetting(const QString &text, QString *why)
{
    const QSize fallback = standardScreenSize();
    if (text.trimmed().isEmpty())
        return fallback;
    const QStringList parts = text.trimmed().toLower().split(QLatin1Char('x'));
    bool okW = false, okH = false;
    // Any number of parts other than two leaves both flags false and so ends in the fallback
    // below.
    int w = parts.size() == 2 ? parts[0].trimmed().toInt(&okW) : 0;
    int h = parts.size() == 2 ? parts[1].trimmed().toInt(&okH) : 0;
    if (!okW || !okH) {
        if (why)
            *why = QStringLiteral("ignored: not WIDTHxHEIGHT; the window is %1x%2").arg(fallback.width()).arg(fallback.height());
        return fallback;
    }
    // The phone is held upright: a landscape size names the same phone turned.
    const bool turned = w > h;
    if (turned)
        std::swap(w, h);
    // Checked after the swap, so the limits apply to the upright phone: "3000x1000" becomes
    // 1000x3000 and passes, though 3000 is too much for a width.
    if (w < 200 || h < 200 || w > 2000 || h > 4000) {
        if (why)
            *why = QStringLiteral("ignored: a width of 200 to 2000 and a height of 200 to 4000 points; the window is %1x%2")
                       .arg(fallback.width()).arg(fallback.height());
        return fallback;
    }
    if (turned && why)
        *why = QStringLiteral("is landscape; the window is portrait, %1x%2").arg(w).arg(h);
    return {w, h};
}

QSize Window::defaultScreenSize()
{
    const QString text = qEnvironmentVariable("QMX_SCREEN");
    QString why;
    const QSize size = screenSizeFromSetting(text, &why);
    // Asked for many times: each setting is reported once.
    static QString reported;
    if (!why.isEmpty() && reported != text) {
        reported = text;
        qWarning().noquote() << QStringLiteral("QMX_SCREEN=%1 %2").arg(text, why);
    }
    return size;
}

Window *Window::mainWindow() { return g_mainWindow; }

QRect Window::mainScreenBounds()
{
    // Stays portrait while the window is turned: a 568x320 window still answers 320x568.
    return QRect(QPoint(0, 0), g_mainWindow ? g_mainWindow->portraitSize() : defaultScreenSize());
}

Window::Window(QSize portraitSize, QWidget *parent) : QWidget(parent), m_portrait(portraitSize)
{
    setObjectName(QStringLiteral("Window"));
    setWindowTitle(QStringLiteral("QMXquillmarsh"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::windowBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("WindowContent"));
    // Created after m_content, so it stacks above the screens. resizeEvent() uses both without a
    // check, so they must exist before the window is resized or shown.
    m_statusBar = new StatusBar(this);
    setFixedSize(m_portrait);
    g_mainWindow = this;
    ui::setKeyWindow(this);
    // The gesture layer sees every input event once, where it enters a window.
    observeTouches(this, [this](QWidget *window, QPoint pos, QEvent::Type type) {
        if (window != this)
            return;
        touchObserved(type, pos);
        emit touched(type, pos);
    });
}

Window::~Window() = default;

void Window::setRootViewController(ViewController *vc)
{
    if (m_root == vc)
        return;
    if (m_root) {
        // A root that never appeared gets no disappearance calls, so the two kinds stay paired.
        if (m_rootAppeared) {
            m_root->beginAppearanceTransition(false, false);
            m_root->endAppearanceTransition();
        }
        // The window owns its root. Deletion waits for the event loop, since the old screen's own
        // code may still be running when it is replaced.
        m_root->deleteLater();
    }
    m_root = vc;
    m_rootAppeared = false;
    if (!vc) {
        m_statusBar->setStyle(StatusBar::Style::LightContent); // the bare black window again
        return;
    }
    vc->setParent(m_content);
    vc->setGeometry(QRect(QPoint(0, 0), m_portrait));
    vc->loadViewIfNeeded();
    vc->show();
    // Puts the root beneath the other screens in the content widget, so a modal screen there still
    // covers it.
    vc->lower();
    // In a window not yet shown the appearance calls are left to showEvent().
    if (isVisible()) {
        vc->beginAppearanceTransition(true, false);
        vc->endAppearanceTransition();
        m_rootAppeared = true;
    }
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding the window and showing it again sends nothing more, because m_rootAppeared stays true
    // until the root is replaced.
    if (m_root && !m_rootAppeared) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
        m_rootAppeared = true;
    }
}

// isHidden() tells whether the bar itself was hidden; it stays false for a bar that is merely
// waiting for its window to be shown.
bool Window::isStatusBarHidden() const { return m_statusBar->isHidden(); }

void Window::setStatusBarHidden(bool hidden)
{
    // The request is kept apart from the bar's actual state: a bar hidden only by turning comes
    // back in setLandscape(false), while one a screen hid stays hidden.
    m_statusBarHidden = hidden;
    m_statusBar->setHidden(hidden || m_landscape);
}

void Window::raiseStatusBar() { m_statusBar->raise(); }

void Window::setLandscape(bool landscape)
{
    if (m_landscape == landscape)
        return;
    m_landscape = landscape;
    // A turned phone has no status bar: the landscape screens lay their title bars at the top.
    m_statusBar->setHidden(m_statusBarHidden || landscape);
    setFixedSize(landscape ? m_portrait.transposed() : m_portrait);
    emit orientationChanged(landscape);
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Sized before the loop, because the modal screens take their size from the content widget. In
    // a window turned to 568x320 they get 568x320 and the root keeps 320x568.
    m_content->setGeometry(rect());
    m_statusBar->setGeometry(0, 0, width(), StatusBar::Height);
    // The portrait screens keep their size under a landscape presentation; modal screens cover
    // whatever the window is now.
    for (QObject *child : m_content->children()) {
        auto *vc = qobject_cast<ViewController *>(child);
        if (!vc)
            continue;
        if (vc == m_root)
            vc->setGeometry(QRect(QPoint(0, 0), m_portrait));
        else
            vc->setGeometry(m_content->rect());
    }
    raiseStatusBar();
}

} // namespace ui
