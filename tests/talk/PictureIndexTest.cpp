// The issue's pictures against the recording request fake: the grid for a speaker and a listener
// with no pictures and with three, the paging rule at 19 and 20 pictures, the browser with its
// caption, back and edit, and adding a picture: the picker, the editor, the upload's fields and its
// three answers.
#include "PlayRoomSupport.h"

#include "platform/View.h"
#include "talk/StockTalkPictureIndex.h"
#include "core/QMXCache.h"
#include "platform/PhotoPicker.h"
#include "text/QMXPaintController.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>

using namespace talktest;
using Req = StockTalkRoomRequests;

namespace {

// StockTalkPictureIndex runs here against recorded requests: opening it sends a GetAttach, the
// test answers or fails that request by hand, and then the grid, the browser or the editor is
// checked. openPictures must put the issue and the speaker flag into the shared cache before it
// creates the screen. Tests that open several screens delete the old one first, and the loops also
// clear the recorded requests, so that each round sees only its own. The picker is a test double
// whose results are queued before the cell is pressed.
class PicturesScreen : public PlayRoomFixture {
protected:
    void SetUp() override
    {
        PlayRoomFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that method, so it has to be checked here
        // before going on.
        ASSERT_FALSE(HasFatalFailure());
        auto picker = std::make_unique<platform::TestPhotoPicker>();
        // The pointer is taken before the move, which empties the unique_ptr. Services owns the
        // picker from then on, and photos only looks at it.
        photos = picker.get();
        platform::Services::setPhotoPicker(std::move(picker));
    }
    void TearDown() override
    {
        // The guarded pointer is null if the test has already deleted the screen, so it is not
        // deleted twice. The screen goes before the base fixture takes down what it runs on.
        if (screen)
            delete screen.data();
        PlayRoomFixture::TearDown();
    }
    // Opens the screen as the app would, with its parameters passed through the cache and not
    // through the constructor. The transition is finished by hand, so the screen is in place when
    // this returns.
    StockTalkPictureIndex *openPictures(bool speaker)
    {
        QMXCache &cache = QMXCache::shareQMXCache();
        cache.putValueToParamDictionary(StockTalkDict, RoomIssue, QStringLiteral("issueId"));
        cache.putValueToParamDictionary(StockTalkDict, speaker ? QStringLiteral("1") : QStringLiteral("0"),
                                        QStringLiteral("isComment"));
        screen = new StockTalkPictureIndex;
        nav()->pushViewController(screen, false);
        nav()->finishTransition();
        return screen;
    }
    // Pictures run from newest to oldest: 0 has id 600 and second 59, 19 has id 581 and second 40.
    // The seconds start over at 60, so the order holds only for indexes below that.
    static QVariantMap attach(int i)
    {
        return {{"attachId", QString::number(600 - i)},
                {"content", QStringLiteral("[qmx_img]=p%1.jpg").arg(i)},
                {"issueId", RoomIssue},
                {"updateTime", QStringLiteral("2026-12-10 10:00:%1").arg(59 - i % 60, 2, 10, QLatin1Char('0'))},
                {"floor", QString::number(i + 1)}};
    }
    // A successful reply with the pictures from the given index on. A count of 0 gives an empty
    // list, which is how the end of the paging is played.
    static QVariantMap attachPage(int from, int count)
    {
        QVariantList list;
        for (int i = from; i < from + count; ++i)
            list << attach(i);
        return {{"success", true}, {"attachList", list}};
    }
    // Tag and position of each cell, sorted by tag so that the comparison does not depend on the
    // order of the child widgets. Only direct children are taken, which leaves out the labels
    // inside the cells.
    QList<std::pair<int, QPoint>> cells() const
    {
        QList<std::pair<int, QPoint>> out;
        for (QWidget *child : screen->scrollView()->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            out << std::make_pair(ui::tag(child), child->pos());
        std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return out;
    }
    void dragToBottom()
    {
        // The handler is called directly below, since no real finger is involved. qMax keeps the
        // end at 0 when the content is shorter than the view; the offset is then just the 40 of
        // overshoot.
        ui::ScrollView *grid = screen->scrollView();
        // A finger pulls the grid a little past its end before it lets go.
        grid->setContentOffset(QPointF(0, qMax(0.0, grid->contentSize().height() - grid->height()) + 40), false);
        screen->scrollViewDidEndDragging(grid, false);
    }
    // Guarded, because tests delete the screen themselves and openPictures then sets a new one.
    QPointer<StockTalkPictureIndex> screen;
    platform::TestPhotoPicker *photos = nullptr;
};

TEST_F(PicturesScreen, TheGridForSpeakersAndListeners)
{
    // For a speaker tag 200 is the extra cell for adding, so the pictures begin at 201; for a
    // listener they begin at 200. Columns lie 162 apart and rows 140, as in (10,10), (172,10),
    // (10,150). A height of 0 means that the height is not checked.
    const struct {
        const char *name;
        bool speaker;
        int pictures;
        QList<std::pair<int, QPoint>> cells;
        double height;
        bool gridShown, hintShown;
    } cases[] = {
        {"a speaker without pictures", true, 0, {{200, {10, 10}}}, 120, true, true},
        {"a listener without pictures", false, 0, {}, 0, false, true},
        {"a speaker with three", true, 3, {{200, {10, 10}}, {201, {172, 10}}, {202, {10, 150}}, {203, {172, 150}}}, 280, true, false},
        {"a listener with three", false, 3, {{200, {10, 10}}, {201, {172, 10}}, {202, {10, 150}}}, 280, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openPictures(c.speaker);
        EXPECT_EQ(screen->issueId(), RoomIssue);
        EXPECT_EQ(screen->bGuest(), c.speaker);
        // The screen takes the speaker flag out of the cache when it reads it, so a screen opened
        // later cannot pick up an old one.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("isComment")).isValid());
        ASSERT_EQ(req->of(Req::GetAttach).size(), 1);
        // The first page is asked for with a fixed time and id "0". Later pages send the values of
        // the oldest picture instead.
        EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetAttach).first()), (QStringList{RoomIssue, "99999999999999", "0"}));
        ASSERT_TRUE(req->answer(Req::GetAttach, attachPage(0, c.pictures)));
        EXPECT_EQ(cells(), c.cells);
        if (c.height > 0) {
            EXPECT_EQ(screen->scrollView()->contentSize().height(), c.height);
        }
        EXPECT_EQ(screen->scrollView()->isVisible(), c.gridShown);
        EXPECT_EQ(screen->tipLabel()->isVisible(), c.hintShown);
        if (c.pictures > 0) {
            auto *caption = qobject_cast<QLabel *>(ui::viewWithTag(screen->cellWithTag(c.speaker ? 201 : 200),
                                                                   StockTalkPictureIndex::CaptionTag));
            ASSERT_TRUE(caption);
            EXPECT_EQ(caption->text(), QStringLiteral("图1"));
            EXPECT_TRUE(screen->bAllOver());
            // The id of the last picture loaded: 600 - 2 = 598.
            EXPECT_EQ(screen->theAttachId(), QStringLiteral("598"));
        }
        // Both steps are needed before the next round: the old screen must go, and the checks on
        // the request list expect exactly one GetAttach.
        delete screen.data();
        req->sent.clear();
    }
}

