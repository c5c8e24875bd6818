// The friends' feed's two composers against the stand-in: the post composer's tiles, sources,
// refusals, text and picture posts, failed sends and the after-post alert; the share composer's
// card, fields and comment rule; the stand-in's reading of uploaded picture archives.
#include "FeedFixture.h"

#include "ZippedPictures.h"
#include "support/PictureSourceWalk.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/ShareCard.h"
#include "friends/NewFriendCreateViewController.h"
#include "friends/NewFriendShareViewController.h"
#include "market/StockInformation.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableView.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/ComposerPictures.h"
#include "toolkit/ZizidoZiduraAddImageIcon.h"
#include "support/BackingStore.h"
#include "support/Contrast.h"
#include "support/DrawnText.h"
#include "support/PhoneSizes.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeZone>

#include <optional>
#include <tuple>

#include <gtest/gtest.h>
#include <zip.h>

using namespace feedtest;
using Create = NewFriendCreateViewController;
using Share = NewFriendShareViewController;

namespace {

// A photo-like picture, so that JPEG has something to compress.
QImage photo(int w, int h, int seed = 0)
{
    // A 32-bit RGB image starts with undefined pixels, so the gradient fill has to cover the whole
    // rectangle before anything else is drawn.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    // The seed turns the hues so that pictures with different seeds can be told apart after
    // reordering: seed 0 runs from hue 0 to 120, seed 3 from 141 to 261, with the ellipse at hue
    // 93.
    g.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((seed * 47 + 120) % 360, 200, 120));
    p.fillRect(img.rect(), g);
    p.setBrush(QColor::fromHsv((seed * 31) % 360, 200, 200));
    p.drawEllipse(QPointF(w / 2.0, h / 2.0), w / 5.0, h / 5.0);
    return img;
}

// Encodes in memory. The format argument picks the encoder, since there is no file name to take it
// from, and the buffer writes straight into the array that is returned.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A zip archive of the named entries, written with the archive library itself so that names a
// client would never write ("../x.jpg") can be tried.
QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries)
{
    // The folder and the archive in it vanish when this function returns, which is why the bytes
    // are read back whole and returned by value.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.zip"));
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, data] : entries) {
        // A zeroed info record is enough here, as the tests look at names and contents and not at
        // dates or attributes.
        zip_fileinfo info = {};
        zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1);
        zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory. Reading the file before this point would
    // give an archive no reader could list.
    zipClose(zip, nullptr);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// One name serves three places: the key under which the replacement screen is registered, that
// screen's object name, and what the chart test expects on top of the stack.
const QString kChartScreen = QStringLiteral("ZizidoZiduraSelectStockViewController");

// The files packing leaves in the program folder.
QStringList programFiles()
{
    // Gives bare file names without folders. The send tests expect this list to be empty after a
    // send, whether it succeeded or failed, and TearDown deletes whatever it still finds.
    return QDir(CommonUtil::programPath()).entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.zip")},
                                                     QDir::Files);
}

TEST(ZippedPictureRules, ArchivesAreTakenWholeOrRefusedWhole)
{
    // The same picture is encoded twice, so the PNG case differs from the accepted ones in its
    // encoding and not in size or content.
    const QByteArray jpeg = encoded(photo(64, 48), "JPG");
    const QByteArray png = encoded(photo(64, 48), "PNG");
    ZippedPictureRules rules;
    rules.maxPictures = 5;
    // One limit serves for a single picture and for the sum. Two members of a little over 5 MiB
    // each pass the first (5 of 8) and break the second (10 of 8). Their zero padding deflates to
    // almost nothing, so it is the unpacked size that is too large.
    rules.maxEachBytes = rules.maxTotalBytes = 8 * 1024 * 1024;
    rules.jpegOnly = true;
    // Builds count entries named p0.png, p1.png and so on whose bytes are JPEG. As the rules ask
    // for JPEG and these archives are expected to pass, the content decides the kind and the
    // name's ending does not.
    const auto n = [&](int count) {
        QList<QPair<QString, QByteArray>> out;
        for (int i = 0; i < count; ++i)
            out.append({QStringLiteral("p%1.png").arg(i), jpeg});
        return out;
    };
    struct Case {
        const char *what;
        QByteArray zip;
        int pictures; // -1: refused
    } cases[] = {
        {"one", zipOf(n(1)), 1},
        {"five", zipOf(n(5)), 5},
        {"six", zipOf(n(6)), -1},
        {"a png member", zipOf({{QStringLiteral("a.png"), png}}), -1},
        {"a climbing name", zipOf({{QStringLiteral("../a.jpg"), jpeg}}), -1},
        {"a folder name", zipOf({{QStringLiteral("d/a.jpg"), jpeg}}), -1},
        {"not a picture", zipOf({{QStringLiteral("a.jpg"), QByteArray("\xFF\xD8\xFFnot really")}}), -1},
        {"over 8 MiB in all", zipOf({{QStringLiteral("a.jpg"), jpeg + QByteArray(5 << 20, '\0')},
                                     {QStringLiteral("b.jpg"), jpeg + QByteArray(5 << 20, '\0')}}), -1},
        {"no zip", QByteArray("PK not a zip"), -1},
        {"nothing", QByteArray(), -1},
        {"empty archive", zipOf({}), -1},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so that pictures or a reason left by the case before cannot satisfy
        // the checks below.
        QList<QImage> images;
        QString why;
        const bool ok = readZippedPictures(c.zip, rules, &images, &why);
        EXPECT_EQ(ok, c.pictures >= 0) << c.what;
        // A refusal is mapped to -1 to match the table, so the number of images is compared for
        // accepted archives and is left open for refused ones.
        EXPECT_EQ(ok ? int(images.size()) : -1, c.pictures) << c.what;
        // The reason and the result must agree both ways: a refusal has to say why, and an
        // accepted archive must leave the reason empty.
        EXPECT_EQ(why.isEmpty(), ok) << c.what;
    }
}

