// The post composer's pictures: tile slots, the compression loop and the packing as tables; the
// tiles, the picture panel and picture posts against the stand-in as the first demo account
// (library pictures, a chart from the chart picker drawn on in the editor), failed and refused
// uploads, a corrupt library picture and an archive that cannot be written.
#include "PlazaListTestSupport.h"
#include "support/CameraPhotos.h"
#include "support/PictureSourceWalk.h"

#include "community/ZizidoZiduraCreateTalkieViewController.h"
#include "community/ZizidoZiduraSelectStockViewController.h"
#include "community/ZizidoZiduraViewController.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/UIImageSize.h"
#include "core/ZizidoZiduraKeys.h"
#include "market/StockInformation.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "text/QMXPaintController.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace plazatest;
using Composer = ZizidoZiduraCreateTalkieViewController;

namespace {

// One name serves two checks: the host opens the screen by it, and the chart picker test expects
// it back as the screen the picker returns to.
const QString kPicturesComposer = QStringLiteral("ZizidoZiduraCreateTalkieViewController");

// A photo-like picture: a gradient with a few shapes, so JPEG has something to compress.
QImage photo(int w, int h, int seed = 0)
{
    // RGB32 carries no alpha, which suits JPEG, and fillRect covers all pixels, so nothing
    // uninitialised is left in the picture.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    // The hue wraps at 360 because fromHsv takes 0 to 359. Seed 9 gives 423, wrapped to 63, and
    // the far corner gets 183, so pictures of different seeds differ and can be told apart after a
    // tile is deleted.
    g.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((seed * 47 + 120) % 360, 200, 120));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor::fromHsv((seed * 31 + i * 29) % 360, 200, 200));
        // The centres come from multiples modulo 100 instead of random numbers, so a seed draws
        // the same picture in each run. For i = 3 the factors are 111 % 100 = 11 and 159 % 100 =
        // 59, which puts the ellipse at 0.11 of the width and 0.59 of the height.
        p.drawEllipse(QPointF(w * ((i * 37 % 100) / 100.0), h * ((i * 53 % 100) / 100.0)), w / 9.0, h / 7.0);
    }
    return img;
}

// The files packing leaves in the program folder.
QStringList programFiles()
{
    // QDir::Files leaves directories out, so a folder with a matching name is not counted. An
    // empty list means that packing has cleaned up after itself.
    return QDir(CommonUtil::programPath()).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.zip")}, QDir::Files);
}

TEST(PostPicturesRules, TilesRestFourToARow)
{
    // Columns are 73 apart and rows 62. The fourth tile sits at 20 + 3 * 73 = 239, and the fifth
    // wraps to x 20 and y 5 + 62 = 67, which leaves 3 pixels under a tile 59 high.
    const QPoint rests[] = {{20, 5}, {93, 5}, {166, 5}, {239, 5}, {20, 67}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Composer::tileSlot(i), rests[i]) << i;
}

