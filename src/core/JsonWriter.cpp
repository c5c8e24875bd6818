/*
 * Builds JSON by appending to one string, guided by a stack that holds one flag per open object or
 * array. Opening pushes a flag and closing pops it; separate() reads the top flag to decide on a
 * comma and then sets it. A keyed value goes through separate() once, by way of its key, so no
 * comma can land between key and value.
 */
#include "core/JsonWriter.h"

namespace {

void appendQuoted(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

} // namespace

QString JsonWriter::quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    appendQuoted(out, text);
    return out;
}

void JsonWriter::separate()
{
    // With nothing open there is no flag to look at, so a root value gets no comma.
    if (m_hasMember.empty())
        return;
    if (m_hasMember.back())
        m_out += QLatin1Char(',');
    m_hasMember.back() = true;
}

void JsonWriter::writeKey(const QString &key)
{
    separate();
    appendQuoted(m_out, key);
    m_out += QLatin1Char(':');
}

void JsonWriter::open(QChar bracket)
{
    m_out += bracket;
    m_hasMember.push_back(false);
}

void JsonWriter::close(QChar bracket)
{
    // A close with nothing open still writes its bracket; the test only keeps pop_back() off an
    // empty vector.
    if (!m_hasMember.empty())
        m_hasMember.pop_back();
    m_out += bracket;
}

JsonWriter &JsonWriter::beginObject()
{
    // This must come before open(): it marks the parent as holding a member, while after open()
    // the top flag belongs to the new object.
    separate();
    open(QLatin1Char('{'));
    return *this;
}

JsonWriter &JsonWriter::beginObject(const QString &key)
{
    writeKey(key);
    open(QLatin1Char('{'));
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    close(QLatin1Char('}'));
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    separate();
    open(QLatin1Char('['));
    return *this;
}

JsonWriter &JsonWriter::beginArray(const QString &key)
{
    writeKey(key);
    open(QLatin1Char('['));
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    close(QLatin1Char(']'));
    return *this;
}

JsonWriter &JsonWriter::value(const QString &text)
{
    separate();
    appendQuoted(m_out, text);
    return *this;
}

JsonWriter &JsonWriter::value(qint64 number)
{
    separate();
    m_out += QString::number(number);
    return *this;
}

JsonWriter &JsonWriter::value(bool flag)
{
    separate();
    m_out += flag ? QLatin1String("true") : QLatin1String("false");
    return *this;
}

JsonWriter &JsonWriter::rawValue(const QString &json)
{
    // The text goes in unescaped and unchecked, so it must be one complete JSON value.
    separate();
    m_out += json;
    return *this;
}

JsonWriter &JsonWriter::field(const QString &key, const QString &text)
{
    writeKey(key);
    appendQuoted(m_out, text);
    return *this;
}

JsonWriter &JsonWriter::field(const QString &key, qint64 number)
{
    writeKey(key);
    m_out += QString::number(number);
    return *this;
}

JsonWriter &JsonWriter::field(const QString &key, bool flag)
{
    writeKey(key);
    m_out += flag ? QLatin1String("true") : QLatin1String("false");
    return *this;
}

JsonWriter &JsonWriter::rawField(const QString &key, const QString &json)
{
    writeKey(key);
    m_out += json;
    return *this;
}
