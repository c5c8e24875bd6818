/*
 * Drives KlineArenaPlay, the rules of one round, without a room: resetRefresh reveals the next
 * bar, buyAction and sellAction trade at its close, and the hooks they call are logged as texts in
 * call order. A round starts with 100000 in cash, an opening trade puts as much of it as fits into
 * whole lots, and the score is a percentage. Trades are also marked on the bars, from which
 * createGameResultString builds the record. With 60 bars, step 60 closes a position that holds
 * lots and step 61 ends the round.
 */
#include "arena/KlineArenaPlay.h"

#include "support/KLineBars.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Every hook the room would answer, in order, as short texts.
struct HookLog : KlineArenaPlay::Host {
    QStringList events;
    void scoreChanged(float score) override { events << QString::asprintf("score %.2f", score); }
    void tradeButtonsChanged(int type) override { events << QStringLiteral("buttons %1").arg(type); }
    void positionChanged(int type) override { events << QStringLiteral("panel %1").arg(type); }
    void playSound(const QString &name) override { events << QStringLiteral("sound ") + name; }
    void chartRedraw(int count) override { events << QStringLiteral("chart %1").arg(count); }
    void playersPanel(int count) override { events << QStringLiteral("players %1").arg(count); }
    void hideFaceBubble() override { events << QStringLiteral("hide face"); }
    void gameOver() override { events << QStringLiteral("over"); }
    // Returns the log and empties it, so the next comparison sees only what followed.
    QStringList take() { return std::exchange(events, {}); }
    int countOf(const QString &event) const { return int(events.count(event)); }
};

// 60 trading days from 2024-03-01 on, closes as given (the rest at the last given close).
QList<KLine> bars(std::initializer_list<float> closes, int total = 60)
{
    QList<KLine> list;
    QDate day(2024, 3, 1);
    float close = 10.0f;
    auto it = closes.begin();
    for (int i = 0; i < total; ++i) {
        // 2024-03-01 is a Friday, so the second bar falls on Monday 2024-03-04; holidays are not
        // skipped.
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        // When the given closes run out, close keeps its last value for the rest of the bars.
        if (it != closes.end())
            close = *it++;
        list.append(qmxtest::klineBar(day.toString(QStringLiteral("yyyyMMdd")).toLongLong(), close, close, close, close));
        day = day.addDays(1);
    }
    return list;
}

class ArenaRulesTest : public ::testing::Test {
protected:
    void SetUp() override { play.setHost(&log); }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            play.resetRefresh();
    }
    KlineArenaPlay play;
    HookLog log;
};

TEST_F(ArenaRulesTest, WorkedExampleStepByStep)
{
    play.bars() = bars({10.00f, 11.00f, 9.90f});
    steps(1);
    play.buyAction();
    // 100000 / 10.00 / 100 shares a lot = 100 lots, which uses up the cash.
    EXPECT_EQ(play.volume, 100);
    EXPECT_FLOAT_EQ(play.overage, 0.0f);
    EXPECT_FLOAT_EQ(play.score, 0.0f);
    EXPECT_EQ(play.type, 1);
    EXPECT_EQ(play.bars()[0].b1s2, 1);
    EXPECT_EQ(play.bars()[0].type, 1);

    steps(1); // 11.00
    // 100 lots x 100 x 11.00 = 110000, which is 10 percent above the opening 100000.
    EXPECT_NEAR(play.score, 10.0f, 1e-4);
    EXPECT_NEAR(play.talAmount, 110000.0f, 0.01);
    EXPECT_NEAR(play.bars()[1].score, 10.0, 1e-4);

    play.sellAction(); // the close
    EXPECT_EQ(play.type, 0);
    EXPECT_EQ(play.volume, 0);
    EXPECT_NEAR(play.preScore, 10.0f, 1e-4);
    EXPECT_NEAR(play.overage, 110000.0f, 0.01);
    EXPECT_EQ(play.bars()[1].b1s2, 2);
    EXPECT_EQ(play.bars()[1].type, 0);

    play.sellAction(); // the short at 11.00
    EXPECT_EQ(play.type, -1);
    EXPECT_EQ(play.volume, 100);
    EXPECT_NEAR(play.overage, 0.0f, 0.01);
    // Opening the short carries the closed 10 over in preScore; the score moves on from there when
    // the close does.
    EXPECT_NEAR(play.preScore, 10.0f, 1e-4);
    EXPECT_NEAR(play.score, 10.0f, 1e-4);
    EXPECT_EQ(play.bars()[1].b1s2, 2);
    EXPECT_EQ(play.bars()[1].type, -1);

    steps(1); // 9.90: 10 + (-1 - 10) x (-1)
    // 100 lots at 9.90 are worth 99000, 1 percent under 100000. The short was opened at 10, so the
    // value moved by -11, and a short counts that with the sign turned: 10 + 11 = 21.
    EXPECT_NEAR(play.talAmount, 99000.0f, 0.01);
    EXPECT_NEAR(play.score, 21.0f, 1e-3);

    play.buyAction(); // the close of the short
    EXPECT_EQ(play.type, 0);
    // The short put in 110000 and gains the fall of 11000, so 121000 comes back.
    EXPECT_NEAR(play.overage, 121000.0f, 0.05);
    EXPECT_EQ(play.bars()[2].b1s2, 1);
    EXPECT_NEAR(play.bars()[2].score, 21.0, 1e-3);
}

