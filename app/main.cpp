#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarsh");
    QApplication app(argc, argv);
    QLabel l("QMXquillmarsh");
    l.resize(320, 568);
    l.show();
    return app.exec();
}
