/*
 * Routes the quiz's sounds. An installed sink takes over every play and stop; without one,
 * one-shot sounds go to the root controller or, before it exists, the shared player, while
 * playOwnSound and stopOwnSound use a separate player. Only playVoiceByType checks the sound
 * switch, so callers of playOwnSound that must respect it ask canPlayVoiceByType themselves.
 */
#include "quiz/QuizSound.h"

#include "core/QMXAppDelegate.h"
#include "core/RootController.h"
#include "platform/Sound.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace quiz {
namespace {

SoundSink &installedSink()
{
    // Built on first use and returned by reference, so setSoundSink replaces it in place.
    static SoundSink sink;
    return sink;
}

RootController *rootController()
{
    QMXAppDelegate *app = QMXAppDelegate::instance();
    return app ? app->rootController() : nullptr;
}

} // namespace

bool canPlayVoiceByType(int type)
{
    if (RootController *root = rootController())
        return root->getCanPlayVoiceByType(type);
    // Before the root controller exists (tests of single views) the switch is read where the root
    // controller keeps it.
    const QString key = RootController::getVoiceTypeKey(type);
    // A type without a key has no switch and may play.
    return key.isEmpty() || platform::UserDefaults::standard().boolean(key, true);
}

void playVoiceByType(int type, const QString &name)
{
    // Checked ahead of the sink, which therefore hears no silenced sound.
    if (name.isEmpty() || !canPlayVoiceByType(type))
        return;
    if (const SoundSink &sink = installedSink()) {
        sink(name);
        return;
    }
    if (RootController *root = rootController())
        root->playVoiceByName(name);
    else
        platform::Sound::shared().play(name);
}

namespace {

platform::Sound &ownPlayer()
{
    // Owned by the application, so that it goes before the multimedia backend does.
    static platform::Sound *player = new platform::Sound(QCoreApplication::instance());
    return *player;
}

} // namespace

bool playOwnSound(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (const SoundSink &sink = installedSink()) {
        sink(name);
        // True without a bundle lookup, so under a sink it does not prove the sound exists.
        return true;
    }
    return ownPlayer().playLooping(name);
}

void stopOwnSound(const QString &name)
{
    if (const SoundSink &sink = installedSink()) {
        sink(QStringLiteral("stop:") + name);
        return;
    }
    ownPlayer().stop(name);
}

SoundSink setSoundSink(SoundSink sink)
{
    // A moved-from function has an unspecified state, so the next line must assign it.
    SoundSink previous = std::move(installedSink());
    installedSink() = std::move(sink);
    return previous;
}

} // namespace quiz
