/*
 * Turns server replies, held as QVariant trees, into the calendar's record types. The list methods
 * pass a reply through scheduleObjectsOf(), which keeps the map elements, and hand each to an
 * element parser; the element parsers copy fields by key. Two values are derived from the content
 * instead of read: an article's brief and a comment's display markup. No state is kept between
 * calls.
 */
#include "news/ScheduleJsonParser.h"

#include "text/QMXNewFaceString.h"

namespace {

// Filtering here means the callers can read fields without checking each element's type. A list
// holding a map, a null and a number yields one element, and order is kept.
QList<QVariant> scheduleObjectsOf(const QVariant &reply, const QString &key)
{
    QList<QVariant> out;
    for (const QVariant &e : QMXBaseParserJson::arrayParser(reply, key)) {
        if (e.typeId() == QMetaType::QVariantMap)
            out.append(e);
    }
    return out;
}

} // namespace

ScheduleTimeLineItem ScheduleJsonParser::parseTimeLineItem(const QVariant &element) const
{
    ScheduleTimeLineItem item;
    item.articleId = stringParser(element, QStringLiteral("articleId"));
    item.content = stringParser(element, QStringLiteral("content"));
    item.happenedDate = stringParser(element, QStringLiteral("happenedDate"));
    item.happenedTime = stringParser(element, QStringLiteral("happenedTime"));
    item.title = stringParser(element, QStringLiteral("title"));
    item.type = stringParser(element, QStringLiteral("type"));
    return item;
}

QList<ScheduleTimeLineItem> ScheduleJsonParser::parseTimeLineList(const QVariant &reply) const
{
    QList<ScheduleTimeLineItem> items;
    for (const QVariant &e : scheduleObjectsOf(reply, QStringLiteral("timelineList")))
        items.append(parseTimeLineItem(e));
    return items;
}

ScheduleArticleItem ScheduleJsonParser::parseScheduleArticleItem(const QVariant &article) const
{
    ScheduleArticleItem item;
    // Assigns only the base part of the record, so a field added to parseTimeLineItem() reaches
    // articles too.
    static_cast<ScheduleTimeLineItem &>(item) = parseTimeLineItem(article);
    // Needs the content assigned just above.
    item.brief = briefOf(item.content);
    return item;
}

QList<ArticleStock> ScheduleJsonParser::parseScheduleArticleItemStockList(const QVariant &reply) const
{
    QList<ArticleStock> stocks;
    for (const QVariant &e : scheduleObjectsOf(reply, QStringLiteral("stockList")))
        stocks.append(ArticleStock::fromElement(e));
    return stocks;
}

ScheduleCommentItem ScheduleJsonParser::parseScheduleCommmentItem(const QVariant &element) const
{
    ScheduleCommentItem item;
    item.articleId = stringParser(element, QStringLiteral("articleId"));
    item.commentId = stringParser(element, QStringLiteral("commentId"));
    item.content = stringParser(element, QStringLiteral("content"));
    // Derived once at parse time from the raw content, which stays in the record unchanged.
    item.faceString = faceStringOf(item.content);
    item.headurl = stringParser(element, QStringLiteral("headurl"));
    item.updateTime = stringParser(element, QStringLiteral("updateTime"));
    item.userId = stringParser(element, QStringLiteral("userId"));
    item.userName = stringParser(element, QStringLiteral("userName"));
    item.userLevel = intParser(element, QStringLiteral("isVip"));
    return item;
}

QList<ScheduleCommentItem> ScheduleJsonParser::parseScheduleCommentList(const QVariant &reply) const
{
    QList<ScheduleCommentItem> items;
    for (const QVariant &e : scheduleObjectsOf(reply, QStringLiteral("commentList")))
        items.append(parseScheduleCommmentItem(e));
    return items;
}

QString ScheduleJsonParser::briefOf(const QString &content)
{
    // Trimming comes before counting: 104 characters with 6 outer blanks become 98 and stay whole,
    // while 130 without blanks are cut to 100, with no ellipsis added.
    const QString trimmed = content.trimmed();
    return trimmed.size() > 100 ? trimmed.left(100) : trimmed;
}

QString ScheduleJsonParser::faceStringOf(const QString &content)
{
    return QMXNewFaceString::spliceAllStringForHtmlWithString(content, 16, QStringLiteral("#6f6f6f"), 16,
                                                              QStringLiteral("#6f6f6f"));
}