// A full page has 20 pictures. With 19 the end is known at once, and dragging stays silent; with
// 20 one more request is needed to learn that nothing follows.
TEST_F(PicturesScreen, OlderPagesOnlyFromTwentyPictures)
{
    // 19 pictures: the last page, and too few to page at all.
    openPictures(false);
    ASSERT_TRUE(req->answer(Req::GetAttach, attachPage(0, 19)));
    EXPECT_TRUE(screen->bAllOver());
    dragToBottom();
    // Answered requests leave the list, so an empty one means that the drag sent nothing new.
    EXPECT_TRUE(req->sent.isEmpty());
    EXPECT_EQ(toast(), QString());
    delete screen.data();

    // 20: the next page after the oldest, and not twice while it runs.
    openPictures(false);
    ASSERT_TRUE(req->answer(Req::GetAttach, attachPage(0, 20)));
    EXPECT_FALSE(screen->bAllOver());
    dragToBottom();
    // The second drag comes while the first request is still unanswered and must not send another.
    dragToBottom();
    ASSERT_EQ(req->of(Req::GetAttach).size(), 1);
    // Paging goes on from picture 19, the oldest one shown, with its time and its id 600 - 19 =
    // 581.
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetAttach).first()),
              (QStringList{RoomIssue, attach(19).value("updateTime").toString(), "581"}));
    ASSERT_TRUE(req->answer(Req::GetAttach, attachPage(20, 0)));
    EXPECT_TRUE(screen->bAllOver());
    EXPECT_EQ(screen->tableData().size(), 20);
    dragToBottom();
    // With 20 pictures loaded and the end reached, a drag shows the text and sends no request.
    EXPECT_EQ(toast(), StockTalkPictureIndex::AllOverText);
    EXPECT_TRUE(req->sent.isEmpty());

    // A failure and a refusal leave the list.
    screen->requestData(QStringLiteral("t"), QStringLiteral("1"));
    ASSERT_TRUE(req->failOne(Req::GetAttach));
    EXPECT_EQ(toast(), StockTalkPictureIndex::FailedText);
    screen->requestData(QStringLiteral("t"), QStringLiteral("1"));
    // The refused reply also has a map where the list belongs; the 20 pictures must survive both.
    ASSERT_TRUE(req->answer(Req::GetAttach, QVariantMap{{"success", false}, {"attachList", QVariantMap{}}}));
    EXPECT_EQ(screen->tableData().size(), 20);
    // The flag must be set again after a refusal, or later requests would seem to be still
    // running.
    EXPECT_TRUE(screen->bReqFinished());
}

