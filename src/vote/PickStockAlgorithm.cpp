/*
 * Runs a knockout over a shared list of stocks. PickStockAlgorithm draws running stocks from a
 * cursor, and PickStockKnockout asks it for two at a time, puts a kept stock back into the running
 * and lets the round turn over before drawing again. The `status` on each shared record carries
 * the state between them, so a kept stock must be released before the next draw.
 */
#include "vote/PickStockAlgorithm.h"

#include <algorithm>
#include <utility>

void PickStockAlgorithm::setTheAlgorithmData(SharedList list)
{
    // A null list becomes an empty one, because the other methods dereference m_dataArray
    // unchecked.
    m_dataArray = list ? std::move(list) : std::make_shared<RoraduroList>();
    m_selectIndex = 0;
}

RoraduroItem PickStockAlgorithm::getTheDataItem()
{
    const RoraduroList &list = *m_dataArray;
    for (int i = std::max(0, m_selectIndex); i < list.size(); ++i) {
        const RoraduroItem &item = list.at(i);
        if (item && item->status == 0) {
            item->status = 2;
            m_selectIndex = i + 1;
            return item;
        }
    }
    return nullptr;
}

bool PickStockAlgorithm::checkIsNextTurn() const
{
    const RoraduroList &list = *m_dataArray;
    int running = 0;
    for (int i = std::max(0, m_selectIndex); i < list.size(); ++i) {
        if (list.at(i) && list.at(i)->status == 0 && ++running == 2)
            return false;
    }
    return true;
}

void PickStockAlgorithm::nextChooseStock()
{
    if (!checkIsNextTurn())
        return;
    m_selectIndex = 0;
    RoraduroList &list = *m_dataArray;
    const qsizetype n = list.size();
    // n counts the eliminated stocks too. With A to E, E is left over after AB and CD; the list
    // becomes E A B C D, so E meets the survivor of AB.
    if (n >= 2 && n % 2 == 1) {
        // The stock that waited at the end of the round is drawn first in the next one.
        for (qsizetype i = n - 1; i > 0; --i)
            list.swapItemsAt(i, i - 1);
    }
}

void PickStockAlgorithm::selectTheStock(const RoraduroItem &item)
{
    if (item)
        item->status = 0;
}

bool PickStockKnockout::start(PickStockAlgorithm::SharedList list)
{
    m_algorithm.setTheAlgorithmData(std::move(list));
    m_stockCount = int(m_algorithm.dataArray()->size());
    m_selectCount = 0;
    m_leftItem.reset();
    m_rightItem.reset();
    m_selectItem.reset();
    m_finished = false;
    return refreshPairStocks();
}

bool PickStockKnockout::refreshPairStocks()
{
    RoraduroItem first = m_algorithm.getTheDataItem();
    RoraduroItem second = m_algorithm.getTheDataItem();
    if (first && second) {
        m_leftItem = std::move(first);
        m_rightItem = std::move(second);
        return true;
    }
    // Whatever this step drew goes back into the running.
    if (first)
        first->status = 0;
    if (second)
        second->status = 0;
    return false;
}

PickStockKnockout::Outcome PickStockKnockout::keep(const RoraduroItem &kept)
{
    if (m_finished || !m_leftItem || !m_rightItem || !kept)
        return Outcome::Nothing;
    ++m_selectCount;
    PickStockAlgorithm::selectTheStock(kept);
    m_algorithm.nextChooseStock();
    // `kept` refers to m_leftItem or m_rightItem itself, so it must be copied before
    // refreshPairStocks() overwrites both.
    m_selectItem = kept;
    if (refreshPairStocks())
        return Outcome::NextPair;
    m_finished = true;
    return Outcome::Finished;
}

PickStockKnockout::Outcome PickStockKnockout::rejectBoth()
{
    if (m_finished || !m_leftItem || !m_rightItem)
        return Outcome::Nothing;
    m_algorithm.nextChooseStock();
    if (refreshPairStocks()) {
        // Counted only once a new pair is drawn; a refused rejection leaves the progress alone.
        m_selectCount += 2;
        return Outcome::NextPair;
    }
    return Outcome::LastPair;
}

float PickStockKnockout::ratio() const
{
    if (m_stockCount < 2)
        return 0.0f;
    // Five stocks need four eliminations, so one keep gives 0.25 and one rejection of both 0.5.
    return float(m_selectCount) / float(m_stockCount - 1);
}

QString PickStockKnockout::progressText(float ratio)
{
    const float percent = ratio * 100.0f;
    return QString::asprintf("%ld%%", long(percent));
}
