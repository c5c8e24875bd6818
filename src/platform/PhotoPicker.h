#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace platform {

struct PickDelivery;

enum class ImageSource { PhotoLibrary, Camera };

struct PickResult {
    enum class Status { Picked, Cancelled, Failed };
    Status status = Status::Cancelled;
    QImage image;     // the picture when picked
    QString filePath; // where it came from, when it came from a file
    QString error;    // why it failed

    bool picked() const { return status == Status::Picked; }
    // Failed on a file that holds no picture this program can read (a camera missing is no such
    // failure).
    bool unreadable() const { return status == Status::Failed && !filePath.isEmpty(); }
};

// What every screen says when a chosen file holds no picture it can read.
inline const QString kPictureUnreadableText = QStringLiteral("无法读取这张图片");

// Pictures from the photo library or the camera. A pick never blocks: the callback runs later
// on the main thread, exactly once, unless `context` (when given) has been destroyed by then.
//
// A picture is read at the size it is used at: a caller names the longest side it needs
// (`maxSide`; 0 for kDefaultMaxSide) and a larger picture is decoded scaled down to it, so a photo
// of any camera is taken (a phone's 48 megapixels decoded at full size would pass the image
// reader's memory limit) at a fraction of the time and memory. The file is read on a worker of
// the global thread pool, never on the main thread.
class PhotoPicker : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const PickResult &)>;
    // Larger than any screen of the program shows a picture.
    static constexpr int kDefaultMaxSide = 2048;

    using QObject::QObject;

    virtual bool isSourceTypeAvailable(ImageSource source) const = 0;
    // `parent` is the window the picker belongs to (it may be null).
    virtual void pickImage(ImageSource source, QWidget *parent, const QObject *context, Callback callback,
                           int maxSide = 0) = 0;

    // Reads the picture at `path`, turned upright by its orientation tag and scaled down (never up)
    // so that its longer side is at most `maxSide` (0: kDefaultMaxSide). Any thread.
    static PickResult loadPicture(const QString &path, int maxSide = 0);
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
    explicit DesktopPhotoPicker(QObject *parent = nullptr);
    ~DesktopPhotoPicker() override;

    bool isSourceTypeAvailable(ImageSource source) const override;
    void pickImage(ImageSource source, QWidget *parent, const QObject *context, Callback callback,
                   int maxSide = 0) override;
    void saveImage(const QImage &image, const QObject *context, SaveCallback done) override;

    // Reads the file on a worker and answers on the main thread, as a pick from the library does
    // once a file is chosen.
    void readPicture(const QString &path, int maxSide, const QObject *context, Callback callback);

private:
    std::shared_ptr<PickDelivery> m_delivery;
};

// Scripted for tests: each pick answers the next queued result (Cancelled when none is queued), or
// reads the next queued file as the desktop's picker reads a chosen one; saved pictures are only
// recorded (and the save answers `setSaveSucceeds`).
class TestPhotoPicker : public PhotoPicker {
    Q_OBJECT
public:
    using PhotoPicker::PhotoPicker;

    bool isSourceTypeAvailable(ImageSource source) const override;
    void pickImage(ImageSource source, QWidget *parent, const QObject *context, Callback callback,
                   int maxSide = 0) override;

    void setCameraAvailable(bool available) { m_camera = available; }
    void queueResult(const PickResult &result) { m_results << Queued{result, QString()}; }
    // The next pick chooses this file.
    void queueFile(const QString &path) { m_results << Queued{PickResult{}, path}; }
    QList<ImageSource> requests() const { return m_requests; }
    // The longest side each pick asked for (0: the default).
    QList<int> maxSides() const { return m_maxSides; }
    void saveImage(const QImage &image, const QObject *context, SaveCallback done) override;
    QList<QImage> savedImages() const { return m_saved; }
    void setSaveSucceeds(bool succeeds) { m_saveSucceeds = succeeds; }

private:
    QList<QImage> m_saved;
    bool m_saveSucceeds = true;
    bool m_camera = false;
    struct Queued {
        PickResult result;
        QString file;
    };
    QList<Queued> m_results;
    QList<ImageSource> m_requests;
    QList<int> m_maxSides;
    DesktopPhotoPicker m_reader;
};

} // namespace platform
