#pragma once

// Files a user picks in the photo picker: a phone camera's photo and a file that only looks like
// a picture, written into the test's temporary home.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

namespace qmxtest {

// A photo as today's phones take them: 8000 x 6000 (48 megapixels, far more than the image
// reader decodes at full size), JPEG. One colour, so the file is small. Answers its path, or ""
// when it could not be written.
inline QString writeCameraPhoto(const QString &name = QStringLiteral("camera.jpg"))
{
    const QString path = QDir(homePath()).filePath(name);
    QImage image(8000, 6000, QImage::Format_RGB888);
    image.fill(QColor(40, 110, 170));
    return image.save(path, "JPEG", 80) ? path : QString();
}

// A file with a picture's name that holds text.
inline QString writeNotAPicture(const QString &name = QStringLiteral("note.jpg"))
{
    const QString path = QDir(homePath()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("a note, not a picture\n") <= 0)
        return QString();
    return path;
}

} // namespace qmxtest
