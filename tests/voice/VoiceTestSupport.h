/*
 * Builds sound files in memory and moves them to and from the cache folder. tone makes raw samples
 * and wav wraps them in a header, using put16 and put32 for the little-endian numbers. The result
 * goes to disk through writeFile at a path from qmxPath.
 */
#pragma once

// Sound files made for the voice tests: WAV files with chosen chunks, AMR frames of chosen modes.
#include "core/QMXCacheManager.h"
#include "platform/AudioFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace voicetest {

inline void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(b, 4);
}

inline void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(b, 2);
}

// `frames` of a 300 Hz tone, 16-bit, at `rate` with `channels`.
inline QByteArray tone(qint64 frames, int rate = 8000, int channels = 1, double amplitude = 8000)
{
    // Two bytes a sample, with the channels interleaved and alike. The amplitude must stay within
    // 32767 to fit.
    QByteArray pcm(frames * channels * 2, '\0');
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = qint16(std::lround(amplitude * std::sin(2 * std::numbers::pi * 300 * double(i) / rate)));
    return pcm;
}

// A WAV file: RIFF, "fmt " of `fmtSize` (16 or 20) bytes, the extra chunks, then "data".
inline QByteArray wav(const QByteArray &pcm, int rate = 8000, int channels = 1, int bits = 16, int fmtSize = 16,
                      const QList<std::pair<QByteArray, QByteArray>> &extra = {}, bool withData = true)
{
    QByteArray body("WAVEfmt ");
    put32(body, quint32(fmtSize));
    put16(body, 1);
    put16(body, quint16(channels));
    put32(body, quint32(rate));
    // Bytes per second: 8000 x 1 x 16 / 8 = 16000 with the defaults.
    put32(body, quint32(rate * channels * bits / 8));
    put16(body, quint16(channels * bits / 8));
    put16(body, quint16(bits));
    body.append(QByteArray(fmtSize - 16, '\0'));
    for (const auto &[id, data] : extra) {
        body.append(id);
        // The size leaves out the padding byte that an odd chunk gets to keep the next one on an
        // even offset.
        put32(body, quint32(data.size()));
        body.append(data);
        if (data.size() & 1)
            body.append('\0');
    }
    if (withData) {
        body.append("data");
        put32(body, quint32(pcm.size()));
        body.append(pcm);
    }
    QByteArray file("RIFF");
    // Counts everything after this field: 36 bytes plus the samples in the plain case.
    put32(file, quint32(body.size()));
    return file + body;
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened and an empty one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString qmxPath(const QString &name) { return QDir(QMXCacheManager::cacheFolder()).filePath(name); }

} // namespace voicetest
