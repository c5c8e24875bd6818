/*
 * Turns the replies of the newspaper requests into records. A list method picks the key of its
 * list, listOf() takes out the elements, and a method for one element reads the named fields
 * through the base class's typed readers. Nothing is kept between calls, and lists are appended
 * to, so a caller can add page after page but has to clear the list itself to start over. Methods
 * for a single record differ in how they report a refusal: a null pointer, an empty optional or a
 * default record.
 */
#include "paper/NPMJsonParser.h"

#include "toolkit/FriendBaseParser.h"
#include "voice/QMXVoice.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Keys are written as QStringLiteral at each call: no text is built per read.
QString text(const QVariantMap &m, const QString &key)
{
    return QMXBaseParserJson::stringParser(m, key);
}

bool flag(const QVariantMap &m, const QString &key)
{
    return QMXBaseParserJson::boolParser(m, key);
}

qint64 number(const QVariantMap &m, const QString &key)
{
    return QMXBaseParserJson::longlongParser(m, key);
}

// Only a real map counts. Anything else, such as a text or a null, becomes an empty map, so the
// element methods still return a record for it.
QVariantMap mapOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

// The elements of a reply's list (nothing when the reply is no object or the key holds no list).
QVariantList listOf(const QVariant &reply, const QString &key)
{
    return QMXBaseParserJson::arrayParser(reply, key);
}

// The paper fields shared by the list element and the introduction; "time" only for the element.
SubscribedNPListItem paperOf(const QVariantMap &m, bool withTime)
{
    SubscribedNPListItem item;
    item.categoryName = text(m, QStringLiteral("categoryName"));
    item.headurl = text(m, QStringLiteral("headurl"));
    item.paperCreateTime = text(m, QStringLiteral("paperCreateTime"));
    item.paperIntroduction = text(m, QStringLiteral("paperIntroduction"));
    item.paperName = text(m, QStringLiteral("paperName"));
    item.subscribe = flag(m, QStringLiteral("subscribe"));
    item.subscription = number(m, QStringLiteral("subscription"));
    item.paperId = text(m, QStringLiteral("paperId"));
    item.userId = text(m, QStringLiteral("userId"));
    item.userName = text(m, QStringLiteral("userName"));
    if (withTime)
        item.updateTime = text(m, QStringLiteral("time"));
    return item;
}

} // namespace

// Names the key under which a reply holds its papers. The newsstand and the search share one key;
// an unknown type gives an empty key, which parsePaperTypeList() takes as a sign to stop.
QString NPMJsonParser::listKeyOfType(int type)
{
    switch (type) {
    case MySubscriptions:
        return QStringLiteral("pList");
    case Newsstand:
    case SearchResults:
        return QStringLiteral("sList");
    case FriendsPapers:
        return QStringLiteral("frdList");
    case CategoryPapers:
        return QStringLiteral("cList");
    default:
        return QString();
    }
}

SubscribedNPListItem NPMJsonParser::parsePaperSubscribedNPListItem(const QVariant &element) const
{
    return paperOf(mapOf(element), true);
}

// Ids, times and the sort number stay text as they arrive; only the review count becomes a number.
NPArticleListItem NPMJsonParser::parsePaperNPArticleListItem(const QVariant &element) const
{
    const QVariantMap m = mapOf(element);
    NPArticleListItem item;
    item.articleContent = text(m, QStringLiteral("articleContent"));
    item.articleCreateTime = text(m, QStringLiteral("articleCreateTime"));
    item.articleTitle = text(m, QStringLiteral("articleTitle"));
    item.articleId = text(m, QStringLiteral("articleId"));
    item.isTop = flag(m, QStringLiteral("isTop"));
    item.isOriginal = flag(m, QStringLiteral("isOriginal"));
    item.paperId = text(m, QStringLiteral("paperId"));
    item.paperRelArticleId = text(m, QStringLiteral("paperRelArticleId"));
    item.sourceArticleView = text(m, QStringLiteral("sourceArticleView"));
    item.sortNum = text(m, QStringLiteral("sortNum"));
    item.reviewNum = number(m, QStringLiteral("reviewNum"));
    return item;
}

