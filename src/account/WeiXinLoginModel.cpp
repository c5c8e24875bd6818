/*
 * Fetches a WeChat profile and copies it into the account record. The request is sent only once
 * begin() accepts the record; the reply then goes to finish() with fillUser() as its reader, while
 * a transport error ends in fail().
 */
#include "account/WeiXinLoginModel.h"

#include "account/OpenPlatformReplies.h"
#include "core/QMXBaseParserJson.h"
#include "net/NetWorkManage.h"

void WeiXinLoginModel::reqWeiXinUserInfo(const std::shared_ptr<QMXUser> &user)
{
    if (!begin(user))
        return;
    started(NetWorkManage::shareSingleNetWork()->weixinGetUserInfo(
        this, user->userAccount, user->weiXinAccessToken,
        [this](const QVariant &reply) { finish(reply, &WeiXinLoginModel::fillUser); },
        [this](const QMXHttpError &) { fail(); }));
}

bool WeiXinLoginModel::fillUser(QMXUser &user, const QVariant &reply)
{
    if (reply.metaType().id() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = reply.toMap();
    if (map.contains(QStringLiteral("errcode")) && openplatform::integerValue(map.value(QStringLiteral("errcode"))) != 0)
        return false;
    if (!map.contains(QStringLiteral("nickname")))
        return false;
    // Every refusal comes before this first write, so a rejected reply leaves the record
    // untouched.
    user.name = QMXBaseParserJson::stringParser(map, QStringLiteral("nickname"));
    const QString head = openplatform::textValue(map.value(QStringLiteral("headimgurl")));
    if (!head.isEmpty())
        user.headurl = head;
    const std::optional<qint64> sex = openplatform::integerValue(map.value(QStringLiteral("sex")));
    // An empty optional equals neither 1 nor 2, so it ends as the empty string.
    user.sex = sex == 1 ? QStringLiteral("1") : sex == 2 ? QStringLiteral("0") : QString();
    return true;
}
