#pragma once

// A comment the user adds or deletes on one screen changes a count that screens further down the
// navigation show (an article's comment badge, a list row's "N评论"). Those screens set the count
// from their own load and are not loaded again when the user comes back, so the screen where the
// comments change tells them: a change of `delta` comments on the item `id` of a `kind` ("paper"
// for a paper's article placement, "hotspot" for a hot-spot article, "talk" for a talk issue).
// Every screen that shows that item's count applies it to what it holds.
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace commentcounts {

inline const QString ChangedNotification = QStringLiteral("QMXCommentCountChanged");
inline const QString PaperArticle = QStringLiteral("paper");
inline const QString HotspotArticle = QStringLiteral("hotspot");
inline const QString TalkIssue = QStringLiteral("talk");

// Ids come as texts or numbers from different replies: "12" and "12.0" name one item.
inline bool sameId(const QString &a, const QString &b)
{
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x.isEmpty() || y.isEmpty())
        return false;
    if (x == y)
        return true;
    bool okX = false;
    bool okY = false;
    const double nx = x.toDouble(&okX);
    const double ny = y.toDouble(&okY);
    return okX && okY && nx == ny;
}

inline void post(const QString &kind, const QString &id, int delta)
{
    if (id.trimmed().isEmpty() || delta == 0)
        return;
    platform::NotificationCenter::defaultCenter().post(
        ChangedNotification, nullptr,
        {{QStringLiteral("kind"), kind}, {QStringLiteral("id"), id}, {QStringLiteral("delta"), delta}});
}

// `owner` hears the changes of `kind` until it goes; `changed` gets the item's id and the change.
inline void observe(const QObject *owner, const QString &kind, std::function<void(const QString &id, int delta)> changed)
{
    platform::NotificationCenter::defaultCenter().addObserver(
        owner, ChangedNotification, [kind, changed = std::move(changed)](const platform::Notification &n) {
            if (n.userInfo.value(QStringLiteral("kind")).toString() != kind)
                return;
            changed(n.userInfo.value(QStringLiteral("id")).toString(), n.userInfo.value(QStringLiteral("delta")).toInt());
        });
}

} // namespace commentcounts
