#pragma once

#include <QMetaType>
#include <QString>

// One login account bound to the user: phone, Sina Weibo, QQ or WeChat.
class AccountItem
{
    Q_GADGET
    Q_PROPERTY(QString account MEMBER account)
    Q_PROPERTY(QString accountName MEMBER accountName)
    Q_PROPERTY(QString bindId MEMBER bindId)
    Q_PROPERTY(QString expiresIn MEMBER expiresIn)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString updateTime MEMBER updateTime)
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(QString password MEMBER password)

public:
    QString account;
    QString accountName;
    QString bindId;
    QString expiresIn;
    QString type;
    QString updateTime;
    QString userId;
    QString password; // token or digest of the bound account; never logged
};

Q_DECLARE_METATYPE(AccountItem)
