#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The face table: face texts as users write them ("[name]", lower case, brackets included) and
// their face codes (decimal texts). The picture of a face is the bundle picture "QMXFace_" + code.
// The shared table is the bundle resource "QMXNewFace.plist", read once at first use; a missing or
// damaged resource gives an empty table, so every bracketed text stays text.
//
// Main thread only.
class FaceTable {
public:
    FaceTable() = default;
    // The dictionary of a property list; empty for anything that is not one, or not a dictionary.
    // Values that are neither texts nor integers are left out.
    static FaceTable fromPropertyList(const QByteArray &data);
    // A bundle resource by name (".plist" appended when missing); empty when it cannot be read.
    static FaceTable fromBundle(const QString &resourceName);
    static FaceTable fromHash(QHash<QString, QString> entries);

    // The built-in table, read from the bundle at the first call.
    static const FaceTable &shared();
    // Replaces the built-in table (tests; a damaged table). Answers the previous one.
    static FaceTable setShared(FaceTable table);

    // The code of a face text, looked up exactly as given; empty when it is not a face.
    QString code(const QString &faceText) const { return m_entries.value(faceText); }
    bool contains(const QString &faceText) const { return m_entries.contains(faceText); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    const QHash<QString, QString> &entries() const { return m_entries; }

    // "QMXFace_" + code.
    static QString pictureName(const QString &code) { return QStringLiteral("QMXFace_") + code; }

private:
    QHash<QString, QString> m_entries;
};