TEST_F(PicturesScreen, APictureOpensTheBrowserFromTheCacheOrItsAddress)
{
    openPictures(true);
    ASSERT_TRUE(req->answer(Req::GetAttach, attachPage(0, 2)));
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // The cache key is the picture's full address, as the parser put it into content. The second
    // picture is left out so that both ways of loading are covered.
    QMXCacheManager::storeDataForURL(png, screen->tableData().at(0).content);

    screen->buttonPressed(201);
    ASSERT_TRUE(screen->browser());
    EXPECT_EQ(screen->browser()->numberOfPhotos(), 1);
    EXPECT_EQ(screen->browser()->photoAtIndex(0)->caption(), QStringLiteral("图1"));
    // Only the cached image is 40 by 30, so the size shows where the photo came from.
    EXPECT_EQ(screen->browser()->photoAtIndex(0)->underlyingImage().size(), QSize(40, 30));
    EXPECT_TRUE(screen->browser()->displayEditButton());
    screen->browser()->dismiss();
    EXPECT_EQ(screen->browser(), nullptr);

    // Not cached yet: the photo loads from the picture's address.
    screen->buttonPressed(202);
    ASSERT_TRUE(screen->browser());
    EXPECT_EQ(screen->browser()->photoAtIndex(0)->caption(), QStringLiteral("图2"));
    EXPECT_EQ(screen->browser()->photoAtIndex(0)->photoPath(), screen->tableData().at(1).content);
    screen->browser()->dismiss();

    // The edit entry takes the shown picture into the editor.
    screen->buttonPressed(201);
    // The signal is sent by hand in place of a press on the edit button. The browser must be gone
    // before the editor is the presented controller.
    emit screen->browser()->editRequested(0);
    EXPECT_EQ(screen->browser(), nullptr);
    ASSERT_TRUE(screen->paintController());
    EXPECT_EQ(screen->presentedViewController(), screen->paintController());
}

