#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Reader and writer of XML property lists, the small settings files the program keeps next to its
// databases (for instance the schema version file).
//
// Value mapping: dict <-> QVariantMap, array <-> QVariantList, string <-> QString,
// integer <-> qint64, real <-> double, true/false <-> bool, date <-> QDateTime (UTC, ISO 8601),
// data <-> QByteArray (base64 in the file).
//
// Reading never throws and never crashes on damaged input: anything that is not a well-formed
// property list gives an invalid QVariant. Nesting is limited so a hostile file cannot exhaust the
// stack.
class PropertyList
{
public:
    // Nesting deeper than this is treated as a damaged file.
    static constexpr int maxDepth = 256;

    // The root value of the property list in xml; invalid QVariant when xml is not one.
    static QVariant read(const QByteArray &xml);
    // The root value of the file; invalid when the file is missing, unreadable or damaged.
    static QVariant readFile(const QString &path);
    // The root dictionary of the file, or an empty map when the file is missing, damaged or its
    // root is not a dictionary. *ok (when given) tells which of the two it was.
    static QVariantMap readDictionaryFile(const QString &path, bool *ok = nullptr);

    // The value as an XML property list. Values of kinds a property list cannot hold (an invalid
    // QVariant, a null, a pointer) are written as the empty string.
    static QByteArray write(const QVariant &root);
    // Writes the file atomically (a temporary file renamed over the old one); false on failure,
    // in which case the old file is left as it was.
    static bool writeFile(const QString &path, const QVariant &root);
};
