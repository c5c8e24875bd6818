#pragma once

#include "core/UserInfo.h"

#include <QString>

// A person the server suggests the user may know, with where it was found: "mb" the address book,
// "sinawb" Sina Weibo, "qq" QQ, anything else elsewhere. `openName` is the name the person has
// there (the address book's name, the Weibo or QQ nickname). `pinYin` is the list's sort key.
class KnowUser : public UserInfo {
public:
    QString knowUserId;
    QString knowUserName;
    QString openName;
    QString type;
    QString pinYin;

    // The label shown for a source: "通讯录", "新浪微博", "QQ好友", "其它".
    static QString sourceLabel(const QString &type);
};
