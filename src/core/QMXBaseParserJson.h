#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The base of every reply parser. Replies arrive as decoded JSON trees (QVariantMap / QVariantList
// of QString, qlonglong, double, bool and null values); the getters here read them without ever
// failing: whatever a key holds (a text, a number, a boolean, null, a container or nothing), a text
// getter answers a text and a numeric getter a number.
//
// Reading rules:
// - text: a missing key, null and the empty text read as ""; a text reads as itself; an integer as
//   its decimal digits; a double in the general format with up to 16 significant digits (1.5 ->
//   "1.5"); true/false as "1"/"0"; a list or a map as its indented JSON text.
// - numbers: a text is read from its start, after leading blanks, as far as it forms a number
//   ("12abc" -> 12, "1.9" -> 1 as an integer and 1.9 as a double); anything else reads 0. Integer
//   readings saturate at the limits of their type; a double value reads as its integer part.
// - boolean: a text is true when, after leading blanks, an optional sign and leading zeros, it
//   begins with Y, y, T, t or a digit 1 to 9 ("1", "true", "yes", "2"); a number is true when its
//   integer part is not 0.
//
// The key-only getters read the map given to setJson(); the static getters take the map first.
class QMXBaseParserJson {
public:
    QMXBaseParserJson() = default;
    explicit QMXBaseParserJson(const QVariant &json) { setJson(json); }
    virtual ~QMXBaseParserJson() = default;

    // Keeps the object when it is a map; anything else (a list, a text, null) clears the map.
    void setJson(const QVariant &json);
    const QVariantMap &jsonDic() const { return m_jsonDic; }
    bool hasJson() const { return m_hasJson; }

    // Key-only getters over jsonDic().
    bool jsonHasKey(const QString &key) const;   // present, whatever its value (null included)
    bool jsonHasValue(const QString &key) const; // the value is a non-empty text
    QString stringParser(const QString &key) const;
    int intParser(const QString &key) const;
    qint64 integerParser(const QString &key) const;
    qint64 longParser(const QString &key) const;
    qint64 longlongParser(const QString &key) const;
    float floatParser(const QString &key) const;
    double doubleParser(const QString &key) const;
    bool boolParser(const QString &key) const;
    QVariantList arrayParser(const QString &key) const;
    QVariantMap dictionaryParser(const QString &key) const;

    // Getters on any map (the map first, then the key). A QVariant that holds no map reads as an
    // empty map.
    static bool jsonHasKey(const QVariantMap &json, const QString &key);
    static bool jsonHasKey(const QVariant &json, const QString &key);
    static bool jsonHasValue(const QVariantMap &json, const QString &key);
    static bool jsonHasValue(const QVariant &json, const QString &key);
    static QString stringParser(const QVariantMap &json, const QString &key);
    static QString stringParser(const QVariant &json, const QString &key);
    static int intParser(const QVariantMap &json, const QString &key);
    static int intParser(const QVariant &json, const QString &key);
    static qint64 integerParser(const QVariantMap &json, const QString &key);
    static qint64 integerParser(const QVariant &json, const QString &key);
    static qint64 longParser(const QVariantMap &json, const QString &key);
    static qint64 longParser(const QVariant &json, const QString &key);
    static qint64 longlongParser(const QVariantMap &json, const QString &key);
    static qint64 longlongParser(const QVariant &json, const QString &key);
    static float floatParser(const QVariantMap &json, const QString &key);
    static float floatParser(const QVariant &json, const QString &key);
    static double doubleParser(const QVariantMap &json, const QString &key);
    static double doubleParser(const QVariant &json, const QString &key);
    static bool boolParser(const QVariantMap &json, const QString &key);
    static bool boolParser(const QVariant &json, const QString &key);
    // The list / map under the key; empty when the key is missing or holds something else.
    static QVariantList arrayParser(const QVariantMap &json, const QString &key);
    static QVariantList arrayParser(const QVariant &json, const QString &key);
    static QVariantMap dictionaryParser(const QVariantMap &json, const QString &key);
    static QVariantMap dictionaryParser(const QVariant &json, const QString &key);

    // Readings of one value (the rules above), for values that are not under a key (list items).
    static QString stringValue(const QVariant &value);
    static qint64 longLongValue(const QVariant &value);
    static int intValue(const QVariant &value);
    static double doubleValue(const QVariant &value);
    static bool boolValue(const QVariant &value);

    // Readings of a text, as the numeric getters read the text of a value.
    static qint64 scanLongLong(QStringView text);
    static int scanInt(QStringView text);
    static double scanDouble(QStringView text);
    static bool scanBool(QStringView text);

    // False unless the reply is a map that has "success"; then the boolean reading of "success".
    static bool parseBaseIsOk(const QVariant &reply);
    // 0 when the reply is no map; `size` when it is a map without "pageSize"; else the integer
    // reading of "pageSize".
    static qint64 parsePageSize(const QVariant &reply, qint64 size);

private:
    QVariantMap m_jsonDic;
    bool m_hasJson = false;
};
