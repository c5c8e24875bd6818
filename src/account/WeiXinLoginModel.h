#pragma once

#include "account/ThirdGetUserInfoBase.h"

// The WeChat profile of a new account: "sns/userinfo" with the record's open id (userAccount) and
// access token (weiXinAccessToken).
class WeiXinLoginModel : public ThirdGetUserInfoBase {
    Q_OBJECT
public:
    using ThirdGetUserInfoBase::ThirdGetUserInfoBase;

    void reqWeiXinUserInfo(const std::shared_ptr<QMXUser> &user);

    // Reads a "sns/userinfo" reply into `user`: "nickname" as the name, a non-empty "headimgurl" as
    // the avatar (else the avatar stays), "sex" 1 as "1", 2 as "0", anything else as empty. A reply
    // that is no object, carries a non-zero "errcode" or names no one (no "nickname") fills nothing
    // and answers false.
    static bool fillUser(QMXUser &user, const QVariant &reply);
};
