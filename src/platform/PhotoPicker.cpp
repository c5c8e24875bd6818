#include "platform/PhotoPicker.h"

#include "platform/Services.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace platform {

bool DesktopPhotoPicker::isSourceTypeAvailable(ImageSource source) const
{
    return source == ImageSource::PhotoLibrary;
}

PickResult DesktopPhotoPicker::loadPicture(const QString &path)
{
    PickResult r;
    r.filePath = path;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    r.image = reader.read();
    if (r.image.isNull()) {
        r.status = PickResult::Status::Failed;
        r.error = reader.errorString();
    } else {
        r.status = PickResult::Status::Picked;
    }
    return r;
}

void DesktopPhotoPicker::pickImage(ImageSource source, QWidget *parent, const QObject *context, Callback callback)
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
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, guard, hasContext, callback](int result) {
        if (!callback || (hasContext && !guard))
            return;
        const QString file = dialog->selectedFiles().value(0);
        if (result != QDialog::Accepted || file.isEmpty()) {
            callback(PickResult{});
            return;
        }
        callback(loadPicture(file));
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

void TestPhotoPicker::pickImage(ImageSource source, QWidget *, const QObject *context, Callback callback)
{
    m_requests << source;
    PickResult r;
    if (source == ImageSource::Camera && !m_camera) {
        r.status = PickResult::Status::Failed;
        r.error = QStringLiteral("no camera is available");
    } else if (!m_results.isEmpty()) {
        r = m_results.takeFirst();
    }
    if (callback)
        callLater(context, [callback, r] { callback(r); });
}

} // namespace platform
