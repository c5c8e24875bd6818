#include "core/UIImageSize.h"

#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"
#include "platform/ViewController.h" // Window.h keeps a QPointer to it
#include "platform/Window.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

QSize pixelSize(const QSizeF &size)
{
    return QSize(qMax(0, qRound(size.width())), qMax(0, qRound(size.height())));
}

struct FreeStore {
    void operator()(uchar *p) const { std::free(p); }
};
using Store = std::unique_ptr<uchar, FreeStore>;

// Asks the system to back a large buffer with huge pages where it can: a camera photo's canvas or
// encoded data otherwise takes thousands of page faults when it is first written.
void preferHugePages(void *data, qsizetype size)
{
#ifdef Q_OS_LINUX
    constexpr quintptr huge = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(data) + huge - 1) & ~(huge - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

// The picture drawn (stretched) into an opaque canvas of `size`: JPEG keeps no transparency, and
// white reads better than black behind a transparent picture. An opaque picture already at that
// size is encoded as it is. The canvas lives in `store`, which the steps of one compression share:
// a camera photo's canvas is tens of megabytes, and touching fresh pages for every step cost more
// than the drawing and the encoding together.
QImage drawAt(const QImage &image, const QSize &size, Store &store, qsizetype &storeSize)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    if (image.size() == size && !image.hasAlphaChannel() && image.depth() == 32)
        return image;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const qsizetype needed = bytesPerLine * size.height();
    if (needed / bytesPerLine != size.height())
        return QImage();
    if (storeSize < needed) {
        constexpr qsizetype align = 2 * 1024 * 1024;
        const qsizetype rounded = (needed + align - 1) / align * align;
        store.reset(static_cast<uchar *>(std::aligned_alloc(align, size_t(rounded))));
        storeSize = store ? rounded : 0;
        if (!store)
            return QImage();
        preferHugePages(store.get(), rounded);
    }
    QImage canvas(store.get(), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32);
    if (image.hasAlphaChannel())
        canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    p.end();
    return canvas;
}

// A millisecond stamp never handed out before in this process, so two pictures prepared in the
// same millisecond get different names.
qint64 uniqueStamp()
{
    static std::atomic<qint64> last{0};
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 prev = last.load();
    for (;;) {
        const qint64 next = now > prev ? now : prev + 1;
        if (last.compare_exchange_weak(prev, next))
            return next;
    }
}

} // namespace

QByteArray UIImageSize::jpegData(const QImage &image, int quality)
{
    if (image.isNull())
        return QByteArray();
    QByteArray data;
    // Room for the largest likely result up front: growing a camera photo's data step by step
    // copied it over and over. Pages never written cost nothing, and the unused room is given back.
    data.reserve(qsizetype(image.width()) * image.height() * 3 / 2 + 4096);
    preferHugePages(data.data(), data.capacity());
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", qBound(0, quality, 100)))
        return QByteArray();
    buffer.close();
    data.squeeze();
    return data;
}

QByteArray UIImageSize::compressForUpload(const QImage &image, const QSizeF &size, const Encoder &encode,
                                          QList<EncodeStep> *steps)
{
    const Encoder encoder = encode ? encode : Encoder(&UIImageSize::jpegData);
    QSizeF target = size;
    QSize px = pixelSize(target);
    Store store;
    qsizetype storeSize = 0;
    QByteArray data = encoder(drawAt(image, px, store, storeSize), 100);
    if (steps)
        steps->append({px, 100, data.size()});
    if (data.isEmpty())
        return QByteArray();

    const QSizeF source = image.deviceIndependentSize();
    const qreal longer = qMax(source.width(), source.height());
    const qreal shorter = qMin(source.width(), source.height());
    // Small sources are sent as they are: shrinking them further would spoil them.
    while (data.size() > kUploadLimit && longer > 480 && shorter > 320) {
        target *= 0.85;
        px = pixelSize(target);
        if (px.isEmpty())
            return QByteArray();
        const float ratio = float(kUploadLimit) / float(data.size());
        const int quality = qBound(0, int(ratio * 100.0f), 100);
        data = encoder(drawAt(image, px, store, storeSize), quality);
        if (steps)
            steps->append({px, quality, data.size()});
        if (data.isEmpty())
            return QByteArray();
    }
    return data;
}

QString UIImageSize::createThumbImage(const QImage &image, const QString &userId, const QSizeF &size,
                                      bool isSaveCacheData)
{
    const QByteArray data = compressForUpload(image, size);
    if (data.isEmpty())
        return QString();
    const QString stamp = QString::number(uniqueStamp());
    // The data is JPEG, and the name says so.
    const QString name = userId.isEmpty() ? stamp + QStringLiteral("_reg.jpg")
                                          : stamp + QLatin1Char('_') + QMXCacheManager::safeFileName(userId)
            + QStringLiteral(".jpg");
    QFile file(CommonUtil::TTPathForDocumentsResourceEtag(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        file.close();
        file.remove();
        return QString();
    }
    file.close();
    if (isSaveCacheData)
        QMXCacheManager::storeDataForUserImage(data, name);
    return name;
}

QImage UIImageSize::imageByScalingAndCroppingForSize(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    if (image.size() == size)
        return image;
    const qreal wf = qreal(size.width()) / image.width();
    const qreal hf = qreal(size.height()) / image.height();
    const qreal factor = qMax(wf, hf);
    const QSizeF scaled(image.width() * factor, image.height() * factor);
    const QPointF origin((size.width() - scaled.width()) / 2.0, (size.height() - scaled.height()) / 2.0);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(origin, scaled), image);
    p.end();
    return out;
}

QString UIImageSize::currentDateTimeIntervalToString()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

QImage UIImageSize::screenShotByView(QWidget *view)
{
    if (!view || view->size().isEmpty())
        return QImage();
    const QScreen *screen = view->screen();
    const qreal scale = (screen && screen->devicePixelRatio() > 1.5) ? 2.0 : 1.0;
    const QSize size = view->size();
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);

    const int statusBar = ui::StatusBar::Height;
    const int screenHeight = ui::Window::mainScreenBounds().height();
    if (size.height() > screenHeight - statusBar) {
        QImage cut = image.copy(0, int(statusBar * scale), image.width(), image.height() - int(statusBar * scale));
        cut.setDevicePixelRatio(scale);
        return cut;
    }
    return image;
}

QImage UIImageSize::screenShotByView(QWidget *view, const QRectF &rect)
{
    const QImage shot = screenShotByView(view);
    if (shot.isNull())
        return QImage();
    const qreal scale = shot.devicePixelRatio();
    const QRect px = QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale)
                         .toAlignedRect()
                         .intersected(shot.rect());
    QImage part = shot.copy(px);
    part.setDevicePixelRatio(scale);
    return part;
}
