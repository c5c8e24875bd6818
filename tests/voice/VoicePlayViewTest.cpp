// The voice bubble of comment lists and the chat voice bubble, against the stand-in's file store.
#include "voice/QMXVoicePlayView.h"
#include "voice/VoiceConverter.h"
#include "voice/VoiceServices.h"

#include "VoiceScreenFixture.h"
#include "VoiceTestSupport.h"

#include "core/QMXCacheManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Toast.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "server/VoiceFileStore.h"
#include "support/StandinFixture.h"
#include "support/ToastWatch.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"
#include "toolkit/QMXImageDownloader.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace voicetest;

namespace {

// Joins two fixtures: the test server that answers the file requests, and the launched application
// whose screen holds the bubbles. They are set up in that order and taken down in reverse, so the
// views are gone before the server is. Tests drive the views by taps and method calls, then read
// the outcome from the view, the store, the request counts and the test player.
class VoiceViewsTest : public qmxtest::StandinFixture, protected VoiceScreenFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // Shared with the server, so a test can add a file or slow a request down while the server
        // is already running.
        m_store = std::make_shared<VoiceFileStore>();
        m_store->setDelay(QString(), 0);
        installVoiceFileStore(server, m_store);
    }
    void SetUp() override
    {
        qmxtest::StandinFixture::SetUp();
        sendWithoutDelay();
        NetWorkManage::netWorkRelease(); // (made again for this test's servers)
        // The launch comes after the old network object was dropped, so requests made from here on
        // go through one built for this test. installServices also supplies the AMR converter,
        // which one test removes and then installs again.
        setUpScreen();
        networksetup::install();
        voice::installServices();
        // The time-out is static and some tests lower it to 400, so the value found here is put
        // back in TearDown.
        m_timeout = QMXImageDownloader::transferTimeout();
    }
    void TearDown() override
    {
        QMXImageDownloader::setTransferTimeout(m_timeout);
        // The converter is static as well; emptied here, it does not outlive the test that
        // installed it.
        QMXImageAndDownFileBaseView::setVoiceConverter({});
        tearDownScreen();
        qmxtest::StandinFixture::TearDown();
    }
    // These URLs serve both as the request address and as the cache key, so data stored under one
    // of them is found by a view given the same URL.
    QString chatUrl(const QString &name) const { return QMXCacheManager::chatFileURL(name); }
    QString talkUrl(const QString &name) const { return QMXCacheManager::talkFileURL(name); }

    // A bubble of theme 2, 190 points at most, in the screen.
    QMXVoicePlayView *bubble(QWidget *parent = nullptr)
    {
        // The view is a child of the screen, or of the given parent, and goes with it unless a
        // test deletes it sooner. Loops delete it themselves so that each case starts with a
        // single bubble.
        auto *view = new QMXVoicePlayView(QRect(20, 100, 60, 36), parent ? parent : screen());
        view->setVoiceViewShowType(2);
        view->setViewHeight(36);
        view->setViewMaxWidth(190);
        view->show();
        return view;
    }
    static platform::TestAudioPlayer *lastPlayer()
    {
        // The list holds the players that exist now, so the pointer may be null and must not be
        // kept once its player is gone.
        const auto players = platform::TestAudioPlayer::alive();
        return players.isEmpty() ? nullptr : players.last();
    }

    std::shared_ptr<VoiceFileStore> m_store;
    int m_timeout = 0;
};

} // namespace

