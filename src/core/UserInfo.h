#pragma once

#include <QMetaType>
#include <QString>

// The base of every record that shows a user: id, name, avatar and level. Friend items, comments,
// game players and the full profile (QMXUser) derive from it; the user cache table (UserInfoSQL)
// stores exactly these five fields.
class UserInfo
{
    Q_GADGET
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString headurl MEMBER headurl)
    Q_PROPERTY(QString maxHeadUrl MEMBER maxHeadUrl)
    Q_PROPERTY(qint64 userLevel MEMBER userLevel)

public:
    UserInfo() = default;
    UserInfo(const UserInfo &) = default;
    UserInfo(UserInfo &&) = default;
    UserInfo &operator=(const UserInfo &) = default;
    UserInfo &operator=(UserInfo &&) = default;
    virtual ~UserInfo() = default;

    static UserInfo create(const QString &userId, const QString &userName, qint64 userLevel,
                           const QString &headerUrl);

    QString userId;     // decimal digits
    QString name;       // display name
    QString headurl;    // avatar picture URL
    QString maxHeadUrl; // large avatar picture URL
    qint64 userLevel = 0; // VIP grade
};

Q_DECLARE_METATYPE(UserInfo)
