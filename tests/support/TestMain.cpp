// The main of every test executable: a QApplication on the offscreen platform, in the test
// environment (support/TestEnvironment.h).
#include "support/TestEnvironment.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qmxtest::prepareEnvironment(QStringLiteral("qmxtest"));
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false;qt.multimedia.*=false");

    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarsh");
    QApplication app(argc, argv);

    ::testing::InitGoogleMock(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    qmxtest::releaseEnvironment();
    return rc;
}
