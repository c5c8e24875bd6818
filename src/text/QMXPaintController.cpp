/*
 * Builds a full-screen page with a title bar above a paint canvas and runs one send at a time.
 * setFinalImage loads the picture, makes this page the host of the canvas's panels and raises
 * m_ready, without which a send click returns at once. A send click encodes the canvas, clears
 * m_ready and asks the delegate. If the delegate answers true, the page stays open with its
 * progress showing until finish or notSent is called, and both raise m_ready again.
 */
#include "text/QMXPaintController.h"

#include "core/UIImageSize.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

namespace {

QPushButton *paintTitleButton(const QString &text, const QRect &frame, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(frame);
    button->setFont(ui::systemFont(16));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                         "QPushButton:pressed{color:%2;}QPushButton:disabled{color:%3;}")
                              .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark),
                                   ui::colors::css(ui::colors::paintToolTitle)));
    return button;
}

} // namespace

QMXPaintController::QMXPaintController(QWidget *parent) : QMXBaseViewController(parent)
{
    setCanDragBack(false);
    const QRect screen = ui::Window::mainScreenBounds();
    const int width = screen.width();
    const int height = screen.height();
    resize(width, height);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::paintCanvas);
    setPalette(pal);

    auto *bar = new QWidget(this);
    bar->setGeometry(0, 0, width, ui::metrics::titleBarHeight);
    bar->setAutoFillBackground(true);
    QPalette barPal = bar->palette();
    barPal.setColor(QPalette::Window, ui::colors::paintTitleBar);
    bar->setPalette(barPal);
    const int y = ui::metrics::statusBarHeight;
    m_titleLabel = new QLabel(QStringLiteral("编辑图片"), bar);
    // The title keeps 10 clear of the 60 wide button on either side: on a width of 320 it runs
    // from 70 to 250, and the send button starts at 260.
    m_titleLabel->setGeometry(70, y, width - 140, ui::metrics::navigationBarHeight);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(ui::systemFont(18, true));
    ui::setTextColor(m_titleLabel, ui::colors::textOnDark);
    m_leftBtn = paintTitleButton(QStringLiteral("取消"), QRect(0, y, 60, ui::metrics::navigationBarHeight), bar);
    m_rightBtn = paintTitleButton(QStringLiteral("发送"), QRect(width - 60, y, 60, ui::metrics::navigationBarHeight), bar);
    connect(m_leftBtn, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    // The canvas between the title bar and the tool bar.
    m_paintView = new QMXPaintView(
        QRect(0, ui::metrics::titleBarHeight, width, height - ui::metrics::titleBarHeight - QMXPaintView::ToolBarHeight),
        this);
    m_paintView->show();
}

QMXPaintController::~QMXPaintController() = default;

void QMXPaintController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // A swipe must not close the editor over a half-made picture.
    setCanDragBack(false);
}

void QMXPaintController::setFinalImage(const QImage &image)
{
    m_paintView->setImage(image);
    // The panels become children of this page, not of the canvas, so they can slide over its whole
    // height.
    m_paintView->setSuperView(this);
    m_ready = true;
}

void QMXPaintController::setImageContentMode(PaintImageView::ContentMode mode)
{
    m_paintView->imageView()->setContentMode(mode);
}

// Does nothing when the page is not being presented, so finish and cancel may both call it.
void QMXPaintController::close()
{
    if (presentingViewController())
        dismissViewController(true);
}

// Restores the send button and m_ready before closing, so the page can send again if it is shown
// once more.
void QMXPaintController::finish()
{
    m_rightBtn->setEnabled(true);
    m_ready = true;
    dismissProgress();
    close();
}

void QMXPaintController::notSent(const QString &message)
{
    m_rightBtn->setEnabled(true);
    m_ready = true;
    dismissProgress();
    if (!message.isEmpty())
        showToastCenterInView(message, this);
}

void QMXPaintController::leftButtonClicked()
{
    m_paintView->cleanPaint();
    dismissProgress();
    close();
}

QByteArray QMXPaintController::sendData() const
{
    return UIImageSize::jpegData(m_paintView->getPaintViewImage(), 100);
}

void QMXPaintController::rightButtonClicked()
{
    if (!m_ready)
        return;
    const QByteArray jpeg = sendData();
    if (!m_delegate) {
        finish();
        return;
    }
    // Cleared before the delegate is asked, so another send click returns early while this one is
    // under way. On a false answer finish() raises it again.
    m_ready = false;
    if (m_delegate->QMXPaintNeedSend(jpeg)) {
        showProgress(SendingText, SendingDetail);
        m_rightBtn->setEnabled(false);
    } else {
        finish();
    }
}
