// The chat's picture senders against the in-process stand-in: the topic's photo browser with its
// edit entry and upload, and the stock-picture screen over the simulated market.
#include "ConversationFixture.h"

#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "chat/ChatPictureUpload.h"
#include "chat/ChatPictureView.h"
#include "chat/ChatStockController.h"
#include "chat/FaceAndStockView.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "platform/ActionSheet.h"
#include "platform/ProgressHud.h"
#include "stock/IndexShareTimePage.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"
#include "text/QMXPaintController.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QBuffer>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

// Encodes a one-colour image in memory, so the tests need no picture files on disk. Format_RGB32
// carries no alpha, which suits the JPEG default. The callers here pass just the colour and so get
// 120 by 90 pixels.
QByteArray pictureData(const QColor &colour, QSize size = QSize(120, 90), const char *format = "JPEG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// Binding to port 0 lets the system pick a free port, and the probe closes when it goes out of
// scope. Nothing of this process listens on the returned number afterwards, so a connection to it
// is refused at once instead of running into a timeout.
quint16 deadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The stand-in with its simulated market, held open, so the stock-picture charts draw.
class ChatPictures : public ConversationFixture {
protected:
    // The base class prepares the chat side first, and the market routes are then added to the
    // same server. With the market always open, what the charts get does not hang on the hour at
    // which the tests run.
    void prepareStandin(StandinServer &server) override
    {
        ConversationFixture::prepareStandin(server);
        SimulatedMarket::Options options;
        options.seed = 7;
        options.alwaysOpen = true;
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(server, market);
    }

    // `count` picture messages of the topic, oldest first, in the store; the ones in `cached` are
    // in the chat file cache, the others only in the stand-in's file store.
    QStringList storePictures(const QString &topic, int count, const QList<int> &cached)
    {
        // The returned names are in index order, so names.at(i) is the picture that a browser
        // sorted oldest first shows on page i. The tests rely on that match.
        QStringList names;
        for (int i = 0; i < count; ++i) {
            ChatDetailItem item;
            item.recordId = QString::number(70000 + i);
            item.chatTopicId = topic;
            // Pictures are one minute apart, so the time order equals the index order: index 2
            // gets 08:02:00 and index 499 gets 16:19:00, still on the same day. The 60LL makes the
            // product 64 bits wide, as addSecs takes it.
            item.time = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(60LL * i).toString(QStringLiteral("yyyyMMddHHmmss"));
            item.userId = Jiangnan;
            item.contentType = ChatDetailItem::Picture;
            item.content = QStringLiteral("album_%1.jpg").arg(i);
            // A fatal ASSERT needs a function that returns void. This helper returns the names, so
            // a failed insert is recorded with EXPECT and the loop goes on.
            EXPECT_TRUE(ChatSQLModel::insertChatDetailItemByMyUserId(First, item));
            // The twelve JPEGs are encoded once, on the first call, and reused after that, which
            // keeps the album of 500 cheap. The hues run from 0 to 330 in steps of 30, and the
            // index wraps, so picture 12 has the colour of picture 0 and neighbours always differ.
            static const QList<QByteArray> palette = [] {
                QList<QByteArray> list;
                for (int k = 0; k < 12; ++k)
                    list << pictureData(QColor::fromHsv(k * 30, 200, 220));
                return list;
            }();
            const QByteArray &data = palette.at(i % palette.size());
            if (cached.contains(i))
                QMXCacheManager::storeDataForChat(data, item.content);
            else
                files->put(item.content, data);
            names << item.content;
        }
        return names;
    }

    // Acts out a tap: a cell on the stack gets the picture's item and goes through the chat's own
    // selection handler. The item has no record id, topic or time, so the start page has to be
    // found from the file name. The view returned is the chat's, not the caller's to delete.
    ChatPictureView *openPicture(ChatViewController *chat, const QString &name)
    {
        ChatDetailItem item;
        item.contentType = ChatDetailItem::Picture;
        item.content = name;
        item.userId = Jiangnan;
        ChatBaseCell cell(QStringLiteral("ChatImageLeftCell"));
        cell.setChatItem(item);
        chat->cellDidSelect(&cell);
        return chat->chatPictureView();
    }

    // The browser's action key, then its edit entry.
    QMXPaintController *edit(ChatPictureView *view)
    {
        // A null result means that the browser was missing, that the sheet did not come up with
        // exactly two buttons (edit and cancel), or that the edit entry opened no editor. Callers
        // that need the editor must assert on it.
        QMXPhotoBrowser *browser = view->browser();
        if (!browser)
            return nullptr;
        browser->actionButton()->click();
        ui::ActionSheet *sheet = browser->actionSheet();
        if (!sheet || sheet->numberOfButtons() != 2)
            return nullptr;
        // The button is looked up by its role instead of by a fixed number, so the helper does not
        // depend on where the sheet puts its cancel button.
        sheet->buttonAtIndex(sheet->firstOtherButtonIndex())->click();
        return view->paintController();
    }

    // An image alone is not enough: a photo that failed carries a placeholder name such as
    // BadImage, and it must not count as loaded. A null photo counts as not loaded, so the check
    // can be polled from the start.
    static bool loaded(const MWPhoto *photo)
    {
        return photo && !photo->underlyingImage().isNull() && photo->placeholderName().isEmpty();
    }

    // One slanting stroke across the paint view, so that the picture differs from the one the
    // editor was given. The coordinates are the paint view's own, and the editor's opening
    // transition should be finished before the call.
    static void draw(QMXPaintController *editor)
    {
        qmxtest::drag(editor->paintView(), QPoint(40, 80), QPoint(260, 220), 6, 10);
    }

    // The progress display may not exist yet, and a missing one counts as not showing.
    bool progressShowing(QMXPaintController *editor) const
    {
        return editor->getProgressHUD() && editor->getProgressHUD()->isShowing();
    }

    // The newest picture row of the chat's table.
    static QString newestPicture(ChatViewController *chat)
    {
        // New rows are at the end of the list, so the search runs backwards and stops at the first
        // match. Picture rows without a record id are passed over. With no match the result is an
        // empty string, which fails the callers' check for the .bm ending, so they go on waiting.
        const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (list.at(i).contentType == ChatDetailItem::Picture && !list.at(i).recordId.isEmpty())
                return list.at(i).content;
        return {};
    }

    // Ending the transition first makes the pushed screen the top one without waiting for the
    // animation. The cast gives null if some other screen is on top, so callers assert on the
    // result.
    ChatStockController *openStockPicture(ChatViewController *chat, int type)
    {
        chat->FSSelectStockPicture(type);
        nav()->finishTransition();
        return qobject_cast<ChatStockController *>(nav()->topViewController());
    }

    // Fills in just the code and the short name, the two values from which the expected chart code
    // and field text in these tests are built.
    static StockInformation stock(const QString &fdm, const QString &jc)
    {
        StockInformation info;
        info.fdm = fdm;
        info.jc = jc;
        return info;
    }

    // Shared between the fixture and the routes installed on the server, so the market lives as
    // long as either of them holds it.
    std::shared_ptr<SimulatedMarket> market;
};

// ---- the photo browser ----

TEST_F(ChatPictures, TheBrowserOpensAtTheTappedPictureOldestFirst)
{
    const QString topic = pairTopic();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    // Cleared after the chat has opened and before the album is stored. Picture rows left over
    // from the conversation would change the count of five and shift the page numbers.
    ChatSQLModel::deleteChatDetailList(First, topic);
    const QStringList names = storePictures(topic, 5, {0, 1, 3});
    // The last case names a picture that is not in the store, and the browser then starts at page
    // 0 instead of failing. Page 2 and page 4 are the ones that were left out of the cache, so
    // both ways of loading are covered.
    struct Case {
        QString tapped;
        int page;
    } cases[] = {{names.at(2), 2}, {names.at(0), 0}, {names.at(4), 4}, {QStringLiteral("elsewhere.jpg"), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tapped.toStdString());
        ChatPictureView *view = openPicture(chat, c.tapped);
        ASSERT_NE(view, nullptr);
        QMXPhotoBrowser *browser = view->browser();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(view->chatTopicId(), topic);
        EXPECT_EQ(view->fatherCtr(), chat);
        // Fatal, because the loop below reads five photos by index.
        ASSERT_EQ(browser->numberOfPhotos(), 5);
        EXPECT_EQ(browser->currentPageIndex(), c.page);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(browser->photoAtIndex(i)->photoPath(), QMXCacheManager::chatFileURL(names.at(i)));
            EXPECT_EQ(browser->photoAtIndex(i)->tag(), quint64(i));
            // Looking a photo up by its address must give the very object that is on the page, so
            // the comparison is between pointers and not between contents.
            EXPECT_EQ(view->photoForURL(QMXCacheManager::chatFileURL(names.at(i))), browser->photoAtIndex(i));
        }
        // The page on show comes from the cache or, never downloaded, from its address.
        EXPECT_TRUE(qmxtest::waitFor([&] { return loaded(browser->photoAtIndex(c.page)); }, 8000));
        // Each round ends with the chat no longer holding a browser, so the next tap has to build
        // a new one and work out its start page afresh.
        browser->dismiss();
        EXPECT_EQ(chat->photoBrowser(), nullptr);
    }
}

