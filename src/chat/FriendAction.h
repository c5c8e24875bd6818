#pragma once

#include "core/UserInfo.h"

#include <QMetaType>
#include <QString>

// One change of the friend list, as the incremental friend sync delivers it in "actionList".
class FriendAction : public UserInfo
{
    Q_GADGET
    Q_PROPERTY(qint64 action MEMBER action)
    Q_PROPERTY(QString headurlLarge MEMBER headurlLarge)
    Q_PROPERTY(QString selfDescription MEMBER selfDescription)
    Q_PROPERTY(QString updateTime MEMBER updateTime)

public:
    static constexpr qint64 Added = 1;   // the user became a friend
    static constexpr qint64 Removed = 2; // the friendship ended

    qint64 action = 0;       // Added, Removed; any other value means nothing
    QString headurlLarge;    // large avatar URL
    QString selfDescription; // the friend's signature
    QString updateTime;      // when the change happened, as the server wrote it
};

Q_DECLARE_METATYPE(FriendAction)
