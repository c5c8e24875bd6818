/*
 * Turns article text into label markup in two stages: entities are undone first, then splice()
 * picks ranges for the stock names that do not overlap and writes the text out once, left to
 * right, through linkElement(). Both public overloads end in splice() and differ only in size,
 * colour and underline. Ranges are counted in the unescaped text, so escaping has to wait until
 * the pieces are written.
 */
#include "text/QMXCommentString.h"

#include "text/RichTextMarkup.h"

#include <QList>

#include <algorithm>

namespace {

// A range of the unescaped text, counted in UTF-16 units, with its name and link data still
// unescaped; linkElement() escapes them.
struct Link {
    qsizetype start;
    qsizetype length;
    QString name;
    QString data;
};

// Filled in one pass of arg(), so that a "%1" in a name or its data is never read as a place.
QString linkElement(const Link &link, int fontSize, const QString &color, int underline)
{
    const QString data = richtext::escapeAttribute(link.data);
    const QString name = richtext::escapeText(link.name);
    const QString c = richtext::escapeAttribute(color);
    const QString size = QString::number(fontSize);
    const QString line = QString::number(underline);
    // Size 0 or an empty colour leaves its attribute out altogether; the underline attribute is
    // written in each form.
    if (fontSize != 0 && !color.isEmpty())
        return QStringLiteral("<a fullcode='%1'><font size=%2 color='%3' underline='%4'>%5</font></a>")
            .arg(data, size, c, line, name);
    if (fontSize != 0)
        return QStringLiteral("<a fullcode='%1'><font size=%2 underline='%3'>%4</font></a>").arg(data, size, line, name);
    if (!color.isEmpty())
        return QStringLiteral("<a fullcode='%1'><font color='%2' underline='%3'>%4</font></a>").arg(data, c, line, name);
    return QStringLiteral("<a fullcode='%1'><font underline='%2'>%3</font></a>").arg(data, line, name);
}

QString splice(const QString &input, const QHash<QString, QString> &stocks, int fontSize, const QString &color,
               int underline)
{
    if (input.isEmpty())
        return {};
    const QString text = QMXCommentString::htmlToText(input);

    QList<QString> names;
    for (auto it = stocks.cbegin(); it != stocks.cend(); ++it) {
        if (!it.key().isEmpty())
            names << it.key();
    }
    // Equal lengths fall back to comparing the names, since the hash lists its keys in no fixed
    // order and the choice of links must not depend on it.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });

    QList<Link> links;
    for (const QString &name : std::as_const(names)) {
        qsizetype from = 0;
        while (true) {
            const qsizetype at = text.indexOf(name, from);
            if (at < 0)
                break;
            // Half-open ranges overlap when each starts before the other ends. With "ABC" linked
            // at 0 in "ABC AB", "AB" is found at 0, refused, then found at 4 and linked.
            const auto inside = std::find_if(links.cbegin(), links.cend(), [&](const Link &l) {
                return at < l.start + l.length && l.start < at + name.size();
            });
            if (inside == links.cend()) {
                links.append({at, name.size(), name, stocks.value(name)});
                break;
            }
            from = at + 1;
        }
    }
    // The links were gathered by name length; the copying below needs them by position, because
    // pos only moves forward.
    std::sort(links.begin(), links.end(), [](const Link &a, const Link &b) { return a.start < b.start; });

    QString out;
    out.reserve(text.size() + links.size() * 80);
    qsizetype pos = 0;
    for (const Link &l : std::as_const(links)) {
        out += richtext::escapeText(text.mid(pos, l.start - pos));
        out += linkElement(l, fontSize, color, underline);
        pos = l.start + l.length;
    }
    out += richtext::escapeText(text.mid(pos));
    return out;
}

} // namespace

QString QMXCommentString::convertStringWithFdm(const QString &fdm, const QString &jc)
{
    return richtext::jsonObjectText({{QStringLiteral("fdm"), fdm}, {QStringLiteral("jc"), jc}});
}

QString QMXCommentString::spliceAllStringForHtmlWithString(const QString &text, const QHash<QString, QString> &stocks)
{
    return splice(text, stocks, 0, QString(), 3);
}

QString QMXCommentString::spliceAllStringForHtmlWithString(const QString &text, const QHash<QString, QString> &stocks,
                                                           int fontSize, const QString &textColor, int underLine,
                                                           int strokeRough)
{
    Q_UNUSED(underLine)
    return splice(text, stocks, fontSize, textColor, strokeRough);
}

QString QMXCommentString::htmlToText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&#039;"), QLatin1String("'"));
    // The heart comes last, so "&lt;3" is first turned into "<3" and then into the heart as well.
    out.replace(QLatin1String("<3"), QString(QChar(0x2665)));
    return out;
}
