/*
 * Fetches a Weibo profile with the record's account and token and writes name, avatar and sex back
 * into that same record. fillUser() is handed to the base class's finish(), which reports failure
 * when it answers false.
 */
#include "account/WeiBoLoginModel.h"

#include "account/OpenPlatformReplies.h"
#include "core/QMXBaseParserJson.h"
#include "net/NetWorkManage.h"

void WeiBoLoginModel::reqSinaUserInfo(const std::shared_ptr<QMXUser> &user)
{
    if (!begin(user))
        return;
    started(NetWorkManage::shareSingleNetWork()->reqSinaGetMethod(
        this, QStringLiteral("users/show"), user->userAccount, user->password,
        [this](const QVariant &reply) { finish(reply, &WeiBoLoginModel::fillUser); },
        [this](const QMXHttpError &) { fail(); }));
}

bool WeiBoLoginModel::fillUser(QMXUser &user, const QVariant &reply)
{
    if (reply.metaType().id() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = reply.toMap();
    // The refusals all come before the first write, so a rejected reply leaves the record as it
    // was. An error key wins even when "name" is present.
    if (map.contains(QStringLiteral("error_code")) || map.contains(QStringLiteral("error"))
        || !map.contains(QStringLiteral("name")))
        return false;
    user.name = QMXBaseParserJson::stringParser(map, QStringLiteral("name"));
    const QString large = openplatform::textValue(map.value(QStringLiteral("avatar_large")));
    user.headurl = !large.isEmpty() ? large : openplatform::textValue(map.value(QStringLiteral("profile_image_url")));
    const QString gender = openplatform::textValue(map.value(QStringLiteral("gender")));
    user.sex = gender == QLatin1String("m") ? QStringLiteral("1") : gender == QLatin1String("f") ? QStringLiteral("0") : QString();
    return true;
}
