#include "paper/NPMJsonParser.h"

#include "toolkit/FriendBaseParser.h"
#include "voice/QMXVoice.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString text(const QVariantMap &m, const char *key)
{
    return QMXBaseParserJson::stringParser(m, QString::fromLatin1(key));
}

bool flag(const QVariantMap &m, const char *key)
{
    return QMXBaseParserJson::boolParser(m, QString::fromLatin1(key));
}

qint64 number(const QVariantMap &m, const char *key)
{
    return QMXBaseParserJson::longlongParser(m, QString::fromLatin1(key));
}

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
    item.categoryName = text(m, "categoryName");
    item.headurl = text(m, "headurl");
    item.paperCreateTime = text(m, "paperCreateTime");
    item.paperIntroduction = text(m, "paperIntroduction");
    item.paperName = text(m, "paperName");
    item.subscribe = flag(m, "subscribe");
    item.subscription = number(m, "subscription");
    item.paperId = text(m, "paperId");
    item.userId = text(m, "userId");
    item.userName = text(m, "userName");
    if (withTime)
        item.updateTime = text(m, "time");
    return item;
}

} // namespace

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

NPArticleListItem NPMJsonParser::parsePaperNPArticleListItem(const QVariant &element) const
{
    const QVariantMap m = mapOf(element);
    NPArticleListItem item;
    item.articleContent = text(m, "articleContent");
    item.articleCreateTime = text(m, "articleCreateTime");
    item.articleTitle = text(m, "articleTitle");
    item.articleId = text(m, "articleId");
    item.isTop = flag(m, "isTop");
    item.isOriginal = flag(m, "isOriginal");
    item.paperId = text(m, "paperId");
    item.paperRelArticleId = text(m, "paperRelArticleId");
    item.sourceArticleView = text(m, "sourceArticleView");
    item.sortNum = text(m, "sortNum");
    item.reviewNum = number(m, "reviewNum");
    return item;
}

ArticleReviewItem NPMJsonParser::parsePaperArticleReviewItem(const QVariant &element) const
{
    const QVariantMap m = mapOf(element);
    ArticleReviewItem item;
    item.articleId = text(m, "articleId");
    item.articleReviewId = text(m, "articleReviewId");
    item.articleTitle = text(m, "articleTitle");
    item.headurl = text(m, "headurl");
    item.paperId = text(m, "paperId");
    item.reViewContent = text(m, "reViewContent");
    item.replyFlag = text(m, "replyFlag");
    item.replyTime = text(m, "replyTime");
    item.userId = text(m, "userId");
    item.userName = text(m, "userName");
    item.userLevel = number(m, "isVip");
    item.fUrl = text(m, "fUrl");
    splitVoice(item);
    return item;
}

void NPMJsonParser::splitVoice(ArticleReviewItem &item)
{
    if (item.fUrl.isEmpty())
        return;
    const qsizetype at = item.fUrl.indexOf(QMXVoice);
    if (at < 0)
        return;
    QString rest = item.fUrl;
    rest.remove(at, QMXVoice.size() + 1);
    const QStringList parts = rest.split(QLatin1Char(','));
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
    item.headurl = text(m, "headurl");
    item.name = text(m, "name");
    item.paperId = text(m, "paperId");
    item.paperName = text(m, "paperName");
    item.paperIntroduction = text(m, "paperIntroduction");
    return item;
}

NPSecondCategoryItem NPMJsonParser::parsePaperNPSecondCategoryItem(const QVariant &element) const
{
    const QVariantMap m = mapOf(element);
    NPSecondCategoryItem item;
    item.categoryId = text(m, "categoryId");
    item.secondCategoryName = text(m, "secondCategoryName");
    item.secondCategoryId = text(m, "secondCategoryId");
    item.count = int(number(m, "count"));
    return item;
}

void NPMJsonParser::parsePaperTypeList(const QVariant &reply, QList<SubscribedNPListItem> &array, int type) const
{
    const QString key = listKeyOfType(type);
    if (key.isEmpty())
        return;
    for (const QVariant &element : listOf(reply, key))
        array.append(parsePaperSubscribedNPListItem(element));
}

void NPMJsonParser::parseArticlesListInPaper(const QVariant &reply, QList<NPArticleListItem> &array) const
{
    for (const QVariant &element : listOf(reply, QStringLiteral("pList")))
        array.append(parsePaperNPArticleListItem(element));
}

