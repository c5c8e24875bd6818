// The chat voice bubble: the voice mode of QMXImageAndDownFile.
#include "toolkit/QMXImageAndDownFile.h"

#include "core/QMXCacheManager.h"
#include "platform/AudioFile.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"
#include "toolkit/QMXImageDownloader.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {

// The starting width, to which convertVoice adds 5 for each second of sound up to kMaxBubbleWidth:
// 4 s give 77, and 18.6 s reach the limit of 150.
constexpr int kBubbleWidth = 57;
constexpr int kBubbleHeight = 48;
constexpr int kMaxBubbleWidth = 150;

QString voicePicture(bool right)
{
    return right ? QStringLiteral("chat_voice_right@2x.png") : QStringLiteral("chat_voice_left@2x.png");
}

QString inQmx(const QString &name)
{
    return QDir(QMXCacheManager::cacheFolder()).filePath(QMXCacheManager::safeFileName(name));
}

// Swaps the last extension for ".wav": "a.b.amr" becomes "a.b.wav", and "a", which has none,
// becomes "a.wav".
QString wavNameFor(const QString &name)
{
    const QString safe = QMXCacheManager::safeFileName(name);
    const QFileInfo info(safe);
    return (info.suffix().isEmpty() ? safe : safe.left(safe.size() - info.suffix().size() - 1)) + QStringLiteral(".wav");
}

} // namespace

