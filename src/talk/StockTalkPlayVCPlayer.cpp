// The issue room's voice player: one item at a time (a floor or a listener's voice comment) through
// one voice player, the issue's music looping under the floors, voice files fetched into the file
// cache (the next floor of the window while the current one plays), the 0.1 s progress tick, and
// the phone around it: the audio session, the proximity sensor, the lock screen's controls and
// now-playing information, and a background task for a floor started in the background.
#include "talk/StockTalkPlayVC.h"

#include "core/QMXCacheManager.h"
#include "platform/AudioPlayer.h"
#include "platform/Bundle.h"
#include "platform/MediaSession.h"
#include "platform/ProximitySensor.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "talk/StockTalkRecordVC.h"
#include "talk/StockTalkSQLManager.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFile>
#include <QTimer>

// Gives the number that playBGMusicByType expects; a result outside 1 to 4 means no music and
// pauses whatever is running.
int StockTalkPlayVC::issueMusicType() const { return StockTalkRecordVC::getBGTypeByName(m_issueItem.bgMusic); }

bool StockTalkPlayVC::isPlayTimerRunning() const { return m_playTimer && m_playTimer->isActive(); }

QList<QMXImageAndDownFile *> StockTalkPlayVC::downloaders() const
{
    QList<QMXImageAndDownFile *> out;
    // Entries can turn null when a downloader is destroyed elsewhere, so they are skipped here.
    for (const auto &d : m_downLoadCacheAry)
        if (d)
            out << d.data();
    return out;
}

// Decides whether a floor has a voice file: content that does not begin with a web address is
// treated as text by playAudio. The comparison is case-sensitive.
bool StockTalkPlayVC::isVoiceAddress(const QString &content)
{
    return content.startsWith(QLatin1String("http://")) || content.startsWith(QLatin1String("https://"));
}

// Compares ids rather than pointers, so a separate copy of the same floor still counts as the
// current one. The kind is checked first because comments and floors are identified by different
// fields.
bool StockTalkPlayVC::isCurrentItem(const StockTalkPlayItem &item) const
{
    if (!m_curPlayItem || m_curPlayItem->isComment != item.isComment)
        return false;
    return item.isComment ? m_curPlayItem->commentId == item.commentId : m_curPlayItem->speakId == item.speakId;
}

void StockTalkPlayVC::dropVoicePlayer()
{
    if (!m_voicePlayer)
        return;
    // The callbacks are detached before stopping, so nothing the old player reports on its way out
    // can end or advance the item that follows.
    m_voicePlayer->onFinished = nullptr;
    m_voicePlayer->onDecodeError = nullptr;
    // The music is paused only if the voice was still sounding; when playAudio pauses a floor, it
    // has already paused the music.
    if (m_voicePlayer->isPlaying()) {
        m_voicePlayer->stop();
        playBGMusicByType(-1);
    }
    m_voicePlayer.reset();
}

void StockTalkPlayVC::reloadCommentRow(const StockTalkPlayItemPtr &item)
{
    // Three rows stand above the comments, so comment 0 is row 3 and comment 4 is row 7. An item
    // no longer in the list gives -1 and is ignored.
    const int index = int(m_commentList.indexOf(item));
    if (index >= 0)
        m_myTableView->tableView()->reloadRows({ui::IndexPath{0, index + 3}}, ui::TableView::RowAnimation::None);
}

void StockTalkPlayVC::beginBackgroundTaskIfNeeded()
{
    platform::MediaSession &session = platform::Services::mediaSession();
    if (!session.isInBackground())
        return;
    // The new task begins before the old one ends, so the app is not left without a background
    // task between two floors.
    const quint64 task = session.beginBackgroundTask();
    if (m_bgTask)
        session.endBackgroundTask(m_bgTask);
    m_bgTask = task;
}

