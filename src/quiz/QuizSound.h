#pragma once

#include <QString>

#include <functional>

// Where the quiz's sounds go. They are sounds of type 1, which the quiz's sound switch
// ("RuzevodovirVoice") silences; what is allowed plays through the root controller's one-shot
// player, or through what a test installs in its place to hear which sound played when.
namespace quiz {

using SoundSink = std::function<void(const QString &name)>;

// Plays the bundle sound `name` once when sounds of `type` are allowed (nothing for an empty name).
void playVoiceByType(int type, const QString &name);
// Whether sounds of the type may play now.
bool canPlayVoiceByType(int type);
// Installs a sink (an empty one restores the root controller's player); returns the previous one.
SoundSink setSoundSink(SoundSink sink);

// The playing screen's own player, for the countdown sound that it stops when an answer comes:
// plays `name` (false when the bundle has none), and stops it. With a sink installed the sink hears
// the name on play and "stop:<name>" on stop instead.
bool playOwnSound(const QString &name);
void stopOwnSound(const QString &name);

} // namespace quiz
