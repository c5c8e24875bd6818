/*
 * Measures and empties the settings screen's file cache, working straight on the disk and keeping
 * no state between calls. clear() first takes down the program folder as a whole and remakes it,
 * then walks the documents folder and deletes loose files chosen by name. Because of that order,
 * files already deleted with the program folder do not appear in the returned list.
 */
#include "home/ProgramCache.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace programcache {

namespace {

// Hidden and system entries must be listed too: rmdir() deletes only empty folders, so one
// unlisted file would keep its folder in place.
constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// Removes `folder` and what it holds; links are removed, never followed.
void removeTree(const QString &folder)
{
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(kEverything);
    for (const QFileInfo &entry : entries) {
        // isDir() looks through a link, so without the second test a link to a folder would pass
        // for the folder itself.
        if (entry.isDir() && !entry.isSymLink())
            removeTree(entry.filePath());
        else
            QFile::remove(entry.filePath());
    }
    dir.rmdir(folder);
}

} // namespace

qint64 folderSize(const QString &folder)
{
    const QFileInfo root(folder);
    if (!root.exists() || !root.isDir())
        return -1;
    qint64 total = 0;
    // QDirIterator follows no link unless asked to.
    QDirIterator it(folder, kEverything, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            total += info.symLinkTarget().size(); // the link's own few bytes, not its target
        else
            total += info.size();
    }
    return total;
}

double folderMegabytes(const QString &folder)
{
    const qint64 bytes = folderSize(folder);
    return bytes < 0 ? -1.0 : double(bytes) / double(kBytesPerMegabyte);
}

QString sizeLabel(double megabytes)
{
    return QString::asprintf("%.0fMB", megabytes);
}

bool isClearableName(const QString &fileName)
{
    static const QStringList suffixes = {QStringLiteral(".bm"), QStringLiteral(".wav"), QStringLiteral(".amr"),
                                         QStringLiteral(".png")};
    // Only the end of the name counts, and case does not: "A.PNG" matches, "a.png.txt" does not.
    for (const QString &suffix : suffixes)
        if (fileName.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList clear(const QString &documentsFolder, const QString &programFolder)
{
    const QFileInfo program(programFolder);
    if (program.isSymLink())
        QFile::remove(programFolder);
    else if (program.isDir())
        removeTree(programFolder);
    QDir().mkpath(programFolder);

    QStringList removed;
    if (documentsFolder.isEmpty() || !QFileInfo(documentsFolder).isDir())
        return removed;
    QDirIterator it(documentsFolder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !info.isFile() || !isClearableName(info.fileName()))
            continue;
        if (QFile::remove(info.filePath()))
            removed << info.filePath();
    }
    return removed;
}

} // namespace programcache
