#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariantList>

#include "KeptJson.h"

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;

// The stocks each stand-in user looked up, as a friend's stock-query history lists them: "ss"
// records of the user ({"msgId","msgType":"ss","msgTime","userId","fromUid","title","content"}),
// whose "content" is the queried stocks' short names with their codes in brackets, joined by ",".
// The stand-in's own people and the first demo account have 30 days of made-up records from the
// watch list (the same every time, none after now; an account someone signs in as has none), one of them naming a stock whose name holds another's beside that other; each account's
// own saved searches ("addSearchStock", "<codes>:<userId>") become records of that account at
// the time they arrive.
//
//   "getQueryStockByUserId" ("<userId>~<cursor>"): {"success":true,"msgDyList":[...]}: at most 10
//       records strictly older than the cursor ("yyyyMMddHHmmss"), newest first; an unknown user
//       has none. Without a session {"success":false}.
//   "addSearchStock" ("<code>,<code>...:<userId>"): {"success":true} when the codes are the
//       session user's own; another user's id is refused.
// With a file named, the saved searches are kept in it; without one, in memory only.
class StockQueryLog {
public:
    static constexpr int PageSize = 10;
    static constexpr int Days = 30;

    StockQueryLog(std::shared_ptr<AccountStore> accounts, std::shared_ptr<const SimulatedMarket> market,
                  const QString &filePath = QString());

    // Every record of the user, newest first.
    QVariantList recordsOf(const QString &userId, const QDateTime &chinaNow) const;
    static QVariantList pageOf(const QVariantList &records, const QString &cursor);
    // Records a saved search of the user; false when no code of it is known.
    bool addSearch(const QString &userId, const QStringList &codes, const QDateTime &chinaNow);
    // "name(CODE)" of a listed code; empty for an unknown one.
    QString named(const QString &code) const;

private:
    struct Search {
        QString id;
        QDateTime at;
        QStringList codes;
    };
    void save() const;
    QVariantMap record(const QString &userId, const QString &id, const QDateTime &at, const QStringList &codes) const;
    QStringList nestedPair() const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<const SimulatedMarket> m_market;
    QStringList m_nested; // two codes: the second's name holds the first's
    KeptJson m_kept;
    mutable QMutex m_mutex;
    QHash<QString, QList<Search>> m_saved; // user -> saved searches, oldest first
};

// `filePath`: where the saved searches are kept (none: in memory only).
std::shared_ptr<StockQueryLog> installStockQueryRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                       std::shared_ptr<const SimulatedMarket> market,
                                                       const QString &filePath = QString());