TEST(ShareCardKeys, ACardIsReadOnceWithEveryField)
{
    zizidozidura::ShareCard card;
    card.type = QStringLiteral("paper");
    card.title = QStringLiteral("标题");
    card.content = QStringLiteral("内容");
    card.icon = QStringLiteral("http://127.0.0.1/i.png");
    card.cls = QStringLiteral("cls");
    card.pkg = QStringLiteral("pkg");
    card.pview = QStringLiteral("ArticleController");
    card.param = QStringLiteral(R"({"paperId":"1"})");
    card.showBackAlert = true;
    zizidozidura::putShareCard(card);
    const zizidozidura::ShareCard read = zizidozidura::takeShareCard();
    // Tying the eight strings compares them in one go. A field that is dropped or swapped with
    // another on its way through the cache fails here, because the values differ from one another.
    EXPECT_EQ(std::tie(read.type, read.title, read.content, read.icon, read.cls, read.pkg, read.pview, read.param),
              std::tie(card.type, card.title, card.content, card.icon, card.cls, card.pkg, card.pview, card.param));
    EXPECT_TRUE(read.showBackAlert);
    // Taking the card also empties it, so a second take yields blank fields. Otherwise a composer
    // opened later would show an old card.
    const zizidozidura::ShareCard again = zizidozidura::takeShareCard();
    EXPECT_TRUE(again.title.isEmpty());
    EXPECT_TRUE(again.param.isEmpty());
    // This test has no fixture to tidy up after it and the cache is shared by the whole process,
    // so the model is removed by hand.
    QMXCache::shareQMXCache().removeCacheValueForKey(zizidozidura::ShareParamModel);
}

// Registers the two composers and a chart screen by name, swaps in a photo picker that the tests
// can script, and puts a host screen on the stack. A composer is opened from that host and is
// expected to return to it after a plain send.
class FeedComposersTest : public FeedFixture {
protected:
    void SetUp() override
    {
        FeedFixture::SetUp();
        // A fatal failure in the base SetUp ends that function alone, so it has to be looked for
        // here before its navigation and services are used.
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<Create>(QStringLiteral("NewFriendCreateViewController"));
        r.add<Share>(QStringLiteral("NewFriendShareViewController"));
        // The chart screen lives in the community's library: a stand-in screen under its name.
        r.add(kChartScreen, [] {
            auto *screen = new FriendsTestScreen;
            screen->setObjectName(kChartScreen);
            // The cast gives the lambda the base pointer as its return type, which it would not
            // have if the concrete screen were returned.
            return static_cast<ui::ViewController *>(screen);
        });
        auto picker = std::make_unique<platform::TestPhotoPicker>();
        // The plain pointer is taken before ownership moves to the services on the next line. The
        // tests use it to queue results and to read requests, and must not delete it.
        photos = picker.get();
        platform::Services::setPhotoPicker(std::move(picker));
        clearCache();
        host = new FeedHost;
        host->setObjectName(QStringLiteral("FeedHost"));
        nav()->pushViewController(host, false);
        nav()->finishTransition();
    }
    void TearDown() override
    {
        // Work still running on the global pool may be writing files, so it gets up to 30 seconds
        // to end before the sweep below. The sweep would miss a file written after it.
        QThreadPool::globalInstance()->waitForDone(30000);
        clearCache();
        for (const char *name : {"NewFriendCreateViewController", "NewFriendShareViewController",
                                 "ZizidoZiduraSelectStockViewController"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        // Clears what a failed test may have left, so that the next test's check for leftover
        // files starts from an empty list.
        for (const QString &f : programFiles())
            QFile::remove(CommonUtil::TTPathForDocumentsResourceEtag(f));
        // The base goes last, since the steps above undo what this class added on top of it.
        FeedFixture::TearDown();
    }
    static void clearCache()
    {
        // The cache is one object for the process. These models hold the feed's refresh mark, the
        // shared card or pictures, and the loose values passed between screens, and a leftover in
        // one of them would change what the next composer shows or what a test reads.
        QMXCache &cache = QMXCache::shareQMXCache();
        for (const QString &model : {QStringLiteral("RefreshHeader"), zizidozidura::ShareParamModel, ZizidoZiduraDic})
            cache.removeCacheValueForKey(model);
    }
    template <class Screen>
    Screen *openComposer(const QString &name)
    {
        // Opens without animation and finishes the transition at once, so the new screen is
        // already on top when it is looked up. If another kind of screen is there, the cast gives
        // null, which is why callers assert the result.
        host->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        auto *screen = qobject_cast<Screen *>(nav()->topViewController());
        // The fixed size of 320 by 568 is what makes the exact tile positions expected below
        // repeatable.
        if (screen)
            screen->resize(320, 568);
        return screen;
    }
    QString takeToast()
    {
        // Reads the toast and removes it, so that the next call cannot pick up the same message
        // again. With no toast showing, the result is an empty string and the delete does nothing.
        ui::Toast *toast = ui::Toast::current(nav());
        const QString text = toast ? toast->text() : QString();
        delete toast;
        return text;
    }
    bool settled(Create *composer)
    {
        // Polls for up to three seconds until no tile is moving. A composer without tiles counts
        // as settled at once. Positions read earlier could be those of a tile on its way.
        return qmxtest::waitFor([&] {
            for (auto *tile : composer->tiles())
                if (ui::isAnimating(tile))
                    return false;
            return true;
        }, 3000);
    }
    static QList<QPoint> positions(Create *composer)
    {
        QList<QPoint> out;
        for (auto *tile : composer->tiles())
            out << ui::frame(tile).topLeft();
        return out;
    }
    // The newest post of the demo account in the stand-in's feed.
    FriendsCircleStandin::Post newestOwn()
    {
        // New posts' ids: "8", the second of posting, then the stand-in's rising counter.
        const auto counter = [](const QString &msgId) { return msgId.startsWith(QLatin1Char('8')) ? msgId.mid(13).toLongLong() : -1; };
        // Starts as a blank post, whose empty id counts as -1, so the first post with a real
        // counter replaces it. The counter is what follows the first 13 characters of an id and is
        // compared as a number, which puts 10 after 9. If the account has no such post, the blank
        // one is returned.
        FriendsCircleStandin::Post newest;
        for (const FriendsCircleStandin::Post &p :
             circle->postsOf(demo, QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(8 * 3600))))
            if (counter(p.msgId) > counter(newest.msgId))
                newest = p;
        return newest;
    }
    static bool refreshMarked()
    {
        // Model and key share one name. A missing entry is an invalid variant, which reads as
        // false, so an unmarked feed needs no separate check.
        return QMXCache::shareQMXCache()
            .getValueFromModelDictionary(QStringLiteral("RefreshHeader"), QStringLiteral("RefreshHeader"))
            .toBool();
    }
    static ui::AlertView *alertNamed(const QString &name)
    {
        // Searches the child widgets as well as the windows. Alerts that are hidden but not yet
        // destroyed are passed over, so an answered alert is not mistaken for a new one.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *a = qobject_cast<ui::AlertView *>(w); a && a->objectName() == name && a->isVisible())
                return a;
        return nullptr;
    }
    // Hands the post composer text and pictures as the sharing screens do.
    static void shareIntoComposer(const QString &text, int pictures, bool backAlert)
    {
        // Fills the model that the composer reads when it opens, so this has to run before
        // openComposer or openInWindow and after any clearCache.
        QMXCache &cache = QMXCache::shareQMXCache();
        QVariantList images;
        // The index is the seed, so the pictures differ and a test can follow each of them through
        // a deletion.
        for (int i = 0; i < pictures; ++i)
            images << photo(500, 400, i);
        const QString model = zizidozidura::ShareParamModel;
        cache.putValueToParamDictionary(model, images, QStringLiteral("ZizidoZiduraShareImageArray"));
        cache.putValueToParamDictionary(model, text, QStringLiteral("ZizidoZiduraShareText"));
        cache.putValueToParamDictionary(model, backAlert, zizidozidura::ShareShowBackAlertViewKey);
        cache.putValueToParamDictionary(model, true, QStringLiteral("ZizidoZiduraIsShare"));
    }

    // Borrowed from the services, which own the picker.
    platform::TestPhotoPicker *photos = nullptr;
};

TEST_F(FeedComposersTest, SevenSharedPicturesMakeFiveTilesAndDeletingTheSecondClosesTheGap)
{
    shareIntoComposer(QStringLiteral("分享一组图"), 7, false);
    Create *composer = openComposer<Create>(Create::ClassName);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("分享一组图"));
    ASSERT_EQ(composer->imageArray().size(), 5);
    ASSERT_TRUE(settled(composer));
    // Four tiles fit in a row, 73 apart from x 20, and the rows are 62 apart from y 14. The fifth
    // tile, index 4, starts the second row at (20, 76).
    EXPECT_EQ(positions(composer), (QList<QPoint>{{20, 14}, {93, 14}, {166, 14}, {239, 14}, {20, 76}}));
    // Opening the composer uses up the shared model, so a composer opened afterwards does not get
    // the same pictures again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey(zizidozidura::ShareParamModel).isValid());
    // A sixth from the panel is refused before any source opens.
    composer->addImageAction();
    composer->pictureView()->button(composerpictures::Library)->click();
    EXPECT_EQ(takeToast(), Create::TooManyPictures);
    // The toast alone would not show that the picker stayed closed. The empty request list does.
    EXPECT_TRUE(photos->requests().isEmpty());
    composer->addImageCancelAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !composer->pictureView()->isVisible(); }));
    composer->textView()->becomeFirstResponder();
    qmxtest::wait(300);
    qmxtest::screenshot(composer, "friends_post_composer_five_tiles");

    // A copy taken before the deletion, to compare the remaining pictures against.
    const QList<QImage> before = composer->imageArray();
    ZizidoZiduraAddImageIcon *second = composer->tiles().at(1);
    // A tap does not delete by itself. It raises the tile's own alert, and the button at index 1
    // confirms.
    second->tapped();
    ASSERT_TRUE(second->deleteAlert());
    second->deleteAlert()->buttonAtIndex(1)->click();
    ASSERT_EQ(composer->imageArray().size(), 4);
    ASSERT_TRUE(settled(composer));
    EXPECT_EQ(positions(composer), (QList<QPoint>{{20, 14}, {93, 14}, {166, 14}, {239, 14}}));
    // With the second picture gone, index 0 keeps its place and the others move down by one: new 1
    // was 2, new 2 was 3, new 3 was 4. The tags must be renumbered to match, or a later deletion
    // could point at the wrong picture.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ui::tag(composer->tiles().at(i)), i);
        EXPECT_EQ(composer->imageArray().at(i), before.at(i == 0 ? 0 : i + 1)) << i;
    }
}