ArticleReviewItem NPMJsonParser::parsePaperArticleReviewItem(const QVariant &element) const
{
    const QVariantMap m = mapOf(element);
    ArticleReviewItem item;
    item.articleId = text(m, QStringLiteral("articleId"));
    item.articleReviewId = text(m, QStringLiteral("articleReviewId"));
    item.articleTitle = text(m, QStringLiteral("articleTitle"));
    item.headurl = text(m, QStringLiteral("headurl"));
    item.paperId = text(m, QStringLiteral("paperId"));
    item.reViewContent = text(m, QStringLiteral("reViewContent"));
    item.replyFlag = text(m, QStringLiteral("replyFlag"));
    item.replyTime = text(m, QStringLiteral("replyTime"));
    item.userId = text(m, QStringLiteral("userId"));
    item.userName = text(m, QStringLiteral("userName"));
    // The level comes from the key "isVip" and is read as a number, not as a yes or no.
    item.userLevel = number(m, QStringLiteral("isVip"));
    item.fUrl = text(m, QStringLiteral("fUrl"));
    // Has to come after fUrl is read, as it splits that field and may replace it.
    splitVoice(item);
    return item;
}

// Splits a voice review's fUrl into address and length. If the text is the QMXVoice mark, one
// separator and "a.amr,12", then fUrl becomes "a.amr", voiceLength "12" and type the mark. A text
// without the mark keeps its fUrl, and type and voiceLength are not touched.
void NPMJsonParser::splitVoice(ArticleReviewItem &item)
{
    if (item.fUrl.isEmpty())
        return;
    const qsizetype at = item.fUrl.indexOf(QMXVoice);
    if (at < 0)
        return;
    // Works on a copy, so that fUrl is still whole when the split below is given up.
    QString rest = item.fUrl;
    // The extra 1 takes away the character after the mark, whatever it is. Text in front of the
    // mark would stay as part of the address.
    rest.remove(at, QMXVoice.size() + 1);
    const QStringList parts = rest.split(QLatin1Char(','));
    // Exactly one comma is expected. An address that itself holds a comma gives three parts, and
    // the item is left unsplit.
    if (parts.size() != 2)
        return;
    item.type = QMXVoice;
    item.fUrl = parts.at(0);
    item.voiceLength = parts.at(1);
}

MyPaperListItem NPMJsonParser::parsePaperMyPaperListItem(const QVariant &element) const
{
    const QVariantMap m = mapOf(element);
    MyPaperListItem item;
    item.headurl = text(m, QStringLiteral("headurl"));
    item.name = text(m, QStringLiteral("name"));
    item.paperId = text(m, QStringLiteral("paperId"));
    item.paperName = text(m, QStringLiteral("paperName"));
    item.paperIntroduction = text(m, QStringLiteral("paperIntroduction"));
    return item;
}

NPSecondCategoryItem NPMJsonParser::parsePaperNPSecondCategoryItem(const QVariant &element) const
{
    const QVariantMap m = mapOf(element);
    NPSecondCategoryItem item;
    item.categoryId = text(m, QStringLiteral("categoryId"));
    item.secondCategoryName = text(m, QStringLiteral("secondCategoryName"));
    item.secondCategoryId = text(m, QStringLiteral("secondCategoryId"));
    // Read as a 64-bit number and narrowed to the int of the record.
    item.count = int(number(m, QStringLiteral("count")));
    return item;
}

// An unknown type leaves the array as it was. Otherwise each element adds one record, in the order
// of the reply and without a check for duplicates.
void NPMJsonParser::parsePaperTypeList(const QVariant &reply, QList<SubscribedNPListItem> &array, int type) const
{
    const QString key = listKeyOfType(type);
    if (key.isEmpty())
        return;
    for (const QVariant &element : listOf(reply, key))
        array.append(parsePaperSubscribedNPListItem(element));
}

