#pragma once

#include "account/ThirdGetUserInfoBase.h"

// The Sina Weibo profile of a new account: the REST method "users/show" with the record's uid
// (userAccount) and access token (password).
class WeiBoLoginModel : public ThirdGetUserInfoBase {
    Q_OBJECT
public:
    using ThirdGetUserInfoBase::ThirdGetUserInfoBase;

    void reqSinaUserInfo(const std::shared_ptr<QMXUser> &user);

    // Reads a "users/show" reply into `user`: "name"; "avatar_large" when it is a non-empty text,
    // else "profile_image_url"; "gender" "m" as "1", "f" as "0", anything else as empty. Weibo's
    // error object ("error_code"), a reply that is no object or names no one (no "name") fills
    // nothing and answers false.
    static bool fillUser(QMXUser &user, const QVariant &reply);
};
