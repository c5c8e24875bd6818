#pragma once

#include "core/UserInfo.h"

#include <QMetaType>
#include <QString>

// A friend as the friend pickers list it: the user record with the sort key of its name, its
// signature and whether it is ticked. The chat store hands its cached friend list out as these.
class FriendBaseItem : public UserInfo
{
    Q_GADGET
    Q_PROPERTY(QString pinYin MEMBER pinYin)
    Q_PROPERTY(QString selfDescription MEMBER selfDescription)
    Q_PROPERTY(bool bSelected MEMBER bSelected)

public:
    QString pinYin;          // sort key: the upper-case pinyin initials of the name
    QString selfDescription; // the friend's signature
    bool bSelected = false;  // ticked in a picker
};

Q_DECLARE_METATYPE(FriendBaseItem)