// Searches the direct children of the parent, then those of the grandparent, and takes the first
// label tagged LengthLabelTag. The result is null without a match, so callers test it.
QLabel *QMXImageAndDownFile::voiceLengthLabel() const
{
    for (QWidget *holder : {parentWidget(), parentWidget() ? parentWidget()->parentWidget() : nullptr}) {
        if (!holder)
            continue;
        for (QLabel *label : holder->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (label->property("tag").toInt() == LengthLabelTag)
                return label;
    }
    return nullptr;
}

// Resets the bubble for a new voice, then either converts cached bytes before returning or starts
// a download whose callbacks do the rest. A cache hit does not call downloadFileFinish, and its
// voiceHideHud comes without a voiceShowHud before it.
void QMXImageAndDownFile::downloadVoiceFile(const QString &voiceFileName, const QString &fileUrl, bool isRightDir)
{
    m_isRightOrit = isRightDir;
    m_contentMode = ContentMode::Center;
    QLabel *label = voiceLengthLabel();
    if (label)
        label->setText(QString());
    if (isRightDir) {
        // The right bubble returns to fixed coordinates because convertVoice shifts its x to the
        // left as it grows; the left one grows rightwards and can keep its x.
        setGeometry(256, 20, kBubbleWidth, kBubbleHeight);
        if (label)
            label->setGeometry(201, 37, 47, 21);
    } else {
        setGeometry(x(), y(), kBubbleWidth, kBubbleHeight);
        if (label)
            label->setGeometry(137, 44, 47, 21);
    }
    m_voiceFileName = voiceFileName;
    m_fileUrl = fileUrl;
    // Cleared before any conversion, because the finish callback takes a length above zero as the
    // sign that this voice was converted.
    m_voiceDuration = 0.0;
    m_voiceWavPath.clear();
    stopVoiceAnimatingImage();
    if (!QMXCacheManager::dataForURL(fileUrl).isNull()) {
        setImageNamed(voicePicture(isRightDir));
        convertVoice();
        return;
    }
    if (delegateAlive() && m_delegate.voiceShowHud)
        m_delegate.voiceShowHud();
    setImage(QImage());
    m_finishImageName = voicePicture(isRightDir);
    // A spinner left from an earlier download is reused. In the 57 by 48 bubble a new one lands at
    // 18, 14.
    if (!klineSpinner()) {
        auto *spinner = new QMXActivityIndicator(this);
        spinner->setProperty("tag", SpinnerTag);
        spinner->resize(20, 20);
        spinner->move((width() - 20) / 2, (height() - 20) / 2);
        spinner->show();
        spinner->startAnimating();
    }
    m_type = TypeVoice;
    m_urlPath = fileUrl;
    // Tested after the HUD and the spinner are up, since voiceFailed takes both down again.
    if (fileUrl.isEmpty()) {
        voiceFailed(fileUrl);
        return;
    }
    QMXImageDownloader::get(
        fileUrl, this, this,
        [this](QMXImageRequest *r, const QByteArray &data) {
            if (r->url() != m_fileUrl)
                return; // the bubble shows another voice now
            setImageNamed(m_finishImageName);
            // convertVoice reads the bytes from the cache, where the downloader stored them before
            // this callback. It reports its own failures, so the test of the length keeps one
            // voice from being reported both failed and finished.
            convertVoice();
            if (m_voiceDuration > 0 && delegateAlive() && m_delegate.downloadFileFinish)
                m_delegate.downloadFileFinish(data, r->url());
        },
        [this](QMXImageRequest *r) {
            if (r->url() == m_fileUrl)
                voiceFailed(r->url());
        });
}

void QMXImageAndDownFile::voiceFailed(const QString &url)
{
    if (QWidget *spinner = klineSpinner()) {
        spinner->hide();
        // deleteLater leaves the spinner a child until the event loop runs; without its tag it is
        // not taken for a running one meanwhile.
        spinner->setProperty("tag", 0);
        spinner->deleteLater();
    }
    if (delegateAlive() && m_delegate.voiceHideHud)
        m_delegate.voiceHideHud();
    setImageNamed(VoiceFailedImage);
    if (delegateAlive() && m_delegate.downloadFileFail)
        m_delegate.downloadFileFail(url);
}

// Needs the names, the side and the starting width set by downloadVoiceFile, since the growth is
// added to the current width. A failure ends in voiceFailed, which calls voiceHideHud a second
// time.
void QMXImageAndDownFile::convertVoice()
{
    if (QWidget *spinner = klineSpinner()) {
        spinner->hide();
        spinner->setProperty("tag", 0);
        spinner->deleteLater();
    }
    if (delegateAlive() && m_delegate.voiceHideHud)
        m_delegate.voiceHideHud();
    // Names come from the chat message: only safe file names in the folder "qmx", and only the
    // extension changes between the AMR and its WAV.
    const QString wavPath = inQmx(wavNameFor(m_voiceFileName));
    // A WAV from an earlier conversion is used as it is, and an AMR file already on disk spares
    // writing it again.
    if (!QFileInfo(wavPath).isFile()) {
        const QString amrPath = inQmx(m_voiceFileName);
        bool written = QFileInfo(amrPath).isFile();
        if (!written) {
            const QByteArray amr = QMXCacheManager::dataForURL(m_fileUrl);
            // The file closes at the end of this block, so its buffer is on disk before the
            // converter opens the path.
            QFile out(amrPath);
            written = !amr.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(amr) == amr.size();
        }
        if (!written || !QMXImageAndDownFileBaseView::convertAmrToWav(amrPath, wavPath)) {
            // A partial WAV left here would be taken for a finished one by the next call.
            QFile::remove(wavPath);
            voiceFailed(m_fileUrl);
            return;
        }
    }
    // The length from the WAV header, as far as the file holds the samples it announces.
    const std::optional<platform::WavInfo> info = platform::audiofile::readWavInfoFromFile(wavPath);
    m_voiceDuration = info ? info->duration() : 0.0;
    if (m_voiceDuration <= 0) {
        voiceFailed(m_fileUrl);
        return;
    }
    m_voiceWavPath = wavPath;
    QLabel *label = voiceLengthLabel();
    if (label)
        label->setText(QString::asprintf("%-3.1f''", m_voiceDuration));
    // 4.26 s give 21.3 + 57, cut to 78; 30 s would give 207 and are held at 150.
    const int grown = std::min(int(m_voiceDuration * 5 + width()), kMaxBubbleWidth);
    if (m_isRightOrit) {
        // Moves x left by the growth so that the right edge stays put: from x 256 and width 57 to
        // x 235 and width 78, both ending at 313.
        setGeometry(x() - (grown - width()), y(), grown, height());
        if (label)
            label->move(x() - label->width() - 3, label->y());
    } else {
        // The resize comes first because the label is placed from the new width.
        resize(grown, height());
        if (label)
            label->move(x() + width() + 3, label->y());
    }
    if (m_isPlaying)
        beginVoiceAnimationImage();
    else
        stopVoiceAnimatingImage();
}

bool QMXImageAndDownFile::isVoiceAnimating() const
{
    return m_voiceAnimation && m_voiceAnimation->isActive();
}

// The timer is made and connected once, then restarted on later calls. Each tick reads
// m_isRightOrit again, so a change of side shows at the next frame.
void QMXImageAndDownFile::beginVoiceAnimationImage()
{
    const QString side = m_isRightOrit ? QStringLiteral("right") : QStringLiteral("left");
    const QStringList frames{QStringLiteral("chat_voice_playing_%1%2@2x").arg(side).arg(1),
                             QStringLiteral("chat_voice_playing_%1%2@2x").arg(side).arg(2),
                             QStringLiteral("chat_voice_playing_%1%2@2x").arg(side).arg(3),
                             QStringLiteral("chat_voice_%1@2x").arg(side)};
    if (!m_voiceAnimation) {
        m_voiceAnimation = new QTimer(this);
        connect(m_voiceAnimation, &QTimer::timeout, this, [this] {
            // Frames 0 to 2 are the playing pictures 1 to 3, and frame 3 is the idle picture,
            // after which the count wraps to 0.
            m_voiceFrame = (m_voiceFrame + 1) % 4;
            const QString s = m_isRightOrit ? QStringLiteral("right") : QStringLiteral("left");
            static const char *names[4] = {"chat_voice_playing_%1%2@2x", "chat_voice_playing_%1%2@2x",
                                           "chat_voice_playing_%1%2@2x", "chat_voice_%1@2x"};
            setImageNamed(m_voiceFrame < 3 ? QString::fromLatin1(names[m_voiceFrame]).arg(s).arg(m_voiceFrame + 1)
                                           : QString::fromLatin1(names[3]).arg(s));
        });
    }
    // Four frames in 1.5 s, repeated until stopped.
    m_voiceFrame = 0;
    // Shown here because the first tick comes 375 ms later and already moves on to frame 1.
    setImageNamed(frames.first());
    m_voiceAnimation->start(1500 / 4);
}

// Also puts back the idle picture, even when no animation was running.
void QMXImageAndDownFile::stopVoiceAnimatingImage()
{
    if (m_voiceAnimation)
        m_voiceAnimation->stop();
    setImageNamed(voicePicture(m_isRightOrit));
}
