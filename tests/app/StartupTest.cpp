// The program as a user starts it: the real binary as a child process on the offscreen platform,
// with this test's temporary home (and so its own single-instance socket), read on its outputs.
#include "support/WidgetHelpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using qmxtest::waitFor;

namespace {

QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" QMX_PROGRAM_RELPATH);
}

// The environment of a run: this test's, with `changes` applied (an empty value removes it).
QProcessEnvironment environment(const QList<std::pair<QString, QString>> &changes = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Sanitizer reports would mix with what the program says; its leaks are another test's matter.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    for (const auto &[name, value] : changes) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    return env;
}

struct Outcome {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
};

// Runs the program to its end (at most `timeoutMs`).
Outcome run(const QStringList &arguments, const QProcessEnvironment &env = environment(), int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(programPath(), arguments);
    Outcome result;
    if (!process.waitForStarted(10000))
        return result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

std::string describe(const Outcome &r)
{
    return QStringLiteral("exit %1\n--- stdout\n%2--- stderr\n%3").arg(r.exitCode).arg(r.out, r.err).toStdString();
}

// A program started with --standin that keeps running, and what it wrote to standard error.
class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_primary.setProcessEnvironment(environment());
        QObject::connect(&m_primary, &QProcess::readyReadStandardError, [this] {
            m_primaryErr += QString::fromUtf8(m_primary.readAllStandardError());
        });
        m_primary.start(programPath(), {QStringLiteral("--standin")});
        ASSERT_TRUE(m_primary.waitForStarted(10000));
        // It says where its stand-in listens once it is the running instance. A sanitized start on
        // a loaded machine has taken 45 s: only a hung start meets the limit.
        ASSERT_TRUE(waitFor([this] { return m_primaryErr.contains(QLatin1String("stand-in servers")); }, 180000))
            << m_primaryErr.toStdString();
    }
    void TearDown() override
    {
        m_primary.kill();
        m_primary.waitForFinished(10000);
    }

    QProcess m_primary;
    QString m_primaryErr;
};

} // namespace

TEST(ProgramCommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    // No display of any kind: these two must not need one.
    const QProcessEnvironment noDisplay = environment({{QStringLiteral("QT_QPA_PLATFORM"), QString()},
                                                       {QStringLiteral("DISPLAY"), QString()},
                                                       {QStringLiteral("WAYLAND_DISPLAY"), QString()}});
    for (const QString &option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Outcome r = run({option}, noDisplay);
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        EXPECT_TRUE(r.out.startsWith(QLatin1String("Usage: QMXquillmarsh [options] [QMXquillmarsh://link]")))
            << describe(r);
        for (const char *item : {"--help", "--version", "--standin", "--first-frame-exit", "QMXquillmarsh://link"})
            EXPECT_TRUE(r.out.contains(QLatin1String(item))) << item << "\n" << describe(r);
        EXPECT_TRUE(r.err.isEmpty()) << describe(r);
    }
    for (const QString &option : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const Outcome r = run({option}, noDisplay);
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^QMXquillmarsh \\d+\\.\\d+(\\.\\d+)*\\n$")).match(r.out).hasMatch())
            << describe(r);
    }
}