TEST_F(VoiceViewsTest, BubbleWidthsFollowTheLength)
{
    struct Case {
        int type;
        qint64 seconds;
        int width;
    };
    // Max 190 for 50 s; minimum = left cap + 60; 9 s or less five points narrower.
    const Case cases[] = {{2, 25, 95}, {2, 5, 65}, {2, 9, 65}, {2, 10, 70}, {2, 20, 76}, {2, 50, 190},
                          {2, 60, 190}, {0, 5, 55}, {0, 30, 114}, {5, 5, 67}, {5, 1, 67}};
    // Worked through for type 2, whose cap of 10 gives a minimum of 70: 25 s is 190 x 25 / 50 =
    // 95, 20 s is 76, 10 s would be 38 and is raised to 70, 5 s is 70 - 5 = 65, and 60 s stops at
    // 190. Type 0 has a cap of 0 (60 - 5 = 55), type 5 one of 12 (72 - 5 = 67).
    for (const Case &c : cases) {
        QMXVoicePlayView view(QRect(0, 0, 40, 36));
        view.setVoiceViewShowType(c.type);
        view.setViewMaxWidth(190);
        // The width is read straight after this call with no event loop in between, so the type
        // and the maximum have to be set before it.
        view.setVoiceFileUrl(talkUrl("w.mp3"), c.seconds);
        EXPECT_EQ(view.width(), c.width) << c.type << " " << c.seconds;
    }
    // A 0-second voice changes nothing; neither does a view without a maximum.
    QMXVoicePlayView zero(QRect(0, 0, 40, 36));
    zero.setVoiceViewShowType(2);
    zero.setViewMaxWidth(190);
    zero.setVoiceFileUrl(talkUrl("z.mp3"), 0);
    EXPECT_EQ(zero.width(), 40);
    QMXVoicePlayView unbounded(QRect(0, 0, 40, 36));
    unbounded.setVoiceFileUrl(talkUrl("z.mp3"), 25);
    EXPECT_EQ(unbounded.width(), 40);
    // On the right the right edge stays.
    QMXVoicePlayView right(QRect(200, 0, 100, 36));
    right.setVoiceViewShowType(2);
    right.setViewMaxWidth(190);
    right.setDirection(true);
    // The frame runs from 200 to 300. With 95 points for 25 s the left edge moves to 205 and the
    // right edge is still at 300.
    right.setVoiceFileUrl(talkUrl("r.mp3"), 25);
    EXPECT_EQ(right.geometry(), QRect(205, 0, 95, 36));
    EXPECT_EQ(right.lbTimeLength()->text(), QStringLiteral("25\""));
    EXPECT_TRUE(right.lbTimeLength()->alignment() & Qt::AlignLeft);
}

TEST_F(VoiceViewsTest, ACachedVoicePlaysAtOnceAndASecondTapStopsIt)
{
    const QString url = talkUrl(VoiceFileStore::Mp3Short);
    // Stored under the URL itself, which is how the view finds it without asking the server.
    QMXCacheManager::storeDataForURL(m_store->file(VoiceFileStore::Mp3Short), url);
    QMXVoicePlayView *view = bubble();
    view->setVoiceFileUrl(url, 3);
    qmxtest::tap(view->btnPlay());
    // Cached: downloaded and playing before the tap returned, no request sent.
    EXPECT_TRUE(view->isPlaying());
    // 2 stands for a finished download; the tests below meet 1 while it runs and 3 after it
    // failed.
    EXPECT_EQ(view->downloadType(url), 2);
    EXPECT_EQ(standin().requestCount("getTalkFile"), 0);
    EXPECT_TRUE(view->ivWave()->isAnimating());
    ASSERT_TRUE(lastPlayer());
    // An MP3 is made of whole frames, so its length can miss the round figure slightly; hence the
    // tolerance.
    EXPECT_NEAR(lastPlayer()->duration(), 3.0, 0.06);
    qmxtest::tap(view->btnPlay());
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(view->ivWave()->isAnimating());
}

