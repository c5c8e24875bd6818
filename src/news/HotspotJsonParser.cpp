/*
 * Turns decoded replies into article, comment and stock records in two layers. A list method picks
 * its key through listOf, then runs over the elements and keeps those that give a record. The
 * element methods read their fields with the base class's parsers, and removeMarker then strips
 * the tag from pictures and voice files. No method here writes a member, so they can be called in
 * any order.
 */
#include "news/HotspotJsonParser.h"

namespace {

// Compares the exact type id, so a JSON text or another kind of map is no object. An invalid
// variant fails too, which spares callers a null check.
bool isObject(const QVariant &v) { return v.metaType().id() == QMetaType::QVariantMap; }

} // namespace

QString HotspotJsonParser::removeMarker(const QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return text;
    QString out = text;
    // The character after the marker goes whatever it is. With the 9-character "[qmx_img]" at
    // position 0, 10 characters are removed, so "[qmx_img]=abc" gives "abc". A text that ends with
    // the marker loses just the marker, and text before it stays.
    out.remove(at, std::min<qsizetype>(marker.size() + 1, text.size() - at));
    return out;
}

std::optional<QVariantList> HotspotJsonParser::listOf(const QVariant &reply, const QString &key)
{
    if (!isObject(reply))
        return QVariantList{};
    const QVariantMap map = reply.toMap();
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return QVariantList{};
    // Must come before the type test: a null is no list either and would come back as an empty
    // list, losing the difference callers can see.
    if (it->isNull())
        return std::nullopt;
    if (it->metaType().id() != QMetaType::QVariantList)
        return QVariantList{};
    return it->toList();
}

std::optional<HotspotArticle> HotspotJsonParser::parserHotspotArticle(const QVariant &element) const
{
    if (!isObject(element))
        return std::nullopt;
    const QVariantMap e = element.toMap();
    HotspotArticle a;
    a.articleId = stringParser(e, QStringLiteral("articleId"));
    a.content = stringParser(e, QStringLiteral("content"));
    a.copyfrom = stringParser(e, QStringLiteral("copyfrom"));
    a.lead = stringParser(e, QStringLiteral("lead"));
    a.pic = stringParser(e, QStringLiteral("pic"));
    a.publishTime = stringParser(e, QStringLiteral("publishTime"));
    a.title = stringParser(e, QStringLiteral("title"));
    a.updateTime = stringParser(e, QStringLiteral("updateTime"));
    a.commentNum = stringParser(e, QStringLiteral("commentNum"));
    a.type = integerParser(e, QStringLiteral("type"));
    // Any number other than 0 sets the flag.
    a.isDelete = integerParser(e, QStringLiteral("isDelete")) != 0;
    a.isPublish = integerParser(e, QStringLiteral("isPublish")) != 0;
    // The list picture may come as "[qmx_img]=<url>".
    if (!a.pic.isEmpty())
        a.pic = removeMarker(a.pic, PictureMarker);
    return a;
}

std::optional<HotspotComment> HotspotJsonParser::parserHotspotComment(const QVariant &element) const
{
    if (!isObject(element))
        return std::nullopt;
    const QVariantMap e = element.toMap();
    HotspotComment c;
    c.articleId = stringParser(e, QStringLiteral("articleId"));
    c.content = stringParser(e, QStringLiteral("content"));
    c.commentId = stringParser(e, QStringLiteral("commentId"));
    c.replyName = stringParser(e, QStringLiteral("replyName"));
    c.userId = stringParser(e, QStringLiteral("userId"));
    c.userName = stringParser(e, QStringLiteral("userName"));
    c.updateTime = stringParser(e, QStringLiteral("updateTime"));
    c.headurl = stringParser(e, QStringLiteral("headurl"));
    c.fUrl = stringParser(e, QStringLiteral("fUrl"));
    c.userLevel = intParser(e, QStringLiteral("isVip"));
    // A voice comment: "[qmx_voice]=<file>,<seconds>". Anything else stays a text comment with the
    // server's "fUrl".
    if (!c.fUrl.isEmpty() && c.fUrl.contains(HotspotComment::VoiceTag)) {
        // "[qmx_voice]=a.amr,12" becomes "a.amr,12" and splits into the file and "12". With no
        // comma or more than one, the part count is not 2, so the type stays empty and fUrl keeps
        // its marker. The length is kept as text and not checked to be a number.
        const QStringList parts = removeMarker(c.fUrl, HotspotComment::VoiceTag).split(QLatin1Char(','));
        if (parts.size() == 2) {
            c.type = HotspotComment::VoiceTag;
            c.fUrl = parts.at(0);
            c.voiceLength = parts.at(1);
        }
    }
    return c;
}

ArticleStock HotspotJsonParser::parserHotspotArticleStock(const QVariant &element) const
{
    // Hands the element on without an object test, unlike the two methods above.
    return ArticleStock::fromElement(element);
}

std::optional<QList<HotspotArticle>> HotspotJsonParser::parserArticleList(const QVariant &reply) const
{
    const auto list = listOf(reply, QStringLiteral("articleList"));
    if (!list)
        return std::nullopt;
    QList<HotspotArticle> out;
    for (const QVariant &e : *list) {
        if (auto a = parserHotspotArticle(e))
            out.append(std::move(*a));
    }
    return out;
}

std::optional<QList<HotspotComment>> HotspotJsonParser::parserCommentList(const QVariant &reply) const
{
    const auto list = listOf(reply, QStringLiteral("commentList"));
    if (!list)
        return std::nullopt;
    QList<HotspotComment> out;
    for (const QVariant &e : *list) {
        if (auto c = parserHotspotComment(e))
            out.append(std::move(*c));
    }
    return out;
}

std::optional<QList<ArticleStock>> HotspotJsonParser::parserArticleStockList(const QVariant &reply) const
{
    const auto list = listOf(reply, QStringLiteral("stockList"));
    if (!list)
        return std::nullopt;
    QList<ArticleStock> out;
    for (const QVariant &e : *list) {
        // Tested here because a stock comes back as a plain record, not an optional, so there is
        // no empty answer to skip by as in the other two lists.
        if (isObject(e))
            out.append(ArticleStock::fromElement(e));
    }
    return out;
}
