#pragma once

#include "core/QMXBaseView.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariant>

class QLabel;
class QTimer;

#include <functional>
#include <utility>

class QMXImageRequest;
namespace ui {
class TapGestureRecognizer;
}

// What the owner of a picture view may be told. Every entry is optional: an empty function counts
// as "the owner does not answer it", which for a file download means the view shows its finished / failed
// picture itself.
struct QMXImageAndDownFileDelegate {
    std::function<void()> voiceShowHud;
    std::function<void()> voiceHideHud;
    std::function<void(const QByteArray &data, const QString &url)> downloadFileFinish;
    std::function<void(const QString &url)> downloadFileFail;
};

// The picture view for remote pictures: shows a picture from a URL through the file cache (or a
// download that lands in it), downloads files with a placeholder and a finished or failed picture,
// and, for avatars, turns a tap into the opening of that user's page. Cells reuse it: every show
// replaces the URL, and a reply for a URL that is no longer shown changes nothing.
class QMXImageAndDownFile : public QMXBaseView {
    Q_OBJECT
public:
    enum Type { TypeNone = 0, TypePicture = 1, TypeFile = 2, TypeVoice = 3, TypeChart = 4 };
    enum class ContentMode { ScaleToFill, AspectFit, Center }; // Center: at its own size

    static inline const QString LoadingImage = QStringLiteral("qmx_loading_img.png");
    static inline const QString HeadPlaceholderImage = QStringLiteral("no_head_portrait_bkg.png");

    explicit QMXImageAndDownFile(QWidget *parent = nullptr);
    explicit QMXImageAndDownFile(const QRect &frame, QWidget *parent = nullptr);
    ~QMXImageAndDownFile() override;

    // ---- showing pictures ----
    void showImageViewWithURL(const QString &url, const QString &defaultImage);
    void showImageViewWithURL(const QString &url);
    void showHeadImageViewWithURL(const QString &url);
    void showImageViewWithURL(const QString &url, bool canTouch);
    void showHeadImageViewWithURL(const QString &url, bool canTouch);
    // An avatar: the drawn face of a user without a picture while none has arrived.
    void showHeadImageViewWithURL(const QString &url, bool canTouch, bool isCornerRadius);
    void showImageViewWithNoAnimation(const QString &url);
    void showImageViewWithURL(const QString &url, bool canTouch, bool isCornerRadius);
    void showImageViewWithURL(const QString &url, bool canTouch, const QString &userId, bool isCornerRadius);
    // Show types 0 to 4 (other values do nothing): placeholders and tap targets of the feature lists.
    void showImageViewWithURL(const QString &url, const QString &userId, int showType);
    void showImageViewWithURL(const QString &url, const QString &userId, const QString &userName, int showType);

    // ---- chart thumbnails ----
    // Makes the PNG of a stock message's chart from a quote reply and the message date; set by
    // the chart library at start-up. Without one the loading picture stays.
    using KlineRenderer = std::function<QByteArray(const QVariantMap &reply, const QString &date)>;
    static void setKlineRenderer(KlineRenderer renderer);
    static bool hasKlineRenderer();
    // The 120 x 90 day chart of a stock (market prefix and six digits) around a message time
    // ("yyyyMMddHHmmss"): from the file cache, or made once from 15 day bars up to that date.
    void showMsgKlineImage(const QString &fullcode, const QString &time);
    QString klingKey() const { return m_klingKey; }
    // The spinner shown while a chart is made (tag 99999); null when none.
    QWidget *klineSpinner() const;
    static constexpr int SpinnerTag = 99999;

    // ---- files ----
    void downloadFile(const QString &url, const QString &defaultImage, const QString &finishImage,
                      const QString &faildImage);

    // The part of `image` from its top-left corner with this view's aspect ratio.
    QImage extrudeAndInterceptionImage(const QImage &image) const;
    // The digits of the user id in an avatar URL ("<api base>images/user/<date>_<id>.<ext>"), or an
    // empty text (then the view stops taking touches).
    QString getUserIdFromUrlPath();
    // The corner radius for a view of `width` x `height` points.
    static int cornerRadiusForSize(double width, double height);

