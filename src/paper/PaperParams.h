#pragma once

// What the newspaper screens read from the parameter cache in more than one place.
#include <QString>
#include <QVariant>

namespace paperparams {

// The model (and key) under which a server message's parameters arrive as JSON text.
inline const QString MsgParams = QStringLiteral("msg_params");
// A category list's input: [item, the opener's class name].
inline const QString CategoryArray = QStringLiteral("CategoryArray");

// A paper id handed over from outside: a whole number, or a text of digits; anything else (a
// fraction, a negative number, other text) names no paper and gives "".
QString paperIdOf(const QVariant &value);

// The article page's four keys in the Newspaper model ("paperRelArticleId", "paperId",
// "articleId", "articleTitle"): each present one is copied into its field and removed; an absent
// one leaves its field as it was.
struct ArticleKeys {
    QString *paperRelArticleId;
    QString *paperId;
    QString *articleId;
    QString *articleTitle;
};
void takeArticleKeys(const ArticleKeys &into);

} // namespace paperparams
