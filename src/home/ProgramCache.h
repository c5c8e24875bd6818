#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The settings screen's file cache: the program's own folder "qmx" in the documents folder (the
// downloaded pictures, voices, recordings and picture uploads) and the loose pictures and voices
// kept directly in the documents folder. Both functions touch only the file system, so they run on
// a worker thread.
//
// They stay inside those folders: no symbolic link is followed (a link is counted and removed as
// the link it is, never its target), and the documents-wide pass removes only regular files whose
// name ends in ".bm", ".wav", ".amr" or ".png" (a name that only contains one of them, a folder,
// a link or a database stays).
namespace programcache {

inline constexpr qint64 kBytesPerMegabyte = 1048576;

// The total file-system size of every path below `folder` (files and folders, at any depth, links
// as links), in bytes; -1 when `folder` does not exist (it is not created).
qint64 folderSize(const QString &folder);
// The size in megabytes, -1 when the folder does not exist.
double folderMegabytes(const QString &folder);
// The label of a size in megabytes: "%.0fMB".
QString sizeLabel(double megabytes);

// Whether the documents-wide pass removes a file of that name.
bool isClearableName(const QString &fileName);

// Deletes `programFolder` when it exists (without following links) and makes it again, empty;
// then deletes the clearable files below `documentsFolder`. A file that cannot be deleted is
// skipped. Answers the paths removed by the documents-wide pass (for the log and the tests).
QStringList clear(const QString &documentsFolder, const QString &programFolder);

} // namespace programcache
