/*
 * Zooms a small picture into an overlay on the current screen and swaps in the full picture when
 * it is available. A tap makes the manager ask its delegate for the start picture, the parent
 * screen, the landing frame and a cached file, in that order. If no cached file can be shown and
 * the download flag is set, the request goes through PicScalingFocus to its own delegate, which is
 * expected to come back with loadImageWithURL. Closing the overlay clears the manager's pointers,
 * so late results find nothing to change.
 */
#include "toolkit/PicScalingFocus.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXCacheManager.h"
#include "core/QMXRootNavigationController.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "platform/Window.h"
#include "toolkit/QMXImageDownloader.h"
#include "toolkit/QMXZoomingImageView.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>

// ---- the tap-to-zoom component ----

QMXFocusManager::QMXFocusManager(QObject *parent) : QObject(parent) {}

QMXFocusManager::~QMXFocusManager()
{
    // The overlay is a child of the screen, not of the manager, so it has to be deleted here. If
    // the screen went first, the QPointer is null and the delete does nothing.
    delete m_overlay.data();
}

void QMXFocusManager::installOnView(QWidget *view)
{
    if (!view)
        return;
    auto *tap = new ui::TapGestureRecognizer(view);
    QPointer<QWidget> guard(view);
    tap->setTarget([this, guard](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Recognized && guard)
            focusOnView(guard);
    });
    tap->addTo(view);
}

void QMXFocusManager::focusOnView(QWidget *view)
{
    // One zoom at a time: while an overlay is open, further calls are ignored.
    if (!m_delegate || m_overlay)
        return;
    // This question must come first: in answering it PicScalingFocus stores the tapped view and
    // sets the download flag, which the later steps use.
    const QImage start = m_delegate->focusImageForView(this, view);
    if (start.isNull())
        return;
    QWidget *screen = m_delegate->focusParentScreen(this);
    if (!screen)
        screen = view->window();
    m_downloadArgument = QVariant::fromValue(static_cast<QObject *>(view));
    m_zoomInstalled = false;
    m_overlay = new QWidget(screen);
    m_overlay->setObjectName(QStringLiteral("focusView"));
    m_overlay->setAutoFillBackground(true);
    QPalette pal = m_overlay->palette();
    pal.setColor(QPalette::Window, ui::colors::photoBackground);
    m_overlay->setPalette(pal);
    m_overlay->setGeometry(screen->rect());
    m_overlay->installEventFilter(this);
    m_mainImageView = new QMXZoomingImageView(m_overlay);
    m_mainImageView->setImage(start);
    // The copy starts exactly over the small picture. mapTo requires the screen to be an ancestor
    // of the view.
    m_mainImageView->setGeometry(view->mapTo(screen, QPoint(0, 0)).x(), view->mapTo(screen, QPoint(0, 0)).y(),
                                 view->width(), view->height());
    m_overlay->show();
    m_overlay->raise();
    m_mainImageView->show();
    const QRect target = m_delegate->focusFinalFrame(this);
    ui::animate(0.3, [this, target] { ui::setFrame(m_mainImageView, target); });

    const QString local = m_delegate->focusLocalPathForFullImage(this);
    if (!local.isEmpty()) {
        QFile file(local);
        if (file.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened or decoded falls through to the download check below;
            // only a usable picture returns early.
            const QImage full = QImage::fromData(file.readAll());
            if (!full.isNull()) {
                m_mainImageView->setImage(full);
                installZoomView();
                return;
            }
        }
    }
    if (m_downloadFlag)
        m_delegate->focusDownloadRequested(this, m_downloadArgument);
}

void QMXFocusManager::installZoomView()
{
    // A download can finish after the user has closed the picture; then there is nothing to
    // enlarge.
    if (!m_overlay || !m_mainImageView)
        return;
    m_zoomInstalled = true;
    // The opening flight may still be running towards the landing frame; it is stopped before the
    // picture is given the whole overlay.
    ui::removeAllAnimations(m_mainImageView);
    ui::setFrame(m_mainImageView, m_overlay->rect());
}

void QMXFocusManager::defocus()
{
    if (!m_overlay)
        return;
    m_overlay->hide();
    // Deletion waits for the event loop, but the pointers are cleared at once, so a new zoom can
    // start before the old overlay is gone.
    m_overlay->deleteLater();
    m_overlay = nullptr;
    m_mainImageView = nullptr;
    m_zoomInstalled = false;
    if (m_delegate)
        m_delegate->focusViewRemoved(this);
}

void QMXFocusManager::startActivityIndicator()
{
    if (m_mainImageView)
        m_mainImageView->startAnimating();
}

void QMXFocusManager::stopActivityIndicator()
{
    if (m_mainImageView)
        m_mainImageView->stopAnimating();
}

bool QMXFocusManager::isActivityIndicatorAnimating() const
{
    return m_mainImageView && m_mainImageView->isAnimating();
}

