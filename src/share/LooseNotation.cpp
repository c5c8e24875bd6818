/*
 * Builds the notation by plain string work: pictureItem and voteOptions escape the caller's text
 * before putting it between single quotes, while list only joins finished items and escapes
 * nothing.
 */
#include "share/LooseNotation.h"

namespace LooseNotation {

QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\'': out += QStringLiteral("\\'"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has no partner and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Taking the partner here moves past the whole pair, so an escaped backslash followed by
        // the letter n comes back as a backslash and an n, not as a line end.
        const QChar next = value.at(++i);
        if (next == u'n')
            out += u'\n';
        else if (next == u'r')
            out += u'\r';
        else
            out += next;
    }
    return out;
}

QString pictureItem(const QString &fileName)
{
    return QStringLiteral("{cType:2,content:'%1',isFile:1}").arg(escaped(fileName));
}

QString list(const QStringList &items) { return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']'); }

QString voteOptions(const QStringList &options)
{
    QStringList items;
    for (const QString &option : options)
        items << QStringLiteral("{content:'%1'}").arg(escaped(option));
    return list(items);
}

} // namespace LooseNotation