// A voice tapped where nothing can play it says why, in whatever list its bubble sits; where it
// plays, nothing is said.
TEST_F(VoiceViewsTest, AVoiceThatCannotBeHeardSaysWhyOnItsWindow)
{
    const QString url = talkUrl(VoiceFileStore::Mp3Short);
    // With the file in the cache no download can fail, which leaves the player as the only
    // difference between the two cases.
    QMXCacheManager::storeDataForURL(m_store->file(VoiceFileStore::Mp3Short), url);
    QWidget *window = screen()->window();
    window->show();
    const struct {
        const char *label;
        bool output;
    } cases[] = {{"without a sound output", false}, {"with one", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Replaces the fixture's player factory for one pass of the loop. The flag is captured by
        // value, and the pointer is converted to the base type because that is what a factory
        // returns.
        const auto previous = platform::AudioPlayer::setFactory([output = c.output] {
            auto player = std::make_unique<platform::TestAudioPlayer>();
            player->setNoOutput(!output);
            return std::unique_ptr<platform::AudioPlayer>(std::move(player));
        });
        // A failed ASSERT returns from the test at once; the guard puts the factory back on that
        // path too.
        const auto restore = qScopeGuard([&previous] { platform::AudioPlayer::setFactory(previous); });
        QMXVoicePlayView *view = bubble();
        view->setVoiceFileUrl(url, 3);
        // Made before the tap, so that a toast shown during the tap is recorded as well.
        qmxtest::ToastWatch toasts;
        qmxtest::tap(view->btnPlay());
        EXPECT_EQ(view->isPlaying(), c.output);
        EXPECT_EQ(view->ivWave()->isAnimating(), c.output);
        if (c.output) {
            // Something that must not happen cannot be waited for, so a toast gets a short time to
            // appear before the list is checked.
            qmxtest::wait(50);
            EXPECT_TRUE(toasts.shown().isEmpty()) << toasts.shown().join(' ').toStdString();
            qmxtest::tap(view->btnPlay()); // stops it
        } else {
            ASSERT_TRUE(qmxtest::waitFor([&] { return !toasts.shown().isEmpty(); })) << "nothing said";
            EXPECT_EQ(toasts.shown(), QStringList{QMXVoicePlayView::PlaybackFailedText});
            // Said on the window, in white on the toast's dark box.
            QPointer<ui::Toast> toast = ui::Toast::current(window);
            ASSERT_NE(toast, nullptr);
            // Waiting runs the event loop, in which the toast may be deleted. The QPointer turns
            // null then, so it is checked again before the grab.
            qmxtest::waitForAnimations(toast);
            ASSERT_NE(toast, nullptr);
            const QImage drawn = toast->grab().toImage();
            // Counts bright pixels in the middle half of the picture, both across and down, which
            // leaves out the edges and corners. Grey runs from 0 to 255; white text passes 200 and
            // the dark box does not.
            int light = 0;
            for (int y = drawn.height() / 4; y < drawn.height() * 3 / 4; ++y)
                for (int x = drawn.width() / 4; x < drawn.width() * 3 / 4; ++x)
                    light += qGray(drawn.pixel(x, y)) > 200;
            EXPECT_GT(light, 20) << "the toast shows no text";
            // Taken down so that the second case starts with no toast of the first on the window.
            toast->dismiss(false);
        }
        delete view;
    }
}

TEST_F(VoiceViewsTest, TheSeededLongVoiceDownloadsAndPlaysToItsEnd)
{
    // Holds the answer back, so the loading state can be checked right after the tap.
    m_store->setDelay("getTalkFile", 200);
    const QString url = talkUrl(VoiceFileStore::Mp3Long);
    QMXVoicePlayView *view = bubble();
    view->setVoiceFileUrl(url, 25);
    EXPECT_EQ(view->width(), 95);
    qmxtest::tap(view->btnPlay());
    EXPECT_EQ(view->downloadType(url), 1);
    EXPECT_TRUE(view->activityView()->isVisibleTo(view));
    EXPECT_FALSE(view->lbTimeLength()->isVisibleTo(view));
    ASSERT_TRUE(qmxtest::waitFor([view] { return view->isPlaying(); }, 5000));
    EXPECT_FALSE(view->activityView()->isVisibleTo(view));
    // Fetched only once the view is playing, because before the download ends there may be no
    // player to find.
    platform::TestAudioPlayer *player = lastPlayer();
    ASSERT_TRUE(player);
    EXPECT_NEAR(player->duration(), 25.0, 0.06);
    // The test moves the player's clock itself instead of waiting 25 seconds. Thirty seconds run
    // past the end, so playing stops there and the total counts 25, not 30.
    player->advance(30);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_NEAR(platform::TestAudioPlayer::totalPlayed(), 25.0, 0.06);
}

TEST_F(VoiceViewsTest, FailedDownloadsShowTheIconAndTheNextTapTriesAgain)
{
    // Well below the delay of 3000 set on the next line, so that request runs into the time-out
    // long before its answer.
    QMXImageDownloader::setTransferTimeout(400);
    m_store->setDelay("getVoteFile", 3000);
    struct Case {
        const char *what;
        QString url;
    };
    // The first two URLs are talk files, which are answered without delay, so their failure comes
    // from the answer. Only the third uses the slowed request and fails by time.
    const Case cases[] = {
        {"404", talkUrl("nothing_here.mp3")},
        {"a name out of the store", talkUrl("../x")},
        {"a time-out", NetWorkManage::getApiBaseChatFileUrl() + "?getVoteFile=" + VoiceFileStore::Mp3Short},
    };
    for (const Case &c : cases) {
        QMXVoicePlayView *view = bubble();
        view->setVoiceFileUrl(c.url, 3);
        qmxtest::tap(view->btnPlay());
        // Waits for the failed state itself; the 5000 is just an upper limit, reached when the
        // state never comes.
        ASSERT_TRUE(qmxtest::waitFor([&] { return view->downloadType(c.url) == 3; }, 5000)) << c.what;
        EXPECT_TRUE(view->ivFalidIcon()->isVisibleTo(view)) << c.what;
        EXPECT_FALSE(view->isPlaying()) << c.what;
        EXPECT_FALSE(view->activityView()->isVisibleTo(view)) << c.what;
        delete view;
    }
    // The file appears on the server: the next tap downloads and plays it.
    const QString url = talkUrl("later.mp3");
    QMXVoicePlayView *view = bubble();
    view->setVoiceFileUrl(url, 3);
    qmxtest::tap(view->btnPlay());
    ASSERT_TRUE(qmxtest::waitFor([&] { return view->downloadType(url) == 3; }, 5000));
    // Put under the same name while the view still shows its failure: the URL is not set again, so
    // it is the tap alone that starts the new request.
    m_store->put("later.mp3", m_store->file(VoiceFileStore::Mp3Short));
    qmxtest::tap(view->btnPlay());
    ASSERT_TRUE(qmxtest::waitFor([view] { return view->isPlaying(); }, 5000));
    EXPECT_FALSE(view->ivFalidIcon()->isVisibleTo(view));
    // An answer that is no sound (an error page) is a failed download too, and is not kept.
    const QString html = talkUrl("page.mp3");
    // The request itself succeeds here; it is the content that makes the view count it as failed.
    m_store->put("page.mp3", "<html><body>busy</body></html>");
    QMXVoicePlayView *second = bubble();
    second->setVoiceFileUrl(html, 3);
    qmxtest::tap(second->btnPlay());
    ASSERT_TRUE(qmxtest::waitFor([&] { return second->downloadType(html) == 3; }, 5000));
    EXPECT_TRUE(second->ivFalidIcon()->isVisibleTo(second));
    // A kept page would be found in the cache on the next tap, and the server would not be asked
    // again for the real voice.
    EXPECT_TRUE(QMXCacheManager::dataForURL(html).isNull());
}

TEST_F(VoiceViewsTest, OneVoiceAtATime)
{
    const QString a = talkUrl(VoiceFileStore::Mp3Short), b = talkUrl(VoiceFileStore::Mp3Long);
    QMXVoicePlayView *first = bubble();
    QMXVoicePlayView *second = bubble();
    // The first bubble covers y 100 to 136; moved to 160, the second one does not lie over it.
    second->move(20, 160);
    first->setVoiceFileUrl(a, 3);
    second->setVoiceFileUrl(b, 25);
    qmxtest::tap(first->btnPlay());
    ASSERT_TRUE(qmxtest::waitFor([first] { return first->isPlaying(); }, 5000));
    QStringList posted;
    QObject observer;
    // Added after the first voice has started, so the list holds what the second tap posts and
    // nothing from the first.
    platform::NotificationCenter::defaultCenter().addObserver(&observer, QMXVoicePlayViewPlayKey, [&](const platform::Notification &n) {
        posted << n.userInfo.value(QMXVoicePlayViewVoiceUrlKey).toString();
    });
    qmxtest::tap(second->btnPlay());
    ASSERT_TRUE(qmxtest::waitFor([second] { return second->isPlaying(); }, 5000));
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(first->ivWave()->isAnimating());
    EXPECT_EQ(posted, QStringList{b});
    // The handler refers to local variables, so it has to be removed before they go out of scope.
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(VoiceViewsTest, AReusedBubbleStopsTheOldAnimationAndPlaysTheNewVoiceOnTheNextTap)
{
    const QString a = talkUrl(VoiceFileStore::Mp3Short), b = talkUrl(VoiceFileStore::Mp3Long);
    QMXVoicePlayView *view = bubble();
    view->setVoiceFileUrl(a, 3);
    qmxtest::tap(view->btnPlay());
    ASSERT_TRUE(qmxtest::waitFor([view] { return view->isPlaying(); }, 5000));
    // The list reuses the cell for another voice while the old one plays.
    view->setVoiceFileUrl(b, 25);
    EXPECT_FALSE(view->ivWave()->isAnimating());
    // The old sound goes on although the bubble now shows another voice, so isPlaying by itself
    // does not say that the voice on show is the one heard.
    EXPECT_TRUE(view->isPlaying());
    qmxtest::tap(view->btnPlay());
    // isPlaying was already true from the old voice; without the URL in the condition the wait
    // would end before the new one has started.
    ASSERT_TRUE(qmxtest::waitFor([view, b] { return view->isPlaying() && view->playVoiceUrl() == b; }, 5000));
    ASSERT_TRUE(lastPlayer());
    EXPECT_NEAR(lastPlayer()->duration(), 25.0, 0.06);
    EXPECT_TRUE(view->ivWave()->isAnimating());
}

TEST_F(VoiceViewsTest, VoiceNamesFromUrls)
{
    const QString base = QStringLiteral("http://h/x?getVoice=");
    // The second argument replaces the extension of the name found in the URL; without it the name
    // comes back as it stands.
    EXPECT_EQ(QMXImageAndDownFileBaseView::getVoiceNameFormUrl(base + "abc.amr", "mp3"), "abc.mp3");
    EXPECT_EQ(QMXImageAndDownFileBaseView::getVoiceNameFormUrl(base + "abc.amr"), "abc.amr");
    // With more than one dot in the name the extension is left alone, even though mp3 was asked
    // for.
    EXPECT_EQ(QMXImageAndDownFileBaseView::getVoiceNameFormUrl(base + "a.b.amr", "mp3"), "a.b.amr");
    // The name is looked up under getVoice alone; another parameter, or no URL, gives a null
    // string rather than an empty name.
    EXPECT_TRUE(QMXImageAndDownFileBaseView::getVoiceNameFormUrl("http://h/x?getChatFile=a.amr").isNull());
    EXPECT_TRUE(QMXImageAndDownFileBaseView::getVoiceNameFormUrl(QString()).isNull());
}

TEST_F(VoiceViewsTest, AConvertedAmrIsKeptAsItsWavAndFoundWithoutADownload)
{
    const QString url = NetWorkManage::getApiBaseChatFileUrl() + "?getVoice=" + VoiceFileStore::AmrShort;
    QMXImageAndDownFileBaseView view;
    QList<QByteArray> finished;
    int failed = 0;
    // Two callbacks: the first receives the finished bytes, the second is told of a failure. Both
    // write to locals, so the view must not report after the test has ended; it is a local too,
    // declared before them.
    view.setDelegate(&view, {[&](const QByteArray &d, const QString &) { finished << d; }, [&](const QString &, bool) { ++failed; }});
    view.downloadVoiceFile(url, QMXImageAndDownFileBaseView::TypeAmrVoice, true);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !finished.isEmpty() || failed; }, 5000));
    ASSERT_EQ(finished.size(), 1) << standin().lastRequest("getVoice").path.toStdString() << " "
                                  << standin().requestLog().size() << " " << url.toStdString();
    EXPECT_NEAR(platform::audiofile::wavDuration(finished.first()), 5.0, 0.02);
    // The key is the AMR name but the bytes are WAV, so whoever reads this key must not take the
    // data for AMR.
    EXPECT_EQ(QMXCacheManager::dataForKey(VoiceFileStore::AmrShort), finished.first());
    // The work files are gone.
    EXPECT_TRUE(QDir(QMXCacheManager::cacheFolder()).entryList({"standin_voice_5s.wav", "converting_*"}).isEmpty());
    const int requests = standin().requestCount("getVoice");
    view.downloadVoiceFile(url, QMXImageAndDownFileBaseView::TypeAmrVoice, true);
    EXPECT_EQ(finished.size(), 2); // at once
    EXPECT_EQ(standin().requestCount("getVoice"), requests);
    // Without a converter the conversion fails like a failed download.
    QMXImageAndDownFileBaseView::setVoiceConverter({});
    // With false the kept WAV is passed over: the finished list stays at two entries and the
    // failure is there as soon as the call returns.
    view.downloadVoiceFile(url, QMXImageAndDownFileBaseView::TypeAmrVoice, false);
    EXPECT_EQ(failed, 1);
    // A name from the URL cannot leave the folder.
    voice::installServices();
    const QString escape = NetWorkManage::getApiBaseChatFileUrl() + "?getVoice=../../escape.amr";
    // Skips the download and hands over real AMR bytes, so the conversion succeeds and becomes the
    // third result. Only the name is unusual, and the two checks below look two folders up for
    // what it could have left there.
    view.convertVoice(m_store->file(VoiceFileStore::AmrShort), escape);
    EXPECT_EQ(finished.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(qmxPath("x")).absolutePath() + "/../../escape.amr"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(qmxPath("x")).absolutePath() + "/../../escape.wav"));
    // An MP3 is reported as it came, at once when cached.
    const QString mp3 = talkUrl(VoiceFileStore::Mp3Short);
    // These bytes are no sound at all, which shows that a cached MP3 is passed on without a look
    // at its content.
    QMXCacheManager::storeDataForURL("cached", mp3);
    view.downloadMp3VoiceFile(mp3);
    EXPECT_EQ(finished.last(), QByteArray("cached"));
}

