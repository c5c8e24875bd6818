#pragma once

#include "market/StockListing.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

class AccountStore;
class StandinServer;

// The community topics of the stand-in ("squareTopic" / "getTopicSquare" on the main API): every
// listed stock's six digits name a topic with kPostCount posts, written by the account store's
// users (or two stand-in authors while it has none), newest first. Some posts mention a stock
// ("$浦发银行(SH600000)$"), carry quotes, markup or emoji, one shares an article. The posts are the
// same for the same topic every time; their times count back from a fixed afternoon.
//
// Paging: the posts older than "updateTime" (a "yyyyMMddHHmmss" text; "99999999999999" for the
// newest), "num" of them (20 when it is no number, at most 50). A topic that no stock names has no
// posts.
class TopicSquare {
public:
    static constexpr int kPostCount = 30;
    static constexpr int kDefaultPage = 20;
    static constexpr int kMaxPage = 50;

    TopicSquare(QList<StockListingEntry> listing, std::shared_ptr<AccountStore> accounts);

    // Every post of a topic, newest first.
    QVariantList posts(const QString &topicName) const;
    // One page: the posts older than `updateTime`, at most `num`.
    QVariantList page(const QString &topicName, const QString &updateTime, const QString &num) const;

private:
    QList<StockListingEntry> m_listing;
    std::shared_ptr<AccountStore> m_accounts;
};

// Puts the topic posts on a stand-in.
std::shared_ptr<TopicSquare> installTopicSquare(StandinServer &server, QList<StockListingEntry> listing,
                                                std::shared_ptr<AccountStore> accounts);
