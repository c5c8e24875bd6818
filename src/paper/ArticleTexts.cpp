/*
 * Derives the texts for lists, favourites and shares from an article's fields, without keeping
 * state. Ids arrive as texts and pass through idNumber, so they go out as JSON numbers. Objects go
 * through orderedObject, whose result is itself a text and can therefore travel as a string inside
 * another object, as the chat card does. The excerpt functions differ in where they cut and when
 * they add dots, so one can't stand in for another.
 */
#include "paper/ArticleTexts.h"

#include "core/CommonUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace ArticleTexts {

namespace {

const QChar kLeftQuote(0x201C);

// Blanks around the number are accepted: " 12 " gives 12, while "12a", an empty text and a number
// beyond 64 bits give 0.
qint64 idNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

// Writes members in the order given; QJsonObject would sort them.
QString orderedObject(const QList<QPair<QString, QJsonValue>> &members)
{
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        // A one-element array gives the writer's escaping of the key and of the value.
        const QJsonArray key{members.at(i).first};
        const QJsonArray value{members.at(i).second};
        const QString k = QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
        const QString v = QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
        // Takes off the array's brackets: the key title is written as ["title"], 9 characters, and
        // mid(1, 7) leaves "title" with its quotes.
        out += k.mid(1, k.size() - 2) + QLatin1Char(':') + v.mid(1, v.size() - 2);
    }
    return out + QLatin1Char('}');
}

QString commentCountText(qint64 reviewNum)
{
    if (reviewNum < 1)
        return QString();
    return QStringLiteral("%1评").arg(CommonUtil::formatDateForLong(reviewNum));
}

int badgeCount(qint64 reviewNum)
{
    // The clamp works on 64 bits before the narrowing to int, so a huge count gives 99 and not a
    // wrapped number, and a negative one gives 0.
    return int(std::clamp<qint64>(reviewNum, 0, 99));
}

QString favoriteKey(const QString &paperRelArticleId, const QString &articleId)
{
    return QStringLiteral("1") + paperRelArticleId + articleId;
}

QString favoriteExcerpt(const QString &content)
{
    QString cut = content.size() >= 52 ? content.left(50) : content;
    // The break is looked for in the cut text only. "ab\ncd" has k = 2 and keeps "a"; with k = 0
    // the bound matters, since left() with a negative length returns the whole text.
    const qsizetype k = cut.indexOf(QLatin1Char('\n'));
    if (k >= 0)
        cut = cut.left(std::max<qsizetype>(k - 1, 0));
    cut.replace(QLatin1Char('"'), kLeftQuote);
    return cut + QStringLiteral("...");
}

QString favoriteParams(const ArticleInfo &article)
{
    QString title = article.articleTitle;
    title.replace(QLatin1Char('"'), kLeftQuote);
    return orderedObject({{QStringLiteral("content"), favoriteExcerpt(article.articleContent)},
                          {QStringLiteral("title"), title},
                          {QStringLiteral("cls"), QStringLiteral("com.pellum.paper.ArticleContentActivity")},
                          {QStringLiteral("paperId"), idNumber(article.paperId)},
                          {QStringLiteral("articleTitle"), title},
                          {QStringLiteral("pview"), QStringLiteral("ArticleController")},
                          {QStringLiteral("pkg"), QStringLiteral("com.pellum.paper")},
                          {QStringLiteral("paperRelArticleId"), idNumber(article.paperRelArticleId)},
                          {QStringLiteral("articleId"), idNumber(article.articleId)}});
}

QString chatClist(const ArticleInfo &article)
{
    // The dots follow even a content that was not cut, unlike in weChatDescription.
    const QString desc = (article.articleContent.size() > 60 ? article.articleContent.left(60) : article.articleContent)
                         + QStringLiteral("...");
    const QString card = orderedObject({{QStringLiteral("paperRelArticleId"), idNumber(article.paperRelArticleId)},
                                        {QStringLiteral("paperId"), idNumber(article.paperId)},
                                        {QStringLiteral("articleId"), idNumber(article.articleId)},
                                        {QStringLiteral("title"), article.articleTitle},
                                        {QStringLiteral("desc"), desc}});
    const QString first = orderedObject({{QStringLiteral("content"), QStringLiteral("看看这篇文章")},
                                         {QStringLiteral("type"), QStringLiteral("0")},
                                         {QStringLiteral("isFile"), QStringLiteral("0")}});
    // The card is already JSON text and is escaped once more as a string here, so reading it takes
    // a second parse after the "=".
    const QString second = orderedObject({{QStringLiteral("content"), QStringLiteral("[qmx_paper]=") + card},
                                          {QStringLiteral("type"), QStringLiteral("0")},
                                          {QStringLiteral("isFile"), QStringLiteral("0")}});
    // Both parts go in through one arg() call, which substitutes in a single pass. With chained
    // calls a title containing "%2" would be taken for a placeholder.
    return QStringLiteral("[%1,%2]").arg(first, second);
}

QString chatParams(const QString &paperRelArticleId)
{
    return QStringLiteral("\"paperRelArticleId\":%1").arg(idNumber(paperRelArticleId));
}

QString weChatDescription(const QString &content)
{
    // The cut comes before the clean-up, so tabs count towards the 60: with two tabs among them,
    // 58 characters and the dots remain.
    QString text = content.size() > 60 ? content.left(60) + QStringLiteral("...") : content;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    return text;
}

QString shareExcerpt(const QString &content)
{
    // Trimmed before measuring, so blanks at the start don't use up the 100 characters.
    const QString text = content.trimmed();
    return text.size() > 100 ? text.left(100) : text;
}

} // namespace ArticleTexts