bool QMXFocusManager::eventFilter(QObject *watched, QEvent *event)
{
    // Queued so that the overlay finishes handling its own release event before it is hidden. A
    // second queued call finds no overlay and returns.
    if (watched == m_overlay && event->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(this, &QMXFocusManager::defocus, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

// ---- the screen's side ----

PicScalingFocus::PicScalingFocus(QWidget *parent) : QMXBaseView(parent)
{
    m_focusManager = new QMXFocusManager(this);
    m_focusManager->setDelegate(this);
    hide();
}

PicScalingFocus::~PicScalingFocus()
{
    removeAllQMXHttpRequest();
    // The manager can outlive this destructor body, as a child freed later or as one set from
    // outside, so it must not keep a pointer to this delegate.
    if (m_focusManager)
        m_focusManager->setDelegate(nullptr);
}

QRect PicScalingFocus::finalFrameForScreen(QSize screen)
{
    const int w = screen.width();
    const int h = screen.height();
    // A 375 by 667 screen gives y 166 and height 333, fractions cut off. A height of exactly 480
    // takes the fixed branch: y 96, height 284.
    if (h > 480)
        return QRect(0, int(h * 0.25), w, int(h * 0.5));
    return QRect(0, h / 5, w, 284);
}

static QWidget *topScreen()
{
    auto *app = QMXAppDelegate::instance();
    ui::NavigationController *navigation = app ? app->navigation() : nullptr;
    return navigation ? navigation->topViewController() : nullptr;
}

QImage PicScalingFocus::focusImageForView(QMXFocusManager *manager, QWidget *view)
{
    if (!m_delegate)
        return {};
    const QImage image = m_delegate->picScalingFocusOnTouchPic(this, view);
    if (image.isNull())
        return {};
    m_focusManager = manager;
    m_tappedView = view;
    // Computed after the delegate call because the screen sets picPath during it. An empty path
    // never asks for a download.
    manager->setDownloadFlag(!m_picPath.isEmpty() && QMXCacheManager::dataForKey(m_picPath).isNull());
    return image;
}

QRect PicScalingFocus::focusFinalFrame(QMXFocusManager *)
{
    QWidget *screen = focusParentScreen(nullptr);
    return finalFrameForScreen(screen ? screen->size() : ui::Window::mainScreenBounds().size());
}

QWidget *PicScalingFocus::focusParentScreen(QMXFocusManager *)
{
    // The top screen of the navigation wins; the tapped view's window is used only when there is
    // no navigation or no top screen.
    if (QWidget *top = topScreen())
        return top;
    return m_tappedView ? m_tappedView->window() : nullptr;
}

QString PicScalingFocus::focusLocalPathForFullImage(QMXFocusManager *)
{
    // An empty answer means "not cached" and sends the manager on to its download check.
    if (!m_picPath.isEmpty() && !QMXCacheManager::dataForURL(m_picPath).isNull())
        return QMXCacheManager::cachePathForPath(m_picPath);
    return {};
}

void PicScalingFocus::focusDownloadRequested(QMXFocusManager *, const QVariant &argument)
{
    if (m_delegate)
        m_delegate->picScalingFocusDownloadFile(this, argument);
}

void PicScalingFocus::focusEditButtonClicked(QMXFocusManager *, const QImage &image)
{
    if (m_delegate)
        m_delegate->picScalingFocusEditBtnClicked(this, image);
}

void PicScalingFocus::focusViewRemoved(QMXFocusManager *)
{
    if (m_delegate)
        m_delegate->focusManagerUninstall();
}

void PicScalingFocus::loadImageWithURL(const QString &url)
{
    if (url.isEmpty() || !m_focusManager)
        return;
    // Cleared for each load, so the flag speaks of the latest one and not of an earlier failure.
    m_lastLoadFailed = false;
    const QByteArray cached = QMXCacheManager::dataForURL(url);
    if (!cached.isNull()) {
        if (QMXZoomingImageView *main = m_focusManager->mainImageView())
            main->setImage(QImage::fromData(cached));
        m_focusManager->installZoomView();
        return;
    }
    // The callbacks keep the manager that was current when the load began, and do nothing to the
    // zoom if it has been destroyed meanwhile.
    QPointer<QMXFocusManager> manager = m_focusManager;
    QMXImageDownloader::get(
        url, this, this,
        [this, manager](QMXImageRequest *, const QByteArray &data) {
            if (!manager)
                return;
            const QImage full = QImage::fromData(data);
            // Data that arrives but is not a picture shows the broken picture, filling the overlay
            // like a good one; lastLoadFailed stays false, since the download itself succeeded.
            if (QMXZoomingImageView *main = manager->mainImageView())
                main->setImage(full.isNull() ? platform::Bundle::image(BadImage).toImage() : full);
            manager->installZoomView();
            manager->stopActivityIndicator();
        },
        [this, manager](QMXImageRequest *) {
            m_lastLoadFailed = true;
            if (!manager)
                return;
            // Stop the spinner too: a picture that will not come should not look as if it might.
            manager->stopActivityIndicator();
            // The zoom view is not installed here, so the broken picture keeps the landing frame.
            if (QMXZoomingImageView *main = manager->mainImageView())
                main->setImage(platform::Bundle::image(BadImage).toImage());
        });
    m_focusManager->startActivityIndicator();
}
