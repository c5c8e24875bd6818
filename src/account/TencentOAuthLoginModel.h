#pragma once

#include "account/ThirdGetUserInfoBase.h"

// The QQ profile of a new account: the QQ open API method "user/get_user_info" with the record's
// open id (userAccount), access token (password) and the program's QQ application id.
class TencentOAuthLoginModel : public ThirdGetUserInfoBase {
    Q_OBJECT
public:
    using ThirdGetUserInfoBase::ThirdGetUserInfoBase;

    void reqTencentQQUserInfo(const std::shared_ptr<QMXUser> &user);

    // Reads a "user/get_user_info" reply into `user` when its "ret" is the integer 0 (a number or a
    // text of digits): "nickname"; "figureurl_qq_2" when it is a non-empty text, else
    // "figureurl_qq_1"; "gender" "男" as "1", "女" as "0", anything else as empty. Any other reply
    // fills nothing and answers false.
    static bool fillUser(QMXUser &user, const QVariant &reply);
};
