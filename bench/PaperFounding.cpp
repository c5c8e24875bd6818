// The founding and writing budgets: laying out 200 second-level keys on the grid (one page of 200
// arriving on an empty grid) takes 16 ms or less; presenting the preview of a 3000-character
// article (filling the article view and starting its slide) takes 16 ms or less.
#include "paper/ArticlePreviewController.h"
#include "paper/ArticleView.h"
#include "paper/CreateSecondCategory.h"
#include "paper/PaperResources.h"
#include "platform/Animation.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Home {
    Home()
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        initPaperResources();
        ui::setAnimationsEnabled(false);
    }
    QTemporaryDir dir;
};

void layOutTwoHundredKeys(benchmark::State &state)
{
    static Home home;
    QList<NPSecondCategoryItem> page;
    for (int i = 0; i < 200; ++i) {
        NPSecondCategoryItem item;
        item.categoryId = QStringLiteral("5");
        item.secondCategoryId = QString::number(5100 + i);
        item.secondCategoryName = QStringLiteral("板块%1").arg(i);
        page.append(item);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<CreateSecondCategory>();
        grid->resize(320, 568);
        grid->loadViewIfNeeded();
        state.ResumeTiming();
        grid->showPage(page);
        benchmark::DoNotOptimize(grid->curAllCount());
        // Freeing the screen is not part of the layout.
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["keys"] = 200;
}

void presentPreviewOf3000(benchmark::State &state)
{
    static Home home;
    QWidget composer;
    composer.resize(320, 568);
    ArticlePreviewController preview(&composer);
    ArticleInfo info;
    info.articleTitle = QStringLiteral("一篇很长的复盘");
    info.paperName = QStringLiteral("价值长跑");
    info.articleCreateTime = QStringLiteral("03-11 09:30");
    while (info.articleContent.size() < 3000)
        info.articleContent += QStringLiteral("复盘：指数震荡，量能萎缩，个股分化明显；耐心等待方向选择。\n");
    info.articleContent.truncate(3000);
    preview.setArticleInfo(info);
    composer.show();
    for (auto _ : state) {
        preview.presentWithSuperview(&composer);
        preview.removeFromSuperviewWithAnimation();
    }
    state.counters["chars"] = double(info.articleContent.size());
}

} // namespace

BENCHMARK(layOutTwoHundredKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(presentPreviewOf3000)->Unit(benchmark::kMicrosecond);
