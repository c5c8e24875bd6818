// Writing and sending in a conversation against the in-process stand-in: the input bar's modes
// over the emulated keyboard, faces at the cursor, text, picture and voice sends with their
// outcomes matched by local id, failures and the resend sheet.
#include "ConversationFixture.h"
#include "support/CameraPhotos.h"

#include "chat/ChatSender.h"
#include "chat/FaceAndStockView.h"
#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"
#include "core/UIImageSize.h"
#include "platform/ActionSheet.h"
#include "platform/AudioFile.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QtMath>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

// Shared steps for the send tests. A test opens the two-person topic with openPair, drives the
// screen through the handlers its buttons call, then checks up to three places that must agree:
// the rows of the table, the message store and what the server received. Rows change when replies
// arrive, so anything after a send is polled with waitFor.
class ChatSend : public ConversationFixture {
protected:
    // Installs a photo picker that answers from a queue the test fills, so picture tests need no
    // system dialog. Ownership goes to Services; the tests keep a plain pointer for queueing
    // results and reading back the requests made.
    void beforeLaunch() override
    {
        auto picker = std::make_unique<platform::TestPhotoPicker>();
        // Taken before the move below, because the unique_ptr is null once it has been handed
        // over.
        photos = picker.get();
        platform::Services::setPhotoPicker(std::move(picker));
    }

    // The topics go into the store first, then the conversation is opened. An ASSERT cannot be
    // used in a function that returns a value, so a failed opening is recorded here and null is
    // still returned; callers check for it themselves before going on.
    ChatViewController *openPair()
    {
        storeTopics();
        ChatViewController *chat = openChat(pairTopic());
        EXPECT_NE(chat, nullptr);
        return chat;
    }

    // Needs a list that is not empty. The reference points into the live list and may dangle after
    // a row is added, so tests call this again for a fresh look and copy the fields they want to
    // keep.
    static const ChatDetailItem &last(ChatViewController *chat) { return chat->chatTableView()->chatDetailList().last(); }

    // The end state of a successful send: the row has the server's record id and its spinner is
    // off. A pending row fails on both counts and a failed one has no record id, so waiting on
    // this after a failure runs into the timeout.
    static bool lastIsStored(ChatViewController *chat)
    {
        const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
        return !list.isEmpty() && !list.last().recordId.isEmpty() && !list.last().isUploading;
    }

    // Searches from the end, so of several rows with equal content the newest is found, and -1
    // means there is none. The match is exact: a picture or voice row has to be looked up with the
    // ".bm" its name gains once it is stored.
    static qsizetype rowWithContent(ChatViewController *chat, const QString &content)
    {
        const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (list.at(i).content == content)
                return i;
        return -1;
    }

    // Replaces whatever the input holds and calls the button's handler directly. It returns
    // without waiting for the reply, so several calls in a row leave several sends in flight.
    static void typeAndSend(ChatViewController *chat, const QString &text)
    {
        chat->textView()->setText(text);
        chat->sendBtnPressed();
    }

    // A WAV of `seconds` of a 440 Hz tone in the program folder, as the recorder leaves it.
    static QString writeWav(const QString &name, double seconds)
    {
        const int rate = 8000;
        // One channel of 16-bit samples: 1.5 seconds gives 12000 frames and 24000 bytes, while
        // 0.005 seconds gives 40 frames and 80 bytes.
        const int frames = int(seconds * rate);
        // The bytes can start out uninitialized because the loop writes both bytes of every frame.
        QByteArray samples(frames * 2, Qt::Uninitialized);
        for (int i = 0; i < frames; ++i) {
            const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
            // PCM samples in a WAV are stored low byte first; splitting the value by hand gives
            // that order whatever the byte order of the machine.
            samples[2 * i] = char(v & 0xff);
            samples[2 * i + 1] = char((v >> 8) & 0xff);
        }
        const QString path = CommonUtil::programPath() + QLatin1Char('/') + name + QStringLiteral(".wav");
        QFile file(path);
        // An empty path tells the caller that the file could not be created.
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // The header carries the length of the sample data, so it is built after the samples. The
        // file is closed when it goes out of scope on return, which puts the data on disk before
        // the caller hands the path on.
        file.write(platform::audiofile::wavHeader(rate, 1, samples.size()) + samples);
        return path;
    }

    // A port where nothing listens.
    static quint16 deadPort()
    {
        // Listening on port 0 lets the system pick a free port. The number is read while the probe
        // still listens, and the probe's destructor closes the port on return, so a later
        // connection to it is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // Not owned: the picker belongs to Services from beforeLaunch on.
    platform::TestPhotoPicker *photos = nullptr;
};

} // namespace

