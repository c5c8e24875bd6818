/*
 * Turns the decoded replies of the stock-pick vote into lists of shared records. Each list
 * operation gives records() an array key and a small function that copies one object's fields;
 * records() does the type checks and makes the records, so the field functions only see real
 * objects. Comments take two more steps, a face string made from the text and the voice split of
 * the link. The quote operation works differently: it updates the caller's records in place. No
 * state is kept between calls.
 */
#include "vote/RoraduroJsonParser.h"

#include "market/StockRateAndAmt.h"
#include "text/QMXNewFaceString.h"
#include "vote/DivarazuJsonParser.h"

namespace {

// One record per object of the array under `key`, each made by `fill`.
template <typename Fill>
RoraduroList records(const QVariant &reply, const QString &key, Fill fill)
{
    // Both early exits and an array without usable objects end in the same empty list, so a caller
    // cannot tell them apart by the result.
    RoraduroList out;
    const QVariant list = reply.toMap().value(key);
    if (list.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &element : list.toList()) {
        // Skipped elements leave no gap: object, null, object gives two records, so an index in
        // the result need not match the index in the reply.
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        // Made anew for each element because the list holds shared pointers; one record reused
        // across the loop would make every row show the last element.
        auto item = std::make_shared<RoraduroComponent>();
        fill(element.toMap(), *item);
        out.append(item);
    }
    return out;
}

} // namespace

RoraduroItem RoraduroJsonParser::parseBaseItem(const QVariantMap &params)
{
    auto item = std::make_shared<RoraduroComponent>();
    // Writes a field only if its key is present. Calling fieldText without the check would lose
    // the difference between a null field (not sent) and an empty one.
    const auto take = [&params](const char *key, QString &field) {
        const QString name = QString::fromLatin1(key);
        if (params.contains(name))
            field = fieldText(params, name);
    };
    take("pickId", item->pickId);
    take("createUid", item->createUid);
    take("pickTime", item->pickTime);
    take("name", item->name);
    // Message parameters call the title "title", while the vote list sends it as "pickTitle"; both
    // end in the same field.
    take("title", item->pickTitle);
    take("fullcode", item->fullCode);
    take("stockName", item->stockName);
    return item;
}

RoraduroList RoraduroJsonParser::parseRoraDuroList(const QVariant &reply) const
{
    return records(reply, QStringLiteral("list"), [](const QVariantMap &v, RoraduroComponent &r) {
        // Changes nothing on the fresh record that records() passes in, but it must stay ahead of
        // the assignments, as it would wipe any field set before it.
        r.setAllValueNil();
        r.createUid = fieldText(v, QStringLiteral("createUid"));
        r.ispart = fieldText(v, QStringLiteral("ispart"));
        r.name = fieldText(v, QStringLiteral("name"));
        r.pcount = fieldText(v, QStringLiteral("pcount"));
        r.pickId = fieldText(v, QStringLiteral("pickId"));
        r.pickTime = fieldText(v, QStringLiteral("pickTime"));
        r.pickTitle = fieldText(v, QStringLiteral("pickTitle"));
    });
}

RoraduroList RoraduroJsonParser::parseFriendsInfo(const QVariant &reply) const
{
    return records(reply, QStringLiteral("fList"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.setAllValueNil();
        r.userId = fieldText(v, QStringLiteral("userId"));
        r.headUrl = fieldText(v, QStringLiteral("headurl"));
        r.name = fieldText(v, QStringLiteral("name"));
        r.userLevel = QMXBaseParserJson::intParser(v, QStringLiteral("isVip"));
    });
}

RoraduroList RoraduroJsonParser::parseStockDetail(const QVariant &reply) const
{
    return records(reply, QStringLiteral("vList"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.fullCode = fieldText(v, QStringLiteral("fullcode"));
        r.friendNames = fieldText(v, QStringLiteral("names"));
        r.friendsCount = fieldText(v, QStringLiteral("namesCount"));
        r.pickId = fieldText(v, QStringLiteral("pickId"));
        // Here "stockCount" is the stock's votes and goes to `pcount`; in parseStockComment the
        // same key fills `stockCount` instead.
        r.pcount = fieldText(v, QStringLiteral("stockCount"));
        r.stockName = fieldText(v, QStringLiteral("stockname"));
        // A new parse starts every stock as running; knockout states set on records of an earlier
        // parse are not carried over.
        r.status = 0;
    });
}

