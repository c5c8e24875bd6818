// QMXquillmarshWidget: the quote widget beside the application. It shows the quotes of the stocks
// the application chose for it (the shared suite's "UserFullcodes") and opens the application on a
// tap.
#include "TodayViewController.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QThreadPool>

#include <cstdio>

namespace {

const char kUsage[] = "usage: QMXquillmarshWidget [--suite PATH] [--app PATH]\n"
                      "  --suite PATH  the shared suite file (default: %s)\n"
                      "  --app PATH    the application started with a link on a tap (default: the one that\n"
                      "                last wrote the suite, else %s)\n";

// Qt's threads are detached: a moment after their owners went (the network manager's HTTP thread,
// the thread pool's) they are still unwinding. None may be left when the program exits, where a
// leak checker stops every thread and reads its stack.
void endThreads()
{
    if (QThreadPool *pool = QThreadPool::globalInstance()) // gone with the application object
        pool->waitForDone(2000);
    const QDir tasks(QStringLiteral("/proc/self/task"));
    QDeadlineTimer deadline(2000);
    while (tasks.exists() && tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 1 && !deadline.hasExpired())
        QThread::msleep(2);
}

// The whole widget: the application object and its window are gone when it returns.
int runWidget(int argc, char **argv)
{
    QApplication::setOrganizationName(QStringLiteral("QMXquillmarsh"));
    QApplication::setApplicationName(QStringLiteral("QMXquillmarshWidget"));
    QApplication app(argc, argv);
    TodayViewController::Options options;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if ((arg == QLatin1String("--suite") || arg == QLatin1String("--app")) && i + 1 < args.size()) {
            (arg == QLatin1String("--suite") ? options.suitePath : options.appPath) = args.at(++i);
        } else {
            const bool help = arg == QLatin1String("--help") || arg == QLatin1String("-h");
            if (!help)
                std::fprintf(stderr, "QMXquillmarshWidget: unknown argument %s\n", qUtf8Printable(arg));
            std::fprintf(help ? stdout : stderr, kUsage, qUtf8Printable(TodayViewController::defaultSuitePath()),
                         qUtf8Printable(TodayViewController::defaultAppPath()));
            return help ? 0 : 2;
        }
    }
    TodayViewController widget(options);
    widget.show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const int rc = runWidget(argc, argv);
    endThreads();
    return rc;
}
