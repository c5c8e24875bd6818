#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace platform {

enum class ImageSource { PhotoLibrary, Camera };

struct PickResult {
    enum class Status { Picked, Cancelled, Failed };
    Status status = Status::Cancelled;
    QImage image;     // the picture when picked
    QString filePath; // where it came from, when it came from a file
    QString error;    // why it failed

    bool picked() const { return status == Status::Picked; }
};

// Pictures from the photo library or the camera. A pick never blocks: the callback runs later
// on the main thread, exactly once, unless `context` (when given) has been destroyed by then.
class PhotoPicker : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const PickResult &)>;

    using QObject::QObject;

    virtual bool isSourceTypeAvailable(ImageSource source) const = 0;
    // `parent` is the window the picker belongs to (it may be null).
    virtual void pickImage(ImageSource source, QWidget *parent, const QObject *context, Callback callback) = 0;
    // Keeps a picture in the photo library; `done` (true when kept) runs later on the main thread,
    // exactly once, unless `context` has been destroyed by then.
    using SaveCallback = std::function<void(bool saved)>;
    virtual void saveImage(const QImage &image, const QObject *context, SaveCallback done) = 0;
};

// The desktop's: the library is a file dialog for pictures; there is no camera (the pick fails
// with an error). Saved pictures go to the user's pictures folder as PNG files with new names.
class DesktopPhotoPicker : public PhotoPicker {
    Q_OBJECT
public:
    using PhotoPicker::PhotoPicker;

    bool isSourceTypeAvailable(ImageSource source) const override;
    void pickImage(ImageSource source, QWidget *parent, const QObject *context, Callback callback) override;
    void saveImage(const QImage &image, const QObject *context, SaveCallback done) override;

    // Reads the picture at `path` (turned upright by its orientation tag) into a result.
    static PickResult loadPicture(const QString &path);
};

// Scripted for tests: each pick answers the next queued result (Cancelled when none is queued);
// saved pictures are only recorded (and the save answers `setSaveSucceeds`).
class TestPhotoPicker : public PhotoPicker {
    Q_OBJECT
public:
    using PhotoPicker::PhotoPicker;

    bool isSourceTypeAvailable(ImageSource source) const override;
    void pickImage(ImageSource source, QWidget *parent, const QObject *context, Callback callback) override;

    void setCameraAvailable(bool available) { m_camera = available; }
    void queueResult(const PickResult &result) { m_results << result; }
    QList<ImageSource> requests() const { return m_requests; }
    void saveImage(const QImage &image, const QObject *context, SaveCallback done) override;
    QList<QImage> savedImages() const { return m_saved; }
    void setSaveSucceeds(bool succeeds) { m_saveSucceeds = succeeds; }

private:
    QList<QImage> m_saved;
    bool m_saveSucceeds = true;
    bool m_camera = false;
    QList<PickResult> m_results;
    QList<ImageSource> m_requests;
};

} // namespace platform
