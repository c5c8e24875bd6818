/*
 * Encodes the whole WAV in memory, then writes through QSaveFile, so a failed write leaves an
 * existing target file untouched.
 */
#include "voice/ConvertToMp3.h"

#include "voice/Mp3BlockEncoder.h"

#include <QSaveFile>

bool ConvertToMp3::convertToMp3ByResourePath(const QString &wavPath, const QString &savePath)
{
    const QByteArray mp3 = Mp3BlockEncoder::encodeFile(wavPath);
    if (mp3.isEmpty())
        return false;
    QSaveFile out(savePath);
    return out.open(QIODevice::WriteOnly) && out.write(mp3) == mp3.size() && out.commit();
}
