/*
 * Turns reply variants into the records the contest screens show. Small readers each take one
 * element, and the list methods run them over an array in reply order. parseDetailRows builds the
 * detail page as a flat run of rows whose order is the display order and whose level tells the
 * kinds apart. A level has meaning only together with the status: level 0 is the challenger in
 * status 0, the dates in status 1 and a player in status 2. The methods are const and keep no
 * state between calls.
 */
#include "pk/StockPKJsonParser.h"

namespace {

// Keys read by more than one method are named here; keys private to one record stay as literals
// where they are read.
const QString kName = QStringLiteral("name");
const QString kHeadurl = QStringLiteral("headurl");
const QString kUserId = QStringLiteral("userId");
const QString kVip = QStringLiteral("isVip");
const QString kSdesc = QStringLiteral("sdesc");
const QString kFullcode = QStringLiteral("fullcode");

} // namespace

StockPKIndexItem StockPKJsonParser::parseStockPKItem(const QVariant &element) const
{
    StockPKIndexItem item;
    item.desc = stringParser(element, QStringLiteral("desc"));
    item.kartellId = stringParser(element, QStringLiteral("kartellId"));
    item.times = stringParser(element, QStringLiteral("times"));
    item.parts = stringParser(element, QStringLiteral("parts"));
    item.status = intParser(element, QStringLiteral("status"));
    return item;
}

QList<StockPKIndexItem> StockPKJsonParser::parseStockPKIndexList(const QVariant &reply) const
{
    QList<StockPKIndexItem> items;
    for (const QVariant &element : arrayParser(reply, QStringLiteral("list")))
        items.append(parseStockPKItem(element));
    return items;
}

StockPKDetailItem StockPKJsonParser::parseReviewItem(const QVariant &element) const
{
    StockPKDetailItem item;
    item.desc = stringParser(element, QStringLiteral("desc"));
    item.headurl = stringParser(element, kHeadurl);
    item.name = stringParser(element, kName);
    item.time = stringParser(element, QStringLiteral("time"));
    item.userLevel = longParser(element, kVip);
    item.userId = stringParser(element, kUserId);
    item.fUrl = stringParser(element, QStringLiteral("fUrl"));
    // The marker may stand anywhere in the text, not only at the start; whatever precedes it stays
    // in front of the URL.
    const qsizetype marker = item.fUrl.indexOf(stockpk::VoiceMarker);
    if (item.fUrl.isEmpty() || marker < 0)
        return item;
    // Works on a copy, so that fUrl keeps its full text if the split below does not fit.
    QString rest = item.fUrl;
    // Removes the marker and the one character after it. With the marker at 0, "[qmx_voice]#a,5"
    // loses 11 + 1 characters and leaves "a,5", which gives URL "a" and length "5".
    rest.remove(marker, stockpk::VoiceMarker.size() + 1);
    const QStringList parts = rest.split(QLatin1Char(','));
    // Exactly one comma is required. With none, or with a second one inside the URL, the review
    // stays a text review and its type is not set.
    if (parts.size() == 2) {
        item.type = stockpk::VoiceMarker;
        item.fUrl = parts.at(0);
        item.voiceLength = parts.at(1);
    }
    return item;
}

// Reads "vlist" in small letters, while parseDetailList reads "vList"; map keys are
// case-sensitive, so the two methods are not interchangeable.
QList<StockPKDetailItem> StockPKJsonParser::parseReviewList(const QVariant &reply) const
{
    QList<StockPKDetailItem> reviews;
    for (const QVariant &element : arrayParser(reply, QStringLiteral("vlist")))
        reviews.append(parseReviewItem(element));
    return reviews;
}

// The caller supplies the level because the same player record is level 1 in status 1 and level 0
// in status 2.
StockPKDetailItem StockPKJsonParser::playerItem(const QVariant &element, int level) const
{
    StockPKDetailItem item;
    item.level = level;
    item.headurl = stringParser(element, kHeadurl);
    item.name = stringParser(element, kName);
    item.score = doubleParser(element, QStringLiteral("score"));
    item.sdesc = stringParser(element, kSdesc);
    item.fullcode = stringParser(element, kFullcode);
    item.userLevel = longParser(element, kVip);
    item.userId = stringParser(element, kUserId);
    return item;
}

