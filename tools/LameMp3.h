/*
 * Encodes the whole clip in memory and touches the disk only once the MP3 data is complete, so a
 * failed encoder setup leaves an existing file as it was. The encoder handle is closed on each
 * path after its creation.
 */
#pragma once

// Writes mono 16-bit samples as "<folder>/<name>.mp3" with LAME at 48 kbit/s: the build-time tools
// that make the bundle's sounds share it. The tool links libmp3lame.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <lame/lame.h>

#include <cstdio>
#include <vector>

namespace lamemp3 {

inline bool writeMonoMp3(const QString &folder, const QString &name, const std::vector<short> &pcm, int rate)
{
    lame_global_flags *gf = lame_init();
    if (!gf)
        return false;
    lame_set_in_samplerate(gf, rate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 48);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    // LAME's worst case is 1.25 bytes per sample plus 7200; 22050 samples give 27562 + 15392 =
    // 42954 bytes here. The flush reuses the buffer from its start, after the first part was
    // copied out.
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200 + 8192);
    std::vector<short> samples(pcm);
    QByteArray mp3;
    int n = lame_encode_buffer(gf, samples.data(), samples.data(), int(samples.size()), out.data(), int(out.size()));
    if (n > 0)
        mp3.append(reinterpret_cast<const char *>(out.data()), n);
    n = lame_encode_flush(gf, out.data(), int(out.size()));
    if (n > 0)
        mp3.append(reinterpret_cast<const char *>(out.data()), n);
    lame_close(gf);
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".mp3"));
    if (mp3.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(mp3) != mp3.size()) {
        std::fprintf(stderr, "cannot write %s.mp3\n", qPrintable(name));
        return false;
    }
    return true;
}

} // namespace lamemp3
