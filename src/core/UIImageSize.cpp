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

namespace {

QSize pixelSize(const QSizeF &size)
{
    return QSize(qMax(0, qRound(size.width())), qMax(0, qRound(size.height())));
}

// The picture drawn (stretched) into an opaque canvas of `size`: JPEG keeps no transparency, and
// white reads better than black behind a transparent picture.
QImage drawAt(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    QImage canvas(size, QImage::Format_RGB32);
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
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", qBound(0, quality, 100)))
        return QByteArray();
    return data;
}

QByteArray UIImageSize::compressForUpload(const QImage &image, const QSizeF &size, const Encoder &encode,
                                          QList<EncodeStep> *steps)
{
    const Encoder encoder = encode ? encode : Encoder(&UIImageSize::jpegData);
    QSizeF target = size;
    QSize px = pixelSize(target);
    QByteArray data = encoder(drawAt(image, px), 100);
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
        data = encoder(drawAt(image, px), quality);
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
