/*
 * Supplies one picture for a browser, from memory, the cache, a download or a file, and posts
 * LoadingDidEndNotification when a load completes. Every source puts its result in
 * m_underlyingImage, which also holds the loading or failure placeholder; m_placeholderName is set
 * while it does. loadUnderlyingImageAndNotify tries memory, then the cache, then the network.
 * unloadUnderlyingImage drops the picture again, so that the next load starts afresh.
 */
#include "toolkit/MWPhoto.h"

#include "core/QMXCacheManager.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "toolkit/QMXImageDownloader.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

MWPhoto::MWPhoto(QObject *parent) : QObject(parent) {}

MWPhoto::~MWPhoto()
{
    removeAllQMXHttpRequest();
}

MWPhoto *MWPhoto::photoWithImage(const QImage &image, QObject *parent)
{
    auto *photo = new MWPhoto(parent);
    photo->m_underlyingImage = image;
    return photo;
}

MWPhoto *MWPhoto::photoWithFilePath(const QString &path, QObject *parent)
{
    auto *photo = new MWPhoto(parent);
    photo->m_photoPath = path;
    return photo;
}

MWPhoto *MWPhoto::photoWithURL(const QString &url, QObject *parent)
{
    auto *photo = new MWPhoto(parent);
    photo->m_photoURL = url;
    return photo;
}

MWPhoto *MWPhoto::photoForAddress(const QString &path, QObject *parent)
{
    // Data that is absent or cannot be decoded gives a null image, and both count as a miss. Only
    // then is the path kept, for a later load to fetch the picture.
    const QImage cached = QImage::fromData(QMXCacheManager::dataForURL(path));
    MWPhoto *photo = photoWithImage(cached, parent);
    if (cached.isNull())
        photo->m_photoPath = path;
    return photo;
}

void MWPhoto::setPlaceholder(const QString &name)
{
    // The placeholder takes the place of the real picture, so a load asked for while it is there
    // completes at once with it; unloading clears it.
    m_underlyingImage = platform::Bundle::image(name).toImage();
    m_placeholderName = name;
}

void MWPhoto::loadUnderlyingImageAndNotify()
{
    m_loadingInProgress = true;
    if (!m_underlyingImage.isNull()) {
        imageLoadingComplete();
        return;
    }
    if (m_photoPath.isEmpty()) {
        m_underlyingImage = QImage();
        imageLoadingComplete();
        return;
    }
    const QImage cached = QImage::fromData(QMXCacheManager::dataForURL(m_photoPath));
    if (cached.isNull()) {
        loadImageWithURL(m_photoPath);
        return;
    }
    m_underlyingImage = cached;
    m_placeholderName.clear();
    imageDidFinishLoadingSoDecompress();
}

void MWPhoto::imageDidFinishLoadingSoDecompress()
{
    // Told on the next turn of the event loop: the browser is most likely still inside the call that
    // asked for the picture, and would redisplay a page it has not finished setting up.
    QMetaObject::invokeMethod(this, &MWPhoto::imageLoadingComplete, Qt::QueuedConnection);
}

void MWPhoto::imageLoadingComplete()
{
    // Cleared before posting, so that observers already see the load as ended.
    m_loadingInProgress = false;
    platform::NotificationCenter::defaultCenter().post(LoadingDidEndNotification, this);
}

void MWPhoto::unloadUnderlyingImage()
{
    m_loadingInProgress = false;
    // A picture handed over directly has neither path nor URL to get it back from, so it is kept.
    if (!m_underlyingImage.isNull() && (!m_photoPath.isEmpty() || !m_photoURL.isEmpty())) {
        m_underlyingImage = QImage();
        m_placeholderName.clear();
    }
}

void MWPhoto::loadImageWithURL(const QString &url)
{
    if (url.isEmpty())
        return;
    const QByteArray cached = QMXCacheManager::dataForURL(url);
    if (!cached.isNull()) {
        m_underlyingImage = QImage::fromData(cached);
        m_placeholderName.clear();
        return;
    }
    QMXImageDownloader::get(
        url, this, this,
        [this](QMXImageRequest *, const QByteArray &data) {
            m_underlyingImage = QImage::fromData(data);
            m_placeholderName.clear();
            // An answer that is not a readable picture is shown in the same way as a failed
            // request.
            if (m_underlyingImage.isNull())
                setPlaceholder(BadImage);
            imageLoadingComplete();
        },
        [this](QMXImageRequest *) {
            setPlaceholder(BadImage);
            imageLoadingComplete();
        });
    setPlaceholder(LoadingImage);
}

void MWPhoto::loadImageFromFileAsync()
{
    m_loadingInProgress = true;
    QPointer<MWPhoto> guard(this);
    // Copied here so that the worker thread never reads the photo's fields.
    const QString path = m_photoPath;
    QThreadPool::globalInstance()->start([guard, path] {
        QImage picture;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            picture = QImage::fromData(file.readAll());
        // QPointer is only compared here; the photo is touched on the main thread alone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, picture] {
                if (!guard)
                    return;
                // A file that cannot be opened or decoded leaves the former picture in place, but
                // the end of loading is still announced.
                if (!picture.isNull()) {
                    guard->m_underlyingImage = picture;
                    guard->m_placeholderName.clear();
                }
                guard->imageLoadingComplete();
            },
            Qt::QueuedConnection);
    });
}
