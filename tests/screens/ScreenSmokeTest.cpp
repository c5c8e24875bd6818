// Every screen the program registers, opened as a user opens it by name: the real program as a
// child process on the offscreen platform, started with the stand-in inside it as --standin seeds
// it, signed in as the first demo account, the screen opened with --open, left until its first
// requests are answered (--exit-when-shown), and ended. A crash, a sanitizer report, an unknown
// screen, one of Qt's warnings about a broken call or a picture the screen asked the bundle for and
// the bundle lacks fails the screen's case. The same run hands the screen's texts over
// (--text-pictures), and each must read against what it is painted on (ScreenContrastTest.cpp):
// one start of the program per screen serves both. In the same run the program then presses each
// tab, segment and page key of the screen in turn (--text-states) and hands over the texts of the
// state each leads to, which are held to the same measures; then it opens each menu, input panel
// and field's keyboard or pad of the screen, judges it open, closes it as a user does and judges
// the screen as it is left (app/OpenedOver.h). Each screen opens on both phones
// (ScreenReach.h), and on each every key, field, tab and bar it shows can be brought into sight
// (ReachCheckTest.cpp).
#include "ProgramRuns.h"
#include "ScreenContrast.h"
#include "ScreenReach.h"
#include "ScreenStatesCheck.h"
#include "ScreenTextFit.h"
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

#include <iostream>
#include <memory>

namespace {

using screentest::ProgramRun;
using screentest::runProgram;
using screentest::screenNames;
using screentest::copyTree;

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

// `screen` opened on the phone `size` (QMX_SCREEN) from the signed-in home laid into `home`.
void openOnPhone(const QString &screen, const QString &home, const QString &size, screentest::KeptOut *keptOut)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());

    // The states one tap inside the screen and what opens over it are walked on the taller phone,
    // where the screen is first judged; the smaller phone's run judges the screen as it opens and
    // each page of a paged view.
    const bool walkStates = size == screentest::phoneSizes().constFirst();
    QStringList arguments{QStringLiteral("--standin"), QStringLiteral("--open"), screen,
                          QStringLiteral("--exit-when-shown"), QStringLiteral("--text-pictures"), pictures.path()};
    if (walkStates)
        arguments.append(QStringLiteral("--text-states"));
    const ProgramRun run = runProgram(arguments, home, 180000, size);
    const std::string said = ("--- stderr of " + screen + "\n" + run.err).toStdString();
    ASSERT_TRUE(run.started) << "the program did not start";
    ASSERT_TRUE(run.finished) << screen.toStdString() << " did not end within 180 s\n" << said;
    EXPECT_FALSE(run.crashed) << screen.toStdString() << " crashed\n" << said;
    EXPECT_EQ(run.exitCode, 0) << screen.toStdString() << " ended with status " << run.exitCode << "\n" << said;
    const QStringList faults = faultLines(run.err);
    EXPECT_TRUE(faults.isEmpty()) << screen.toStdString() << ": " << faults.size() << " fault line(s):\n"
                                  << faults.join(QLatin1Char('\n')).toStdString() << "\n" << said;
    const QStringList pictureNames = missingPictures(run.err);
    EXPECT_TRUE(pictureNames.isEmpty()) << screen.toStdString() << " asked the bundle for pictures it lacks: "
                                        << pictureNames.join(QStringLiteral(", ")).toStdString();
    if (run.crashed || run.exitCode != 0)
        return;

    const screentest::ContrastReport contrast = screentest::measureScreenTexts(screen, pictures.path());
    ASSERT_TRUE(contrast.error.isEmpty()) << contrast.error.toStdString();
    std::cout << "[ contrast ] " << contrast.summary.toStdString() << std::endl;
    EXPECT_TRUE(contrast.faults.isEmpty()) << screen.toStdString() << ": " << contrast.faults.size()
                                           << " text(s) below or not drawn, least " << screentest::kLeastContrast << ":1\n"
                                           << contrast.faults.join(QLatin1Char('\n')).toStdString() << "\n" << said;
    screentest::expectTextsFit(screen, pictures.path(), QString::fromStdString(said));
    screentest::expectEveryControlInReach(screen, pictures.path(), size, keptOut);
    // The smaller phone's run walks the pages of a paged view alone.
    screentest::expectEveryStateReads(screen, pictures.path());
    if (walkStates)
        screentest::expectWhatOpensCloses(screen, pictures.path());
}

class ScreenSmoke : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenSmoke, OpensSignedInAgainstTheStandinClosesAndEveryTextReads)
{
    // What a first use shows once over a dimmed screen has been seen: the announcement of the week
    // (it would lie over every screen; its texts are an alert's, as on any alert) and the coach
    // marks, whose dark layer leaves only the control they explain to be read while they show. The
    // screens are opened as they are used from then on. The stand-in knows the stored session, as
    // after a sign-in in an earlier run: the screen's first requests are answered rather than
    // refused while the start's own sign-in is on its way, so the rows and cells those requests
    // bring (a shelf's covers, a list's names) are on screen when the texts are taken, and read.
    // On the taller phone, then on the smaller one (ScreenReach.h), each run from the same
    // signed-in start laid into a home of its own: what the taller one shows, a finger reaches on
    // the smaller one too.
    const QString screen = QString::fromStdString(GetParam());
    screentest::KeptOut keptOut;
    for (const QString &size : screentest::phoneSizes()) {
        SCOPED_TRACE(("QMX_SCREEN=" + size).toStdString());
        QTemporaryDir home;
        ASSERT_TRUE(screentest::takeSignedInHomeInto(home.path()));
        openOnPhone(screen, home.path(), size, &keptOut);
    }
}

INSTANTIATE_TEST_SUITE_P(Registered, ScreenSmoke, ::testing::ValuesIn(screenNames()), screentest::caseName);

} // namespace