TEST_F(ChatPictures, FiveHundredPicturesOpenLazilyAndABrokenOneStaysAPlaceholder)
{
    const QString topic = pairTopic();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ChatSQLModel::deleteChatDetailList(First, topic);
    // Only the first picture and number 251 are cached. Around the opened page 250 this gives one
    // neighbour that must be downloaded (249) and one that comes from the cache (251).
    QStringList names = storePictures(topic, 500, {0, 251});
    // One that is no picture, never downloaded.
    files->put(names.at(250), "<html>no picture</html>");
    ChatPictureView *view = openPicture(chat, names.at(250));
    ASSERT_NE(view, nullptr);
    QMXPhotoBrowser *browser = view->browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->currentPageIndex(), 250);
    // Waits for the opened page to stop loading and for both neighbours to be ready, since the
    // browser fetches the page on either side as well. The values streamed after the assertion
    // show which of the three was late.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        return !browser->photoAtIndex(250)->isLoadingInProgress() && loaded(browser->photoAtIndex(251)) &&
               loaded(browser->photoAtIndex(249));
    }, 8000)) << browser->photoAtIndex(250)->isLoadingInProgress() << loaded(browser->photoAtIndex(251))
              << loaded(browser->photoAtIndex(249)) << browser->photoAtIndex(249)->placeholderName().toStdString()
              << browser->photoAtIndex(251)->placeholderName().toStdString();
    EXPECT_EQ(browser->photoAtIndex(250)->placeholderName(), MWPhoto::BadImage);
    // Far pages are not loaded.
    EXPECT_TRUE(browser->photoAtIndex(0)->underlyingImage().isNull());
    // Picture 0 is in the cache and picture 499 is not, so being at hand locally does not get a
    // distant page loaded either.
    EXPECT_TRUE(browser->photoAtIndex(499)->underlyingImage().isNull());
    // Nothing to draw on: the edit entry does nothing on the broken page.
    EXPECT_EQ(edit(view), nullptr);
    // The helper's null could also come from a missing sheet. This makes sure that no editor was
    // put on the screen.
    EXPECT_EQ(chat->presentedViewController(), nullptr);
}

