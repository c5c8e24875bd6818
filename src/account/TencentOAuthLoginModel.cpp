/*
 * Fetches a QQ profile and fills the record's name, avatar address and sex from it. The base class
 * sets the order: begin() stores the record, started() keeps the request, and a reply goes through
 * finish(), which runs fillUser() and reports the outcome.
 */
#include "account/TencentOAuthLoginModel.h"

#include "account/OpenPlatformReplies.h"
#include "core/QMXBaseParserJson.h"
#include "net/NetWorkManage.h"

void TencentOAuthLoginModel::reqTencentQQUserInfo(const std::shared_ptr<QMXUser> &user)
{
    if (!begin(user))
        return;
    started(NetWorkManage::shareSingleNetWork()->reqTencentQQUserInfoMethod(
        this, QStringLiteral("user/get_user_info"), user->userAccount, user->password, NetWorkManage::tencentQQAppId(),
        [this](const QVariant &reply) { finish(reply, &TencentOAuthLoginModel::fillUser); },
        [this](const QMXHttpError &) { fail(); }));
}

bool TencentOAuthLoginModel::fillUser(QMXUser &user, const QVariant &reply)
{
    if (reply.metaType().id() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = reply.toMap();
    // A missing or unreadable "ret" gives no value, which compares unequal to 0, so such a reply
    // is refused before anything is written to the record.
    if (openplatform::integerValue(map.value(QStringLiteral("ret"))) != 0)
        return false;
    user.name = QMXBaseParserJson::stringParser(map, QStringLiteral("nickname"));
    const QString large = openplatform::textValue(map.value(QStringLiteral("figureurl_qq_2")));
    user.headurl = !large.isEmpty() ? large : openplatform::textValue(map.value(QStringLiteral("figureurl_qq_1")));
    const QString gender = openplatform::textValue(map.value(QStringLiteral("gender")));
    user.sex = gender == QStringLiteral("男") ? QStringLiteral("1") : gender == QStringLiteral("女") ? QStringLiteral("0") : QString();
    return true;
}
