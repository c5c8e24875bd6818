// Makes the four background musics an issue can be spoken over, each a loop of about ten seconds
// that starts again without a seam (whole bars, every note fading out inside its bar):
//
//   bgmusic_happy.mp3     bright: a major tune over a bouncing bass, 120 beats a minute
//   bgmusic_rhythm.mp3    rhythmic: a kick, snare and hi-hat groove with a plucked bass line
//   bgmusic_excited.mp3   fast: running sixteenth-note arpeggios at 160 beats a minute
//   bgmusic_express.mp3   slow: soft sustained minor chords with a slow tune, 60 beats a minute
//
// Usage: qmx_make_talk_music <folder>. Mono, 22,050 Hz, 48 kbit/s; the loops sit quietly under a
// voice, so they peak well below full scale.
#include "DrawnPicture.h"
#include "LameMp3.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int Rate = 22050;

double pitch(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A mixing buffer of one loop; every voice adds into it.
struct Track {
    explicit Track(double seconds) : pcm(std::size_t(seconds * Rate), 0.0) {}
    std::vector<double> pcm;

    // A note at `start` seconds lasting `length`: `attack` seconds up, then a fall to nothing by the
    // end of the note (so a loop never cuts a sound in half). `bright` adds the upper partials.
    void note(double start, double length, double hz, double level, double attack = 0.01, double bright = 0.3)
    {
        const std::size_t from = std::size_t(start * Rate);
        const std::size_t frames = std::size_t(length * Rate);
        for (std::size_t i = 0; i < frames && from + i < pcm.size(); ++i) {
            const double t = double(i) / Rate;
            const double rise = std::min(1.0, t / attack);
            const double fall = std::pow(1.0 - double(i) / double(frames), 1.6);
            const double wave = std::sin(2 * M_PI * hz * t) + bright * std::sin(4 * M_PI * hz * t)
                                + bright * 0.4 * std::sin(6 * M_PI * hz * t);
            pcm[from + i] += wave * rise * fall * level;
        }
    }
    // A drum: a falling sine for the kick, filtered noise for the snare and the hat.
    void kick(double start, double level)
    {
        const std::size_t from = std::size_t(start * Rate);
        const std::size_t frames = std::size_t(0.25 * Rate);
        double phase = 0;
        for (std::size_t i = 0; i < frames && from + i < pcm.size(); ++i) {
            const double t = double(i) / Rate;
            phase += 2 * M_PI * (50 + 90 * std::exp(-t * 30)) / Rate;
            pcm[from + i] += std::sin(phase) * std::exp(-t * 12) * level;
        }
    }
    void noise(double start, double length, double level, double smooth, unsigned seed)
    {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> white(-1.0, 1.0);
        const std::size_t from = std::size_t(start * Rate);
        const std::size_t frames = std::size_t(length * Rate);
        double low = 0;
        for (std::size_t i = 0; i < frames && from + i < pcm.size(); ++i) {
            const double t = double(i) / Rate;
            const double w = white(gen);
            low += (w - low) * smooth; // smooth near 1: bright hiss; lower: a duller snare
            pcm[from + i] += low * std::exp(-t * 5.0 / length) * (1.0 - double(i) / double(frames)) * level;
        }
    }
    std::vector<short> samples() const
    {
        double peak = 1e-9;
        for (double v : pcm)
            peak = std::max(peak, std::abs(v));
        const double gain = 12000.0 / peak; // about -8.7 dBFS at the loudest
        std::vector<short> out;
        out.reserve(pcm.size());
        for (double v : pcm)
            out.push_back(short(std::lround(v * gain)));
        return out;
    }
};

// Bright: I - V - vi - IV in C major, a tune of eighths and quarters over a root-fifth bass.
Track happy()
{
    const double beat = 0.5;
    Track t(20 * beat); // five bars of four
    const int roots[] = {-9, -2, 0, -4, -9};          // C, G, A, F, C (bass, below A4)
    const int tune[][8] = {{3, 7, 10, 7, 15, 14, 10, 7},
                           {2, 5, 10, 14, 12, 10, 5, 2},
                           {3, 7, 12, 7, 15, 12, 10, 7},
                           {0, 5, 8, 12, 8, 5, 3, 0},
                           {3, 7, 10, 15, 10, 7, 3, -2}};
    for (int bar = 0; bar < 5; ++bar) {
        const double at = bar * 4 * beat;
        for (int b = 0; b < 4; ++b)
            t.note(at + b * beat, beat, pitch(roots[bar] - 12 + (b % 2 ? 7 : 0)), 0.5, 0.005, 0.2);
        for (int e = 0; e < 8; ++e)
            t.note(at + e * beat / 2, beat / 2, pitch(tune[bar][e]), 0.35, 0.005, 0.5);
    }
    return t;
}

// Rhythmic: a four-on-the-floor groove with an off-beat hat and a syncopated bass, 110 beats a minute.
Track rhythm()
{
    const double beat = 60.0 / 110.0;
    const int bars = 5;
    Track t(bars * 4 * beat);
    const int bass[] = {-21, -21, -9, -21, -14, -16, -21, -9};
    unsigned seed = 7;
    for (int bar = 0; bar < bars; ++bar) {
        for (int b = 0; b < 4; ++b) {
            const double at = (bar * 4 + b) * beat;
            t.kick(at, 0.9);
            if (b % 2 == 1)
                t.noise(at, 0.18, 0.5, 0.35, seed++);
            t.noise(at + beat / 2, 0.05, 0.25, 0.95, seed++);
            t.note(at, beat / 2, pitch(bass[(b * 2) % 8] + (bar % 2) * 2), 0.45, 0.004, 0.6);
            t.note(at + beat / 2 + beat / 4, beat / 4, pitch(bass[(b * 2 + 1) % 8]), 0.35, 0.004, 0.6);
        }
    }
    return t;
}

// Fast: sixteenth-note arpeggios climbing through Am - F - C - G at 160 beats a minute.
Track excited()
{
    const double beat = 60.0 / 160.0;
    const int bars = 7;
    Track t(bars * 4 * beat);
    const int chords[][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};
    for (int bar = 0; bar < bars; ++bar) {
        const int *c = chords[bar % 4];
        for (int s = 0; s < 16; ++s) {
            const double at = (bar * 4 + s / 4.0) * beat;
            const int step = s % 8 < 4 ? s % 4 : 3 - s % 4; // up and down the chord
            const int tone = c[step % 3] + 12 * (step / 3) + 12 * ((s / 8) % 2);
            t.note(at, beat / 4, pitch(tone), 0.3, 0.003, 0.6);
        }
        for (int b = 0; b < 4; ++b) {
            t.kick((bar * 4 + b) * beat, 0.6);
            t.note((bar * 4 + b) * beat, beat, pitch(c[0] - 24), 0.4, 0.004, 0.3);
        }
    }
    return t;
}

// Slow: soft pads of Am - Dm - F - E, a chord to a bar of four at 60, with a sparse tune above.
Track express()
{
    const double beat = 1.0;
    const int bars = 3;
    Track t(bars * 4 * beat);
    const int chords[][3] = {{-12, -9, -5}, {-7, -4, 0}, {-4, 0, 3}};
    const int tune[][2] = {{12, 10}, {8, 7}, {5, 3}};
    for (int bar = 0; bar < bars; ++bar) {
        const double at = bar * 4 * beat;
        for (int n : chords[bar])
            t.note(at, 4 * beat, pitch(n), 0.22, 0.6, 0.05);
        t.note(at, 4 * beat, pitch(chords[bar][0] - 12), 0.25, 0.4, 0.05);
        t.note(at + beat, 1.5 * beat, pitch(tune[bar][0]), 0.18, 0.15, 0.1);
        t.note(at + 2.5 * beat, 1.5 * beat, pitch(tune[bar][1]), 0.16, 0.15, 0.1);
    }
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    return drawnpicture::runTool(argc, argv, [](const QString &folder) {
        return lamemp3::writeMonoMp3(folder, QStringLiteral("bgmusic_happy"), happy().samples(), Rate)
            && lamemp3::writeMonoMp3(folder, QStringLiteral("bgmusic_rhythm"), rhythm().samples(), Rate)
            && lamemp3::writeMonoMp3(folder, QStringLiteral("bgmusic_excited"), excited().samples(), Rate)
            && lamemp3::writeMonoMp3(folder, QStringLiteral("bgmusic_express"), express().samples(), Rate);
    });
}
