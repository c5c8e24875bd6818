// The share composers' parts: filing 2,000 Weibo accounts into the mention picker's 27 letter
// sections with the index (target 5 ms), and laying out 120 faces, the adaptive grid's fitting and
// the fixed grid's frames together (target 4 ms), and one keystroke into the share composer's
// 140-unit text with its count (target 2 ms).
#include "share/AtFriendsJsonParser.h"
#include "share/WBFaceAutoAdaptView.h"
#include "share/WBFaceView.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/NameSections.h"

#include <benchmark/benchmark.h>

#include <QLabel>

namespace {

// Builds the account list reply for n users in memory. Names come in three shapes, so that Latin,
// digit and Chinese first characters all have to be filed.
QVariantMap reply(int n)
{
    static const QString syllables = QStringLiteral("曾单乐江南价投短线小鹿老周看盘量化阿杰新手白王李张赵钱孙吴郑冯陈");
    QVariantList users;
    for (int i = 0; i < n; ++i) {
        QString name;
        if (i % 9 == 0)
            name = QStringLiteral("trader%1").arg(i);
        else if (i % 31 == 0)
            name = QStringLiteral("%1号选手").arg(i);
        else
            for (int k = 0; k < 2 + i % 3; ++k)
                name += syllables.at((i * 7 + k * 13) % syllables.size());
        users.append(QVariantMap{{QStringLiteral("name"), name},
                                 {QStringLiteral("profile_image_url"), QStringLiteral("http://127.0.0.1/avatar/%1_50.png").arg(i)}});
    }
    return {{QStringLiteral("users"), users}};
}

void BM_FileAccountsIntoSections2000(benchmark::State &state)
{
    // Built once outside the loop, so only reading the users, filing them and making the index
    // titles are timed.
    const QVariantMap source = reply(2000);
    for (auto _ : state) {
        const auto users = AtFriendsJsonParser::usersOf(source);
        const auto sections = AtFriendsJsonParser::fileIntoSections(*users);
        QList<qsizetype> sizes;
        for (const auto &s : sections)
            sizes.append(s.size());
        benchmark::DoNotOptimize(NameSections::indexTitles(sizes));
    }
}

void BM_LayOut120Faces(benchmark::State &state)
{
    for (auto _ : state) {
        // The fit is worked out anew in each pass, so its cost counts along with both layouts.
        const WBFaceAutoAdaptView::Fit fit = WBFaceAutoAdaptView::fit(568, 138);
        benchmark::DoNotOptimize(WBFaceAutoAdaptView::layoutFaces(120, fit, 568));
        benchmark::DoNotOptimize(WBFaceView::layoutFaces(120));
    }
}

void BM_KeystrokeCount140(benchmark::State &state)
{
    HPGrowingTextView view(QRect(10, 54, 300, 200));
    view.setMaxTextLimitCount(140);
    // Nine characters repeated 16 times give 144, cut to 139 so that one more keystroke lands
    // exactly on the limit of 140.
    const QString start = QStringLiteral("今天大盘放量上涨，").repeated(16).left(139);
    for (auto _ : state) {
        // Each pass must start again from 139 characters, since the previous keystroke filled the
        // text; the reset is kept off the clock.
        state.PauseTiming();
        view.setText(start);
        // Set after the text, because the position refers to it: the caret stands mid-text, with
        // 69 characters behind it.
        view.setSelectedRange(70, 0);
        state.ResumeTiming();
        view.insertText(QStringLiteral("涨"));
        benchmark::DoNotOptimize(view.count());
    }
    // Checks the text left by the last pass, 139 + 1.
    if (view.count() != 140)
        state.SkipWithError("the count is wrong");
}

} // namespace

BENCHMARK(BM_FileAccountsIntoSections2000)->Unit(benchmark::kMillisecond);
// Reported in microseconds, so the 4 ms target reads as 4000.
BENCHMARK(BM_LayOut120Faces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeCount140)->Unit(benchmark::kMicrosecond);
