#pragma once

#include <QString>

// One profession of the profession picker, and whether it is ticked.
class VocationItem {
public:
    VocationItem() = default;
    explicit VocationItem(const QString &name) : vocationName(name) {}

    QString vocationName;
    bool isSelected = false;
};
