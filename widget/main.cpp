// QMXquillmarshWidget: the quote widget beside the application. It shows the quotes of the stocks
// the application chose for it (the shared suite's "UserFullcodes") and opens the application on a
// tap.
#include "TodayViewController.h"

#include <QApplication>

#include <cstdio>

namespace {

const char kUsage[] = "usage: QMXquillmarshWidget [--suite PATH] [--app PATH]\n"
                      "  --suite PATH  the shared suite file (default: %s)\n"
                      "  --app PATH    the application started with a link on a tap (default: %s)\n";

} // namespace

int main(int argc, char **argv)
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
