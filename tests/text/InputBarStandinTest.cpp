// A voice comment from the input bar through the stand-in and back: recorded, sent as a friends'
// feed comment, kept under the address the server answered, and played from there without a
// download; and a failed upload that leaves the recording and the text for a retry.
#include "InputBarFixture.h"

#include "core/QMXCacheManager.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "net/QMXHttpError.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "server/StandinServer.h"
#include "server/VoiceFileStore.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "voice/QMXRecordView.h"
#include "voice/QMXVoicePlayView.h"
#include "voice/VoiceServices.h"

#include <QJsonDocument>

using namespace inputbartest;

namespace {

// A file that cannot be opened reads as empty, so callers need no error handling of their own.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class InputBarStandinTest : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // Shared with the server, so that a test can look into it for the uploaded file.
        m_store = std::make_shared<VoiceFileStore>();
        m_store->setDelay(QString(), 0);
        installVoiceFileStore(server, m_store);
    }
    void SetUp() override
    {
        qmxtest::StandinFixture::SetUp();
        sendWithoutDelay();
        // Drops the shared network object, so that the one used in this test is made anew after
        // the base class has set up the server.
        NetWorkManage::netWorkRelease();
        networksetup::install();
        voice::installServices();
        qmxtest::signIn(QStringLiteral("1024"));
        m_previousRecorder = platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setTickSeconds(0.2); });
        m_previousPlayer = platform::TestAudioPlayer::install();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: factories first, then the network object, and the base class
        // last.
        platform::AudioRecorder::setFactory(std::move(m_previousRecorder));
        platform::AudioPlayer::setFactory(std::move(m_previousPlayer));
        NetWorkManage::netWorkRelease();
        qmxtest::StandinFixture::TearDown();
    }

    // The screen's part: a send becomes a friends' feed comment; on success the bar keeps the
    // voice under the answered address and is cleared.
    void wireSend(BarScreen &s)
    {
        // Takes the place of the delegate set by BarScreen, so its sent list stays empty in these
        // tests. The handlers hold a reference to the screen, so a test has to wait for the answer
        // before the screen goes.
        SendMsgAndFaceViewDelegate d;
        d.btnSendMsgOnClick = [this, &s](QAbstractButton *, const QString &text, bool voice, quint64 length) {
            ++m_sends;
            // Voice and text exclude each other: a voice goes out as kind 1 with its file name and
            // no text, a text as kind 0 with no file name. "77" and "1024" are found again in the
            // answer as msgId and userId.
            NetWorkManage::shareSingleNetWork()->newFriendAddComment(
                &m_owner, voice ? 1 : 0, voice ? text : QString(), qint64(length), "77", "1024", "",
                voice ? QString() : text,
                [this, &s](const QVariant &reply) {
                    const QVariantMap map = reply.toMap();
                    m_reply = map;
                    // A refusal by the server arrives here as an ordinary reply with success
                    // false; the other handler is for requests that failed. Returning early leaves
                    // the recording and the text in the bar.
                    if (!map.value("success").toBool()) {
                        ++m_failures;
                        return;
                    }
                    QString fUrl = map.value("msgInfoFrReview").toMap().value("fUrl").toString();
                    const QString tag = QStringLiteral("[qmx_voice]=");
                    if (fUrl.startsWith(tag)) {
                        // The field holds the address and the seconds behind the tag. With A for
                        // the address, "[qmx_voice]=A,4" gives A and 4. A text comment has no such
                        // field, so it skips this block.
                        const QStringList parts = fUrl.mid(tag.size()).split(',');
                        m_voiceUrl = parts.value(0);
                        m_voiceSeconds = parts.value(1);
                        // Has to come before the cleaning below, which removes the recording that
                        // is to be kept.
                        s.bar->saveVoiceToCacheWithUrl(m_voiceUrl);
                    }
                    s.bar->cleanRecordVoiceFileAndText();
                    // Counted last, so a test that waits for it finds the voice stored and the bar
                    // already cleared.
                    ++m_successes;
                },
                [this](const QMXHttpError &) { ++m_failures; });
        };
        s.bar->setDelegate(d);
    }
    void recordSeconds(BarScreen &s, int ticks)
    {
        s.bar->btnRecordAction();
        QMXRecordView *panel = s.bar->recordView();
        panel->setManualTicks(true);
        panel->recordDownAction();
        // The argument is a number of ticks, each 0.2 seconds, and not of seconds: 16 ticks are
        // 3.2 seconds.
        for (int i = 0; i < ticks; ++i)
            panel->recordLengthCount();
        panel->longPressEnded();
        ASSERT_TRUE(qmxtest::waitFor([&] { return s.bar->isSendEnabled(); }, 8000));
    }

    std::shared_ptr<VoiceFileStore> m_store;
    platform::AudioRecorder::Factory m_previousRecorder;
    platform::AudioPlayer::Factory m_previousPlayer;
    QObject m_owner;
    int m_sends = 0, m_successes = 0, m_failures = 0;
    QVariantMap m_reply;
    QString m_voiceUrl, m_voiceSeconds;
};

} // namespace

