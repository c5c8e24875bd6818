// The widget started on its own, with the application program closed: the program ran with the
// stand-in inside it and left that stand-in's quote base in the suite. The widget says the program
// is not running, a tap starts it the way it was last started, and the prices come back; a tapped
// stock starts it the same way on that stock.
#include "TodayViewController.h"

#include "support/WidgetHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/types.h>
#include <signal.h>

namespace {

QString closedProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" QMX_PROGRAM_RELPATH);
}

// The arguments a running process was started with, the program itself left out.
QStringList startArgumentsOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray &piece : file.readAll().split('\0'))
        out << QString::fromLocal8Bit(piece);
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    if (!out.isEmpty())
        out.removeFirst();
    return out;
}

bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) S ...": a zombie has ended.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) != "Z";
}

class WidgetOnItsOwnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(closedProgramPath()).isExecutable()) << closedProgramPath().toStdString();
        // The single-instance socket of this case's home.
        QDir().mkpath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        suitePath = TodayViewController::defaultSuitePath();
    }

    void TearDown() override
    {
        if (widget && !started.contains(widget->lastStartedPid()))
            started << widget->lastStartedPid();
        widget.reset();
        for (qint64 pid : std::as_const(started))
            stop(pid);
    }

    // Quits a program this case started (the user closing it) and waits until it has gone.
    static void stop(qint64 pid)
    {
        if (pid <= 0 || !processRuns(pid))
            return;
        ::kill(pid_t(pid), SIGTERM);
        if (!qmxtest::waitFor([pid] { return !processRuns(pid); }, 20000))
            ::kill(pid_t(pid), SIGKILL); // it holds this test's output open: it must not outlive it
    }

    QString suiteString(const QString &key) const
    {
        QSettings suite(suitePath, QSettings::IniFormat);
        return suite.value(key).toString();
    }

    // The message of the single information row, empty when the widget shows stock rows.
    QString message() const
    {
        QWidget *cell = widget->cellAt(0);
        auto *label = cell ? cell->findChild<QLabel *>(QStringLiteral("message")) : nullptr;
        return label ? label->text() : QString();
    }

    // Stock rows with a name and a price that came from a market.
    bool showsPrices(int rows) const
    {
        if (widget->isRequestRunning() || widget->isHttpError() || widget->numberOfRows() != rows)
            return false;
        for (int row = 0; row < rows; ++row) {
            QWidget *cell = widget->cellAt(row);
            auto *name = cell ? cell->findChild<QLabel *>(QStringLiteral("stockName")) : nullptr;
            auto *price = cell ? cell->findChild<QLabel *>(QStringLiteral("price")) : nullptr;
            if (!name || !price || name->text().isEmpty() || price->text().toDouble() <= 0.0)
                return false;
        }
        return true;
    }

    QString suitePath;
    QList<qint64> started;
    std::unique_ptr<TodayViewController> widget;
};

TEST_F(WidgetOnItsOwnTest, WithTheProgramClosedATapStartsItAsItWasStartedAndThePricesComeBack)
{
    // The user runs the program with the stand-in inside it and chooses the widget's stocks.
    qint64 first = 0;
    ASSERT_TRUE(QProcess::startDetached(closedProgramPath(), {QStringLiteral("--standin")}, QString(), &first));
    started << first;
    ASSERT_TRUE(qmxtest::waitFor([&] { return !suiteString(QStringLiteral("AppStartedAt")).isEmpty(); }, 60000))
        << "the program did not describe itself in the suite";
    const QString firstBase = suiteString(QStringLiteral("ApiStockRealUrl"));
    ASSERT_FALSE(firstBase.isEmpty());
    const qint64 firstStart = suiteString(QStringLiteral("AppStartedAt")).toLongLong();
    ASSERT_NE(firstStart, 0);
    {
        QSettings suite(suitePath, QSettings::IniFormat);
        suite.setValue(QStringLiteral("UserFullcodes"), QStringLiteral("sh600000,sz000001"));
    }
    // Then closes it, and later opens the widget alone.
    stop(first);
    ASSERT_FALSE(processRuns(first));

    TodayViewController::Options options;
    options.suitePath = suitePath;
    // Prices are asked for when the rows are opened or tapped, not on the market's pace.
    options.refreshIntervalMs = 3600 * 1000;
    widget = std::make_unique<TodayViewController>(options);
    widget->show();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !widget->isRequestRunning() && widget->isHttpError(); }, 30000));
    EXPECT_TRUE(widget->isAppNotRunning());
    EXPECT_EQ(widget->numberOfRows(), 1);
    EXPECT_EQ(message(), QString::fromUtf8(TodayViewController::kAppNotRunningText));
    // Drawn: the row holds more than its background and separator.
    const QImage row = widget->cellAt(0)->grab().toImage();
    const QColor background = row.pixelColor(2, 2);
    int inked = 0;
    for (int y = 0; y < row.height() - 1; ++y)
        for (int x = 0; x < row.width(); ++x)
            inked += row.pixelColor(x, y) != background ? 1 : 0;
    EXPECT_GT(inked, 100) << "the message is not drawn";
    qmxtest::screenshot(widget.get(), QStringLiteral("widget_program_not_running"));
    EXPECT_EQ(QFileInfo(widget->appProgram()).canonicalFilePath(), QFileInfo(closedProgramPath()).canonicalFilePath());

    // A tap on the row starts the program as it was started, which brings the prices back.
    qmxtest::tap(widget->cellAt(0));
    ASSERT_TRUE(qmxtest::waitFor([&] { return widget->lastStartedPid() != 0; }, 5000));
    const qint64 second = widget->lastStartedPid();
    started << second;
    EXPECT_EQ(startArgumentsOf(second),
              (QStringList{QStringLiteral("--standin"), TodayViewController::openAppLink()}));
    // Its own start, not the first one's (the stand-in may well get the same ports again).
    ASSERT_TRUE(qmxtest::waitFor([&] { return widget->appStart().startedAt != firstStart && showsPrices(2); }, 90000))
        << message().toStdString();
    EXPECT_EQ(widget->stockArray().at(0).fdm, QStringLiteral("sh600000"));
    EXPECT_EQ(widget->stockArray().at(1).fdm, QStringLiteral("sz000001"));
    qmxtest::screenshot(widget.get(), QStringLiteral("widget_program_started_again"));

    // Closed again while the rows still show: a tapped stock starts it on that stock, and the
    // prices come from its new stand-in.
    const qint64 secondStart = widget->appStart().startedAt;
    stop(second);
    ASSERT_FALSE(processRuns(second));
    qmxtest::tap(widget->cellAt(1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return widget->lastStartedPid() != second; }, 5000));
    const qint64 third = widget->lastStartedPid();
    started << third;
    EXPECT_EQ(startArgumentsOf(third),
              (QStringList{QStringLiteral("--standin"), TodayViewController::stockLink(QStringLiteral("sz000001"))}));
    ASSERT_TRUE(qmxtest::waitFor([&] { return widget->appStart().startedAt != secondStart && showsPrices(2); }, 90000))
        << message().toStdString();
}

} // namespace