TEST_F(ChatPictures, TheEditEntryHandsTheShownPictureToTheEditor)
{
    const QString topic = pairTopic();
    ChatViewController *chat = openChat(topic);
    ASSERT_NE(chat, nullptr);
    ChatSQLModel::deleteChatDetailList(First, topic);
    // The whole album is cached, so this test does not depend on a download.
    const QStringList names = storePictures(topic, 3, {0, 1, 2});
    ChatPictureView *view = openPicture(chat, names.at(1));
    ASSERT_NE(view, nullptr);
    QMXPhotoBrowser *browser = view->browser();
    ASSERT_TRUE(qmxtest::waitFor([&] { return loaded(browser->photoAtIndex(1)); }, 5000));
    EXPECT_TRUE(browser->toolBar()->isVisible());
    browser->actionButton()->click();
    ui::ActionSheet *sheet = browser->actionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), QMXPhotoBrowser::EditTitle);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), QMXPhotoBrowser::CancelTitle);
    // A short turn of the event loop lets the sheet be painted before the picture is taken.
    qmxtest::wait(50);
    qmxtest::screenshot(window(), QStringLiteral("chat_picture_browser_sheet"));
    sheet->buttonAtIndex(sheet->firstOtherButtonIndex())->click();
    QMXPaintController *editor = view->paintController();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(chat->presentedViewController(), editor);
    // QImage compares contents, so this holds only if the editor got the photo's full image and
    // not a scaled copy.
    EXPECT_EQ(editor->paintView()->imageView()->image(), browser->photoAtIndex(1)->underlyingImage());
    EXPECT_TRUE(editor->isReady());

    // Cancel, then leave: the editor goes with the browser.
    editor->leftButtonClicked();
    // The editor's dismissal has to be complete before the back key is pressed, so that the
    // browser is on top again when it gets the click.
    chat->finishTransitions();
    browser->backButton()->click();
    EXPECT_EQ(chat->photoBrowser(), nullptr);
    // The picture view is still there after its browser has closed and can be asked about the
    // editor, which by now must be gone.
    EXPECT_EQ(view->paintController(), nullptr);
}

