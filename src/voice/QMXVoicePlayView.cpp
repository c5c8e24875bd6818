/*
 * Shows a voice message as a bubble whose width follows its length, downloads the sound on a tap
 * and plays it with moving pictures. A tap goes through playAction to downloadVoiceFile or
 * straight to playVoice; onDownloadFinish plays by itself when the tap asked for it. Progress is
 * kept for each address in m_someDataDic, so the bubble can be given another voice while a
 * download runs. Before playing, a bubble posts a notification that stops each bubble hearing it,
 * itself included, so postNotification has to come before playVoice. Size, direction, insets and
 * border all end in layoutInner, which places the children anew.
 */
#include "voice/QMXVoicePlayView.h"

#include "core/QMXCacheManager.h"
#include "platform/AudioPlayer.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/Sound.h"
#include "platform/Toast.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>

namespace {

// One look of the bubble. Types 0 and 1 fade a plain colour with a border around it; types 2 to 5
// use pictures named after the prefix.
struct Theme {
    QMargins insets; // left, top, right, bottom as QMargins takes them
    QString prefix;  // the pictures' colour word; empty for the colour bubbles
    QColor colour;   // bubble colour (0, 1) or label colour (2 to 5)
};

// Cap insets given as (top, left, bottom, right).
QMargins insets(int top, int left, int bottom, int right) { return QMargins(left, top, right, bottom); }

// The type must be 0 to 5, as it indexes the table unchecked; setVoiceViewShowType turns other
// values away first.
const Theme &theme(int type)
{
    static const Theme themes[6] = {
        {insets(0, 0, 64, 15), QString(), QColor(140, 221, 255)},
        {insets(0, 0, 64, 15), QString(), QColor(214, 195, 151)},
        {insets(0, 10, 34, 13), QStringLiteral("blue"), QColor(88, 200, 237)},
        {insets(0, 10, 34, 13), QStringLiteral("yellow"), QColor(214, 195, 151)},
        {insets(0, 10, 34, 13), QStringLiteral("pink"), QColor(255, 120, 120)},
        {insets(0, 12, 40, 13), QStringLiteral("gray"), QColor(112, 254, 242)},
    };
    return themes[type];
}

constexpr int kLabelWidth = 40;

// The layer border of themes 0 and 1: drawn over the bubble picture, taking no touches.
class BorderOverlay : public QWidget {
public:
    explicit BorderOverlay(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QColor color;
    double radius = 0;
    double width = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Nothing is drawn until setBorderColor has given a width and a colour.
        if (width <= 0 || !color.isValid())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, width));
        // A pen is centred on its path, so moving the path in by half the width keeps the whole
        // stroke inside: 0.25 px for a width of 0.5.
        const double half = width / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
    }
};
constexpr int kWaveHeight = 20;
constexpr int kFailedIconSide = 16;

} // namespace

QMXVoicePlayView::QMXVoicePlayView(QWidget *parent) : QWidget(parent) { setup(); }

QMXVoicePlayView::QMXVoicePlayView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    m_viewHeight = frame.height();
    setup();
}

QMXVoicePlayView::~QMXVoicePlayView()
{
    // Leaves the notifications first, so none can reach a bubble that is half gone. stopVoice
    // still looks into m_someDataDic, which is why that is emptied last.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    stopVoice();
    m_someDataDic.clear();
}

