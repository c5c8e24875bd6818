#pragma once

#include <QDateTime>
#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The base of the community's record classes. A record reads itself from a reply map with the
// never-failing getters below (initWithJson) and can turn itself back into a map or JSON text by
// reflection: a record is a Q_GADGET whose fields are Q_PROPERTY(... MEMBER ...), and it names its
// meta-object by overriding entityMetaObject():
//
//     class FollowEntity : public QMXBaseEntity {
//         Q_GADGET
//         Q_PROPERTY(QString title MEMBER title)
//         Q_PROPERTY(int count MEMBER count)
//     public:
//         const QMetaObject *entityMetaObject() const override { return &staticMetaObject; }
//         void initWithJson(const QVariantMap &json) override;
//         QString title;
//         int count = 0;
//     };
//
// toDictionary() lists the properties the record's own class declares (not those of its base
// classes), each converted by its declared type:
//   QString -> the text; QVariantMap / QVariantList / QStringList -> their JSON text;
//   QDateTime / QDate -> "yyyy-MM-dd HH:mm:ss" (the empty text when invalid);
//   char, short, int, float, double -> a double;
//   anything else (64-bit integers, bool, unsigned types, other classes) -> unchanged.
// A property whose value is null or whose conversion gives nothing is left out.
class QMXBaseEntity {
    Q_GADGET
public:
    QMXBaseEntity() = default;
    QMXBaseEntity(const QMXBaseEntity &) = default;
    QMXBaseEntity &operator=(const QMXBaseEntity &) = default;
    virtual ~QMXBaseEntity() = default;

    // The base reads nothing; records override it to read their fields.
    virtual void initWithJson(const QVariantMap &json);
    // The meta-object of the record's own class.
    virtual const QMetaObject *entityMetaObject() const { return &staticMetaObject; }

    QVariantMap toDictionary() const;
    QString toJsonString() const;
    static QVariant valueForDbProperty(const QMetaProperty &property, const QVariant &value);

    // Getters (the key first, then the map): as QMXBaseParserJson's, and false / "" / 0 when the
    // map is missing.
    static bool jsonHasKey(const QString &key, const QVariant &json);
    static bool jsonHasValue(const QString &key, const QVariant &json);
    static QString stringParser(const QString &key, const QVariant &json);
    static int intParser(const QString &key, const QVariant &json);
    static qint64 integerParser(const QString &key, const QVariant &json);
    static float floatParser(const QString &key, const QVariant &json);
    static double doubleParser(const QString &key, const QVariant &json);
    static qint64 longParser(const QString &key, const QVariant &json);
    static qint64 longlongParser(const QString &key, const QVariant &json);
    static bool boolParser(const QString &key, const QVariant &json);

    // "yyyy-MM-dd HH:mm:ss" (China time) to a date and back; invalid / null for no value.
    static QDateTime dateWithString(const QString &text);
    static QString stringWithDate(const QDateTime &date);
    // JSON text to containers and back (indented), null / invalid for no value.
    static QVariant objectWithString(const QString &text);
    static QString stringWithObject(const QVariant &object);
};
