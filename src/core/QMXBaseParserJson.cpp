/*
 * Reads values out of parsed JSON maps without failing: a missing key, a null or a value that
 * cannot be converted comes back as empty text, 0, false or an empty container. The static getters
 * take a map, or a QVariant that may hold one, look the key up and pass scalar values to a
 * converter such as longLongValue(). Converters send text to the scan functions, which read the
 * leading part that makes sense and ignore the rest. An instance keeps one map, set by setJson(),
 * for its key-only getters.
 */
#include "core/QMXBaseParserJson.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

const QVariantMap *mapOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QVariantMap)
        return static_cast<const QVariantMap *>(v.constData());
    return nullptr;
}

const QVariantMap &emptyMap()
{
    static const QVariantMap empty;
    return empty;
}

// A shared empty map lets the QVariant overloads treat null, a list or plain text like an object
// without keys. The reference may point into `v` itself, so it holds only while that variant lives
// unchanged.
const QVariantMap &mapOrEmpty(const QVariant &v)
{
    const QVariantMap *m = mapOf(v);
    return m ? *m : emptyMap();
}

// The value under `key`, or an invalid QVariant when the key is missing.
QVariant valueOf(const QVariantMap &json, const QString &key)
{
    const auto it = json.constFind(key);
    return it == json.constEnd() ? QVariant() : it.value();
}

bool isSpace(QChar c)
{
    return c.isSpace();
}

// Drops the fraction and stops at the type's limits, because casting an out-of-range double to an
// integer is undefined: 2.9 gives 2, -2.9 gives -2, and 3e9 as int gives 2147483647.
template <typename Int>
Int saturate(double d)
{
    if (std::isnan(d))
        return 0;
    const double t = std::trunc(d);
    // The >= matters for qint64: its maximum 2^63-1 rounds up to 2^63 as a double, which no longer
    // fits, so equality has to take the limit as well.
    if (t >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (t <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(t);
}

int clampToInt(qint64 v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

qint64 clampUnsigned(qulonglong v)
{
    return v > static_cast<qulonglong>(std::numeric_limits<qint64>::max())
        ? std::numeric_limits<qint64>::max()
        : static_cast<qint64>(v);
}

bool isSignedIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

bool isUnsignedIntegerType(int id)
{
    switch (id) {
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatingType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

} // namespace

// ---- single values -------------------------------------------------------------------------

QString QMXBaseParserJson::stringValue(const QVariant &value)
{
    const int id = value.metaType().id();
    switch (id) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        // A JSON null is "no value" to every caller: it reads as the empty text.
        return QString();
    case QMetaType::QString:
        return *static_cast<const QString *>(value.constData());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QStringList: {
        // A nested object or list comes back as indented JSON; toJson() ends it with a line break,
        // which is cut off.
        QByteArray text = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Indented);
        while (text.endsWith('\n'))
            text.chop(1);
        return QString::fromUtf8(text);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        break;
    }
    if (isSignedIntegerType(id))
        return QString::number(value.toLongLong());
    if (isUnsignedIntegerType(id))
        return QString::number(value.toULongLong());
    // Sixteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". From 1e16 on
    // the text takes the exponent form, "1e+16".
    if (isFloatingType(id))
        return QString::number(value.toDouble(), 'g', 16);
    return value.toString();
}

qint64 QMXBaseParserJson::longLongValue(const QVariant &value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::QString)
        return scanLongLong(*static_cast<const QString *>(value.constData()));
    if (id == QMetaType::LongLong)
        return *static_cast<const qlonglong *>(value.constData());
    if (id == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isSignedIntegerType(id))
        return value.toLongLong();
    if (isUnsignedIntegerType(id))
        return clampUnsigned(value.toULongLong());
    if (isFloatingType(id))
        return saturate<qint64>(value.toDouble());
    // Lists and maps must leave here, as the last line would otherwise scan their JSON text. What
    // does reach it is for example a QByteArray, so the bytes "42" give 42.
    if (id == QMetaType::UnknownType || id == QMetaType::Nullptr || id == QMetaType::QVariantList
        || id == QMetaType::QVariantMap || id == QMetaType::QStringList)
        return 0;
    return scanLongLong(stringValue(value));
}

// Text and integers go through 64 bits first and are clamped afterwards, so "3000000000" gives
// 2147483647 rather than a wrapped number.
int QMXBaseParserJson::intValue(const QVariant &value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::QString)
        return scanInt(*static_cast<const QString *>(value.constData()));
    if (isFloatingType(id))
        return saturate<int>(value.toDouble());
    return clampToInt(longLongValue(value));
}

double QMXBaseParserJson::doubleValue(const QVariant &value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::QString)
        return scanDouble(*static_cast<const QString *>(value.constData()));
    if (isFloatingType(id))
        return value.toDouble();
    if (id == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isSignedIntegerType(id))
        return static_cast<double>(value.toLongLong());
    if (isUnsignedIntegerType(id))
        return static_cast<double>(value.toULongLong());
    if (id == QMetaType::UnknownType || id == QMetaType::Nullptr || id == QMetaType::QVariantList
        || id == QMetaType::QVariantMap || id == QMetaType::QStringList)
        return 0.0;
    return scanDouble(stringValue(value));
}

