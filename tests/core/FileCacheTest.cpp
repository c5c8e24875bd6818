/*
 * Tests the cache that keeps downloaded and uploaded data as files under the documents folder. An
 * address is turned into its MD5 key, the key names a file in "qmx", and reads by address or by
 * key must reach that same file; etags and pictures from HTML pages have folders of their own. The
 * fixture installs fixed base addresses before each test, because uploaded chat, talk and avatar
 * files are stored under the address they would later be downloaded from. Files stay on disk
 * between tests, so tests use their own addresses or compare with a listing taken beforehand.
 */
#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Works out the expected key without the cache's help: 32 lowercase hex digits of the MD5 of the
// UTF-8 text.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Every file under the documents folder, as paths relative to it.
QStringList documentFiles()
{
    QStringList out;
    const QDir docs(CommonUtil::documentsPath());
    // Hidden files are included so that an entry written under a name such as ".hidden" could not
    // go unnoticed.
    QDirIterator it(docs.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << docs.relativeFilePath(it.next());
    out.sort();
    return out;
}

class FileCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first address ends in a slash and the second does not. "images/user/1234.jpg" is
        // appended to the first, and "?getChatFile=v1.amr" to the second.
        QMXCacheManager::setBaseUrlProviders([] { return QStringLiteral("http://api.test/"); },
                                             [] { return QStringLiteral("http://chat.test/file"); });
    }
    // The manager is used through static calls, so the providers and the pictures it holds would
    // otherwise carry over into the next test.
    void TearDown() override
    {
        QMXCacheManager::setBaseUrlProviders({}, {});
        QMXCacheManager::clearMemoryCache();
    }
};

} // namespace

TEST_F(FileCache, StoreByUrlReadByUrlOrKey)
{
    const QString urls[] = {"http://img.test/a.png", "http://img.test/q?id=1&size=2", QString::fromUtf8("http://x/头像.jpg")};
    int n = 0;
    for (const QString &url : urls) {
        // Each address gets different bytes, so two addresses sharing one file would show up as
        // wrong data.
        const QByteArray data = "entry " + QByteArray::number(++n);
        ASSERT_TRUE(QMXCacheManager::storeDataForURL(data, url)) << qPrintable(url);
        EXPECT_EQ(QMXCacheManager::dataForURL(url), data);
        EXPECT_EQ(QMXCacheManager::keyForURL(url), md5(url));
        // A key that already is an MD5 text is used as the file name as it stands; hashing it
        // again would miss the entry.
        EXPECT_EQ(QMXCacheManager::dataForKey(md5(url)), data);
        EXPECT_EQ(QMXCacheManager::cachePathForPath(url), CommonUtil::documentsPath() + "/qmx/" + md5(url));
    }
    EXPECT_TRUE(QFileInfo(CommonUtil::documentsPath() + "/qmx/etag").isDir());
    EXPECT_TRUE(QMXCacheManager::dataForURL("http://img.test/never").isNull());
    EXPECT_TRUE(QMXCacheManager::dataForKey("nothing_here").isNull());

    // An entry is used however old it is.
    QFile old(QMXCacheManager::cachePathForPath(urls[0]));
    // Changing a file time needs an open file. ReadWrite leaves the content alone, whereas
    // WriteOnly by itself would truncate the entry.
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addYears(-1), QFileDevice::FileModificationTime));
    old.close();
    EXPECT_EQ(QMXCacheManager::dataForURL(urls[0]), QByteArray("entry 1"));
}

