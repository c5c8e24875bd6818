#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <vector>

struct lame_global_struct;

// Encodes a WAV file that is still being recorded (11025 Hz, 16-bit stereo, samples from byte 4096)
// to MP3 with LAME, block by block: step() encodes the next block of 32,768 bytes once the file
// holds all of it and more, so a pass reads at 4096, 36,864, 69,632 ...; finish() encodes what is
// left from the next block on, flushes, and answers the whole MP3. The MP3 starts with LAME's own
// tag frame, which tells a decoder the encoder's delay and padding.
//
// LAME: input 11025 Hz, 2 channels, variable bit rate in its default mode (mode 4) with a ceiling of
// 16 kbit/s, everything else at LAME's defaults.
//
// Each encoder owns its LAME handle, read handle and buffers: one per recording, used by one
// thread at a time (the recording's worker).
class Mp3BlockEncoder {
public:
    static constexpr qint64 kFirstBlock = 4096;
    static constexpr qint64 kBlockBytes = 32768;
    static constexpr int kSampleRate = 11025;
    static constexpr int kMaxBitrateKbps = 16;

    explicit Mp3BlockEncoder(const QString &wavPath);
    ~Mp3BlockEncoder();
    Mp3BlockEncoder(const Mp3BlockEncoder &) = delete;
    Mp3BlockEncoder &operator=(const Mp3BlockEncoder &) = delete;

    // Creates the encoder and opens the WAV for reading; false (with the reason) when either fails.
    bool open(QString *why = nullptr);
    // One pass while recording: true when a block was encoded.
    bool step();
    // Encodes the rest and flushes; the MP3 is empty (and `why` set) when the WAV could not be read
    // or nothing could be encoded.
    QByteArray finish(QString *why = nullptr);

    // Where the blocks were read while recording, and in the final pass.
    const QList<qint64> &blockOffsets() const { return m_blockOffsets; }
    const QList<qint64> &finalOffsets() const { return m_finalOffsets; }
    qint64 nextOffset() const { return m_curBlockNum; }
    // The MP3 encoded so far.
    const QByteArray &mp3Data() const { return m_mp3Data; }

    // The MP3 of a whole finished WAV file from byte 4096 (ConvertToMp3).
    static QByteArray encodeFile(const QString &wavPath, QString *why = nullptr);

private:
    bool encodeAt(qint64 offset, qint64 *bytesRead);
    void close();

    QString m_wavPath;
    QFile m_wav;
    lame_global_struct *m_lame = nullptr;
    std::vector<short> m_samples;
    std::vector<unsigned char> m_out;
    QByteArray m_mp3Data;
    qint64 m_curBlockNum = kFirstBlock;
    bool m_failed = false;
    QList<qint64> m_blockOffsets;
    QList<qint64> m_finalOffsets;
};
