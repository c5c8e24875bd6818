/*
 * Maps URLs, keys and file names to files on disk and keeps decoded pictures in memory in front of
 * them. A file name becomes a URL, the URL a hashed name and that a path, which goes to
 * writeFile() or readFile(). One Shared object holds the base URL providers, the pictures and the
 * list of made folders under a single non-recursive mutex, so a method has to release it before
 * calling another one that locks. File reads, file writes and picture decoding run outside the
 * lock.
 */
#include "core/QMXCacheManager.h"

#include "core/CommonUtil.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QUrl>

namespace {

struct Shared {
    QMutex mutex;
    QMXCacheManager::UrlProvider apiBase;
    QMXCacheManager::UrlProvider chatFileBase;
    // Decoded pictures, the cost of each its size in KiB: 48 MiB of pixels at most, the least
    // recently used leaving first. A list scrolling over the same avatars decodes each once.
    QCache<QString, QImage> images{48 * 1024};
    // The folders already made: each path is checked once, not on every read.
    QStringList madeFolders;
};

Shared &shared()
{
    // Built at the first call, which the language makes thread-safe, so no start-up order matters.
    static Shared s;
    return s;
}

QString folder(const QString &path)
{
    Shared &s = shared();
    QMutexLocker lock(&s.mutex);
    if (!s.madeFolders.contains(path)) {
        // A folder that could not be made is not remembered, so the next call tries again. The
        // path is returned either way, and the failure shows up when the file is opened.
        if (QDir().mkpath(path))
            s.madeFolders.append(path);
    }
    return path;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed or
    // broken-off write leaves the previous entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The folder was made once but may have been removed since (the user cleared the cache).
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly))
            return false;
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray data = file.readAll();
    if (data.isNull())
        data = QByteArray(""); // an empty entry is still an entry
    return data;
}

bool isSafeChar(QChar c)
{
    // ASCII only: separators, blanks, "%" and accented letters all fail, which sends the name to
    // its MD5 key.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
        || c == u'-' || c == u'.';
}

// The path extension of a URL's path, reduced to letters and digits; empty when there is none.
QString htmlExtension(const QString &url)
{
    if (url.isEmpty())
        return QString();
    // The path leaves out query and fragment, and only its last segment counts: "/v1.2/pic" has no
    // extension, "/a/pic.tar.gz?x=1" gives "gz".
    const QString path = QUrl(url).path();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString last = path.mid(slash + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    // The result becomes part of a file name, so other characters are dropped ("jp-g" gives "jpg")
    // and the length is cut to 16.
    QString ext;
    for (QChar c : last.mid(dot + 1)) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            ext += c;
    }
    return ext.left(16);
}

QString providerValue(const QMXCacheManager::UrlProvider &provider)
{
    // Calling an empty std::function would throw, so a provider not yet set counts as an empty
    // base.
    return provider ? provider() : QString();
}

} // namespace

void QMXCacheManager::setBaseUrlProviders(UrlProvider apiBaseUrl, UrlProvider chatFileBaseUrl)
{
    // The providers are asked again for each URL formed. The base is part of the hashed text, so
    // entries stored under one base are not found under another.
    Shared &s = shared();
    QMutexLocker lock(&s.mutex);
    s.apiBase = std::move(apiBaseUrl);
    s.chatFileBase = std::move(chatFileBaseUrl);
}

QString QMXCacheManager::cacheFolder()
{
    const QString path = folder(CommonUtil::documentsPath() + QStringLiteral("/qmx"));
    folder(path + QStringLiteral("/etag"));
    return path;
}

QString QMXCacheManager::etagFolder()
{
    return folder(cacheFolder() + QStringLiteral("/etag"));
}

QString QMXCacheManager::htmlFolder()
{
    return folder(cacheFolder() + QStringLiteral("/html"));
}

