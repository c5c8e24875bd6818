#pragma once

#include "core/UserInfo.h"

#include <QString>

// The full profile of a user: the signed-in user that the root controller holds, and the item of
// friend lists. The five inherited fields also go to the user cache table; the stored login keeps
// most of the others. password holds a digest or a third-party token, never the typed password,
// and like sessionId and the tokens it must never be logged.
class QMXUser : public UserInfo
{
    Q_GADGET
    Q_PROPERTY(QString userAccount MEMBER userAccount)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString sex MEMBER sex)
    Q_PROPERTY(QString selfDescription MEMBER selfDescription)
    Q_PROPERTY(QString purview MEMBER purview)
    Q_PROPERTY(QString birthday MEMBER birthday)
    Q_PROPERTY(QString profession MEMBER profession)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(qint64 stockAge MEMBER stockAge)
    Q_PROPERTY(QString investmentStyle MEMBER investmentStyle)
    Q_PROPERTY(qint64 friendRelationId MEMBER friendRelationId)
    Q_PROPERTY(bool check MEMBER check)
    Q_PROPERTY(qint64 isFirstLogin MEMBER isFirstLogin)
    Q_PROPERTY(QString password MEMBER password)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString wbUid MEMBER wbUid)
    Q_PROPERTY(QString wbToken MEMBER wbToken)
    Q_PROPERTY(QString pinYin MEMBER pinYin)
    Q_PROPERTY(QString vipDes MEMBER vipDes)
    Q_PROPERTY(QString sessionId MEMBER sessionId)
    Q_PROPERTY(QString weiXinAccessToken MEMBER weiXinAccessToken)

public:
    bool isCheck() const { return check; }

    QString userAccount;     // phone number, or the Sina Weibo, QQ or WeChat account
    QString type;            // login type
    QString sex;
    QString selfDescription;
    QString purview;         // rights
    QString birthday;
    QString profession;
    QString address;
    qint64 stockAge = 0;     // years of stock trading
    QString investmentStyle;
    qint64 friendRelationId = 0; // id of the friendship record (friend-list items)
    bool check = false;      // the reply's "check" flag
    qint64 isFirstLogin = 0;
    QString password;        // digest of the password, or the token of a third-party login
    QString time;
    QString wbUid;           // Sina Weibo user id
    QString wbToken;         // Sina Weibo token
    QString pinYin;          // pinyin of the name
    QString vipDes;          // VIP description
    QString sessionId;
    QString weiXinAccessToken;
};

Q_DECLARE_METATYPE(QMXUser)
