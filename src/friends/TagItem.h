#pragma once

#include "core/UserInfo.h"

#include <QString>

// One impression tag the server offers ("价值投资", "技术派" ...).
struct TagItem {
    QString tagId;
    QString tagName;
    bool operator==(const TagItem &) const = default;
};

// A user the server matched to the chosen tags: `tagsName` is that user's own tags as one text;
// `pinYin` is the list's sort key.
class FriendImpression : public UserInfo {
public:
    QString selfDescription;
    QString tagsName;
    QString pinYin;
};
