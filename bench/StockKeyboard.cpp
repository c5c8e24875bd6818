// The stock keyboard at phone size, one keystroke at a time: from the key press on the digit keypad
// through the search of the bundled stock list to the result list painted again. The keystrokes
// alternate between typing a digit and taking it back, so that every one runs a search.
//
// Target: a keystroke in 3 ms or less.
//
// The keyboard reads the bundle's stock database and keeps its files in a temporary folder.
#include "bundle/BundleData.h"
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "market/KeyboardDB.h"
#include "market/StockKeyboard.h"
#include "market/StockKeypads.h"
#include "platform/Animation.h"
#include "platform/TableView.h"
#include "platform/Window.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_KeystrokeToRepaint(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qmxInitBundleData();
    ui::setAnimationsEnabled(false);
    QMXDatabase::resetShared();
    QDir().mkpath(QMXDatabase::directory());
    // The coach marks were seen: the keypad is up at once.
    SqlQuery::execute(QStringLiteral("insert into NewbieGuide(NHType) values(?)"), {3});
    KeyboardDB::releaseShared();

    ui::Window window(QSize(320, 568));
    StockKeyboard *keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
    keyboard->setParent(window.contentView());
    keyboard->show();
    keyboard->showKeyboardForPresentModal();
    window.show();
    KeypadKey *six = keyboard->keypad()->keyWithTag(6);
    KeypadKey *zero = keyboard->keypad()->keyWithTag(0);
    KeypadKey *back = keyboard->keypad()->keyWithTag(StockKeypad::BackspaceTag);
    if (!six || !zero || !back || !KeyboardDB::createDateBase()->isOpen()) {
        state.SkipWithError("no keypad or no stock database");
        return;
    }
    six->click();
    zero->click(); // "60": a prefix with many codes
    bool typed = false;
    for (auto _ : state) {
        (typed ? back : zero)->click();
        typed = !typed;
        keyboard->tvResult()->repaint();
    }
    state.counters["rows"] = double(keyboard->queryResult().size());
    delete keyboard;
    KeyboardDB::releaseShared();
    QMXDatabase::resetShared();
    ui::setAnimationsEnabled(true);
}
BENCHMARK(BM_KeystrokeToRepaint)->Unit(benchmark::kMillisecond);

} // namespace