// "pList" is also the key of the subscribed papers, but here its elements are articles. The key
// alone does not tell the two replies apart, so the caller has to choose the method that fits its
// request.
void NPMJsonParser::parseArticlesListInPaper(const QVariant &reply, QList<NPArticleListItem> &array) const
{
    for (const QVariant &element : listOf(reply, QStringLiteral("pList")))
        array.append(parsePaperNPArticleListItem(element));
}

// Fills only the id and the title; the other fields of these records keep their defaults and must
// not be taken for values from the reply.
void NPMJsonParser::parseArticleByPaperId(const QVariant &reply, QList<NPArticleListItem> &array) const
{
    for (const QVariant &element : listOf(reply, QStringLiteral("aList"))) {
        const QVariantMap m = mapOf(element);
        NPArticleListItem item;
        item.articleId = text(m, QStringLiteral("articleId"));
        item.articleTitle = text(m, QStringLiteral("articleTitle"));
        array.append(item);
    }
}

void NPMJsonParser::parseArticleReviews(const QVariant &reply, QList<ArticleReviewItem> &array) const
{
    for (const QVariant &element : listOf(reply, QStringLiteral("replyList")))
        array.append(parsePaperArticleReviewItem(element));
}

void NPMJsonParser::parseMyPaperList(const QVariant &reply, QList<MyPaperListItem> &array) const
{
    for (const QVariant &element : listOf(reply, QStringLiteral("sList")))
        array.append(parsePaperMyPaperListItem(element));
}

// "sList" is used for papers as well, in parseMyPaperList() and parsePaperTypeList(); here it
// holds second-level categories.
void NPMJsonParser::parseFindSecondCategory(const QVariant &reply, QList<NPSecondCategoryItem> &array) const
{
    for (const QVariant &element : listOf(reply, QStringLiteral("sList")))
        array.append(parsePaperNPSecondCategoryItem(element));
}

// Differs from parseFindSecondCategory() only in the key, "list" instead of "sList"; both give the
// same kind of record.
void NPMJsonParser::parseTiCaiBanKuaiCategory(const QVariant &reply, QList<NPSecondCategoryItem> &array) const
{
    for (const QVariant &element : listOf(reply, QStringLiteral("list")))
        array.append(parsePaperNPSecondCategoryItem(element));
}

void NPMJsonParser::parserReadFriendBase(const QVariant &reply, QList<FriendBaseItem> &array) const
{
    const FriendBaseParser friends;
    for (const QVariant &element : listOf(reply, QStringLiteral("do")))
        array.append(friends.parserQMXFriendJson(element));
}

// The reply carries both groups: "do" goes to inArray, "undo" to outArray. Each list is read on
// its own, so when one of them is absent the other is still filled.
void NPMJsonParser::parserIsReadFriends(const QVariant &reply, QList<FriendBaseItem> &inArray,
                                        QList<FriendBaseItem> &outArray) const
{
    parserReadFriendBase(reply, inArray);
    const FriendBaseParser friends;
    for (const QVariant &element : listOf(reply, QStringLiteral("undo")))
        outArray.append(friends.parserQMXFriendJson(element));
}