bool QMXBaseParserJson::boolValue(const QVariant &value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::Bool)
        return value.toBool();
    if (id == QMetaType::QString)
        return scanBool(*static_cast<const QString *>(value.constData()));
    if (isSignedIntegerType(id) || isUnsignedIntegerType(id))
        return longLongValue(value) != 0;
    if (isFloatingType(id)) {
        const double d = value.toDouble();
        // Fractions between -1 and 1 count as false, as if cut to a whole number first, which
        // matches scanBool() on "0.5"; NaN is false too.
        return d >= 1.0 || d <= -1.0;
    }
    if (id == QMetaType::UnknownType || id == QMetaType::Nullptr || id == QMetaType::QVariantList
        || id == QMetaType::QVariantMap || id == QMetaType::QStringList)
        return false;
    return scanBool(stringValue(value));
}

// ---- text scanning -------------------------------------------------------------------------

qint64 QMXBaseParserJson::scanLongLong(QStringView text)
{
    // Skips leading spaces, takes one sign and then digits up to the first other character: "
    // -42abc" gives -42, "12.7" gives 12, and text with no digits gives 0.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 acc = 0;
    bool overflow = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        // Once the value has overflowed, acc holds a wrapped number, so the remaining digits are
        // only stepped over and the limit of the matching sign is returned.
        if (overflow)
            continue;
        const int digit = c - u'0';
        // Accumulate as a negative number so that the most negative value fits.
        if (__builtin_mul_overflow(acc, qint64(10), &acc) || __builtin_sub_overflow(acc, qint64(digit), &acc))
            overflow = true;
    }
    if (overflow)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    if (negative)
        return acc;
    // "9223372036854775808" lands exactly on the minimum without overflowing, and negating that
    // would overflow; with a minus sign the same digits are the correct answer.
    if (acc == std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::max();
    return -acc;
}

int QMXBaseParserJson::scanInt(QStringView text)
{
    return clampToInt(scanLongLong(text));
}

// Copies the part of the text that forms a number into buf as plain characters, then lets
// std::from_chars convert it; that function reads '.' as the decimal point whatever the locale. "
// -1.5E+3x" becomes "1.5e3" in buf and gives -1500.
double QMXBaseParserJson::scanDouble(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    QVarLengthArray<char, 64> buf;
    // The number's sign is kept out of buf, so a '-' found there can only belong to the exponent;
    // the range check below relies on it.
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    int mantissaDigits = 0;
    while (isDigit(i)) {
        buf.append(char(text[i].unicode()));
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text[i] == u'.') {
        buf.append('.');
        ++i;
        while (isDigit(i)) {
            buf.append(char(text[i].unicode()));
            ++i;
            ++mantissaDigits;
        }
    }
    // Digits on one side of the point are enough: ".5" gives 0.5 and "5." gives 5, while "." or
    // "-" alone ends here with 0.
    if (mantissaDigits == 0)
        return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // The exponent is read ahead with j and added only when it has digits, so "12e" and "12e+"
        // read as 12.
        qsizetype j = i + 1;
        QVarLengthArray<char, 8> exp;
        exp.append('e');
        if (j < n && (text[j] == u'-' || text[j] == u'+')) {
            exp.append(char(text[j].unicode()));
            ++j;
        }
        if (isDigit(j)) {
            while (isDigit(j)) {
                exp.append(char(text[j].unicode()));
                ++j;
            }
            for (char c : exp) {
                if (c != '+')
                    buf.append(c);
            }
        }
    }
    double value = 0.0;
    const auto res = std::from_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched on range errors: saturate as strtod would.
        const bool tiny = std::find(buf.begin(), buf.end(), '-') != buf.end();
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

