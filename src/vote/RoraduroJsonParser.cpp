#include "vote/RoraduroJsonParser.h"

#include "market/StockRateAndAmt.h"
#include "text/QMXNewFaceString.h"
#include "vote/DivarazuJsonParser.h"

namespace {

// A field of a list element: never null, "" when the reply lacked it.
QString text(const QVariantMap &json, const QString &key)
{
    const QString value = QMXBaseParserJson::stringParser(json, key);
    return value.isNull() ? QStringLiteral("") : value;
}

// One record per object of the array under `key`, each made by `fill`.
template <typename Fill>
RoraduroList records(const QVariant &reply, const QString &key, Fill fill)
{
    RoraduroList out;
    const QVariant list = reply.toMap().value(key);
    if (list.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &element : list.toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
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
    const auto take = [&params](const char *key, QString &field) {
        const QString name = QString::fromLatin1(key);
        if (params.contains(name))
            field = text(params, name);
    };
    take("pickId", item->pickId);
    take("createUid", item->createUid);
    take("pickTime", item->pickTime);
    take("name", item->name);
    take("title", item->pickTitle);
    take("fullcode", item->fullCode);
    take("stockName", item->stockName);
    return item;
}

RoraduroList RoraduroJsonParser::parseRoraDuroList(const QVariant &reply) const
{
    return records(reply, QStringLiteral("list"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.setAllValueNil();
        r.createUid = text(v, QStringLiteral("createUid"));
        r.ispart = text(v, QStringLiteral("ispart"));
        r.name = text(v, QStringLiteral("name"));
        r.pcount = text(v, QStringLiteral("pcount"));
        r.pickId = text(v, QStringLiteral("pickId"));
        r.pickTime = text(v, QStringLiteral("pickTime"));
        r.pickTitle = text(v, QStringLiteral("pickTitle"));
    });
}

RoraduroList RoraduroJsonParser::parseFriendsInfo(const QVariant &reply) const
{
    return records(reply, QStringLiteral("fList"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.setAllValueNil();
        r.userId = text(v, QStringLiteral("userId"));
        r.headUrl = text(v, QStringLiteral("headurl"));
        r.name = text(v, QStringLiteral("name"));
        r.userLevel = QMXBaseParserJson::intParser(v, QStringLiteral("isVip"));
    });
}

RoraduroList RoraduroJsonParser::parseStockDetail(const QVariant &reply) const
{
    return records(reply, QStringLiteral("vList"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.fullCode = text(v, QStringLiteral("fullcode"));
        r.friendNames = text(v, QStringLiteral("names"));
        r.friendsCount = text(v, QStringLiteral("namesCount"));
        r.pickId = text(v, QStringLiteral("pickId"));
        r.pcount = text(v, QStringLiteral("stockCount"));
        r.stockName = text(v, QStringLiteral("stockname"));
        r.status = 0;
    });
}

RoraduroList RoraduroJsonParser::parseVoteStockFriend(const QVariant &reply) const
{
    return records(reply, QStringLiteral("fList"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.headUrl = text(v, QStringLiteral("headurl"));
        r.ispart = text(v, QStringLiteral("ispart"));
        r.name = text(v, QStringLiteral("name"));
        r.userId = text(v, QStringLiteral("userId"));
        r.userLevel = QMXBaseParserJson::intParser(v, QStringLiteral("isVip"));
    });
}

void RoraduroJsonParser::splitVoice(RoraduroComponent &comment)
{
    // One rule for both votes' comments.
    CommentComponent c;
    c.fUrl = comment.fUrl;
    DivarazuJsonParser::splitVoice(c);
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
        r.headUrl = text(v, QStringLiteral("headurl"));
        r.msg = text(v, QStringLiteral("msg"));
        r.name = text(v, QStringLiteral("name"));
        r.sendTime = text(v, QStringLiteral("sendTime"));
        r.stockCount = text(v, QStringLiteral("stockCount"));
        r.userId = text(v, QStringLiteral("userId"));
        r.vid = text(v, QStringLiteral("vid"));
        r.userLevel = QMXBaseParserJson::intParser(v, QStringLiteral("isVip"));
        r.faceString = QMXNewFaceString::spliceAllStringForHtmlWithString(r.msg, 16, QStringLiteral("#6f6f6f"), 16,
                                                                          QStringLiteral("#6f6f6f"));
        r.fUrl = text(v, QStringLiteral("fUrl"));
        splitVoice(r);
    });
}

RoraduroList RoraduroJsonParser::parseInviteeList(const QVariant &reply) const
{
    return records(reply, QStringLiteral("uList"), [](const QVariantMap &v, RoraduroComponent &r) {
        r.headUrl = text(v, QStringLiteral("headurl"));
        r.ispart = text(v, QStringLiteral("ispart"));
        r.name = text(v, QStringLiteral("name"));
        r.userId = text(v, QStringLiteral("userId"));
    });
}

void RoraduroJsonParser::parseFullcodes_s_fullcode(const QVariant &reply, QList<StockRateAndAmt> &quotes)
{
    const QVariantMap json = reply.toMap();
    for (StockRateAndAmt &quote : quotes) {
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
        quote.dm = text(q, QStringLiteral("dm"));
        quote.fdm = text(q, QStringLiteral("fdm"));
        quote.jc = text(q, QStringLiteral("jc"));
        quote.time = text(q, QStringLiteral("time"));
        quote.date = text(q, QStringLiteral("date"));
    }
}
