/*
 * Replays scripted knockouts between stocks and compares the pairs shown, the progress labels, the
 * toasts and the winner with expected ones. play() starts a PickStockKnockout on a shared list,
 * turns the letters of a script into keepLeft, keepRight and rejectBoth, and collects what happens
 * in a Replay that the table is checked against. Further tests drive PickStockAlgorithm by itself
 * or look at the caller's list afterwards, since the knockout works on that same list and reorders
 * it when its size is odd.
 */
#include "vote/PickStockAlgorithm.h"

#include <gtest/gtest.h>

namespace {

// Stocks named by their reply position: A first.
PickStockAlgorithm::SharedList stocks(int count)
{
    auto list = std::make_shared<RoraduroList>();
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<RoraduroComponent>();
        // Counting on from 'A' gives single letters, so a pair reads as two of them; ten stocks
        // run from A to J.
        item->stockName = QString(QChar('A' + i));
        list->append(item);
    }
    return list;
}

QString pair(const PickStockKnockout &k)
{
    return k.leftItem() && k.rightItem() ? k.leftItem()->stockName + k.rightItem()->stockName : QString();
}

struct Replay {
    QStringList pairs;  // every pair shown, the first included
    QStringList labels; // the label after each action
    QStringList toasts;
    QString winner;
};

// Plays `actions` (L keep left, R keep right, X reject both) on `count` stocks.
Replay play(int count, const QString &actions, PickStockAlgorithm::SharedList list = nullptr)
{
    if (!list)
        list = stocks(count);
    PickStockKnockout k;
    Replay r;
    if (k.start(list))
        r.pairs << pair(k);
    for (QChar a : actions) {
        // X is the letter for rejecting both, but anything other than L and R lands there too.
        const PickStockKnockout::Outcome out = a == 'L' ? k.keepLeft() : a == 'R' ? k.keepRight() : k.rejectBoth();
        // A refused rejection leaves the same two on show, so it adds a toast and no pair.
        if (out == PickStockKnockout::Outcome::NextPair)
            r.pairs << pair(k);
        if (out == PickStockKnockout::Outcome::LastPair)
            r.toasts << PickStockKnockout::LastPairToast;
        if (out == PickStockKnockout::Outcome::Finished)
            r.winner = k.selectItem()->stockName;
        r.labels << k.progressText();
    }
    return r;
}

struct Case {
    int count;
    const char *actions;
    QStringList pairs;
    QStringList labels;
    QStringList toasts;
    QString winner;
};

} // namespace

TEST(Knockout, ReplaysOfChoices)
{
    const QString last = PickStockKnockout::LastPairToast;
    // A label is the stocks already out over count - 1, cut to whole percent: with 4 stocks, X
    // drops two at once and gives 2/3, "66%", and the next L gives 3/3. A rejection that would
    // leave fewer than two is refused and the label stays. An even list keeps its order even when
    // a round has an odd number left: 6 stocks with RRRRR leave B, D and F, shown as BD and then
    // DF. With 5 stocks, E comes to the front instead and meets A.
    const QList<Case> cases = {
        {2, "L", {"AB"}, {"100%"}, {}, "A"},
        {2, "R", {"AB"}, {"100%"}, {}, "B"},
        {2, "XR", {"AB"}, {"0%", "100%"}, {last}, "B"},
        {3, "LL", {"AB", "CA"}, {"50%", "100%"}, {}, "C"},
        {3, "LR", {"AB", "CA"}, {"50%", "100%"}, {}, "A"},
        // Rejecting A and B would leave C alone; the list has rotated, so keeping A shows C–A.
        {3, "XLL", {"AB", "CA"}, {"0%", "50%", "100%"}, {last}, "C"},
        // Keeping B instead after the refusal: B waited at the end and comes first.
        {3, "XRR", {"AB", "BC"}, {"0%", "50%", "100%"}, {last}, "C"},
        {4, "LXLL", {"AB", "CD", "AC"}, {"33%", "33%", "66%", "100%"}, {last}, "A"},
        {4, "RRR", {"AB", "CD", "BD"}, {"33%", "66%", "100%"}, {}, "D"},
        {4, "XL", {"AB", "CD"}, {"66%", "100%"}, {}, "C"},
        {5, "LLLL", {"AB", "CD", "EA", "EC"}, {"25%", "50%", "75%", "100%"}, {}, "E"},
        {6, "RRRRR", {"AB", "CD", "EF", "BD", "DF"}, {"20%", "40%", "60%", "80%", "100%"}, {}, "F"},
        {6, "XLLL", {"AB", "CD", "EF", "CE"}, {"40%", "60%", "80%", "100%"}, {}, "C"},
        {10, "LLLLLLLLL", {"AB", "CD", "EF", "GH", "IJ", "AC", "EG", "AE", "AI"},
         {"11%", "22%", "33%", "44%", "55%", "66%", "77%", "88%", "100%"}, {}, "A"},
        {10, "RRRRRRRRR", {"AB", "CD", "EF", "GH", "IJ", "BD", "FH", "DH", "HJ"},
         {"11%", "22%", "33%", "44%", "55%", "66%", "77%", "88%", "100%"}, {}, "J"},
    };
    for (const Case &c : cases) {
        const Replay r = play(c.count, QString::fromLatin1(c.actions));
        const std::string what = std::to_string(c.count) + " " + c.actions;
        EXPECT_EQ(r.pairs, c.pairs) << what;
        EXPECT_EQ(r.labels, c.labels) << what;
        EXPECT_EQ(r.toasts, c.toasts) << what;
        EXPECT_EQ(r.winner, c.winner) << what;
    }
}