// Creates the voice player on the item's cached file and starts it. A file that cannot be played
// is dropped from the cache and handled as a failed download: the item stays current without a
// player and the next play request fetches it again.
bool StockTalkPlayVC::startCached(const StockTalkPlayItemPtr &item)
{
    const QByteArray data = QMXCacheManager::dataForURL(item->content);
    auto player = platform::AudioPlayer::create();
    if (data.isNull() || !player->prepareToPlay(data)) {
        // Without the removal the unusable bytes would be found in the cache on every later
        // attempt and the file would not be fetched again.
        QFile::remove(QMXCacheManager::cachePathForPath(item->content));
        downloadFailed();
        return false;
    }
    // The player becomes the member only after it has been prepared, so a failure above leaves
    // m_voicePlayer as it was. Callbacks are attached before play so that an early end or error is
    // not missed.
    m_voicePlayer = std::move(player);
    m_voicePlayer->onFinished = [this](bool ok) { audioPlayerDidFinishPlaying(ok); };
    m_voicePlayer->onDecodeError = [this](const QString &) { audioPlayerInterrupted(); };
    m_voicePlayer->play();
    return true;
}

// Entry point for playing an item, and a toggle when the item is already current: a floor pauses
// or resumes, a comment stops. Any other item replaces the current one. A finished download also
// comes back through here.
void StockTalkPlayVC::playAudio(const StockTalkPlayItemPtr &p)
{
    if (!p)
        return;
    beginBackgroundTaskIfNeeded();
    const QString issueId = m_issueItem.issueId;
    const bool cached = !QMXCacheManager::dataForURL(p->content).isNull();
    // Used for a newly chosen floor and for a current floor that has no player, as after a failed
    // or just completed download.
    const auto startFloor = [&] {
        if (!isVoiceAddress(p->content)) {
            // A text floor has nothing to play (the store keeps no content type): it counts as
            // heard at once and the next floor follows, as after a voice.
            QTimer::singleShot(0, this, [this, p] {
                // By the time the timer fires another item may have been chosen or a player
                // started; then this floor must not be reported as finished.
                if (m_curPlayItem == p && !m_voicePlayer)
                    audioPlayerDidFinishPlaying(true);
            });
            return;
        }
        if (cached) {
            if (!startCached(p))
                return;
            m_curPlayTime = 0;
            startPlayTimer();
            playBGMusicByType(issueMusicType());
            m_controlView->setPauseImage();
            prefetchAfter(*p);
        } else {
            showProgressDefaultText();
            // The floor stays current without a player during the download. When downloadFinished
            // calls playAudio again, the floor is recognised as current and started by the branch
            // for a missing player.
            downloadFileAndPlay(p);
        }
    };
    if (isCurrentItem(*p)) {
        if (p->isComment) {
            stopPlayAndStopPlayState();
        } else {
            StockTalkSQLManager::updatePlayFloorByIssueId(issueId, p->floor);
            // Pausing leaves m_curPlayTime alone, so a floor paused at 4.2 s continues its
            // progress from there when resumed.
            if (m_voicePlayer && m_voicePlayer->isPlaying()) {
                m_voicePlayer->pause();
                stopPlayTimer();
                m_controlView->setPlayImage();
                playBGMusicByType(-1);
            } else if (m_voicePlayer) {
                m_voicePlayer->play();
                startPlayTimer();
                m_controlView->setPauseImage();
            } else {
                startFloor();
            }
        }
        configNowPlayingInfoCenter();
        return;
    }
    if (m_curPlayItem && m_curPlayItem->isComment)
        stopCommentPlay();
    else
        stopSpeakPlay();
    dropVoicePlayer();
    // Set before startFloor, because the deferred step for a text floor compares m_curPlayItem
    // with the item it was started for.
    m_curPlayItem = p;
    if (p->isComment) {
        if (cached) {
            if (startCached(p)) {
                // Comments play without the issue's music. The playing mark is set only after the
                // start succeeded, so an unplayable file does not leave a row marked as playing.
                playBGMusicByType(-1);
                p->isPlaying = true;
                reloadCommentRow(p);
            }
        } else {
            downloadFileAndPlay(p);
        }
    } else {
        // The floor is stored as soon as it is chosen, before its file is known to be available.
        StockTalkSQLManager::updatePlayFloorByIssueId(issueId, p->floor);
        startFloor();
    }
    configNowPlayingInfoCenter();
}

