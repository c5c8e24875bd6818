// The picture editor's screen: sending to the delegate, finish and cancel, the JPEG it hands over,
// and the upload of that JPEG through the stand-in's file store.
#include "PaintFixture.h"

#include "core/QMXCacheManager.h"
#include "core/CommonUtil.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "net/QMXHttpError.h"
#include "platform/ProgressHud.h"
#include "platform/Toast.h"
#include "platform/ViewController.h"
#include "server/StandinServer.h"
#include "server/VoiceFileStore.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"
#include "text/QMXPaintController.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>

using namespace painttest;

namespace {

// Plays the delegate: keeps each JPEG it is handed and returns the preset answer, yes unless a
// case changes it.
struct Answering : QMXPaintDelegate {
    bool answer = true;
    QList<QByteArray> received;
    std::function<void()> whenAsked;
    bool QMXPaintNeedSend(const QByteArray &jpeg) override
    {
        received << jpeg;
        if (whenAsked)
            whenAsked();
        return answer;
    }
};

// A presenting screen in a phone-sized window with the editor presented on it.
class PaintSendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texttest::initBundle();
        ui::setAnimationsEnabled(false);
        presenter = std::make_unique<ui::ViewController>();
        presenter->resize(320, 568);
        presenter->show();
        editor = new QMXPaintController;
        presenter->presentViewController(editor, false);
    }
    void TearDown() override
    {
        if (presenter)
            presenter->finishTransitions();
        delete editor.data(); // before its presenter goes
        presenter.reset();
        ui::setAnimationsEnabled(true);
    }
    bool isOpen() const { return editor && presenter->presentedViewController() == editor.data(); }
    bool progressShowing() const { return editor && editor->getProgressHUD() && editor->getProgressHUD()->isShowing(); }

    std::unique_ptr<ui::ViewController> presenter;
    // A QPointer, as the editor may be deleted before the fixture ends: it then reads null,
    // isOpen() and progressShowing() answer false, and the delete in TearDown does nothing.
    QPointer<QMXPaintController> editor;
};

// A yes from the delegate leaves the editor open in its sending state until finish() is called; a
// no, or no delegate at all, closes it straight away. The table's staysOpen is checked right after
// the click.
TEST_F(PaintSendTest, SendHandsTheJpegOverAndClosesAsTheDelegateAnswers)
{
    struct Case {
        const char *name;
        bool withDelegate;
        bool answer;
        bool staysOpen;
    };
    const Case cases[] = {
        {"yes: sending until finish", true, true, true},
        {"no: closes at once", true, false, false},
        {"no delegate: closes at once", false, false, false},
    };
    // The rounds share one fixture. Round one uses the editor from SetUp and ends with it closed,
    // as does round two, so rounds two and three each put up a new one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!isOpen()) {
            delete editor.data();
            editor = new QMXPaintController;
            presenter->presentViewController(editor, false);
        }
        Answering delegate;
        delegate.answer = c.answer;
        editor->setDelegate(c.withDelegate ? &delegate : nullptr);
        editor->setImageContentMode(PaintImageView::ContentMode::AspectFit);
        editor->setFinalImage(solidPicture(QSize(640, 960), QColor(200, 40, 40)));
        EXPECT_TRUE(editor->isReady());
        EXPECT_FALSE(editor->canDragBack());
        editor->rightBtn()->click();
        EXPECT_EQ(delegate.received.size(), c.withDelegate ? 1 : 0);
        if (c.withDelegate) {
            QImage sent;
            ASSERT_TRUE(sent.loadFromData(delegate.received.first(), "JPEG"));
            EXPECT_EQ(sent.size(), editor->paintView()->getPaintViewImage().size());
        }
        EXPECT_EQ(isOpen(), c.staysOpen);
        if (!c.staysOpen) {
            presenter->finishTransitions();
            continue;
        }
        EXPECT_TRUE(progressShowing());
        EXPECT_EQ(editor->getProgressHUD()->labelText(), QStringLiteral("正在发送图片.."));
        EXPECT_EQ(editor->getProgressHUD()->detailsLabelText(), QStringLiteral("请稍后.."));
        EXPECT_FALSE(editor->rightBtn()->isEnabled());
        EXPECT_FALSE(editor->isReady());
        // Called directly because the button is disabled by now, and click() on a disabled button
        // does nothing. The count staying at 1 shows that the method itself refuses, not just the
        // button.
        editor->rightButtonClicked(); // a second send while one runs: ignored
        EXPECT_EQ(delegate.received.size(), 1);
        editor->finish();
        EXPECT_TRUE(editor->rightBtn()->isEnabled());
        EXPECT_FALSE(progressShowing());
        EXPECT_FALSE(isOpen());
        presenter->finishTransitions();
    }
}