TEST_F(ChatPictures, AnEditedPictureIsUploadedAndShowsInTheChat)
{
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    ChatPictureView *view = openPicture(chat, ChatStandin::PictureWide);
    ASSERT_NE(view, nullptr);
    // The picture comes from the conversation's own messages, so its page is not known beforehand
    // and is asked of the browser. Editing needs a loaded picture, hence the wait before the edit
    // entry is used.
    ASSERT_TRUE(qmxtest::waitFor([&] { return loaded(view->browser()->photoAtIndex(view->browser()->currentPageIndex())); }, 8000));
    QMXPaintController *editor = edit(view);
    ASSERT_NE(editor, nullptr);
    chat->finishTransitions();
    draw(editor);
    editor->rightBtn()->click();
    // No event loop turn lies between the click and these two checks. The handler itself has to
    // show the progress and mark the upload as running before it returns, otherwise the wait below
    // would end at once.
    EXPECT_TRUE(progressShowing(editor));
    EXPECT_TRUE(view->isUploading());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !view->isUploading(); }, 8000));
    chat->finishTransitions();
    EXPECT_EQ(chat->presentedViewController(), nullptr);
    EXPECT_EQ(chat->photoBrowser(), nullptr);
    // After a successful send the view has let go of its photos, and the editor and the browser
    // are both closed. A failed send leaves them all in place.
    EXPECT_EQ(view->numberOfPhotos(), 0);
    EXPECT_EQ(nav()->topViewController(), chat);
    EXPECT_NE(toastText(), QStringLiteral("网络不给力，请重试"));
    // The conversation fetched the topic again: the new picture is its newest row, the file store
    // holds it as a JPEG of the browser's size.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        const QString name = newestPicture(chat);
        return name.startsWith(QStringLiteral("album_")) == false && name.endsWith(QStringLiteral(".bm"));
    }, 8000)) << newestPicture(chat).toStdString();
    const QString sent = newestPicture(chat);
    QImage stored;
    // Naming the format makes the decoder accept nothing but JPEG data, whatever the file name's
    // ending says. The ending of the sent name is .bm.
    ASSERT_TRUE(stored.loadFromData(files->file(sent), "JPEG"));
    EXPECT_EQ(stored.size(), ChatPictureView::SendSize);
    // section with start 1 gives everything after the first underscore: "a_b_c.bm" would yield
    // "b_c.bm". The sender's id must come directly after that underscore.
    EXPECT_TRUE(sent.section(QLatin1Char('_'), 1).startsWith(First));
}