TEST_F(ChatSend, ATextIsShownAtOnceAndBecomesTheStoredMessage)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const qsizetype before = chat->chatTableView()->chatDetailList().size();
    // A copy, since last(chat) will mean the new row after the send. It also serves as the lower
    // bound when the server is asked for the messages that came after it.
    const QString previousTime = last(chat).time;
    // The quotes have to come through the row, the server and the database unchanged; a single
    // quote is also what delimits a string in SQL.
    chat->textView()->setText(QStringLiteral("明天'开盘'再看"));
    EXPECT_TRUE(chat->sendBtn()->isChecked());
    chat->sendBtnPressed();
    // The local row, sending, with the text as typed.
    ASSERT_EQ(chat->chatTableView()->chatDetailList().size(), before + 1);
    // No wait lies between the press and these checks, so they see the row before any reply is
    // handled: a local id to match the reply by, and no record id yet.
    EXPECT_TRUE(last(chat).isUploading);
    EXPECT_TRUE(last(chat).recordId.isEmpty());
    EXPECT_FALSE(last(chat).localId.isEmpty());
    EXPECT_EQ(last(chat).content, QStringLiteral("明天'开盘'再看"));
    EXPECT_TRUE(chat->textView()->text().isEmpty());
    EXPECT_FALSE(chat->sendBtn()->isChecked());
    // The input has been emptied by now, but the screen still holds the text it sent.
    EXPECT_EQ(chat->chatSendText(), QStringLiteral("明天'开盘'再看"));
    ASSERT_TRUE(qmxtest::waitFor([chat] { return lastIsStored(chat); }, 5000));
    // The reply's fields, and the message in the store, once.
    EXPECT_GT(last(chat).time, previousTime);
    EXPECT_EQ(last(chat).userId, First);
    EXPECT_EQ(last(chat).content, QStringLiteral("明天'开盘'再看"));
    const QList<ChatDetailItem> stored = ChatSQLModel::selectChatDetailListByMyUserId(First, pairTopic(), 0, 1);
    ASSERT_EQ(stored.size(), 1);
    // Equal record ids show that the row on screen and the row in the store are the same message.
    EXPECT_EQ(stored.first().recordId, last(chat).recordId);
    EXPECT_EQ(rowWithContent(chat, QStringLiteral("明天'开盘'再看")), chat->chatTableView()->chatDetailList().size() - 1);
    // The count on the server is what shows that one press sent one message.
    EXPECT_EQ(chats->messagesAfter(pairTopic(), previousTime).size(), 1);
    EXPECT_TRUE(chats->messagesAfter(pairTopic(), previousTime).first().content == QStringLiteral("明天'开盘'再看"));
}

TEST_F(ChatSend, AnEmptyInputSendsNothingAndBlanksAreAText)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const qsizetype before = chat->chatTableView()->chatDetailList().size();
    chat->textView()->setText(QString());
    EXPECT_FALSE(chat->sendBtn()->isChecked());
    // The handler itself has to turn an empty text away, since calling it directly goes past
    // whatever the button's state would prevent. A send adds its row at once, so an unchanged
    // count right after the call is enough.
    chat->sendBtnPressed();
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), before);
    // Texts that are all blanks, markup, emoji or very long go as they are.
    const QStringList texts = {QStringLiteral("   "), QStringLiteral("<b>粗体</b> & <script>x</script>"),
                               QStringLiteral("😀👍🏽 [微笑]"), QString(10000, QLatin1Char('a'))};
    for (const QString &text : texts) {
        typeAndSend(chat, text);
        // Waiting inside the loop ties each check to its own text, as the last row is the one just
        // sent. The failure message is cut to 20 characters because one of the texts is 10000
        // long.
        ASSERT_TRUE(qmxtest::waitFor([chat] { return lastIsStored(chat); }, 8000)) << text.left(20).toStdString();
        EXPECT_EQ(last(chat).content, text);
    }
    // One row per text: a reply that added a second row instead of completing the local one would
    // show up here.
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), before + texts.size());
}

TEST_F(ChatSend, TextsSentBeforeEitherReplyKeepTheirOwnRows)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const qsizetype before = chat->chatTableView()->chatDetailList().size();
    typeAndSend(chat, QStringLiteral("第一句"));
    typeAndSend(chat, QStringLiteral("第二句"));
    // The same text as the first, with all three sends still open. Matching replies by content
    // could not tell these two rows apart; matching by local id can.
    typeAndSend(chat, QStringLiteral("第一句"));
    // A reference to the table's own list, so the polling below sees the rows change as replies
    // come in.
    const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
    ASSERT_EQ(list.size(), before + 3);
    ASSERT_TRUE(qmxtest::waitFor([&] {
        for (qsizetype i = before; i < list.size(); ++i)
            if (list.at(i).recordId.isEmpty())
                return false;
        // The size is part of the condition so that a reply appended as a new row keeps the wait
        // from succeeding.
        return list.size() == before + 3;
    }, 8000));
    QStringList ids;
    for (qsizetype i = before; i < list.size(); ++i) {
        EXPECT_FALSE(list.at(i).isUploading);
        ids << list.at(i).recordId;
    }
    EXPECT_EQ(list.at(before).content, QStringLiteral("第一句"));
    EXPECT_EQ(list.at(before + 1).content, QStringLiteral("第二句"));
    EXPECT_EQ(list.at(before + 2).content, QStringLiteral("第一句"));
    // Had one reply been applied to two rows, two of the ids would be equal and the list would
    // shrink from 3 to 2.
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 3);
}

