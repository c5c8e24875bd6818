#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// Draws the pictures of the voice views: the recorder overlay's microphone levels 0 to 4 and its
// rocking trash can, the wave frames and bubbles of the playback themes, the chat voice glyphs
// and their playing frames, and the failure icon. All drawn for a device pixel ratio of 2; each
// file name carries "@2x".
class VoicePainter {
public:
    // (file name, picture) of every voice picture.
    static QList<std::pair<QString, QImage>> all();
    // The file names all() writes, in its order.
    static QStringList names();
};