TEST_F(FeedComposersTest, EachPictureSourceAndTheStockMention)
{
    Create *composer = openComposer<Create>(Create::ClassName);
    ASSERT_TRUE(composer);
    composer->btnAddImage()->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(composer->pictureView()); }));
    // QRect's bottom() is the last row inside the rectangle, one less than y plus height. For a
    // panel resting on the edge of a screen 568 tall it is 567, hence the added one.
    EXPECT_EQ(composer->pictureView()->geometry().bottom() + 1, composer->height());
    qmxtest::screenshot(composer, "friends_post_composer_picture_panel");

    // The camera the desktop lacks, a broken library picture, a good one, a cancelled pick.
    composer->pictureView()->button(composerpictures::Camera)->click();
    // The refusal is read straight after the click, without a wait. The library results below
    // arrive later and have to be waited for.
    EXPECT_EQ(takeToast(), composerpictures::NoCamera);
    platform::PickResult broken;
    broken.status = platform::PickResult::Status::Failed;
    photos->queueResult(broken);
    composer->pictureView()->button(composerpictures::Library)->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return ui::Toast::current(nav()) != nullptr; }));
    EXPECT_EQ(takeToast(), composerpictures::PictureUnreadable);
    platform::PickResult good;
    good.status = platform::PickResult::Status::Picked;
    good.image = photo(640, 480);
    photos->queueResult(good);
    composer->pictureView()->button(composerpictures::Library)->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->imageArray().size() == 1; }));
    // A default result counts as a cancelled pick: neither a picture nor an error.
    photos->queueResult({});
    composer->pictureView()->button(composerpictures::Library)->click();
    // Nothing is supposed to happen, so there is no event to wait for. The short pause gives a
    // wrongly added tile time to appear.
    qmxtest::wait(100);
    EXPECT_EQ(composer->imageArray().size(), 1);

    // A chart: its kind and the way back are left for the chart screen, which opens by name.
    composer->pictureView()->button(composerpictures::StockIntraday)->click();
    nav()->finishTransition();
    EXPECT_EQ(zizidozidura::value(QStringLiteral("StockPictureType")).toInt(), 1003);
    EXPECT_EQ(zizidozidura::value(QStringLiteral("TalkieAndFriendSelectStockBackName")).toString(), Create::ClassName);
    EXPECT_EQ(topName(), QStringLiteral("ZizidoZiduraSelectStockViewController"));
    // Its drawing comes back under its key and becomes a tile when the composer shows again.
    zizidozidura::put(QStringLiteral("ZizidoZiduraSelectStockPicture"), photo(320, 240, 7));
    // The drawing was put in place before going back, because the composer looks for it when it is
    // shown again.
    qobject_cast<QMXBaseViewController *>(nav()->topViewController())->goBackWithAnimated(false);
    nav()->finishTransition();
    // It must be the same composer object as before, with its first picture still in it, and not a
    // new one opened by name.
    ASSERT_EQ(nav()->topViewController(), composer);
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->imageArray().size() == 2; }));
    // The drawing is removed once used, otherwise the next time the composer is shown it could be
    // added a second time.
    EXPECT_FALSE(zizidozidura::value(QStringLiteral("ZizidoZiduraSelectStockPicture")).isValid());

    // The stock mention at the caret, with the code in capitals.
    composer->textView()->setText(QStringLiteral("看好"));
    // Sets the caret behind the two characters with nothing selected, so the mention is inserted
    // there and replaces no text.
    composer->textView()->setSelectedRange(2, 0);
    StockInformation stock;
    stock.jc = QStringLiteral("平安银行");
    stock.fdm = QStringLiteral("sz000001");
    composer->keyboardSelectStock(stock, 0);
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("看好$平安银行(SZ000001)$"));
}