TEST_F(ChatSend, APictureFromTheAlbumIsUploadedAndServedBack)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const QString previousTime = last(chat).time;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    platform::PickResult picked;
    picked.status = platform::PickResult::Status::Picked;
    picked.image = picture;
    // The answer is queued before the album key is pressed, so that the picker has it ready when
    // it is asked.
    photos->queueResult(picked);
    chat->FSSelectStockPicture(FaceAndStockView::AlbumTag);
    // Both parts matter: the type tells the new row from an earlier text, and the empty record id
    // catches it before the reply changes its name.
    ASSERT_TRUE(qmxtest::waitFor([chat] { return last(chat).contentType == ChatDetailItem::Picture && last(chat).recordId.isEmpty(); }, 3000));
    EXPECT_EQ(photos->requests(), QList<platform::ImageSource>{platform::ImageSource::PhotoLibrary});
    // Kept from the local row, because the stored row's content is this name with ".bm" added.
    const QString fileName = last(chat).content;
    EXPECT_TRUE(fileName.endsWith(QStringLiteral("_") + First + QStringLiteral(".jpg"))) << fileName.toStdString();
    ASSERT_TRUE(qmxtest::waitFor([chat] { return lastIsStored(chat); }, 5000));
    EXPECT_EQ(last(chat).content, fileName + QStringLiteral(".bm"));
    EXPECT_TRUE(files->contains(fileName + QStringLiteral(".bm")));
    // The picture is also in the local chat cache under its stored name.
    EXPECT_FALSE(QMXCacheManager::dataForFileNameChat(fileName + QStringLiteral(".bm")).isEmpty());
    // Sent with the time of the row before it.
    const QList<ChatStandin::Message> after = chats->messagesAfter(pairTopic(), previousTime);
    ASSERT_EQ(after.size(), 1);
    // The server's message marks a picture with a prefix, while the row holds the bare file name:
    // a row with "x.jpg.bm" corresponds to "[qmx_img]=x.jpg.bm" on the server.
    EXPECT_EQ(after.first().content, QStringLiteral("[qmx_img]=") + fileName + QStringLiteral(".bm"));
    // A chosen file that holds no picture sends nothing, and is named for what it is: nothing was
    // read, let alone uploaded.
    const qsizetype rows = chat->chatTableView()->chatDetailList().size();
    // From here the picker hands over a file instead of a ready image, so the reading of the file
    // is tested as well.
    const QString note = qmxtest::writeNotAPicture();
    ASSERT_FALSE(note.isEmpty());
    photos->queueFile(note);
    chat->FSSelectStockPicture(FaceAndStockView::AlbumTag);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == platform::kPictureUnreadableText; }, 10000))
        << toastText().toStdString();
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), rows);
}

// A phone camera's photo from the album is read at the size a chat sends and goes out as any
// picture does.
TEST_F(ChatSend, APhonesPhotoIsSent)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const QString camera = qmxtest::writeCameraPhoto();
    ASSERT_FALSE(camera.isEmpty());
    const qsizetype rows = chat->chatTableView()->chatDetailList().size();
    photos->queueFile(camera);
    chat->FSSelectStockPicture(FaceAndStockView::AlbumTag);
    ASSERT_TRUE(qmxtest::waitFor([&] { return chat->chatTableView()->chatDetailList().size() == rows + 1; }, 10000))
        << toastText().toStdString();
    // The size limit is passed to the picker with the request, so the photo is already read at a
    // reduced size instead of being scaled afterwards.
    EXPECT_EQ(photos->maxSides(), QList<int>{UIImageSize::kUploadReadSide});
    EXPECT_EQ(last(chat).contentType, ChatDetailItem::Picture);
    ASSERT_TRUE(qmxtest::waitFor([chat] { return lastIsStored(chat); }, 10000));
    // Decoded from the bytes the server received, so the check is about what was uploaded and not
    // about a local copy.
    const QImage sent = QImage::fromData(files->file(last(chat).content));
    ASSERT_FALSE(sent.isNull());
    // The limit applies to the longer side, whether the photo is upright or lying.
    EXPECT_LE(qMax(sent.width(), sent.height()), UIImageSize::kUploadReadSide);
}

TEST_F(ChatSend, AVoiceIsConvertedStoredAndUploaded)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const QString name = QStringLiteral("20260101120000_%1_%2").arg(pairTopic(), First);
    const QString path = writeWav(name, 1.5);
    ASSERT_FALSE(path.isEmpty());
    // The recorder's closing call, made by hand with the path of the WAV and its name without an
    // extension.
    chat->VoiceRecorderBaseVCRecordFinish(path, name);
    // Checked without waiting: the conversion, the caching of the .amr and the new row are all
    // done by the time the call returns. What is left for later is the upload.
    ASSERT_EQ(last(chat).contentType, ChatDetailItem::Voice);
    EXPECT_EQ(last(chat).content, name + QStringLiteral(".amr"));
    EXPECT_FALSE(QMXCacheManager::dataForFileNameChat(name + QStringLiteral(".amr")).isEmpty());
    ASSERT_TRUE(qmxtest::waitFor([chat] { return lastIsStored(chat); }, 5000));
    EXPECT_EQ(last(chat).content, name + QStringLiteral(".amr.bm"));
    EXPECT_TRUE(files->contains(name + QStringLiteral(".amr.bm")));
    // The fixed opening bytes of an AMR file, which show that converted audio was uploaded and not
    // the WAV.
    EXPECT_TRUE(files->file(name + QStringLiteral(".amr.bm")).startsWith("#!AMR\n"));
}