namespace {

// A chat cell's bubble: the voice view inside it and the length label beside it.
struct ChatBubbleHost {
    // Parent of the other two, so deleting the row removes the whole cell.
    QWidget *row;
    QMXImageAndDownFile *voice;
    QLabel *label;
};

// The row paints the chat bubble behind the voice view, wherever the view has grown to.
class BubbleRow : public QWidget {
public:
    using QWidget::QWidget;
    // Null until chatRow has created the view; a paint before that draws nothing.
    QWidget *voice = nullptr;
    bool right = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!voice)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(200, 200, 200));
        p.setBrush(right ? QColor(168, 224, 110) : QColor(255, 255, 255));
        // The half-point inset puts the one-point outline on pixel centres, so antialiasing does
        // not smear it over two rows of pixels.
        p.drawRoundedRect(QRectF(voice->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

ChatBubbleHost chatRow(QWidget *parent, int y, bool right)
{
    auto *row = new BubbleRow(parent);
    row->setGeometry(0, y, 320, 80);
    auto *label = new QLabel(row);
    // The voice view is never handed this label; the tag on a widget in the same row is what
    // connects the two.
    label->setProperty("tag", QMXImageAndDownFile::LengthLabelTag);
    label->setStyleSheet("color: #888888; font-size: 12px;");
    // On the right the view starts at 256 and ends at 313, the edge that has to stay when the
    // bubble grows.
    auto *voice = new QMXImageAndDownFile(QRect(right ? 256 : 10, 20, 57, 48), row);
    row->voice = voice;
    row->right = right;
    row->show();
    return {row, voice, label};
}

} // namespace

TEST_F(VoiceViewsTest, ChatBubbleWidthsAndTheLengthLabel)
{
    struct Case {
        double seconds;
        bool right;
        QRect bubble;
        int labelX;
    };
    // 57 + 5 x length, at most 150; on the right the bubble keeps its right edge.
    const Case cases[] = {{10, false, QRect(10, 20, 107, 48), 120},
                          {30, false, QRect(10, 20, 150, 48), 163},
                          {10, true, QRect(206, 20, 107, 48), 206 - 47 - 3},
                          {2, true, QRect(246, 20, 67, 48), 246 - 50}};
    int i = 0;
    // 10 s give 57 + 50 = 107, while 30 s would give 207 and are cut to 150. On the right 313 -
    // 107 = 206. The label starts 3 points after a left bubble (10 + 107 + 3 = 120) and 50 points
    // before a right one.
    for (const Case &c : cases) {
        const QString name = QStringLiteral("w%1.amr").arg(i++);
        // A voice of that length, converted once already: the WAV is in the folder.
        writeFile(qmxPath(VoiceConverter::withExtension(name, "wav")), wav(tone(qint64(c.seconds * 8000))));
        // The stored bytes are not real AMR; they only keep the view from downloading, and the
        // length comes from the WAV.
        QMXCacheManager::storeDataForURL("amr", chatUrl(name));
        ChatBubbleHost host = chatRow(screen(), 100, c.right);
        host.voice->downloadVoiceFile(name, chatUrl(name), c.right);
        EXPECT_EQ(host.voice->geometry(), c.bubble) << c.seconds << (c.right ? " right" : " left");
        EXPECT_EQ(host.label->x(), c.labelX) << c.seconds;
        EXPECT_EQ(host.label->text(), QString::asprintf("%-3.1f''", c.seconds));
        delete host.row;
    }
}

TEST_F(VoiceViewsTest, RecordedChatVoiceTravelsThroughTheStandinAndPlaysForItsLength)
{
    // Recorded: 2.5 s of the test recorder's tone into a chat WAV.
    platform::TestAudioRecorder recorder;
    const QString wavPath = qmxPath("20260101120000_8812_1024.wav");
    ASSERT_TRUE(recorder.record(wavPath, {8000, 16, 1}));
    recorder.addTone(2.5);
    recorder.stop();
    // Writes the AMR beside the WAV under the same base name, which is the file the upload then
    // sends; 0 means success.
    ASSERT_EQ(VoiceConverter::wavToAmr(wavPath), 0);
    const QString amrName = QStringLiteral("20260101120000_8812_1024.amr");
    // Uploaded with the chat message.
    bool sent = false, refused = false;
    QObject owner;
    NetWorkManage::shareSingleNetWork()->reqChatUploadFile(
        &owner, "1024", "voice", "8812", "20260101120000", amrName, [&](const QVariant &) { sent = true; },
        [&](const QMXHttpError &e) {
            refused = true;
            ADD_FAILURE() << e.message.toStdString();
        });
    // Ends on either answer, so a refusal is reported at once instead of after the full wait.
    ASSERT_TRUE(qmxtest::waitFor([&] { return sent || refused; }, 5000));
    ASSERT_TRUE(sent);
    EXPECT_EQ(m_store->file(amrName), readFile(qmxPath(amrName)));
    // The other side: the chat's voice bubble fetches it, turns it into WAV and shows its length.
    QFile::remove(qmxPath(amrName));
    // With both local files gone, the bubble can get the voice only from the server.
    QFile::remove(wavPath);
    ChatBubbleHost host = chatRow(screen(), 200, false);
    int failures = 0;
    host.voice->setQmxDelegate(host.row, {{}, {}, {}, [&](const QString &) { ++failures; }});
    host.voice->downloadVoiceFile(amrName, chatUrl(amrName), false);
    EXPECT_TRUE(host.voice->klineSpinner());
    // The duration is known only after download and conversion, so a value above zero marks the
    // end of both.
    ASSERT_TRUE(qmxtest::waitFor([&] { return host.voice->voiceDuration() > 0 || failures; }, 5000));
    EXPECT_EQ(failures, 0);
    EXPECT_NEAR(host.voice->voiceDuration(), 2.5, 0.02);
    EXPECT_EQ(host.label->text(), QStringLiteral("2.5''"));
    EXPECT_FALSE(host.voice->klineSpinner());
    // 5 x 2.5 is 12.5, and the fraction is dropped.
    EXPECT_EQ(host.voice->width(), 57 + 12);
    // The chat plays the WAV it finds by name.
    auto player = platform::AudioPlayer::create();
    ASSERT_TRUE(player->prepareToPlay(readFile(VoiceConverter::getFilePath("20260101120000_8812_1024.wav"))));
    ASSERT_TRUE(player->play());
    // The sound comes from a player made by the test; the bubble is merely told about it and runs
    // its animation.
    host.voice->setIsPlaying(true);
    host.voice->beginVoiceAnimationImage();
    EXPECT_TRUE(host.voice->isVoiceAnimating());
    // The cast holds because the fixture installed the test player's factory. Ten seconds run past
    // the end, yet only 2.5 are counted.
    static_cast<platform::TestAudioPlayer *>(player.get())->advance(10);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(platform::TestAudioPlayer::totalPlayed(), 2.5, 0.001);
}

TEST_F(VoiceViewsTest, ChatVoiceFailuresReportAndShowTheIcon)
{
    QMXImageDownloader::setTransferTimeout(400);
    m_store->setDelay("getChatFile", 3000);
    m_store->put("slow.amr", m_store->file(VoiceFileStore::AmrShort));
    // Starts with the AMR header, so it arrives as a normal download and fails only when it is
    // turned into WAV.
    m_store->put("junk.amr", "#!AMR\n" + QByteArray(100, '\xff'));
    // Covers an unknown name, a path out of the folder, a time-out, unusable content, a blank in
    // the name, and a name of 304 characters, longer than common file systems take.
    const QString names[] = {"missing.amr", "../x", "slow.amr", "junk.amr", "with blank.amr", QString(300, 'a') + ".amr"};
    for (const QString &name : names) {
        // Only the slow name is held back beyond the time-out; the others get their answer at once
        // and fail for their own reason.
        m_store->setDelay("getChatFile", name == "slow.amr" ? 3000 : 0);
        ChatBubbleHost host = chatRow(screen(), 100, true);
        QStringList failed;
        host.voice->setQmxDelegate(host.row, {{}, {}, {}, [&](const QString &url) { failed << url; }});
        host.voice->downloadVoiceFile(name, chatUrl(name), true);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !failed.isEmpty(); }, 5000)) << name.toStdString();
        // Comparing the whole list also shows that the failure was reported once and with the full
        // URL, not the bare name.
        EXPECT_EQ(failed, QStringList{chatUrl(name)});
        EXPECT_EQ(host.voice->imageName(), QMXImageAndDownFile::VoiceFailedImage);
        EXPECT_FALSE(host.voice->klineSpinner());
        // Without a length the bubble keeps its starting width.
        EXPECT_EQ(host.voice->width(), 57);
        delete host.row;
    }
    // Nothing was written outside the folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(qmxPath("x")).absolutePath() + "/../x"));
}

