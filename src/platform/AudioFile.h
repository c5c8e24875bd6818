#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Reading and writing the sound files the program records and plays: RIFF/WAVE files of 16-bit
// PCM and MP3 (decoded with LAME's decoder). Nothing here touches an audio device; any thread.
//
// A WAV file is read by walking its chunks from byte 12: "fmt " gives the format, any other chunk
// before "data" (a filler, "LIST", ...) is skipped by its size, and the walk stops at the end of
// the data it has, so a file without "data" is refused instead of read past its end.
struct WavInfo {
    int audioFormat = 0;   // 1: PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 dataOffset = 0; // where the samples start
    qint64 dataSize = 0;   // the bytes of samples present (the header's size, cut to the file)

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    // Seconds of sound the samples hold.
    double duration() const;
};

// Decoded sound: interleaved signed 16-bit samples.
struct PcmAudio {
    int sampleRate = 0;
    int channels = 0;
    QByteArray samples;

    qint64 frames() const { return channels > 0 ? samples.size() / (2 * channels) : 0; }
    double duration() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

namespace audiofile {

// The format and data chunk of a WAV file whose first bytes are `head` (the whole file, or at
// least its header) and whose full length is `fileSize` (-1: the length of `head`). Empty for
// anything that is not a RIFF/WAVE file with "fmt " and "data" chunks; `why` says what is wrong.
std::optional<WavInfo> readWavInfo(const QByteArray &head, qint64 fileSize = -1, QString *why = nullptr);
// The same for a file on disk (reads at most its first 64 KiB for the walk).
std::optional<WavInfo> readWavInfoFromFile(const QString &path, QString *why = nullptr);

// A 44-byte canonical header of 16-bit PCM with `dataBytes` of samples.
QByteArray wavHeader(int sampleRate, int channels, qint64 dataBytes);
// A PCM header whose samples start at `samplesOffset` (44, or 52 and beyond): between "fmt " and
// "data" a filler chunk "FLLR" takes the room, so that a file can be written in place while it grows.
QByteArray wavHeader(int sampleRate, int channels, int bitsPerSample, qint64 dataBytes, qint64 samplesOffset);
// A whole WAV file of 16-bit PCM.
QByteArray wavFile(const PcmAudio &audio);

// WAV (16-bit PCM, or 8-bit unsigned) or MP3 in memory decoded to 16-bit samples. Empty (and
// `why` set) for data that is neither, or that holds no whole frame of sound.
std::optional<PcmAudio> decode(const QByteArray &data, QString *why = nullptr);
std::optional<PcmAudio> decodeWav(const QByteArray &data, QString *why = nullptr);
std::optional<PcmAudio> decodeMp3(const QByteArray &data, QString *why = nullptr);

// Seconds of sound in a WAV file's bytes, from its header (0 for no WAV).
double wavDuration(const QByteArray &data);

// The average power in dB of the 16-bit samples of `channel` in `pcm` (interleaved with
// `channels`): 20 * log10(rms / 32768), -160 for silence or no samples.
float averagePowerDb(const QByteArray &pcm, int channels, int channel);

} // namespace audiofile
} // namespace platform