TEST(PostPicturesRules, LargePicturesShrinkUntilSmallEnoughAndSmallOnesAreKept)
{
    // A counting encoder: the data grows with the pixels and the quality, as JPEG does.
    struct Case {
        QSize size;
        // The number of encodings is given as a range, so the large picture must be encoded again
        // at least once and must stop within 40 rounds, while the small ones get exactly one.
        int minEncodings, maxEncodings;
        bool underLimit;
    } cases[] = {
        {{4000, 3000}, 2, 40, true},
        {{500, 300}, 1, 1, false}, // the short side is not over 320: kept as it is
        {{100, 100}, 1, 1, true},
    };
    for (const Case &c : cases) {
        int encodings = 0;
        // The length depends on the drawn size and the quality alone, so the loop can be checked
        // without a real JPEG encoder. 500 by 300 at quality 100 gives 150000 bytes and 100 by 100
        // gives 10000; the table expects the limit to lie between the two.
        const UIImageSize::Encoder counting = [&](const QImage &drawn, int quality) {
            ++encodings;
            return QByteArray(qsizetype(drawn.width()) * drawn.height() * quality / 100, 'x');
        };
        QList<UIImageSize::EncodeStep> steps;
        // The pixels stay uninitialised on purpose: the counting encoder looks at the dimensions
        // and does not read them.
        const QImage source(c.size, QImage::Format_RGB32);
        const QByteArray data = UIImageSize::compressForUpload(source, QSizeF(c.size), counting, &steps);
        EXPECT_GE(encodings, c.minEncodings) << c.size.width();
        EXPECT_LE(encodings, c.maxEncodings) << c.size.width();
        // The comparison works both ways. The 500 by 300 picture has to end over the limit, which
        // proves that its short side stopped the shrinking and not its length.
        EXPECT_EQ(data.size() <= UIImageSize::kUploadLimit, c.underLimit) << c.size.width();
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_EQ(steps.first().quality, 100);
        // With a single step there is nothing to compare and the loop is skipped. Otherwise a side
        // of 4000 would go to 3400 and then 2890, and the tolerance of one pixel allows for
        // rounding.
        for (qsizetype i = 1; i < steps.size(); ++i) {
            // Each step: both sides times 0.85, quality = limit / previous length.
            EXPECT_NEAR(steps[i].size.width(), steps[i - 1].size.width() * 0.85, 1.0);
            // This repeats the float arithmetic and the truncation to int. Computed in double, a
            // value close to a whole number could come out one lower or higher. A previous length
            // of twice the limit gives quality 50.
            EXPECT_EQ(steps[i].quality, int(float(UIImageSize::kUploadLimit) / float(steps[i - 1].bytes) * 100.0f));
        }
    }
}

// Puts a test photo picker in place of the platform's, so a test queues what the library will
// return before it taps the button, and clears the stored time of the last send around each test.
class PostPicturesTest : public PlazaListFixture {
protected:
    bool withPictures() const override { return true; }
    void SetUp() override
    {
        PlazaListFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the rest relies on what the base has set up.
        ASSERT_FALSE(HasFatalFailure());
        // The composer opens the chart picker by name, so the screen must be registered before the
        // chart button is clicked.
        ui::ScreenRegistry::instance().add<ZizidoZiduraSelectStockViewController>(
            QStringLiteral("ZizidoZiduraSelectStockViewController"));
        auto picker = std::make_unique<platform::TestPhotoPicker>();
        // The raw pointer is taken before the move, because the unique_ptr is empty once the
        // service owns the picker.
        photos = picker.get();
        platform::Services::setPhotoPicker(std::move(picker));
        // A send time left by an earlier test would make the composer wait and refuse to send.
        platform::UserDefaults::standard().remove(Composer::LastTimeKey);
    }
    void TearDown() override
    {
        // The clock is set on the class and not on one composer, so a clock left in place would
        // reach the next test.
        Composer::setClock({});
        platform::UserDefaults::standard().remove(Composer::LastTimeKey);
        PlazaListFixture::TearDown();
    }
    // Opens the composer from the host and finishes the transition at once, so the new screen is
    // on top when it is looked up. Returns null if a different screen came up, which the callers
    // assert on. The geometry checks rely on the size of 320 by 568.
    Composer *open()
    {
        host->pageToViewControllerForName(kPicturesComposer, false);
        nav()->finishTransition();
        auto *composer = qobject_cast<Composer *>(nav()->topViewController());
        if (composer)
            composer->resize(320, 568);
        return composer;
    }
    // Picks the post with the highest squareId, so the order in which the board keeps its posts
    // does not matter. Null when the board has none.
    const CommunityStore::Post *newest() const
    {
        const CommunityStore::Post *out = nullptr;
        for (const CommunityStore::Post &p : board->posts())
            if (!out || p.squareId > out->squareId)
                out = &p;
        return out;
    }
    // Waits up to three seconds for the tiles to come to rest. The list is read again at each
    // poll, and positions taken before this returns true could be those of a tile on its way.
    bool settled(Composer *composer)
    {
        return qmxtest::waitFor([&] {
            for (auto *tile : composer->tiles())
                if (ui::isAnimating(tile))
                    return false;
            return true;
        }, 3000);
    }
    // The points follow the order of tiles(), so comparing the list checks the order of the tiles
    // as well as their slots.
    static QList<QPoint> positions(Composer *composer)
    {
        QList<QPoint> out;
        for (auto *tile : composer->tiles())
            out << ui::frame(tile).topLeft();
        return out;
    }
    // Searches all widgets of the application, since the test holds no pointer to the alert.
    // Hidden alerts are passed over, so one that has been closed but not yet deleted is not taken
    // for the current one.
    static ui::AlertView *alertNamed(const QString &name)
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *a = qobject_cast<ui::AlertView *>(w); a && a->objectName() == name && a->isVisible())
                return a;
        return nullptr;
    }
    // Not owned: the services hold the picker, and the tests use this pointer to queue results and
    // read the requests.
    platform::TestPhotoPicker *photos = nullptr;
};