TEST_F(ChatPictures, ARefusalOrARefusedConnectionKeepsTheEditorWithItsDrawing)
{
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "no connection");
        // A fresh topic of three for each round. The sender leaves it in the first round, and the
        // pair chat that other tests use stays untouched.
        const QString topic = chats->createTopic({First, Jiangnan, Second}, true);
        ChatViewController *chat = openChat(topic);
        ASSERT_NE(chat, nullptr);
        const QStringList names = storePictures(topic, 2, {0, 1});
        ChatPictureView *view = openPicture(chat, names.at(0));
        ASSERT_TRUE(qmxtest::waitFor([&] { return loaded(view->browser()->photoAtIndex(0)); }, 5000));
        QMXPaintController *editor = edit(view);
        ASSERT_NE(editor, nullptr);
        chat->finishTransitions();
        draw(editor);
        // Taken before the send and compared at the end, so a lost or altered stroke shows up as a
        // difference in pixels.
        const QImage drawn = editor->paintView()->getPaintViewImage();
        if (refused) {
            // The server still answers here, but the sender is no longer a member of the topic, so
            // the message is turned down. The other branch gets no answer at all.
            chats->leave(topic, First);
        } else {
            pointBaseUrlsAt(deadPort());
            NetWorkManage::netWorkRelease();
        }
        editor->rightBtn()->click();
        ASSERT_TRUE(qmxtest::waitFor([&] { return !view->isUploading(); }, 8000));
        // Both kinds of failure must leave the user where they were: editor on top, browser still
        // behind it, progress gone and the send key usable for another try.
        EXPECT_EQ(chat->presentedViewController(), editor);
        EXPECT_NE(view->browser(), nullptr);
        EXPECT_FALSE(progressShowing(editor));
        EXPECT_TRUE(editor->rightBtn()->isEnabled());
        const ui::Toast *toast = ui::Toast::current(editor);
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->text(), chatpicture::NotSentText);
        EXPECT_EQ(editor->paintView()->getPaintViewImage(), drawn);
        // Out again, for the next case.
        pointBaseUrlsAt(standin().httpPort());
        // The addresses are set back in both rounds. In the refused round they never changed, so
        // this alters nothing there.
        NetWorkManage::netWorkRelease();
        // The screens are taken down from the top: editor, browser, then chat. Each transition is
        // ended before the next step, so the next round starts from the same screen as this one.
        editor->leftButtonClicked();
        chat->finishTransitions();
        view->browser()->dismiss();
        chat->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