TEST_F(ChatSend, AVoiceWithoutAWholeFrameIsRefused)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const qsizetype rows = chat->chatTableView()->chatDetailList().size();
    const QString name = QStringLiteral("20260101120001_%1_%2").arg(pairTopic(), First);
    // An AMR narrowband frame covers 20 ms, which is 160 samples at 8000 Hz. This recording has
    // 40, so not one frame can be encoded.
    const QString path = writeWav(name, 0.005);
    chat->VoiceRecorderBaseVCRecordFinish(path, name);
    EXPECT_EQ(toastText(), ChatViewController::BadVoiceText);
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), rows);
    // A path with no file behind it takes the same way out: no row is added.
    chat->VoiceRecorderBaseVCRecordFinish(CommonUtil::programPath() + QStringLiteral("/missing.wav"), QStringLiteral("missing"));
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), rows);
}

TEST_F(ChatSend, ARefusalMarksTheRowFailedWithoutAToastAndResendSendsItsOwnText)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    // The user is no longer in the topic: the server refuses.
    const QString topic = pairTopic();
    // The change is made on the server while the conversation stays open on screen, so the sends
    // go out normally and are turned down by the reply.
    ASSERT_TRUE(chats->leave(topic, First));
    typeAndSend(chat, QStringLiteral("还在吗"));
    typeAndSend(chat, QStringLiteral("后一句"));
    const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
    // The size check comes first because it guards the index of the row before the last.
    ASSERT_TRUE(qmxtest::waitFor([&] { return list.size() >= 2 && list.last().isUploadFailed && list.at(list.size() - 2).isUploadFailed; }, 5000));
    // A refusal by the server shows in the row's mark alone. The toast belongs to sends that got
    // no connection, as the test of the refused connection shows.
    EXPECT_TRUE(toastText().isEmpty());
    EXPECT_FALSE(last(chat).isUploading);
    // The index stays good to the end of the test: nothing is added after this point, and a resend
    // completes the row where it stands.
    const qsizetype firstRow = rowWithContent(chat, QStringLiteral("还在吗"));
    ASSERT_GE(firstRow, 0);
    // Back in the topic; the failure mark of the first (not the last) row, "取消" then "重发".
    ASSERT_TRUE(chats->addMembers(topic, {First}));
    // Cells exist for rows in view, so the row is scrolled there before its cell is asked for.
    chat->chatTableView()->scrollToRowAtIndexPath(ui::IndexPath(0, int(firstRow)), ui::TableView::ScrollPosition::Bottom, false);
    auto *cell = qobject_cast<ChatBaseCell *>(chat->chatTableView()->cellForRowAtIndexPath(ui::IndexPath(0, int(firstRow))));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->failureButton()->isVisible());
    // Cancelling comes first because it must leave the row failed, with its mark still there for
    // the second click. The other order would leave nothing to cancel.
    for (const QString &choice : {ChatViewController::ResendCancelTitle, ChatViewController::ResendTitle}) {
        cell->failureButton()->click();
        ui::ActionSheet *sheet = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] {
            // Looked up again on each poll, as the sheet is not necessarily there straight after
            // the click.
            sheet = qobject_cast<ui::ActionSheet *>(qmxtest::findByObjectName(window(), QStringLiteral("resendSheet")));
            return sheet && sheet->isVisible();
        }));
        EXPECT_EQ(sheet->title(), ChatViewController::ResendSheetTitle);
        // The button is found by its title, so the order of the buttons in the sheet does not
        // matter.
        int index = -1;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == choice)
                index = i;
        ASSERT_GE(index, 0);
        sheet->buttonAtIndex(index)->click();
        qmxtest::waitFor([&] { return !sheet || !sheet->isVisible(); });
        qmxtest::wait(50);
        if (choice == ChatViewController::ResendCancelTitle) {
            EXPECT_TRUE(list.at(firstRow).isUploadFailed);
        }
    }
    // The wait is on the row's own index and not on the last row, which is the other failed
    // message and must stay as it is.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !list.at(firstRow).recordId.isEmpty(); }, 5000));
    EXPECT_EQ(list.at(firstRow).content, QStringLiteral("还在吗"));
    EXPECT_FALSE(list.at(firstRow).isUploadFailed);
    // The other failed row is untouched.
    const qsizetype other = rowWithContent(chat, QStringLiteral("后一句"));
    ASSERT_GE(other, 0);
    EXPECT_TRUE(list.at(other).isUploadFailed);
    EXPECT_TRUE(list.at(other).recordId.isEmpty());
}

