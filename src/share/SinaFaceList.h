#pragma once

#include <QString>
#include <QVariantMap>

// The faces of the share composers' face panels: the bundle list "sina_face" (its keys the face
// numbers "1" ... "N", its values the text a face puts into the share text) and the face pictures,
// named by the number in at least three digits ("001.png", "010.png", "100.png").
//
// The panels place face n at slot n - 1 for n up to the list's count. A list with a gap leaves the
// missing number's button blank, and tapping it hands nothing on; a missing list has no faces.
class SinaFaceList {
public:
    SinaFaceList() = default;
    explicit SinaFaceList(QVariantMap dictionary) : m_dictionary(std::move(dictionary)) {}

    // The bundle's list (read once per call; the panels keep theirs).
    static SinaFaceList bundled();

    int count() const { return int(m_dictionary.size()); }
    // The text of face `number` (from 1); empty for a number the list lacks.
    QString text(int number) const;
    const QVariantMap &dictionary() const { return m_dictionary; }

    // "00%d.png" for 1 to 9, "0%d.png" for 10 to 99, "%d.png" from 100 on.
    static QString pictureName(int number);

private:
    QVariantMap m_dictionary;
};
