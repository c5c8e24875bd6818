// A 10,000-character commentary article shown on the article screen: the text measured at the
// panel's width in the system font of 17 (word wrap), laid out and the screen repainted. Two
// articles alternate so that no layout is reused.
//
// Target: 16 ms or less per article.
#include "stock/IndexSharesDetailsViewController.h"

#include <QCoreApplication>
#include <QLabel>

#include "platform/TableView.h"

#include <benchmark/benchmark.h>

namespace {

StockNews longArticle(int round)
{
    StockNews news;
    news.newsId = 2024070100 + round;
    news.title = QStringLiteral("14:30 沪指震荡走高，上证指数报3150.22点");
    const QString sentence = round % 2 ? QStringLiteral("截至14:30，上证指数报3150.22点，涨跌幅+0.52%；机械设备板块表现活跃。 ")
                                       : QStringLiteral("盘面上，券商与保险轮动，\"稳中求进\"的基调不变，关注量能变化 📈。");
    while (news.details.size() < 10000)
        news.details += sentence;
    news.details.truncate(10000);
    return news;
}

void BM_CommentaryArticle(benchmark::State &state)
{
    IndexSharesDetailsViewController screen;
    screen.resize(320, 568);
    // What loading the view does, without its first request.
    screen.tableView()->setDataSource(&screen);
    screen.tableView()->setDelegate(&screen);
    screen.show();
    QCoreApplication::processEvents();
    const StockNews articles[2] = {longArticle(0), longArticle(1)};
    int next = 0;
    for (auto _ : state) {
        screen.showContent(articles[next]);
        screen.tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)); // the panel's row is laid out
        screen.repaint();
        next = 1 - next;
    }
    state.counters["text_height"] = screen.textLabel()->height();
}

} // namespace

BENCHMARK(BM_CommentaryArticle)->Unit(benchmark::kMillisecond);
