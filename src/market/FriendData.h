#pragma once

#include <QString>

// A friend's watch list summarised as one index.
struct FriendData {
    QString fdms;            // the codes of the friend's watch list, comma-separated
    double msIndex = 0.0;    // the index's current value
    QString msRate;          // its change in percent, as text
    QString name;            // the friend's name
    QString userId;
    double msYesIndex = 0.0; // the index's previous close
};
