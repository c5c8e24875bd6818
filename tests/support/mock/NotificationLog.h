#pragma once

// An observer of the default notification centre that keeps every post of the names it was made
// with, in order. It stops observing when it is destroyed (the centre drops a destroyed observer).
#include "platform/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <algorithm>

namespace qmxtest {

class NotificationLog : public QObject {
public:
    explicit NotificationLog(const QStringList &names)
    {
        for (const QString &name : names)
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const platform::Notification &n) { posts.append(n); });
    }
    int count(const QString &name) const
    {
        return int(std::count_if(posts.begin(), posts.end(), [&](const auto &n) { return n.name == name; }));
    }
    QStringList names() const
    {
        QStringList out;
        for (const platform::Notification &n : posts)
            out << n.name;
        return out;
    }
    QList<platform::Notification> posts;
};

} // namespace qmxtest