void StockTalkPlayVC::prefetchAfter(const StockTalkPlayItem &item)
{
    // A floor outside the window gives a negative index, and the last one has no successor;
    // neither fetches anything. In a window of 20, index 18 fetches index 19.
    const int at = indexInWindow(item.floor);
    if (at >= 0 && at < m_speakList.size() - 1)
        preDownLoadFileByUrl(m_speakList.at(at + 1).content);
}

// Leaves a current comment alone, but still runs with no current item, which resets the button,
// the timer and the progress display.
void StockTalkPlayVC::stopSpeakPlay()
{
    if (m_curPlayItem && m_curPlayItem->isComment)
        return;
    m_curPlayTime = 0;
    dropVoicePlayer();
    m_controlView->setPlayImage();
    stopPlayTimer();
    m_curPlayItem.reset();
}

void StockTalkPlayVC::stopCommentPlay()
{
    if (!m_curPlayItem || !m_curPlayItem->isComment)
        return;
    const StockTalkPlayItemPtr comment = m_curPlayItem;
    // The flag has to be cleared before the row is reloaded, or the row would be drawn as still
    // playing.
    comment->isPlaying = false;
    reloadCommentRow(comment);
    dropVoicePlayer();
    m_curPlayItem.reset();
}

void StockTalkPlayVC::stopPlayAndStopPlayState()
{
    if (m_curPlayItem && m_curPlayItem->isComment)
        stopCommentPlay();
    else
        stopSpeakPlay();
}

// ---- end of an item, interruptions ------------------------------------------------------------

void StockTalkPlayVC::audioPlayerDidFinishPlaying(bool)
{
    if (!m_curPlayItem)
        return;
    // A comment has no successor, so playback simply ends. The player object is left in place
    // because this runs inside its callback; the next playAudio drops it.
    if (m_curPlayItem->isComment) {
        const StockTalkPlayItemPtr comment = m_curPlayItem;
        comment->isPlaying = false;
        reloadCommentRow(comment);
        m_curPlayItem.reset();
        playBGMusicByType(-1);
        return;
    }
    m_curPlayTime = 0;
    stopPlayTimer();
    m_controlView->setPlayImage();
    // Music carries on between floors and pauses only after the floor whose number equals the
    // stored play count: with a count of 12, floor 11 leaves it running and floor 12 pauses it.
    if (m_curPlayItem->floor == StockTalkSQLManager::getPlayCountByIssueId(m_issueItem.issueId))
        playBGMusicByType(-1);
    // The player's callbacks end here; the next floor may replace it.
    QTimer::singleShot(0, this, [this] { speakPlayNext(); });
}

// Reached on a decode error. Unlike a normal end it starts no next floor and clears the current
// item. The music is paused explicitly, since dropVoicePlayer does so only if the voice still
// reports playing.
void StockTalkPlayVC::audioPlayerInterrupted()
{
    playBGMusicByType(-1);
    stopPlayAndStopPlayState();
}

// ---- downloads ----------------------------------------------------------------------------------

void StockTalkPlayVC::keepDownloader(QMXImageAndDownFile *downloader)
{
    // Makes room before appending, so the list does not grow past MaxDownloaders. Deletion is
    // deferred because a finished download can start the next one, and the oldest entry may be the
    // very downloader whose callback is running.
    if (m_downLoadCacheAry.size() > MaxDownloaders - 1) {
        if (QMXImageAndDownFile *oldest = m_downLoadCacheAry.takeFirst())
            oldest->deleteLater();
    }
    m_downLoadCacheAry.append(downloader);
}