// Each way a picture source can end (a photo, a cancelled picker, a file that is no picture, the
// camera the desktop lacks) closes the panel, and the next tap on the text reaches the text.
TEST_F(FeedComposersTest, APictureSourceClosesThePanelAndTheTextTakesTheNextTap)
{
    // The walk works by taps, which need a window that is really shown. The other composer tests
    // call the methods or click the buttons directly.
    nav()->window()->show();
    Create *composer = openComposer<Create>(Create::ClassName);
    ASSERT_TRUE(composer);
    qmxtest::waitForAnimations(nav()->window());
    // The last argument lets the walk count the tiles for itself, so it can tell a source that
    // added a picture from one that did not.
    qmxtest::walkPictureSources(composer, composer->btnAddImage(), composer->pictureView(),
                                composer->textView()->internalTextView(), photos,
                                [composer] { return int(composer->imageArray().size()); });
}

// A stock typed in the post's text lists its matches above the keyboard; the keyboard's own Done
// takes them away with it: nothing floats over the composer, and a tap where they stood picks
// nothing.
TEST_F(FeedComposersTest, TheStockMatchesGoWithTheKeyboard)
{
    nav()->window()->show();
    Create *composer = openComposer<Create>(Create::ClassName);
    ASSERT_TRUE(composer);
    qmxtest::waitForAnimations(nav()->window());
    QWidget *field = composer->textView()->internalTextView();
    qmxtest::tap(field);
    ASSERT_TRUE(composer->textView()->isFirstResponder());
    // Typed key by key into the inner field, not set as text, so that the matching runs as it does
    // for a user.
    QTest::keyClicks(field, QStringLiteral("good pc"));
    ui::TableView *matches = composer->msgView()->tvStock();
    ASSERT_NE(matches, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([matches] { return matches->isVisible() && matches->height() > 0; })) << "nothing matched";
    const QString typed = composer->textView()->text();
    // Remembered while the list is showing, since its place cannot be relied on once it has
    // closed. Ten pixels below the top edge lies in the first row.
    const QPoint firstMatch = matches->mapTo(nav()->window(), QPoint(matches->width() / 2, 10));
    QWidget *keys = ui::SoftKeyboard::shared().currentPanel();
    ASSERT_NE(keys, nullptr);
    // The Done key is drawn inside the panel and is not a widget of its own, so its rectangle is
    // computed from the panel's size and the current pad, and the tap goes to its centre.
    qmxtest::tap(keys, ui::SoftKeyboard::plainDoneKey(keys->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint());
    qmxtest::waitForAnimations(nav()->window());
    EXPECT_FALSE(composer->textView()->isFirstResponder());
    // The list may be gone in either of two ways, hidden or shrunk to no height. Both pass.
    EXPECT_FALSE(matches->isVisible() && matches->height() > 0) << "the matches float over the composer";
    // The tap goes to the window and not to the list, so it lands on whatever now lies at that
    // point. Text changed by it would mean the list still took taps.
    qmxtest::tap(nav()->window(), firstMatch);
    EXPECT_EQ(composer->textView()->text(), typed) << "a tap where the matches stood picked a stock";
}

TEST_F(FeedComposersTest, RefusedTextsSendNothing)
{
    Create *composer = openComposer<Create>(Create::ClassName);
    ASSERT_TRUE(composer);
    // The field's later content is part of the table because a refusal must leave the text as
    // typed: blanks stay blanks and are not trimmed away. The 5001 Chinese characters are refused
    // while the next test sends 9999 letters, so the limit weighs the two kinds differently.
    struct Case {
        const char *what;
        QString text;
        QString toast;
        QString fieldAfter;
    } cases[] = {
        {"empty", QString(), Create::EmptyText, QString()},
        {"blanks", QStringLiteral("  \n \n "), Create::EmptyText, QStringLiteral("  \n \n ")},
        {"5001 Chinese", QString(5001, QChar(0x4E2D)), Create::TooLong, QString(5001, QChar(0x4E2D))},
    };
    for (const Case &c : cases) {
        const int before = standin().requestCount(QStringLiteral("addFriendsCircle"));
        composer->textView()->setText(c.text);
        composer->sendAction();
        EXPECT_EQ(takeToast(), c.toast) << c.what;
        EXPECT_EQ(composer->textView()->text(), c.fieldAfter) << c.what;
        EXPECT_TRUE(composer->btnSend()->isEnabled()) << c.what;
        // Gives a request sent by mistake time to reach the server before the count is compared.
        qmxtest::wait(50);
        EXPECT_EQ(standin().requestCount(QStringLiteral("addFriendsCircle")), before) << c.what;
    }
}

TEST_F(FeedComposersTest, TextPicturesOrBothArePostedAndTheFeedIsMarkedForARefresh)
{
    // The text decides little about the type: with pictures the post is "img" even when its text
    // is blank, and without them it is "text". The expected words are the typed ones with blanks
    // and line breaks trimmed from both ends.
    struct Case {
        const char *what;
        QString text;
        int pictures;
        QString type;
        QString say;
    } cases[] = {
        {"text", QStringLiteral(" 今天大盘放量上涨 \n"), 0, QStringLiteral("text"), QStringLiteral("今天大盘放量上涨")},
        {"5000 Chinese", QString(5000, QChar(0x6DA8)), 0, QStringLiteral("text"), QString(5000, QChar(0x6DA8))},
        {"9999 letters", QString(9999, QLatin1Char('a')), 0, QStringLiteral("text"), QString(9999, QLatin1Char('a'))},
        {"pictures, blank text", QStringLiteral(" \n "), 2, QStringLiteral("img"), QString()},
        {"both", QStringLiteral("收盘后的两张图"), 3, QStringLiteral("img"), QStringLiteral("收盘后的两张图")},
    };
    for (const Case &c : cases) {
        // Removes the refresh mark of the round before, which would otherwise let this round's
        // check pass without a new mark.
        clearCache();
        Create *composer = openComposer<Create>(Create::ClassName);
        ASSERT_TRUE(composer) << c.what;
        for (int i = 0; i < c.pictures; ++i)
            composer->createImageIconWithImage(photo(c.what[0] == 'b' ? 4000 : 800, c.what[0] == 'b' ? 3000 : 600, i));
        composer->textView()->setText(c.text);
        const int before = standin().requestCount(QStringLiteral("addFriendsCircle"));
        composer->sendAction();
        // Waits up to 30 seconds, because the pictures are packed before the request leaves and
        // one case sends three of 4000 by 3000.
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("addFriendsCircle")) > before; },
                                     30000))
            << c.what;
        const StandinRequest sent = standin().lastRequest(QStringLiteral("addFriendsCircle"));
        EXPECT_EQ(sent.field(QStringLiteral("type")), c.type) << c.what;
        EXPECT_EQ(sent.field(QStringLiteral("say")), c.say) << c.what;
        EXPECT_EQ(sent.field(QStringLiteral("userId")), demo) << c.what;
        // A successful post without the alert closes the composer. The mark and the stored post
        // are read after that return, not right after the request.
        ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host; }, 10000)) << c.what;
        EXPECT_TRUE(refreshMarked()) << c.what;
        const FriendsCircleStandin::Post post = newestOwn();
        EXPECT_EQ(post.say, c.say) << c.what;
        EXPECT_EQ(post.pictures.size(), c.pictures) << c.what;
        if (c.pictures > 0) {
            EXPECT_EQ(post.msgType, QStringLiteral("img"));
            // Checks the stored files as well as the post: the server must also hold the small
            // version under the picture's name with "_min.png" added.
            EXPECT_TRUE(files->contains(post.pictures.first() + QStringLiteral("_min.png"))) << c.what;
        }
        EXPECT_TRUE(programFiles().isEmpty()) << c.what << programFiles().join(',').toStdString();
    }
}

