#pragma once

#include "core/QMXBaseEntity.h"

// One user of a follow or fan list. `atId` (the follow relation's id) is the lists' paging
// cursor; `name` comes from "userName" or, failing that, "name", and stays unset without either.
class ZizidoZiduraFollowUserEntity : public QMXBaseEntity {
public:
    static inline const QString NoDescription = QStringLiteral("Ta没有写下个人描述");

    void initWithJson(const QVariantMap &json) override;

    qint64 isVip = 0;
    bool sex = false;
    bool isAt = false; // the requesting user follows this user
    QString atId;
    QString createTime;
    QString headurl;
    QString maxHeadUrl;
    QString name;
    QString userId;
    QString selfDescription;
};