// Each round starts with a new composer and deletes another position, so the first, the middle and
// the last tile are all covered.
TEST_F(PostPicturesTest, FiveTilesAtMostAndDeletingEachPositionClosesTheGap)
{
    for (int removed = 0; removed < 5; ++removed) {
        Composer *composer = open();
        ASSERT_TRUE(composer);
        for (int i = 0; i < 6; ++i)
            composer->createImageIconWithImage(photo(400, 300, i));
        // The null picture arrives when the row is already full, so the count of five has to stand
        // after both the sixth photo and this one.
        composer->createImageIconWithImage(QImage());
        ASSERT_EQ(composer->imageArray().size(), 5);
        ASSERT_TRUE(settled(composer));
        EXPECT_EQ(positions(composer), (QList<QPoint>{{20, 5}, {93, 5}, {166, 5}, {239, 5}, {20, 67}}));
        for (auto *tile : composer->tiles())
            EXPECT_EQ(tile->size(), QSize(73, 59));
        // The refusal does not depend on which tile is deleted later, so one round is enough for
        // it and for the screenshot.
        if (removed == 0) {
            // A sixth picture is refused at the type panel.
            composer->addImageAction();
            composer->pictureTypeButton(Composer::Library)->click();
            EXPECT_EQ(takeToast(), Composer::TooManyPictures);
            // No request means that the limit is checked before the picker opens, not after the
            // user has chosen a picture.
            EXPECT_TRUE(photos->requests().isEmpty());
            composer->addImageCancelAction();
            composer->textView()->setPlainText(QStringLiteral("今天的走势和现场照片[微笑]"));
            qmxtest::wait(300);
            qmxtest::screenshot(composer, "community_post_composer_five_tiles");
        }
        // Taken before the deletion, to compare the remaining pictures with their old positions by
        // content.
        const QList<QImage> before = composer->imageArray();
        ZizidoZiduraAddImageIcon *tile = composer->tiles().at(removed);
        // Cancelling the question keeps the tile; "删除" removes it.
        tile->tapped();
        ASSERT_TRUE(tile->deleteAlert());
        EXPECT_EQ(tile->deleteAlert()->title(), "删除图片");
        EXPECT_EQ(tile->deleteAlert()->message(), "是否删除图片");
        tile->deleteAlert()->buttonAtIndex(0)->click();
        EXPECT_EQ(composer->imageArray().size(), 5);
        // Lets the event loop run between the two questions, so that the first one can go before
        // the tile is tapped again.
        qmxtest::wait(50);
        tile->tapped();
        ASSERT_TRUE(tile->deleteAlert());
        EXPECT_EQ(tile->deleteAlert()->buttonTitleAtIndex(1), "删除");
        tile->deleteAlert()->buttonAtIndex(1)->click();
        ASSERT_EQ(composer->imageArray().size(), 4) << removed;
        ASSERT_TRUE(settled(composer));
        EXPECT_EQ(positions(composer), (QList<QPoint>{{20, 5}, {93, 5}, {166, 5}, {239, 5}})) << removed;
        for (int i = 0; i < 4; ++i) {
            // The tags have to be renumbered after a deletion, or a tile behind the gap would
            // still carry its old position.
            EXPECT_EQ(ui::tag(composer->tiles().at(i)), i);
            // Pictures before the gap keep their index and later ones move down by one. With
            // removed = 2, positions 0 and 1 hold the old 0 and 1, while 2 and 3 hold the old 3
            // and 4.
            EXPECT_EQ(composer->imageArray().at(i), before.at(i < removed ? i : i + 1)) << removed << i;
        }
        // The freed slot takes the next picture.
        composer->createImageIconWithImage(photo(300, 300, 9));
        ASSERT_TRUE(settled(composer));
        EXPECT_EQ(positions(composer).last(), QPoint(20, 67));
        composer->backAction();
        // The next round opens its composer from the host, so the host must be back on top first.
        ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host; }, 5000));
    }
}