QList<StockPKDetailItem> StockPKJsonParser::parseDetailRows(const QVariant &reply, int pkStatus) const
{
    QList<StockPKDetailItem> rows;
    // A reply that is no map becomes an empty one, yet the fixed rows are still added: status 0
    // then gives four rows, status 1 two and status 2 one. A caller cannot take a non-empty result
    // as proof of a good reply.
    const QVariantMap top = reply.toMap();
    switch (pkStatus) {
    // Order: challenger, period, award, the accept row if wanted, then the players. The first
    // three come from "entity", the rest from the top of the reply.
    case 0: {
        const QVariantMap entity = dictionaryParser(top, QStringLiteral("entity"));
        StockPKDetailItem challenger;
        challenger.level = 0;
        challenger.name = stringParser(entity, kName);
        challenger.desc = stringParser(entity, QStringLiteral("desc"));
        challenger.sdesc = stringParser(entity, kSdesc);
        challenger.headurl = stringParser(entity, kHeadurl);
        challenger.fullcode = stringParser(entity, kFullcode);
        challenger.userLevel = longParser(entity, kVip);
        challenger.userId = stringParser(entity, kUserId);
        rows.append(challenger);
        StockPKDetailItem period;
        period.level = 1;
        period.tdesc = stringParser(entity, QStringLiteral("tdesc"));
        rows.append(period);
        StockPKDetailItem award;
        award.level = 2;
        award.adesc = stringParser(entity, QStringLiteral("adesc"));
        award.alogo = stringParser(entity, QStringLiteral("alogo"));
        rows.append(award);
        // The accept row carries nothing but its level. A missing "isFight" reads as false, so the
        // row appears then too.
        if (!boolParser(top, QStringLiteral("isFight"))) {
            StockPKDetailItem accept;
            accept.level = 3;
            rows.append(accept);
        }
        for (const QVariant &element : arrayParser(top, QStringLiteral("list"))) {
            StockPKDetailItem player;
            player.level = 4;
            player.fight = boolParser(element, QStringLiteral("fight"));
            player.headurl = stringParser(element, kHeadurl);
            player.name = stringParser(element, kName);
            player.userId = stringParser(element, kUserId);
            player.userLevel = longParser(element, kVip);
            // Only an accepted player has named his stock.
            if (player.fight) {
                player.sdesc = stringParser(element, kSdesc);
                player.fullcode = stringParser(element, kFullcode);
            }
            rows.append(player);
        }
        break;
    }
    // The award closes the page here and its keys sit at the top of the reply under other names
    // than in status 0. With three players the levels run 0, 1, 1, 1, 2.
    case 1: {
        StockPKDetailItem dates;
        dates.level = 0;
        dates.trads = longParser(top, QStringLiteral("trads"));
        rows.append(dates);
        for (const QVariant &element : arrayParser(top, QStringLiteral("spkList")))
            rows.append(playerItem(element, 1));
        StockPKDetailItem award;
        award.level = 2;
        award.alogo = stringParser(top, QStringLiteral("awardLogo"));
        award.adesc = stringParser(top, QStringLiteral("awardDesc"));
        rows.append(award);
        break;
    }
    // Players come first and the result last, so two players give the levels 0, 0, 1.
    case 2: {
        for (const QVariant &element : arrayParser(top, QStringLiteral("spkList")))
            rows.append(playerItem(element, 0));
        StockPKDetailItem result;
        result.level = 1;
        result.winDesc = stringParser(top, QStringLiteral("winDesc"));
        rows.append(result);
        break;
    }
    default:
        break;
    }
    return rows;
}

// Each record is wrapped in a QVariant, so a reader must take the rows out of a QVariantList one
// by one.
QVariantMap StockPKJsonParser::parseDetailList(const QVariant &reply, int pkStatus) const
{
    QVariantMap result;
    QVariantList rows;
    for (const StockPKDetailItem &row : parseDetailRows(reply, pkStatus))
        rows.append(QVariant::fromValue(row));
    // Inserted even when empty, so readers can count on this key; the reviews key below is there
    // only with at least one review and must be tested for.
    result.insert(ItemArrayKey, rows);
    QVariantList reviews;
    for (const QVariant &element : arrayParser(reply, ReviewsKey))
        reviews.append(QVariant::fromValue(parseReviewItem(element)));
    if (!reviews.isEmpty())
        result.insert(ReviewsKey, reviews);
    return result;
}