TEST_F(FeedComposersTest, FailedSendsKeepTextAndPicturesAndLeaveNoFiles)
{
    Create *composer = openComposer<Create>(Create::ClassName);
    ASSERT_TRUE(composer);
    composer->createImageIconWithImage(photo(1200, 900, 3));
    // A picture of a single pixel goes along, as the smallest one that scaling and encoding can
    // meet.
    composer->createImageIconWithImage(photo(1, 1, 4));
    const QString text = QStringLiteral("这两张图先存着");
    // One composer goes through all the cases, so a button left disabled or a picture lost in one
    // round shows up in the next. Apart from the server error the replies have status 200, so the
    // body decides: false, the text "false", null and a missing field all count as failure.
    struct Case {
        const char *what;
        QByteArray body;
        int status;
    } cases[] = {
        {"server error", "{}", 500},
        {"refused", R"({"success":false})", 200},
        {"success false as text", R"({"success":"false"})", 200},
        {"success as a null", R"({"success":null})", 200},
        {"no success", R"({"msgId":"1"})", 200},
    };
    for (const Case &c : cases) {
        standin().setReply(QStringLiteral("addFriendsCircle"), c.body, c.status);
        const int before = standin().requestCount(QStringLiteral("addFriendsCircle"));
        composer->textView()->setText(text);
        composer->sendAction();
        // Both conditions are needed. Before the request arrives the count has not changed, and
        // after it arrives the composer is still busy until the reply has been handled.
        ASSERT_TRUE(qmxtest::waitFor(
            [&] { return standin().requestCount(QStringLiteral("addFriendsCircle")) > before && !composer->sending(); },
            30000))
            << c.what;
        EXPECT_FALSE(composer->isProgressLoging()) << c.what;
        EXPECT_EQ(takeToast(), Create::SendFailed) << c.what;
        EXPECT_TRUE(composer->btnSend()->isEnabled()) << c.what;
        EXPECT_EQ(composer->textView()->text(), text) << c.what;
        EXPECT_EQ(composer->imageArray().size(), 2) << c.what;
        EXPECT_TRUE(programFiles().isEmpty()) << c.what << programFiles().join(',').toStdString();
        EXPECT_FALSE(refreshMarked()) << c.what;
    }
    standin().clearReply(QStringLiteral("addFriendsCircle"));

    // An archive that cannot be written: nothing is sent and it ends the same way.
    ASSERT_TRUE(QDir(CommonUtil::programPath()).mkpath(composerpictures::ZipName + QStringLiteral("/blocked")));
    const int before = standin().requestCount(QStringLiteral("addFriendsCircle"));
    // A folder now occupies the archive's name, and the folder inside it keeps it from being
    // removed as an empty one, so the archive file cannot be created there.
    composer->sendAction();
    // No request is expected, so the end of the sending state is the one thing to wait for here.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !composer->sending(); }, 30000));
    EXPECT_EQ(takeToast(), Create::SendFailed);
    EXPECT_EQ(standin().requestCount(QStringLiteral("addFriendsCircle")), before);
    EXPECT_EQ(composer->imageArray().size(), 2);
    EXPECT_TRUE(composer->btnSend()->isEnabled());
    EXPECT_TRUE(QDir(CommonUtil::programPath()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
    // TearDown's sweep lists files and would pass over this folder, which would then block the
    // archive in the tests that follow.
    QDir(CommonUtil::TTPathForDocumentsResourceEtag(composerpictures::ZipName)).removeRecursively();
}

TEST_F(FeedComposersTest, TheAfterPostAlertLeadsToTheFeedOrBack)
{
    // One round for each button: index 0 leads to the feed, index 1 back to the screen the share
    // came from.
    for (int choice = 0; choice < 2; ++choice) {
        clearCache();
        shareIntoComposer(QStringLiteral("分享一张K线图"), 1, true);
        Create *composer = openComposer<Create>(Create::ClassName);
        ASSERT_TRUE(composer);
        EXPECT_TRUE(composer->isShowBackAlertView());
        composer->sendAction();
        ui::AlertView *alert = nullptr;
        // The found alert is kept by the assignment inside the condition, so the checks below use
        // the same one that ended the wait.
        ASSERT_TRUE(qmxtest::waitFor([&] { return (alert = alertNamed(QStringLiteral("afterPostAlert"))) != nullptr; },
                                     30000));
        EXPECT_EQ(nav()->topViewController(), composer);
        // The toast of the post, still showing, lies above the alert's dimmed layer.
        if (ui::Toast *toast = ui::Toast::current(nav())) {
            EXPECT_EQ(toast->text(), Create::SendOk);
            QWidget *window = toast->parentWidget();
            ASSERT_EQ(alert->parentWidget(), window);
            // Among widgets with the same parent, the later one in the child list is drawn above
            // the earlier. That is why the shared parent is asserted first.
            EXPECT_GT(window->children().indexOf(toast), window->children().indexOf(alert));
            // ... and, from the next turn of the event loop on, leaves the alert's title in sight.
            const auto box = [&] {
                // Computed anew at each poll, in window coordinates, so that both rectangles are
                // in the same system even if the alert is laid out in the meantime.
                return QRect(alert->mapTo(window, alert->boxRect().topLeft()), alert->boxRect().size());
            };
            EXPECT_TRUE(qmxtest::waitFor([&] { return !toast->geometry().intersects(box()); }, 1000))
                << "the toast covers the alert's title";
            if (choice == 0)
                qmxtest::screenshot(window, "friends_post_toast_over_alert");
        } else {
            ADD_FAILURE() << "the toast left before the alert came";
        }
        EXPECT_EQ(alert->title(), QStringLiteral("分享到好友圈成功"));
        EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("去好友圈查看"));
        EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("回到之前页面"));
        alert->buttonAtIndex(choice)->click();
        nav()->finishTransition();
        // Waits for the composer to leave the top, whichever screen follows. Which one it is gets
        // checked by name below.
        ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() != composer; }, 5000)) << choice;
        nav()->finishTransition();
        EXPECT_EQ(topName(), choice == 0 ? QStringLiteral("NewFriendViewController") : QStringLiteral("FeedHost"));
        if (choice == 0) {
            // The feed takes the refresh mark when it shows.
            qobject_cast<QMXBaseViewController *>(nav()->topViewController())->goBackWithAnimated(false);
            // Brings the stack back from the feed for the second round, which opens its composer
            // from the host.
            nav()->finishTransition();
        }
    }
}

