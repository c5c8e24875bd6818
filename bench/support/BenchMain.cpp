// The main of every benchmark program: a QApplication on the offscreen platform (unless another
// platform is asked for), then Google Benchmark. The process state the benchmarks made (shared
// stock database, stores, settings) is dropped before the application goes.
#include "platform/ProcessState.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarshBench");
    QApplication app(argc, argv);
    const platform::processstate::DropAtEnd dropAtEnd;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
