#pragma once

#include <QString>

#include <functional>

// Where the arena's sounds go: the root controller's one-shot player of bundle mp3 files, or what
// a test installs in its place to hear which cue played when.
namespace arena {

using SoundSink = std::function<void(const QString &name)>;

// Plays the bundle sound `name` once (nothing for an empty name).
void playSound(const QString &name);
// Installs a sink (an empty one restores the root controller's player); returns the previous one.
SoundSink setSoundSink(SoundSink sink);

} // namespace arena