TEST_F(FeedComposersTest, TheShareComposerShowsTheCardAndSendsItsFieldsInOrder)
{
    zizidozidura::ShareCard card;
    card.type = QStringLiteral("paper");
    // The tags are part of the title as text. They have to show as typed, which the plain text
    // format ensures, and reach the server unchanged.
    card.title = QStringLiteral("<b>券商板块</b>午后拉升");
    card.content = QStringLiteral("午后券商股集体走强,两市成交额较昨日同期放大三成。");
    card.icon = QStringLiteral("http://127.0.0.1:1/icon.png");
    card.pview = QStringLiteral("ArticleController");
    card.param = QStringLiteral(R"({"paperId":101,"articleId":"7"})");
    card.showBackAlert = false;
    zizidozidura::putShareCard(card);
    Share *composer = openComposer<Share>(QStringLiteral("NewFriendShareViewController"));
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->lbShareTitle()->text(), card.title);
    EXPECT_EQ(composer->lbShareTitle()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(zizidozidura::value(QStringLiteral("ZizidoZiduraShareTitle")).isValid());
    composer->textView()->becomeFirstResponder();
    qmxtest::wait(300);
    qmxtest::screenshot(composer, "friends_share_composer_card");

    // No comment has been typed, so the default one is expected as the "say" field.
    composer->sendAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host; }, 10000));
    const StandinRequest sent = standin().lastRequest(QStringLiteral("addFriendsCircle"));
    // The fields are read from the form if the request has one, and otherwise from the query, in
    // the order sent.
    QStringList names;
    for (const auto &[name, value] : sent.formFields.isEmpty() ? sent.queryFields : sent.formFields)
        names << name;
    const QStringList order = {"method", "userId", "type", "stype", "title", "content", "params", "pkg", "cls", "pview", "say"};
    // Names that are not in the expected list are skipped, so further fields may stand between
    // them. A missing, repeated or misplaced name makes the two lists differ.
    QStringList seen;
    for (const QString &n : names)
        if (order.contains(n))
            seen << n;
    EXPECT_EQ(seen, order);
    EXPECT_EQ(sent.field("say"), Share::DefaultComment);
    EXPECT_EQ(sent.field("title"), card.title);
    EXPECT_EQ(sent.field("params"), card.param);
    // The card left these two unset. They are still sent, with empty values, as the order check
    // above includes their names.
    EXPECT_TRUE(sent.field("pkg").isEmpty());
    EXPECT_TRUE(sent.field("cls").isEmpty());
    EXPECT_FALSE(names.contains("icon"));
    // Looks through the raw body too, so the icon's address cannot slip in under another field's
    // name.
    EXPECT_FALSE(QString::fromUtf8(sent.body).contains(QStringLiteral("icon.png")));
    EXPECT_TRUE(refreshMarked());
    const FriendsCircleStandin::Post post = newestOwn();
    EXPECT_EQ(post.title, card.title);
    EXPECT_EQ(post.pview, card.pview);
}