TEST_F(ChatPictures, LeavingTheBrowserWhileTheUploadRuns)
{
    for (const bool sent : {true, false}) {
        SCOPED_TRACE(sent ? "sent" : "refused");
        const QString topic = chats->createTopic({First, Jiangnan}, true);
        ChatViewController *chat = openChat(topic);
        ASSERT_NE(chat, nullptr);
        const QStringList names = storePictures(topic, 1, {0});
        ChatPictureView *view = openPicture(chat, names.at(0));
        ASSERT_TRUE(qmxtest::waitFor([&] { return loaded(view->browser()->photoAtIndex(0)); }, 5000));
        QMXPaintController *editor = edit(view);
        ASSERT_NE(editor, nullptr);
        chat->finishTransitions();
        draw(editor);
        standin().setHeld(true);
        editor->rightBtn()->click();
        // The editor's cancel works while the send runs; then the user leaves the browser.
        editor->leftButtonClicked();
        chat->finishTransitions();
        view->browser()->backButton()->click();
        EXPECT_EQ(view->paintController(), nullptr);
        // The refusal has to be in place before the hold is lifted, because the waiting request is
        // answered as soon as that happens.
        if (!sent)
            standin().setReply(QStringLiteral("chat/chatsend"), QVariantMap{{QStringLiteral("success"), false}});
        standin().setHeld(false);
        // The browser and the editor are closed, yet the view goes on tracking the send until the
        // answer arrives.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !view->isUploading(); }, 8000));
        // A late answer must not bring the editor back or move the user away from the chat,
        // whether the send went through or not.
        EXPECT_EQ(chat->presentedViewController(), nullptr);
        EXPECT_EQ(nav()->topViewController(), chat);
        // Two different texts are at stake: the general network message, which must not appear in
        // either round, and NotSentText, which appears only after the refusal.
        EXPECT_NE(toastText(), QStringLiteral("网络不给力，请重试"));
        if (sent) {
            EXPECT_NE(toastText(), chatpicture::NotSentText);
        } else {
            EXPECT_EQ(toastText(), chatpicture::NotSentText);
        }
        // A reply that was set stays in force until it is cleared, so it is removed before the
        // next chat is opened.
        standin().clearReply(QStringLiteral("chat/chatsend"));
        chat->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

// ---- the stock-picture screen ----

TEST(ChatStockArea, TheChartAreaFollowsTheScreenHeight)
{
    // The height is the screen's minus 103: 568 gives 465 and 480 gives 377. The top edge stays at
    // 105 and the width at 320.
    EXPECT_EQ(ChatStockController::chartArea(568), QRect(0, 105, 320, 465));
    EXPECT_EQ(ChatStockController::chartArea(480), QRect(0, 105, 320, 377));
}

TEST_F(ChatPictures, EachTypeShowsItsChartAndText)
{
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    // The booleans say which chart page exists and whether the stock keyboard comes up. The index
    // types start with the default index, the stock types start empty with the keyboard open, and
    // 1010 opens the screen with no chart at all.
    struct Case {
        int type;
        bool indexTime, stockTime, kLine, keyboard;
        QString text, code;
    } cases[] = {
        {1001, true, false, false, false, ChatStockController::DefaultIndexText, QStringLiteral("sh000001")},
        {1002, false, false, true, false, ChatStockController::DefaultIndexText, QStringLiteral("sh000001")},
        {1003, false, true, false, true, QString(), QString()},
        {1004, false, false, true, true, QString(), QString()},
        {1010, false, false, false, false, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        ChatStockController *screen = openStockPicture(chat, c.type);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->chatTopicId(), pairTopic());
        // The topic id is handed over through the shared dictionary and taken out once the screen
        // has it, so a later screen cannot pick up a stale one. The picture type stays there and
        // must read back as the same number.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("chatTopicId")).isValid());
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("StockPictureType")).toString(),
                  QString::number(c.type));
        EXPECT_EQ(screen->stockPictureType(), c.type);
        EXPECT_EQ(screen->indexTimePage() != nullptr, c.indexTime);
        EXPECT_EQ(screen->timePage() != nullptr, c.stockTime);
        EXPECT_EQ(screen->kLinePage() != nullptr, c.kLine);
        EXPECT_EQ(screen->keyboard() != nullptr, c.keyboard);
        EXPECT_EQ(screen->textField()->text(), c.text);
        // The three page types differ, so they are cast to QWidget to fit into one list. Pages
        // that do not exist are null and are skipped.
        for (QWidget *page : {static_cast<QWidget *>(screen->indexTimePage()), static_cast<QWidget *>(screen->timePage()),
                              static_cast<QWidget *>(screen->kLinePage())})
            if (page) {
                EXPECT_EQ(page->geometry(), screen->chartRect());
            }
        if (c.indexTime) {
            EXPECT_EQ(screen->indexTimePage()->fullcode(), c.code);
            EXPECT_FALSE(screen->indexTimePage()->isTimerRunning());
        }
        // Type 1004 also has a K-line page, but no stock has been picked yet, so there is no code
        // to compare.
        if (c.kLine && !c.code.isEmpty()) {
            EXPECT_EQ(screen->kLinePage()->fullcode(), c.code);
        }
        if (c.keyboard) {
            EXPECT_TRUE(screen->keyboard()->isVisible());
            // The keyboard lies over the screen and has to be gone before the screen itself is
            // left.
            screen->keyboard()->dismissViewController(false);
            nav()->finishTransition();
        }
        if (c.type == 1001) {
            // The result is not asserted, since the wait only serves the screenshot. A progress
            // display that was never made counts as finished.
            qmxtest::waitFor([screen] { return !screen->getProgressHUD() || !screen->getProgressHUD()->isShowing(); }, 8000);
            qmxtest::wait(100);
            qmxtest::screenshot(window(), QStringLiteral("chat_stock_picture_1001"));
        }
        screen->leftButtonClicked();
        nav()->finishTransition();
        EXPECT_EQ(nav()->topViewController(), chat);
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("chatTopicId")).isValid());
    }
}

