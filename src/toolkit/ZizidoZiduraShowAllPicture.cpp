#include "toolkit/ZizidoZiduraShowAllPicture.h"

#include "core/QMXCacheManager.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// The picture that grows and shrinks: black, the picture scaled to fit in the middle.
class ZoomPicture : public QWidget {
public:
    ZoomPicture(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image)
    {
        setObjectName(QStringLiteral("zoomPicture"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), ui::colors::photoBackground);
        if (m_image.isNull())
            return;
        const QSize fit = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

ZizidoZiduraShowAllPicture::ZizidoZiduraShowAllPicture(QWidget *stage) : QObject(stage), m_stage(stage) {}

ZizidoZiduraShowAllPicture::~ZizidoZiduraShowAllPicture()
{
    // The browser and the zoom picture live on the window, not on the stage: they go with us.
    delete m_bgImageView.data();
    delete m_browser.data();
}

QWidget *ZizidoZiduraShowAllPicture::window() const { return m_stage ? m_stage->window() : nullptr; }

QRect ZizidoZiduraShowAllPicture::fullFrame() const
{
    const QWidget *w = window();
    return w ? w->rect() : QRect();
}

QWidget *ZizidoZiduraShowAllPicture::makeZoomPicture(const QImage &image, const QRect &frame)
{
    dropZoomPicture();
    auto *zoom = new ZoomPicture(image, window());
    ui::setFrame(zoom, frame);
    zoom->show();
    zoom->raise();
    m_bgImageView = zoom;
    return zoom;
}

void ZizidoZiduraShowAllPicture::showPicViewWithUrlArray(const QStringList &urls, int index, QWidget *imageView)
{
    if (urls.isEmpty() || m_isShowPicture || !window() || index < 0 || index >= urls.size())
        return;
    m_isShowPicture = true;
    m_closing = false;
    m_urls = urls;
    m_dismissFrame = imageView ? QRect(imageView->mapTo(window(), QPoint(0, 0)), imageView->size())
                               : QRect(fullFrame().center(), QSize(1, 1));
    QWidget *zoom = makeZoomPicture(QImage::fromData(QMXCacheManager::dataForURL(urls.at(index))), m_dismissFrame);
    QList<MWPhoto *> photos;
    for (const QString &url : urls)
        photos << MWPhoto::photoForAddress(url);
    auto *browser = new QMXPhotoBrowser(photos);
    browser->setObjectName(QStringLiteral("showAllPictureBrowser"));
    browser->setTapToClose(true);
    browser->hide();
    // At the tapped picture already, so that it and its neighbours load during the zoom.
    browser->setCurrentPageIndex(index);
    m_browser = browser;
    connect(browser, &QMXPhotoBrowser::closedOnPhoto, this, &ZizidoZiduraShowAllPicture::photoBrowserDidDismiss);
    connect(browser, &QObject::destroyed, this, &ZizidoZiduraShowAllPicture::browserGone);
    const QPointer<ZizidoZiduraShowAllPicture> self(this);
    ui::animate(ZoomSeconds, [this, zoom] { ui::setFrame(zoom, fullFrame()); },
                [self, index](bool) {
                    if (!self || !self->m_browser || !self->window())
                        return;
                    self->m_browser->showInWindow(self->window(), index);
                    self->dropZoomPicture();
                });
}

void ZizidoZiduraShowAllPicture::photoBrowserDidDismiss(const QImage &image, int)
{
    if (!m_isShowPicture || !window())
        return;
    m_closing = true;
    QWidget *zoom = makeZoomPicture(image, fullFrame());
    const QPointer<ZizidoZiduraShowAllPicture> self(this);
    // Back onto the thumbnail tapped at the start, whichever picture was shown last.
    ui::animate(ZoomSeconds, [this, zoom] { ui::setFrame(zoom, m_dismissFrame); },
                [self](bool) {
                    if (self)
                        self->becomeIdle();
                });
}

void ZizidoZiduraShowAllPicture::browserGone()
{
    // Left without its close event (its window closed, the screen taken away): idle at once.
    if (m_isShowPicture && !m_closing)
        becomeIdle();
}

void ZizidoZiduraShowAllPicture::dropZoomPicture()
{
    // Later: this may run inside the zoom picture's own animation.
    if (QWidget *zoom = m_bgImageView.data()) {
        zoom->hide();
        zoom->deleteLater();
    }
    m_bgImageView = nullptr;
}

void ZizidoZiduraShowAllPicture::becomeIdle()
{
    dropZoomPicture();
    m_isShowPicture = false;
    m_closing = false;
    emit finished();
}
