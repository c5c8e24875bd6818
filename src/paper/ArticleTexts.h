#pragma once

// The texts the article screens derive from an article: the list's comment count, the comment
// badge, the favourite key and parameters, the chat card list and the WeChat description. Pure
// functions, so the screens and their tests agree on one definition.
//
// The favourite parameters and the chat card list are written by a JSON writer, not pasted into a
// pattern: a title with a backslash, a line end or a control character stays valid JSON.
#include "paper/NewspaperRecords.h"

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace ArticleTexts {

// A JSON object with its members in the order given (a JSON writer escapes every key and value).
QString orderedObject(const QList<QPair<QString, QJsonValue>> &members);

// "%@评" with the count in the list's short form ("1.23万评"); empty below 1.
QString commentCountText(qint64 reviewNum);
// The number the comment badge shows: the count, at most 99.
int badgeCount(qint64 reviewNum);
// The favourite key of a placement: "1", the placement id and the article id, run together.
QString favoriteKey(const QString &paperRelArticleId, const QString &articleId);
// The favourite excerpt: the first 50 characters of a content of 52 or more, cut before the
// character ahead of its first line break, straight double quotes turned into “, then "...".
// A content that begins with a line break gives "..." alone.
QString favoriteExcerpt(const QString &content);
// The favourite parameters: a JSON object with "content", "title", "cls", "paperId",
// "articleTitle", "pview", "pkg", "paperRelArticleId" and "articleId" in this order; the three ids
// as JSON numbers (0 when not numeric).
QString favoriteParams(const ArticleInfo &article);
// The chat card list: the invitation text, then "[qmx_paper]=" and the card (ids as numbers, 0
// when not numeric; "title"; "desc" the first 60 characters and "...").
QString chatClist(const ArticleInfo &article);
// The chat parameters: "paperRelArticleId" in quotes, a colon and the id (one JSON member).
QString chatParams(const QString &paperRelArticleId);
// The WeChat description: the first 60 characters (with "..." when longer), line breaks made
// blanks and tabs removed.
QString weChatDescription(const QString &content);
// The community and feed excerpt: trimmed, at most 100 characters.
QString shareExcerpt(const QString &content);

} // namespace ArticleTexts