// Gives null unless the reply reports success, so callers have to check the pointer before use.
ArticleInfo::Ptr NPMJsonParser::parsetArticleInfo(const QVariant &reply) const
{
    if (!boolParser(reply, QStringLiteral("success")))
        return nullptr;
    const QVariantMap m = dictionaryParser(reply, QStringLiteral("article"));
    auto info = std::make_shared<ArticleInfo>();
    info->articleContent = text(m, QStringLiteral("articleContent"));
    info->articleCreateTime = text(m, QStringLiteral("articleCreateTime"));
    info->articleId = text(m, QStringLiteral("articleId"));
    info->articleTitle = text(m, QStringLiteral("articleTitle"));
    info->headurl = text(m, QStringLiteral("headurl"));
    info->isOriginal = flag(m, QStringLiteral("isOriginal"));
    info->isTop = flag(m, QStringLiteral("isTop"));
    info->paperId = text(m, QStringLiteral("paperId"));
    info->paperName = text(m, QStringLiteral("paperName"));
    info->sourceArticleView = text(m, QStringLiteral("sourceArticleView"));
    info->sourcePaperName = text(m, QStringLiteral("sourcePaperName"));
    info->userId = text(m, QStringLiteral("userId"));
    info->userName = text(m, QStringLiteral("userName"));
    info->rssId = text(m, QStringLiteral("rssId"));
    info->reviewNum = number(m, QStringLiteral("reviewNum"));
    QList<ArticleStock> stocks;
    // The stocks lie beside "article" at the top of the reply, not inside it, so they are read
    // from the reply and not from m.
    for (const QVariant &element : listOf(reply, QStringLiteral("stockList"))) {
        // Elements that are no objects are dropped here, while the list methods above turn such an
        // element into a record.
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        stocks.append(ArticleStock::fromElement(element));
    }
    // Without a usable stock the field keeps its default and is not assigned an empty list.
    if (!stocks.isEmpty())
        info->stockList = stocks;
    return info;
}

// A refused reply gives a default record, so a caller has to look at its fields to notice. In a
// good one updateTime stays unset, because the introduction is read without "time".
SubscribedNPListItem NPMJsonParser::parseMyPaperIntroduction(const QVariant &reply) const
{
    if (!parseBaseIsOk(reply))
        return SubscribedNPListItem();
    return paperOf(dictionaryParser(reply, QStringLiteral("paper")), false);
}

// Does not look at the result of the request; parseNewsPaperIsOk() reads that from the same reply.
// The category id is a number here, though NPSecondCategoryItem holds it as text.
MyNewspaperIntroItem NPMJsonParser::parseMyNewspaperIntro(const QVariant &reply) const
{
    const QVariantMap m = dictionaryParser(reply, QStringLiteral("paper"));
    MyNewspaperIntroItem item;
    item.headUrl = text(m, QStringLiteral("headurl"));
    item.paperCreateTime = text(m, QStringLiteral("paperCreateTime"));
    item.paperIntroduction = text(m, QStringLiteral("paperIntroduction"));
    item.paperName = text(m, QStringLiteral("paperName"));
    item.userName = text(m, QStringLiteral("userName"));
    item.subscription = number(m, QStringLiteral("subscription"));
    item.paperId = text(m, QStringLiteral("paperId"));
    item.categoryId = number(m, QStringLiteral("categoryId"));
    item.categoryName = text(m, QStringLiteral("categoryName"));
    return item;
}

// Gives a record only if the reply and its "secondCategoryRelation" are both objects and "success"
// is not 0. With success 0 the result is empty even when the relation is there.
std::optional<NPSecondCategoryItem> NPMJsonParser::parsetCreateSecondCategory(const QVariant &reply) const
{
    // On a reply that is no map toMap() gives an empty map, so this read is harmless before the
    // type check below.
    const QVariant relation = reply.toMap().value(QStringLiteral("secondCategoryRelation"));
    if (reply.typeId() != QMetaType::QVariantMap || relation.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    if (longlongParser(reply, QStringLiteral("success")) == 0)
        return std::nullopt;
    const QVariantMap m = relation.toMap();
    NPSecondCategoryItem item;
    item.categoryId = text(m, QStringLiteral("categoryId"));
    item.count = int(number(m, QStringLiteral("count")));
    item.secondCategoryId = text(m, QStringLiteral("secondCategoryId"));
    item.secondCategoryName = text(m, QStringLiteral("secondCategoryName"));
    return item;
}

// For replies where only the outcome counts; it reads the same "success" key that
// parsetArticleInfo() checks first.
bool NPMJsonParser::parseNewsPaperIsOk(const QVariant &reply) const
{
    return boolParser(reply, QStringLiteral("success"));
}
