/*
 * Turns user text into markup-safe text and back, and holds small helpers for attribute values,
 * stock data and addresses. Escaping and unescaping each walk the input once and append to a fresh
 * string, so characters already produced are never looked at again. The functions keep no state
 * between calls and can be used in any order.
 */
#include "text/RichTextMarkup.h"

#include "core/JsonWriter.h"
#include "market/StockInformation.h"

namespace richtext {

QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // One pass keeps the "&" of a freshly written entity from being escaped again: "a<b" becomes
    // "a&lt;b", not "a&amp;lt;b".
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString escapeAttribute(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const struct {
        QLatin1String entity;
        QChar character;
    } entities[] = {
        {QLatin1String("&amp;"), QLatin1Char('&')},  {QLatin1String("&lt;"), QLatin1Char('<')},
        {QLatin1String("&gt;"), QLatin1Char('>')},   {QLatin1String("&quot;"), QLatin1Char('"')},
        {QLatin1String("&#39;"), QLatin1Char('\'')}, {QLatin1String("&#039;"), QLatin1Char('\'')},
    };
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        if (view.at(i) == QLatin1Char('&')) {
            bool replaced = false;
            for (const auto &e : entities) {
                // After a match the scan jumps past the whole entity. "&amp;lt;" yields "&" and
                // goes on at "lt;", so the result is the text "&lt;" and not "<". An "&" that
                // starts no listed entity is copied as it is.
                if (view.mid(i).startsWith(e.entity, Qt::CaseInsensitive)) {
                    out += e.character;
                    i += e.entity.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        out += view.at(i);
        ++i;
    }
    return out;
}

QString unquote(const QString &value)
{
    // With fewer than two characters, a lone quote would count as both the opening and the closing
    // one.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('\'') || first == QLatin1Char('"')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString jsonObjectText(const QList<QPair<QString, QString>> &members)
{
    JsonWriter json;
    json.beginObject();
    for (const auto &m : members)
        json.field(m.first, m.second);
    json.endObject();
    return json.text();
}

bool isOpenableAddress(const QString &address)
{
    // Trimming serves the test only; the caller's string keeps its blanks.
    const QString a = address.trimmed();
    return a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace richtext
