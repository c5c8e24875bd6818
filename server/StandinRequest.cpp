/*
 * Reads request fields, splits form and multipart bodies into their parts, and builds replies.
 * Lookups go through the form fields before the query fields, so a posted value hides one of the
 * same name in the address. The two parsers are independent of a request's state and work only on
 * the bytes they are given.
 */
#include "StandinRequest.h"

#include <QJsonDocument>
#include <QUrl>

QString StandinRequest::field(const QString &name) const
{
    for (const auto &f : formFields)
        if (f.first == name)
            return f.second;
    for (const auto &f : queryFields)
        if (f.first == name)
            return f.second;
    // An absent field and an empty one look alike here; hasField() tells them apart.
    return QString();
}

bool StandinRequest::hasField(const QString &name) const
{
    for (const auto &f : formFields)
        if (f.first == name)
            return true;
    for (const auto &f : queryFields)
        if (f.first == name)
            return true;
    return false;
}

QMap<QString, QString> StandinRequest::fields() const
{
    QMap<QString, QString> all;
    for (const auto &f : queryFields)
        all.insert(f.first, f.second);
    // Inserted second so that form values replace query values, as in field().
    for (const auto &f : formFields)
        all.insert(f.first, f.second);
    return all;
}

QList<QPair<QString, QString>> StandinRequest::parseForm(const QByteArray &text)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray &item : text.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        QByteArray name = eq < 0 ? item : item.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        // Plus signs must become spaces before the percent decoding, or an encoded plus would be
        // lost too: "a%2Bb+c" gives "a+b c".
        name.replace('+', ' ');
        value.replace('+', ' ');
        out.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return out;
}

namespace {

// The value of `key` in a header such as `form-data; name="a"; filename="b"`.
QByteArray headerParameter(const QByteArray &header, const QByteArray &key)
{
    for (QByteArray item : header.split(';')) {
        item = item.trimmed();
        // Matching from the start of the trimmed item keeps "name" from finding "filename=".
        if (!item.startsWith(key + '='))
            continue;
        QByteArray value = item.mid(key.size() + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QByteArray();
}

} // namespace

QList<StandinPart> StandinRequest::parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    QList<StandinPart> parts;
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (!contentType.trimmed().startsWith("multipart/") || boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes right after the delimiter mark the end of the whole body; otherwise the rest
        // of the line is skipped and the part's headers begin.
        if (body.mid(pos, 2) == "--")
            break; // the closing delimiter
        pos = body.indexOf("\r\n", pos);
        if (pos < 0)
            break;
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            break;
        StandinPart part;
        // The header lines end in CR LF; splitting at LF leaves a CR that trimmed() removes.
        for (const QByteArray &line : body.mid(pos, headerEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                part.name = QString::fromUtf8(headerParameter(value, "name"));
                part.fileName = QString::fromUtf8(headerParameter(value, "filename"));
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        const qsizetype dataStart = headerEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so the data ends ahead of it
        // and keeps its own line breaks. A part with no delimiter after it is dropped, while the
        // parts already read are returned.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            break;
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        // Skips just the CR LF, leaving the position on the delimiter, where the loop expects it.
        pos = next + 2;
    }
    return parts;
}

StandinReply StandinReply::json(const QVariant &value, int status)
{
    StandinReply r;
    r.status = status;
    r.body = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
    return r;
}

StandinReply StandinReply::raw(const QByteArray &body, const QByteArray &contentType, int status)
{
    StandinReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}
