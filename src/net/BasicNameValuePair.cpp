#include "net/BasicNameValuePair.h"

#include <charconv>
#include <cmath>

namespace {

// Plain decimal notation with the fewest digits that read back as the same number.
template <class T>
QString shortestDecimal(T value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    char buf[400]; // the longest fixed form of a double is below 330 characters
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QString();
    return QString::fromLatin1(buf, r.ptr - buf);
}

} // namespace

BasicNameValuePair::BasicNameValuePair(const QString &name, const QVariant &value)
    : m_name(name), m_value(encodeToPercentEscapeString(valueText(value)))
{
}

BasicNameValuePair BasicNameValuePair::setName(const QString &name, const QVariant &value)
{
    return BasicNameValuePair(name, value);
}

QString BasicNameValuePair::encodeToPercentEscapeString(const QString &text)
{
    if (text.isEmpty())
        return QString(QLatin1String(""));
    // Qt keeps exactly the unreserved set (letters, digits, "-", ".", "_", "~") and writes
    // upper-case hexadecimal digits.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString BasicNameValuePair::valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        return shortestDecimal(value.toDouble());
    case QMetaType::Float:
        return shortestDecimal(value.toFloat());
    default:
        return QString(QLatin1String(""));
    }
}