TEST_F(ArenaRulesTest, HooksOfATradeAndAStep)
{
    play.bars() = bars({10.0f, 11.0f});
    steps(1);
    // The whole list is compared, so a changed order or an extra hook fails the test.
    EXPECT_EQ(log.take(), QStringList({"score 0.00", "players 1", "chart 1", "hide face"}));
    play.buyAction();
    EXPECT_EQ(log.take(),
              QStringList({"sound kline_quanbuy", "score 0.00", "buttons 1", "panel 1", "chart 1"}));
    play.sellAction();
    EXPECT_EQ(log.take(),
              QStringList({"score 0.00", "buttons 0", "sound kline_pingcang", "panel 0", "chart 1"}));
    // Switching the voice off drops the sound hook and leaves the others in their order.
    play.setProhibitPlayVoice(true);
    play.sellAction();
    EXPECT_EQ(log.take(), QStringList({"score 0.00", "buttons -1", "panel -1", "chart 1"}));
}

TEST_F(ArenaRulesTest, ATradeBeforeTheFirstBarDoesNothing)
{
    play.bars() = bars({10.0f});
    play.buyAction();
    play.sellAction();
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(play.type, 0);
    EXPECT_FLOAT_EQ(play.overage, 100000.0f);
    // nor with no bars at all
    KlineArenaPlay empty;
    empty.setHost(&log);
    // The count is set by hand, so a bar seems revealed while the list is empty; the trade must
    // still do nothing.
    empty.count = 1;
    empty.buyAction();
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(ArenaRulesTest, ABuyWhileLongAndASellWhileShortOnlyRefreshThePanel)
{
    play.bars() = bars({10.0f});
    steps(1);
    play.buyAction();
    log.take();
    const int volume = play.volume;
    play.buyAction();
    EXPECT_EQ(log.take(), QStringList({"panel 1"}));
    EXPECT_EQ(play.volume, volume);

    // The first sell closes the long, the second opens a short.
    play.sellAction();
    play.sellAction(); // short now
    log.take();
    play.sellAction();
    EXPECT_EQ(log.take(), QStringList({"panel -1"}));
}

TEST_F(ArenaRulesTest, OpeningKeepsTheScore)
{
    play.bars() = bars({10.0f, 12.0f});
    steps(1);
    play.buyAction();
    steps(1);
    play.sellAction(); // 20.00 closed
    ASSERT_NEAR(play.score, 20.0f, 1e-3);
    play.buyAction(); // a new long at 12.00
    EXPECT_NEAR(play.score, 20.0f, 1e-3);
    EXPECT_NEAR(play.preScore, 20.0f, 1e-3);
    EXPECT_EQ(play.volume, 100); // 120000 / 12 / 100
    EXPECT_EQ(play.bars()[1].b1s2, 1); // the second trade on the bar overwrites the first
}

TEST_F(ArenaRulesTest, ShortGainsWhenTheCloseFalls)
{
    play.bars() = bars({11.0f, 9.9f});
    // 110000 at 11.00 gives 100 lots again, so the fall to 9.90 leads to the same 21 as in the
    // worked example.
    play.overage = 110000.0f; // as after the worked example's first round
    play.preScore = 10.0f;
    play.score = 10.0f;
    steps(1);
    play.sellAction();
    steps(1);
    EXPECT_NEAR(play.score, 21.0f, 1e-3);
}

TEST_F(ArenaRulesTest, ACloseOfZeroHoldsNoLotsAndIsNotClosedAtBar60)
{
    // The last given close repeats, so all 60 bars close at 0 and there is no price to divide the
    // cash by.
    play.bars() = bars({0.0f});
    steps(1);
    play.buyAction();
    EXPECT_EQ(play.type, 1);
    EXPECT_EQ(play.volume, 0);
    EXPECT_FLOAT_EQ(play.overage, 100000.0f);
    steps(59);
    EXPECT_EQ(play.count, 60);
    EXPECT_EQ(play.type, 1); // the forced close needs lots
    EXPECT_EQ(play.bars()[59].b1s2, 0);
}

TEST_F(ArenaRulesTest, LotsAreTruncated)
{
    play.bars() = bars({30.0f});
    steps(1);
    play.buyAction();
    // 100000 / 30 / 100 = 33.3, cut to 33 lots; they cost 99000 and leave 1000.
    EXPECT_EQ(play.volume, 33);
    EXPECT_NEAR(play.overage, 1000.0f, 0.01);
}

TEST_F(ArenaRulesTest, FacesGoToTheNextBarAndNowhereAfterBar60)
{
    play.bars() = bars({10.0f});
    steps(3);
    play.setFace(2); // during bar 3
    steps(1);
    // The list counts from 0, so index 3 is the fourth bar, revealed by the step after setFace;
    // the pending face is then used up.
    EXPECT_EQ(play.bars()[3].face, 2);
    EXPECT_EQ(play.bars()[2].face, 0);
    EXPECT_EQ(play.face(), 0);
    steps(56);
    ASSERT_EQ(play.count, 60);
    log.take();
    play.setFace(4);
    steps(1); // the end
    EXPECT_EQ(log.take(), QStringList({"over"})); // pending face: the bubble stays
    for (const KLine &bar : play.bars())
        EXPECT_NE(bar.face, 4);
}

TEST_F(ArenaRulesTest, ATradeAfterBar60IsRecordedOnBar60)
{
    play.bars() = bars({10.0f});
    // Nothing is held at step 60, so the forced close has nothing to do and the buy that follows
    // stands.
    steps(60);
    play.buyAction();
    EXPECT_EQ(play.bars()[59].b1s2, 1);
    EXPECT_EQ(play.bars()[59].type, 1);
    steps(1);
    EXPECT_TRUE(play.isOver());
    play.sellAction(); // count 61: beyond the bars loaded
    EXPECT_EQ(play.bars()[59].b1s2, 1);
    EXPECT_EQ(play.type, 1);
}

TEST_F(ArenaRulesTest, ForcedCloseAtBar60ForALongAndAShort)
{
    for (int side : {1, -1}) {
        SCOPED_TRACE(side);
        KlineArenaPlay p;
        // From the third bar on the close stays at 12.00, so bar 60 lies 20 percent above the
        // entry.
        p.bars() = bars({10.0f, 10.0f, 12.0f});
        p.resetRefresh();
        side == 1 ? p.buyAction() : p.sellAction();
        // One step is already taken, so the loop starts at 1 and ends at a count of 60.
        for (int i = 1; i < 60; ++i)
            p.resetRefresh();
        EXPECT_EQ(p.count, 60);
        EXPECT_EQ(p.type, 0);
        EXPECT_EQ(p.volume, 0);
        // The forced close is marked like a trade by hand: 2 for the sell that ends a long, 1 for
        // the buy that ends a short.
        EXPECT_EQ(p.bars()[59].b1s2, side == 1 ? 2 : 1);
        EXPECT_EQ(p.bars()[59].type, 0);
        EXPECT_NEAR(p.score, side == 1 ? 20.0f : -20.0f, 1e-3);
        // The short loses what the price gains: 100000 - 20000 = 80000.
        EXPECT_NEAR(p.overage, side == 1 ? 120000.0f : 80000.0f, 0.05);
        p.resetRefresh();
        EXPECT_TRUE(p.isOver());
    }
}

TEST_F(ArenaRulesTest, TwoTradesOnOneBar)
{
    play.bars() = bars({10.0f});
    steps(1);
    play.buyAction();
    play.sellAction();
    EXPECT_EQ(play.bars()[0].b1s2, 2);
    play.buyAction();
    EXPECT_EQ(play.bars()[0].b1s2, 1);
}

TEST_F(ArenaRulesTest, TheResultRecordHasOneMemberPerBar)
{
    play.bars() = bars({10.0f, 10.5f, 11.0f});
    steps(1);
    play.buyAction();
    play.setFace(3);
    // These are steps 2 to 61: the face lands on the second bar, and step 60 sells the long at
    // 11.00, which gives the last bar its 2 and its 10.00.
    steps(60);
    const QJsonObject record = QJsonDocument::fromJson(play.createGameResultString().toUtf8()).object();
    ASSERT_EQ(record.size(), 60);
    // Each member is named by the date of its bar, so two bars of one date would share a member.
    const QJsonObject first = record.value(QString::number(play.bars()[0].stockdate)).toObject();
    EXPECT_EQ(first.value("b1s2").toInt(), 1);
    EXPECT_EQ(first.value("type").toInt(), 1);
    EXPECT_EQ(first.value("score").toString(), "0.00");
    EXPECT_EQ(first.value("face").toInt(), 0);
    const QJsonObject second = record.value(QString::number(play.bars()[1].stockdate)).toObject();
    EXPECT_EQ(second.value("score").toString(), "5.00"); // a text
    EXPECT_EQ(second.value("face").toInt(), 3);
    const QJsonObject last = record.value(QString::number(play.bars()[59].stockdate)).toObject();
    EXPECT_EQ(last.value("b1s2").toInt(), 2);
    EXPECT_EQ(last.value("score").toString(), "10.00");
}

TEST_F(ArenaRulesTest, ThePublicRoomsOptions)
{
    KlineArenaPlay::Options options;
    options.closeCashInSinglePrecision = true;
    options.tradeOnLastReceived = true;
    options.recordFaces = false;
    KlineArenaPlay p(options);
    p.bars() = bars({10.0f, 11.0f}, 2);
    // The count stands at bar 1, but tradeOnLastReceived puts the mark on the last bar in the
    // list, here index 1.
    p.count = 1; // bar 1 revealed, bar 2 already received
    p.buyAction();
    EXPECT_EQ(p.bars()[1].b1s2, 1);
    EXPECT_EQ(p.bars()[0].b1s2, 0);
    const QJsonObject record = QJsonDocument::fromJson(p.createGameResultString().toUtf8()).object();
    EXPECT_FALSE(record.value(QString::number(p.bars()[1].stockdate)).toObject().contains("face"));
}

TEST_F(ArenaRulesTest, StepsPastAShortLoadDoNotReadBeyondTheBars)
{
    play.bars() = bars({10.0f}, 5);
    steps(8);
    // The count runs on past the 5 bars, while playersPanel is not called for a sixth.
    EXPECT_EQ(play.count, 8);
    EXPECT_EQ(log.countOf("players 5"), 1);
    EXPECT_EQ(log.countOf("players 6"), 0);
}

} // namespace
