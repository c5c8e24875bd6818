#pragma once

// The program as the screen tests start it: a child process on the offscreen platform in a home
// folder of its own, the class names it registers, and a home that has signed in once with the
// first demo account, copied into each case's home.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace screentest {

inline QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" QMX_PROGRAM_RELPATH);
}

// `screenSize` (as QMX_SCREEN names it) picks the phone; empty, the program's own choice.
inline QProcessEnvironment childEnvironment(const QString &home, const QString &screenSize = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!screenSize.isEmpty())
        env.insert(QStringLiteral("QMX_SCREEN"), screenSize);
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

inline ProgramRun runProgram(const QStringList &arguments, const QString &home, int timeoutMs,
                             const QString &screenSize = QString())
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment(home, screenSize));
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

// The class names --open accepts, asked of the program itself (once per test program).
inline std::vector<std::string> listScreenNames()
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

inline const std::vector<std::string> &screenNames()
{
    static const std::vector<std::string> names = listScreenNames();
    return names;
}

// A screen's class name as a test case's name.
inline std::string caseName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name;
    for (char c : info.param)
        name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

inline void copyTree(const QString &from, const QString &to)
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
    // Signed in, with what shows once and dims the screen under it already seen: the announcement
    // of the week marked "不再提示" and every first-use coach mark tapped through.
    static const SignedInHome &coversSeen()
    {
        static SignedInHome home(false);
        return home;
    }
    // The same, and the stand-in already knows the stored session, as after a sign-in in an earlier
    // run: the screen's first requests are answered, not refused for want of a session while the
    // start's own sign-in is still on its way, so a screen's rows are there when its texts are taken.
    static const SignedInHome &sessionKnown()
    {
        static SignedInHome home(true);
        return home;
    }
    QString path() const { return m_dir.path(); }
    QString error() const { return m_error; }

private:
    explicit SignedInHome(bool sessionKnown)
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
            q.prepare(QStringLiteral("INSERT INTO USER(USERACCOUNT, USERNAME, USERPWD, USERID, LOGINTYPE, isFirstLogin, "
                                     "sessionId) VALUES(?, ?, ?, ?, ?, ?, ?)"));
            for (const QVariant &v : {QVariant(QStringLiteral("13800138000")), QVariant(QStringLiteral("demo")),
                                      QVariant(QStringLiteral("qmx123456")), QVariant(QStringLiteral("10001")),
                                      QVariant(QStringLiteral("0")), QVariant(0),
                                      sessionKnown ? QVariant(kSession) : QVariant(QMetaType(QMetaType::QString))})
                q.addBindValue(v);
            if (!q.exec())
                m_error = QStringLiteral("the stored login was not written: %1").arg(q.lastError().text());
            QSqlQuery placard(db);
            placard.prepare(QStringLiteral("REPLACE INTO placard(placardTime, content, title) VALUES(?, ?, ?)"));
            for (const QVariant &v : {QVariant(QStringLiteral("99991231235959")), QVariant(QString()), QVariant(QString())})
                placard.addBindValue(v);
            if (!placard.exec())
                m_error = QStringLiteral("the announcement was not marked: %1").arg(placard.lastError().text());
            // The coach marks' types as the overlay records them once its last mark is tapped.
            for (int type = 0; type <= kLastCoachMarkType; ++type) {
                QSqlQuery seen(db);
                seen.prepare(QStringLiteral("INSERT INTO NewbieGuide(NHType) VALUES(?)"));
                seen.addBindValue(QString::number(type));
                if (!seen.exec())
                    m_error = QStringLiteral("the coach marks were not marked: %1").arg(seen.lastError().text());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("smokeLogin"));
        if (sessionKnown) {
            const QString standin = m_dir.path() + QStringLiteral("/.local/share/QMXquillmarsh/QMXquillmarsh/standin");
            QDir().mkpath(standin);
            QFile accounts(standin + QStringLiteral("/accounts.json"));
            if (!accounts.open(QIODevice::WriteOnly)
                || accounts.write(QStringLiteral(R"({"users":[],"sessions":{"%1":"10001"}})").arg(kSession).toUtf8()) < 0)
                m_error = QStringLiteral("the stand-in's sessions were not written");
        }
        QSettings defaults(m_dir.path() + QStringLiteral("/.config/QMXquillmarsh/QMXquillmarsh.conf"),
                           QSettings::IniFormat);
        defaults.setValue(QStringLiteral("FriendImpressionFlag"), QStringLiteral("done"));
    }

    static inline const QString kSession = QStringLiteral("qmx-screen-test-session");
    // The coach marks' types run from 0 to this one (NewbieHelpView::NHType).
    static constexpr int kLastCoachMarkType = 9;

    QTemporaryDir m_dir;
    QString m_error;
};

// Lays the signed-in home whose session the stand-in knows into this test's HOME, which `home`
// then names: the program run next starts signed in, its first requests answered.
inline ::testing::AssertionResult takeSignedInHome(QString *home)
{
    const SignedInHome &prepared = SignedInHome::sessionKnown();
    if (!prepared.error().isEmpty())
        return ::testing::AssertionFailure() << prepared.error().toStdString();
    *home = QString::fromLocal8Bit(qgetenv("HOME"));
    if (home->isEmpty())
        return ::testing::AssertionFailure() << "HOME is not set";
    copyTree(prepared.path(), *home);
    return ::testing::AssertionSuccess();
}

// The same signed-in home laid into the folder `dir`, for a run of the program with that home.
inline ::testing::AssertionResult takeSignedInHomeInto(const QString &dir)
{
    const SignedInHome &prepared = SignedInHome::sessionKnown();
    if (!prepared.error().isEmpty())
        return ::testing::AssertionFailure() << prepared.error().toStdString();
    copyTree(prepared.path(), dir);
    return ::testing::AssertionSuccess();
}

} // namespace screentest
