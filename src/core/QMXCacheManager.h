#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

// The file cache of downloaded and just-uploaded files: pictures, avatars, chat voice files, talk
// recordings, K-line thumbnails. Every entry is one file in the folder "qmx" of the documents
// folder, named by the key of its URL (the MD5 of the URL's UTF-8 text, 32 lowercase hex digits);
// "qmx/etag" keeps the entity tags of cached replies and "qmx/html" the pictures of HTML texts.
// Entries are used however old they are; nothing here removes them.
//
// Nothing written here can land outside these folders: a key or file name that is not a plain,
// safe file name is replaced by its MD5 key. Writes answer whether they succeeded; reads answer a
// null QByteArray when there is no entry.
//
// The URL formers need the server base URLs, which the network layer owns: it installs them with
// setBaseUrlProviders() at start-up (until then the bases are empty).
class QMXCacheManager {
public:
    using UrlProvider = std::function<QString()>;
    static void setBaseUrlProviders(UrlProvider apiBaseUrl, UrlProvider chatFileBaseUrl);

    // Folders, created when missing.
    static QString cacheFolder(); // <documents>/qmx
    static QString etagFolder();  // <documents>/qmx/etag
    static QString htmlFolder();  // <documents>/qmx/html

    static QString keyForURL(const QString &url);
    // `name` itself when it is a plain file name of safe characters, else its MD5 key.
    static QString safeFileName(const QString &name);

    // By URL and by key.
    static bool storeDataForURL(const QByteArray &data, const QString &url);
    static bool storeDataForKey(const QByteArray &data, const QString &key);
    static QByteArray dataForURL(const QString &url);
    static QByteArray dataForKey(const QString &key);
    static QString cachePathForPath(const QString &url); // the entry file of the URL (may not exist)
    static QString getDocumentPicPath(const QString &key);

    // Decoded pictures kept in memory while there is room (48 MiB of pixels; the least recently
    // used leave first). Storing new data for a URL forgets its decoded picture.
    static void storeImageForURL(const QImage &image, const QString &url);
    static QImage imageForURL(const QString &url);
    // The URL's picture: from memory, else decoded from its entry file and kept; null when the
    // entry is missing or is no picture.
    static QImage decodedImageForURL(const QString &url);

    // Entity tags of cached replies.
    static bool storeEtagForURL(const QByteArray &etag, const QString &url);
    static QByteArray etagForURL(const QString &url);

    // The addresses from which the remote views download these files.
    static QString userImageURL(const QString &fileName); // <api base>images/user/<name>
    static QString chatFileURL(const QString &fileName);  // <chat base>?getChatFile=<name>
    static QString talkFileURL(const QString &fileName);  // <chat base>?getTalkFile=<name, percent-encoded>

    // Files just uploaded, stored under the address they will be fetched from.
    static bool storeDataForUserImage(const QByteArray &data, const QString &fileName); // false for no data
    static void storeUserImage(const QImage &image, const QString &fileName);
    static bool storeDataForChat(const QByteArray &data, const QString &fileName);
    static QByteArray dataForFileNameChat(const QString &fileName);
    static bool storeDataForTalk(const QByteArray &data, const QString &fileName);

    // Pictures of HTML texts: "<key>.<extension>" in the html folder, PNG data whatever the
    // extension says. A URL without a path extension is neither stored nor found.
    static bool storeHtmlImage(const QImage &image, const QString &url);
    static QString cacheHtmlPathForURL(const QString &url); // null without an extension
    static QByteArray dataHtmlForURL(const QString &url);

    // Forgets the in-memory pictures (tests).
    static void clearMemoryCache();
};
