#pragma once

// How the profile editor and its sub-screens share the profile being edited: the parameter-cache
// model "MyHome" holds, under "User", the one working copy of the signed-in user (a shared pointer,
// so that every screen edits the same record) and, under "isRefresh", "1" when a sub-screen changed
// it ("0" otherwise). The editor creates the model when it loads and removes it when it is freed.
#include "core/QMXUser.h"

#include <QMetaType>
#include <QString>

#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<QMXUser>)

inline const QString MyHomeDict = QStringLiteral("MyHome");

namespace myhome {

inline const QString UserKey = QStringLiteral("User");
inline const QString RefreshKey = QStringLiteral("isRefresh");

// The working copy under "User" of "MyHome"; null when the editor is not open.
std::shared_ptr<QMXUser> workingCopy();
// Marks the copy as changed by a sub-screen ("isRefresh" = "1").
void markRefreshed();

// The number of characters a user sees in a text, counted in Unicode code points: an emoji
// outside the basic plane counts one, as does every letter.
int visibleLength(const QString &text);

} // namespace myhome
