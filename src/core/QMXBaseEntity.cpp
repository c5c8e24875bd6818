/*
 * Turns records back into maps and JSON text by reflection, and gives them key-first versions of
 * the reply getters. toDictionary() asks the virtual entityMetaObject() for the record's
 * properties, sends each value through valueForDbProperty() and keeps what comes out non-null;
 * toJsonString() serialises that map. The getters forward to QMXBaseParserJson with the arguments
 * swapped. No state is kept here, so the static helpers can be called without a record.
 */
#include "core/QMXBaseEntity.h"

#include "core/ChinaTime.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/VeDateUtil.h"

namespace {

const QString kDatePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A QVariant that holds a null QString or an invalid QDateTime is still valid, so it passes as a
// value here and the property stays in the map as empty text.
bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

} // namespace

void QMXBaseEntity::initWithJson(const QVariantMap &json)
{
    Q_UNUSED(json)
}

QVariantMap QMXBaseEntity::toDictionary() const
{
    QVariantMap out;
    const QMetaObject *mo = entityMetaObject();
    if (!mo)
        return out;
    // The gadget's properties are read through the address of the complete record.
    const void *gadget = dynamic_cast<const void *>(this);
    // Starting at propertyOffset() skips inherited properties; a record left with the base's own
    // meta-object yields an empty map, as the base declares none.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        const QVariant converted = valueForDbProperty(prop, prop.readOnGadget(gadget));
        if (!isNullValue(converted))
            out.insert(QString::fromLatin1(prop.name()), converted);
    }
    return out;
}

QString QMXBaseEntity::toJsonString() const
{
    const QString text = CommonUtil::jsonToString(toDictionary());
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QVariant QMXBaseEntity::valueForDbProperty(const QMetaProperty &property, const QVariant &value)
{
    if (isNullValue(value))
        return QVariant();
    // The declared type of the property picks the branch, not the type of the value held.
    switch (property.metaType().id()) {
    case QMetaType::QString:
        return QVariant(value.toString());
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QVariantHash: {
        const QString text = stringWithObject(value);
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        return QVariant(d.isValid() ? stringWithDate(d) : QString(QLatin1String("")));
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        // A date has no time of its own, so midnight China time stands in: 2024-03-05 becomes
        // "2024-03-05 00:00:00".
        return QVariant(d.isValid() ? stringWithDate(ChinaTime::at(d, QTime(0, 0))) : QString(QLatin1String("")));
    }
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
        // An int 7 comes out as the double 7.0. 64-bit integers take the default branch instead,
        // which keeps values above 2^53 exact.
        return QVariant(value.toDouble());
    default:
        return value;
    }
}

bool QMXBaseEntity::jsonHasKey(const QString &key, const QVariant &json)
{
    // A null key answers false at once; an empty key that is not null is still looked up.
    return !key.isNull() && QMXBaseParserJson::jsonHasKey(json, key);
}

bool QMXBaseEntity::jsonHasValue(const QString &key, const QVariant &json)
{
    return !key.isNull() && QMXBaseParserJson::jsonHasValue(json, key);
}

QString QMXBaseEntity::stringParser(const QString &key, const QVariant &json)
{
    return QMXBaseParserJson::stringParser(json, key);
}

int QMXBaseEntity::intParser(const QString &key, const QVariant &json)
{
    return QMXBaseParserJson::intParser(json, key);
}

qint64 QMXBaseEntity::integerParser(const QString &key, const QVariant &json)
{
    return QMXBaseParserJson::integerParser(json, key);
}

float QMXBaseEntity::floatParser(const QString &key, const QVariant &json)
{
    return QMXBaseParserJson::floatParser(json, key);
}

double QMXBaseEntity::doubleParser(const QString &key, const QVariant &json)
{
    return QMXBaseParserJson::doubleParser(json, key);
}

qint64 QMXBaseEntity::longParser(const QString &key, const QVariant &json)
{
    return QMXBaseParserJson::longParser(json, key);
}

qint64 QMXBaseEntity::longlongParser(const QString &key, const QVariant &json)
{
    return QMXBaseParserJson::longlongParser(json, key);
}

bool QMXBaseEntity::boolParser(const QString &key, const QVariant &json)
{
    return QMXBaseParserJson::boolParser(json, key);
}

QDateTime QMXBaseEntity::dateWithString(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    return ChinaTime::fromText(text, kDatePattern);
}

QString QMXBaseEntity::stringWithDate(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    return ChinaTime::toText(date, kDatePattern);
}

QVariant QMXBaseEntity::objectWithString(const QString &text)
{
    return CommonUtil::jsonValue(text);
}

QString QMXBaseEntity::stringWithObject(const QVariant &object)
{
    return CommonUtil::jsonToString(object);
}
