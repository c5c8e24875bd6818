// The main of every test executable: a QApplication on the offscreen platform, in the test
// environment (support/TestEnvironment.h). Every case starts from a clean state: a home folder of
// its own, and whatever process-wide state an earlier case left (shared database connections, user
// defaults, keychain, session, parameter cache: see platform/ProcessState.h) dropped, so that a
// program passes whole, shuffled and repeated.
#include "platform/ProcessState.h"
#include "platform/ThreadsAtEnd.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>

#include <cstdio>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class CleanCases : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { qmxtest::beginCase(); }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // Objects the case let go of go first: their destructors may still use what follows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::processstate::resetAll();
        qmxtest::endCase();
    }
};

// The application object lives and dies in here, so that every thread it started is ending when
// main() waits for them.
int runCases(int argc, char **argv)
{
    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarsh");
    QApplication app(argc, argv);

    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanCases);
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char **argv)
{
    qmxtest::prepareEnvironment(QStringLiteral("qmxtest"));
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false;qt.multimedia.*=false");

    const int rc = runCases(argc, argv);
    qmxtest::releaseEnvironment();
    // The leak checker stops every thread: none may be starting or ending then (platform/ThreadsAtEnd.h).
    const QStringList left = platform::endThreads();
    if (!left.isEmpty())
        std::fprintf(stderr, "threads still running at exit: %s\n", qUtf8Printable(left.join(QStringLiteral(", "))));
    platform::checkLeaksNow();
    return rc;
}