TEST_F(ChatSend, ARefusedConnectionShowsTheKindsToastAndEachKindCanBeResent)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    // Every request from here on meets a closed port. Unlike a refusal there is no reply at all,
    // which is the case that shows a toast.
    pointBaseUrlsAt(deadPort());
    NetWorkManage::netWorkRelease();
    chat->textView()->setText(QStringLiteral("断网了"));
    chat->sendBtnPressed();
    ASSERT_TRUE(qmxtest::waitFor([chat] { return last(chat).isUploadFailed; }, 8000));
    EXPECT_EQ(toastText(), ChatViewController::SendFailedText);
    // Ids are noted as the rows are made, since the last row is a different one after each step.
    // They are what the resends at the end go by.
    const QString textId = last(chat).localId;

    QImage picture(60, 60, QImage::Format_RGB32);
    picture.fill(Qt::red);
    platform::PickResult picked;
    picked.status = platform::PickResult::Status::Picked;
    picked.image = picture;
    photos->queueResult(picked);
    chat->FSSelectStockPicture(FaceAndStockView::AlbumTag);
    // The type has to be part of the condition: until the picture's row is added the last row is
    // the failed text, which would satisfy the failure check by itself.
    ASSERT_TRUE(qmxtest::waitFor([chat] { return last(chat).contentType == ChatDetailItem::Picture && last(chat).isUploadFailed; }, 8000));
    EXPECT_EQ(toastText(), ChatViewController::PictureFailedText);
    const QString pictureId = last(chat).localId;
    const QString pictureName = last(chat).content;

    const QString name = QStringLiteral("20260101120002_%1_%2").arg(pairTopic(), First);
    chat->VoiceRecorderBaseVCRecordFinish(writeWav(name, 1.0), name);
    // Again with the type, so that the failed picture before it does not end the wait early.
    ASSERT_TRUE(qmxtest::waitFor([chat] { return last(chat).contentType == ChatDetailItem::Voice && last(chat).isUploadFailed; }, 8000));
    EXPECT_EQ(toastText(), ChatViewController::VoiceFailedText);
    const QString voiceId = last(chat).localId;

    // The server is back: every kind goes again with its own content.
    pointBaseUrlsAt(standin().httpPort());
    NetWorkManage::netWorkRelease();
    // All three are started before any reply is awaited, so the outcomes have to find their rows
    // by local id, whatever order they arrive in.
    for (const QString &id : {textId, pictureId, voiceId})
        EXPECT_TRUE(chat->resendRowWithLocalId(id));
    EXPECT_FALSE(chat->resendRowWithLocalId(textId)); // sending again, not failed
    const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
    // Every row in the list must have a record id, which covers the resent rows along with the
    // messages that were there before.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        for (const ChatDetailItem &item : list)
            if (item.recordId.isEmpty())
                return false;
        return true;
    }, 8000));
    EXPECT_GE(rowWithContent(chat, QStringLiteral("断网了")), 0);
    // The name made at the first attempt is used again, with ".bm" added by the successful upload.
    EXPECT_GE(rowWithContent(chat, pictureName + QStringLiteral(".bm")), 0);
    EXPECT_GE(rowWithContent(chat, name + QStringLiteral(".amr.bm")), 0);
    EXPECT_TRUE(files->contains(pictureName + QStringLiteral(".bm")));
}

// A text whose send failed is text the user typed: it stays in its conversation, with its failure
// mark, across leaving the conversation and a restart of the program, until it is sent again; the
// message the server then has takes its place, once.
TEST_F(ChatSend, AFailedTextIsKeptAcrossARestartUntilItIsResent)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const qsizetype shown = chat->chatTableView()->chatDetailList().size();
    // The store's count is taken apart from the rows on screen, because the failed text must raise
    // the second and not the first.
    const qint64 stored = ChatSQLModel::selectCountChatDetailListByMyUserId(First, pairTopic());
    const QString previousTime = last(chat).time;
    pointBaseUrlsAt(deadPort());
    NetWorkManage::netWorkRelease();
    typeAndSend(chat, QStringLiteral("断网时写的'一句'"));
    ASSERT_TRUE(qmxtest::waitFor([chat] { return last(chat).isUploadFailed; }, 8000));
    const QString localId = last(chat).localId;
    leave(chat);

    restartProgram();
    // An ASSERT that fails inside restartProgram leaves that function alone, so the test has to
    // stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    // Opened again with the server still unreachable: the stored messages, then the failed one.
    chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
    ASSERT_EQ(list.size(), shown + 1);
    EXPECT_EQ(last(chat).content, QStringLiteral("断网时写的'一句'"));
    // The local id has to survive the restart unchanged, as the resend further down finds the row
    // by it.
    EXPECT_EQ(last(chat).localId, localId);
    EXPECT_TRUE(last(chat).isUploadFailed);
    EXPECT_FALSE(last(chat).isUploading);
    EXPECT_TRUE(last(chat).recordId.isEmpty());
    EXPECT_EQ(last(chat).contentType, ChatDetailItem::Text);
    EXPECT_TRUE(last(chat).isMine);
    chat->chatTableView()->scrollToRowAtIndexPath(ui::IndexPath(0, int(list.size()) - 1), ui::TableView::ScrollPosition::Bottom, false);
    auto *cell = qobject_cast<ChatBaseCell *>(chat->chatTableView()->cellForRowAtIndexPath(ui::IndexPath(0, int(list.size()) - 1)));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->failureButton()->isVisible());
    // Not a message of the store's pages or counts, nor of the topic's newest activity.
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, pairTopic()), stored);
    // The topic still carries the time of the last real message, so a failed text does not move it
    // up.
    EXPECT_EQ(ChatSQLModel::selectChatTopicItemByMyUserId(First, pairTopic())->createTime, previousTime);

    // The server is back: sent again, it becomes the stored message, in one row.
    pointBaseUrlsAt(standin().httpPort());
    NetWorkManage::netWorkRelease();
    ASSERT_TRUE(chat->resendRowWithLocalId(localId));
    ASSERT_TRUE(qmxtest::waitFor([chat] { return lastIsStored(chat); }, 8000));
    // The count does not grow again: the reply turned the failed row into the stored message
    // instead of adding one beside it.
    EXPECT_EQ(list.size(), shown + 1);
    EXPECT_EQ(rowWithContent(chat, QStringLiteral("断网时写的'一句'")), list.size() - 1);
    EXPECT_FALSE(last(chat).isUploadFailed);
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(First, pairTopic()), stored + 1);
    EXPECT_EQ(chats->messagesAfter(pairTopic(), previousTime).size(), 1);
    // The unsent copy has to go once the message is stored, or the next opening would show the
    // text twice.
    EXPECT_TRUE(ChatSQLModel::selectUnsentChatDetailList(First, pairTopic()).isEmpty());

    // And so it stays, after another restart.
    leave(chat);
    restartProgram();
    ASSERT_FALSE(HasFatalFailure());
    chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    // A window of ten stored messages, the newest of them the one sent.
    const QList<ChatDetailItem> &again = chat->chatTableView()->chatDetailList();
    // One row fewer than before the restart: the sent text is now part of the window of stored
    // messages instead of standing after it, so the oldest message drops out.
    EXPECT_EQ(again.size(), shown);
    EXPECT_EQ(rowWithContent(chat, QStringLiteral("断网时写的'一句'")), again.size() - 1);
    EXPECT_FALSE(last(chat).recordId.isEmpty());
    EXPECT_FALSE(last(chat).isUploadFailed);
}

