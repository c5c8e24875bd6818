#pragma once

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class QMXActivityIndicator;
class QMXImageAndDownFileBaseView;
namespace platform {
class AudioPlayer;
struct Notification;
} // namespace platform

// Posted just before a voice bubble plays: every bubble stops, so one voice plays at a time.
inline const QString QMXVoicePlayViewPlayKey = QStringLiteral("QMXVoicePlayViewPlayKey");
inline const QString QMXVoicePlayViewMemoryAddressKey = QStringLiteral("QMXVoicePlayViewMemoryAddressKey");
inline const QString QMXVoicePlayViewVoiceUrlKey = QStringLiteral("QMXVoicePlayViewVoiceUrlKey");

// The download state of one voice URL.
struct QMXVoicePlayViewSomeData {
    QString voiceUrl;
    qint64 downloadType = 0; // 0 not downloaded, 1 downloading, 2 downloaded, 3 failed
    bool afterDownToPlay = false;
};

// The voice bubble of comment and post lists: a rounded, stretchable bubble whose width grows with
// the voice's length, a wave picture and the length in seconds. A tap downloads the voice (MP3)
// when needed and plays it through the loudspeaker, animating; a second tap stops it. A failed
// download, or data that is no sound, shows the failure icon, and the next tap tries again.
//
// Configured by its owner: a theme (0 to 5), height, minimum and maximum width, direction, then
// the voice's URL and length. Widths follow the length up to `voiceMaxLength` seconds, and stay at
// `viewMaxWidth` beyond. A voice that cannot be heard (no sound output) says so in a toast on the
// view's window (PlaybackFailedText). Main thread only.
class QMXVoicePlayView : public QWidget {
    Q_OBJECT
public:
    // What a voice tapped where nothing can play it says; the chat's voices say the same.
    static inline const QString PlaybackFailedText = QStringLiteral("播放失败，请检查扬声器");

    explicit QMXVoicePlayView(QWidget *parent = nullptr);
    explicit QMXVoicePlayView(const QRect &frame, QWidget *parent = nullptr);
    ~QMXVoicePlayView() override;

    void setVoiceViewShowType(int type);
    void setViewHeight(double height);
    void setViewMinWidth(double width) { m_viewMinWidth = width; }
    void setViewMaxWidth(double width) { m_viewMaxWidth = width; }
    void setVoiceMinLength(qint64 seconds) { m_voiceMinLength = seconds; }
    void setVoiceMaxLength(qint64 seconds) { m_voiceMaxLength = seconds; }
    void setDirection(bool direction);
    void setCapInsets(double top, double left, double bottom, double right);
    void setBorderColor(const QColor &color, double cornerRadius, double borderWidth);
    void setPlayWaveImages(const QStringList &names);
    // Pictures (QPixmap) or colours (QColor).
    void setPlayBgImages(const QVariantList &images);

    void setVoiceFileUrl(const QString &url, qint64 voiceLength);
    void downloadVoiceFileWithUrl(const QString &url, qint64 voiceLength);

    // ---- inner steps (public for the tests that drive them) ----
    void playAction();
    void downloadVoiceFile(const QString &url);
    void playVoice(const QString &url);
    void stopVoice();
    void startPlayBgAnimation(const QString &url);
    void stopPlayBgAnimation();
    void calculateViewWidthWithVoiceLength(qint64 length);
    QMXVoicePlayViewSomeData *getQMXVoicePlayViewSomeDataWithUrl(const QString &url);
    void postNotification(const QString &url);
    QString getSelfMemoryAddress() const;

    // ---- state ----
    bool isPlaying() const { return m_isPlaying; }
    QString voiceUrl() const { return m_voiceUrl; }
    QString pastVoiceUrl() const { return m_pastVoiceUrl; }
    QString playVoiceUrl() const { return m_playVoiceUrl; }
    double viewMinWidth() const { return m_viewMinWidth; }
    double viewMaxWidth() const { return m_viewMaxWidth; }
    qint64 voiceMinLength() const { return m_voiceMinLength; }
    qint64 voiceMaxLength() const { return m_voiceMaxLength; }
    bool direction() const { return m_direction; }
    QMargins capInsets() const { return m_capInsets; }
    int showType() const { return m_showType; }
    platform::AudioPlayer *voicePlayer() const { return m_voicePlayer.get(); }
    qint64 downloadType(const QString &url) const;

    QWidget *allView() const { return m_allView; }
    QMXImageAndDownFileBaseView *ivDownVoice() const { return m_ivDownVoice; }
    QMXActivityIndicator *activityView() const { return m_activityView; }
    QPushButton *btnPlay() const { return m_btnPlay; }
    QMXImageAndDownFileBaseView *ivWave() const { return m_ivWave; }
    QLabel *ivFalidIcon() const { return m_ivFalidIcon; }
    QLabel *lbTimeLength() const { return m_lbTimeLength; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup();
    void layoutInner();
    void setCategoryPlay();
    void playbackFailed();
    void voiceViewNotification(const platform::Notification &notification);
    void onDownloadFinish(const QByteArray &data, const QString &url);
    void onDownloadFail(const QString &url);
    QPixmap colourPicture(const QColor &color) const;

    QWidget *m_allView = nullptr;
    QMXImageAndDownFileBaseView *m_ivDownVoice = nullptr;
    QMXActivityIndicator *m_activityView = nullptr;
    QPushButton *m_btnPlay = nullptr;
    QMXImageAndDownFileBaseView *m_ivWave = nullptr;
    QLabel *m_ivFalidIcon = nullptr;
    QLabel *m_lbTimeLength = nullptr;
    QWidget *m_border = nullptr; // the rounded border, over the bubble picture

    std::unique_ptr<platform::AudioPlayer> m_voicePlayer;
    QString m_voiceUrl;
    QString m_pastVoiceUrl;
    QString m_playVoiceUrl;
    bool m_isPlaying = false;
    QHash<QString, QMXVoicePlayViewSomeData> m_someDataDic;
    QPixmap m_backgroundImage;
    double m_viewHeight = 30;
    double m_viewMinWidth = 60;
    double m_viewMaxWidth = 0;
    qint64 m_voiceMinLength = 1;
    qint64 m_voiceMaxLength = 50;
    QVariantList m_playBgImages;
    QMargins m_capInsets;
    bool m_direction = false;
    int m_showType = -1;
    int m_waveWidth = 20;
    QColor m_borderColor;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
};
