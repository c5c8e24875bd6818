#pragma once

#include "SimulatedMarket.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <utility>

class StandinServer;

// The home screen's side of the stand-in: the message cards of each account, the client
// information with its announcement, the push-token registration and the cards' logos.
//
// Cards are made, the same for the same market and user every time, at fixed China times of the
// last ten trading days (weekdays): a closing summary of the simulated market's day at 15:30 with
// the day's top movers as rows, a newspaper card at 08:30 and a community card at 12:00; only those
// whose time has come are served. A card's content is a JSON text with a "list" of 2 to 4 rows;
// cards and rows name the screens they open in "pview" with their parameters as JSON text in
// "params". Every card is addressed to the requesting account ("userId").
class HomeCards {
public:
    explicit HomeCards(std::shared_ptr<SimulatedMarket> market);

    // The cards of a user at a China time, newest first; logos point at `logoBase`
    // ("http://127.0.0.1:port").
    QVariantList cards(const QString &userId, const QDateTime &chinaNow, const QString &logoBase) const;
    // The two headline cards of the "hotList".
    QVariantList headlines(const QDateTime &chinaNow, const QString &logoBase) const;
    // The reply of "getHomeNewList": at most 20 cards strictly newer than msgTime, newest first,
    // and the headlines.
    QVariantMap newList(const QString &userId, const QString &msgTime, const QDateTime &chinaNow,
                        const QString &logoBase) const;
    // The reply of "getMoreHisHomeList": at most 10 cards strictly older than msgTime.
    QVariantMap moreList(const QString &userId, const QString &msgTime, const QDateTime &chinaNow,
                         const QString &logoBase) const;

    // The (title, lead) of the four headline rows, in order: their articles are 9000 to 9003.
    static QList<std::pair<QString, QString>> headlineTexts();

    // The announcement of "getClientInfo" at a time: served while the client names an older one.
    static QVariantMap placard(const QDateTime &chinaNow);
    // The PNG logo of a card kind ("market", "paper", "talk", "news"; another name gives the
    // neutral one): a 140-pixel rounded tile in the kind's colour with a drawing of the kind.
    static QByteArray logoPng(const QString &name);

    const SimulatedMarket &market() const { return *m_market; }

private:
    std::shared_ptr<SimulatedMarket> m_market;
};

// The routes "getHomeNewList" and "getMoreHisHomeList" (per account: the session's user, or the
// "userId" of a stand-in without accounts; none is refused), "getClientInfo", "user/push" and
// "home/logo".
void installHomeRoutes(StandinServer &server, std::shared_ptr<SimulatedMarket> market);
