// The qmx-standin program: its command line, and what it does when it cannot serve or runs out of
// file descriptors.
#include "StandinClient.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

using namespace standintest;

namespace {

struct Ports {
    quint16 http = 0, quote = 0, game = 0;
};

// Starts the program on free ports and reads the ports it prints.
bool startProgram(QProcess &program, Ports *ports)
{
    program.start(standinProgram(), {"--http-port", "0", "--quote-port", "0", "--game-port", "0"});
    if (!program.waitForStarted(10000))
        return false;
    QByteArray out;
    if (!spinUntil(
            [&] {
                out += program.readAllStandardOutput();
                return out.count('\n') >= 3 || program.state() == QProcess::NotRunning;
            },
            30000))
        return false;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^http (\\d+)\nquote (\\d+)\ngame (\\d+)\n")).match(QString::fromLatin1(out));
    if (!m.hasMatch())
        return false;
    ports->http = quint16(m.captured(1).toUInt());
    ports->quote = quint16(m.captured(2).toUInt());
    ports->game = quint16(m.captured(3).toUInt());
    return true;
}

// Processor time the process has used so far, in clock ticks (user and system).
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name, which is in parentheses: utime and stime are the 12th
    // and 13th of them.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

bool heartbeatAnswered(quint16 port, const QByteArray &heartbeat, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return false;
    socket.write(heartbeat);
    QByteArray got;
    return spinUntil(
        [&] {
            got += socket.readAll();
            return got == "0${}\r\n";
        },
        timeoutMs);
}

} // namespace

TEST(StandinProgram, BadCommandLinesExitWithTheUsage)
{
    const struct {
        QStringList arguments;
        const char *named; // what the error names
    } cases[] = {
        {{"--market-seed", "abc"}, "abc"},
        {{"--market-seed", "-1"}, "-1"},
        {{"stray"}, "stray"},
        {{"--http-port", "0", "extra", "words"}, "extra"},
        {{"--no-such-option"}, "no-such-option"},
        {{"--http-port"}, "http-port"},
        {{"--quote-port", "x"}, "port"},
        {{"--game-port", "70000"}, "port"},
        {{"--push-port", "-3"}, "port"},
        {{"--data-folder"}, "data-folder"},
        {{"--data-folder", ""}, "data-folder"},
    };
    for (const auto &c : cases) {
        QProcess program;
        program.start(standinProgram(), c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000)) << c.arguments.join(' ').toStdString();
        const QByteArray err = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 2) << c.arguments.join(' ').toStdString() << "\n" << err.constData();
        EXPECT_TRUE(err.contains(c.named)) << err.constData();
        EXPECT_TRUE(err.contains("Usage: ")) << err.constData();
        EXPECT_TRUE(err.contains("--market-seed")) << "the usage lists the options";
        EXPECT_FALSE(program.readAllStandardOutput().contains("http ")) << "nothing was served";
    }
}

TEST(StandinProgram, HelpIsNoError)
{
    for (const char *option : {"--help", "-h", "--help-all"}) {
        QProcess program;
        program.start(standinProgram(), {option});
        ASSERT_TRUE(program.waitForFinished(30000)) << option << " must not start serving";
        EXPECT_EQ(program.exitCode(), 0) << option;
        EXPECT_TRUE(program.readAllStandardOutput().contains("Usage: ")) << option;
    }
}

TEST(StandinProgram, StopSignalsEndItCleanly)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        QProcess program;
        Ports ports;
        ASSERT_TRUE(startProgram(program, &ports)) << program.readAllStandardError().constData();
        {
            RawHttp http(ports.http);
            ASSERT_TRUE(http.connectToServer());
            ASSERT_EQ(http.get("/qmx/user/friend.do?method=getFriendList").status, 200);
        }
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(30000)) << "signal " << signal;
        const QByteArray err = program.readAllStandardError();
        // Ended by main() returning (a leak found at exit would change the status), not by the signal.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(program.exitCode(), 0) << "signal " << signal << "\n" << err.constData();
        EXPECT_FALSE(err.contains("Sanitizer")) << err.constData();
    }
}

