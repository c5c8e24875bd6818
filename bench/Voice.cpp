// Voice as the chat and the comment lists use it: a 60-second chat recording from WAV to AMR and
// back, one 32,768-byte block of the MP3 recorder, the stop of an MP3 recording until its finish
// (with 5 s recorded), and a tap on a bubble whose 60-second MP3 is cached until it plays.
//
// Targets: WAV->AMR 300 ms (the codec alone takes about 200 ms), AMR->WAV 80 ms, an MP3 block
// 10 ms, stop->finish 300 ms, tap->play 100 ms.
//
// The files live in a temporary folder; recording and playing use the test recorder and player
// (no devices), which write and decode exactly what the real ones do.
#include "core/QMXCacheManager.h"
#include "platform/AudioFile.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "voice/Mp3BlockEncoder.h"
#include "voice/QMXVoicePlayView.h"
#include "voice/RecordToMp3.h"
#include "voice/VoiceConverter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

// Every file of the benchmarks in a temporary home.
QString folder()
{
    static QTemporaryDir home;
    static const QString qmx = [] {
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        qputenv("HOME", home.path().toUtf8());
        return QMXCacheManager::cacheFolder();
    }();
    return qmx;
}

QByteArray tone(qint64 frames, int rate, int channels)
{
    QByteArray pcm(frames * channels * 2, '\0');
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const auto v = qint16(std::lround(6000 * std::sin(2 * std::numbers::pi * 220 * t) *
                                          (0.6 + 0.4 * std::sin(2 * std::numbers::pi * 3 * t))));
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = v;
    }
    return pcm;
}

bool write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

void BM_WavToAmr60s(benchmark::State &state)
{
    const QString wav = folder() + QStringLiteral("/chat60.wav");
    platform::PcmAudio pcm{8000, 1, tone(60 * 8000, 8000, 1)};
    write(wav, platform::audiofile::wavFile(pcm));
    for (auto _ : state) {
        if (VoiceConverter::wavToAmr(wav) != 0)
            state.SkipWithError("the conversion failed");
    }
}

void BM_AmrToWav60s(benchmark::State &state)
{
    const QString wav = folder() + QStringLiteral("/chat60b.wav");
    platform::PcmAudio pcm{8000, 1, tone(60 * 8000, 8000, 1)};
    write(wav, platform::audiofile::wavFile(pcm));
    VoiceConverter::wavToAmr(wav);
    const QString amr = folder() + QStringLiteral("/chat60b.amr");
    const QString out = folder() + QStringLiteral("/chat60c.wav");
    for (auto _ : state) {
        if (!VoiceConverter::amrToWav(amr, out))
            state.SkipWithError("the conversion failed");
    }
    state.SetBytesProcessed(state.iterations() * 96006);
}

void BM_Mp3Block(benchmark::State &state)
{
    // 60 s of the recorder's stereo file: 80 whole blocks, encoded one per iteration.
    const QString wav = folder() + QStringLiteral("/talk60.wav");
    QByteArray head("RIFF");
    head += QByteArray(4092, '\0');
    write(wav, head + tone(60 * 11025, 11025, 2));
    auto encoder = std::make_unique<Mp3BlockEncoder>(wav);
    encoder->open();
    for (auto _ : state) {
        if (!encoder->step()) {
            state.PauseTiming();
            encoder = std::make_unique<Mp3BlockEncoder>(wav);
            encoder->open();
            state.ResumeTiming();
            encoder->step();
        }
    }
    state.SetBytesProcessed(state.iterations() * Mp3BlockEncoder::kBlockBytes);
}

class FinishWaiter : public RecordToMp3Delegate {
public:
    bool done = false;
    void RecordToMp3Finish(const QString &, const QString &) override { done = true; }
    void RecordToMp3Failed(const QString &, const QString &) override { done = true; }
};

void BM_StopToFinish(benchmark::State &state)
{
    folder();
    auto previous = platform::TestAudioRecorder::install();
    RecordToMp3 recorder;
    FinishWaiter waiter;
    recorder.setDelegate(&waiter);
    recorder.setManualTicks(true);
    for (auto _ : state) {
        state.PauseTiming();
        waiter.done = false;
        recorder.beginRecordToMp3ByTalkId(QStringLiteral("1"));
        // 5 s recorded, the worker caught up with what it may encode while recording.
        for (int i = 0; i < 50; ++i)
            recorder.updateMeters();
        while (recorder.blocksEncoded() < 6)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state.ResumeTiming();
        recorder.stop();
        while (!waiter.done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    platform::AudioRecorder::setFactory(std::move(previous));
}

void BM_TapToPlayCached60sMp3(benchmark::State &state)
{
    folder();
    auto previous = platform::TestAudioPlayer::install();
    const QString wav = folder() + QStringLiteral("/cached60.wav");
    QByteArray head("RIFF");
    head += QByteArray(4092, '\0');
    write(wav, head + tone(60 * 11025, 11025, 2));
    const QByteArray mp3 = Mp3BlockEncoder::encodeFile(wav);
    const QString url = QStringLiteral("http://127.0.0.1:9/?getTalkFile=cached60.mp3");
    QMXCacheManager::storeDataForURL(mp3, url);
    QMXVoicePlayView view(QRect(0, 0, 190, 35));
    view.setVoiceViewShowType(2);
    view.setViewMaxWidth(190);
    view.setVoiceFileUrl(url, 60);
    for (auto _ : state) {
        view.btnPlay()->click(); // plays (the first tap finds the file in the cache)
        if (!view.isPlaying())
            state.SkipWithError("it did not play");
        state.PauseTiming();
        view.btnPlay()->click(); // stops
        state.ResumeTiming();
    }
    platform::AudioPlayer::setFactory(std::move(previous));
}

} // namespace

BENCHMARK(BM_WavToAmr60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmrToWav60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp3Block)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopToFinish)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_TapToPlayCached60sMp3)->Unit(benchmark::kMillisecond);