TEST_F(FileCache, UploadedFilesAreFoundUnderTheirDownloadAddress)
{
    const struct {
        const char *name;
        bool (*store)(const QByteArray &, const QString &);
        QString fileName;
        QString url;
    } cases[] = {
        {"chat", QMXCacheManager::storeDataForChat, "v1.amr", "http://chat.test/file?getChatFile=v1.amr"},
        {"talk", QMXCacheManager::storeDataForTalk, "t9.mp3", "http://chat.test/file?getTalkFile=t9.mp3"},
        {"avatar", QMXCacheManager::storeDataForUserImage, "1234.jpg", "http://api.test/images/user/1234.jpg"},
    };
    // Each file is stored by its bare name and read back by its full address, so both ways must
    // arrive at the same key.
    for (const auto &c : cases) {
        const QByteArray data = QByteArray("file of ") + c.name;
        ASSERT_TRUE(c.store(data, c.fileName)) << c.name;
        EXPECT_EQ(QMXCacheManager::dataForURL(c.url), data) << c.name;
    }
    EXPECT_EQ(QMXCacheManager::dataForFileNameChat("v1.amr"), QByteArray("file of chat"));
    // Empty data is refused, and the read that follows confirms that no empty entry was left
    // behind.
    EXPECT_FALSE(QMXCacheManager::storeDataForUserImage(QByteArray(), "empty.jpg"));
    EXPECT_TRUE(QMXCacheManager::dataForURL("http://api.test/images/user/empty.jpg").isNull());

    QImage avatar(4, 4, QImage::Format_RGB32);
    avatar.fill(Qt::red);
    // The loop above stored bytes that are no picture under this same address, so the red square
    // can only come from this call.
    QMXCacheManager::storeUserImage(avatar, "1234.jpg");
    EXPECT_EQ(QMXCacheManager::imageForURL("http://api.test/images/user/1234.jpg"), avatar);
    EXPECT_TRUE(QMXCacheManager::imageForURL("http://api.test/images/user/other.jpg").isNull());
}

namespace {
// Encodes a 3 x 3 picture of one colour in memory. PNG is lossless, so the decoded pixels can be
// compared exactly.
QByteArray pngOf(QColor colour)
{
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return data;
}
} // namespace

