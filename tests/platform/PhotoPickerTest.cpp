#include "platform/PhotoPicker.h"

#include "support/CameraPhotos.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using platform::DesktopPhotoPicker;
using platform::ImageSource;
using platform::PickResult;
using platform::TestPhotoPicker;
using platform::PhotoPicker;

namespace {

QFileDialog *openPicker()
{
    QFileDialog *found = nullptr;
    qmxtest::waitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}

} // namespace

TEST(PhotoPicker, DesktopHasNoCamera)
{
    DesktopPhotoPicker picker;
    EXPECT_TRUE(picker.isSourceTypeAvailable(ImageSource::PhotoLibrary));
    EXPECT_FALSE(picker.isSourceTypeAvailable(ImageSource::Camera));
    std::optional<PickResult> got;
    picker.pickImage(ImageSource::Camera, nullptr, nullptr, [&](const PickResult &r) { got = r; });
    EXPECT_FALSE(got.has_value());
    ASSERT_TRUE(qmxtest::waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->status, PickResult::Status::Failed);
    EXPECT_FALSE(got->error.isEmpty());
}

// The library is a file dialog that does not block: the call returns at once, the dialog waits
// for the user, and its answer reaches the callback.
TEST(PhotoPicker, DesktopLibraryAnswersThroughTheDialog)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath("photo.png");
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(picture));
    const QString notPicture = dir.filePath("note.png");
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }

    struct Case {
        const char *what;
        std::function<void(QFileDialog *)> answer;
        PickResult::Status status;
        QSize size;
    } cases[] = {
        {"picked", [&](QFileDialog *d) { d->selectFile(picture); static_cast<QDialog *>(d)->accept(); }, PickResult::Status::Picked, {6, 4}},
        {"cancelled", [](QFileDialog *d) { d->reject(); }, PickResult::Status::Cancelled, {0, 0}},
        {"not a picture", [&](QFileDialog *d) { d->selectFile(notPicture); static_cast<QDialog *>(d)->accept(); }, PickResult::Status::Failed, {0, 0}},
    };
    DesktopPhotoPicker picker;
    QWidget window;
    window.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        PickResult got;
        picker.pickImage(ImageSource::PhotoLibrary, &window, nullptr, [&](const PickResult &r) {
            ++calls;
            got = r;
        });
        QPointer<QFileDialog> dialog = openPicker();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(calls, 0);
        dialog->setDirectory(dir.path());
        c.answer(dialog);
        ASSERT_TRUE(qmxtest::waitFor([&] { return calls > 0; }));
        qmxtest::wait(20);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.image.size(), c.size);
        EXPECT_TRUE(qmxtest::waitFor([&] { return dialog.isNull(); })); // closed dialogs go away
    }
}

// A camera's photo, far larger than the image reader decodes whole, is read scaled to the side its
// caller uses, upright and in proportion; the read runs on a worker while the main thread goes on.
TEST(PhotoPicker, APhonesPhotoIsReadAtTheSizeItIsUsedAtOffTheMainThread)
{
    const QString camera = qmxtest::writeCameraPhoto();
    ASSERT_FALSE(camera.isEmpty());
    struct Case {
        int maxSide;
        QSize size;
    } cases[] = {{1280, {1280, 960}}, {600, {600, 450}}, {0, {PhotoPicker::kDefaultMaxSide, PhotoPicker::kDefaultMaxSide * 3 / 4}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maxSide);
        const PickResult r = PhotoPicker::loadPicture(camera, c.maxSide);
        EXPECT_EQ(r.status, PickResult::Status::Picked) << qPrintable(r.error);
        EXPECT_EQ(r.image.size(), c.size);
    }
    // A small picture keeps its size.
    QTemporaryDir dir;
    QImage small(30, 20, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(dir.filePath("small.png")));
    EXPECT_EQ(PhotoPicker::loadPicture(dir.filePath("small.png"), 1280).image.size(), QSize(30, 20));

    // With every worker of the pool held, the chosen file waits for one; the main thread's events
    // go on meanwhile, and the answer comes once a worker is free.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore held, release;
    pool->start([&] {
        held.release();
        release.acquire();
    });
    ASSERT_TRUE(held.tryAcquire(1, 10000));
    DesktopPhotoPicker picker;
    std::optional<PickResult> got;
    picker.readPicture(camera, 1280, nullptr, [&](const PickResult &r) { got = r; });
    bool tick = false;
    QTimer::singleShot(0, [&] { tick = true; });
    EXPECT_TRUE(qmxtest::waitFor([&] { return tick; }));
    EXPECT_FALSE(got.has_value()) << "read on the main thread";
    release.release();
    ASSERT_TRUE(qmxtest::waitFor([&] { return got.has_value(); }, 10000));
    EXPECT_EQ(got->image.size(), QSize(1280, 960));
    pool->waitForDone();
    pool->setMaxThreadCount(threads);

    // A file that holds no picture fails as unreadable, naming the file.
    const QString note = qmxtest::writeNotAPicture();
    const PickResult bad = PhotoPicker::loadPicture(note, 1280);
    EXPECT_EQ(bad.status, PickResult::Status::Failed);
    EXPECT_TRUE(bad.unreadable());
    EXPECT_EQ(bad.filePath, note);
}

TEST(PhotoPicker, TestPickerAnswersQueuedResults)
{
    TestPhotoPicker picker;
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    PickResult picked;
    picked.status = PickResult::Status::Picked;
    picked.image = img;
    picker.queueResult(picked);

    QList<PickResult::Status> got;
    const auto record = [&](const PickResult &r) { got << r.status; };
    picker.pickImage(ImageSource::PhotoLibrary, nullptr, nullptr, record);
    picker.pickImage(ImageSource::PhotoLibrary, nullptr, nullptr, record); // nothing queued: cancelled
    picker.pickImage(ImageSource::Camera, nullptr, nullptr, record);       // no camera by default
    ASSERT_TRUE(qmxtest::waitFor([&] { return got.size() == 3; }));
    EXPECT_EQ(got, (QList<PickResult::Status>{PickResult::Status::Picked, PickResult::Status::Cancelled,
                                              PickResult::Status::Failed}));
    EXPECT_EQ(picker.requests(), (QList<ImageSource>{ImageSource::PhotoLibrary, ImageSource::PhotoLibrary,
                                                     ImageSource::Camera}));
}
