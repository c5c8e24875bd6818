#pragma once

#include "market/KLine.h"

#include <QList>
#include <QString>

// The rules of the K-line arena's game, without a screen: a player starts with 100000 in cash,
// bars are revealed one per step, and on a revealed bar he may put all his money into a long or a
// short position or close the one he holds, always at that bar's close. The score is the gain in
// percent of the starting capital, worked out in single precision exactly as the phones of the
// other players work it out, so that a replayed record shows the same numbers everywhere.
//
// The bars are the chart's list (oldest first; not owned while attached with setBars()). Trades
// and steps write the play's marks into them: b1s2 (the last trade on the bar: 1 buy, 2 sell),
// type (the position after the bar), score (the score after it) and face (the face picked during
// the bar before). createGameResultString() turns those marks into the record that is uploaded
// and replayed to later players.
//
// What the room shows in answer (score label, buttons, position panel, sounds, the chart, the
// players' panel, the face bubble, the end) goes through a Host; every hook is optional.
class KlineArenaPlay {
public:
    static constexpr float Capital = 100000.0f;
    static constexpr int BarsPerGame = 60;

    class Host {
    public:
        virtual ~Host() = default;
        // The score changed (or was valued again).
        virtual void scoreChanged(float /*score*/) {}
        // The trade buttons for the position now held: 0 none, 1 long, -1 short.
        virtual void tradeButtonsChanged(int /*type*/) {}
        // After every buy or sell, also one that changed nothing.
        virtual void positionChanged(int /*type*/) {}
        // A sound cue (only while sounds are on).
        virtual void playSound(const QString & /*name*/) {}
        // The chart shows bars 1 to count (after a step, and after a trade).
        virtual void chartRedraw(int /*count*/) {}
        // The other players' panel for bar `count`.
        virtual void playersPanel(int /*count*/) {}
        // The player's face bubble goes (no face is pending).
        virtual void hideFaceBubble() {}
        // The step after the last bar: the game is over.
        virtual void gameOver() {}
    };

    // The public arena's room plays the same rules with three differences.
    struct Options {
        bool closeCashInSinglePrecision = false; // the cash after a close, computed in float
        bool tradeOnLastReceived = false;        // trades go to the last bar received, not bar `count`
        bool recordFaces = true;                 // the result record carries "face"
    };

    KlineArenaPlay() = default;
    explicit KlineArenaPlay(Options options) : m_options(options) {}

    void setHost(Host *host) { m_host = host; }
    // Attaches the chart's bars (null: the object's own list).
    void setBars(QList<KLine> *bars) { m_bars = bars; }
    QList<KLine> &bars() { return m_bars ? *m_bars : m_ownBars; }
    const QList<KLine> &bars() const { return m_bars ? *m_bars : m_ownBars; }
    void setProhibitPlayVoice(bool off) { m_prohibitPlayVoice = off; }
    bool prohibitPlayVoice() const { return m_prohibitPlayVoice; }
    const Options &options() const { return m_options; }

    // Back to the start of a game: no bar revealed, no position, the whole capital in cash.
    void reset();

    // The room's operations.
    void buyAction();
    void sellAction();
    void resetRefresh();
    QString createGameResultString() const;

    // The face the player picked during the current bar (1 to 4; 0 none): the next step writes it.
    void setFace(int face) { m_face = face; }

    int count = 0;
    int type = 0;
    int volume = 0;
    float overage = Capital;
    float talAmount = 0.0f;
    float preScore = 0.0f;
    float score = 0.0f;
    int face() const { return m_face; }

    // The game has ended (the step after the last bar ran).
    bool isOver() const { return count > BarsPerGame; }

private:
    // The bar traded on, or null when no bar may be traded (the common guard).
    KLine *tradeBar();
    void valuation(const KLine &bar);
    void closePosition(KLine &bar, int mark);
    void openPosition(KLine &bar, int newType, int mark, const QString &sound);
    void sound(const QString &name);

    Options m_options;
    Host *m_host = nullptr;
    QList<KLine> *m_bars = nullptr;
    QList<KLine> m_ownBars;
    bool m_prohibitPlayVoice = false;
    int m_face = 0;
    Host m_silent;

    Host &host() { return m_host ? *m_host : m_silent; }
};
