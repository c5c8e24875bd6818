// Every screen the program registers, opened as a user opens it by name: the real program as a
// child process on the offscreen platform, started with the stand-in inside it as --standin seeds
// it, signed in as the first demo account, the screen opened with --open, left until its first
// requests are answered (--exit-when-shown), and ended. A crash, a sanitizer report, an unknown
// screen, one of Qt's warnings about a broken call or a picture the screen asked the bundle for and
// the bundle lacks fails the screen's case.
#include "support/WidgetHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" QMX_PROGRAM_RELPATH);
}

QProcessEnvironment childEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt's own platform chatter is no fault of a screen; its warnings about our calls are.
    // The bundle names every picture it was asked for and lacks.
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("qt.qpa.*=false;qt.multimedia.*=false;qmx.platform.bundle.info=true"));
    // The leak checker's report at the end would be the whole program's, not the screen's (the
    // test programs check leaks case by case); every other sanitizer report stops the program.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

struct ProgramRun {
    bool started = false;
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun runProgram(const QStringList &arguments, const QString &home, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment(home));
    process.start(programPath(), arguments);
    ProgramRun run;
    run.started = process.waitForStarted(20000);
    if (!run.started)
        return run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The class names --open accepts, asked of the program itself.
std::vector<std::string> screenNames()
{
    QTemporaryDir home;
    const ProgramRun run = runProgram({QStringLiteral("--list-screens")}, home.path(), 120000);
    std::vector<std::string> names;
    for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names.push_back(line.trimmed().toStdString());
    if (names.empty()) // one failing case that says why, rather than none at all
        names.push_back("(the program listed no screens: " + run.err.left(400).toStdString() + ")");
    return names;
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else {
            QDir().mkpath(QFileInfo(target).path());
            QFile::remove(target);
            QFile::copy(path, target);
        }
    }
}

// A home that has signed in once with the first demo account and seen the introduction: made once
// per program run (a first start lays out the data folder), copied into every case's home.
class SignedInHome {
public:
    static const SignedInHome &shared()
    {
        static SignedInHome home;
        return home;
    }
    QString path() const { return m_dir.path(); }
    QString error() const { return m_error; }

private:
    SignedInHome()
    {
        const ProgramRun first = runProgram({QStringLiteral("--first-frame-exit")}, m_dir.path(), 120000);
        if (first.exitCode != 0 || first.crashed) {
            m_error = QStringLiteral("the first start failed: %1").arg(first.err.left(800));
            return;
        }
        const QString database = m_dir.path()
            + QStringLiteral("/.local/share/QMXquillmarsh/QMXquillmarsh/Documents/qmxDb.sqlite3");
        if (!QFileInfo::exists(database)) {
            m_error = QStringLiteral("no database at %1").arg(database);
            return;
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("smokeLogin"));
            db.setDatabaseName(database);
            db.open();
            QSqlQuery q(db);
            // The stored login as the program reads it at start; it moves the password into the
            // keychain when it reads the row.
            q.prepare(QStringLiteral("INSERT INTO USER(USERACCOUNT, USERNAME, USERPWD, USERID, LOGINTYPE, isFirstLogin) "
                                     "VALUES(?, ?, ?, ?, ?, ?)"));
            for (const QVariant &v : {QVariant(QStringLiteral("13800138000")), QVariant(QStringLiteral("demo")),
                                      QVariant(QStringLiteral("qmx123456")), QVariant(QStringLiteral("10001")),
                                      QVariant(QStringLiteral("0")), QVariant(0)})
                q.addBindValue(v);
            if (!q.exec())
                m_error = QStringLiteral("the stored login was not written: %1").arg(q.lastError().text());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("smokeLogin"));
        QSettings defaults(m_dir.path() + QStringLiteral("/.config/QMXquillmarsh/QMXquillmarsh.conf"),
                           QSettings::IniFormat);
        defaults.setValue(QStringLiteral("FriendImpressionFlag"), QStringLiteral("done"));
    }

    QTemporaryDir m_dir;
    QString m_error;
};

// Lines of standard error that fail a screen: sanitizer reports, and Qt's warnings about a call
// that cannot do what it was asked (a text with missing placeholders, a connection to nothing, a
// painter or layout misused).
QStringList faultLines(const QString &err)
{
    static const QRegularExpression fault(QStringLiteral(
        "(ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|unknown screen|QString::arg: |"
        "QObject::connect: |QObject::disconnect: |QPainter::|QLayout: |QWidget::setLayout: |"
        "QWidget::repaint: Recursive|QBackingStore::)"));
    QStringList lines;
    for (const QString &line : err.split(QLatin1Char('\n'))) {
        if (fault.match(line).hasMatch())
            lines.append(line);
    }
    return lines;
}

// The pictures the program asked the bundle for and did not find, as the bundle names them.
QStringList missingPictures(const QString &err)
{
    static const QRegularExpression missing(QStringLiteral("no bundle picture named \"([^\"]*)\""));
    QStringList names;
    auto it = missing.globalMatch(err);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

TEST(ScreenSmokeOutput, NamesThePicturesTheBundleLacks)
{
    const QString err = QStringLiteral("QMXquillmarsh: qmx.platform.bundle: no bundle picture named \"a_png\"\n"
                                       "something else\n"
                                       "QMXquillmarsh: qmx.platform.bundle: no bundle picture named \"b.png\"\n"
                                       "QMXquillmarsh: qmx.platform.bundle: no bundle picture named \"a_png\"\n");
    EXPECT_EQ(missingPictures(err), (QStringList{QStringLiteral("a_png"), QStringLiteral("b.png")}));
    EXPECT_TRUE(missingPictures(QStringLiteral("QMXquillmarsh: a picture was drawn\n")).isEmpty());
}

class ScreenSmoke : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenSmoke, OpensSignedInAgainstTheStandinAndCloses)
{
    const SignedInHome &prepared = SignedInHome::shared();
    ASSERT_TRUE(prepared.error().isEmpty()) << prepared.error().toStdString();
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    ASSERT_FALSE(home.isEmpty());
    copyTree(prepared.path(), home);

    const QString screen = QString::fromStdString(GetParam());
    const ProgramRun run = runProgram({QStringLiteral("--standin"), QStringLiteral("--open"), screen,
                                QStringLiteral("--exit-when-shown")},
                               home, 180000);
    const std::string said = ("--- stderr of " + screen + "\n" + run.err).toStdString();
    ASSERT_TRUE(run.started) << "the program did not start";
    ASSERT_TRUE(run.finished) << screen.toStdString() << " did not end within 180 s\n" << said;
    EXPECT_FALSE(run.crashed) << screen.toStdString() << " crashed\n" << said;
    EXPECT_EQ(run.exitCode, 0) << screen.toStdString() << " ended with status " << run.exitCode << "\n" << said;
    const QStringList faults = faultLines(run.err);
    EXPECT_TRUE(faults.isEmpty()) << screen.toStdString() << ": " << faults.size() << " fault line(s):\n"
                                  << faults.join(QLatin1Char('\n')).toStdString() << "\n" << said;
    const QStringList pictures = missingPictures(run.err);
    EXPECT_TRUE(pictures.isEmpty()) << screen.toStdString() << " asked the bundle for pictures it lacks: "
                                    << pictures.join(QStringLiteral(", ")).toStdString();
}

std::string caseName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name;
    for (char c : info.param)
        name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Registered, ScreenSmoke, ::testing::ValuesIn(screenNames()), caseName);

} // namespace
