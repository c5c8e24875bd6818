// The post pictures' viewer: the zoom from the tapped thumbnail into the browser at that picture
// and back onto the same thumbnail, requests while busy, a browser left another way; the browser's
// tap to close and its long-press sheet (saving through the photo library service, copying).
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "toolkit/ZizidoZiduraShowAllPicture.h"

#include "PictureServer.h"
#include "core/QMXCacheManager.h"
#include "platform/ActionSheet.h"
#include "platform/Animation.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QList<QColor> kColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};

// A phone-sized window with a screen (the stage) holding a strip of five thumbnails.
class ShowAllPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setAnimationsEnabled(false);
        window.resize(320, 568);
        stage = new QWidget(&window);
        stage->setGeometry(0, 64, 320, 504);
        for (int i = 0; i < 5; ++i) {
            auto *tile = new QWidget(stage);
            tile->setGeometry(10 + 60 * i, 200, 55, 55);
            tiles << tile;
            urls << QStringLiteral("http://127.0.0.1:1/pics/show_all_%1.png").arg(i);
            QMXCacheManager::storeDataForURL(PictureServer::png(kColours.at(i), QSize(40, 30)), urls.last());
        }
        window.show();
        viewer = new ZizidoZiduraShowAllPicture(stage);
    }
    void TearDown() override { ui::setAnimationsEnabled(true); }
    bool browsing() const
    {
        return qmxtest::waitFor([&] { return viewer->browser() && viewer->browser()->isVisible() && !viewer->bgImageView(); },
                                3000);
    }

    QWidget window;
    QWidget *stage = nullptr;
    QList<QWidget *> tiles;
    QStringList urls;
    ZizidoZiduraShowAllPicture *viewer = nullptr;
};

QColor middle(const QImage &image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

} // namespace

TEST_F(ShowAllPictureTest, TheThirdOfFiveZoomsInAndTheFifthShrinksOntoTheThirdTile)
{
    ui::setAnimationsEnabled(true);
    QSignalSpy finished(viewer, &ZizidoZiduraShowAllPicture::finished);
    viewer->showPicViewWithUrlArray(urls, 2, tiles.at(2));
    const QRect tile(tiles.at(2)->mapTo(&window, QPoint()), QSize(55, 55));
    EXPECT_TRUE(viewer->isShowPicture());
    EXPECT_EQ(viewer->dismissFrame(), tile);
    ASSERT_TRUE(viewer->bgImageView());
    // The zoom starts on the tile and heads for the whole window.
    EXPECT_EQ(viewer->bgImageView()->geometry(), tile);
    EXPECT_EQ(ui::frame(viewer->bgImageView()), window.rect());
    // It grows from there (a loaded machine may skip every frame between the tile and the window).
    ASSERT_TRUE(qmxtest::waitFor([&] { return viewer->bgImageView() && viewer->bgImageView()->width() > 55; }, 3000));
    EXPECT_LE(viewer->bgImageView()->width(), 320);
    qmxtest::screenshot(&window, "show_all_picture_zooming");
    ASSERT_TRUE(browsing());
    QMXPhotoBrowser *browser = viewer->browser();
    EXPECT_EQ(browser->currentPageIndex(), 2);
    EXPECT_EQ(browser->numberOfPhotos(), 5);
    EXPECT_EQ(browser->geometry(), window.rect());
    EXPECT_TRUE(browser->tapToClose());
    browser->setCurrentPageIndex(4);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !browser->photoAtIndex(4)->underlyingImage().isNull(); }, 3000));
    browser->dismiss();
    // The fifth picture shrinks from the whole window back onto the third tile.
    ASSERT_TRUE(viewer->bgImageView());
    EXPECT_EQ(viewer->bgImageView()->geometry(), window.rect());
    EXPECT_EQ(ui::frame(viewer->bgImageView()), tile);
    const QImage shrinking = viewer->bgImageView()->grab().toImage();
    EXPECT_EQ(middle(shrinking), QColor(Qt::magenta));
    EXPECT_TRUE(viewer->isShowPicture());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !viewer->isShowPicture(); }, 3000));
    EXPECT_FALSE(viewer->bgImageView());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ShowAllPictureTest, RequestsWhileBusyAndEmptyListsDoNothing)
{
    viewer->showPicViewWithUrlArray({}, 0, tiles.at(0));
    EXPECT_FALSE(viewer->isShowPicture());
    viewer->showPicViewWithUrlArray(urls, 7, tiles.at(0));
    EXPECT_FALSE(viewer->isShowPicture());
    viewer->showPicViewWithUrlArray(urls, 1, tiles.at(1));
    QMXPhotoBrowser *first = viewer->browser();
    // A second tap during the zoom-in, and one while browsing.
    viewer->showPicViewWithUrlArray(urls, 3, tiles.at(3));
    EXPECT_EQ(viewer->browser(), first);
    ASSERT_TRUE(browsing());
    viewer->showPicViewWithUrlArray(urls, 3, tiles.at(3));
    EXPECT_EQ(viewer->browser(), first);
    EXPECT_EQ(first->currentPageIndex(), 1);
    EXPECT_EQ(viewer->dismissFrame().topLeft(), tiles.at(1)->mapTo(&window, QPoint()));
}

