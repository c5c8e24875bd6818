/*
 * Turns decoded vote replies into the record types the screens show. Each parse call replaces its
 * own member and returns a reference to it, so a reference from an earlier call shows the new
 * content after the next call of the same operation. Text fields go through fieldText and the
 * isVip field through intParser, while the list operations share the objects helper, which filters
 * out malformed entries. Comments take one more step, in which a voice address is split into its
 * parts.
 */
#include "vote/DivarazuJsonParser.h"

#include "text/QMXNewFaceString.h"
#include "voice/QMXVoice.h"

#include <QStringList>

namespace {

// The objects of the list under `key`, in order; null elements and anything that is no object
// are left out, and a value that is no list gives none.
QList<QVariantMap> objects(const QVariant &reply, const QString &key)
{
    QList<QVariantMap> out;
    // toMap() on a reply that is no object gives an empty map, so such a reply and a missing key
    // both end at the type check below.
    const QVariant list = reply.toMap().value(key);
    if (list.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &element : list.toList()) {
        if (element.typeId() == QMetaType::QVariantMap)
            out.append(element.toMap());
    }
    return out;
}

} // namespace

QString fieldText(const QVariantMap &json, const QString &key)
{
    const QString value = QMXBaseParserJson::stringParser(json, key);
    // An empty QStringLiteral is not null, so a caller testing isNull() can tell a field read from
    // a reply from one never filled.
    return value.isNull() ? QStringLiteral("") : value;
}

const VoteResultTopComponent &DivarazuJsonParser::parseTopInfo(const QVariant &reply)
{
    const QVariantMap json = reply.toMap();
    VoteResultTopComponent top;
    const QVariant info = json.value(QStringLiteral("topInfo"));
    if (info.typeId() != QMetaType::QVariantMap) {
        // Marks a reply without a head. A top-level viewType is ignored in this case: a reply
        // holding only viewType "1" still gives "-10", and the counts and rates keep the record's
        // defaults.
        top.viewType = QStringLiteral("-10");
    } else {
        const QVariantMap head = info.toMap();
        top.upCount = fieldText(head, QStringLiteral("upCount"));
        top.upRate = fieldText(head, QStringLiteral("upRate"));
        top.downCount = fieldText(head, QStringLiteral("downCount"));
        top.downRate = fieldText(head, QStringLiteral("downRate"));
        // viewType and openDate stand beside topInfo in the reply, not inside it, so they are read
        // from json and not from head.
        top.viewType = fieldText(json, QStringLiteral("viewType"));
        top.date = fieldText(json, QStringLiteral("openDate"));
    }
    // The record is built afresh and assigned whole, so no field of an earlier reply survives in
    // the member.
    m_voteResultTopInfo = top;
    return m_voteResultTopInfo;
}

const QList<ViewMessageComponent> &DivarazuJsonParser::parseViewMessage(const QVariant &reply)
{
    // Emptied before the reply is looked at, so a reply without a usable list leaves no views from
    // the one before.
    m_viewMessageList.clear();
    for (const QVariantMap &v : objects(reply, QStringLiteral("kList"))) {
        ViewMessageComponent view;
        view.userId = fieldText(v, QStringLiteral("userId"));
        view.viewType = fieldText(v, QStringLiteral("viewType"));
        view.viewID = fieldText(v, QStringLiteral("viewId"));
        view.upNumber = fieldText(v, QStringLiteral("upNumber"));
        view.downNumber = fieldText(v, QStringLiteral("downNumber"));
        // The reply's "count" is the number of comments here; parseBillboardData reads a key of
        // the same name into a different record.
        view.commentNumber = fieldText(v, QStringLiteral("count"));
        view.headUrl = fieldText(v, QStringLiteral("headurl"));
        view.name = fieldText(v, QStringLiteral("name"));
        view.viewMessage = fieldText(v, QStringLiteral("viewMessage"));
        view.viewMessageSendTime = fieldText(v, QStringLiteral("viewSendTime"));
        view.userLevel = intParser(v, QStringLiteral("isVip"));
        m_viewMessageList.append(view);
    }
    return m_viewMessageList;
}

