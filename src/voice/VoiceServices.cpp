/*
 * Gives the toolkit's download view a captureless function that picks the two-path, bool-returning
 * overload of VoiceConverter::amrToWav().
 */
#include "voice/VoiceServices.h"

#include "toolkit/QMXImageAndDownFileBaseView.h"
#include "voice/VoiceConverter.h"

namespace voice {

void installServices()
{
    QMXImageAndDownFileBaseView::setVoiceConverter(
        [](const QString &amrPath, const QString &wavPath) { return VoiceConverter::amrToWav(amrPath, wavPath); });
}

} // namespace voice