TEST_F(ShowAllPictureTest, ABrowserLeftAnotherWayLeavesTheViewerIdle)
{
    // A picture that is not cached zooms as an empty frame; the browser loads it from its address.
    PictureServer server;
    server.route("/pics/far.png", {200, PictureServer::png(Qt::cyan), 50});
    const QStringList far = {server.base() + QStringLiteral("/pics/far.png")};
    viewer->showPicViewWithUrlArray(far, 0, tiles.at(0));
    ASSERT_TRUE(browsing());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !viewer->browser()->photoAtIndex(0)->underlyingImage().isNull()
                                              && viewer->browser()->photoAtIndex(0)->placeholderName().isEmpty(); },
                                 5000));
    // Gone without its close event (its window or screen went away).
    delete viewer->browser();
    EXPECT_FALSE(viewer->isShowPicture());
    viewer->showPicViewWithUrlArray(urls, 0, tiles.at(0));
    ASSERT_TRUE(browsing());
    // The viewer goes with its stage, and takes the browser along.
    QPointer<QMXPhotoBrowser> browser = viewer->browser();
    delete stage;
    EXPECT_FALSE(browser);
}

TEST_F(ShowAllPictureTest, ATapClosesTheBrowserAndALongPressOffersSaveAndCopy)
{
    auto picker = std::make_unique<platform::TestPhotoPicker>();
    platform::TestPhotoPicker *saved = picker.get();
    platform::Services::setPhotoPicker(std::move(picker));
    viewer->showPicViewWithUrlArray(urls, 1, tiles.at(1));
    ASSERT_TRUE(browsing());
    QMXPhotoBrowser *browser = viewer->browser();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !browser->photoAtIndex(1)->underlyingImage().isNull(); }, 3000));

    // A long press: the sheet, and the browser stays.
    QTest::mousePress(browser, Qt::LeftButton, {}, QPoint(160, 300));
    qmxtest::wait(QMXPhotoBrowser::LongPressMs + 200);
    QTest::mouseRelease(browser, Qt::LeftButton, {}, QPoint(160, 300));
    qmxtest::wait(QApplication::doubleClickInterval() + 100);
    ASSERT_TRUE(browser->isVisible());
    auto *sheet = window.findChild<ui::ActionSheet *>("photoSheet");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->numberOfButtons(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "保存到手机");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "复制到剪切板");
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "取消");
    qmxtest::screenshot(&window, "show_all_picture_sheet");
    sheet->buttonAtIndex(0)->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return saved->savedImages().size() == 1; }, 3000));
    EXPECT_EQ(middle(saved->savedImages().first()), QColor(Qt::green));
    browser->showActionSheet();
    sheet = window.findChildren<ui::ActionSheet *>("photoSheet").last();
    sheet->buttonAtIndex(1)->click();
    EXPECT_EQ(middle(QApplication::clipboard()->image()), QColor(Qt::green));

    // A tap closes it, reporting the picture shown last.
    QSignalSpy closed(browser, &QMXPhotoBrowser::closedOnPhoto);
    QTest::mouseClick(browser, Qt::LeftButton, {}, QPoint(160, 300));
    ASSERT_TRUE(qmxtest::waitFor([&] { return closed.count() == 1; }, 3000));
    EXPECT_EQ(closed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(middle(closed.at(0).at(0).value<QImage>()), QColor(Qt::green));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !viewer->isShowPicture(); }, 3000));
    platform::Services::setPhotoPicker(nullptr);
}
