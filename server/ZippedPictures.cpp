/*
 * Unpacks an uploaded zip into decoded images, all or nothing. Pictures gather in a local list and
 * reach the caller only after the last entry has passed. The first reason set ends the walk
 * through the entries, and both outcomes then pass the single close of the archive.
 */
#include "ZippedPictures.h"

#include "VoiceFileStore.h"

#include <QFile>
#include <QTemporaryFile>

#include <unzip.h>

bool readZippedPictures(const QByteArray &zip, const ZippedPictureRules &rules, QList<QImage> *images, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    QTemporaryFile file;
    // The unzip library opens the archive by path, so the bytes must have left Qt's write buffer
    // before the name is handed over.
    if (zip.isEmpty() || !file.open() || file.write(zip) != zip.size() || !file.flush())
        return refuse(QStringLiteral("图片上传失败"));
    unzFile archive = unzOpen64(QFile::encodeName(file.fileName()).constData());
    if (!archive)
        return refuse(QStringLiteral("图片压缩包无法读取"));
    QList<QImage> found;
    QString reason;
    qint64 total = 0;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK && reason.isEmpty(); status = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        char name[512] = {};
        // The library adds no terminator to a name that fills the buffer, so the last byte is held
        // back and stays zero.
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
            reason = QStringLiteral("图片压缩包无法读取");
            break;
        }
        const QString entry = QString::fromUtf8(name);
        const qint64 size = qint64(info.uncompressed_size);
        // Sizes are counted as declared, before unpacking, so an entry over a limit is refused
        // before its buffer is allocated. With a total limit of 10, entries of 6 and 5 fail at the
        // second, 11 being over 10.
        total += size;
        if (found.size() >= rules.maxPictures) {
            reason = QStringLiteral("最多只能上传五张图片");
        } else if (!VoiceFileStore::isSafeName(entry)) {
            reason = QStringLiteral("图片名称不合法");
        } else if (size == 0 || size > rules.maxEachBytes || (rules.maxTotalBytes > 0 && total > rules.maxTotalBytes)) {
            reason = QStringLiteral("图片太大");
        } else if (unzOpenCurrentFile(archive) != UNZ_OK) {
            reason = QStringLiteral("图片压缩包无法读取");
        } else {
            QByteArray bytes(qsizetype(size), Qt::Uninitialized);
            const int read = unzReadCurrentFile(archive, bytes.data(), unsigned(bytes.size()));
            unzCloseCurrentFile(archive);
            const bool jpeg = bytes.startsWith("\xFF\xD8\xFF");
            // A short or failed read gives a null image, as do bytes without the JPEG start marker
            // when only JPEG is allowed.
            const QImage image = read == bytes.size() && (jpeg || !rules.jpegOnly) ? QImage::fromData(bytes) : QImage();
            if (image.isNull())
                reason = QStringLiteral("图片无法识别");
            else
                found << image;
        }
    }
    unzClose(archive);
    if (reason.isEmpty() && found.isEmpty())
        reason = QStringLiteral("没有图片");
    if (!reason.isEmpty())
        return refuse(reason);
    if (images)
        *images = found;
    return true;
}
