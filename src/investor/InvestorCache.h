#pragma once

#include "investor/InvestorRecords.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

class StockListParser;

// The signed-in player's game state, shared by the game's screens for the life of the process:
// the two accounts, the held stocks and the quote-key text that the quote polling sends.
//
// Invariant: allStockString lists exactly stockArray's records, in order, each sfdm followed by ","
// (the last comma kept). Every writer goes through removeAllStock() and appendStock() (or
// rebuildStocks(), which does both), never through the fields one by one.
//
// The cache belongs to the user who was signed in when it was filled: when the session's user is
// another (signed out, or someone else signed in) the next getInvestorCache() answers it empty, so
// no screen shows or sends the previous player's accounts. Main thread only.
class InvestorCache {
public:
    static InvestorCache &getInvestorCache();

    const QList<std::shared_ptr<StockList>> &stockArray() const { return m_stockArray; }
    const QString &allStockString() const { return m_allStockString; }

    std::shared_ptr<MyAccount> stockAccount() const { return m_stockAccount; }
    void setStockAccount(std::shared_ptr<MyAccount> account) { m_stockAccount = std::move(account); }
    std::shared_ptr<MyAccount> fundAccount() const { return m_fundAccount; }
    void setFundAccount(std::shared_ptr<MyAccount> account) { m_fundAccount = std::move(account); }

    // Empties the held stocks and the quote-key text together.
    void removeAllStock();
    void appendStock(std::shared_ptr<StockList> stock);
    // The held stocks anew from a reply's "stockList" elements, in reply order (an element that is
    // not an object reads as a record of defaults, as the parser reads it).
    void rebuildStocks(const QVariantList &elements, StockListParser &parser);

private:
    InvestorCache() = default;
    void clear();

    QString m_owner; // the user id the cache was last read for
    QList<std::shared_ptr<StockList>> m_stockArray;
    QString m_allStockString;
    std::shared_ptr<MyAccount> m_stockAccount;
    std::shared_ptr<MyAccount> m_fundAccount;
};
