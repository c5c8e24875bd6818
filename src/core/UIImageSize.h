#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

class QWidget;

// Picture operations the features share: preparing a picture for upload (drawn at a target size,
// JPEG-compressed below a size limit, written into the program folder under a unique name and
// optionally put into the file cache as a user picture), the aspect-fill thumbnail, and
// screenshots of a view for sharing. The upload preparation uses no widget and may run on any
// thread; the screenshots need the GUI thread.
class UIImageSize {
public:
    static constexpr qsizetype kUploadLimit = 128000;
    // The longest side a picture chosen for upload (a post's, a chat's) is read at: what fits
    // kUploadLimit is smaller still, so a larger read would only cost time and memory.
    static constexpr int kUploadReadSide = 1280;

    // Writes the picture for upload and answers its file name (not the path) in the program
    // folder: "<ms>_<userId>.jpg", or "<ms>_reg.jpg" without a user id. The name is unique within
    // the process. With isSaveCacheData the data is also stored as the user picture of that name.
    // Answers a null QString when the picture cannot be drawn, encoded or written.
    static QString createThumbImage(const QImage &image, const QString &userId, const QSizeF &size,
                                    bool isSaveCacheData = true);

    // One encoding of the compression loop.
    struct EncodeStep {
        QSize size;
        int quality; // 0..100
        qsizetype bytes;
    };
    using Encoder = std::function<QByteArray(const QImage &drawn, int quality)>;
    // The JPEG data of the picture drawn at `size`: first at full quality; while the data exceeds
    // kUploadLimit and the source is larger than 480 x 320 on its long and short side, the size
    // shrinks by 0.85 and the quality becomes kUploadLimit / previous length. A source not larger
    // than that is kept at full quality whatever its length. `encode` replaces the JPEG encoder
    // (tests; the drawn picture it gets lives only during the call); `steps` receives each encoding.
    static QByteArray compressForUpload(const QImage &image, const QSizeF &size, const Encoder &encode = {},
                                        QList<EncodeStep> *steps = nullptr);
    static QByteArray jpegData(const QImage &image, int quality);

    // A picture of exactly `size` that the image fills: scaled by the larger ratio, centred, the
    // overflow cut off.
    static QImage imageByScalingAndCroppingForSize(const QImage &image, const QSize &size);

    // Milliseconds since 1970, as digits.
    static QString currentDateTimeIntervalToString();

    // The view as it looks, at scale 2 on screens denser than 1.5 and 1 otherwise. A view taller
    // than the screen less its 20-point status bar loses its top 20 points (the status bar).
    static QImage screenShotByView(QWidget *view);
    // The part of that screenshot inside `rect` (points).
    static QImage screenShotByView(QWidget *view, const QRectF &rect);
};