// Decides by the first character left after spaces, one sign and leading zeros: Y, y, T, t or a
// digit from 1 to 9 means true. "007", "Yes" and "true" are true; "0", "0.5", "no" and the empty
// text are false.
bool QMXBaseParserJson::scanBool(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    while (i < n && text[i] == u'0')
        ++i;
    if (i >= n)
        return false;
    const char16_t c = text[i].unicode();
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

// ---- the instance and its key-only getters --------------------------------------------------

void QMXBaseParserJson::setJson(const QVariant &json)
{
    if (const QVariantMap *m = mapOf(json)) {
        m_jsonDic = *m;
        m_hasJson = true;
    } else {
        // Both members are reset together, so that a reply without an object leaves nothing of an
        // earlier map readable.
        m_jsonDic.clear();
        m_hasJson = false;
    }
}

// m_jsonDic is a QVariantMap, so these calls pick the static map overloads and skip the QVariant
// check. With no map set it is empty and the getters give their empty results.
bool QMXBaseParserJson::jsonHasKey(const QString &key) const { return jsonHasKey(m_jsonDic, key); }
bool QMXBaseParserJson::jsonHasValue(const QString &key) const { return jsonHasValue(m_jsonDic, key); }
QString QMXBaseParserJson::stringParser(const QString &key) const { return stringParser(m_jsonDic, key); }
int QMXBaseParserJson::intParser(const QString &key) const { return intParser(m_jsonDic, key); }
qint64 QMXBaseParserJson::integerParser(const QString &key) const { return integerParser(m_jsonDic, key); }
qint64 QMXBaseParserJson::longParser(const QString &key) const { return longParser(m_jsonDic, key); }
qint64 QMXBaseParserJson::longlongParser(const QString &key) const { return longlongParser(m_jsonDic, key); }
float QMXBaseParserJson::floatParser(const QString &key) const { return floatParser(m_jsonDic, key); }
double QMXBaseParserJson::doubleParser(const QString &key) const { return doubleParser(m_jsonDic, key); }
bool QMXBaseParserJson::boolParser(const QString &key) const { return boolParser(m_jsonDic, key); }
QVariantList QMXBaseParserJson::arrayParser(const QString &key) const { return arrayParser(m_jsonDic, key); }
QVariantMap QMXBaseParserJson::dictionaryParser(const QString &key) const { return dictionaryParser(m_jsonDic, key); }

// ---- getters on any map ----------------------------------------------------------------------

bool QMXBaseParserJson::jsonHasKey(const QVariantMap &json, const QString &key)
{
    return json.contains(key);
}

bool QMXBaseParserJson::jsonHasKey(const QVariant &json, const QString &key)
{
    return jsonHasKey(mapOrEmpty(json), key);
}

bool QMXBaseParserJson::jsonHasValue(const QVariantMap &json, const QString &key)
{
    const auto it = json.constFind(key);
    // Only non-empty text counts as a value: the number 5, a list or an object gives false. The
    // type test has to come before the cast below, which reads the stored data as a QString.
    if (it == json.constEnd() || it.value().metaType().id() != QMetaType::QString)
        return false;
    return !static_cast<const QString *>(it.value().constData())->isEmpty();
}

bool QMXBaseParserJson::jsonHasValue(const QVariant &json, const QString &key)
{
    return jsonHasValue(mapOrEmpty(json), key);
}

QString QMXBaseParserJson::stringParser(const QVariantMap &json, const QString &key)
{
    // A missing key arrives at stringValue() as an invalid QVariant and comes back as empty text;
    // the numeric getters below give 0 in the same way and boolParser() false.
    return stringValue(valueOf(json, key));
}

QString QMXBaseParserJson::stringParser(const QVariant &json, const QString &key)
{
    return stringParser(mapOrEmpty(json), key);
}

int QMXBaseParserJson::intParser(const QVariantMap &json, const QString &key)
{
    return intValue(valueOf(json, key));
}

int QMXBaseParserJson::intParser(const QVariant &json, const QString &key)
{
    return intParser(mapOrEmpty(json), key);
}

qint64 QMXBaseParserJson::integerParser(const QVariantMap &json, const QString &key)
{
    return longLongValue(valueOf(json, key));
}

qint64 QMXBaseParserJson::integerParser(const QVariant &json, const QString &key)
{
    return integerParser(mapOrEmpty(json), key);
}

qint64 QMXBaseParserJson::longParser(const QVariantMap &json, const QString &key)
{
    return longLongValue(valueOf(json, key));
}

qint64 QMXBaseParserJson::longParser(const QVariant &json, const QString &key)
{
    return longParser(mapOrEmpty(json), key);
}

qint64 QMXBaseParserJson::longlongParser(const QVariantMap &json, const QString &key)
{
    return longLongValue(valueOf(json, key));
}

qint64 QMXBaseParserJson::longlongParser(const QVariant &json, const QString &key)
{
    return longlongParser(mapOrEmpty(json), key);
}

float QMXBaseParserJson::floatParser(const QVariantMap &json, const QString &key)
{
    // Converted as a double first and narrowed last, so digits beyond a float's precision are
    // lost: 16777217 becomes 16777216.
    return static_cast<float>(doubleValue(valueOf(json, key)));
}

float QMXBaseParserJson::floatParser(const QVariant &json, const QString &key)
{
    return floatParser(mapOrEmpty(json), key);
}

double QMXBaseParserJson::doubleParser(const QVariantMap &json, const QString &key)
{
    return doubleValue(valueOf(json, key));
}

double QMXBaseParserJson::doubleParser(const QVariant &json, const QString &key)
{
    return doubleParser(mapOrEmpty(json), key);
}

bool QMXBaseParserJson::boolParser(const QVariantMap &json, const QString &key)
{
    return boolValue(valueOf(json, key));
}

bool QMXBaseParserJson::boolParser(const QVariant &json, const QString &key)
{
    return boolParser(mapOrEmpty(json), key);
}

QVariantList QMXBaseParserJson::arrayParser(const QVariantMap &json, const QString &key)
{
    const auto it = json.constFind(key);
    if (it == json.constEnd())
        return {};
    const int id = it.value().metaType().id();
    if (id == QMetaType::QVariantList)
        return *static_cast<const QVariantList *>(it.value().constData());
    // A string list is repacked as a list of variants; text, numbers or an object under the key
    // give an empty list.
    if (id == QMetaType::QStringList)
        return it.value().toList();
    return {};
}

QVariantList QMXBaseParserJson::arrayParser(const QVariant &json, const QString &key)
{
    return arrayParser(mapOrEmpty(json), key);
}

QVariantMap QMXBaseParserJson::dictionaryParser(const QVariantMap &json, const QString &key)
{
    const auto it = json.constFind(key);
    if (it == json.constEnd())
        return {};
    const QVariantMap *m = mapOf(it.value());
    // An empty map is the answer for a missing key, a null, another type and an empty object
    // alike; jsonHasKey() tells an absent key apart.
    return m ? *m : QVariantMap();
}

QVariantMap QMXBaseParserJson::dictionaryParser(const QVariant &json, const QString &key)
{
    return dictionaryParser(mapOrEmpty(json), key);
}

// ---- reply checks --------------------------------------------------------------------------

bool QMXBaseParserJson::parseBaseIsOk(const QVariant &reply)
{
    const QVariantMap *m = mapOf(reply);
    if (!m || !m->contains(QStringLiteral("success")))
        return false;
    // The flag is accepted in several forms: true, 1, "1" and "true" pass, while 0, "0" and null
    // fail.
    return boolParser(*m, QStringLiteral("success"));
}

// A reply that is no object gives 0, an object without pageSize gives the caller's `size`, and
// otherwise the stored value counts. With size 10, an empty object gives 10, a pageSize of "20"
// gives 20 and a null pageSize gives 0, not 10.
qint64 QMXBaseParserJson::parsePageSize(const QVariant &reply, qint64 size)
{
    const QVariantMap *m = mapOf(reply);
    if (!m)
        return 0;
    if (!m->contains(QStringLiteral("pageSize")))
        return size;
    return integerParser(*m, QStringLiteral("pageSize"));
}