// A phone camera's photo from the library becomes a tile, read at the size a post sends; a file
// that holds no picture is named and adds nothing.
TEST_F(PostPicturesTest, APhonesPhotoIsTakenAndAFileThatIsNoPictureIsNamed)
{
    const QString camera = qmxtest::writeCameraPhoto();
    const QString note = qmxtest::writeNotAPicture();
    ASSERT_FALSE(camera.isEmpty());
    ASSERT_FALSE(note.isEmpty());
    Composer *composer = open();
    ASSERT_TRUE(composer);
    composer->btnAddImage()->click();
    // The panel must have stopped sliding before the tap, or the button would not yet be where it
    // will rest.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(composer->pictureView()); }));

    photos->queueFile(camera);
    qmxtest::tap(composer->pictureTypeButton(Composer::Library));
    // Reading the file may take a while, hence the ten seconds. If no tile comes, the message that
    // was shown instead is printed with the failure.
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->imageArray().size() == 1; }, 10000)) << takeToast().toStdString();
    // The long side is brought to kUploadReadSide and the short one follows at three quarters of
    // it, so the proportions of the photo are kept.
    EXPECT_EQ(composer->imageArray().first().size(), QSize(UIImageSize::kUploadReadSide, UIImageSize::kUploadReadSide * 3 / 4));
    // The limit is passed to the picker, so the picture already arrives reduced. value(0) gives a
    // default when nothing was asked, so the check fails cleanly instead of reading past the end.
    EXPECT_EQ(photos->maxSides().value(0), UIImageSize::kUploadReadSide);

    composer->btnAddImage()->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(composer->pictureView()); }));
    photos->queueFile(note);
    qmxtest::tap(composer->pictureTypeButton(Composer::Library));
    // The number of pictures does not change for an unreadable file, so the toast is the sign that
    // the reading has ended.
    ASSERT_TRUE(qmxtest::waitFor([&] { return ui::Toast::current(nav()) != nullptr; }, 10000));
    EXPECT_EQ(takeToast(), platform::kPictureUnreadableText);
    EXPECT_EQ(composer->imageArray().size(), 1);
}