    // ---- chat voice bubble ----
    // The voice mode: the view is the bubble of a chat voice (an AMR file), the length label (tag
    // 105) its sibling. Downloads the voice through the file cache, turns it into a WAV in the
    // folder "qmx" (through the voice library's converter), grows to min(length x 5 + 57, 150)
    // points and shows the length as "%-3.1f''". A failed download or conversion shows the failure
    // picture and tells the delegate.
    static constexpr int LengthLabelTag = 105;
    static inline const QString VoiceFailedImage = QStringLiteral("voice_play_failed_icon");
    void downloadVoiceFile(const QString &voiceFileName, const QString &fileUrl, bool isRightDir);
    void convertVoice();
    void beginVoiceAnimationImage();
    void stopVoiceAnimatingImage();
    bool isRightOrit() const { return m_isRightOrit; }
    QString voiceFileName() const { return m_voiceFileName; }
    QString fileUrl() const { return m_fileUrl; }
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing) { m_isPlaying = playing; }
    bool isVoiceAnimating() const;
    // The length of the voice shown, from its WAV header (0 before a conversion).
    double voiceDuration() const { return m_voiceDuration; }
    // The WAV file the chat plays (empty before a conversion).
    QString voiceWavPath() const { return m_voiceWavPath; }
    QLabel *voiceLengthLabel() const;

    void addHeadmImageTap();
    virtual void headImageOntouchesEnd();
    void clearQmxDicRequest();

    // ---- where a tap goes (replaceable: tests, other shells) ----
    struct PageRequest {
        QString model;
        QList<std::pair<QString, QVariant>> values; // in the order they are put
        QString page;
        bool notOnlyOne = false;
    };
    using PageOpener = std::function<void(const PageRequest &)>;
    static void setPageOpener(PageOpener opener); // empty: the main navigation stack

    // ---- fields ----
    int type() const { return m_type; }
    QString urlPath() const { return m_urlPath; }
    QString userId() const { return m_userId; }
    void setUserId(const QString &id) { m_userId = id; }
    bool canGoFriendPage() const { return m_canGoFriendPage; }
    void setCanGoFriendPage(bool can) { m_canGoFriendPage = can; }
    bool noAnimation() const { return m_noAnimation; }
    void setNoAnimation(bool no) { m_noAnimation = no; }
    bool isCornerRadius() const { return m_isCornerRadius; }
    int cornerRadius() const { return m_cornerRadius; }
    bool isFitImageView() const { return m_isFitImageView; }
    void setIsFitImageView(bool fit) { m_isFitImageView = fit; }
    bool pageIsNotOnly() const { return m_pageIsNotOnly; }
    void setPageIsNotOnly(bool notOnly) { m_pageIsNotOnly = notOnly; }
    void setCustomTarget(const QString &paramDictionary, const QString &paramKey, const QString &pageToName)
    {
        m_paramDictionary = paramDictionary;
        m_paramKey = paramKey;
        m_pageToName = pageToName;
    }
    QString paramDictionary() const { return m_paramDictionary; }
    QString paramKey() const { return m_paramKey; }
    QString pageToName() const { return m_pageToName; }
    void setParamKeyForUserName(const QString &key) { m_paramKeyForUserName = key; }
    QString paramKeyForUserName() const { return m_paramKeyForUserName; }
    void setUserName(const QString &name) { m_userName = name; }
    QString userName() const { return m_userName; }
    QString finishImageName() const { return m_finishImageName; }
    QString faildImageName() const { return m_faildImageName; }
    // The delegate's functions are called only while `context` lives (the delegate is not owned).
    void setQmxDelegate(QObject *context, QMXImageAndDownFileDelegate delegate);

    // ---- what is shown ----
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    void setImageNamed(const QString &name);
    QString imageName() const { return m_imageName; } // the bundle picture shown, empty for data
    ContentMode contentMode() const { return m_contentMode; }
    bool tapEnabled() const;
    void setUserInteractionEnabled(bool enabled);

protected:
    void paintEvent(QPaintEvent *event) override;
    // A press that starts on the picture stays with it (the list below does not select its row).
    void mousePressEvent(QMouseEvent *event) override;

private:
    void initilization();
    void applyCornerRule(bool isCornerRadius);
    void onPictureReply(QMXImageRequest *request, const QByteArray &data);
    void onPictureFail(QMXImageRequest *request);
    void onFileReply(QMXImageRequest *request, const QByteArray &data);
    void onFileFail(QMXImageRequest *request);
    bool delegateAlive() const { return !m_delegateContext.isNull(); }

    int m_type = TypeNone;
    QString m_finishImageName;
    QString m_faildImageName;
    bool m_noAnimation = false;
    QPointer<QObject> m_delegateContext;
    QMXImageAndDownFileDelegate m_delegate;
    QString m_urlPath;
    QString m_klingKey;
    QString m_userId;
    bool m_isCornerRadius = false;
    int m_cornerRadius = 0;
    bool m_canGoFriendPage = true;
    bool m_isFitImageView = false;
    bool m_pageIsNotOnly = false;
    QString m_paramDictionary, m_paramKey, m_pageToName;
    QString m_paramKeyForUserName, m_userName;

    void voiceFailed(const QString &url);

    bool m_isRightOrit = false;
    QString m_voiceFileName;
    QString m_fileUrl;
    bool m_isPlaying = false;
    double m_voiceDuration = 0.0;
    QString m_voiceWavPath;
    QTimer *m_voiceAnimation = nullptr;
    int m_voiceFrame = 0;

    QImage m_image;
    QString m_imageName;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    QPointer<ui::TapGestureRecognizer> m_tap;
};
