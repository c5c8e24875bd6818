/*
 * Turns PCM from a WAV file into MP3 held in memory. open() has to succeed first, step() may then
 * run any number of times as the file grows, and finish() ends the work and closes the handles.
 * m_curBlockNum carries the read position from one to the next, so finish() resumes where the last
 * step() stopped; encodeFile() takes no steps and leaves the whole file to finish().
 */
#include "voice/Mp3BlockEncoder.h"

#include <lame/lame.h>

Mp3BlockEncoder::Mp3BlockEncoder(const QString &wavPath) : m_wavPath(wavPath), m_wav(wavPath) {}

Mp3BlockEncoder::~Mp3BlockEncoder() { close(); }

void Mp3BlockEncoder::close()
{
    if (m_lame) {
        lame_close(m_lame);
        m_lame = nullptr;
    }
    m_wav.close();
}

bool Mp3BlockEncoder::open(QString *why)
{
    m_lame = lame_init();
    if (!m_lame) {
        if (why)
            *why = QStringLiteral("the MP3 encoder could not be created");
        return false;
    }
    lame_set_in_samplerate(m_lame, kSampleRate);
    lame_set_num_channels(m_lame, 2);
    lame_set_VBR(m_lame, vbr_default);
    lame_set_VBR_max_bitrate_kbps(m_lame, kMaxBitrateKbps);
    if (lame_init_params(m_lame) < 0) {
        close();
        if (why)
            *why = QStringLiteral("the MP3 encoder refused its settings");
        return false;
    }
    if (!m_wav.open(QIODevice::ReadOnly)) {
        close();
        if (why)
            *why = QStringLiteral("cannot read %1").arg(m_wavPath);
        return false;
    }
    // A block is 16,384 shorts, or 8,192 stereo frames, which makes the output buffer 10,240 +
    // 7,200 = 17,440 bytes.
    m_samples.assign(size_t(kBlockBytes / 2), 0);
    // LAME's worst case for a block: 1.25 times the samples per channel and 7200 bytes.
    m_out.assign(size_t(kBlockBytes / 4 * 5 / 4 + 7200), 0);
    m_curBlockNum = kFirstBlock;
    m_mp3Data.clear();
    m_blockOffsets.clear();
    m_finalOffsets.clear();
    m_failed = false;
    return true;
}

bool Mp3BlockEncoder::encodeAt(qint64 offset, qint64 *bytesRead)
{
    *bytesRead = 0;
    if (!m_wav.seek(offset))
        return false;
    const qint64 n = m_wav.read(reinterpret_cast<char *>(m_samples.data()), kBlockBytes);
    if (n < 0)
        return false;
    *bytesRead = n;
    // A stereo frame takes 4 bytes. A tail of 1 to 3 bytes gives no frame but still counts as
    // read, so finish() moves past it.
    const int frames = int(n / 4);
    if (frames == 0)
        return true;
    const int out = lame_encode_buffer_interleaved(m_lame, m_samples.data(), frames, m_out.data(), int(m_out.size()));
    if (out < 0)
        return false;
    m_mp3Data.append(reinterpret_cast<const char *>(m_out.data()), out);
    return true;
}

bool Mp3BlockEncoder::step()
{
    // False means either "not enough data yet" or "failed"; the caller learns which from finish().
    if (!m_lame || m_failed)
        return false;
    // The file's length from its handle, without reading it.
    if (m_wav.size() <= m_curBlockNum + kBlockBytes)
        return false;
    // The file must reach beyond the block's end: the first block waits at 36,864 bytes and is
    // taken at 36,865.
    const qint64 offset = m_curBlockNum;
    m_curBlockNum += kBlockBytes;
    qint64 read = 0;
    if (!encodeAt(offset, &read)) {
        m_failed = true;
        return false;
    }
    m_blockOffsets.append(offset);
    return true;
}

QByteArray Mp3BlockEncoder::finish(QString *why)
{
    if (!m_lame) {
        if (why)
            *why = QStringLiteral("the MP3 encoder is not open");
        return {};
    }
    if (m_failed) {
        close();
        if (why)
            *why = QStringLiteral("cannot read %1").arg(m_wavPath);
        return {};
    }
    qint64 samples = 0;
    // Advances by what was read, not by a full block. A 50,000-byte file without earlier steps is
    // read at 4096 and 36,864 (13,136 bytes), and the read at 50,000 returns nothing and ends the
    // loop.
    for (;;) {
        qint64 read = 0;
        const qint64 offset = m_curBlockNum;
        if (!encodeAt(offset, &read)) {
            close();
            if (why)
                *why = QStringLiteral("cannot read %1").arg(m_wavPath);
            return {};
        }
        if (read <= 0)
            break;
        m_finalOffsets.append(offset);
        m_curBlockNum += read;
        samples += read;
    }
    const int out = lame_encode_flush(m_lame, m_out.data(), int(m_out.size()));
    if (out > 0)
        m_mp3Data.append(reinterpret_cast<const char *>(m_out.data()), out);
    // The first frame was kept free for the tag; it is known only now.
    std::vector<unsigned char> tag(8192);
    // Needs the handle, so it comes before close(). The tag overwrites the reserved bytes in
    // place, and the MP3 keeps its length.
    const size_t tagBytes = lame_get_lametag_frame(m_lame, tag.data(), tag.size());
    if (tagBytes > 0 && tagBytes <= size_t(m_mp3Data.size()))
        std::copy(tag.begin(), tag.begin() + qsizetype(tagBytes), m_mp3Data.begin());
    // Here samples counts bytes, and 4 make one frame. Flushing may produce output without any
    // input, so the size of the MP3 alone would not show an empty recording.
    const bool anySound = !m_blockOffsets.isEmpty() || samples >= 4;
    close();
    if (!anySound || m_mp3Data.isEmpty()) {
        if (why)
            *why = QStringLiteral("the recording holds no sound");
        return {};
    }
    return m_mp3Data;
}

QByteArray Mp3BlockEncoder::encodeFile(const QString &wavPath, QString *why)
{
    Mp3BlockEncoder encoder(wavPath);
    if (!encoder.open(why))
        return {};
    return encoder.finish(why);
}