TEST_F(FeedComposersTest, TheShareCommentRule)
{
    // The accepted sizes fit a Chinese character counting as two letters: 140 of them make 280, as
    // do 280 letters, while 141 make 282 and are refused. A comment of blanks is sent as it
    // stands, unlike the post composer's text, which is trimmed.
    struct Case {
        const char *what;
        QString comment;
        bool sent;
    } cases[] = {
        {"140 Chinese", QString(140, QChar(0x4E2D)), true},
        {"141 Chinese", QString(141, QChar(0x4E2D)), false},
        {"280 letters", QString(280, QLatin1Char('a')), true},
        {"blanks, untrimmed", QStringLiteral("   "), true},
    };
    for (const Case &c : cases) {
        zizidozidura::ShareCard card;
        card.type = QStringLiteral("news");
        card.title = QStringLiteral("一条新闻");
        zizidozidura::putShareCard(card);
        Share *composer = openComposer<Share>(QStringLiteral("NewFriendShareViewController"));
        ASSERT_TRUE(composer) << c.what;
        composer->textView()->setText(c.comment);
        const int before = standin().requestCount(QStringLiteral("addFriendsCircle"));
        composer->sendAction();
        if (!c.sent) {
            EXPECT_EQ(takeToast(), Share::TooLong) << c.what;
            EXPECT_TRUE(composer->btnSend()->isEnabled()) << c.what;
            qmxtest::wait(50);
            EXPECT_EQ(standin().requestCount(QStringLiteral("addFriendsCircle")), before) << c.what;
            // A refused share leaves its composer open, so it is closed by hand and the next case
            // starts from the host again.
            composer->backAction();
            nav()->finishTransition();
            continue;
        }
        ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host; }, 10000)) << c.what;
        EXPECT_EQ(standin().lastRequest(QStringLiteral("addFriendsCircle")).field("say"), c.comment) << c.what;
    }
}

TEST_F(FeedComposersTest, AFailedShareKeepsTheCommentAndTheCard)
{
    zizidozidura::ShareCard card;
    card.type = QStringLiteral("news");
    card.title = QStringLiteral("一条新闻");
    card.showBackAlert = true;
    zizidozidura::putShareCard(card);
    Share *composer = openComposer<Share>(QStringLiteral("NewFriendShareViewController"));
    ASSERT_TRUE(composer);
    composer->textView()->setText(QStringLiteral("值得一看"));
    // Two ways to fail: an explicit false, and a reply that has no success field at all.
    for (const QByteArray &body : {QByteArray(R"({"success":false})"), QByteArray(R"({"msg":"busy"})")}) {
        standin().setReply(QStringLiteral("addFriendsCircle"), body);
        const int before = standin().requestCount(QStringLiteral("addFriendsCircle"));
        composer->sendAction();
        ASSERT_TRUE(qmxtest::waitFor([&] { return !composer->sending(); }, 10000));
        // Shows that the request really went out and that the failure came from the reply, not
        // from a refusal before sending.
        EXPECT_GT(standin().requestCount(QStringLiteral("addFriendsCircle")), before);
        EXPECT_EQ(takeToast(), Share::ShareFailed);
        EXPECT_TRUE(composer->btnSend()->isEnabled());
        EXPECT_EQ(composer->textView()->text(), QStringLiteral("值得一看"));
        EXPECT_EQ(composer->lbShareTitle()->text(), card.title);
    }
    // Then a share that goes through asks where to go.
    standin().clearReply(QStringLiteral("addFriendsCircle"));
    // Sent from the same composer after two failures, without putting the card back, so the
    // composer itself must have kept it.
    composer->sendAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return alertNamed(QStringLiteral("afterPostAlert")) != nullptr; }, 10000));
    alertNamed(QStringLiteral("afterPostAlert"))->buttonAtIndex(1)->click();
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == host; }, 5000));
}

