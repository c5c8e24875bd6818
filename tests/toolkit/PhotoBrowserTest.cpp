/*
 * Drives photos, the paging browser, the avatar zoom and the reading of picture files, mostly
 * through real widgets and a local picture server. A test first prepares its sources, as data
 * stored in the cache under an address or as a route on the server, then runs a table of cases.
 * Loads end through the event loop, so the state right after a call is checked first, and the end
 * state only after waiting on a condition. The fixtures turn animations off.
 */
#include "toolkit/MWPhoto.h"
#include "toolkit/PicScalingFocus.h"
#include "toolkit/QMXImageDownloader.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "toolkit/QMXZoomingImageView.h"

#include "PictureServer.h"
#include "core/QMXCacheManager.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "support/PhoneSizes.h"
#include "support/WidgetHelpers.h"

#include "platform/Bundle.h"
#include <QPointer>
#include <QPushButton>
#include "platform/ActionSheet.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QDir>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the loading-end notifications per photo.
struct Ends {
    // Names the observer to the notification center. The handler captures this, so an Ends has to
    // stay where it was built; the QObject member already rules out copying.
    QObject owner;
    // Keyed by the sending photo; value() gives 0 for one that has not ended yet.
    QHash<QObject *, int> count;
    Ends()
    {
        platform::NotificationCenter::defaultCenter().addObserver(
            &owner, MWPhoto::LoadingDidEndNotification,
            [this](const platform::Notification &n) { count[n.object] += 1; });
    }
};

// GoogleTest builds a new fixture for each test, so the server starts with no routes and no hits.
// The animation switch is shared by the whole process, hence TearDown turns it on again for later
// tests.
class Photos : public ::testing::Test {
protected:
    void SetUp() override { ui::setAnimationsEnabled(false); }
    void TearDown() override { ui::setAnimationsEnabled(true); }
    // The full address is the cache key as well as the download address, while server.route()
    // takes just the path, such as "/pics/served.png".
    QString url(const QString &name) const { return server.base() + QStringLiteral("/pics/") + name; }
    PictureServer server;
};