const std::optional<ViewIdInfoComponent> &DivarazuJsonParser::parseViewIdInfo(const QVariant &reply)
{
    // Reset first, so the early return below answers nothing instead of the view of an earlier
    // reply.
    m_idInfo.reset();
    const QVariant view = reply.toMap().value(QStringLiteral("view"));
    if (view.typeId() != QMetaType::QVariantMap)
        return m_idInfo;
    const QVariantMap v = view.toMap();
    ViewIdInfoComponent info;
    info.upNumber = fieldText(v, QStringLiteral("upNumber"));
    info.downNumber = fieldText(v, QStringLiteral("downNumber"));
    info.userId = fieldText(v, QStringLiteral("userId"));
    info.viewType = fieldText(v, QStringLiteral("viewType"));
    info.headUrl = fieldText(v, QStringLiteral("headurl"));
    info.name = fieldText(v, QStringLiteral("name"));
    info.viewMessage = fieldText(v, QStringLiteral("viewMessage"));
    info.date = fieldText(v, QStringLiteral("viewSendTime"));
    m_idInfo = info;
    return m_idInfo;
}

// Works on a copy, so fUrl changes only once the whole shape has matched. Writing V for the text
// of QMXVoice, "V:a.amr,12" becomes "a.amr,12" and then fUrl "a.amr" with voiceLength "12". The
// tag may stand anywhere; text before it stays in the first part. "V:a.amr" gives one part and
// "V:a,b,12" three, so both leave the comment untouched.
void DivarazuJsonParser::splitVoice(CommentComponent &comment)
{
    const qsizetype at = comment.fUrl.indexOf(QMXVoice);
    if (comment.fUrl.isEmpty() || at < 0)
        return;
    QString rest = comment.fUrl;
    // The extra one covers the separator after the tag. When the tag ends the text,
    // QString::remove simply stops at the end.
    rest.remove(at, QMXVoice.size() + 1);
    const QStringList parts = rest.split(QLatin1Char(','));
    if (parts.size() != 2)
        return;
    comment.type = QMXVoice;
    comment.fUrl = parts.at(0);
    comment.voiceLength = parts.at(1);
}

const QList<CommentComponent> &DivarazuJsonParser::parseCommentData(const QVariant &reply)
{
    m_commentList.clear();
    for (const QVariantMap &v : objects(reply, QStringLiteral("reviewList"))) {
        CommentComponent c;
        c.desc = fieldText(v, QStringLiteral("desc"));
        // The markup is made from the desc read just above, so desc has to be set first; the plain
        // text is kept beside it.
        c.faceString = QMXNewFaceString::spliceAllStringForHtmlWithString(c.desc, 16, QStringLiteral("#6f6f6f"), 16,
                                                                          QStringLiteral("#6f6f6f"));
        c.headUrl = fieldText(v, QStringLiteral("headurl"));
        c.name = fieldText(v, QStringLiteral("name"));
        c.time = fieldText(v, QStringLiteral("time"));
        c.reviewId = fieldText(v, QStringLiteral("reviewId"));
        c.userId = fieldText(v, QStringLiteral("userId"));
        c.vType = fieldText(v, QStringLiteral("vtype"));
        c.userLevel = intParser(v, QStringLiteral("isVip"));
        c.fUrl = fieldText(v, QStringLiteral("fUrl"));
        // Has to follow the reading of fUrl, which it takes apart in place, and come before the
        // append, which stores a copy.
        splitVoice(c);
        m_commentList.append(c);
    }
    return m_commentList;
}

const QList<OutlineComponent> &DivarazuJsonParser::parseVoteInfo(const QVariant &reply)
{
    m_voteInfoList.clear();
    // The braces fill OutlineComponent by position: the rate first, then the date. Reordering its
    // fields would swap the two without a compile error. The list key is the same as in
    // parseViewMessage, so the caller must know which request the reply answers.
    for (const QVariantMap &v : objects(reply, QStringLiteral("kList")))
        m_voteInfoList.append(OutlineComponent{fieldText(v, QStringLiteral("upRate")), fieldText(v, QStringLiteral("viewDate"))});
    return m_voteInfoList;
}

// Entries keep the reply's order and no rank is computed here. The counts and the rate stay text
// as sent; only userLevel is a number.
const QList<BillboardComponent> &DivarazuJsonParser::parseBillboardData(const QVariant &reply)
{
    m_billboardList.clear();
    for (const QVariantMap &v : objects(reply, QStringLiteral("rankingList"))) {
        BillboardComponent b;
        b.userId = fieldText(v, QStringLiteral("userId"));
        b.headUrl = fieldText(v, QStringLiteral("headurl"));
        b.name = fieldText(v, QStringLiteral("name"));
        b.count = fieldText(v, QStringLiteral("count"));
        b.rcount = fieldText(v, QStringLiteral("rcount"));
        b.rate = fieldText(v, QStringLiteral("rate"));
        b.userLevel = intParser(v, QStringLiteral("isVip"));
        m_billboardList.append(b);
    }
    return m_billboardList;
}