// Pictures are decoded once and kept; new data for the address replaces the kept picture, and a
// cache folder removed behind the program's back is made again for the next entry.
TEST_F(FileCache, DecodedPicturesFollowTheirEntries)
{
    const QString url = "http://img.test/face.png";
    EXPECT_TRUE(QMXCacheManager::decodedImageForURL(url).isNull());
    ASSERT_TRUE(QMXCacheManager::storeDataForURL(pngOf(Qt::red), url));
    EXPECT_EQ(QMXCacheManager::decodedImageForURL(url).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_FALSE(QMXCacheManager::imageForURL(url).isNull()); // kept in memory now
    ASSERT_TRUE(QMXCacheManager::storeDataForURL(pngOf(Qt::blue), url));
    EXPECT_EQ(QMXCacheManager::decodedImageForURL(url).pixelColor(1, 1), QColor(Qt::blue));
    ASSERT_TRUE(QMXCacheManager::storeDataForURL("no picture", "http://img.test/text"));
    // The entry exists but its bytes do not decode, which gives a null picture just as a missing
    // entry does.
    EXPECT_TRUE(QMXCacheManager::decodedImageForURL("http://img.test/text").isNull());

    ASSERT_TRUE(QDir(QMXCacheManager::cacheFolder()).removeRecursively());
    EXPECT_TRUE(QMXCacheManager::storeDataForURL(pngOf(Qt::green), "http://img.test/other.png"));
    EXPECT_EQ(QMXCacheManager::decodedImageForURL("http://img.test/other.png").pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(FileCache, NamesFromOutsideNeverLeaveTheFolder)
{
    const QString folder = QMXCacheManager::cacheFolder();
    // Other tests may already have left files here, so only files that appear after this point are
    // judged.
    const QStringList before = documentFiles();
    // Names that climb out of the folder, name a folder, start with a dot or dash, hold separators
    // or non-ASCII characters, or exceed the 255 bytes common file systems allow. Each must be
    // replaced by its MD5.
    const QString keys[] = {"../x", "../../x", "a/b", "/tmp/x", "..", ".", ".hidden", "-rf",
                            "x\\..\\y", QString::fromUtf8("中文"), QString(300, QLatin1Char('a'))};
    for (const QString &key : keys) {
        const QString path = QMXCacheManager::getDocumentPicPath(key);
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << qPrintable(key);
        EXPECT_EQ(QFileInfo(path).fileName(), md5(key)) << qPrintable(key);
        const QByteArray data = "for " + key.toUtf8();
        ASSERT_TRUE(QMXCacheManager::storeDataForKey(data, key)) << qPrintable(key);
        EXPECT_EQ(QMXCacheManager::dataForKey(key), data) << qPrintable(key);
    }
    // Only hashed files inside "qmx" were added.
    for (const QString &file : documentFiles()) {
        if (!before.contains(file)) {
            EXPECT_TRUE(QRegularExpression("^qmx/[0-9a-f]{32}$").match(file).hasMatch()) << qPrintable(file);
        }
    }
    // Plain names stay readable.
    EXPECT_EQ(QFileInfo(QMXCacheManager::getDocumentPicPath("1700000000000_reg.jpg")).fileName(),
              "1700000000000_reg.jpg");
    // An empty key cannot name an entry, so the store reports failure.
    EXPECT_FALSE(QMXCacheManager::storeDataForKey("x", ""));
}

TEST_F(FileCache, FailedWritesAreReported)
{
    const QString url = "http://img.test/blocked.png";
    // A folder where the entry's file should be: the write cannot land.
    ASSERT_TRUE(QDir().mkpath(QMXCacheManager::cachePathForPath(url)));
    // The data and the address are both fine here; false must come from the failed write itself.
    EXPECT_FALSE(QMXCacheManager::storeDataForURL("data", url));
    EXPECT_FALSE(QMXCacheManager::storeDataForURL("data", ""));
    EXPECT_FALSE(QMXCacheManager::storeEtagForURL("\"e1\"", ""));
    ASSERT_TRUE(QMXCacheManager::storeEtagForURL("\"e1\"", "http://api.test/list"));
    EXPECT_EQ(QMXCacheManager::etagForURL("http://api.test/list"), QByteArray("\"e1\""));
    EXPECT_EQ(QFileInfo(QMXCacheManager::etagFolder()).fileName(), "etag");
}

TEST_F(FileCache, HtmlPictures)
{
    QImage picture(6, 3, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // The extension comes from the path, so "?v=1" does not count and neither does the dot in
    // "a.dir". Its case is kept, and "p_n!g" loses two characters to become "png".
    const struct {
        QString url;
        const char *extension; // nullptr: neither stored nor found
    } cases[] = {
        {"http://x.test/a/pic.png?v=1", "png"},
        {"http://x.test/a/photo.JPG", "JPG"},
        {"http://x.test/a/pic.p_n!g", "png"}, // reduced to letters and digits
        {"http://x.test/a/pic.%2F..%2F", nullptr},
        {"http://x.test/a/pic", nullptr},
        {"http://x.test/a.dir/pic", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.url));
        const QString path = QMXCacheManager::cacheHtmlPathForURL(c.url);
        if (!c.extension) {
            EXPECT_TRUE(path.isNull());
            EXPECT_FALSE(QMXCacheManager::storeHtmlImage(picture, c.url));
            EXPECT_TRUE(QMXCacheManager::dataHtmlForURL(c.url).isNull());
            continue;
        }
        // The whole address is hashed, query included, so the same picture with another query gets
        // a file of its own.
        EXPECT_EQ(path, QMXCacheManager::htmlFolder() + "/" + md5(c.url) + "." + c.extension);
        EXPECT_TRUE(QMXCacheManager::dataHtmlForURL(c.url).isNull()); // nothing stored yet
        ASSERT_TRUE(QMXCacheManager::storeHtmlImage(picture, c.url));
        const QByteArray data = QMXCacheManager::dataHtmlForURL(c.url);
        EXPECT_TRUE(data.startsWith("\x89PNG")); // PNG whatever the extension says
        // QImage equality also compares the pixel format, and the PNG reader picks its own, so the
        // decoded picture is converted first.
        EXPECT_EQ(QImage::fromData(data).convertToFormat(QImage::Format_ARGB32), picture);
    }
    EXPECT_FALSE(QMXCacheManager::storeHtmlImage(QImage(), "http://x.test/none.png"));
}
