/*
 * Keeps one process-wide set of a player's stocks and accounts. Access compares the session's user
 * with the stored owner and empties everything when they differ, and stock records change together
 * with their key text.
 */
#include "investor/InvestorCache.h"

#include "core/Session.h"
#include "investor/InvestorParsers.h"
#include "platform/ProcessState.h"

InvestorCache &InvestorCache::getInvestorCache()
{
    static InvestorCache cache;
    static const bool droppable = (platform::processstate::add([] { cache.clear(); }), true);
    Q_UNUSED(droppable)
    const QString user = Session::current().userId();
    if (user != cache.m_owner) {
        cache.clear();
        // Set after clear(), which empties m_owner too.
        cache.m_owner = user;
    }
    return cache;
}

void InvestorCache::clear()
{
    removeAllStock();
    m_stockAccount.reset();
    m_fundAccount.reset();
    m_owner.clear();
}

void InvestorCache::removeAllStock()
{
    m_stockArray.clear();
    m_allStockString.clear();
}

void InvestorCache::appendStock(std::shared_ptr<StockList> stock)
{
    if (!stock)
        return;
    // Read before the move below empties stock; sfdm "A" then "B" gives "A,B,".
    m_allStockString += stock->sfdm + QLatin1Char(',');
    m_stockArray.append(std::move(stock));
}

void InvestorCache::rebuildStocks(const QVariantList &elements, StockListParser &parser)
{
    removeAllStock();
    for (const QVariant &element : elements)
        appendStock(parser.parser(element.toMap()));
}