RoraduroList RoraduroJsonParser::parseVoteStockFriend(const QVariant &reply) const
{
    return records(reply, QStringLiteral("fList"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.headUrl = fieldText(v, QStringLiteral("headurl"));
        r.ispart = fieldText(v, QStringLiteral("ispart"));
        r.name = fieldText(v, QStringLiteral("name"));
        r.userId = fieldText(v, QStringLiteral("userId"));
        r.userLevel = QMXBaseParserJson::intParser(v, QStringLiteral("isVip"));
    });
}

void RoraduroJsonParser::splitVoice(RoraduroComponent &comment)
{
    // One rule for both votes' comments.
    CommentComponent c;
    // Only the link is lent to the temporary comment, since the split needs nothing else from the
    // record.
    c.fUrl = comment.fUrl;
    DivarazuJsonParser::splitVoice(c);
    // No type after the split means no voice comment: the record keeps its link, type and length
    // as they were.
    if (c.type.isEmpty())
        return;
    comment.type = c.type;
    comment.fUrl = c.fUrl;
    comment.voiceLength = c.voiceLength;
}

RoraduroList RoraduroJsonParser::parseStockComment(const QVariant &reply) const
{
    return records(reply, QStringLiteral("vList"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.setAllValueNil();
        r.headUrl = fieldText(v, QStringLiteral("headurl"));
        r.msg = fieldText(v, QStringLiteral("msg"));
        r.name = fieldText(v, QStringLiteral("name"));
        r.sendTime = fieldText(v, QStringLiteral("sendTime"));
        r.stockCount = fieldText(v, QStringLiteral("stockCount"));
        r.userId = fieldText(v, QStringLiteral("userId"));
        r.vid = fieldText(v, QStringLiteral("vid"));
        r.userLevel = QMXBaseParserJson::intParser(v, QStringLiteral("isVip"));
        // Built from `msg`, so it has to come after that field is read.
        r.faceString = QMXNewFaceString::spliceAllStringForHtmlWithString(r.msg, 16, QStringLiteral("#6f6f6f"), 16,
                                                                          QStringLiteral("#6f6f6f"));
        r.fUrl = fieldText(v, QStringLiteral("fUrl"));
        // Works on `fUrl` and may replace it with the bare address, so it must follow the line
        // that reads the link.
        splitVoice(r);
    });
}

RoraduroList RoraduroJsonParser::parseInviteeList(const QVariant &reply) const
{
    // "isVip" is not read for invitees, so `userLevel` stays 0, unlike in parseVoteStockFriend.
    return records(reply, QStringLiteral("uList"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.headUrl = fieldText(v, QStringLiteral("headurl"));
        r.ispart = fieldText(v, QStringLiteral("ispart"));
        r.name = fieldText(v, QStringLiteral("name"));
        r.userId = fieldText(v, QStringLiteral("userId"));
    });
}

void RoraduroJsonParser::parseFullcodes_s_fullcode(const QVariant &reply, QList<StockRateAndAmt> &quotes)
{
    const QVariantMap json = reply.toMap();
    // Taken by reference so that the values land in the caller's list; a copy would be filled and
    // thrown away.
    for (StockRateAndAmt &quote : quotes) {
        // The lookup goes by the record's own `fdm`, not by position: a record with `fdm` "X1"
        // reads the entry "s_X1", whatever the order of the reply.
        const QVariant entry = json.value(QStringLiteral("s_") + quote.fdm);
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap q = entry.toMap();
        quote.amt = floatParser(q, QStringLiteral("amt"));
        quote.jrkp = floatParser(q, QStringLiteral("jrkp"));
        quote.rate = floatParser(q, QStringLiteral("rate"));
        quote.zdcj = floatParser(q, QStringLiteral("zdcj"));
        quote.zgcj = floatParser(q, QStringLiteral("zgcj"));
        quote.zjcj = doubleParser(q, QStringLiteral("zjcj"));
        quote.zrsp = floatParser(q, QStringLiteral("zrsp"));
        quote.cjje = doubleParser(q, QStringLiteral("cjje"));
        quote.cjsl = longlongParser(q, QStringLiteral("cjsl"));
        quote.dm = fieldText(q, QStringLiteral("dm"));
        // This also replaces the text the entry was looked up with, so the next call searches by
        // the `fdm` the reply gave.
        quote.fdm = fieldText(q, QStringLiteral("fdm"));
        quote.jc = fieldText(q, QStringLiteral("jc"));
        quote.time = fieldText(q, QStringLiteral("time"));
        quote.date = fieldText(q, QStringLiteral("date"));
    }
}