TEST_F(ChatPictures, PicksSwitchBetweenTheIndexAndTheStockChart)
{
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    ChatStockController *screen = openStockPicture(chat, ChatStockController::StockTime);
    ASSERT_NE(screen, nullptr);
    screen->keyboard()->dismissViewController(false);
    nav()->finishTransition();
    // Starting from the stock chart, the steps go to an index, to a stock, to a second stock and
    // back to an index, so both directions of the switch are covered. An index shows its name
    // alone; a stock shows name and code, as in "万科A sz000002".
    struct Step {
        QString fdm, jc, text;
        bool index;
    } steps[] = {
        {QStringLiteral("sz399001"), QStringLiteral("深证成指"), QStringLiteral("深证成指"), true},
        {QStringLiteral("sz000002"), QStringLiteral("万科A"), QStringLiteral("万科A sz000002"), false},
        {QStringLiteral("sh600000"), QStringLiteral("浦发银行"), QStringLiteral("浦发银行 sh600000"), false},
        {QStringLiteral("sz399006"), QStringLiteral("创业板指"), QStringLiteral("创业板指"), true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.fdm.toStdString());
        screen->keyboardSelectStock(stock(s.fdm, s.jc), 0);
        qmxtest::wait(10); // the chart that left goes at the next turn of the loop
        EXPECT_EQ(screen->indexTimePage() != nullptr, s.index);
        // Together with the check above this means that exactly one of the two charts is there
        // after each pick.
        EXPECT_EQ(screen->timePage() != nullptr, !s.index);
        if (s.index) {
            EXPECT_EQ(screen->indexTimePage()->fullcode(), s.fdm);
        } else {
            EXPECT_EQ(screen->timePage()->fullcode(), s.fdm);
        }
        EXPECT_EQ(screen->textField()->text(), s.text);
    }
    // Two picks in quick succession: the last one is shown.
    screen->keyboardSelectStock(stock(QStringLiteral("sz000002"), QStringLiteral("万科A")), 0);
    // No event loop turn separates the two picks, so the first stock's data may still be on its
    // way when the second is chosen.
    screen->keyboardSelectStock(stock(QStringLiteral("sh600000"), QStringLiteral("浦发银行")), 0);
    // Waits until quote data has arrived and not just until the page exists. The code checked next
    // is then that of a chart which has been filled.
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->timePage() && screen->timePage()->stockEntity().has_value(); }, 8000));
    EXPECT_EQ(screen->timePage()->fullcode(), QStringLiteral("sh600000"));

    // The K-line type: the index's chart makes way for the stock's.
    screen->leftButtonClicked();
    nav()->finishTransition();
    screen = openStockPicture(chat, ChatStockController::IndexKLine);
    ASSERT_NE(screen, nullptr);
    // The pointer is kept to show that the K-line page is reused: a pick gives the same page a new
    // code, whereas the time charts are exchanged.
    KLinePage *kline = screen->kLinePage();
    EXPECT_EQ(kline->fullcode(), QStringLiteral("sh000001"));
    screen->keyboardSelectStock(stock(QStringLiteral("sz000002"), QStringLiteral("万科A")), 0);
    EXPECT_EQ(screen->kLinePage(), kline);
    EXPECT_EQ(kline->fullcode(), QStringLiteral("sz000002"));
    EXPECT_EQ(screen->textField()->text(), QStringLiteral("万科A sz000002"));
}