void QMXVoicePlayView::setup()
{
    setObjectName(QStringLiteral("QMXVoicePlayView"));
    m_allView = new QWidget(this);
    m_allView->setObjectName(QStringLiteral("allView"));
    m_ivDownVoice = new QMXImageAndDownFileBaseView(m_allView);
    m_ivDownVoice->setObjectName(QStringLiteral("ivDownVoice"));
    m_ivWave = new QMXImageAndDownFileBaseView(m_allView);
    m_ivWave->setObjectName(QStringLiteral("ivWave"));
    m_lbTimeLength = new QLabel(m_allView);
    m_lbTimeLength->setObjectName(QStringLiteral("lbTimeLength"));
    m_lbTimeLength->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = m_lbTimeLength->font();
    font.setPixelSize(12);
    m_lbTimeLength->setFont(font);
    m_ivFalidIcon = new QLabel(m_allView);
    m_ivFalidIcon->setObjectName(QStringLiteral("ivFalidIcon"));
    m_ivFalidIcon->setPixmap(platform::Bundle::image(QStringLiteral("voice_play_failed_icon"),
                                                     QSize(kFailedIconSide, kFailedIconSide)));
    m_ivFalidIcon->hide();
    m_activityView = new QMXActivityIndicator(m_allView);
    m_activityView->setObjectName(QStringLiteral("activityView"));
    m_activityView->hide();
    m_border = new BorderOverlay(m_allView);
    m_btnPlay = new QPushButton(m_allView);
    m_btnPlay->setObjectName(QStringLiteral("btnPlay"));
    m_btnPlay->setFlat(true);
    // An invisible button over the whole bubble, so a tap anywhere on it counts.
    m_btnPlay->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    connect(m_btnPlay, &QPushButton::clicked, this, [this] { playAction(); });

    // The callbacks pass on the address the download was for, which need not be the one shown by
    // then.
    m_ivDownVoice->setDelegate(this, {[this](const QByteArray &data, const QString &url) { onDownloadFinish(data, url); },
                                      [this](const QString &url, bool) { onDownloadFail(url); }});
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QMXVoicePlayViewPlayKey, [this](const platform::Notification &n) { voiceViewNotification(n); });
    // The wave pictures in use until a theme or the owner sets others.
    setPlayWaveImages({QStringLiteral("zizidozidura_voice_play_wave_0"), QStringLiteral("zizidozidura_voice_play_wave_1"),
                       QStringLiteral("zizidozidura_voice_play_wave_2"), QStringLiteral("zizidozidura_voice_play_wave_3")});
    if (height() > 0)
        m_viewHeight = height();
    layoutInner();
}

void QMXVoicePlayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutInner();
}

void QMXVoicePlayView::layoutInner()
{
    const int w = width(), h = height();
    m_allView->setGeometry(0, 0, w, h);
    // Laid out as drawn, then mirrored for a bubble on the right (the half turn).
    auto place = [this, w, h](QWidget *v, QRect r) {
        // Reflects the rectangle through the centre of the bubble. In a bubble 100 wide the label
        // lies at 54 with a width of 40, and turned it lies at 100 - 54 - 40 = 6.
        if (m_direction)
            r = QRect(w - r.x() - r.width(), h - r.y() - r.height(), r.width(), r.height());
        v->setGeometry(r);
    };
    m_ivDownVoice->setGeometry(0, 0, w, h);
    // A bubble lower than the wave's 20 px squeezes the wave instead of letting it stick out.
    const int waveH = std::min(kWaveHeight, h);
    place(m_ivWave, QRect(m_capInsets.left() + 5, (h - waveH) / 2, m_waveWidth, waveH));
    place(m_lbTimeLength, QRect(w - kLabelWidth - 6, 0, kLabelWidth, h));
    place(m_ivFalidIcon, QRect(w - kFailedIconSide - 8, (h - kFailedIconSide) / 2, kFailedIconSide, kFailedIconSide));
    m_activityView->setGeometry((w - 20) / 2, (h - 20) / 2, 20, 20);
    m_border->setGeometry(0, 0, w, h);
    m_border->raise();
    m_btnPlay->setGeometry(0, 0, w, h);
    // Raised after the border, so the button is on top and gets the taps.
    m_btnPlay->raise();
    if (m_cornerRadius > 0)
        setMask(QRegion(QRect(0, 0, w, h), QRegion::Rectangle).intersected([&] {
            QPainterPath path;
            path.addRoundedRect(QRectF(0, 0, w, h), m_cornerRadius, m_cornerRadius);
            return QRegion(path.toFillPolygon().toPolygon());
        }()));
}

QPixmap QMXVoicePlayView::colourPicture(const QColor &color) const
{
    // At least 1 by 1, since a pixmap without a size is null and could not be filled.
    QPixmap picture(m_ivDownVoice->size().expandedTo(QSize(1, 1)));
    picture.fill(color);
    return picture;
}

