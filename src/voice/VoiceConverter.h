#pragma once

#include <QString>

// Chat voice travels as AMR-NB: a chat recording (WAV, 8000 Hz, 16-bit mono) becomes AMR before
// it is uploaded, and a received AMR becomes WAV before it is played. Class operations only, over
// the AMR-NB codec of opencore-amr; files live in the program's folder "qmx" of the documents
// folder, the AMR and WAV of one voice differing only in their extension.
//
// Encoding writes "#!AMR\n" and one 32-byte MR122 frame (no discontinuous transmission) per 160
// samples, a last incomplete block dropped. Decoding writes a 48-byte WAV header (a 20-byte format
// block) and 160 samples per frame, each frame sized by its own header byte, so files of mixed
// modes decode; a cut last frame or a byte that is no frame header ends the walk.
//
// The two result conventions differ, and callers rely on them: wavToAmr() answers 0 for success,
// amrToWav() a true value. A failure leaves no output file behind.
class VoiceConverter {
public:
    // The AMR is written beside the WAV with the extension ".amr" (the path's ".wav" replaced).
    // 0 when at least one frame was encoded; 1 for a WAV that cannot be read, is not 16-bit mono
    // at 8000 Hz, has no "data" chunk or fewer than 160 samples, or an AMR that cannot be created.
    static int wavToAmr(const QString &wavPath);
    // True when at least one frame was decoded into `savePath`.
    static bool amrToWav(const QString &amrPath, const QString &savePath);
    // The AMR file `fileName` of the folder "qmx" decoded beside it with the extension ".wav":
    // 1 on success, 0 on failure. The name is reduced to a safe file name first.
    static int amrToWav(const QString &fileName);

    // The path of `fileName` in the folder "qmx" (reduced to a safe name; not checked).
    static QString getFilePath(const QString &fileName);
    static bool isFileExistWithFileName(const QString &fileName);
    static bool isFileExistWithFilePath(const QString &path);

    // The path with its extension replaced ("x.wav" -> "x.amr"); the extension is added when the
    // path has none.
    static QString withExtension(const QString &path, const QString &extension);

    // The size in bytes (header byte included) of an AMR-NB frame whose header byte is `toc`, or 0
    // for a byte that is not a frame header.
    static int amrFrameSize(unsigned char toc);
};
