// The voice files the program reads from outside: an AMR chat voice decoded to WAV, a WAV read for
// encoding and for playing. Whatever the bytes, no crash; a decoded WAV is as long as its frames.
#include "FuzzSupport.h"

#include "platform/AudioFile.h"
#include "voice/VoiceConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString folder = fuzz::homePath();
    const QString amr = folder + QStringLiteral("/in.amr");
    const QString wav = folder + QStringLiteral("/in.wav");
    const QString out = folder + QStringLiteral("/out.wav");
    // The first byte picks how the rest is read: as AMR (with or without the magic), as WAV.
    const QByteArray body = input.mid(1);
    const int how = input.isEmpty() ? 0 : quint8(input[0]) % 3;
    QFile::remove(out);
    if (how < 2) {
        QFile f(amr);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(how == 0 ? QByteArray("#!AMR\n") + body : body);
        f.close();
        if (VoiceConverter::amrToWav(amr, out)) {
            const std::optional<platform::WavInfo> info = platform::audiofile::readWavInfoFromFile(out);
            if (!info || info->dataSize % 320 != 0 || QFileInfo(out).size() != 48 + info->dataSize)
                abort();
        } else if (QFileInfo::exists(out)) {
            abort(); // a failure leaves no output
        }
        return 0;
    }
    QFile f(wav);
    if (!f.open(QIODevice::WriteOnly))
        return 0;
    f.write(body);
    f.close();
    QFile::remove(folder + QStringLiteral("/in.amr"));
    const int encoded = VoiceConverter::wavToAmr(wav);
    const QFileInfo amrOut(folder + QStringLiteral("/in.amr"));
    if (encoded == 0 ? (!amrOut.exists() || (amrOut.size() - 6) % 32 != 0) : amrOut.exists())
        abort();
    platform::audiofile::decode(body);
    return 0;
}