// The two composers on each phone, the keyboard raised by a tap on their field.
class ComposerSizesTest : public FeedComposersTest, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    // The screen size is set in the constructor because SetUp builds the windows, and they must
    // find the phone's size already in force.
    ComposerSizesTest() { m_screen.emplace(GetParam().size); }
    void SetUp() override
    {
        FeedComposersTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Makes sure that the setting took effect. Without this the layout tests could run at
        // another size and still pass.
        ASSERT_EQ(host->window()->size(), GetParam().size);
    }
    void TearDown() override
    {
        FeedComposersTest::TearDown();
        // The setting is lifted after the windows are gone, so they are not laid out again for the
        // old screen while being torn down.
        m_screen.reset();
    }
    // The composer opened as the sharing screens open it, filling the window.
    template <class Screen>
    Screen *openInWindow(const QString &name)
    {
        host->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        auto *screen = qobject_cast<Screen *>(nav()->topViewController());
        // Unlike openComposer this does not resize the screen, so its layout follows from the
        // phone's window, which is what these tests are about.
        if (screen)
            qmxtest::waitForAnimations(screen->window(), 3000);
        return screen;
    }
    // A tap on the composer's field, and the keyboard and its bar settled.
    static bool tapField(TextComposerBase *composer)
    {
        // Raises the keyboard with a real tap on the inner field. Returns false if the field does
        // not get the focus within three seconds, or if the bar is not showing after the
        // animations and the events still queued have run.
        qmxtest::tap(composer->textView()->internalTextView());
        if (!qmxtest::waitFor([composer] { return composer->textView()->isFirstResponder(); }, 3000))
            return false;
        qmxtest::waitForAnimations(composer->window(), 3000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return composer->accessoryBar()->isVisible();
    }

    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

// What the composer shares (the card, the first row of pictures) stays above the bar over the
// keyboard once the field has it: the card's title is read from the screen.
TEST_P(ComposerSizesTest, TheSharedCardAndTheFirstPicturesLieAboveTheKeyboardsBar)
{
    {
        SCOPED_TRACE("the share composer's card");
        zizidozidura::ShareCard card;
        card.type = QStringLiteral("paper");
        card.title = QStringLiteral("券商板块午后拉升");
        card.content = QStringLiteral("午后券商股集体走强,两市成交额较昨日同期放大三成。");
        card.pview = QStringLiteral("ArticleController");
        card.param = QStringLiteral(R"({"paperId":101,"articleId":"7"})");
        zizidozidura::putShareCard(card);
        Share *composer = openInWindow<Share>(QStringLiteral("NewFriendShareViewController"));
        ASSERT_TRUE(composer);
        ASSERT_TRUE(tapField(composer));
        const QRect bar = qmxtest::frameInWindow(composer->accessoryBar());
        const QRect shared = qmxtest::frameInWindow(composer->shareView());
        // bottom() is the last row inside, so a card whose last row is 163 may touch a bar that
        // begins at 164 but may not share a row with it.
        EXPECT_LT(shared.bottom(), bar.top()) << "card " << shared.y() << "+" << shared.height() << ", bar at " << bar.y();
        // The geometry alone would miss a title that is covered or not painted, so its text is
        // also looked for in what was drawn.
        EXPECT_TRUE(qmxtest::textDrawn(composer->lbShareTitle()));
        qmxtest::screenshot(composer->window(), QStringLiteral("share_composer_keyboard_%1").arg(QLatin1String(GetParam().name)));
        // Back to the host, so the post composer in the second part does not open on top of this
        // one.
        composer->backAction();
        nav()->finishTransition();
    }
    {
        SCOPED_TRACE("the post composer's pictures");
        // Two pictures stay within the first row of four, which is the part that must remain
        // visible above the bar.
        shareIntoComposer(QStringLiteral("分享一张图"), 2, false);
        Create *composer = openInWindow<Create>(QStringLiteral("NewFriendCreateViewController"));
        ASSERT_TRUE(composer);
        ASSERT_TRUE(settled(composer));
        ASSERT_EQ(composer->tiles().size(), 2);
        ASSERT_TRUE(tapField(composer));
        const QRect bar = qmxtest::frameInWindow(composer->accessoryBar());
        for (ZizidoZiduraAddImageIcon *tile : composer->tiles()) {
            const QRect shown = qmxtest::frameInWindow(tile);
            EXPECT_TRUE(tile->isVisible());
            EXPECT_LT(shown.bottom(), bar.top()) << "picture " << shown.y() << "+" << shown.height() << ", bar at " << bar.y();
        }
        qmxtest::screenshot(composer->window(), QStringLiteral("post_composer_keyboard_%1").arg(QLatin1String(GetParam().name)));
    }
}

// A shared text longer than the field (an article's title line and its excerpt) opens at its start:
// the caret before it, the title line whole at the field's top and drawn there.
TEST_P(ComposerSizesTest, ASharedTextOpensWithItsTitleLineWhole)
{
    // Six copies make the text longer than the field on the phones tested. The assertion on the
    // document's height below checks this, as a text that fits could not show whether the field
    // opened at its start.
    QString excerpt;
    for (int i = 0; i < 6; ++i)
        excerpt += QStringLiteral("午后券商股集体走强，两市成交额较昨日同期放大三成，北向资金净流入。");
    shareIntoComposer(QStringLiteral("《券商板块午后拉升》\n") + excerpt, 0, false);
    Create *composer = openInWindow<Create>(QStringLiteral("NewFriendCreateViewController"));
    ASSERT_TRUE(composer);
    ASSERT_TRUE(tapField(composer));
    HPTextViewInternal *field = composer->textView()->internalTextView();
    ASSERT_TRUE(field->document()->size().height() > field->viewport()->height()) << "the text fits the field";
    // A separate cursor on the same document. Asking for its rectangle gives the place of the
    // first line without moving the field's own caret or scrolling.
    QTextCursor start(field->document());
    start.setPosition(0);
    const QRect line = field->cursorRect(start);
    const QRect viewport = field->viewport()->rect();
    // The whole line has to lie inside the visible part. A field scrolled by a few pixels would
    // cut its top and fail.
    EXPECT_TRUE(viewport.contains(line)) << "the title line at " << line.y() << "+" << line.height() << " in a field "
                                         << viewport.height() << " tall";
    // Its strokes on the screen, in the line's band across the field.
    const QRect band = QRect(field->viewport()->mapTo(composer->window(), QPoint(0, line.top())),
                             QSize(viewport.width(), line.height()))
                           .intersected(qmxtest::frameInWindow(field->viewport()));
    ASSERT_FALSE(band.isEmpty());
    // Taken from what the window has painted, so a line that is in the right place but covered or
    // left blank is still noticed.
    const QImage shown = qmxtest::backingStore(composer->window());
    // The background colour is read near the right end of the line, which the short title does not
    // reach.
    const QColor ground = shown.pixelColor(band.topRight() + QPoint(-2, 0));
    // At least one pixel in the band must stand out from that background by a contrast of 3, which
    // an empty band cannot do.
    EXPECT_GE(qmxtest::strongestPixel(shown, band, ground).contrast, 3.0) << "no title drawn at the field's top";
    qmxtest::screenshot(composer->window(), QStringLiteral("post_composer_shared_text_%1").arg(QLatin1String(GetParam().name)));
}

// Runs both layout tests once for each phone size in the list and names the runs after the phones.
INSTANTIATE_TEST_SUITE_P(Phones, ComposerSizesTest, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

} // namespace