TEST_F(PostPicturesTest, ThePicturePanelSlidesUpAndTheDesktopHasNoCamera)
{
    Composer *composer = open();
    ASSERT_TRUE(composer);
    EXPECT_FALSE(composer->pictureView()->isVisible());
    EXPECT_EQ(composer->btnAddImage()->geometry(), QRect(10, 0, 44, 44));
    for (QPushButton *key : {composer->btnStock(), composer->btnTopic(), composer->btnFace()})
        EXPECT_FALSE(key->icon().isNull()) << key->objectName().toStdString();
    composer->btnAddImage()->click();
    ASSERT_TRUE(composer->pictureView()->isVisible());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(composer->pictureView()); }));
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so 1 is
    // added. A panel resting at the bottom of a screen 568 high has bottom() 567.
    EXPECT_EQ(composer->pictureView()->geometry().bottom() + 1, composer->height());
    for (int tag = 1001; tag <= 1006; ++tag)
        ASSERT_TRUE(composer->pictureTypeButton(tag)) << tag;
    qmxtest::screenshot(composer, "community_post_composer_picture_panel");

    // The camera: "无法使用相机", nothing asked of the picker, nothing added.
    composer->pictureTypeButton(Composer::Camera)->click();
    EXPECT_EQ(takeToast(), Composer::NoCamera);
    EXPECT_TRUE(photos->requests().isEmpty());
    // A corrupt library picture: a message, no tile; a good one: a tile once the picker has gone.
    platform::PickResult broken;
    broken.status = platform::PickResult::Status::Failed;
    broken.error = QStringLiteral("not a picture");
    photos->queueResult(broken);
    composer->pictureTypeButton(Composer::Library)->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return ui::Toast::current(nav()) != nullptr; }));
    // The text compared is the composer's own constant, not the error string that came with the
    // result.
    EXPECT_EQ(takeToast(), Composer::PictureUnreadable);
    EXPECT_TRUE(composer->imageArray().isEmpty());
    platform::PickResult good;
    good.status = platform::PickResult::Status::Picked;
    good.image = photo(640, 480);
    photos->queueResult(good);
    composer->pictureTypeButton(Composer::Library)->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->imageArray().size() == 1; }));
    photos->queueResult({}); // cancelled
    composer->pictureTypeButton(Composer::Library)->click();
    // A cancelled picker leaves nothing to wait for, so a fixed pause gives a wrongly added
    // picture time to show up.
    qmxtest::wait(100);
    EXPECT_EQ(composer->imageArray().size(), 1);

    composer->btnAddImageCancel()->click();
    // The panel becomes invisible at the end of its slide and not at the click, so this has to
    // wait.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !composer->pictureView()->isVisible(); }));
}

// Each way a picture source can end (a photo, a cancelled picker, a file that is no picture, the
// camera the desktop lacks) closes the panel, and the next tap on the text reaches the text.
TEST_F(PostPicturesTest, APictureSourceClosesThePanelAndTheTextTakesTheNextTap)
{
    nav()->window()->show();
    Composer *composer = open();
    ASSERT_TRUE(composer);
    qmxtest::waitForAnimations(nav()->window());
    // The number of pictures is passed as a callable, so the walk can read it afresh after each
    // source.
    qmxtest::walkPictureSources(composer, composer->btnAddImage(), composer->pictureView(), composer->textView(),
                                photos, [composer] { return int(composer->imageArray().size()); });
}

TEST_F(PostPicturesTest, APostWithTwoPhotosAndAnEditedChartTopsThePlaza)
{
    Composer *composer = open();
    ASSERT_TRUE(composer);
    // Far larger than a post sends, so this one has to go through the shrinking, next to a smaller
    // photo and a chart.
    composer->createImageIconWithImage(photo(4000, 3000, 1));
    composer->createImageIconWithImage(photo(800, 600, 2));

    // A chart: the picker opens on the composite index, done cuts the chart out for the editor.
    composer->addImageAction();
    composer->pictureTypeButton(Composer::IndexIntraday)->click();
    nav()->finishTransition();
    auto *picker = qobject_cast<ZizidoZiduraSelectStockViewController *>(nav()->topViewController());
    ASSERT_TRUE(picker);
    // The composer leaves its own name in the shared store before it opens the picker, and that
    // tells the picker which screen to return to.
    EXPECT_EQ(zizidozidura::value(QStringLiteral("TalkieAndFriendSelectStockBackName")).toString(), kPicturesComposer);
    picker->rightButtonClicked();
    QMXPaintController *editor = picker->paintController();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(qmxtest::waitFor([&] { return editor->isVisible(); }));
    editor->rightButtonClicked();
    // Both conditions are needed: the composer being on top again does not prove that it has taken
    // over the picture.
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == composer && composer->imageArray().size() == 3; },
                                 5000));
    // The picture is removed from the store once it is taken, otherwise it could be picked up a
    // second time.
    EXPECT_FALSE(zizidozidura::value(QStringLiteral("ZizidoZiduraSelectStockPicture")).isValid());

    const int before = requests("addSquare");
    composer->textView()->setPlainText(QStringLiteral("今天的走势和两张现场照片"));
    composer->sendAction();
    // This holds before the event loop has run again, so packing starts within sendAction and goes
    // on after it returns.
    EXPECT_TRUE(composer->packing());
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("addSquare") > before && !composer->sending(); }, 20000));
    EXPECT_EQ(standin().lastRequest("addSquare").field("type"), "img");
    const CommunityStore::Post *post = newest();
    ASSERT_TRUE(post);
    EXPECT_EQ(post->type, "img");
    EXPECT_EQ(post->userId, userId);
    EXPECT_EQ(post->pictures.size(), 3);
    EXPECT_EQ(post->say, QStringLiteral("今天的走势和两张现场照片"));
    // The names of one send never meet, and leaving deletes them with the archive.
    const QStringList names = composer->imageNameArray();
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host; }, 5000));
    EXPECT_TRUE(programFiles().isEmpty()) << programFiles().join(',').toStdString();
    EXPECT_TRUE(zizidozidura::value(zizidozidura::PlazaHomeRefreshKey).toBool());
}