TEST_F(Photos, EachWayOfMakingAPhotoEndsItsLoadingOnce)
{
    // No route exists for this picture, so a download would get a 404; green can come only from
    // the cache.
    QMXCacheManager::storeDataForURL(PictureServer::png(Qt::green), url("cached.png"));
    // The 100 ms delay keeps the download open while the checks right after the call look at it.
    server.route("/pics/served.png", {200, PictureServer::png(Qt::blue), 100});
    struct Case {
        const char *name;
        std::function<MWPhoto *()> make;
        bool requestRuns;     // a download is running right after the call
        QString whileLoading; // placeholder shown meanwhile
        QColor finalColour;   // invalid: a placeholder at the end
        QString finalPlaceholder;
    } cases[] = {
        {"picture", [] { return MWPhoto::photoWithImage(QImage(PictureServer::png(Qt::red).isEmpty() ? QImage() : QImage::fromData(PictureServer::png(Qt::red)))); }, false, {}, QColor(Qt::red), {}},
        {"cached path", [&] { return MWPhoto::photoWithFilePath(url("cached.png")); }, false, {}, QColor(Qt::green), {}},
        {"served path", [&] { return MWPhoto::photoWithFilePath(url("served.png")); }, true, MWPhoto::LoadingImage, QColor(Qt::blue), {}},
        {"missing path", [&] { return MWPhoto::photoWithFilePath(url("gone.png")); }, true, MWPhoto::LoadingImage, QColor(), MWPhoto::BadImage},
        {"nothing", [] { return new MWPhoto; }, false, {}, QColor(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ends ends;
        // Declared after ends, so the photo is destroyed first and the observer outlives it.
        std::unique_ptr<MWPhoto> photo(c.make());
        photo->loadUnderlyingImageAndNotify();
        // Read before the event loop turns again, so this is the state the call itself left
        // behind.
        EXPECT_EQ(QMXImageDownloader::runningCount() > 0, c.requestRuns);
        EXPECT_EQ(photo->placeholderName(), c.whileLoading);
        if (std::string(c.name) == "cached path") {
            EXPECT_EQ(ends.count.value(photo.get()), 0); // not inside the browser's own call
        }
        ASSERT_TRUE(qmxtest::waitFor([&] { return ends.count.value(photo.get()) > 0; }, 5000));
        // Leaves time for a second notification, which the count of exactly one would then catch.
        qmxtest::wait(20);
        EXPECT_EQ(ends.count.value(photo.get()), 1);
        EXPECT_FALSE(photo->isLoadingInProgress());
        EXPECT_EQ(photo->placeholderName(), c.finalPlaceholder);
        // Three endings are told apart: a picture of the given colour, a placeholder (checked by
        // name above), or neither, as for the empty photo, whose image must be null.
        if (c.finalColour.isValid()) {
            EXPECT_EQ(photo->underlyingImage().pixelColor(0, 0), c.finalColour);
        } else if (c.finalPlaceholder.isEmpty()) {
            EXPECT_TRUE(photo->underlyingImage().isNull());
        }
    }
}

TEST_F(Photos, UnloadDropsOnlyWhatCanBeLoadedAgain)
{
    const QImage red = QImage::fromData(PictureServer::png(Qt::red));
    struct Case {
        std::function<MWPhoto *()> make;
        // A picture handed over directly has no path or address to load it from again, so it must
        // survive the unload. In the other two cases setUnderlyingImage() stands for a finished
        // load.
        bool kept;
    } cases[] = {
        {[&] { return MWPhoto::photoWithImage(red); }, true},
        {[&] { auto *p = MWPhoto::photoWithFilePath(url("x.png")); p->setUnderlyingImage(red); return p; }, false},
        {[&] { auto *p = MWPhoto::photoWithURL(url("y.png")); p->setUnderlyingImage(red); return p; }, false},
    };
    for (const Case &c : cases) {
        std::unique_ptr<MWPhoto> photo(c.make());
        photo->unloadUnderlyingImage();
        EXPECT_EQ(!photo->underlyingImage().isNull(), c.kept);
    }
    // A photo built from the cache never loads anything.
    QMXCacheManager::storeDataForURL(PictureServer::png(Qt::red), url("c.png"));
    std::unique_ptr<MWPhoto> fromCache(MWPhoto::photoForAddress(url("c.png")));
    EXPECT_TRUE(fromCache->photoPath().isEmpty());
    fromCache->loadUnderlyingImageAndNotify();
    EXPECT_EQ(QMXImageDownloader::runningCount(), 0);
    EXPECT_EQ(server.hits("/pics/c.png"), 0);
}

class Browser : public Photos {
protected:
    void SetUp() override
    {
        // Runs first so that animations are already off when the browser is shown.
        Photos::SetUp();
        window.resize(320, 568);
        const QColor colours[] = {QColor(255, 86, 40), QColor(46, 213, 93), QColor(60, 120, 220), QColor(240, 200, 40)};
        QList<MWPhoto *> photos;
        // All four pictures are in the cache under the paths their photos use, so paging needs no
        // download. Tags count from 0 and captions from 1.
        for (int i = 0; i < 4; ++i) {
            const QString u = url(QStringLiteral("p%1.png").arg(i));
            QMXCacheManager::storeDataForURL(PictureServer::png(colours[i], QSize(200, 150)), u);
            MWPhoto *photo = MWPhoto::photoWithFilePath(u);
            photo->setCaption(QStringLiteral("第%1张").arg(i + 1));
            photo->setTag(quint64(i));
            photos << photo;
        }
        browser = new QMXPhotoBrowser(photos);
        window.show();
        browser->showInWindow(&window, 0);
        // A cached photo does not report its end inside the loading call, so the event loop has to
        // turn before a test looks at the pictures.
        qmxtest::wait(20);
    }
    // Asks the photo, not its page, because the photo is what unloading empties.
    bool loaded(int i) { return !browser->photoAtIndex(i)->underlyingImage().isNull(); }
    // A negative dx moves the finger left, towards the next page.
    void swipe(int dx)
    {
        // Through the window, so the page under the finger hears it first.
        const QPoint from(160, 300);
        qmxtest::drag(browser, from, from + QPoint(dx, 0), 4, 40);
        qmxtest::wait(20);
    }
    QWidget window;
    // A plain pointer, since the browser goes away by itself after the back button; a test that
    // does this sets it to null.
    QMXPhotoBrowser *browser = nullptr;
};

TEST_F(Browser, SwipesTurnPagesAndOnlyNeighboursStayLoaded)
{
    EXPECT_EQ(browser->geometry(), QRect(0, 0, 320, 568));
    struct Step {
        int dx;
        int index;
    } steps[] = {{-120, 1}, {-30, 1}, {-120, 2}, {-120, 3}, {-120, 3}, {120, 2}, {200, 1}};
    // From page 0, -120 turns to 1 and -30 is too short to turn. Two more of -120 reach 3, the
    // last page, where another changes nothing. Then 120 goes back to 2, and the longer 200 still
    // turns just one page, to 1.
    for (const Step &s : steps) {
        swipe(s.dx);
        SCOPED_TRACE(s.dx);
        EXPECT_EQ(browser->currentPageIndex(), s.index);
        // On page 1 photos 0 to 2 hold pictures and 3 does not; on page 3 only 2 and 3 do. This
        // also shows that pictures dropped on the way out are loaded again on the way back.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(loaded(i), std::abs(i - s.index) <= 1) << i;
        EXPECT_EQ(browser->captionLabel()->text(), QStringLiteral("第%1张").arg(s.index + 1));
        // The shown page rests at the left edge of its parent, not part way through a turn.
        EXPECT_EQ(browser->pageAtIndex(s.index)->x(), 0);
    }
}

TEST_F(Browser, DoubleClickAndWheelZoomTheShownPicture)
{
    QMXZoomingImageView *page = browser->pageAtIndex(0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page->image().isNull(); }));
    const QRectF fit = page->imageRect();
    // The picture is 200 by 150, so filling the page's width scales it by 1.6.
    EXPECT_EQ(fit.width(), 320);
    QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(100, 284));
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2.0);
    // The clicked point must still lie over the picture once it is enlarged.
    EXPECT_TRUE(page->imageRect().contains(QPointF(100, 284)));
    // A zoomed picture pans instead of turning the page.
    swipe(-120);
    EXPECT_EQ(browser->currentPageIndex(), 0);
    QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(100, 284));
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.0);
    // One wheel notch is 120 units, so this is ten notches at once with Control held, enough to
    // run into the upper limit, where the scale must stop.
    QWheelEvent wheel(QPointF(160, 284), QPointF(), QPoint(), QPoint(0, 120 * 10), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page, &wheel);
    EXPECT_DOUBLE_EQ(page->zoomScale(), QMXZoomingImageView::MaximumZoom);
    EXPECT_FALSE(qmxtest::screenshot(&window, QStringLiteral("photo_browser_zoomed")).isEmpty());
    // Back to the unzoomed scale, as otherwise the swipe would pan the picture and leave the page
    // where it is.
    page->setZoomScale(1.0);
    swipe(-120);
    EXPECT_FALSE(qmxtest::screenshot(&window, QStringLiteral("photo_browser")).isEmpty());
}

