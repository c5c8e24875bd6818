// The share key's menu at phone size.
//
//   BM_ShareMenuOpen  a tap on the key of the market votes (type 13, nine rows with icons) until
//                     its menu is laid out and painted on screen; then it is closed again  <= 16 ms
#include "bundle/BundleData.h"
#include "core/QMXBaseViewController.h"
#include "platform/Animation.h"
#include "share/ShareServices.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/ShareService.h"
#include "toolkit/WBShareButton.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct ShareHome {
    ShareHome()
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qmxInitBundleData();
        ui::setAnimationsEnabled(false);
        share::installServices();
    }
    QTemporaryDir dir;
};

void BM_ShareMenuOpen(benchmark::State &state)
{
    static ShareHome home;
    QMXBaseViewController screen;
    screen.resize(320, 568);
    auto *key = new WBShareButton(&screen);
    key->setGeometry(270, 20, 44, 44);
    key->setType(13);
    screen.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        key->click();
        if (QMXDropdownMenu *menu = key->menu(); menu && menu->popover())
            menu->popover()->repaint();
        QCoreApplication::processEvents();
        if (!key->isMenuShown())
            state.SkipWithError("the menu did not open");
        state.PauseTiming();
        key->dismiss();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShareMenuOpen)->Unit(benchmark::kMillisecond);

} // namespace