TEST(Knockout, OddRoundsRotateTheSharedListInPlace)
{
    const auto list = stocks(3);
    // The copy keeps the old order of the same shared records, so the comparisons below are by
    // identity and not by name.
    const RoraduroList before = *list;
    PickStockKnockout k;
    ASSERT_TRUE(k.start(list));
    EXPECT_EQ(k.keepLeft(), PickStockKnockout::Outcome::NextPair);
    ASSERT_EQ(list->size(), 3);
    // The same records, C moved to the front.
    EXPECT_EQ(list->at(0), before.at(2));
    EXPECT_EQ(list->at(1), before.at(0));
    EXPECT_EQ(list->at(2), before.at(1));
    EXPECT_EQ(k.algorithm().dataArray(), list);

    const auto even = stocks(4);
    const RoraduroList evenBefore = *even;
    // An even list goes through two rounds here, and its order is as before at the end.
    play(4, "LLL", even);
    EXPECT_EQ(*even, evenBefore);
}

TEST(Knockout, AlgorithmSteps)
{
    PickStockAlgorithm algorithm;
    const auto list = stocks(3);
    algorithm.setTheAlgorithmData(list);
    // One record left is enough to end a round: of three, none taken gives false and two taken
    // gives true, as the third has no partner.
    EXPECT_FALSE(algorithm.checkIsNextTurn());
    const RoraduroItem a = algorithm.getTheDataItem();
    EXPECT_EQ(a->stockName, "A");
    EXPECT_EQ(a->status, 2);
    EXPECT_EQ(algorithm.selectIndex(), 1);
    algorithm.nextChooseStock(); // mid-round: nothing
    EXPECT_EQ(algorithm.selectIndex(), 1);
    algorithm.getTheDataItem();
    EXPECT_TRUE(algorithm.checkIsNextTurn());
    algorithm.getTheDataItem();
    EXPECT_EQ(algorithm.getTheDataItem(), nullptr);
    EXPECT_EQ(algorithm.selectIndex(), 3);
    // Taken records carry status 2, and selecting one sets it back to 0.
    PickStockAlgorithm::selectTheStock(a);
    EXPECT_EQ(a->status, 0);
    // At index 3 the round is over, so this time the call takes effect: the index returns to 0 and
    // the last record, C, moves to the front.
    algorithm.nextChooseStock();
    EXPECT_EQ(algorithm.selectIndex(), 0);
    EXPECT_EQ(list->first()->stockName, "C");
}

TEST(Knockout, FewerThanTwoStocksNeverMoveOnToVoting)
{
    for (int count : {0, 1}) {
        PickStockKnockout k;
        EXPECT_FALSE(k.start(stocks(count))) << count;
        EXPECT_EQ(k.leftItem(), nullptr);
        // Member pointers run the three actions through the same check; none may report a move
        // when no pair was started.
        for (auto action : {&PickStockKnockout::keepLeft, &PickStockKnockout::keepRight, &PickStockKnockout::rejectBoth})
            EXPECT_EQ((k.*action)(), PickStockKnockout::Outcome::Nothing) << count;
        EXPECT_EQ(k.selectItem(), nullptr);
        EXPECT_FALSE(k.finished());
        // For one stock count - 1 is zero, and the label still has to come out as "0%".
        EXPECT_EQ(k.progressText(), "0%");
    }
    // After the end nothing moves either.
    PickStockKnockout k;
    k.start(stocks(2));
    EXPECT_EQ(k.keepLeft(), PickStockKnockout::Outcome::Finished);
    EXPECT_EQ(k.keepRight(), PickStockKnockout::Outcome::Nothing);
    EXPECT_EQ(k.selectItem()->stockName, "A");
}

// Cutting rather than rounding keeps "100%" for the end: 2/3 gives 66, not 67, and 0.999 gives 99.
TEST(Knockout, ProgressLabelTruncates)
{
    struct Case {
        float ratio;
        const char *label;
    };
    for (const Case &c : {Case{0.0f, "0%"}, Case{1.0f / 3.0f, "33%"}, Case{2.0f / 3.0f, "66%"}, Case{1.0f / 9.0f, "11%"},
                          Case{0.999f, "99%"}, Case{1.0f, "100%"}})
        EXPECT_EQ(PickStockKnockout::progressText(c.ratio), c.label) << c.ratio;
}