TEST_F(Browser, TheActionSheetsEditEntryReportsThePageOnShow)
{
    // Without the action button nothing changes at the bottom.
    EXPECT_EQ(browser->toolBar(), nullptr);
    browser->setDisplayActionButton(true);
    ASSERT_NE(browser->toolBar(), nullptr);
    EXPECT_EQ(browser->toolBar()->geometry(), QRect(0, 568 - QMXPhotoBrowser::ToolBarHeight, 320, QMXPhotoBrowser::ToolBarHeight));
    QList<int> edits;
    // The browser is also the context object, so the connection ends with it.
    QObject::connect(browser, &QMXPhotoBrowser::editRequested, browser, [&edits](int index) { edits << index; });
    struct Case {
        bool edit;
        int page;
        QStringList titles;
    } cases[] = {{false, 0, {QMXPhotoBrowser::CancelTitle}},
                 {true, 2, {QMXPhotoBrowser::EditTitle, QMXPhotoBrowser::CancelTitle}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        browser->setDisplayEditButton(c.edit);
        browser->setCurrentPageIndex(c.page);
        browser->actionButton()->click();
        ui::ActionSheet *sheet = browser->actionSheet();
        ASSERT_NE(sheet, nullptr);
        QStringList titles;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            titles << sheet->buttonTitleAtIndex(i);
        EXPECT_EQ(titles, c.titles);
        // The key again while the sheet shows: still one sheet.
        browser->actionButtonPressed();
        EXPECT_EQ(browser->actionSheet(), sheet);
        // Button 0 is Cancel in the first case and Edit in the second, so the list of edits must
        // end up holding just page 2.
        sheet->buttonAtIndex(0)->click();
        // The sheet closes through the event loop. The next case needs it gone, or its click would
        // meet the old sheet.
        qmxtest::waitFor([&] { return browser->actionSheet() == nullptr; });
    }
    EXPECT_EQ(edits, QList<int>{2});
    // Back leaves the browser.
    QPointer<QMXPhotoBrowser> shown(browser);
    bool left = false;
    QObject::connect(browser, &QMXPhotoBrowser::dismissed, &window, [&left] { left = true; });
    browser->backButton()->click();
    EXPECT_TRUE(left);
    ASSERT_TRUE(qmxtest::waitFor([&shown] { return shown.isNull(); }));
    browser = nullptr;
}

// A screen answering the zoom of its avatar.
struct AvatarScreen : PicScalingFocusDelegate {
    // Left empty in the "no address" case, where the small picture stays and no download is asked
    // for.
    QString largeUrl;
    QImage small = QImage::fromData(PictureServer::png(Qt::gray));
    int downloads = 0;
    int uninstalls = 0;
    QImage picScalingFocusOnTouchPic(PicScalingFocus *focus, QWidget *) override
    {
        focus->setPicPath(largeUrl);
        return small;
    }
    // Asked for only when the large picture is not in the cache; the delegate starts the download
    // itself by handing the address back to the focus.
    void picScalingFocusDownloadFile(PicScalingFocus *focus, const QVariant &) override
    {
        ++downloads;
        focus->loadImageWithURL(largeUrl);
    }
    void focusManagerUninstall() override { ++uninstalls; }
};

TEST(ZoomFrame, LandsInTheMiddleOfTheScreen)
{
    // 284 is half of 568, which leaves 142 above and 142 below.
    EXPECT_EQ(PicScalingFocus::finalFrameForScreen({320, 568}), QRect(0, 142, 320, 284));
    EXPECT_EQ(PicScalingFocus::finalFrameForScreen({320, 480}), QRect(0, 96, 320, 284));
}

TEST(ZoomFrame, WithNoScreenShownItLandsOnThePhonesSize)
{
    for (const qmxtest::PhoneSize &phone : qmxtest::kPhoneSizes) {
        SCOPED_TRACE(phone.name);
        qmxtest::ScopedScreenSetting setting(phone.size);
        PicScalingFocus focus;
        // With neither a parent nor a view there is no screen to measure, so the frame below has
        // to come from the phone size set for this pass.
        ASSERT_EQ(focus.focusParentScreen(nullptr), nullptr);
        EXPECT_EQ(focus.focusFinalFrame(nullptr), PicScalingFocus::finalFrameForScreen(phone.size));
    }
}

TEST_F(Photos, AvatarZoomTakesTheFullPictureFromCacheOrDownload)
{
    QMXCacheManager::storeDataForURL(PictureServer::png(Qt::green, QSize(100, 100)), url("big-cached.png"));
    // The 150 ms delay keeps the activity indicator turning until it has been checked.
    server.route("/pics/big.png", {200, PictureServer::png(Qt::blue, QSize(100, 100)), 150});
    struct Case {
        const char *name;
        QString large;
        bool flag;       // the component will ask for a download
        bool spinning;   // right after the tap
        QColor shown;    // at the end (invalid: the broken picture)
        // Only a large picture that arrived gets the zoom view; the broken picture and the small
        // one stay in the landing frame.
        bool zoomInstalled;
        bool failed;
    } cases[] = {
        {"cached", url("big-cached.png"), false, false, QColor(Qt::green), true, false},
        {"served", url("big.png"), true, true, QColor(Qt::blue), true, false},
        {"missing", url("big-gone.png"), true, true, QColor(), false, true},
        {"no address", QString(), false, false, QColor(Qt::gray), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(320, 568);
        auto *avatar = new QWidget(&window);
        avatar->setGeometry(10, 80, 60, 60);
        window.show();
        // Declared before the focus that keeps it as its delegate, so it is destroyed after it.
        AvatarScreen screen;
        screen.largeUrl = c.large;
        PicScalingFocus focus(&window);
        focus.setDelegate(&screen);
        focus.focusManager()->installOnView(avatar);
        qmxtest::tap(avatar);
        ASSERT_TRUE(qmxtest::waitFor([&] { return focus.focusManager()->mainImageView() != nullptr; }));
        EXPECT_EQ(focus.focusManager()->downloadFlag(), c.flag);
        EXPECT_EQ(screen.downloads, c.flag ? 1 : 0);
        EXPECT_EQ(focus.focusManager()->isActivityIndicatorAnimating(), c.spinning);
        // True at once for the cached and "no address" cases, which start no download.
        ASSERT_TRUE(qmxtest::waitFor([] { return QMXImageDownloader::runningCount() == 0; }, 5000));
        QMXZoomingImageView *main = focus.focusManager()->mainImageView();
        EXPECT_FALSE(focus.focusManager()->isActivityIndicatorAnimating());
        EXPECT_EQ(focus.lastLoadFailed(), c.failed);
        EXPECT_EQ(focus.focusManager()->isZoomViewInstalled(), c.zoomInstalled);
        if (c.shown.isValid()) {
            EXPECT_EQ(main->image().pixelColor(0, 0), c.shown);
        } else {
            EXPECT_EQ(main->image(), platform::Bundle::image(PicScalingFocus::BadImage).toImage());
        }
        // With the zoom view the picture covers the whole window; without it, it keeps the frame
        // that finalFrameForScreen() gives for 320 by 568.
        EXPECT_EQ(main->geometry(), c.zoomInstalled ? QRect(0, 0, 320, 568) : QRect(0, 142, 320, 284));
        if (std::string(c.name) == "served") {
            EXPECT_FALSE(qmxtest::screenshot(&window, QStringLiteral("avatar_zoom")).isEmpty());
        }
        focus.focusManager()->defocus();
        EXPECT_EQ(screen.uninstalls, 1);
    }
}

} // namespace

namespace {

TEST(PhotoFile, ReadsOffTheMainThreadAndEndsOnIt)
{
    const QString dir = QDir::tempPath() + QStringLiteral("/qmx-photo-file");
    QDir().mkpath(dir);
    QFile good(dir + QStringLiteral("/good.png"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(PictureServer::png(Qt::magenta));
    // Closing writes out what is still buffered, so the reading thread finds the whole picture.
    good.close();
    struct Case {
        QString path;
        bool picture;
    } cases[] = {{good.fileName(), true}, {dir + QStringLiteral("/missing.png"), false}};
    for (const Case &c : cases) {
        Ends ends;
        std::unique_ptr<MWPhoto> photo(MWPhoto::photoWithFilePath(c.path));
        photo->loadImageFromFileAsync();
        // The end is delivered through this thread's event loop, which has not turned since the
        // call, so the load still counts as running.
        EXPECT_TRUE(photo->isLoadingInProgress());
        // A file that does not exist has to report its end too, only without a picture.
        ASSERT_TRUE(qmxtest::waitFor([&] { return ends.count.value(photo.get()) == 1; }));
        EXPECT_FALSE(photo->isLoadingInProgress());
        EXPECT_EQ(!photo->underlyingImage().isNull(), c.picture);
    }
    // A photo freed before the read ends is not touched.
    auto *gone = MWPhoto::photoWithFilePath(good.fileName());
    gone->loadImageFromFileAsync();
    delete gone;
    // First the pool finishes the read, then the short wait delivers whatever it posted back to
    // this thread. Both happen after the delete, so a result still aimed at the photo would meet a
    // freed object.
    QThreadPool::globalInstance()->waitForDone();
    qmxtest::wait(20);
}

} // namespace
