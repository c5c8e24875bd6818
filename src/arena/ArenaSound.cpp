/*
 * Sends a sound name to the installed sink if there is one, else to the root controller, and to
 * the platform player when no root controller exists.
 */
#include "arena/ArenaSound.h"

#include "core/QMXAppDelegate.h"
#include "core/RootController.h"
#include "platform/Sound.h"

namespace arena {
namespace {

SoundSink &installed()
{
    static SoundSink sink;
    return sink;
}

} // namespace

void playSound(const QString &name)
{
    if (name.isEmpty())
        return;
    if (const SoundSink &sink = installed()) {
        sink(name);
        return;
    }
    QMXAppDelegate *app = QMXAppDelegate::instance();
    if (RootController *root = app ? app->rootController() : nullptr)
        root->playVoiceByName(name);
    else
        platform::Sound::shared().play(name);
}

SoundSink setSoundSink(SoundSink sink)
{
    // Moved out first, since the next assignment overwrites it.
    SoundSink previous = std::move(installed());
    installed() = std::move(sink);
    return previous;
}

} // namespace arena