void NPMJsonParser::parseArticleByPaperId(const QVariant &reply, QList<NPArticleListItem> &array) const
{
    for (const QVariant &element : listOf(reply, QStringLiteral("aList"))) {
        const QVariantMap m = mapOf(element);
        NPArticleListItem item;
        item.articleId = text(m, "articleId");
        item.articleTitle = text(m, "articleTitle");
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

void NPMJsonParser::parseFindSecondCategory(const QVariant &reply, QList<NPSecondCategoryItem> &array) const
{
    for (const QVariant &element : listOf(reply, QStringLiteral("sList")))
        array.append(parsePaperNPSecondCategoryItem(element));
}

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

void NPMJsonParser::parserIsReadFriends(const QVariant &reply, QList<FriendBaseItem> &inArray,
                                        QList<FriendBaseItem> &outArray) const
{
    parserReadFriendBase(reply, inArray);
    const FriendBaseParser friends;
    for (const QVariant &element : listOf(reply, QStringLiteral("undo")))
        outArray.append(friends.parserQMXFriendJson(element));
}

ArticleInfo::Ptr NPMJsonParser::parsetArticleInfo(const QVariant &reply) const
{
    if (!boolParser(reply, QStringLiteral("success")))
        return nullptr;
    const QVariantMap m = dictionaryParser(reply, QStringLiteral("article"));
    auto info = std::make_shared<ArticleInfo>();
    info->articleContent = text(m, "articleContent");
    info->articleCreateTime = text(m, "articleCreateTime");
    info->articleId = text(m, "articleId");
    info->articleTitle = text(m, "articleTitle");
    info->headurl = text(m, "headurl");
    info->isOriginal = flag(m, "isOriginal");
    info->isTop = flag(m, "isTop");
    info->paperId = text(m, "paperId");
    info->paperName = text(m, "paperName");
    info->sourceArticleView = text(m, "sourceArticleView");
    info->sourcePaperName = text(m, "sourcePaperName");
    info->userId = text(m, "userId");
    info->userName = text(m, "userName");
    info->rssId = text(m, "rssId");
    info->reviewNum = number(m, "reviewNum");
    QList<ArticleStock> stocks;
    for (const QVariant &element : listOf(reply, QStringLiteral("stockList"))) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap s = element.toMap();
        ArticleStock stock;
        stock.fdm = text(s, "fdm");
        stock.jc = text(s, "jc");
        stock.json = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(s)).toJson(QJsonDocument::Compact));
        stocks.append(stock);
    }
    if (!stocks.isEmpty())
        info->stockList = stocks;
    return info;
}

SubscribedNPListItem NPMJsonParser::parseMyPaperIntroduction(const QVariant &reply) const
{
    if (!parseBaseIsOk(reply))
        return SubscribedNPListItem();
    return paperOf(dictionaryParser(reply, QStringLiteral("paper")), false);
}

MyNewspaperIntroItem NPMJsonParser::parseMyNewspaperIntro(const QVariant &reply) const
{
    const QVariantMap m = dictionaryParser(reply, QStringLiteral("paper"));
    MyNewspaperIntroItem item;
    item.headUrl = text(m, "headurl");
    item.paperCreateTime = text(m, "paperCreateTime");
    item.paperIntroduction = text(m, "paperIntroduction");
    item.paperName = text(m, "paperName");
    item.userName = text(m, "userName");
    item.subscription = number(m, "subscription");
    item.paperId = text(m, "paperId");
    item.categoryId = number(m, "categoryId");
    item.categoryName = text(m, "categoryName");
    return item;
}

std::optional<NPSecondCategoryItem> NPMJsonParser::parsetCreateSecondCategory(const QVariant &reply) const
{
    const QVariant relation = reply.toMap().value(QStringLiteral("secondCategoryRelation"));
    if (reply.typeId() != QMetaType::QVariantMap || relation.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    if (longlongParser(reply, QStringLiteral("success")) == 0)
        return std::nullopt;
    const QVariantMap m = relation.toMap();
    NPSecondCategoryItem item;
    item.categoryId = text(m, "categoryId");
    item.count = int(number(m, "count"));
    item.secondCategoryId = text(m, "secondCategoryId");
    item.secondCategoryName = text(m, "secondCategoryName");
    return item;
}

bool NPMJsonParser::parseNewsPaperIsOk(const QVariant &reply) const
{
    return boolParser(reply, QStringLiteral("success"));
}
