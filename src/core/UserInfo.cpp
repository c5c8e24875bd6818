/*
 * Fills a user record from four values; maxHeadUrl stays empty for the caller to set.
 */
#include "core/UserInfo.h"

UserInfo UserInfo::create(const QString &userId, const QString &userName, qint64 userLevel,
                          const QString &headerUrl)
{
    UserInfo info;
    info.userId = userId;
    info.name = userName;
    info.userLevel = userLevel;
    info.headurl = headerUrl;
    return info;
}
