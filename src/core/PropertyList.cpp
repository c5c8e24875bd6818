/*
 * Converts between XML property lists and QVariant trees. Reading recurses through dicts and
 * arrays on one shared stream reader; damage at one level travels up as nullopt and makes the
 * whole result invalid, so a caller never gets half a tree. Writing walks the tree in the same
 * recursive way. The file functions add a size limit on reading and an all-or-nothing replacement
 * on writing.
 */
#include "core/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace {

// Property lists here are small settings files; anything far larger is not one of ours.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

// Good for one document: the stream moves forward only, and the read methods rely on where the
// previous one left it.
class Reader
{
public:
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    QVariant readDocument()
    {
        if (!m_xml.readNextStartElement())
            return {};
        std::optional<QVariant> root;
        if (m_xml.name() == QLatin1String("plist")) {
            // A plist holds exactly one value.
            if (!m_xml.readNextStartElement())
                return {};
            root = readValue(1);
            // readNextStartElement() answers false at the closing plist tag, so true here means a
            // second value.
            if (!root || m_xml.readNextStartElement())
                return {};
        } else {
            // Tolerate a bare value without the plist wrapper.
            root = readValue(1);
        }
        if (!root)
            return {};
        // Anything after the root element other than whitespace and comments spoils the file.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return {};
        }
        // A file cut off before its closing plist tag also ends the search for a second value with
        // false; only this test tells it from a proper end.
        if (m_xml.hasError())
            return {};
        return *root;
    }

private:
    // Reads the value whose start element is current; afterwards the reader stands on its end
    // element. nullopt on any damage.
    std::optional<QVariant> readValue(int depth)
    {
        // The root has depth 1 and children add 1, so 256 nested levels are read and a 257th
        // fails.
        if (depth > PropertyList::maxDepth || m_xml.hasError())
            return std::nullopt;
        const QStringView name = m_xml.name();
        if (name == QLatin1String("dict"))
            return readDict(depth);
        if (name == QLatin1String("array"))
            return readArray(depth);
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool value = name == QLatin1String("true");
            const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            // Both the empty-element form and an open and close pair are accepted, with nothing
            // but blanks between them.
            if (m_xml.hasError() || !text.trimmed().isEmpty())
                return std::nullopt;
            return QVariant(value);
        }

        // This moves to the end tag, as the callers' loops need, and raises an error when a child
        // element turns up inside a scalar.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return std::nullopt;
        // Strings keep their outer blanks, while numbers and dates are trimmed before parsing.
        if (name == QLatin1String("string"))
            return QVariant(text);
        if (name == QLatin1String("integer")) {
            bool ok = false;
            // A number outside the 64-bit signed range clears ok too, so 9223372036854775808 is
            // treated as damage.
            const qint64 v = text.trimmed().toLongLong(&ok, 10);
            if (!ok)
                return std::nullopt;
            return QVariant(v);
        }
        if (name == QLatin1String("real")) {
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            if (!ok)
                return std::nullopt;
            return QVariant(v);
        }
        if (name == QLatin1String("date")) {
            const QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!d.isValid())
                return std::nullopt;
            // A time with an offset is shifted: 10:00:00+02:00 becomes 08:00 UTC. A text without a
            // zone is taken as local time first.
            return QVariant(d.toUTC());
        }
        if (name == QLatin1String("data")) {
            QByteArray compact = text.toLatin1();
            // Base64 in such files is often wrapped and indented, and the strict decoding below
            // would stop at those blanks.
            compact.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
            const auto decoded =
                QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            return QVariant(*decoded);
        }
        // An unknown element fails the whole document; it is not skipped.
        return std::nullopt;
    }

    std::optional<QVariant> readDict(int depth)
    {
        QVariantMap map;
        while (m_xml.readNextStartElement()) {
            // Keys and values must alternate, so a value without a key in front of it is damage.
            if (m_xml.name() != QLatin1String("key"))
                return std::nullopt;
            const QString key = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError() || !m_xml.readNextStartElement())
                return std::nullopt; // a key without a value
            auto value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            // When a key occurs twice, the later value replaces the earlier one.
            map.insert(key, *value);
        }
        // The loop ends with false both at the closing tag and on a parse error; this tells the
        // two apart.
        if (m_xml.hasError())
            return std::nullopt;
        return QVariant(map);
    }

    std::optional<QVariant> readArray(int depth)
    {
        QVariantList list;
        while (m_xml.readNextStartElement()) {
            auto value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        if (m_xml.hasError())
            return std::nullopt;
        return QVariant(list);
    }

    QXmlStreamReader m_xml;
};

// Declared ahead because writeMap() and writeValue() call each other.
void writeValue(QXmlStreamWriter &w, const QVariant &v);

void writeMap(QXmlStreamWriter &w, const QVariantMap &map)
{
    w.writeStartElement(QStringLiteral("dict"));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        w.writeTextElement(QStringLiteral("key"), it.key());
        writeValue(w, it.value());
    }
    w.writeEndElement();
}

void writeValue(QXmlStreamWriter &w, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap:
        writeMap(w, v.toMap());
        return;
    case QMetaType::QVariantHash: {
        // Sorted keys keep the file stable from one write to the next.
        const QVariantHash hash = v.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        writeMap(w, map);
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        w.writeStartElement(QStringLiteral("array"));
        for (const QVariant &item : v.toList())
            writeValue(w, item);
        w.writeEndElement();
        return;
    }
    case QMetaType::Bool:
        w.writeEmptyElement(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return;
    // The character types are written as numbers too: a char 'A' becomes 65.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toLongLong()));
        return;
    // Kept apart because toLongLong() would turn values above 9223372036854775807 negative.
    case QMetaType::ULongLong:
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits bring back the same double when read, at the price of texts
        // such as 0.10000000000000001 for 0.1.
        w.writeTextElement(QStringLiteral("real"), QString::number(v.toDouble(), 'g', 17));
        return;
    // A plain date counts as local midnight, so 2024-03-01 at UTC+8 is written as
    // 2024-02-29T16:00:00Z. Fractions of a second are dropped.
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        w.writeTextElement(QStringLiteral("date"),
                           v.toDateTime().toUTC().toString(Qt::ISODate));
        return;
    case QMetaType::QByteArray:
        w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
        return;
    default:
        w.writeTextElement(QStringLiteral("string"),
                           v.canConvert<QString>() ? v.toString() : QString());
        return;
    }
}

} // namespace

QVariant PropertyList::read(const QByteArray &xml)
{
    if (xml.isEmpty())
        return {};
    Reader reader(xml);
    return reader.readDocument();
}

QVariant PropertyList::readFile(const QString &path)
{
    QFile file(path);
    // The size is tested before anything is loaded into memory; a file of exactly 16 MiB still
    // passes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileSize)
        return {};
    return read(file.readAll());
}

QVariantMap PropertyList::readDictionaryFile(const QString &path, bool *ok)
{
    const QVariant root = readFile(path);
    // An empty dictionary in the file gives true here, although the returned map looks the same as
    // after a failure.
    const bool isMap = root.typeId() == QMetaType::QVariantMap;
    if (ok)
        *ok = isMap;
    return isMap ? root.toMap() : QVariantMap();
}

QByteArray PropertyList::write(const QVariant &root)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1); // one tab per level, as property lists are usually written
    w.writeStartDocument();
    w.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    w.writeStartElement(QStringLiteral("plist"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(w, root);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool PropertyList::writeFile(const QString &path, const QVariant &root)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = write(root);
    // A short write, as on a full disk, must not reach commit(), which is what replaces the old
    // file.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