// notSent() is the other way out of the sending state: unlike finish() it keeps the editor open,
// shows the reason as a toast and turns the send button on again, so the user can retry with the
// drawing unchanged.
TEST_F(PaintSendTest, NotSentKeepsTheDrawingForAnotherTry)
{
    Answering delegate;
    editor->setDelegate(&delegate);
    editor->setFinalImage(solidPicture(QSize(320, 367), QColor(40, 120, 200)));
    QMXPaintView *canvas = editor->paintView();
    qmxtest::drag(canvas, QPoint(60, 100), QPoint(220, 240), 6, 10);
    const QImage drawn = canvas->getPaintViewImage();
    editor->rightBtn()->click();
    ASSERT_EQ(delegate.received.size(), 1);
    ASSERT_TRUE(progressShowing());

    editor->notSent(QStringLiteral("上传图片失败"));
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(progressShowing());
    EXPECT_TRUE(editor->rightBtn()->isEnabled());
    EXPECT_TRUE(editor->isReady());
    const ui::Toast *toast = ui::Toast::current(editor);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QStringLiteral("上传图片失败"));
    EXPECT_EQ(canvas->getPaintViewImage(), drawn);

    // The same drawing goes again.
    editor->rightBtn()->click();
    ASSERT_EQ(delegate.received.size(), 2);
    // Equal byte for byte, not just alike: the same pixels encoded with the same settings give the
    // same data, so a difference here would point to a changed drawing.
    EXPECT_EQ(delegate.received.at(1), delegate.received.at(0));
}

// Until setFinalImage() is called isReady() is false, and a click on send ends there: no delegate
// call, no progress display, no closing.
TEST_F(PaintSendTest, SendBeforeAPictureDoesNothing)
{
    Answering delegate;
    editor->setDelegate(&delegate);
    EXPECT_FALSE(editor->isReady());
    editor->rightBtn()->click();
    EXPECT_TRUE(delegate.received.isEmpty());
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(progressShowing());
}

TEST_F(PaintSendTest, CancelClosesAndEmptiesEvenWhileADelegateNeverFinishes)
{
    Answering delegate; // says yes and never calls finish
    editor->setDelegate(&delegate);
    editor->setFinalImage(solidPicture(QSize(320, 480), Qt::white));
    // One stamp puts an entry into the history, so the empty history after cancel proves that it
    // was cleared.
    editor->paintView()->stampClicked(100);
    editor->rightBtn()->click();
    ASSERT_TRUE(progressShowing());
    editor->leftBtn()->click();
    EXPECT_TRUE(editor->paintView()->history().isEmpty());
    EXPECT_EQ(editor->paintView()->dragView(), nullptr);
    EXPECT_FALSE(progressShowing());
    EXPECT_FALSE(isOpen());
}

// ---- through the stand-in ----

class PaintUploadTest : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // Held in a member as well as handed to the server, so the test can read the stored bytes
        // straight from it and compare them with what it downloads.
        m_store = std::make_shared<VoiceFileStore>();
        m_store->setDelay(QString(), 0);
        installVoiceFileStore(server, m_store);
    }
    void SetUp() override
    {
        qmxtest::StandinFixture::SetUp();
        texttest::initBundle();
        ui::setAnimationsEnabled(false);
        sendWithoutDelay();
        NetWorkManage::netWorkRelease();
        networksetup::install();
        qmxtest::signIn(QStringLiteral("1024"));
    }
    void TearDown() override
    {
        ui::setAnimationsEnabled(true);
        qmxtest::StandinFixture::TearDown();
    }
    std::shared_ptr<VoiceFileStore> m_store;
};