TEST_F(PostPicturesTest, FailedAndRefusedUploadsKeepTextAndTilesAndLeaveNoFiles)
{
    Composer *composer = open();
    ASSERT_TRUE(composer);
    composer->createImageIconWithImage(photo(1200, 900, 3));
    composer->createImageIconWithImage(photo(600, 400, 4));
    const QString text = QStringLiteral("这两张图先存着再说");

    struct Case {
        QByteArray body;
        int status;
        // Empty when no notice is expected: a failed request shows just the toast, a refusal also
        // shows the server's message.
        QString alert;
    } cases[] = {
        {"{}", 500, QString()},
        {R"({"success":false,"msg":"图片压缩包无法读取"})", 200, QStringLiteral("图片压缩包无法读取")},
    };
    // Both cases run on the same composer, so the second send also proves that the first failure
    // left the tiles usable.
    for (const Case &c : cases) {
        standin().setReply("addSquare", c.body, c.status);
        const int before = requests("addSquare");
        composer->textView()->setPlainText(text);
        composer->sendAction();
        ASSERT_TRUE(qmxtest::waitFor([&] { return requests("addSquare") > before && !composer->sending(); }, 20000));
        EXPECT_FALSE(composer->isProgressLoging());
        EXPECT_EQ(takeToast(), Composer::SendFailed);
        EXPECT_EQ(composer->textView()->toPlainText(), text);
        EXPECT_EQ(composer->tiles().size(), 2);
        EXPECT_EQ(composer->imageArray().size(), 2);
        if (c.alert.isEmpty()) {
            // After a failed request the files must be gone at once. For the refusal the folder is
            // checked after the composer has been left.
            EXPECT_TRUE(programFiles().isEmpty()) << programFiles().join(',').toStdString();
        } else {
            ui::AlertView *alert = alertNamed(QStringLiteral("noticeAlert"));
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "注意");
            EXPECT_EQ(alert->message(), c.alert);
            alert->buttonAtIndex(0)->click();
        }
    }
    // A failed send stores no time, so the user can try again without waiting.
    EXPECT_TRUE(platform::UserDefaults::standard().string(Composer::LastTimeKey).isEmpty());
    composer->backAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host; }, 5000));
    EXPECT_TRUE(programFiles().isEmpty()) << programFiles().join(',').toStdString();
}