TEST_F(ChatPictures, CaptureWithoutAStockAsksForOne)
{
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    ChatStockController *screen = openStockPicture(chat, ChatStockController::StockKLine);
    ASSERT_NE(screen, nullptr);
    screen->keyboard()->dismissViewController(false);
    nav()->finishTransition();
    screen->editButton()->click();
    // The message hangs on the navigation controller and not on the stock screen, so it has to be
    // looked up there.
    const ui::Toast *toast = ui::Toast::current(nav());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), ChatStockController::ChooseStockText);
    EXPECT_EQ(toast->position(), ui::Toast::Position::Bottom);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(ChatPictures, ACapturedChartIsDrawnOnAndSentBackIntoTheChat)
{
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    ChatStockController *screen = openStockPicture(chat, ChatStockController::StockKLine);
    ASSERT_NE(screen, nullptr);
    screen->keyboard()->dismissViewController(false);
    nav()->finishTransition();
    screen->keyboardSelectStock(stock(QStringLiteral("sz000002"), QStringLiteral("万科A")), 0);
    ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->getProgressHUD() || !screen->getProgressHUD()->isShowing(); }, 8000));
    qmxtest::wait(100);
    qmxtest::screenshot(window(), QStringLiteral("chat_stock_picture_1004"));

    // The capture is exactly the chart area of the screen as drawn.
    const QSize sendSize(320, int(screen->lineSizeHeight()));
    // Taken before the edit key is pressed and compared with the editor's picture further down.
    // The chart must therefore have finished loading, or the two captures could differ.
    const QImage captured = screen->captureChart();
    EXPECT_EQ(captured.size(), screen->chartRect().size());
    EXPECT_EQ(screen->chartRect(), ChatStockController::chartArea(screen->height()));
    // The chart page fills the area, so the cut is the page as it draws itself.
    const QImage shown = screen->kLinePage()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both images are brought to the same pixel format, so that the comparison is about colours
    // and not about how an alpha channel is stored.
    const QImage cut = captured.convertToFormat(QImage::Format_RGB32);
    // Fatal, because the loop reads both images at the same coordinates.
    ASSERT_EQ(shown.size(), cut.size());
    qint64 same = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x)
            same += cut.pixel(x, y) == shown.pixel(x, y);
    // Allows for a few differing pixels. In an area of 320 by 465, which is 148800 pixels, fewer
    // than 1488 may differ.
    EXPECT_GT(double(same) / (cut.width() * cut.height()), 0.99);

    // A refusal first: the editor stays with the drawing.
    screen->editButton()->click();
    QMXPaintController *editor = screen->paintController();
    ASSERT_NE(editor, nullptr);
    // The editor is presented by the stock screen and not by the chat, so that is whose
    // transitions must be ended.
    screen->finishTransitions();
    EXPECT_EQ(screen->presentedViewController(), editor);
    EXPECT_EQ(editor->paintView()->imageView()->contentMode(), PaintImageView::ContentMode::Top);
    EXPECT_EQ(editor->paintView()->imageView()->image(), captured);
    draw(editor);
    standin().setReply(QStringLiteral("chat/chatsend"), QVariantMap{{QStringLiteral("success"), false}});
    editor->rightBtn()->click();
    ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->isUploading(); }, 8000));
    EXPECT_EQ(screen->presentedViewController(), editor);
    EXPECT_TRUE(editor->rightBtn()->isEnabled());
    ASSERT_NE(ui::Toast::current(editor), nullptr);
    EXPECT_EQ(ui::Toast::current(editor)->text(), chatpicture::NotSentText);

    // Then it goes through: back in the chat, which shows the picture.
    standin().clearReply(QStringLiteral("chat/chatsend"));
    // The same editor is used again, so the second attempt sends the drawing that outlived the
    // refusal.
    editor->rightBtn()->click();
    ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->isUploading(); }, 8000));
    nav()->finishTransition();
    chat->finishTransitions();
    EXPECT_EQ(nav()->topViewController(), chat);
    // The row appears once the chat has fetched the topic again, which happens some time after the
    // upload has ended.
    ASSERT_TRUE(qmxtest::waitFor([&] { return newestPicture(chat).endsWith(QStringLiteral(".bm")); }, 8000));
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(files->file(newestPicture(chat)), "JPEG"));
    // The expected size was worked out while the stock screen was still open, because by now it
    // has left the navigation stack.
    EXPECT_EQ(stored.size(), sendSize);
}

} // namespace