TEST(StandinProgram, ExitsWithTheReasonWhenItCanServeNothing)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(taken.serverPort());
    QProcess program;
    program.start(standinProgram(), {"--http-port", port, "--quote-port", "0", "--game-port", "0"});
    ASSERT_TRUE(program.waitForFinished(30000));
    const QByteArray err = program.readAllStandardError();
    EXPECT_EQ(program.exitCode(), 1) << err.constData();
    EXPECT_TRUE(err.contains("cannot listen on HTTP port " + port.toLatin1())) << err.constData();
    EXPECT_TRUE(err.contains("--http-port")) << err.constData();
}

TEST(StandinProgram, AcceptsAgainAfterRunningOutOfDescriptors)
{
    // Few descriptors for the program, and more idle connections than it can take on every port.
    constexpr rlim_t kLimit = 96;
    constexpr int kFlood = 160;
    QProcess program;
    program.setChildProcessModifier([] {
        const rlimit limit{kLimit, kLimit};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    Ports ports;
    ASSERT_TRUE(startProgram(program, &ports)) << program.readAllStandardError().constData();
    // Every port works to begin with. (This also has each kind of connection come and go once
    // while descriptors are plenty: the undefined-behaviour checker looks at a class the first
    // time it sees it die, and cannot do that without a descriptor of its own.)
    {
        RawHttp http(ports.http);
        ASSERT_TRUE(http.connectToServer());
        ASSERT_EQ(http.get("/qmx/user/friend.do?method=getFriendList").status, 200);
    }
    ASSERT_TRUE(heartbeatAnswered(ports.quote, "/?msgId=0\r\n", 10000));
    ASSERT_TRUE(heartbeatAnswered(ports.game, "/?event=0&a=abc\r\n", 10000));
    spinUntil([] { return false; }, 300);

    QByteArray err;
    const auto said = [&](const QByteArray &what) {
        err += program.readAllStandardError();
        return int(err.count(what));
    };
    const QByteArray httpRefused = "the HTTP port " + QByteArray::number(ports.http) + " cannot accept";
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    const auto connectMany = [&](quint16 port, int count) {
        for (int i = 0; i < count; ++i) {
            flood.push_back(std::make_unique<QTcpSocket>());
            flood.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
        }
    };
    connectMany(ports.http, kFlood);
    ASSERT_TRUE(spinUntil([&] { return said(httpRefused) > 0; }, 20000)) << err.constData();
    connectMany(ports.quote, 20);
    connectMany(ports.game, 20);
    ASSERT_TRUE(spinUntil([&] { return said("cannot accept") >= 3; }, 20000)) << err.constData();
    // Refused for a while, without spinning meanwhile.
    const qint64 ticksBefore = cpuTicks(program.processId());
    spinUntil([] { return false; }, 1000);
    const qint64 ticksDuring = cpuTicks(program.processId()) - ticksBefore;
    ASSERT_GE(ticksBefore, 0);
    EXPECT_LT(ticksDuring, sysconf(_SC_CLK_TCK) / 4) << "processor time while refusing for 1 s";
    flood.clear();

    // Once the descriptors are free, every port answers again.
    bool answered = false;
    spinUntil(
        [&] {
            RawHttp http(ports.http);
            answered = http.connectToServer(1000)
                && http.get("/qmx/user/friend.do?method=getFriendList", 2000).status == 200;
            return answered;
        },
        20000);
    EXPECT_TRUE(answered) << err.constData();
    EXPECT_TRUE(heartbeatAnswered(ports.quote, "/?msgId=0\r\n", 10000));
    EXPECT_TRUE(heartbeatAnswered(ports.game, "/?event=0&a=abc\r\n", 10000));
    // Said once, not at every try.
    EXPECT_EQ(said(httpRefused), 1) << err.constData();

    program.kill();
    program.waitForFinished(5000);
}
