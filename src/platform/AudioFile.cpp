/*
 * Turns WAV and MP3 bytes into interleaved 16-bit samples, builds PCM headers, and measures
 * duration and level. decode() picks a decoder from the first bytes. The WAV path goes through
 * readWavInfo(), whose checks on rate, channels and sample width the later divisions rely on,
 * while the MP3 path feeds LAME in small pieces and then trims the result. A failure comes back as
 * an empty optional, with its text in `why` when the caller passed one. Nothing is kept between
 * calls.
 */
#include "platform/AudioFile.h"

#include <QFile>
#include <QtEndian>

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

// The integer division drops an incomplete last frame: 176403 bytes of 16-bit stereo at 44100 Hz
// are 44100 whole frames, so 1.0 second. An unfilled WavInfo gives 0 instead of dividing by zero.
double WavInfo::duration() const
{
    const int frameBytes = bytesPerFrame();
    if (frameBytes <= 0 || sampleRate <= 0)
        return 0.0;
    return double(dataSize / frameBytes) / sampleRate;
}

namespace audiofile {
namespace {

// Reads four bytes at any alignment and checks no bounds, so the caller must know that they are
// there.
quint32 le32(const char *p) { return qFromLittleEndian<quint32>(p); }
quint16 le16(const char *p) { return qFromLittleEndian<quint16>(p); }

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(b, 4);
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(b, 2);
}

// Lets callers report a reason without testing the optional `why` themselves.
bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

// Walks the chunks until "data" and returns there, so chunks behind the samples are not looked at.
// A "data" chunk without samples is still accepted here; decodeWav() is the one that refuses it.
std::optional<WavInfo> readWavInfo(const QByteArray &head, qint64 fileSize, QString *why)
{
    if (fileSize < 0)
        fileSize = head.size();
    const char *d = head.constData();
    const qint64 have = head.size();
    if (have < 12 || head.left(4) != "RIFF" || head.mid(8, 4) != "WAVE") {
        fail(why, QStringLiteral("not a RIFF/WAVE file"));
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false;
    qint64 pos = 12;
    // Every chunk header must lie inside what was read; a chunk's body may reach past it (the
    // samples), but never past the file.
    while (pos + 8 <= have) {
        const QByteArray id = head.mid(pos, 4);
        // Widened to 64 bits, so that even the largest 32-bit size cannot overflow the position
        // sums below.
        const qint64 size = le32(d + pos + 4);
        const qint64 body = pos + 8;
        if (id == "fmt ") {
            // Only the first 16 bytes of the format are used, and they must lie inside `head`. A
            // longer format chunk is fine, since the walk skips its rest by `size`.
            if (size < 16 || body + 16 > have) {
                fail(why, QStringLiteral("the format chunk is too short"));
                return std::nullopt;
            }
            info.audioFormat = le16(d + body);
            info.channels = le16(d + body + 2);
            info.sampleRate = int(le32(d + body + 4));
            info.bitsPerSample = le16(d + body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                fail(why, QStringLiteral("the samples come before the format"));
                return std::nullopt;
            }
            info.dataOffset = body;
            // The header's size is cut to what the file holds: 1000 claimed bytes at offset 44 of
            // an 844-byte file become 800. The lower bound of 0 covers a body that starts past the
            // given file size.
            info.dataSize = std::max<qint64>(0, std::min(size, fileSize - body));
            // Callers divide by the frame size and the rate, so zeros are refused before a result
            // leaves this function.
            if (info.channels <= 0 || info.bitsPerSample <= 0 || info.sampleRate <= 0) {
                fail(why, QStringLiteral("the format is empty"));
                return std::nullopt;
            }
            return info;
        }
        // Chunks are padded to an even length.
        pos = body + size + (size & 1);
        if (pos > fileSize)
            break;
    }
    fail(why, QStringLiteral("no \"data\" chunk"));
    return std::nullopt;
}

std::optional<WavInfo> readWavInfoFromFile(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(why, QStringLiteral("cannot open %1").arg(path));
        return std::nullopt;
    }
    // The "data" header has to lie in these first 64 KiB, but the samples need not: the real file
    // size is passed along, so dataSize is not cut to the part read.
    return readWavInfo(file.read(64 * 1024), file.size(), why);
}

QByteArray wavHeader(int sampleRate, int channels, qint64 dataBytes)
{
    return wavHeader(sampleRate, channels, 16, dataBytes, 44);
}

QByteArray wavHeader(int sampleRate, int channels, int bitsPerSample, qint64 dataBytes, qint64 samplesOffset)
{
    // Offsets between 44 and 52 are impossible, because the filler chunk needs 8 bytes for its own
    // header. At 52 it is present but empty; at 4096 it holds 4044 zero bytes.
    Q_ASSERT(samplesOffset == 44 || samplesOffset >= 52);
    const int blockAlign = channels * bitsPerSample / 8;
    QByteArray out;
    out.reserve(int(samplesOffset));
    out.append("RIFF");
    // The RIFF size counts everything after its own field, which means the whole file less 8
    // bytes.
    put32(out, quint32(samplesOffset - 8 + dataBytes));
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, quint16(channels));
    put32(out, quint32(sampleRate));
    put32(out, quint32(sampleRate * blockAlign));
    put16(out, quint16(blockAlign));
    put16(out, quint16(bitsPerSample));
    if (samplesOffset > 44) {
        // The filler reaches up to the "data" chunk's 8-byte header.
        const qint64 filler = samplesOffset - 52;
        out.append("FLLR");
        put32(out, quint32(filler));
        out.append(QByteArray(int(filler), '\0'));
    }
    out.append("data");
    put32(out, quint32(dataBytes));
    return out;
}

