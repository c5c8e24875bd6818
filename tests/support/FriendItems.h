#pragma once

// Friend records as the friend-list tests compare them. Header-only: the tests that include it
// link the toolkit.
#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QStringList>

namespace qmxtest {

// The user ids of the records, in their order.
inline QStringList ids(const QList<FriendBaseItem> &list)
{
    QStringList out;
    for (const FriendBaseItem &item : list)
        out << item.userId;
    return out;
}

} // namespace qmxtest