TEST_F(VoiceViewsTest, ScreenshotsOfTheBubbles)
{
    // Six themes at 5, 25 and 60 s, on the left and on the right; three themes a page.
    for (int first : {0, 3}) {
        auto *page = new QWidget(screen());
        page->setGeometry(0, 20, 320, 548);
        page->setAutoFillBackground(true);
        page->show();
        for (int type = first; type < first + 3; ++type) {
            const qint64 lengths[] = {5, 25, 60};
            for (int i = 0; i < 3; ++i) {
                const bool right = i == 1;
                const int height = type <= 1 ? 26 : type == 5 ? 41 : 35;
                // Each theme takes 180 points and each length 56, so the lowest bubble starts at
                // 10 + 360 + 112 = 482 and still fits the page of 548.
                const int y = 10 + (type - first) * 180 + i * 56;
                auto *view = new QMXVoicePlayView(QRect(right ? 200 : 8, y, 60, height), page);
                view->setVoiceViewShowType(type);
                view->setViewHeight(height);
                view->setViewMaxWidth(190);
                view->setDirection(right);
                view->setVoiceFileUrl(talkUrl(QStringLiteral("t%1_%2.mp3").arg(type).arg(i)), lengths[i]);
                view->show();
                auto *caption = new QLabel(QStringLiteral("type %1").arg(type), page);
                caption->move(right ? 8 : 240, y + 8);
                caption->show();
                if (type == 2 && i == 0) {
                    EXPECT_EQ(view->width(), 65);
                }
            }
        }
        // Gives the event loop time to lay out and paint before the picture is taken.
        qmxtest::wait(50);
        qmxtest::screenshot(delegate()->window(), QStringLiteral("voice_bubble_themes_%1").arg(first));
        delete page;
    }
    // Chat bubbles on both sides.
    auto *chat = new QWidget(screen());
    chat->setGeometry(0, 20, 320, 548);
    chat->show();
    const double lengths[] = {3, 12, 40};
    for (int i = 0; i < 3; ++i) {
        for (const bool right : {false, true}) {
            const QString name = QStringLiteral("c%1%2.amr").arg(i).arg(right);
            writeFile(qmxPath(VoiceConverter::withExtension(name, "wav")), wav(tone(qint64(lengths[i] * 8000))));
            QMXCacheManager::storeDataForURL("amr", chatUrl(name));
            // Left and right rows alternate every 86 points; the sixth starts at 450 and ends at
            // 530, inside the page.
            ChatBubbleHost host = chatRow(chat, 20 + (i * 2 + right) * 86, right);
            host.voice->downloadVoiceFile(name, chatUrl(name), right);
        }
    }
    qmxtest::wait(50);
    qmxtest::screenshot(delegate()->window(), "voice_chat_bubbles");
}