// A failed row the user deletes is gone for good; a row still sending is read back as sending.
TEST_F(ChatSend, AFailedRowDeletedIsGoneAndOneStillSendingIsNotFailed)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const qsizetype shown = chat->chatTableView()->chatDetailList().size();
    pointBaseUrlsAt(deadPort());
    NetWorkManage::netWorkRelease();
    typeAndSend(chat, QStringLiteral("不要了"));
    ASSERT_TRUE(qmxtest::waitFor([chat] { return last(chat).isUploadFailed; }, 8000));
    const qsizetype row = chat->chatTableView()->chatDetailList().size() - 1;
    auto *cell = qobject_cast<ChatBaseCell *>(chat->chatTableView()->cellForRowAtIndexPath(ui::IndexPath(0, int(row))));
    ASSERT_NE(cell, nullptr);
    // The long press picks the row that deleteSelectedMessage then removes, so the two calls go in
    // this order.
    chat->chatTableView()->cellLongPressed(cell);
    chat->chatTableView()->deleteSelectedMessage();
    EXPECT_EQ(chat->chatTableView()->chatDetailList().size(), shown);
    EXPECT_EQ(rowWithContent(chat, QStringLiteral("不要了")), -1);
    // The unsent list must be empty as well, since a row removed from the screen alone would be
    // back at the next opening.
    EXPECT_TRUE(ChatSQLModel::selectUnsentChatDetailList(First, pairTopic()).isEmpty());

    // A send that is out when the conversation is opened again shows its spinner, not a failure.
    pointBaseUrlsAt(standin().httpPort());
    NetWorkManage::netWorkRelease();
    // Held before the send, so that the reply cannot arrive until the conversation has been left
    // and opened again.
    standin().setHeld(true);
    typeAndSend(chat, QStringLiteral("路上"));
    const QString localId = last(chat).localId;
    leave(chat);
    chat = openChat(pairTopic(), QString(), false);
    ASSERT_NE(chat, nullptr);
    // The reopened screen shows the same send, recognised by its local id, although the screen
    // that started it has been left.
    ASSERT_EQ(last(chat).localId, localId);
    EXPECT_TRUE(last(chat).isUploading);
    EXPECT_FALSE(last(chat).isUploadFailed);
    standin().setHeld(false);
    // Its answer reaches the screen opened again.
    ASSERT_TRUE(qmxtest::waitFor([chat] { return lastIsStored(chat); }, 8000));
    // In one row, whether the conversation's own fetch or the send's answer came first.
    EXPECT_EQ(last(chat).content, QStringLiteral("路上"));
    // Both the conversation's fetch and the send have to be finished before counting, as either of
    // them could still add or complete a row.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !chat->chatTableView()->isLoading() && !ChatSender::isSending(localId); }, 8000));
    const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
    // Counted over the whole list, because rowWithContent stops at the first match and would not
    // notice a second row.
    EXPECT_EQ(std::count_if(list.cbegin(), list.cend(), [](const ChatDetailItem &m) { return m.content == QStringLiteral("路上"); }), 1);
    EXPECT_TRUE(ChatSQLModel::selectUnsentChatDetailList(First, pairTopic()).isEmpty());
}

