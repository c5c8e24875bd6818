#pragma once

#include "core/QMXRequestOwner.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QMXImageRequest;

// One photo of the photo browser: a picture given at once, or the address (or cache key) it is
// loaded from through the file cache or a download. The browser asks for underlyingImage(), calls
// loadUnderlyingImageAndNotify() for a photo without one and hears "MWPHOTO_LOADING_DID_END_NOTIFICATION"
// (object: the photo) when loading ends, successful or not.
class MWPhoto : public QObject, public QMXRequestOwner {
    Q_OBJECT
public:
    static inline const QString LoadingDidEndNotification = QStringLiteral("MWPHOTO_LOADING_DID_END_NOTIFICATION");
    static inline const QString LoadingImage = QStringLiteral("qmx_loading_img.png");
    static inline const QString BadImage = QStringLiteral("qmx_badimage_img.png");

    explicit MWPhoto(QObject *parent = nullptr);
    ~MWPhoto() override;

    static MWPhoto *photoWithImage(const QImage &image, QObject *parent = nullptr);
    static MWPhoto *photoWithFilePath(const QString &path, QObject *parent = nullptr);
    static MWPhoto *photoWithURL(const QString &url, QObject *parent = nullptr);
    // The photo built from the file cache's picture for `path`, or one that loads `path`.
    static MWPhoto *photoForAddress(const QString &path, QObject *parent = nullptr);

    QImage underlyingImage() const { return m_underlyingImage; }
    void setUnderlyingImage(const QImage &image) { m_underlyingImage = image; }
    // The name of the bundle picture standing in (loading or failed), empty for a real picture.
    QString placeholderName() const { return m_placeholderName; }
    void loadUnderlyingImageAndNotify();
    // Drops the picture when it can be loaded again (an address is known).
    void unloadUnderlyingImage();
    void loadImageWithURL(const QString &url);
    void imageLoadingComplete();
    void imageDidFinishLoadingSoDecompress();
    // Reads the file at photoPath() on a pool thread (no picture on a read error) and finishes the
    // loading on the main thread.
    void loadImageFromFileAsync();
    void clearQmxDicRequest() { removeAllQMXHttpRequest(); }

    bool isLoadingInProgress() const { return m_loadingInProgress; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    quint64 tag() const { return m_tag; }
    void setTag(quint64 tag) { m_tag = tag; }
    QWidget *srcImageView() const { return m_srcImageView; }
    void setSrcImageView(QWidget *view) { m_srcImageView = view; }
    QString photoPath() const { return m_photoPath; }
    void setPhotoPath(const QString &path) { m_photoPath = path; }
    QString photoURL() const { return m_photoURL; }

private:
    void setPlaceholder(const QString &name);

    QString m_photoURL;
    QImage m_underlyingImage;
    QString m_placeholderName;
    QString m_caption;
    bool m_loadingInProgress = false;
    quint64 m_tag = 0;
    QPointer<QWidget> m_srcImageView;
    QString m_photoPath;
};
