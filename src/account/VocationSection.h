#pragma once

// A group of the profession picker: its name, whether it is open (groups start closed) and its
// professions in the list's order.
#include "account/VocationItem.h"

#include <QList>
#include <QString>
#include <QStringList>

class VocationSection {
public:
    VocationSection() = default;
    // A closed group of unticked professions.
    VocationSection(const QString &sectionName, const QStringList &names);

    QString sectionName;
    bool isSelected = false;
    QList<VocationItem> vocationArray;
};