void StockTalkPlayVC::downloadFileAndPlay(const StockTalkPlayItemPtr &item)
{
    if (!item || !QMXCacheManager::dataForURL(item->content).isNull())
        return;
    // Only one item waits for playback, and a later request replaces it. An earlier download that
    // ends afterwards therefore starts nothing unless the waiting item's file is in the cache.
    m_preDownLoadItem = item;
    auto *downloader = new QMXImageAndDownFile(QRect(0, 0, 10, 10), this);
    downloader->hide();
    QMXImageAndDownFileDelegate delegate;
    delegate.downloadFileFinish = [this](const QByteArray &, const QString &) { downloadFinished(); };
    delegate.downloadFileFail = [this](const QString &) { downloadFailed(); };
    downloader->setQmxDelegate(this, std::move(delegate));
    keepDownloader(downloader);
    downloader->downloadFile(item->content, QString(), QString(), QString());
}

// Fetches without a delegate, so the end of this download neither starts playback nor touches the
// waiting item or the progress display.
void StockTalkPlayVC::preDownLoadFileByUrl(const QString &url)
{
    if (url.isEmpty() || !QMXCacheManager::dataForURL(url).isNull())
        return;
    auto *downloader = new QMXImageAndDownFile(QRect(0, 0, 10, 10), this);
    downloader->hide();
    keepDownloader(downloader);
    downloader->downloadFile(url, QString(), QString(), QString());
}

void StockTalkPlayVC::downloadFinished()
{
    dismissProgress();
    if (m_preDownLoadItem && !QMXCacheManager::dataForURL(m_preDownLoadItem->content).isNull()) {
        // The waiting item is taken out before playAudio runs, because that call may register a
        // new one that must not be cleared afterwards.
        const StockTalkPlayItemPtr item = std::exchange(m_preDownLoadItem, nullptr);
        playAudio(item);
    }
}

// Also called by startCached for an unplayable file. m_curPlayItem is deliberately not reset here,
// so a floor can be started again by choosing it once more.
void StockTalkPlayVC::downloadFailed()
{
    dismissProgress();
    m_preDownLoadItem.reset();
}

void StockTalkPlayVC::StockTalkPlayCellDownLoadFinished(const StockTalkPlayItemPtr &item) { playAudio(item); }

// ---- music and progress ---------------------------------------------------------------------------

void StockTalkPlayVC::playBGMusicByType(int type)
{
    // Types 1 to 4 start or resume the music; any other value, -1 by convention among the callers,
    // pauses it.
    if (type >= 1 && type <= 4) {
        // The music player is created on first use and then kept, so after a pause the track goes
        // on from where it was instead of starting over.
        if (!m_bgPlayer) {
            const QByteArray music =
                platform::Bundle::data(StockTalkRecordVC::getBGMusicNameByType(type), QStringLiteral("mp3"));
            m_bgPlayer = platform::AudioPlayer::create();
            m_bgPlayer->setNumberOfLoops(-1);
            if (!m_bgPlayer->prepareToPlay(music)) {
                // Dropping the player lets the next call try again; the voice itself goes on
                // without music.
                m_bgPlayer.reset();
                return;
            }
        }
        if (!m_bgPlayer->isPlaying())
            m_bgPlayer->play();
        return;
    }
    if (m_bgPlayer && m_bgPlayer->isPlaying())
        m_bgPlayer->pause();
}

void StockTalkPlayVC::startPlayTimer()
{
    // Removes a timer still running, since two of them would advance m_curPlayTime twice per tick.
    stopPlayTimer();
    m_playTimer = new QTimer(this);
    // The tick is given in seconds and the timer wants milliseconds: 0.1 becomes 100.
    m_playTimer->setInterval(int(float(ProgressTickSeconds) * 1000));
    connect(m_playTimer, &QTimer::timeout, this, [this] { changePlayProgressBar(); });
    m_playTimer->start();
}

void StockTalkPlayVC::stopPlayTimer()
{
    if (m_playTimer) {
        m_playTimer->stop();
        m_playTimer->deleteLater();
        // Cleared so that isPlayTimerRunning reports false and a repeated stop only resets the
        // progress display.
        m_playTimer = nullptr;
    }
    m_playScrolView->setProgress(-1);
}

