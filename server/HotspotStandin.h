#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class SimulatedMarket;
class StandinServer;

// Hot-spot news of the stand-in: kArticleCount articles written from the simulated market's stock
// list, newest around the market's current China time, one every 53 minutes; the same for every
// account (the list is public). Four of them (ids 9000 to 9003) carry the home screen's headlines.
//   "newsSearch" "getArticleLast": the newest kPageSize articles, "pageSize" kPageSize, whatever
//        the cursor;
//   "newsSearch" "getArticleHis" ("updateTime"): the kPageSize articles strictly older;
//   "hotspot/pic" ("name"): the pictures the articles show (see picture()); 404 for another name,
//        "slow" after kSlowPictureMs.
// Articles: "publishTime" and "updateTime" as "yyyyMMddHHmmss"; half the list pictures come as
// "[qmx_img]=<url>", some articles have none; leads of 27, 28, 55, 56 and more characters (one with
// an emoji where a 27-character cut falls, one starting with a line feed); "commentNum" 0, "",
// 9999, 12345, 100000000 among plain counts. Bodies ("content", in article()): type 0 with
// pictures (one article shows every kind: 620 x 300 and 311 x 100 without sizes, 640 x 480 with
// width='640' height='480', one address twice, one that is missing, one slow), type 1 plain HTML,
// one of type 2.
class HotspotStandin {
public:
    static constexpr int kArticleCount = 45;
    static constexpr int kPageSize = 20;
    static constexpr int kSlowPictureMs = 1000;

    explicit HotspotStandin(std::shared_ptr<SimulatedMarket> market);

    // Every article as the list sends it (without "content"), newest first; pictures under `base`
    // ("http://127.0.0.1:port").
    QList<QVariantMap> articles(const QString &base) const;
    // One article with its "content"; nullopt for an unknown id.
    std::optional<QVariantMap> article(const QString &articleId, const QString &base) const;
    QVariantMap newestPage(const QString &base) const;
    QVariantMap olderPage(const QString &updateTime, const QString &base) const;

    // A picture by name: "list0".."list9" (150 x 120), "wide" (620 x 300), "narrow" (311 x 100),
    // "photo" (640 x 480), "chart" (600 x 360), "slow" (400 x 240); nullopt for another name.
    static std::optional<QByteArray> picture(const QString &name);
    static QString pictureUrl(const QString &base, const QString &name);

private:
    QList<QVariantMap> build(const QString &base, bool withContent) const;

    std::shared_ptr<SimulatedMarket> m_market;
};

std::shared_ptr<HotspotStandin> installHotspotStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market);
