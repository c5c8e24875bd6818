#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Reading the zip archive a client uploads with a picture post (the community's and the friends'
// feed's "img" posts). Every entry must be a picture that decodes, named without "/", "\" or
// "..", within the limits; one refused entry refuses the whole archive, so nothing half-kept.
struct ZippedPictureRules {
    int maxPictures = 5;
    qint64 maxEachBytes = 4 * 1024 * 1024; // one entry, unpacked
    qint64 maxTotalBytes = 0;              // all entries together, unpacked (0: no limit)
    bool jpegOnly = false;                 // entries must hold JPEG data
};

// The pictures in archive order, or false with the reason (a short Chinese text for the reply).
bool readZippedPictures(const QByteArray &zip, const ZippedPictureRules &rules, QList<QImage> *images, QString *why);