TEST(ProgramCommandLine, AnUnknownOptionIsAnErrorWithTheUsage)
{
    const QList<std::pair<QStringList, QString>> cases = {
        {{QStringLiteral("--frobnicate")}, QStringLiteral("frobnicate")},
        {{QStringLiteral("-x"), QStringLiteral("qmxquillmarsh://stock?code=600000")}, QStringLiteral("'x'")},
        {{QStringLiteral("--standin=yes")}, QStringLiteral("standin")},
    };
    for (const auto &[arguments, named] : cases) {
        const Outcome r = run(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments.join(' ').toStdString() << "\n" << describe(r);
        const QString firstLine = r.err.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(firstLine.startsWith(QLatin1String("QMXquillmarsh: ")) && firstLine.contains(named))
            << describe(r);
        EXPECT_TRUE(r.err.contains(QLatin1String("Usage: QMXquillmarsh [options]"))) << describe(r);
        EXPECT_TRUE(r.out.isEmpty()) << describe(r);
    }
}

// Settings that a start does not use are each named once, with why; the run goes on.
TEST(ProgramStartup, IgnoredSettingsAreNamed)
{
    struct Case {
        QStringList arguments;
        QList<std::pair<QString, QString>> env;
        QString line;
    };
    const QList<Case> cases = {
        {{}, {{"QMX_SCREEN", "568x320"}}, "QMXquillmarsh: QMX_SCREEN=568x320 is landscape; the window is portrait, 320x568"},
        {{}, {{"QMX_SCREEN", "huge"}}, "QMXquillmarsh: QMX_SCREEN=huge ignored: not WIDTHxHEIGHT; the window is 320x568"},
        {{}, {{"QMX_HTTP_PORT", "eighty"}}, "QMXquillmarsh: qmx.settings: QMX_HTTP_PORT=eighty ignored: not a port number (0 to 65535)"},
        {{}, {{"QMX_MARKET_OPEN", "1"}}, "QMXquillmarsh: QMX_MARKET_OPEN=1 ignored: the simulated market runs only with --standin"},
        {{"--standin"}, {{"QMX_HOST_A", "api.example.com"}},
         "QMXquillmarsh: QMX_HOST_A=api.example.com ignored: --standin puts every server inside this program"},
        {{"--standin"}, {{"QMX_MARKET_SEED", "many"}}, "QMXquillmarsh: QMX_MARKET_SEED=many ignored: not a whole number"},
        {{"notalink"}, {}, "QMXquillmarsh: argument \"notalink\" ignored: not a link (QMXquillmarsh://...)"},
    };
    for (const Case &c : cases) {
        const Outcome r = run(c.arguments + QStringList{QStringLiteral("--first-frame-exit")}, environment(c.env));
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        EXPECT_EQ(r.err.count(c.line), 1) << c.line.toStdString() << "\n" << describe(r);
        EXPECT_TRUE(r.out.startsWith(QLatin1String("first-frame "))) << describe(r);
    }
}

TEST_F(RunningProgram, TheStandinSaysWhereItListens)
{
    static const QRegularExpression line(QStringLiteral(
        "^QMXquillmarsh: stand-in servers listening on 127\\.0\\.0\\.1: HTTP port (\\d+), quote port (\\d+), "
        "game port (\\d+); demo account 13800138000 / qmx123456$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(m_primaryErr);
    ASSERT_TRUE(m.hasMatch()) << m_primaryErr.toStdString();
    EXPECT_EQ(m_primaryErr.count(QLatin1String("stand-in servers listening")), 1);
    QList<quint16> ports;
    for (int i = 1; i <= 3; ++i)
        ports << quint16(m.captured(i).toUInt());
    EXPECT_EQ(QSet<quint16>(ports.begin(), ports.end()).size(), 3);
    // Each of them is open.
    for (const quint16 port : ports) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(probe.waitForConnected(5000)) << port;
    }
}

TEST_F(RunningProgram, ASecondStartSaysWhatItDid)
{
    const Outcome bare = run({});
    EXPECT_EQ(bare.exitCode, 0) << describe(bare);
    EXPECT_EQ(bare.err, "QMXquillmarsh: already running: its window was brought to the front\n") << describe(bare);

    const QString link = QStringLiteral("qmxquillmarsh://stock?code=600000");
    const Outcome linked = run({link});
    EXPECT_EQ(linked.exitCode, 0) << describe(linked);
    EXPECT_EQ(linked.err, "QMXquillmarsh: already running: the link " + link + " was handed over to it\n")
        << describe(linked);

    // The running one goes on.
    EXPECT_EQ(m_primary.state(), QProcess::Running);
}

namespace {

TEST(ProgramOpen, AnUnregisteredScreenNameEndsTheProgramWithStatusTwo)
{
    const Outcome r = run({QStringLiteral("--standin"), QStringLiteral("--open"), QStringLiteral("NoSuchScreen?a=1")});
    EXPECT_TRUE(r.finished) << describe(r);
    EXPECT_EQ(r.exitCode, 2) << describe(r);
    EXPECT_EQ(r.err.count(QStringLiteral("unknown screen: NoSuchScreen\n")), 1) << describe(r);
    EXPECT_TRUE(r.out.isEmpty()) << describe(r);
}

TEST(ProgramOpen, OpenNeedsAClassName)
{
    for (const QStringList &arguments : {QStringList{QStringLiteral("--open")}, QStringList{QStringLiteral("--open"), QStringLiteral("?a=1")}}) {
        const Outcome r = run(arguments);
        EXPECT_EQ(r.exitCode, 2) << describe(r);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: QMXquillmarsh"))) << describe(r);
    }
    const Outcome help = run({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QStringLiteral("--open ClassName[?key=value&...]"))) << describe(help);
}

// --press walks a road from the opened screen: the newsstand's "分类" key opens its menu, whose
// "题材板块" opens the category list that takes its record from the menu, and the program names the
// screen it ends on. A text that nothing in sight shows (after a while) ends the run, naming the
// screen it was on and why.
TEST(ProgramOpen, PressWalksARoadAndNamesTheScreenItEndsOn)
{
    const QStringList toTheMenu{QStringLiteral("--standin"), QStringLiteral("--open"), QStringLiteral("NewsstandController"),
                                QStringLiteral("--press"), QStringLiteral("分类")};
    const Outcome walked = run(toTheMenu + QStringList{QStringLiteral("--press"), QStringLiteral("题材板块"),
                                                       QStringLiteral("--exit-when-shown")},
                               environment(), 180000);
    EXPECT_EQ(walked.exitCode, 0) << describe(walked);
    EXPECT_TRUE(walked.out.contains(QStringLiteral("shown: NPCategory\n"))) << describe(walked);

    const Outcome lost = run(toTheMenu + QStringList{QStringLiteral("--press"), QStringLiteral("无此分类"),
                                                     QStringLiteral("--exit-when-shown")},
                             environment(), 180000);
    EXPECT_EQ(lost.exitCode, 3) << describe(lost);
    EXPECT_TRUE(lost.err.contains(QStringLiteral("nothing in sight on NewsstandController shows \"无此分类\" to press (no widget shows it)")))
        << describe(lost);
    EXPECT_FALSE(lost.out.contains(QStringLiteral("shown:"))) << describe(lost);

    const Outcome alone = run({QStringLiteral("--press"), QStringLiteral("分类")});
    EXPECT_EQ(alone.exitCode, 2) << describe(alone);
}

} // namespace

namespace {

// A data folder that has signed in once: the stored login of a finished account, written as an
// older version of the program left it (the password still in its column; the program moves it
// to the keychain when it reads the row), and the introduction pages seen.
void storeLogin()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/QMXquillmarsh/QMXquillmarsh/Documents/qmxDb.sqlite3");
    ASSERT_TRUE(QFileInfo::exists(documents)) << documents.toStdString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("storedLogin"));
        db.setDatabaseName(documents);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO USER(USERACCOUNT, USERNAME, USERPWD, USERID, LOGINTYPE, "
                                             "isFirstLogin) VALUES(?, ?, ?, ?, ?, ?)")));
        for (const QVariant &v : {QVariant(QStringLiteral("13800138000")), QVariant(QStringLiteral("demo")),
                                  QVariant(QStringLiteral("qmx123456")), QVariant(QStringLiteral("10001")),
                                  QVariant(QStringLiteral("0")), QVariant(0)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("storedLogin"));
    QSettings defaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/QMXquillmarsh/QMXquillmarsh.conf"),
                       QSettings::IniFormat);
    defaults.setValue(QStringLiteral("FriendImpressionFlag"), QStringLiteral("1"));
}

} // namespace

// A stored login reads the keychain at start, whose first use waits in an event loop of its own
// while the window paints: the measuring run still ends.
TEST(ProgramStartup, FirstFrameExitEndsWithAStoredLogin)
{
    const Outcome first = run({QStringLiteral("--first-frame-exit")});
    ASSERT_EQ(first.exitCode, 0) << describe(first);
    storeLogin();
    if (HasFatalFailure())
        return;
    const Outcome r = run({QStringLiteral("--first-frame-exit")}, environment(), 60000);
    EXPECT_TRUE(r.finished) << describe(r);
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_TRUE(r.out.startsWith(QLatin1String("first-frame "))) << describe(r);
}
