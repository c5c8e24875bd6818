/*
 * Turns an article's fields into the texts that other parts send or show: counts, favourite
 * entries, chat cards, share texts and the line of related stocks. The functions keep no state
 * between calls and depend on their arguments alone. JSON is put together by
 * ArticleTexts::orderedObject from pairs in a given order, and article ids pass through idValue or
 * the same digit test, so that they are written as numbers where possible.
 */
#include "news/HotspotArticleTexts.h"

#include "paper/ArticleTexts.h"

#include <QRegularExpression>

#include <cmath>

namespace HotspotArticleTexts {

namespace {

const QChar kNewsLeftQuote(0x201C);

// Eighteen digits fit a qint64, whose largest value has nineteen, so converting a matching id
// cannot overflow.
bool isArticleDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,18}$"));
    return digits.match(text).hasMatch();
}

} // namespace

QString formatDataForString(const QString &count)
{
    // A null count stays null, while an empty or unreadable one is converted to 0 and gives "0".
    if (count.isNull())
        return QString();
    const qint64 v = count.trimmed().toLongLong();
    struct Unit {
        double from;
        float divisor;
        const char *suffix;
    };
    // Ordered from the largest down, because the first unit that fits is used: 15000000 is "1.5千万"
    // and not "1500.0万". Values under 10000, negative ones included, are written in full.
    static const Unit units[] = {
        {1e12, 1e12f, "万亿"}, {1e8, 1e8f, "亿"}, {1e7, 1e7f, "千万"}, {1e6, 1e6f, "百万"}, {1e4, 1e4f, "万"},
    };
    for (const Unit &u : units) {
        if (double(v) >= u.from) {
            // Single precision, as the count was always written.
            const float shown = float(v) / u.divisor;
            return QString::asprintf("%.1f", double(shown)) + QString::fromUtf8(u.suffix);
        }
    }
    return QString::number(v);
}

bool showsCount(const QString &count)
{
    return !count.isEmpty() && count.trimmed().toLongLong() > 0;
}

QString favoriteKey(const QString &articleId)
{
    return FavoriteType + articleId;
}

QString favoriteContent(const QString &lead)
{
    QString content = lead.size() > 51 ? lead.left(50) : lead;
    const qsizetype feed = content.indexOf(QLatin1Char('\n'));
    // The line feed and the character before it go; at the very start nothing is left.
    if (feed >= 0)
        content = content.left(std::max<qsizetype>(feed - 1, 0));
    // Straight double quotes become “ so that none is left in the text.
    content.replace(QLatin1Char('"'), kNewsLeftQuote);
    return content;
}

QString favoriteParams(const HotspotArticle &article)
{
    QString title = article.title;
    title.replace(QLatin1Char('"'), kNewsLeftQuote);
    // The title goes in twice: "title" with its quotes replaced, "articleTitle" exactly as it
    // came.
    return ArticleTexts::orderedObject({{QStringLiteral("content"), favoriteContent(article.lead) + QStringLiteral("...")},
                                        {QStringLiteral("title"), title},
                                        {QStringLiteral("cls"), AndroidNewsClass},
                                        {QStringLiteral("articleTitle"), article.title},
                                        {QStringLiteral("pview"), ScreenName},
                                        {QStringLiteral("pkg"), AndroidPackage},
                                        {QStringLiteral("articleId"), idValue(article.articleId)}});
}

QJsonValue idValue(const QString &articleId)
{
    // The type in the JSON depends on the text: "123" is written as the number 123, "a12" as a
    // string. Leading zeros are lost in the number.
    if (isArticleDigits(articleId))
        return QJsonValue(articleId.toLongLong());
    return QJsonValue(articleId);
}

QString getClist(const HotspotArticle &article)
{
    const QString desc = (article.lead.size() > 60 ? article.lead.left(60) : article.lead) + QStringLiteral("...");
    const QString card = ArticleTexts::orderedObject({{QStringLiteral("title"), article.title},
                                                      {QStringLiteral("desc"), desc},
                                                      {QStringLiteral("articleId"), idValue(article.articleId)}});
    const QString first = ArticleTexts::orderedObject({{QStringLiteral("content"), QStringLiteral("看看这篇文章")},
                                                       {QStringLiteral("type"), QStringLiteral("0")},
                                                       {QStringLiteral("isFile"), QStringLiteral("0")}});
    // The card is already JSON text and goes in as a string after its marker, so a reader has to
    // parse the outer object first and then the card.
    const QString second = ArticleTexts::orderedObject({{QStringLiteral("content"), QStringLiteral("[qmx_news]=") + card},
                                                        {QStringLiteral("type"), QStringLiteral("0")},
                                                        {QStringLiteral("isFile"), QStringLiteral("0")}});
    // Both places are filled in a single pass, so a "%2" inside the article's title is left as it
    // is.
    return QStringLiteral("[%1,%2]").arg(first, second);
}

QString chatParams(const QString &articleId)
{
    const QString member = ArticleTexts::orderedObject({{QStringLiteral("articleId"), idValue(articleId)}});
    // Takes off the outer braces, leaving a bare member to be placed inside another object:
    // {"articleId":12} becomes "articleId":12.
    return member.mid(1, member.size() - 2);
}

QString cardParam(const HotspotArticle &article)
{
    return ArticleTexts::orderedObject(
        {{QStringLiteral("articleId"), idValue(article.articleId)}, {QStringLiteral("title"), article.title}});
}

QString cardContent(const QString &lead)
{
    return ArticleTexts::shareExcerpt(lead);
}

// For an id such as abc the helper object is {"v":"abc"}; dropping its first five characters and
// the closing brace leaves "abc" with quotes and escapes in place. This relies on orderedObject
// writing no spaces.
QString cType3(const QString &articleId)
{
    // The loose notation has bare words; anything but digits goes in as a quoted JSON text.
    const QString id = isArticleDigits(articleId) ? articleId
                                           : ArticleTexts::orderedObject({{QStringLiteral("v"), articleId}}).mid(5).chopped(1);
    return QStringLiteral("{cType:3,content:{relType:news,relId:%1},isFile:0}").arg(id);
}

QString bookTitle(const QString &title)
{
    return QStringLiteral("《%1》").arg(title);
}

QString weChatText(const QString &lead)
{
    return ArticleTexts::weChatDescription(lead);
}

QString stockLine(const QList<ArticleStock> &stocks)
{
    QString line = QStringLiteral("相关股票:");
    // Each name is added after a space; an empty list leaves the heading alone.
    for (const ArticleStock &s : stocks)
        line = QStringLiteral("%1 %2").arg(line, s.jc);
    return line;
}

QHash<QString, QString> stockLinks(const QList<ArticleStock> &stocks)
{
    QHash<QString, QString> links;
    for (const ArticleStock &s : stocks) {
        // A stock without a name has no text in the line to carry a link. If two stocks share a
        // name, the later one's json is kept.
        if (!s.jc.isEmpty())
            links.insert(s.jc, s.json);
    }
    return links;
}

bool isStockCode(const QString &fdm)
{
    // The exchange prefix is required, in either case: "sh600000" and "SZ000001" match, "600000"
    // does not.
    static const QRegularExpression code(QStringLiteral("^(sh|sz)\\d{6}$"), QRegularExpression::CaseInsensitiveOption);
    return code.match(fdm).hasMatch();
}

} // namespace HotspotArticleTexts
