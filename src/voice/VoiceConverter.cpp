/*
 * Converts whole voice files in memory between WAV and AMR, with one codec instance created and
 * released per call. The input is read and checked first, then the output is opened, and its bytes
 * go out in a single write. QSaveFile holds them in a temporary file until commit(), so a file
 * already at the output path survives a failed conversion. No state is kept between calls; the
 * helpers at the end build and test the paths that callers pass in.
 */
#include "voice/VoiceConverter.h"

#include "core/QMXCacheManager.h"
#include "platform/AudioFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

extern "C" {
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>
}

#include <vector>

namespace {

constexpr int kSamplesPerFrame = 160;
const QByteArray kMagic("#!AMR\n");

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

// The decoded WAV's header: 48 bytes with a 20-byte format block.
QByteArray decodedHeader(quint32 frames)
{
    QByteArray h;
    h.reserve(48);
    h.append("RIFF");
    // The RIFF size counts what follows its own field, the 48 header bytes less 8 plus the
    // samples. Two frames give 40 + 640 = 680 here and 640 in the data field.
    put32(h, 40 + 320 * frames);
    h.append("WAVEfmt ");
    put32(h, 20);
    put16(h, 1);
    put16(h, 1);
    put32(h, 8000);
    put32(h, 16000);
    put16(h, 2);
    put16(h, 16);
    // Four zero bytes fill the format block to the 20 bytes announced above; without them a reader
    // would look for "data" at the wrong offset.
    put32(h, 0);
    h.append("data");
    put32(h, 320 * frames);
    return h;
}

} // namespace

// 0x3C, for example, is mode 7: 31 bytes of speech plus the header byte give 32. 0x7C is mode 15,
// a lone header byte. Zero is the stop signal for both walks in amrToWav(), which could not
// advance on it.
int VoiceConverter::amrFrameSize(unsigned char toc)
{
    // Speech bits per mode MR475 ... MR122, then SID; modes 9 to 14 are not used by AMR-NB
    // storage files, 15 is "no data".
    static constexpr int bytes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0};
    if (toc & 0x83)
        return 0; // the F bit and the two padding bits are always zero in a stored frame
    const int mode = (toc >> 3) & 0x0F;
    if (mode == 15)
        return 1;
    return bytes[mode] ? bytes[mode] + 1 : 0;
}

QString VoiceConverter::withExtension(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return path + QLatin1Char('.') + extension;
    // The suffix after the last dot is cut and the dot itself stays: "a.b.wav" leaves "a.b." and
    // becomes "a.b.amr".
    return path.left(path.size() - suffix.size()) + extension;
}

int VoiceConverter::wavToAmr(const QString &wavPath)
{
    QFile wav(wavPath);
    if (!wav.open(QIODevice::ReadOnly))
        return 1;
    // A chat recording is at most about a megabyte.
    const QByteArray data = wav.readAll();
    wav.close();
    const std::optional<platform::WavInfo> info = platform::audiofile::readWavInfo(data, data.size());
    if (!info || info->audioFormat != 1 || info->channels != 1 || info->sampleRate != 8000 || info->bitsPerSample != 16)
        return 1;
    // A block is 160 samples of 2 bytes. With 16100 data bytes this gives 50 blocks, one second of
    // sound, and the last 100 bytes are left out.
    const qint64 blocks = info->dataSize / (2 * kSamplesPerFrame);
    if (blocks <= 0)
        return 1;

    const QString amrPath = withExtension(wavPath, QStringLiteral("amr"));
    QSaveFile amr(amrPath);
    if (!amr.open(QIODevice::WriteOnly))
        return 1;
    QByteArray out;
    out.reserve(int(kMagic.size() + blocks * 32));
    out.append(kMagic);
    // The encoder carries state from one block to the next, so a single instance takes the blocks
    // in order.
    void *encoder = Encoder_Interface_init(0);
    if (!encoder) {
        amr.cancelWriting();
        return 1;
    }
    short speech[kSamplesPerFrame];
    unsigned char frame[64];
    const char *samples = data.constData() + info->dataOffset;
    qint64 written = 0;
    for (qint64 b = 0; b < blocks; ++b) {
        const char *block = samples + b * 2 * kSamplesPerFrame;
        // WAV samples are little-endian; converting them one by one gives the encoder native
        // values on any host and puts no alignment demand on the data offset.
        for (int i = 0; i < kSamplesPerFrame; ++i)
            speech[i] = qFromLittleEndian<qint16>(block + 2 * i);
        const int n = Encoder_Interface_Encode(encoder, MR122, speech, frame, 0);
        if (n <= 0)
            break;
        out.append(reinterpret_cast<const char *>(frame), n);
        ++written;
    }
    Encoder_Interface_exit(encoder);
    if (written == 0 || amr.write(out) != out.size()) {
        amr.cancelWriting();
        return 1;
    }
    return amr.commit() ? 0 : 1;
}

