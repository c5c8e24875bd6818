// The investor game's comment board: 300 comments (text with faces, links and mentions, voice rows
// mixed, at the list's size 320 x 459) scroll at 4 ms a frame or less (steps of 3, 60 and 300
// points), with the row heights measured once per comment as the board keeps them.
#include "support/TableScroll.h"

#include "bundle/BundleData.h"
#include "investor/InvestorBoardCells.h"
#include "investor/InvestorParsers.h"
#include "platform/Animation.h"
#include "platform/TableView.h"
#include "text/RCLabel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kComments = 300;

struct Home {
    Home()
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        qmxInitBundleData();
        ui::setAnimationsEnabled(false);
    }
    QTemporaryDir dir;
};

// The board's rows as the screen shows them: parsed once, heights measured once and kept.
class Board : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    Board()
    {
        CommentParser parser;
        for (int i = 0; i < kComments; ++i) {
            QVariantMap row{{"commentId", QString::number(5000 + i)},
                            {"userId", QString::number(10001 + i % 5)},
                            {"name", QStringLiteral("股友%1").arg(i % 5)},
                            {"createTime", QStringLiteral("202603%1093000").arg(10 - i % 9, 2, 10, QLatin1Char('0'))}};
            if (i % 4 == 3) {
                row.insert("content", QStringLiteral("[语音]"));
                row.insert("fUrl", QStringLiteral("[qmx_voice]=http://127.0.0.1:1/qmx/?getVoice=v%1.mp3,%2").arg(i).arg(3 + i % 50));
            } else {
                row.insert("content", QStringLiteral("净值稳步上涨[微笑]，$浦发银行(SH600000)$ 拿得住 http://www.example.com/%1 ")
                                          .arg(i)
                                          .repeated(1 + i % 3));
            }
            comments.append(parser.parser(row));
        }
        for (const auto &c : comments)
            InvestorCommentCell::rowHeight(*c, measure);
    }
    int numberOfRowsInSection(ui::TableView *, int) override { return kComments; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override
    {
        auto *cell = static_cast<InvestorCommentCell *>(table->dequeueReusableCell(InvestorCommentCell::Identifier));
        if (!cell)
            cell = new InvestorCommentCell;
        // Voices only named, as no server answers here.
        cell->fill(*comments.at(path.row), true, false);
        return cell;
    }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override
    {
        return InvestorCommentCell::rowHeight(*comments.at(path.row), measure);
    }

    RCLabel measure;
    QList<std::shared_ptr<Comment>> comments;
};

void boardScroll(benchmark::State &state)
{
    static Home home;
    Board rows;
    ui::TableView table;
    table.resize(320, 459);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    table.show();
    QCoreApplication::processEvents();
    benchsupport::scrollFrames(state, &table);
}

} // namespace

BENCHMARK(boardScroll)->Arg(3)->Arg(60)->Arg(300)->Unit(benchmark::kMicrosecond);
