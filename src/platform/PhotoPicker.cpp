#include "platform/PhotoPicker.h"

#include "platform/Services.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace platform {

// Where a worker hands a read picture back: the picker while it lives. The picker's destructor
// clears it under the lock, so a worker never posts to a picker that is going.
struct PickDelivery {
    QMutex mutex;
    QObject *target = nullptr;
};

PickResult PhotoPicker::loadPicture(const QString &path, int maxSide)
{
    const int side = maxSide > 0 ? maxSide : kDefaultMaxSide;
    PickResult r;
    r.filePath = path;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size as stored (before the orientation tag turns it): scaled so that its longer side,
    // which stays the longer one when turned, fits. A decoder that can (JPEG) decodes at that
    // size directly, and only the small picture is ever held.
    const QSize stored = reader.size();
    const int longer = std::max(stored.width(), stored.height());
    if (stored.isValid() && longer > side) {
        const double scale = double(side) / double(longer);
        reader.setScaledSize(QSize(std::max(1, int(std::lround(stored.width() * scale))),
                                   std::max(1, int(std::lround(stored.height() * scale)))));
    }
    r.image = reader.read();
    if (r.image.isNull()) {
        r.status = PickResult::Status::Failed;
        r.error = reader.errorString();
    } else {
        r.status = PickResult::Status::Picked;
    }
    return r;
}

DesktopPhotoPicker::DesktopPhotoPicker(QObject *parent)
    : PhotoPicker(parent), m_delivery(std::make_shared<PickDelivery>())
{
    m_delivery->target = this;
}

DesktopPhotoPicker::~DesktopPhotoPicker()
{
    // A read still running finds no one to answer; it ends in the global pool, which every
    // program waits for before main() returns.
    QMutexLocker lock(&m_delivery->mutex);
    m_delivery->target = nullptr;
}

bool DesktopPhotoPicker::isSourceTypeAvailable(ImageSource source) const
{
    return source == ImageSource::PhotoLibrary;
}

void DesktopPhotoPicker::readPicture(const QString &path, int maxSide, const QObject *context, Callback callback)
{
    QPointer<const QObject> guard(context);
    const bool hasContext = context != nullptr;
    QThreadPool::globalInstance()->start([delivery = m_delivery, path, maxSide, guard, hasContext, callback] {
        PickResult result = loadPicture(path, maxSide);
        QMutexLocker lock(&delivery->mutex);
        if (!delivery->target)
            return;
        QMetaObject::invokeMethod(
            delivery->target,
            [guard, hasContext, callback, result = std::move(result)] {
                if (callback && !(hasContext && !guard))
                    callback(result);
            },
            Qt::QueuedConnection);
    });
}

void DesktopPhotoPicker::pickImage(ImageSource source, QWidget *parent, const QObject *context, Callback callback,
                                   int maxSide)
{
    if (source == ImageSource::Camera) {
        if (callback)
            callLater(context, [callback] {
                PickResult r;
                r.status = PickResult::Status::Failed;
                r.error = QStringLiteral("no camera is available");
                callback(r);
            });
        return;
    }

    // Opened window-modal and left to run: the event loop goes on, so timers, sockets and tests
    // keep working while the user chooses.
    auto *dialog = new QFileDialog(parent, QStringLiteral("选择照片"));
    dialog->setObjectName(QStringLiteral("qmx_photo_picker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        dialog->setDirectory(pictures.first());

    QPointer<const QObject> guard(context);
    const bool hasContext = context != nullptr;
    QPointer<DesktopPhotoPicker> self(this);
    QObject::connect(dialog, &QDialog::finished, dialog, [self, dialog, guard, hasContext, callback, maxSide](int result) {
        if (!callback || (hasContext && !guard))
            return;
        const QString file = dialog->selectedFiles().value(0);
        if (result != QDialog::Accepted || file.isEmpty()) {
            callback(PickResult{});
            return;
        }
        // A camera's photo takes a while to decode: the window stays responsive meanwhile.
        if (self)
            self->readPicture(file, maxSide, guard.data(), callback);
    });
    dialog->open();
}

void DesktopPhotoPicker::saveImage(const QImage &image, const QObject *context, SaveCallback done)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    bool saved = false;
    if (!image.isNull() && !folder.isEmpty() && QDir().mkpath(folder)) {
        // A new name each time: an earlier picture is never replaced.
        const QString stem = QStringLiteral("QMXquillmarsh_%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
        QString path = QDir(folder).filePath(stem + QStringLiteral(".png"));
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = QDir(folder).filePath(QStringLiteral("%1_%2.png").arg(stem).arg(n));
        saved = image.save(path, "PNG");
    }
    if (done)
        callLater(context, [done, saved] { done(saved); });
}

void TestPhotoPicker::saveImage(const QImage &image, const QObject *context, SaveCallback done)
{
    const bool saved = m_saveSucceeds && !image.isNull();
    if (saved)
        m_saved << image;
    if (done)
        callLater(context, [done, saved] { done(saved); });
}

bool TestPhotoPicker::isSourceTypeAvailable(ImageSource source) const
{
    return source == ImageSource::PhotoLibrary || m_camera;
}

void TestPhotoPicker::pickImage(ImageSource source, QWidget *, const QObject *context, Callback callback, int maxSide)
{
    m_requests << source;
    m_maxSides << maxSide;
    PickResult r;
    if (source == ImageSource::Camera && !m_camera) {
        r.status = PickResult::Status::Failed;
        r.error = QStringLiteral("no camera is available");
    } else if (!m_results.isEmpty()) {
        const Queued next = m_results.takeFirst();
        if (!next.file.isEmpty()) {
            m_reader.readPicture(next.file, maxSide, context, std::move(callback));
            return;
        }
        r = next.result;
    }
    if (callback)
        callLater(context, [callback, r] { callback(r); });
}

} // namespace platform