bool VoiceConverter::amrToWav(const QString &amrPath, const QString &savePath)
{
    QFile amr(amrPath);
    if (!amr.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = amr.readAll();
    amr.close();
    if (!data.startsWith(kMagic))
        return false;
    // The output is made only when it can be created, and stays only when something was decoded.
    QSaveFile wav(savePath);
    if (!wav.open(QIODevice::WriteOnly))
        return false;
    void *decoder = Decoder_Interface_init();
    if (!decoder) {
        wav.cancelWriting();
        return false;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    // The whole frames first, by their header bytes; then the samples are decoded in place.
    qsizetype whole = 0;
    // This walk makes the same tests as the decoding loop below, so the buffer has room for
    // exactly the frames that loop fills and needs no initial values. In an 80-byte file of
    // 32-byte frames it goes 6, 38, 70 and stops, since 102 passes the end: 2 frames, 640 bytes.
    for (qsizetype at = kMagic.size(); at < data.size(); ++whole) {
        const int size = amrFrameSize(bytes[at]);
        if (size == 0 || at + size > data.size())
            break;
        at += size;
    }
    QByteArray pcm(whole * 320, Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(pcm.data());
    short samples[kSamplesPerFrame];
    quint32 frames = 0;
    qsizetype pos = kMagic.size();
    while (pos < data.size()) {
        const int size = amrFrameSize(bytes[pos]);
        if (size == 0 || pos + size > data.size())
            break; // no frame header, or a cut last frame
        // Silence and no-data frames also yield 160 samples, so the place in the output follows
        // from the frame count alone.
        Decoder_Interface_Decode(decoder, bytes + pos, samples, 0);
        for (int i = 0; i < kSamplesPerFrame; ++i)
            out[qsizetype(frames) * kSamplesPerFrame + i] = qToLittleEndian<qint16>(samples[i]);
        ++frames;
        pos += size;
    }
    pcm.truncate(qsizetype(frames) * 320);
    Decoder_Interface_exit(decoder);
    if (frames == 0) {
        wav.cancelWriting();
        return false;
    }
    const QByteArray file = decodedHeader(frames) + pcm;
    if (wav.write(file) != file.size()) {
        wav.cancelWriting();
        return false;
    }
    return wav.commit();
}

int VoiceConverter::amrToWav(const QString &fileName)
{
    const QString amrPath = getFilePath(fileName);
    return amrToWav(amrPath, withExtension(amrPath, QStringLiteral("wav"))) ? 1 : 0;
}

QString VoiceConverter::getFilePath(const QString &fileName)
{
    return QDir(QMXCacheManager::cacheFolder()).filePath(QMXCacheManager::safeFileName(fileName));
}

bool VoiceConverter::isFileExistWithFileName(const QString &fileName)
{
    // isFile() is false for a folder, so a directory of this name does not count as a voice file.
    return !fileName.isEmpty() && QFileInfo(getFilePath(fileName)).isFile();
}

bool VoiceConverter::isFileExistWithFilePath(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}