void QMXVoicePlayView::setVoiceViewShowType(int type)
{
    if (type < 0 || type > 5)
        return;
    m_showType = type;
    const Theme &t = theme(type);
    if (type <= 1) {
        setCapInsets(t.insets.top(), t.insets.left(), t.insets.bottom(), t.insets.right());
        // White comes first and so is the picture at rest; the ten frames after it fade the colour
        // from full to a tenth.
        QVariantList colours{QColor(Qt::white)};
        for (int i = 10; i >= 1; --i) {
            QColor c = t.colour;
            c.setAlphaF(i / 10.0);
            colours.append(c);
        }
        setPlayBgImages(colours);
        setBorderColor(t.colour, 5.5, 0.5);
        return;
    }
    // Type 2 takes "voice_play_wave_blue_bg" as its background and "voice_play_wave_blue_0" to
    // "voice_play_wave_blue_3" as its wave.
    m_backgroundImage = platform::Bundle::image(QStringLiteral("voice_play_wave_%1_bg").arg(t.prefix));
    QStringList waves;
    for (int i = 0; i < 4; ++i)
        waves << QStringLiteral("voice_play_wave_%1_%2").arg(t.prefix).arg(i);
    setPlayWaveImages(waves);
    setCapInsets(t.insets.top(), t.insets.left(), t.insets.bottom(), t.insets.right());
    QPalette pal = m_lbTimeLength->palette();
    pal.setColor(QPalette::WindowText, t.colour);
    m_lbTimeLength->setPalette(pal);
    m_waveWidth = 20 + 8;
    m_ivDownVoice->setImage(m_backgroundImage);
    m_ivDownVoice->setCapInsets(m_capInsets);
    layoutInner();
}

void QMXVoicePlayView::setViewHeight(double height)
{
    m_viewHeight = height;
    resize(width(), int(std::lround(height)));
    m_lbTimeLength->resize(m_lbTimeLength->width(), int(std::lround(height)));
    // Called here too because Qt holds back the resize event of a hidden widget until it is shown.
    layoutInner();
}

