// Rich text as a comment list uses it: converting a 2,000-character comment with 50 faces, 10
// addresses, 10 stock mentions and 20 bare codes; parsing its markup; laying it out in an RCLabel
// 300 wide; extracting it for an MLEmojiLabel; and scrolling a list of 500 such rows, one frame a
// step (the visible cells take their parsed rows and repaint).
//
// Targets: convert 3 ms, parse 1 ms, layout 2 ms, extract 3 ms, a scroll frame 4 ms.
//
// Bare codes are looked up in a copy of the bundle's stock database.
#include "bundle/BundleData.h"
#include "market/KeyboardDB.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "text/MLEmojiLabel.h"
#include "text/QMXNewFaceString.h"
#include "text/RCLabel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

KeyboardDB *stocks()
{
    static QTemporaryDir dir;
    static std::unique_ptr<KeyboardDB> db = [] {
        qmxInitBundleData();
        return std::make_unique<KeyboardDB>(dir.filePath(QStringLiteral("keyboard.sqlite3")));
    }();
    return db.get();
}

// 50 faces, 10 addresses, 10 stock mentions, 20 bare codes, and text to about 2,000 characters.
QString comment()
{
    static const QStringList faces = {"[微笑]", "[大笑]", "[涨]", "[跌]", "[ok]", "[牛]", "[熊]", "[鼓掌]", "[大哭]", "[good]"};
    static const QStringList mentions = {"$浦发银行(SH600000)$", "$万科A(SZ000002)$", "$贵州茅台(SH600519)$",
                                         "$平安银行(SZ000001)$", "$招商银行(SH600036)$"};
    static const QStringList codes = {"600000", "000002", "600519", "600036", "000858"};
    QString s;
    int face = 0, address = 0, mention = 0, code = 0;
    for (int i = 0; i < 50; ++i) {
        s += "今天行情分析：大盘震荡上行";
        s += faces.at(face++ % faces.size());
        if (i % 5 == 0 && address < 10)
            s += QStringLiteral(" http://www.qmxquill.com/news/%1.html ").arg(address++);
        if (i % 5 == 2 && mention < 10)
            s += mentions.at(mention++ % mentions.size());
        if (i % 5 == 1 || i % 5 == 3) {
            if (code < 20)
                s += "，关注" + codes.at(code++ % codes.size()) + "，";
        }
    }
    while (s.size() < 2000)
        s += "继续持有";
    return s;
}

QString convert(const QString &text)
{
    return QMXNewFaceString::spliceAllStringForHtmlWithString(text, 15, QSizeF(22, 22), QPointF(0, 5), "#2e2e2e", 15,
                                                              "#6f6f6f", true, 15, "#40b5ff", true, 15, "#6daad1");
}

void setUp()
{
    QMXNewFaceString::setKeyboardDB(stocks());
}

void BM_ConvertComment(benchmark::State &state)
{
    setUp();
    const QString text = comment();
    for (auto _ : state)
        benchmark::DoNotOptimize(convert(text));
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_ConvertComment)->Unit(benchmark::kMillisecond);

void BM_ParseCommentMarkup(benchmark::State &state)
{
    setUp();
    const QString markup = convert(comment());
    for (auto _ : state)
        benchmark::DoNotOptimize(RCLabel::extractTextStyle(markup));
    state.counters["markup_chars"] = double(markup.size());
}
BENCHMARK(BM_ParseCommentMarkup)->Unit(benchmark::kMillisecond);

void BM_RCLabelLayout300(benchmark::State &state)
{
    setUp();
    RCLabel label(QRect(0, 0, 300, 100));
    label.setComponentsAndPlainText(RCLabel::extractTextStyle(convert(comment())));
    QSizeF size;
    for (auto _ : state)
        size = label.optimumSize();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_RCLabelLayout300)->Unit(benchmark::kMillisecond);

void BM_MLEmojiLabelExtract(benchmark::State &state)
{
    MLEmojiLabel label;
    const QString text = comment();
    QFont font;
    font.setPixelSize(15);
    for (auto _ : state)
        benchmark::DoNotOptimize(label.extractEmojiText(text, font, true, true, true, true, true, true, true));
}
BENCHMARK(BM_MLEmojiLabelExtract)->Unit(benchmark::kMillisecond);

// A comment list: each row's markup parsed once, its height measured once; cells reuse labels.
class CommentRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    CommentRows()
    {
        RCLabel measure(QRect(0, 0, 300, 100));
        for (int i = 0; i < 500; ++i) {
            auto parsed = std::make_shared<const RTLabelComponentsStructure>(
                RCLabel::extractTextStyle(convert(comment().left(200 + (i % 7) * 250))));
            measure.setComponentsAndPlainText(parsed);
            rows.push_back(parsed);
            heights.push_back(measure.optimumSize().height() + 10);
        }
    }
    int numberOfRowsInSection(ui::TableView *, int) override { return 500; }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override { return heights.at(ip.row); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override
    {
        ui::TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("comment"));
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, QStringLiteral("comment"));
            new RCLabel(QRect(10, 5, 300, 10), cell->contentView());
        }
        auto *label = cell->contentView()->findChild<RCLabel *>();
        label->setComponentsAndPlainText(rows.at(ip.row));
        label->setFrame(QRect(10, 5, 300, int(heights.at(ip.row)) - 10));
        return cell;
    }
    std::vector<std::shared_ptr<const RTLabelComponentsStructure>> rows;
    std::vector<qreal> heights;
};

void BM_ScrollCommentRows(benchmark::State &state)
{
    setUp();
    CommentRows rows;
    ui::TableView table;
    table.resize(320, 568);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    QCoreApplication::processEvents();
    const qreal end = table.maximumContentOffset().y();
    qreal y = 0;
    for (auto _ : state) {
        y += 40; // a fast flick's frame
        if (y > end)
            y = 0;
        table.setContentOffset(QPointF(0, y));
        table.viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScrollCommentRows)->Unit(benchmark::kMillisecond);

} // namespace