TEST_F(PicturesScreen, AListenersBrowserHasNoEditAndTheFirstCellIsTheFirstPicture)
{
    openPictures(false);
    ASSERT_TRUE(req->answer(Req::GetAttach, attachPage(0, 2)));
    screen->buttonPressed(200);
    ASSERT_TRUE(screen->browser());
    EXPECT_EQ(screen->browser()->photoAtIndex(0)->caption(), QStringLiteral("图1"));
    EXPECT_FALSE(screen->browser()->displayEditButton());
    // The same tag 200 opens the picker for a speaker, so the test also makes sure that nothing
    // was picked.
    EXPECT_TRUE(photos->requests().isEmpty());
    screen->browser()->dismiss();
}

TEST_F(PicturesScreen, AnAddedPictureIsUploadedAndEachAnswerClosesTheEditor)
{
    // Each round starts with one picture. An accepted upload answers with a whole page of 3, which
    // takes the place of the list, while a refusal or a failure leaves the 1. The server's msg is
    // added to the toast of a refusal.
    const struct {
        const char *name;
        bool fail;
        QVariant reply;
        QString toast;
        int pictures;
    } cases[] = {
        {"uploaded", false, attachPage(0, 3), StockTalkPictureIndex::UploadedText, 3},
        {"refused", false, QVariantMap{{"success", false}, {"msg", "只有主持人和嘉宾可以上传图片"}},
         QStringLiteral("上传图片失败,只有主持人和嘉宾可以上传图片"), 1},
        {"failed", true, QVariant(), StockTalkPictureIndex::UploadFailedText, 1},
    };
    // The picker lives through all rounds and keeps its requests, so the expected number grows by
    // one each time.
    int picks = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openPictures(true);
        ASSERT_TRUE(req->answer(Req::GetAttach, attachPage(0, 1)));
        QImage picked(300, 500, QImage::Format_RGB32);
        picked.fill(QColor(30, 120, 200));
        photos->queueResult({platform::PickResult::Status::Picked, picked, QString(), QString()});
        screen->buttonPressed(200);
        // The editor does not have to be there when the press returns, so the test waits for it.
        ASSERT_TRUE(qmxtest::waitFor([this] { return screen->paintController() != nullptr; }));
        EXPECT_EQ(photos->requests().size(), ++picks);
        EXPECT_EQ(photos->requests().last(), platform::ImageSource::PhotoLibrary);
        QMXPaintController *editor = screen->paintController();
        EXPECT_EQ(screen->presentedViewController(), editor);
        EXPECT_FALSE(editor->paintView()->imageView()->image().isNull());
        // The cast gives the address of the delegate part of the screen, which is what the editor
        // holds.
        EXPECT_EQ(editor->delegate(), static_cast<QMXPaintDelegate *>(screen.data()));

        // Sending is started through the delegate method with the editor's own data, not through a
        // press on its button.
        EXPECT_TRUE(screen->QMXPaintNeedSend(editor->sendData()));
        ASSERT_EQ(req->of(Req::SendContent).size(), 1);
        const QStringList fields = RecordingRoomRequests::texts(req->of(Req::SendContent).first());
        ASSERT_EQ(fields.size(), 6);
        EXPECT_EQ(fields.mid(0, 4), (QStringList{RoomIssue, "1024", "0", "img"}));
        // Only the end of the file name is compared, and it repeats the 1024 of the second field.
        EXPECT_TRUE(fields.at(4).endsWith(QStringLiteral("_1024.jpg"))) << fields.at(4).toStdString();
        EXPECT_EQ(fields.at(5), QStringLiteral("true"));
        ASSERT_TRUE(c.fail ? req->failOne(Req::SendContent) : req->answer(Req::SendContent, c.reply));
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(screen->tableData().size(), c.pictures);
        // The editor closes on every one of the three answers, even when the upload failed.
        EXPECT_EQ(screen->paintController(), nullptr);
        EXPECT_TRUE(screen->bReqFinished());
        delete screen.data();
        req->sent.clear();
        // Without this a round that shows no toast could pass on the text of the one before.
        clearToast();
    }
}

} // namespace
