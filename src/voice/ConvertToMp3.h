#pragma once

#include <QString>

// The MP3 of a whole finished WAV file (11025 Hz, 16-bit stereo, samples from byte 4096), with the
// MP3 recorder's LAME settings. Nothing in the program calls it today; it is kept for the tools
// that convert old recordings.
class ConvertToMp3 {
public:
    // True when the MP3 was written (in one piece) at `savePath`.
    static bool convertToMp3ByResourePath(const QString &wavPath, const QString &savePath);
};