QByteArray wavFile(const PcmAudio &audio)
{
    return wavHeader(audio.sampleRate, audio.channels, audio.samples.size()) + audio.samples;
}

std::optional<PcmAudio> decodeWav(const QByteArray &data, QString *why)
{
    const std::optional<WavInfo> info = readWavInfo(data, data.size(), why);
    if (!info)
        return std::nullopt;
    if (info->audioFormat != 1 || (info->bitsPerSample != 16 && info->bitsPerSample != 8)) {
        fail(why, QStringLiteral("not 8- or 16-bit PCM"));
        return std::nullopt;
    }
    const int frameBytes = info->bytesPerFrame();
    // frameBytes cannot be 0 here: readWavInfo() guarantees at least one channel, and the width is
    // 8 or 16 bits.
    const qint64 frames = info->dataSize / frameBytes;
    if (frames <= 0) {
        fail(why, QStringLiteral("no samples"));
        return std::nullopt;
    }
    PcmAudio audio;
    audio.sampleRate = info->sampleRate;
    audio.channels = info->channels;
    if (info->bitsPerSample == 16) {
        audio.samples = data.mid(info->dataOffset, frames * frameBytes);
    } else {
        const qint64 count = frames * info->channels;
        audio.samples.resize(count * 2);
        auto *out = reinterpret_cast<qint16 *>(audio.samples.data());
        const auto *in = reinterpret_cast<const quint8 *>(data.constData() + info->dataOffset);
        // Unsigned 8-bit sound is centred on 128, so it is shifted to 0 and then scaled up: 0
        // becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (qint64 i = 0; i < count; ++i)
            out[i] = qint16((int(in[i]) - 128) << 8);
    }
    return audio;
}