TEST_F(PostPicturesTest, AnArchiveThatCannotBeWrittenEndsTheWaitWithAMessage)
{
    Composer *composer = open();
    ASSERT_TRUE(composer);
    // A folder where the archive should go: the archive cannot be opened for writing.
    ASSERT_TRUE(QDir(CommonUtil::programPath()).mkpath(Composer::ZipName + QStringLiteral("/blocked")));
    composer->createImageIconWithImage(photo(800, 600, 5));
    const int before = requests("addSquare");
    composer->textView()->setPlainText(QStringLiteral("这张图发不出去的样子"));
    composer->sendAction();
    // No request will come, so the end of sending is all there is to wait for.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !composer->sending(); }, 20000));
    EXPECT_FALSE(composer->isProgressLoging());
    EXPECT_EQ(takeToast(), Composer::SendFailed);
    EXPECT_EQ(requests("addSquare"), before);
    // The pictures are written before the archive fails, so they have to be deleted on this path
    // too. The archive's name is a folder here and is not looked for.
    EXPECT_TRUE(QDir(CommonUtil::programPath()).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
    EXPECT_EQ(composer->imageArray().size(), 1);
}

TEST_F(PostPicturesTest, AComposerFreedWhilePackingLeavesNoFiles)
{
    Composer *composer = open();
    ASSERT_TRUE(composer);
    // Five large pictures keep the worker busy, so that the composer is deleted while the packing
    // is still under way.
    for (int i = 0; i < 5; ++i)
        composer->createImageIconWithImage(photo(3000, 2000, i));
    composer->textView()->setPlainText(QStringLiteral("五张大图一起发出去"));
    composer->sendAction();
    ASSERT_TRUE(composer->packing());
    delete composer;
    nav()->finishTransition();
    // The packing finishes on its worker, finds no composer and deletes what it wrote.
    ASSERT_TRUE(qmxtest::waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 30000));
    // An idle pool does not mean that results posted to this thread have been handled, so the
    // event loop gets a little longer.
    qmxtest::wait(100);
    EXPECT_TRUE(programFiles().isEmpty()) << programFiles().join(',').toStdString();
    EXPECT_EQ(requests("addSquare"), 0);
}

TEST_F(PostPicturesTest, SharedTextAndPicturesPrefillAndTheSuccessAlertLeadsToTheCommunity)
{
    ui::ScreenRegistry::instance().add<ZizidoZiduraViewController>(QStringLiteral("ZizidoZiduraViewController"));
    QVariantList shared;
    // Two more than the row holds, to show that the extra pictures are dropped and do not stop the
    // first five.
    for (int i = 0; i < 7; ++i)
        shared << photo(500, 400, i);
    QMXCache &cache = QMXCache::shareQMXCache();
    const QString model = QStringLiteral("ZizidoZiduraShareParam");
    cache.putValueToParamDictionary(model, true, QStringLiteral("ZizidoZiduraIsShare"));
    cache.putValueToParamDictionary(model, QStringLiteral("分享一张K线图给大家看看"), QStringLiteral("ZizidoZiduraShareText"));
    cache.putValueToParamDictionary(model, shared, QStringLiteral("ZizidoZiduraShareImageArray"));
    cache.putValueToParamDictionary(model, true, QStringLiteral("ZizidoZiduraShareShowBackAlertView"));
    Composer *composer = open();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->textView()->toPlainText(), QStringLiteral("分享一张K线图给大家看看"));
    EXPECT_EQ(composer->imageArray().size(), 5); // the rest are dropped
    EXPECT_TRUE(composer->isShowBackAlertView());
    // The whole model is cleared once it is read, so a composer opened later does not start with
    // the same text and pictures.
    EXPECT_FALSE(cache.getCacheValueForKey(model).isValid());

    composer->sendAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("addSquare") == 1 && !composer->sending(); }, 30000));
    ASSERT_TRUE(newest());
    EXPECT_EQ(newest()->pictures.size(), 5);
    ui::AlertView *alert = nullptr;
    // The assignment inside the condition keeps the alert that ended the wait, so it need not be
    // searched for again.
    ASSERT_TRUE(qmxtest::waitFor([&] { return (alert = alertNamed(QStringLiteral("shareSuccessAlert"))) != nullptr; }, 5000));
    EXPECT_EQ(alert->title(), "分享到股友吧成功");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "回到之前页面");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "去股友吧查看");
    alert->buttonAtIndex(1)->click();
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] {
        // During a transition there may be no top screen, so that is tested first. The QByteArray
        // makes this a comparison of text and not of two pointers.
        return nav()->topViewController()
            && nav()->topViewController()->metaObject()->className() == QByteArray("ZizidoZiduraViewController");
    }, 5000));
    EXPECT_TRUE(programFiles().isEmpty());
}

} // namespace
