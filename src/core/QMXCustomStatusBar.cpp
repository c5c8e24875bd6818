/*
 * Shows one short message in a bar that grows out of a line, then shrinks back and deletes itself.
 * The constructor works out the full frame and builds the hidden parts; showStatusMessage() runs
 * the opening animation and starts the timer that calls hideMessage(). The text and the point
 * appear when the opening has finished and go before the closing starts. The object must therefore
 * be on the heap.
 */
#include "core/QMXCustomStatusBar.h"

#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

QRect statusBarFrame(const QWidget *window)
{
    // The cast gives null both for no window and for a widget that is no ui::Window; the bar then
    // spans the screen width.
    if (auto *w = qobject_cast<const ui::Window *>(window))
        return w->statusBar()->geometry();
    return QRect(0, 0, ui::Window::mainScreenBounds().width(), ui::StatusBar::Height);
}

// The bar collapsed to a line through its middle.
QRect lineOf(const QRect &f) { return QRect(f.x(), f.y() + f.height() / 2, f.width(), 1); }

} // namespace

QMXCustomStatusBar::QMXCustomStatusBar(QWidget *window)
    : QWidget(window ? window : static_cast<QWidget *>(ui::Window::mainWindow()))
{
    setObjectName(QStringLiteral("QMXCustomStatusBar"));
    if (!parentWidget()) {
        // No window to lie over: a small window of its own at the top of the screen.
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    m_barFrame = statusBarFrame(parentWidget());
    setGeometry(m_barFrame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::statusMessageBackground);
    setPalette(pal);

    const QPixmap point = platform::Bundle::hasImage(QStringLiteral("StatusBarPoint"))
                              ? platform::Bundle::image(QStringLiteral("StatusBarPoint"))
                              : platform::Bundle::placeholder(QSize(10, 10));
    m_statusPointImage = new QLabel(this);
    m_statusPointImage->setObjectName(QStringLiteral("statusPointImage"));
    m_statusPointImage->setPixmap(point);
    // The size is in logical units: a 20 x 20 pixel picture with a pixel ratio of 2 takes up 10 x
    // 10.
    m_statusPointImage->setGeometry(QRect(QPoint(5, 5), point.deviceIndependentSize().toSize()));
    m_statusPointImage->setVisible(false);

    m_statusMsgLabel = new QLabel(this);
    m_statusMsgLabel->setObjectName(QStringLiteral("statusMsgLabel"));
    m_statusMsgLabel->setGeometry(20, 0, m_barFrame.width(), m_barFrame.height());
    QFont font = m_statusMsgLabel->font();
    font.setPixelSize(12);
    font.setBold(true);
    m_statusMsgLabel->setFont(font);
    QPalette labelPal = m_statusMsgLabel->palette();
    labelPal.setColor(QPalette::WindowText, ui::colors::statusMessageText);
    m_statusMsgLabel->setPalette(labelPal);
    m_statusMsgLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Hidden explicitly, since Qt would otherwise show a child together with its parent window
    // before there is a message.
    QWidget::hide();
}

QMXCustomStatusBar::~QMXCustomStatusBar() = default;

QString QMXCustomStatusBar::text() const { return m_statusMsgLabel->text(); }

void QMXCustomStatusBar::showStatusMessage(const QString &text)
{
    show();
    raise();
    ui::setAlpha(this, 1.0);
    m_statusMsgLabel->clear();
    const QRect full = m_barFrame;
    // The starting frame has to be set before the animation: a bar 20 high at y 0 begins as a line
    // at y 10.
    ui::setFrame(this, lineOf(full));
    // The completion may run after the bar is gone, so it checks this pointer instead of relying
    // on the captured object. The timer below needs no such check: with the bar as its context, it
    // ends with it.
    QPointer<QMXCustomStatusBar> self(this);
    ui::animate(OpenMs / 1000.0, [this, full] { ui::setFrame(this, full); }, [self, text](bool) {
        if (!self)
            return;
        // The text comes only once the bar is fully open.
        self->m_statusMsgLabel->setText(text);
        self->m_statusPointImage->setVisible(true);
    });
    // Counted from the request, not from the end of the opening.
    QTimer::singleShot(ShowMs, this, [this] { hideMessage(); });
}

void QMXCustomStatusBar::hideMessage()
{
    m_statusPointImage->setVisible(false);
    ui::setAlpha(this, 1.0);
    m_statusMsgLabel->clear();
    // Taken from the present frame, not from m_barFrame, so a bar asked to close while still
    // opening shrinks from where it is.
    const QRect line = lineOf(ui::frame(this));
    QPointer<QMXCustomStatusBar> self(this);
    ui::animate(OpenMs / 1000.0, [this, line] { ui::setFrame(this, line); }, [self](bool) {
        if (!self)
            return;
        // Hidden at once because deleteLater() frees the bar only when control returns to the
        // event loop.
        self->QWidget::hide();
        // One bar per message: nobody holds on to it.
        self->deleteLater();
    });
}