std::optional<PcmAudio> decodeMp3(const QByteArray &data, QString *why)
{
    if (data.size() < 4) {
        fail(why, QStringLiteral("too short for MP3"));
        return std::nullopt;
    }
    hip_t hip = hip_decode_init();
    if (!hip) {
        fail(why, QStringLiteral("the MP3 decoder did not start"));
        return std::nullopt;
    }
    // One call gives at most one frame (1152 samples per channel); the room is generous.
    std::vector<short> left(8192), right(8192);
    mp3data_struct header{};
    int encDelay = -1, encPadding = -1;
    PcmAudio audio;
    std::vector<qint16> samples;
    bool broken = false;
    // Appends n samples per channel from the two decoder buffers, interleaved. Channels and rate
    // are taken from `header` only when samples came out, so the rate stays 0 if nothing was
    // decoded, which the check after the loop uses. For mono the right buffer is ignored.
    auto take = [&](int n) {
        if (n <= 0)
            return;
        const int ch = header.stereo == 2 ? 2 : 1;
        audio.channels = ch;
        audio.sampleRate = header.samplerate;
        for (int i = 0; i < n; ++i) {
            samples.push_back(left[size_t(i)]);
            if (ch == 2)
                samples.push_back(right[size_t(i)]);
        }
    };
    unsigned char none = 0;
    auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(data.constData()));
    // Small pieces: after a tag frame the decoder goes on only when it is fed again.
    const qsizetype step = 256;
    for (qsizetype pos = 0; pos < data.size() && !broken; pos += step) {
        const qsizetype len = std::min(step, data.size() - pos);
        const int n = hip_decode1_headersB(hip, bytes + pos, size_t(len), left.data(), right.data(), &header,
                                           &encDelay, &encPadding);
        // An error ends the feeding but does not discard what was decoded before it; the call
        // fails only if no samples were collected.
        if (n < 0) {
            broken = true;
            break;
        }
        take(n);
        // What the decoder holds comes out by calls without new data (also after a tag frame,
        // for which the feeding call answers nothing).
        for (;;) {
            const int more =
                hip_decode1_headersB(hip, &none, 0, left.data(), right.data(), &header, &encDelay, &encPadding);
            if (more <= 0)
                break;
            take(more);
        }
    }
    hip_decode_exit(hip);
    if (samples.empty() || audio.sampleRate <= 0) {
        fail(why, QStringLiteral("no MP3 frame could be decoded"));
        return std::nullopt;
    }
    // With the encoder's own tag the delay and padding it added are known: take them away, so that
    // the sound is as long as what was encoded.
    const qsizetype ch = audio.channels;
    qsizetype frames = qsizetype(samples.size()) / ch;
    qsizetype skip = 0, cut = 0;
    // Both values stay at -1 when the stream has no such tag, and then nothing is trimmed. The 529
    // frames move from the end to the start: a delay of 576 and a padding of 1000 skip 1105 frames
    // and cut 471, together the same 1576. The std::min calls keep both amounts within the frames
    // that exist.
    if (encDelay >= 0 && encPadding >= 0) {
        skip = std::min<qsizetype>(frames, encDelay + 529);
        cut = std::min<qsizetype>(frames - skip, std::max(0, encPadding - 529));
    }
    frames -= skip + cut;
    audio.samples = QByteArray(reinterpret_cast<const char *>(samples.data() + skip * ch), frames * ch * 2);
    if (audio.samples.isEmpty()) {
        fail(why, QStringLiteral("no MP3 frame could be decoded"));
        return std::nullopt;
    }
    return audio;
}

std::optional<PcmAudio> decode(const QByteArray &data, QString *why)
{
    if (data.startsWith("RIFF"))
        return decodeWav(data, why);
    const bool id3 = data.startsWith("ID3");
    // An MP3 frame starts with eleven set bits, so FF FB passes because FB & E0 is E0. Data with
    // an ID3 tag in front has no such start and is recognised by the tag.
    const bool sync = data.size() >= 2 && quint8(data[0]) == 0xFF && (quint8(data[1]) & 0xE0) == 0xE0;
    if (id3 || sync)
        return decodeMp3(data, why);
    fail(why, QStringLiteral("neither WAV nor MP3"));
    return std::nullopt;
}

double wavDuration(const QByteArray &data)
{
    const std::optional<WavInfo> info = readWavInfo(data, data.size());
    return info ? info->duration() : 0.0;
}

float averagePowerDb(const QByteArray &pcm, int channels, int channel)
{
    if (channels <= 0 || channel < 0 || channel >= channels)
        return -160.0f;
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    // An incomplete last frame is left out. The channel check above must come first, as it also
    // protects this division.
    const qsizetype frames = pcm.size() / (2 * channels);
    if (frames <= 0)
        return -160.0f;
    // Summed as double, since the squares of a few loud samples already exceed a 32-bit integer.
    double sum = 0;
    for (qsizetype i = 0; i < frames; ++i) {
        const double v = s[i * channels + channel];
        sum += v * v;
    }
    const double rms = std::sqrt(sum / double(frames));
    if (rms <= 0)
        return -160.0f;
    // A constant level of 16384 gives about -6 dB, and full scale gives 0. The early return for a
    // zero rms keeps log10 away from 0.
    return float(std::max(-160.0, 20.0 * std::log10(rms / 32768.0)));
}

} // namespace audiofile
} // namespace platform