// Uploads the editor's picture as a chat picture and calls finish when the upload has ended.
struct UploadingDelegate : QMXPaintDelegate {
    // The upload's callbacks may run when the editor is already gone; the QPointer then reads null
    // and finish() is skipped.
    QPointer<QMXPaintController> editor;
    QString fileName;
    bool sent = false;
    QString failure;
    QObject owner;
    bool QMXPaintNeedSend(const QByteArray &jpeg) override
    {
        // The name is made of the same parts as the arguments below: the time, 8812 and 1024. The
        // test later uses it to find the file in the store.
        fileName = QStringLiteral("20260101120000_8812_1024.jpg");
        QFile file(CommonUtil::TTPathForDocumentsResourceEtag(fileName));
        // A file that can't be opened or fully written means no upload, and the false makes the
        // editor close at once instead of waiting for a finish().
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
            return false;
        // QFile buffers its writes, so the file is closed before the upload starts; otherwise the
        // last bytes could still be missing on disk.
        file.close();
        NetWorkManage::shareSingleNetWork()->reqChatUploadFile(
            &owner, QStringLiteral("1024"), QStringLiteral("img"), QStringLiteral("8812"),
            QStringLiteral("20260101120000"), fileName,
            [this](const QVariant &) {
                sent = true;
                if (editor)
                    editor->finish();
            },
            [this](const QMXHttpError &e) {
                // Failure ends in finish() too, since the editor would otherwise stay in its
                // sending state. The message kept here ends the wait in the test and is printed by
                // its check.
                failure = e.message;
                if (editor)
                    editor->finish();
            });
        return true;
    }
};

TEST_F(PaintUploadTest, TheEditedPictureTravelsAsAJpegOfTheExportRectangle)
{
    ui::ViewController presenter;
    presenter.resize(320, 568);
    presenter.show();
    auto *editor = new QMXPaintController;
    presenter.presentViewController(editor, false);
    UploadingDelegate delegate;
    delegate.editor = editor;
    editor->setDelegate(&delegate);
    editor->setImageContentMode(PaintImageView::ContentMode::AspectFit);
    editor->setFinalImage(solidPicture(QSize(320, 480), QColor(20, 120, 60)));
    // Both are read before the click, because finish() closes the editor when the upload ends.
    const QRect rect = editor->paintView()->exportRect();
    const QImage expected = editor->paintView()->getPaintViewImage();
    editor->rightBtn()->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return delegate.sent || !delegate.failure.isEmpty(); }, 5000));
    ASSERT_TRUE(delegate.sent) << delegate.failure.toStdString();
    EXPECT_EQ(presenter.presentedViewController(), nullptr) << "finish closed the editor";

    // The stored file is a JPEG of the export rectangle at the screenshot's scale.
    const QByteArray stored = m_store->file(delegate.fileName);
    ASSERT_FALSE(stored.isEmpty());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(stored, "JPEG"));
    // The rectangle is in logical units and the JPEG in device pixels: 100 x 150 at a ratio of 2
    // must decode to 200 x 300.
    EXPECT_EQ(decoded.size(), rect.size() * expected.devicePixelRatio());
    EXPECT_EQ(decoded.size(), expected.size());
    // Sampled in the middle, away from any border left by the fitting. JPEG is lossy, hence the
    // margin of 6 per channel.
    const QColor middle = decoded.pixelColor(decoded.width() / 2, decoded.height() / 2);
    EXPECT_NEAR(middle.red(), 20, 6);
    EXPECT_NEAR(middle.green(), 120, 6);
    EXPECT_NEAR(middle.blue(), 60, 6);

    // And "?getChatFile=" serves it back.
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QMXCacheManager::chatFileURL(delegate.fileName))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // get() returns at once, so the loop holds the test here until finished arrives; reading
    // earlier could give only part of the file.
    loop.exec();
    EXPECT_EQ(reply->readAll(), stored);
    reply->deleteLater();
    presenter.finishTransitions();
}

} // namespace
