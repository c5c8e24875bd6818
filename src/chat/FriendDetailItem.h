#pragma once

#include "core/QMXUser.h"

#include <QMetaType>
#include <QString>

// A user with profile and friendship fields, as friend lists, chat participants and a user's
// profile deliver it (ChatJonsParser). The profile fields are those of QMXUser.
class FriendDetailItem : public QMXUser
{
    Q_GADGET
    Q_PROPERTY(QString realName MEMBER realName)
    Q_PROPERTY(QString invitePhone MEMBER invitePhone)
    Q_PROPERTY(qint64 friendStatus MEMBER friendStatus)
    Q_PROPERTY(QString content MEMBER content)

public:
    QString realName;        // the true name, beside the display name
    QString invitePhone;     // the phone number an invitation went to
    qint64 friendStatus = 0; // the friendship as the server reports it
    QString content;         // text that came with the friendship (a request's message)
};

Q_DECLARE_METATYPE(FriendDetailItem)
