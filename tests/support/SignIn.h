#pragma once

// Signing a user in to the session (core/Session.h) the way the root controller does it.
// Header-only: the tests that include it link the core library.
#include "core/QMXUser.h"
#include "core/Session.h"

#include <memory>

namespace qmxtest {

// Signs in a user with these ids and answers its record, which the session shares: a change to
// the record is what the program reads from then on. Session::current().signOut() ends it.
inline std::shared_ptr<QMXUser> signIn(const QString &userId, const QString &sessionId = QString())
{
    auto user = std::make_shared<QMXUser>();
    user->userId = userId;
    user->sessionId = sessionId;
    Session::current().signIn(user);
    return user;
}

} // namespace qmxtest