void StockTalkPlayVC::changePlayProgressBar()
{
    // Elapsed time is counted in ticks, not read from the player. At 4.5 s of a 30 s floor the bar
    // gets 0.15; a floor without a positive length is skipped, which also avoids dividing by zero.
    m_curPlayTime += ProgressTickSeconds;
    if (m_voicePlayer && m_voicePlayer->isPlaying() && m_curPlayItem && !m_curPlayItem->isComment &&
        m_curPlayItem->second > 0)
        m_playScrolView->setProgress(m_curPlayTime / m_curPlayItem->second);
}

// ---- the phone around the player ------------------------------------------------------------------

void StockTalkPlayVC::configNowPlayingInfoCenter()
{
    platform::MediaSession &session = platform::Services::mediaSession();
    // playAudio calls this even after stopping a comment, when no item is current; the lock screen
    // is then emptied.
    if (!m_curPlayItem) {
        session.clearNowPlayingInfo();
        return;
    }
    session.clearNowPlayingInfo();
    session.setNowPlayingInfo(NowPlayingFormat.arg(m_curPlayItem->floor).arg(m_curPlayItem->userName),
                              m_curPlayItem->userName);
}

void StockTalkPlayVC::addListenObserve(bool on)
{
    platform::ProximitySensor &sensor = platform::ProximitySensor::shared();
    platform::MediaSession &session = platform::Services::mediaSession();
    if (on) {
        // m_observing makes repeated calls harmless: a second connection would handle each sensor
        // change and remote command twice.
        if (m_observing)
            return;
        m_observing = true;
        sensor.setMonitoringEnabled(true);
        connect(&sensor, &platform::ProximitySensor::proximityStateChanged, this,
                [this](bool near) { sensorStateChange(near); });
        platform::Sound::shared().setCategory(platform::Sound::Category::Playback);
        session.beginReceivingRemoteControlEvents();
        connect(&session, &platform::MediaSession::remoteControlReceived, this,
                [this](int type, int subtype) { remoteControlReceivedWithEvent(type, subtype); });
        return;
    }
    if (!m_observing)
        return;
    m_observing = false;
    // Disconnected before monitoring is switched off, so a state change caused by switching off
    // does not reach this object. The null slot removes the lambda connection, which cannot be
    // named individually.
    disconnect(&sensor, &platform::ProximitySensor::proximityStateChanged, this, nullptr);
    sensor.setMonitoringEnabled(false);
    disconnect(&session, &platform::MediaSession::remoteControlReceived, this, nullptr);
    session.endReceivingRemoteControlEvents();
}

void StockTalkPlayVC::sensorStateChange(bool near)
{
    // At the ear the sound goes through the earpiece.
    platform::Sound::shared().setCategory(near ? platform::Sound::Category::PlayAndRecord
                                               : platform::Sound::Category::Playback);
    // The category applies even with nothing loaded, whereas the route belongs to a player and is
    // changed only on an existing one.
    if (m_voicePlayer)
        m_voicePlayer->setOutputRoute(near ? platform::AudioPlayer::Route::Earpiece : platform::AudioPlayer::Route::Speaker);
}

void StockTalkPlayVC::remoteControlReceivedWithEvent(int type, int subtype)
{
    if (type != platform::MediaSession::RemoteControlEventType)
        return;
    // The lock screen controls floors only, so commands are ignored while a comment is current.
    // With no current item they still go through.
    if (m_curPlayItem && m_curPlayItem->isComment)
        return;
    switch (subtype) {
    case platform::MediaSession::TogglePlayPause:
        StockTalkPlayControlViewPlayOrPasue(nullptr);
        break;
    case platform::MediaSession::NextTrack:
        speakPlayNext();
        break;
    case platform::MediaSession::PreviousTrack:
        speakPlayBefore();
        break;
    default:
        break;
    }
}
