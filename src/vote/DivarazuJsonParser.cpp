#include "vote/DivarazuJsonParser.h"

#include "text/QMXNewFaceString.h"
#include "voice/QMXVoice.h"

#include <QStringList>

namespace {

// A field as text, never null: the records keep null for "not in the reply at all".
QString text(const QVariantMap &json, const QString &key)
{
    const QString value = QMXBaseParserJson::stringParser(json, key);
    return value.isNull() ? QStringLiteral("") : value;
}

// The objects of the list under `key`, in order; null elements and anything that is no object
// are left out, and a value that is no list gives none.
QList<QVariantMap> objects(const QVariant &reply, const QString &key)
{
    QList<QVariantMap> out;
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

const VoteResultTopComponent &DivarazuJsonParser::parseTopInfo(const QVariant &reply)
{
    const QVariantMap json = reply.toMap();
    VoteResultTopComponent top;
    const QVariant info = json.value(QStringLiteral("topInfo"));
    if (info.typeId() != QMetaType::QVariantMap) {
        top.viewType = QStringLiteral("-10");
    } else {
        const QVariantMap head = info.toMap();
        top.upCount = text(head, QStringLiteral("upCount"));
        top.upRate = text(head, QStringLiteral("upRate"));
        top.downCount = text(head, QStringLiteral("downCount"));
        top.downRate = text(head, QStringLiteral("downRate"));
        top.viewType = text(json, QStringLiteral("viewType"));
        top.date = text(json, QStringLiteral("openDate"));
    }
    m_voteResultTopInfo = top;
    return m_voteResultTopInfo;
}

const QList<ViewMessageComponent> &DivarazuJsonParser::parseViewMessage(const QVariant &reply)
{
    m_viewMessageList.clear();
    for (const QVariantMap &v : objects(reply, QStringLiteral("kList"))) {
        ViewMessageComponent view;
        view.userId = text(v, QStringLiteral("userId"));
        view.viewType = text(v, QStringLiteral("viewType"));
        view.viewID = text(v, QStringLiteral("viewId"));
        view.upNumber = text(v, QStringLiteral("upNumber"));
        view.downNumber = text(v, QStringLiteral("downNumber"));
        view.commentNumber = text(v, QStringLiteral("count"));
        view.headUrl = text(v, QStringLiteral("headurl"));
        view.name = text(v, QStringLiteral("name"));
        view.viewMessage = text(v, QStringLiteral("viewMessage"));
        view.viewMessageSendTime = text(v, QStringLiteral("viewSendTime"));
        view.userLevel = intParser(v, QStringLiteral("isVip"));
        m_viewMessageList.append(view);
    }
    return m_viewMessageList;
}

const std::optional<ViewIdInfoComponent> &DivarazuJsonParser::parseViewIdInfo(const QVariant &reply)
{
    m_idInfo.reset();
    const QVariant view = reply.toMap().value(QStringLiteral("view"));
    if (view.typeId() != QMetaType::QVariantMap)
        return m_idInfo;
    const QVariantMap v = view.toMap();
    ViewIdInfoComponent info;
    info.upNumber = text(v, QStringLiteral("upNumber"));
    info.downNumber = text(v, QStringLiteral("downNumber"));
    info.userId = text(v, QStringLiteral("userId"));
    info.viewType = text(v, QStringLiteral("viewType"));
    info.headUrl = text(v, QStringLiteral("headurl"));
    info.name = text(v, QStringLiteral("name"));
    info.viewMessage = text(v, QStringLiteral("viewMessage"));
    info.date = text(v, QStringLiteral("viewSendTime"));
    m_idInfo = info;
    return m_idInfo;
}

void DivarazuJsonParser::splitVoice(CommentComponent &comment)
{
    const qsizetype at = comment.fUrl.indexOf(QMXVoice);
    if (comment.fUrl.isEmpty() || at < 0)
        return;
    QString rest = comment.fUrl;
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
        c.desc = text(v, QStringLiteral("desc"));
        c.faceString = QMXNewFaceString::spliceAllStringForHtmlWithString(c.desc, 16, QStringLiteral("#6f6f6f"), 16,
                                                                          QStringLiteral("#6f6f6f"));
        c.headUrl = text(v, QStringLiteral("headurl"));
        c.name = text(v, QStringLiteral("name"));
        c.time = text(v, QStringLiteral("time"));
        c.reviewId = text(v, QStringLiteral("reviewId"));
        c.userId = text(v, QStringLiteral("userId"));
        c.vType = text(v, QStringLiteral("vtype"));
        c.userLevel = intParser(v, QStringLiteral("isVip"));
        c.fUrl = text(v, QStringLiteral("fUrl"));
        splitVoice(c);
        m_commentList.append(c);
    }
    return m_commentList;
}

const QList<OutlineComponent> &DivarazuJsonParser::parseVoteInfo(const QVariant &reply)
{
    m_voteInfoList.clear();
    for (const QVariantMap &v : objects(reply, QStringLiteral("kList")))
        m_voteInfoList.append(OutlineComponent{text(v, QStringLiteral("upRate")), text(v, QStringLiteral("viewDate"))});
    return m_voteInfoList;
}

const QList<BillboardComponent> &DivarazuJsonParser::parseBillboardData(const QVariant &reply)
{
    m_billboardList.clear();
    for (const QVariantMap &v : objects(reply, QStringLiteral("rankingList"))) {
        BillboardComponent b;
        b.userId = text(v, QStringLiteral("userId"));
        b.headUrl = text(v, QStringLiteral("headurl"));
        b.name = text(v, QStringLiteral("name"));
        b.count = text(v, QStringLiteral("count"));
        b.rcount = text(v, QStringLiteral("rcount"));
        b.rate = text(v, QStringLiteral("rate"));
        b.userLevel = intParser(v, QStringLiteral("isVip"));
        m_billboardList.append(b);
    }
    return m_billboardList;
}