TEST_F(ChatSend, AnOutcomeOfAnotherTopicOrRowChangesNothing)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    // A row put into the table by hand, with no request behind it, so that the notifications
    // posted below are the only outcomes it can get.
    ChatDetailItem local;
    local.contentType = ChatDetailItem::Text;
    local.content = QStringLiteral("手工的一行");
    local.isMine = true;
    local.isUploading = true;
    local.localId = QStringLiteral("manual-1");
    chat->chatTableView()->chatDetailList().append(local);
    auto &center = platform::NotificationCenter::defaultCenter();
    // Three outcomes that must not touch the row: the right local id with another topic, the right
    // topic with another local id, and one that names neither.
    center.post(RootBackgroundChatFailed, nullptr,
                {{ChatSender::LocalIdKey, QStringLiteral("manual-1")}, {ChatSender::TopicIdKey, QStringLiteral("999")}});
    center.post(RootBackgroundChatFailed, nullptr,
                {{ChatSender::LocalIdKey, QStringLiteral("other")}, {ChatSender::TopicIdKey, pairTopic()}});
    center.post(RootBackgroundChatFinished, nullptr, {{QStringLiteral("success"), false}});
    EXPECT_TRUE(last(chat).isUploading);
    EXPECT_FALSE(last(chat).isUploadFailed);
    EXPECT_TRUE(toastText().isEmpty());
    // With both the local id and the topic matching, the row changes at once. A finished
    // notification whose success is false counts as a failure, just as the failed one would.
    center.post(RootBackgroundChatFinished, nullptr,
                {{QStringLiteral("success"), false}, {ChatSender::LocalIdKey, QStringLiteral("manual-1")},
                 {ChatSender::TopicIdKey, pairTopic()}});
    EXPECT_TRUE(last(chat).isUploadFailed);
    EXPECT_FALSE(last(chat).isUploading);
}

TEST_F(ChatSend, ASendThatOutlivesTheScreenStillReachesTheServer)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const QString previousTime = last(chat).time;
    typeAndSend(chat, QStringLiteral("说完就走"));
    // Left without waiting, so the reply comes when this screen is no longer there to take it.
    leave(chat);
    ASSERT_TRUE(qmxtest::waitFor([&] { return chats->messagesAfter(pairTopic(), previousTime).size() == 1; }, 5000));
    // Lets the reply be handled after the message has reached the server; an outcome that still
    // used the closed screen would show itself in this time.
    qmxtest::wait(100);
}

TEST_F(ChatSend, FacesGoInAtTheCursor)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    chat->textView()->becomeFirstResponder();
    chat->textView()->setText(QStringLiteral("今天收红"));
    // A cursor after the second character, with length 0 so that nothing is selected.
    chat->textView()->setSelectedRange(2, 0);
    chat->textView()->resignFirstResponder();
    // The position outlives the loss of focus. It has to, because the face panel is used while the
    // keyboard is down.
    EXPECT_EQ(chat->textViewLoc(), 2);
    chat->FSAddFaceToTextField(QStringLiteral("[微笑]"));
    EXPECT_EQ(chat->textView()->text(), QStringLiteral("今天[微笑]收红"));
    // The face "[微笑]" is 4 characters long, so the position moves from 2 to 6 and the next face
    // lands behind this one instead of in front of it.
    EXPECT_EQ(chat->textViewLoc(), 6);
    chat->FSAddFaceToTextField(QStringLiteral("[大笑]"));
    EXPECT_EQ(chat->textView()->text(), QStringLiteral("今天[微笑][大笑]收红"));
    EXPECT_TRUE(chat->sendBtn()->isChecked());
    // A cursor past the end appends.
    chat->textView()->setText(QStringLiteral("短"));
    // The remembered position is 10 by now, after two faces of 4 characters, while the text has a
    // length of 1.
    chat->FSAddFaceToTextField(QStringLiteral("[哈哈]"));
    EXPECT_EQ(chat->textView()->text(), QStringLiteral("短[哈哈]"));
    // The panel's face buttons report their face.
    FaceAndStockView *panel = chat->faceView();
    ASSERT_FALSE(panel->faceButtons().isEmpty());
    chat->textView()->setText(QString());
    panel->faceButtons().first()->click();
    EXPECT_EQ(chat->textView()->text(), QStringLiteral("[微笑]"));
}

