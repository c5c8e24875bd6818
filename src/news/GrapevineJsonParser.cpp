/*
 * Turns three kinds of rumour reply into GrapevineComponent values. Each public method picks its
 * part of the reply, lets common() fill the shared fields and then adds the ones its source
 * carries. Fields a source lacks keep the component's defaults. No state is kept between calls.
 */
#include "news/GrapevineJsonParser.h"

#include "news/ScheduleJsonParser.h"

namespace {

// Keeps the reply's order. Only elements held as a QVariantMap pass, so the callers can read keys
// without checking each element.
QList<QVariantMap> grapevineObjects(const QVariant &reply, const QString &key)
{
    QList<QVariantMap> out;
    for (const QVariant &e : QMXBaseParserJson::arrayParser(reply, key)) {
        if (e.typeId() == QMetaType::QVariantMap)
            out.append(e.toMap());
    }
    return out;
}

// Clamps before the cast: a reply of -1 would otherwise turn into 18446744073709551615 and be
// shown as a vote count.
quint64 count(const QVariantMap &json, const QString &key)
{
    return quint64(std::max<qint64>(0, QMXBaseParserJson::integerParser(json, key)));
}

// The fields every source has.
GrapevineComponent common(const QVariantMap &json)
{
    GrapevineComponent g;
    g.gvId = QMXBaseParserJson::stringParser(json, QStringLiteral("gvId"));
    g.headurl = QMXBaseParserJson::stringParser(json, QStringLiteral("headurl"));
    g.isNamed = QMXBaseParserJson::boolParser(json, QStringLiteral("isNamed"));
    g.time = QMXBaseParserJson::stringParser(json, QStringLiteral("time"));
    g.userId = QMXBaseParserJson::stringParser(json, QStringLiteral("userId"));
    g.userName = QMXBaseParserJson::stringParser(json, QStringLiteral("userName"));
    return g;
}

} // namespace

QList<GrapevineComponent> GrapevineJsonParser::parseGrapevineList(const QVariant &reply) const
{
    QList<GrapevineComponent> out;
    for (const QVariantMap &json : grapevineObjects(reply, QStringLiteral("gvList"))) {
        GrapevineComponent g = common(json);
        g.content = stringParser(json, QStringLiteral("content"));
        g.falseNum = count(json, QStringLiteral("falseNum"));
        g.isTrue = integerParser(json, QStringLiteral("isTrue"));
        g.stock = stringParser(json, QStringLiteral("stock"));
        g.tcount = count(json, QStringLiteral("tcount"));
        g.trueNum = count(json, QStringLiteral("trueNum"));
        // The list cell shows its unread dot from this flag.
        g.isRead = false;
        out.append(g);
    }
    return out;
}

// isTrue and tcount aren't read here, so a caller that replaces a list item with this head has to
// carry those two over itself.
GrapevineComponent GrapevineJsonParser::parseGrapevineDetailInfo(const QVariant &reply) const
{
    const QVariantMap json = dictionaryParser(reply, QStringLiteral("topInfo"));
    GrapevineComponent g = common(json);
    g.content = stringParser(json, QStringLiteral("content"));
    g.falseNum = count(json, QStringLiteral("falseNum"));
    g.stock = stringParser(json, QStringLiteral("stock"));
    g.trueNum = count(json, QStringLiteral("trueNum"));
    g.FRate = count(json, QStringLiteral("FRate"));
    g.TRate = count(json, QStringLiteral("TRate"));
    g.isClick = boolParser(json, QStringLiteral("isClick"));
    g.voters = stringParser(json, QStringLiteral("voters"));
    g.isRead = true;
    return g;
}

QList<GrapevineComponent> GrapevineJsonParser::parseGrapevineDetailComment(const QVariant &reply) const
{
    QList<GrapevineComponent> out;
    for (const QVariantMap &json : grapevineObjects(reply, QStringLiteral("gList"))) {
        GrapevineComponent g = common(json);
        g.content = stringParser(json, QStringLiteral("comment"));
        g.isTrue = integerParser(json, QStringLiteral("isTrue"));
        g.CId = stringParser(json, QStringLiteral("CId"));
        // Made from the content, so it must follow the line that sets it; the raw text stays in
        // content beside it.
        g.faceString = ScheduleJsonParser::faceStringOf(g.content);
        out.append(g);
    }
    return out;
}