TEST_F(InputBarStandinTest, AVoiceCommentTravelsAndPlaysFromTheCacheWithoutADownload)
{
    BarScreen s;
    wireSend(s);
    recordSeconds(s, 16); // 3.2 s: 4''
    // Name, path and bytes are taken before the send, because success clears the recording.
    const QString mp3 = s.bar->recordView()->getMp3FileName();
    const QString wavPath = s.bar->recordView()->wavPath();
    const QByteArray wav = readAll(wavPath);
    ASSERT_FALSE(mp3.isEmpty());
    s.bar->btnSendMsgAction();
    // Waits for either outcome, so a failure is reported at once with the server's reply instead
    // of after the full time.
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_successes + m_failures > 0; }, 8000));
    ASSERT_EQ(m_successes, 1) << qPrintable(QString::fromUtf8(QJsonDocument::fromVariant(m_reply).toJson()));

    // The request: the feed's comment operation, a voice of 4 seconds, the MP3 uploaded.
    const StandinRequest sent = standin().lastRequest(QStringLiteral("addReview"));
    EXPECT_EQ(sent.servlet, "friendsReview");
    EXPECT_EQ(sent.field("type"), "voice");
    EXPECT_EQ(sent.field("second"), "4");
    // The upload went in under the very name the panel gave the file.
    EXPECT_TRUE(m_store->contains(mp3));
    // The answer names the file at the stand-in, and the length.
    EXPECT_TRUE(m_voiceUrl.endsWith("?getVoice=" + mp3)) << qPrintable(m_voiceUrl);
    EXPECT_EQ(m_voiceSeconds, "4");
    const QVariantMap comment = m_reply.value("msgInfoFrReview").toMap();
    EXPECT_EQ(comment.value("msgId").toString(), "77");
    EXPECT_EQ(comment.value("userId").toString(), "1024");
    EXPECT_FALSE(comment.value("reviewId").toString().isEmpty());

    // Kept under the address, the bar cleared.
    EXPECT_EQ(QMXCacheManager::dataForURL(m_voiceUrl), wav);
    EXPECT_FALSE(s.bar->recordView()->isHasRecordFile());

    // The new comment's bubble plays at once, and the stand-in hears nothing of it.
    standin().clearRequestLog();
    QMXVoicePlayView bubble(QRect(10, 60, 150, 30), s.screen.get());
    bubble.setVoiceFileUrl(m_voiceUrl, 4);
    bubble.playAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return bubble.isPlaying(); }, 3000));
    // Gives a download that should not happen time to reach the log before it is searched.
    qmxtest::wait(200);
    for (const StandinRequest &r : standin().requestLog())
        EXPECT_FALSE(r.rawQuery.contains("getVoice")) << r.path.toStdString();
    bubble.stopVoice();
}

TEST_F(InputBarStandinTest, ATextCommentIsAnsweredWithoutAVoice)
{
    BarScreen s;
    wireSend(s);
    // The blanks at both ends are there to be trimmed; the one inside stays, and the face travels
    // as its code.
    s.bar->textView()->setText(QString::fromUtf8(" 好股 [ok] "));
    s.bar->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_successes + m_failures > 0; }, 8000));
    ASSERT_EQ(m_successes, 1);
    const QVariantMap comment = m_reply.value("msgInfoFrReview").toMap();
    EXPECT_EQ(comment.value("content").toString(), QString::fromUtf8("好股 [ok]"));
    // Without this field wireSend stores nothing and only clears the bar.
    EXPECT_FALSE(comment.contains("fUrl"));
    EXPECT_EQ(s.bar->textView()->text(), "");
}

TEST_F(InputBarStandinTest, AFailedUploadKeepsTheRecordingAndTheTextForARetry)
{
    BarScreen s;
    wireSend(s);
    recordSeconds(s, 8);
    const QString mp3 = s.bar->recordView()->getMp3FileName();
    // The server is gone.
    pointBaseUrlsAt(1);
    // The network object is released after the addresses change, so that the next request is made
    // by a new one.
    NetWorkManage::netWorkRelease();
    s.bar->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_successes + m_failures > 0; }, 15000));
    EXPECT_EQ(m_failures, 1);
    // Only a success cleans the bar, so file, name and the send button are as they were before the
    // attempt.
    EXPECT_TRUE(s.bar->recordView()->isHasRecordFile());
    EXPECT_EQ(s.bar->recordView()->getMp3FileName(), mp3);
    EXPECT_TRUE(s.bar->isSendEnabled());

    // A refused text stays as well.
    s.bar->hideFaceViewAndKeyboard(); // the unsent recording goes with the panel
    pointBaseUrlsAt(standin().httpPort());
    NetWorkManage::netWorkRelease();
    // This time the server can be reached and says no, so the failure comes through the reply
    // handler rather than the error handler.
    standin().setReply(QStringLiteral("addReview"), QVariantMap{{"success", false}, {"msg", "busy"}});
    s.bar->textView()->setText(QString::fromUtf8("再试一次"));
    // The first half left this at 1, and the wait below would end before any answer came.
    m_failures = 0;
    s.bar->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_failures > 0; }, 8000));
    EXPECT_EQ(s.bar->textView()->text(), QString::fromUtf8("再试一次"));
}
