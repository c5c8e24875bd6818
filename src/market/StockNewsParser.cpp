/*
 * Reads article objects whose key names differ by source into one StockNews. The key lists give
 * the candidates for a field, firstPresent picks one, and readText stores the text so that null
 * keeps meaning an absent key. The parser method sets the object first, since the getters read
 * from it, and clears it at the end.
 */
#include "market/StockNewsParser.h"

namespace {

// The first of `keys` the object has, or an empty text.
QString firstPresent(const QMXBaseParserJson &parser, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (parser.jsonHasKey(key))
            return key;
    }
    // Callers take an empty text as "no key found", so a key list must not contain an empty key.
    return QString();
}

// A present key always gives a text that is not null, even when it reads as empty.
void readText(const QMXBaseParserJson &parser, const QStringList &keys, QString &field)
{
    const QString key = firstPresent(parser, keys);
    // Leaving before the assignment keeps the field null, the sign that the object had none of the
    // keys.
    if (key.isEmpty())
        return;
    field = parser.stringParser(key);
    // The empty literal is not null in Qt, so a present key stays distinguishable from an absent
    // one.
    if (field.isNull())
        field = QStringLiteral("");
}

// The fields read from one key each, in the order they are read.
struct SingleKeyField {
    // A pointer to member, so that one loop in the parser method can fill a different field for
    // each entry.
    QString StockNews::*member;
    QString key;
};

const QList<SingleKeyField> &singleKeyFields()
{
    static const QList<SingleKeyField> fields{
        {&StockNews::company, QStringLiteral("mediaName")},
        {&StockNews::fullcode, QStringLiteral("fullcode")},
        {&StockNews::stockname, QStringLiteral("stockName")},
        {&StockNews::agency, QStringLiteral("agency")},
        {&StockNews::reportType, QStringLiteral("reportType")},
        {&StockNews::researcher, QStringLiteral("researcher")},
        {&StockNews::brief, QStringLiteral("brief")},
    };
    return fields;
}

} // namespace

const QStringList &StockNewsParser::newsIdKeys()
{
    static const QStringList k{QStringLiteral("newsId"), QStringLiteral("paperRelArticleId")};
    return k;
}

const QStringList &StockNewsParser::titleKeys()
{
    // The order is the priority: an object with both "articleTitle" and "title" gives the former,
    // even if its value is empty.
    static const QStringList k{QStringLiteral("newsTitle"), QStringLiteral("articleTitle"), QStringLiteral("title"),
                               QStringLiteral("placardTitle"), QStringLiteral("reportTitle")};
    return k;
}

const QStringList &StockNewsParser::detailsKeys()
{
    static const QStringList k{QStringLiteral("newsContent"), QStringLiteral("desc"),
                               QStringLiteral("articleContent"), QStringLiteral("placardUrl"),
                               QStringLiteral("reportUrl"), QStringLiteral("urls")};
    return k;
}

const QStringList &StockNewsParser::dateKeys()
{
    static const QStringList k{QStringLiteral("newsTime"), QStringLiteral("articleCreateTime"),
                               QStringLiteral("placardDate"), QStringLiteral("reportDate")};
    return k;
}

StockNews StockNewsParser::parser(const QVariant &json)
{
    setJson(json);
    StockNews news;
    // Without the key the number stays 0, which is KindNews; a number that is present is stored
    // without a check against Kind.
    if (jsonHasKey(QStringLiteral("f10TypeNumber")))
        news.f10TypeNumber = intParser(QStringLiteral("f10TypeNumber"));
    if (const QString key = firstPresent(*this, newsIdKeys()); !key.isEmpty())
        news.newsId = longParser(key);
    readText(*this, titleKeys(), news.title);
    readText(*this, detailsKeys(), news.details);
    readText(*this, dateKeys(), news.date);
    // The braces make a list of one key, so these fields follow the same null and empty rules as
    // the others.
    for (const SingleKeyField &f : singleKeyFields())
        readText(*this, {f.key}, news.*f.member);
    setJson(QVariant());
    return news;
}
