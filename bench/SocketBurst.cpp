// A burst of quote lines in one read: 5,000 lines of 200 bytes (about 1 MB) arrive in one piece,
// as after a stall of the connection, and the socket hands every line to its reader. Budget:
// median <= 5 ms. A reader that removed each line from the front of its buffer would move the
// rest of the megabyte once per line.
#include "net/QMXBaseSocket.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 5000;
constexpr int kLineBytes = 200;

// The socket's line reader, fed directly (no connection): what is measured is the split into
// lines and the per-line handling of the base class (message number, idle count).
class BurstSocket : public QMXBaseSocket {
public:
    using QMXBaseSocket::readBytes;
};

QByteArray burst()
{
    QByteArray out;
    out.reserve(kLines * (kLineBytes + 2));
    for (int i = 0; i < kLines; ++i) {
        // Numbered like answers nobody waits for, so each line goes the whole way through the
        // reader and is then dropped.
        QByteArray line = QByteArray::number(100000 + i) + "${\"fdm\":\"sh600000\",\"zjcj\":10.52,\"pad\":\"";
        line += QByteArray(kLineBytes - line.size() - 2, 'x');
        line += "\"}";
        out += line + "\r\n";
    }
    return out;
}

void BM_ReadBurst5000Lines(benchmark::State &state)
{
    const QByteArray bytes = burst();
    BurstSocket socket;
    socket.setAutomaticTimer(false);
    qint64 before = socket.linesRead();
    for (auto _ : state) {
        socket.readBytes(bytes);
        if (socket.linesRead() - before != kLines) {
            state.SkipWithError("not every line was read");
            return;
        }
        before = socket.linesRead();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ReadBurst5000Lines)->Unit(benchmark::kMillisecond);

} // namespace
