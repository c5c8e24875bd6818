#pragma once

// The knockout by which a voter of a stock-pick vote keeps one of 2 to 10 stocks: two stocks at a
// time, keep one of them or reject both, until one is left.
//
// PickStockAlgorithm is the list and its cursor. The list object is shared with the picking
// screen, so the rotation at the end of a round with an odd number of stocks reorders the
// screen's list as well. A stock's `status` is 0 while it is in the running and not yet drawn in
// this round (or kept in it), 2 once drawn into the pair on screen or out.
//
// PickStockKnockout is the picking screen's side without widgets: the pair on screen, the count of
// eliminations and the progress, driven by keepLeft/keepRight/rejectBoth, so that any sequence of
// choices can be replayed. With fewer than two stocks no pair is ever drawn and no action moves on
// to voting.
#include "vote/RoraduroComponent.h"

#include <QString>

#include <memory>

class PickStockAlgorithm {
public:
    using SharedList = std::shared_ptr<RoraduroList>;

    void setTheAlgorithmData(SharedList list);
    SharedList dataArray() const { return m_dataArray; }
    int selectIndex() const { return m_selectIndex; }

    // The first running stock from the cursor on, marked drawn, the cursor after it; null (cursor
    // unchanged) when there is none.
    RoraduroItem getTheDataItem();
    // Whether fewer than two running stocks remain from the cursor on.
    bool checkIsNextTurn() const;
    // At the end of a round: the cursor back to 0, and with an odd total of at least two the whole
    // list rotated right by one. Mid-round it does nothing.
    void nextChooseStock();
    // The kept stock stays in the running.
    static void selectTheStock(const RoraduroItem &item);

private:
    SharedList m_dataArray = std::make_shared<RoraduroList>();
    int m_selectIndex = 0;
};

class PickStockKnockout {
public:
    static inline const QString LastPairToast = QStringLiteral("最后一组，不能放弃");

    enum class Outcome {
        Nothing,  // no pair on screen: the action is ignored
        NextPair, // a new pair is on screen
        Finished, // the kept stock is the choice (selectItem)
        LastPair, // "reject both" refused: the pair stays and one must be kept
    };

    // Takes the list (in reply order) and draws the first pair; false when none could be drawn.
    bool start(PickStockAlgorithm::SharedList list);
    Outcome keepLeft() { return keep(m_leftItem); }
    Outcome keepRight() { return keep(m_rightItem); }
    Outcome rejectBoth();

    // Draws the next pair; when two cannot be drawn, what was drawn goes back into the running and
    // the pair on screen stays.
    bool refreshPairStocks();

    RoraduroItem leftItem() const { return m_leftItem; }
    RoraduroItem rightItem() const { return m_rightItem; }
    RoraduroItem selectItem() const { return m_selectItem; }
    int selectCount() const { return m_selectCount; }
    int stockCount() const { return m_stockCount; }
    bool finished() const { return m_finished; }
    const PickStockAlgorithm &algorithm() const { return m_algorithm; }

    // Eliminations so far over the eliminations needed, in single precision (0 without a pair).
    float ratio() const;
    // "%ld%%" of the truncated ratio × 100.
    QString progressText() const { return progressText(ratio()); }
    static QString progressText(float ratio);

private:
    Outcome keep(const RoraduroItem &kept);

    PickStockAlgorithm m_algorithm;
    RoraduroItem m_leftItem;
    RoraduroItem m_rightItem;
    RoraduroItem m_selectItem;
    int m_selectCount = 0;
    int m_stockCount = 0;
    bool m_finished = false;
};
