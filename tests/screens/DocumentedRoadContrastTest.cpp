// The screens a user reaches only by walking from another one: every documented road (a command
// `--open … --press TEXT …` of README.md or docs/*.md, as scripts/gallery.py finds them) walked in
// the program against its stand-in, signed in as the first demo account, as the screen smoke test
// opens a screen by name. The screen the road ends on hands its texts over (--text-pictures), and
// each must read against what it is painted on (ScreenContrastTest.cpp), as every text of a screen
// opened by name. Opened by name, these screens show nothing of the record their caller hands
// over, and their texts were never measured. Each road is walked on both phones (ScreenReach.h), a
// text below the window scrolled into sight as a finger would, and on each every key, field, tab
// and bar of the screen it ends on can be brought into sight.
#include "ProgramRuns.h"
#include "ScreenContrast.h"
#include "ScreenReach.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Road {
    std::string name;                 // the case's name
    QString open;                     // the --open argument
    QStringList presses;              // the --press arguments, in order
};

void PrintTo(const Road &road, std::ostream *os)
{
    *os << road.open.toStdString();
    for (const QString &press : road.presses)
        *os << " --press " << press.toStdString();
}

// The documented roads as the gallery reads them from the documents (its `$(…)` run by the shell),
// so that the pictures it keeps and the texts measured here are of the same roads.
std::vector<Road> listDocumentedRoads()
{
    QProcess python;
    python.setWorkingDirectory(QStringLiteral(QMX_SOURCE_ROOT));
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys; sys.path.insert(0, 'scripts'); import gallery; "
                                 "print(json.dumps(gallery.road_commands()))")});
    const bool ran = python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    std::vector<Road> roads;
    std::map<std::string, int> perScreen;
    for (const QJsonValue &value : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        const QJsonArray road = value.toArray();
        Road r;
        r.open = road.at(0).toString();
        for (const QJsonValue &press : road.at(1).toArray())
            r.presses << press.toString();
        // The class opened, and which of its roads: "MyNewspaperList_2".
        std::string screen;
        for (const char ch : r.open.section(QLatin1Char('?'), 0, 0).toStdString())
            screen += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        r.name = screen + "_" + std::to_string(++perScreen[screen]);
        roads.push_back(r);
    }
    if (!ran || roads.empty()) // one failing case that says why, rather than none at all
        roads.push_back({"NoRoads",
                         QStringLiteral("(the documents' roads could not be listed: %1)")
                             .arg(QString::fromUtf8(python.readAllStandardError()).left(400)),
                         {}});
    return roads;
}

const std::vector<Road> &documentedRoads()
{
    static const std::vector<Road> roads = listDocumentedRoads();
    return roads;
}

// `road` walked on the phone `size` (QMX_SCREEN) from the signed-in home laid into `home`.
void walkOnPhone(const Road &road, const QString &home, const QString &size, screentest::KeptOut *keptOut)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());

    QStringList arguments = {QStringLiteral("--standin"), QStringLiteral("--open"), road.open};
    for (const QString &press : road.presses)
        arguments << QStringLiteral("--press") << press;
    arguments << QStringLiteral("--exit-when-shown") << QStringLiteral("--text-pictures") << pictures.path();
    const screentest::ProgramRun run = screentest::runProgram(arguments, home, 180000, size);
    std::ostringstream command;
    command << "QMX_SCREEN=" << size.toStdString() << " ";
    PrintTo(road, &command);
    ASSERT_TRUE(run.started) << "the program did not start";
    ASSERT_TRUE(run.finished && !run.crashed && run.exitCode == 0)
        << command.str() << " did not end well (status " << run.exitCode << ")\n" << run.err.toStdString();
    static const QRegularExpression shownLine(QStringLiteral("^shown: (\\S+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch shown = shownLine.match(run.out);
    ASSERT_TRUE(shown.hasMatch()) << command.str() << " named no screen it ended on\n" << run.out.toStdString();

    const QString screen = shown.captured(1);
    const screentest::ContrastReport contrast = screentest::measureScreenTexts(screen, pictures.path());
    ASSERT_TRUE(contrast.error.isEmpty()) << contrast.error.toStdString();
    std::cout << "[ contrast ] " << command.str() << " → " << contrast.summary.toStdString() << std::endl;
    EXPECT_GT(contrast.measured, 0) << command.str() << " ended on " << screen.toStdString() << " with no text measured";
    EXPECT_TRUE(contrast.faults.isEmpty()) << command.str() << " → " << screen.toStdString() << ": "
                                           << contrast.faults.size() << " text(s) below or not drawn, least "
                                           << screentest::kLeastContrast << ":1\n"
                                           << contrast.faults.join(QLatin1Char('\n')).toStdString() << "\n"
                                           << run.err.toStdString();
    screentest::expectEveryControlInReach(screen, pictures.path(), size, keptOut);
}

class DocumentedRoadContrast : public ::testing::TestWithParam<Road> {};

TEST_P(DocumentedRoadContrast, EveryTextOfTheScreenItEndsOnReads)
{
    const Road &road = GetParam();
    ASSERT_FALSE(road.presses.isEmpty()) << road.open.toStdString();
    // On the taller phone, then on the smaller one, each walk from the same signed-in start.
    screentest::KeptOut keptOut;
    for (const QString &size : screentest::phoneSizes()) {
        SCOPED_TRACE(("QMX_SCREEN=" + size).toStdString());
        QTemporaryDir home;
        ASSERT_TRUE(screentest::takeSignedInHomeInto(home.path()));
        walkOnPhone(road, home.path(), size, &keptOut);
    }
}

INSTANTIATE_TEST_SUITE_P(Documented, DocumentedRoadContrast, ::testing::ValuesIn(documentedRoads()),
                         [](const ::testing::TestParamInfo<Road> &info) { return info.param.name; });

} // namespace