void QMXVoicePlayView::setDirection(bool direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    // Turns the pictures themselves; their places are turned by layoutInner.
    m_ivDownVoice->setHalfTurn(direction);
    m_ivWave->setHalfTurn(direction);
    // The label is turned twice (with the view and by itself): it reads upright, from the left.
    m_lbTimeLength->setAlignment((direction ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    layoutInner();
}

void QMXVoicePlayView::setCapInsets(double top, double left, double bottom, double right)
{
    // QMargins wants left, top, right, bottom, another order than the parameters; fractions are
    // cut off.
    m_capInsets = QMargins(int(left), int(top), int(right), int(bottom));
    // The least width in calculateViewWidthWithVoiceLength follows the left inset: 10 gives 70.
    m_viewMinWidth = left + 60;
    m_ivDownVoice->setCapInsets(m_capInsets);
    layoutInner();
}

void QMXVoicePlayView::setBorderColor(const QColor &color, double cornerRadius, double borderWidth)
{
    m_borderColor = color;
    m_cornerRadius = cornerRadius;
    m_borderWidth = borderWidth;
    auto *border = static_cast<BorderOverlay *>(m_border);
    border->color = color;
    border->radius = cornerRadius;
    border->width = borderWidth;
    // The radius also shapes the mask, so the layout has to run again, not just the repaint.
    layoutInner();
    border->update();
}

void QMXVoicePlayView::setPlayWaveImages(const QStringList &names)
{
    QList<QPixmap> frames;
    for (const QString &name : names)
        frames << platform::Bundle::image(name);
    m_ivWave->setImage(frames.isEmpty() ? QPixmap() : frames.first());
    if (frames.size() >= 2) {
        m_ivWave->setAnimationImages(frames);
        // Half a second for each frame: four frames give 2.0.
        m_ivWave->setAnimationDuration(frames.size() * 0.5);
    } else {
        // Frames left from an earlier set would otherwise still be started by
        // startPlayBgAnimation, which only checks that there are some.
        m_ivWave->setAnimationImages({});
    }
}

void QMXVoicePlayView::setPlayBgImages(const QVariantList &images)
{
    m_playBgImages = images;
    if (images.isEmpty())
        return;
    const QVariant &first = images.first();
    // An entry is either a picture or a colour; a colour becomes a picture as large as the bubble
    // is now.
    m_backgroundImage = first.canConvert<QPixmap>() && first.typeId() == QMetaType::QPixmap ? first.value<QPixmap>()
                                                                                           : colourPicture(first.value<QColor>());
    m_ivDownVoice->setImage(m_backgroundImage);
    QList<QPixmap> frames;
    for (const QVariant &v : images)
        frames << (v.typeId() == QMetaType::QPixmap ? v.value<QPixmap>() : colourPicture(v.value<QColor>()));
    m_ivDownVoice->setAnimationImages(frames);
    m_ivDownVoice->setAnimationDuration(1.0);
}

void QMXVoicePlayView::setVoiceFileUrl(const QString &url, qint64 voiceLength)
{
    // Takes away what an earlier voice may have left, a running indicator or the failure icon, as
    // one bubble can show several voices in turn.
    m_activityView->stopAnimating();
    m_activityView->hide();
    m_ivWave->show();
    m_lbTimeLength->show();
    m_ivFalidIcon->hide();
    // Saved before m_voiceUrl is replaced; playAction compares the two to see whether the bubble
    // has changed its voice.
    m_pastVoiceUrl = m_voiceUrl;
    m_voiceUrl = url;
    m_lbTimeLength->setText(QString::number(voiceLength) + QLatin1Char('"'));
    // The sound is not touched here. The bubble moves again if this very address is the one it is
    // playing, and otherwise rests.
    startPlayBgAnimation(url);
    calculateViewWidthWithVoiceLength(voiceLength);
}

void QMXVoicePlayView::downloadVoiceFileWithUrl(const QString &url, qint64 voiceLength)
{
    // Goes first because it hides the indicator, which downloadVoiceFile then shows.
    setVoiceFileUrl(url, voiceLength);
    downloadVoiceFile(url);
}

void QMXVoicePlayView::calculateViewWidthWithVoiceLength(qint64 length)
{
    // Without a greatest width or length, or for a voice under the least length, the bubble keeps
    // its width.
    if (m_viewMaxWidth == 0 || m_voiceMaxLength == 0 || length < m_voiceMinLength)
        return;
    // Longer voices than the longest length keep the longest width.
    double w = m_viewMaxWidth * double(std::min(length, m_voiceMaxLength)) / double(m_voiceMaxLength);
    if (w < m_viewMinWidth)
        w = m_viewMinWidth;
    // Taken off after the minimum, so a short voice can end below it. With a greatest width of
    // 200, a longest voice of 60 and a minimum of 70, 30 seconds give 100, while 6 seconds give
    // 20, raised to 70 and cut to 65.
    if (length <= 9)
        w -= 5;
    const int width = int(std::lround(w));
    QRect g = geometry();
    if (m_direction)
        g.setLeft(g.right() + 1 - width);
    else
        g.setWidth(width);
    setGeometry(g);
    if (!m_backgroundImage.isNull())
        m_ivDownVoice->setImage(m_backgroundImage);
    layoutInner();
}

QMXVoicePlayViewSomeData *QMXVoicePlayView::getQMXVoicePlayViewSomeDataWithUrl(const QString &url)
{
    static QMXVoicePlayViewSomeData scratch;
    if (url.isEmpty()) {
        // With no address the caller gets a cleared spare record that it may write to; nothing
        // written there lasts beyond the next such request.
        scratch = QMXVoicePlayViewSomeData();
        return &scratch;
    }
    auto it = m_someDataDic.find(url);
    if (it == m_someDataDic.end()) {
        QMXVoicePlayViewSomeData data;
        data.voiceUrl = url;
        it = m_someDataDic.insert(url, data);
    }
    // Points at the stored record, not at a copy, so callers change the bubble's state through it.
    return &it.value();
}

qint64 QMXVoicePlayView::downloadType(const QString &url) const
{
    // Looks without adding a record, unlike getQMXVoicePlayViewSomeDataWithUrl.
    return m_someDataDic.value(url).downloadType;
}

void QMXVoicePlayView::playAction()
{
    QMXVoicePlayViewSomeData *data = getQMXVoicePlayViewSomeDataWithUrl(m_voiceUrl);
    switch (data->downloadType) {
    case 0:
    case 3:
        // Remembers that the tap wanted to hear the voice; onDownloadFinish then plays it without
        // a second tap.
        data->afterDownToPlay = true;
        downloadVoiceFile(m_voiceUrl);
        return;
    // A download is under way, and another tap must not start it again.
    case 1:
        return;
    default:
        break;
    }
    if (m_isPlaying) {
        stopVoice();
        // A tap on a playing bubble just stops it, unless the bubble was given another voice
        // meanwhile: then the old sound stops and the new one starts.
        if (m_voiceUrl.isNull() || m_pastVoiceUrl.isNull() || m_voiceUrl == m_pastVoiceUrl)
            return;
    }
    postNotification(m_voiceUrl);
    playVoice(m_voiceUrl);
}

void QMXVoicePlayView::downloadVoiceFile(const QString &url)
{
    if (m_isPlaying && url == m_playVoiceUrl) {
        if (!m_ivDownVoice->animationImages().isEmpty())
            m_ivDownVoice->startAnimating();
    } else {
        m_ivDownVoice->stopAnimating();
    }
    m_ivWave->hide();
    m_ivFalidIcon->hide();
    m_lbTimeLength->hide();
    m_pastVoiceUrl = m_voiceUrl;
    m_voiceUrl = url;
    // Marked before the request goes out, so that an answer arriving within the call is not
    // overwritten with 1 afterwards.
    getQMXVoicePlayViewSomeDataWithUrl(url)->downloadType = 1;
    m_activityView->show();
    m_activityView->startAnimating();
    m_ivDownVoice->downloadMp3VoiceFile(url);
}

void QMXVoicePlayView::onDownloadFinish(const QByteArray &data, const QString &url)
{
    // The bytes are not needed here, as playVoice reads them from the cache by address.
    Q_UNUSED(data)
    m_activityView->stopAnimating();
    m_activityView->hide();
    QMXVoicePlayViewSomeData *record = getQMXVoicePlayViewSomeDataWithUrl(url);
    record->downloadType = 2;
    m_ivWave->show();
    m_lbTimeLength->show();
    // A download nobody tapped for ends here, ready to play. Otherwise the notification comes
    // first: on its way it makes this bubble stop too, which would silence a sound already
    // started.
    if (record->afterDownToPlay) {
        postNotification(url);
        playVoice(url);
    }
}

void QMXVoicePlayView::onDownloadFail(const QString &url)
{
    m_activityView->stopAnimating();
    m_activityView->hide();
    // 3 lets the next tap fetch the voice again. Wave and length stay hidden as downloadVoiceFile
    // left them, and the icon appears instead.
    getQMXVoicePlayViewSomeDataWithUrl(url)->downloadType = 3;
    m_ivFalidIcon->show();
}

void QMXVoicePlayView::setCategoryPlay()
{
    platform::Sound &sound = platform::Sound::shared();
    sound.setCategory(platform::Sound::Category::Playback);
    sound.setOutputToSpeaker(true);
}

void QMXVoicePlayView::playVoice(const QString &url)
{
    // Kept apart from m_voiceUrl, which can change while this sound is still playing.
    m_playVoiceUrl = url;
    const QByteArray data = QMXCacheManager::dataForURL(url);
    if (data.isNull())
        return;
    setCategoryPlay();
    m_voicePlayer = platform::AudioPlayer::create();
    m_voicePlayer->setVolume(1.0f);
    m_voicePlayer->onFinished = [this](bool) { stopVoice(); };
    m_voicePlayer->onDecodeError = [this](const QString &) { stopVoice(); };
    QString reason;
    // A refusal ends in one of three ways: data that does not decode is removed and marked as
    // failed, a good sound without an output brings the toast, and other reasons pass silently.
    if (!m_voicePlayer->prepareToPlay(data, &reason)) {
        // Data that is no sound (an error page, a cut file) was a failed download: it leaves the
        // cache, and the next tap fetches it again.
        if (!platform::audiofile::decode(data)) {
            QFile::remove(QMXCacheManager::cachePathForPath(url));
            getQMXVoicePlayViewSomeDataWithUrl(url)->downloadType = 3;
            // The icon belongs to the voice now shown, so it stays away if the bubble has moved on
            // to another.
            if (url == m_voiceUrl)
                m_ivFalidIcon->show();
        } else if (reason == platform::AudioPlayer::NoOutputReason) {
            playbackFailed();
        }
        m_voicePlayer.reset();
        return;
    }
    if (!m_voicePlayer->play()) {
        m_voicePlayer.reset();
        playbackFailed();
        return;
    }
    // Set before the animation call, which starts the pictures only while this flag is true.
    m_isPlaying = true;
    startPlayBgAnimation(m_voiceUrl);
}

void QMXVoicePlayView::playbackFailed()
{
    // A sound with nothing to come out of says so, as the recorder does when it cannot record;
    // whatever list the bubble sits in, the user learns why the tap did nothing.
    ui::Toast::show(window(), PlaybackFailedText);
}

void QMXVoicePlayView::stopVoice()
{
    // May be called when nothing plays: the flag and the pictures are reset and the player part is
    // skipped.
    m_isPlaying = false;
    stopPlayBgAnimation();
    if (m_voicePlayer) {
        // Released after the callback that may have brought us here has returned.
        std::unique_ptr<platform::AudioPlayer> player = std::move(m_voicePlayer);
        // Emptied before stop(), so that stopping cannot lead back into this method.
        player->onFinished = nullptr;
        player->onDecodeError = nullptr;
        player->stop();
        player.release()->deleteLater();
    }
    // Checked with contains() first, because the index operator would add a record. Dropping the
    // wish here keeps a voice that was stopped while loading from starting once it has arrived.
    if (!m_voiceUrl.isEmpty() && m_someDataDic.contains(m_voiceUrl))
        m_someDataDic[m_voiceUrl].afterDownToPlay = false;
}

void QMXVoicePlayView::startPlayBgAnimation(const QString &url)
{
    // Both the address and the flag must match: a bubble showing another voice than the one it
    // plays stays still.
    if (m_isPlaying && url == m_playVoiceUrl) {
        if (!m_ivWave->animationImages().isEmpty())
            m_ivWave->startAnimating();
        if (!m_ivDownVoice->animationImages().isEmpty())
            m_ivDownVoice->startAnimating();
    } else {
        stopPlayBgAnimation();
    }
}

void QMXVoicePlayView::stopPlayBgAnimation()
{
    m_ivWave->stopAnimating();
    m_ivDownVoice->stopAnimating();
}

QString QMXVoicePlayView::getSelfMemoryAddress() const
{
    return QString::asprintf("%p", static_cast<const void *>(this));
}

void QMXVoicePlayView::postNotification(const QString &url)
{
    platform::NotificationCenter::defaultCenter().post(
        QMXVoicePlayViewPlayKey, nullptr,
        {{QMXVoicePlayViewMemoryAddressKey, getSelfMemoryAddress()}, {QMXVoicePlayViewVoiceUrlKey, url}});
}

void QMXVoicePlayView::voiceViewNotification(const platform::Notification &notification)
{
    // The recording panel posts without an address, which reads as empty here, so the loop then
    // clears the wish of every voice.
    const QString posted = notification.userInfo.value(QMXVoicePlayViewVoiceUrlKey).toString();
    for (auto it = m_someDataDic.begin(); it != m_someDataDic.end(); ++it) {
        // If "b" is about to play, a record for "a" still loading will finish its download but not
        // play by itself.
        if (!it.key().isEmpty() && it.key() != posted)
            it->afterDownToPlay = false;
    }
    // Stops without asking who posted, the sender included, which is why senders call playVoice
    // after posting.
    stopVoice();
}
