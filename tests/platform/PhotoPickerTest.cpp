#include "platform/PhotoPicker.h"

#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using platform::DesktopPhotoPicker;
using platform::ImageSource;
using platform::PickResult;
using platform::TestPhotoPicker;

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
