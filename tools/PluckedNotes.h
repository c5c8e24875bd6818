#pragma once

// The tunes of the build-time sound tools: plucked notes (a quick attack and an exponential fall)
// with a touch of the octave, mono 16-bit at 22,050 Hz, written as MP3 cues with LAME.
#include "LameMp3.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pluckednotes {

struct Note {
    double hz;     // 0: a rest
    double seconds;
};

constexpr int Rate = 22050;

// The notes one after the other, the whole run `repeats` times.
inline std::vector<short> render(const std::vector<Note> &notes, int repeats = 1)
{
    std::vector<short> pcm;
    for (int r = 0; r < repeats; ++r) {
        for (const Note &n : notes) {
            const int frames = int(n.seconds * Rate);
            for (int i = 0; i < frames; ++i) {
                const double t = double(i) / Rate;
                const double envelope = std::min(1.0, t / 0.01) * std::exp(-3.5 * t / n.seconds);
                const double wave = n.hz > 0 ? std::sin(2 * M_PI * n.hz * t) + 0.3 * std::sin(4 * M_PI * n.hz * t) : 0;
                pcm.push_back(short(wave * envelope * 9000));
            }
        }
    }
    return pcm;
}

// One sound of a game: its file name (without ".mp3"), its notes and how often they repeat.
struct Cue {
    const char *name;
    std::vector<Note> notes;
    int repeats;
};

// Writes every cue as "<folder>/<name>.mp3"; false at the first that cannot be written.
inline bool writeCues(const QString &folder, const std::vector<Cue> &cues)
{
    for (const Cue &cue : cues) {
        if (!lamemp3::writeMonoMp3(folder, QString::fromLatin1(cue.name), render(cue.notes, cue.repeats), Rate))
            return false;
    }
    return true;
}

} // namespace pluckednotes