QString QMXCacheManager::keyForURL(const QString &url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString QMXCacheManager::safeFileName(const QString &name)
{
    // Refusing a leading dot rules out "." and "..", which consist of allowed characters. The
    // empty test must come first, since at(0) needs a character. A name of 128 characters is kept,
    // one of 129 is hashed.
    bool safe = !name.isEmpty() && name.size() <= 128 && name.at(0) != u'.' && name.at(0) != u'-';
    for (qsizetype i = 0; safe && i < name.size(); ++i)
        safe = isSafeChar(name.at(i));
    return safe ? name : keyForURL(name);
}

bool QMXCacheManager::storeDataForURL(const QByteArray &data, const QString &url)
{
    if (url.isEmpty())
        return false;
    {
        // The lock ends with this block because cachePathForPath() takes it again through
        // folder(); still holding it there would deadlock.
        Shared &s = shared();
        QMutexLocker lock(&s.mutex);
        s.images.remove(url); // the picture decoded from the old entry is stale now
    }
    return writeFile(cachePathForPath(url), data);
}

bool QMXCacheManager::storeDataForKey(const QByteArray &data, const QString &key)
{
    if (key.isEmpty())
        return false;
    return writeFile(getDocumentPicPath(key), data);
}

QByteArray QMXCacheManager::dataForURL(const QString &url)
{
    if (url.isEmpty())
        return QByteArray();
    return readFile(cachePathForPath(url));
}

QByteArray QMXCacheManager::dataForKey(const QString &key)
{
    if (key.isEmpty())
        return QByteArray();
    return readFile(getDocumentPicPath(key));
}

QString QMXCacheManager::cachePathForPath(const QString &url)
{
    return cacheFolder() + QLatin1Char('/') + keyForURL(url);
}

QString QMXCacheManager::getDocumentPicPath(const QString &key)
{
    // A key that is no plain name, such as a whole URL, ends up at the same file as
    // cachePathForPath() gives for that text.
    return cacheFolder() + QLatin1Char('/') + safeFileName(key);
}

void QMXCacheManager::storeImageForURL(const QImage &image, const QString &url)
{
    if (url.isEmpty() || image.isNull())
        return;
    Shared &s = shared();
    QMutexLocker lock(&s.mutex);
    // The cost is at least 1, so that tiny pictures count towards the limit too. A 100 x 100
    // picture of 4 bytes a pixel has 40000 bytes and costs 39.
    const qsizetype kib = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
    // The cache owns the copy and deletes it at once when it alone costs more than the whole
    // limit, so a stored picture may not be found afterwards.
    s.images.insert(url, new QImage(image), kib);
}

QImage QMXCacheManager::imageForURL(const QString &url)
{
    Shared &s = shared();
    QMutexLocker lock(&s.mutex);
    // The pointer belongs to the cache and a later insert may delete it, so the picture is copied
    // while the lock is held. The copy shares its pixels and is cheap.
    const QImage *image = s.images.object(url);
    return image ? *image : QImage();
}

QImage QMXCacheManager::decodedImageForURL(const QString &url)
{
    if (url.isEmpty())
        return QImage();
    QImage image = imageForURL(url);
    if (!image.isNull())
        return image;
    const QByteArray data = dataForURL(url);
    if (data.isEmpty())
        return QImage();
    // Data that is no picture gives a null image, which storeImageForURL() ignores; such an entry
    // is read and decoded again at each call.
    image = QImage::fromData(data);
    storeImageForURL(image, url);
    return image;
}

void QMXCacheManager::clearMemoryCache()
{
    Shared &s = shared();
    QMutexLocker lock(&s.mutex);
    s.images.clear();
    // Makes the next use of each folder check the disk again.
    s.madeFolders.clear();
}

bool QMXCacheManager::storeEtagForURL(const QByteArray &etag, const QString &url)
{
    if (url.isEmpty())
        return false;
    // Same key as the data file but in another folder. storeDataForURL() leaves the tag alone, so
    // a caller replacing the data must store the matching tag itself.
    return writeFile(etagFolder() + QLatin1Char('/') + keyForURL(url), etag);
}

QByteArray QMXCacheManager::etagForURL(const QString &url)
{
    if (url.isEmpty())
        return QByteArray();
    return readFile(etagFolder() + QLatin1Char('/') + keyForURL(url));
}

QString QMXCacheManager::userImageURL(const QString &fileName)
{
    QString base;
    {
        Shared &s = shared();
        QMutexLocker lock(&s.mutex);
        // The provider runs with the lock held, so it must not call back into a method here that
        // locks. The same holds for the two formers below.
        base = providerValue(s.apiBase);
    }
    // No slash is added, so the base has to end in one.
    return base + QStringLiteral("images/user/") + fileName;
}

QString QMXCacheManager::chatFileURL(const QString &fileName)
{
    QString base;
    {
        Shared &s = shared();
        QMutexLocker lock(&s.mutex);
        base = providerValue(s.chatFileBase);
    }
    // The name is a query value: "&", "#" or a blank in it must not end it or start another field
    // (a plain name reads the same encoded).
    return base + QStringLiteral("?getChatFile=") + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

QString QMXCacheManager::talkFileURL(const QString &fileName)
{
    QString base;
    {
        Shared &s = shared();
        QMutexLocker lock(&s.mutex);
        base = providerValue(s.chatFileBase);
    }
    // The name is a query value: "&" or "#" in it must not end it or start another field.
    return base + QStringLiteral("?getTalkFile=") + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

bool QMXCacheManager::storeDataForUserImage(const QByteArray &data, const QString &fileName)
{
    if (data.isEmpty())
        return false;
    // This drops the decoded picture of the URL, so storeUserImage() has to come after it, not
    // before. It keeps the picture in memory and writes no file.
    return storeDataForURL(data, userImageURL(fileName));
}

void QMXCacheManager::storeUserImage(const QImage &image, const QString &fileName)
{
    storeImageForURL(image, userImageURL(fileName));
}

bool QMXCacheManager::storeDataForChat(const QByteArray &data, const QString &fileName)
{
    return storeDataForURL(data, chatFileURL(fileName));
}

QByteArray QMXCacheManager::dataForFileNameChat(const QString &fileName)
{
    return dataForURL(chatFileURL(fileName));
}

bool QMXCacheManager::storeDataForTalk(const QByteArray &data, const QString &fileName)
{
    return storeDataForURL(data, talkFileURL(fileName));
}

bool QMXCacheManager::storeHtmlImage(const QImage &image, const QString &url)
{
    const QString path = cacheHtmlPathForURL(url);
    if (path.isNull() || image.isNull())
        return false;
    // Encoded in memory first, so a picture that cannot be saved as PNG never touches the existing
    // file.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return false;
    }
    return writeFile(path, png);
}

QString QMXCacheManager::cacheHtmlPathForURL(const QString &url)
{
    const QString ext = htmlExtension(url);
    if (ext.isEmpty())
        return QString();
    // The key covers the whole URL, query included, so two URLs differing only in their query get
    // separate files.
    return htmlFolder() + QLatin1Char('/') + keyForURL(url) + QLatin1Char('.') + ext;
}

QByteArray QMXCacheManager::dataHtmlForURL(const QString &url)
{
    const QString path = cacheHtmlPathForURL(url);
    if (path.isNull() || !QFileInfo::exists(path))
        return QByteArray();
    return readFile(path);
}
