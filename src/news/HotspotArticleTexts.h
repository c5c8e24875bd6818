#pragma once

// The texts the hot-spot article screen derives from its article: the comment count, the favourite
// content and parameters, the chat messages of a shared article, the share card's parameter, the
// Weibo reference and the related-stock line. Pure functions, so the screen and its tests agree on
// one definition.
//
// Everything that goes out as JSON is written by a JSON writer, never pasted into a pattern: a
// title with a quote, a backslash or a line end stays valid. An article id of digits is written
// as a JSON number, any other id as a JSON text.
#include "news/HotspotArticle.h"
#include "paper/ArticleStock.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace HotspotArticleTexts {

// The Android client's news screen and package, named in favourites and share cards so that
// a phone of the other kind opens the same article.
inline const QString AndroidNewsClass = QStringLiteral("com.pellum.news.HotspotArticleActivity");
inline const QString AndroidPackage = QStringLiteral("com.pellum.paper");
inline const QString ScreenName = QStringLiteral("HotspotArticleVC");
// The favourite kind of a hot-spot article.
inline const QString FavoriteType = QStringLiteral("3");

// The count in short form: "%lld" below 10^4, then "%.1f" with 万, 百万, 千万, 亿 and 万亿 (the value
// in single precision divided by the unit). A null text gives a null text.
QString formatDataForString(const QString &count);
// Whether the bottom bar shows a count: a text whose value is above 0.
bool showsCount(const QString &count);

// The favourite key of an article: "3" and its id.
QString favoriteKey(const QString &articleId);
// The favourite content before "...": a lead of more than 51 characters cut to 50, then cut before
// the character ahead of its first line feed (a lead that starts with a line feed gives ""), and
// straight double quotes turned into “.
QString favoriteContent(const QString &lead);
// The favourite parameters: "content" (with "..."), "title" (quotes turned), "cls",
// "articleTitle" (as it is), "pview", "pkg" and "articleId", in this order.
QString favoriteParams(const HotspotArticle &article);

// An id as JSON: a number for digits, else a text.
QJsonValue idValue(const QString &articleId);
// The two chat messages of a shared article: "看看这篇文章", then "[qmx_news]=" and the card
// {"title","desc","articleId"} (desc: the lead's first 60 characters and "...").
QString getClist(const HotspotArticle &article);
// The chat picker's parameter: "articleId" in quotes, a colon and the id (one JSON member).
QString chatParams(const QString &articleId);
// The share card's parameter: {"articleId","title"}.
QString cardParam(const HotspotArticle &article);
// The community and feed card's content: the lead trimmed, at most 100 characters.
QString cardContent(const QString &lead);
// The Weibo reference: {cType:3,content:{relType:news,relId:<id>},isFile:0} in the server's loose
// notation (an id that is not digits written as a quoted text).
QString cType3(const QString &articleId);
// "《title》".
QString bookTitle(const QString &title);
// The WeChat text: the lead's first 60 characters and "..." when longer, line feeds made blanks,
// tabs removed.
QString weChatText(const QString &lead);

// The related-stock line "相关股票: jc1 jc2 ..." and its links (short name -> the stock's JSON).
QString stockLine(const QList<ArticleStock> &stocks);
QHash<QString, QString> stockLinks(const QList<ArticleStock> &stocks);
// Whether a stock link may open the stock screen: a market prefix (sh, sz) and six digits.
bool isStockCode(const QString &fdm);

} // namespace HotspotArticleTexts
