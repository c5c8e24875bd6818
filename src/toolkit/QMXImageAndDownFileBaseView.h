#pragma once

#include "core/QMXBaseView.h"

#include <QByteArray>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QMXImageRequest;

// What the owner of a downloader is told; both optional (an empty function is not called).
// The finish brings the data (for voices: the MP3 as it arrived, or the WAV an AMR became) and the
// URL; the failure the URL, with `converted` true when the download worked but its AMR did not
// become a WAV.
struct QMXImageAndDownFileBaseViewDelegate {
    std::function<void(const QByteArray &data, const QString &url)> downloadFileFinish;
    std::function<void(const QString &url, bool conversionFailed)> downloadFileFail;
};

// A picture view that downloads files for its delegate: pictures (type 1), AMR chat voices that it
// turns into WAV before reporting them (type 2), and voice files used as they are, MP3 (type 3).
// Everything goes through the file cache: a file it holds is reported at once, before the call
// returns; a download is kept there under its URL. A converted AMR is kept as its WAV under the
// voice's name (the part of the URL after "?getVoice=", reduced to a safe file name).
//
// The AMR to WAV step is done by the converter the voice library installs at start-up
// (setVoiceConverter); without one, a conversion fails like a failed download.
//
// As a picture view it shows a picture, stretched by its cap insets, and runs animation frames.
class QMXImageAndDownFileBaseView : public QMXBaseView {
    Q_OBJECT
public:
    enum Type { TypePicture = 1, TypeAmrVoice = 2, TypeVoice = 3 };

    using VoiceConverterHook = std::function<bool(const QString &amrPath, const QString &wavPath)>;
    static void setVoiceConverter(VoiceConverterHook converter);
    static bool hasVoiceConverter();
    static bool convertAmrToWav(const QString &amrPath, const QString &wavPath);

    explicit QMXImageAndDownFileBaseView(QWidget *parent = nullptr);
    ~QMXImageAndDownFileBaseView() override;

    // The delegate's functions are called only while `context` lives.
    void setDelegate(QObject *context, QMXImageAndDownFileBaseViewDelegate delegate);

    void downloadImageFile(const QString &url);
    void downloadVoiceFile(const QString &url, int voiceType, bool isCheckCache = true);
    void downloadMp3VoiceFile(const QString &url) { downloadVoiceFile(url, TypeVoice, false); }
    void downloadFile(const QString &url, int fileType);
    void convertVoice(const QByteArray &amrData, const QString &voiceUrl);
    // Cancels every pending request (their callbacks never come).
    void clearQmxDicRequest();

    // The name after "?getVoice=" (null without one); with `voiceType`, a name of exactly two
    // dot-separated parts gets that extension instead of its own.
    static QString getVoiceNameFormUrl(const QString &url);
    static QString getVoiceNameFormUrl(const QString &url, const QString &voiceType);

    QString urlPath() const { return m_urlPath; }
    int type() const { return m_type; }

    // ---- the picture ----
    void setImage(const QPixmap &image);
    QPixmap image() const { return m_image; }
    void setCapInsets(const QMargins &insets);
    QMargins capInsets() const { return m_capInsets; }
    void setAnimationImages(const QList<QPixmap> &frames);
    QList<QPixmap> animationImages() const { return m_frames; }
    void setAnimationDuration(double seconds) { m_duration = seconds; }
    double animationDuration() const { return m_duration; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animation.isActive(); }
    // Draws the picture turned by a half turn (a bubble on the right-hand side).
    void setHalfTurn(bool turned);
    bool isHalfTurn() const { return m_halfTurn; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reportFinish(const QByteArray &data, const QString &url);
    void reportFail(const QString &url, bool conversionFailed);
    void onReply(QMXImageRequest *request, const QByteArray &data);

    QString m_urlPath;
    int m_type = 0;
    QPointer<QObject> m_delegateContext;
    QMXImageAndDownFileBaseViewDelegate m_delegate;

    QPixmap m_image;
    QMargins m_capInsets;
    QList<QPixmap> m_frames;
    double m_duration = 0.0;
    int m_frame = 0;
    QTimer m_animation;
    bool m_halfTurn = false;
};