TEST_F(ChatSend, TheBarFollowsTheKeyboardThePanelAndVoiceMode)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    const int h = chat->height();
    // The bar with nothing open: 44 high at the very bottom. The panel waits just below the
    // visible area, with its top at the screen's height.
    const QRect rest(0, h - 44, 320, 44);
    EXPECT_EQ(ui::frame(chat->bottomBar()), rest);
    EXPECT_EQ(chat->faceView()->geometry().top(), h);
    // Keyboard up: the bar sits on it, the table's bottom meets the bar.
    chat->textView()->becomeFirstResponder();
    const QRect kb = chat->keyboardRect();
    ASSERT_EQ(kb.height(), ui::SoftKeyboard::kPortraitHeight);
    EXPECT_EQ(kb.top(), h - 216);
    EXPECT_EQ(ui::frame(chat->bottomBar()), QRect(0, h - 216 - 44, 320, 44));
    // QRect::bottom() is top plus height minus 1, so 1 is added to get the edge where the bar
    // begins.
    EXPECT_EQ(ui::frame(chat->chatTableView()).bottom() + 1, h - 216 - 44);
    qmxtest::screenshot(chat->window(), QStringLiteral("chat_input_keyboard"));
    // A taller text grows the bar upward.
    chat->textView()->setText(QStringLiteral("一行\n两行\n三行"));
    // The result of the wait is not used; the checks after it report a bar that did not grow.
    qmxtest::waitFor([chat] { return ui::frame(chat->bottomBar()).height() > 44; }, 2000);
    EXPECT_GT(ui::frame(chat->bottomBar()).height(), 44);
    EXPECT_EQ(ui::frame(chat->bottomBar()).bottom() + 1, h - 216);
    chat->textView()->setText(QString());
    // Back to one line before going on, since the frames checked below expect the bar at its
    // height of 44.
    qmxtest::waitFor([chat] { return ui::frame(chat->bottomBar()).height() == 44; }, 2000);
    // The panel: keyboard down, panel up, the bar above it, on the faces tab.
    chat->expandBtnPressed();
    EXPECT_TRUE(chat->isFaceAndStockPressed());
    EXPECT_FALSE(chat->textView()->isFirstResponder());
    // The panel is as high as the keyboard, 216, so the bar stays in the same place when one
    // replaces the other.
    EXPECT_EQ(ui::frame(chat->faceView()), QRect(0, h - 216, 320, 216));
    EXPECT_EQ(ui::frame(chat->bottomBar()), QRect(0, h - 216 - 44, 320, 44));
    EXPECT_TRUE(chat->faceView()->faceView()->isVisible());
    qmxtest::screenshot(chat->window(), QStringLiteral("chat_input_panel_faces"));
    chat->faceView()->stockBtnPressed();
    EXPECT_FALSE(chat->faceView()->faceView()->isVisible());
    qmxtest::screenshot(chat->window(), QStringLiteral("chat_input_panel_buttons"));
    // Voice mode from the panel: the panel goes, the record key shows at the bar's rest.
    chat->voiceOrTextBtnPressed();
    EXPECT_TRUE(chat->isRecordSelected());
    EXPECT_FALSE(chat->isFaceAndStockPressed());
    // Asserted before use, because the record key is reached through a pointer.
    ASSERT_NE(chat->recordBtn(), nullptr);
    EXPECT_TRUE(chat->recordBtn()->isVisible());
    EXPECT_EQ(chat->recordBtn()->geometry(), ChatViewController::RecordButtonFrame);
    EXPECT_FALSE(chat->textView()->isVisible());
    EXPECT_FALSE(chat->sendBtn()->isVisible());
    EXPECT_EQ(ui::frame(chat->bottomBar()), rest);
    EXPECT_EQ(chat->faceView()->geometry().top(), h);
    qmxtest::screenshot(chat->window(), QStringLiteral("chat_input_voice"));
    // Back to text: the keyboard comes up again.
    chat->voiceOrTextBtnPressed();
    EXPECT_FALSE(chat->isRecordSelected());
    EXPECT_TRUE(chat->textView()->isFirstResponder());
    EXPECT_FALSE(chat->recordBtn()->isVisible());
    EXPECT_EQ(ui::frame(chat->bottomBar()), QRect(0, h - 216 - 44, 320, 44));
    // A touch of the table closes it all.
    chat->backgroundTouch();
    EXPECT_FALSE(chat->textView()->isFirstResponder());
    EXPECT_EQ(ui::frame(chat->bottomBar()), rest);
    // The table's top stays under the title bar; opening and closing the keyboard moves its bottom
    // edge alone.
    EXPECT_EQ(ui::frame(chat->chatTableView()).top(), ui::metrics::titleBarHeight);
}

TEST_F(ChatSend, ThePanelsChartKeysOpenTheStockPictureScreen)
{
    ChatViewController *chat = openPair();
    ASSERT_NE(chat, nullptr);
    // Registers a plain screen under the name the chart key opens. The cast gives the lambda the
    // base pointer as its return type, and the object name is how the opened screen is recognised.
    ui::ScreenRegistry::instance().add(QStringLiteral("ChatStockController"), [] {
        auto *screen = new ChatStandInScreen;
        screen->setObjectName(QStringLiteral("ChatStockController"));
        return static_cast<ui::ViewController *>(screen);
    });
    chat->FSSelectStockPicture(FaceAndStockView::StockKLineTag);
    // The navigation is brought to its end first, so that the top screen is the one just opened.
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("ChatStockController"));
    // The chart screen gets its input through the shared cache and not through a call: the picture
    // type and the topic to send to are both left in ChatDict, as strings.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("StockPictureType")).toString(),
              QStringLiteral("1004"));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, QStringLiteral("chatTopicId")).toString(),
              pairTopic());
    // The registry is one shared instance, so the entry is taken out again to keep it from
    // reaching later tests.
    ui::ScreenRegistry::instance().remove(QStringLiteral("ChatStockController"));
}
