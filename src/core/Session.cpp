/*
 * Keeps the signed-in user behind one mutex in a process-wide object. Sign-out is a sign-in with
 * null, and the id readers go through user(), which copies the shared pointer under the lock.
 */
#include "core/Session.h"

#include "platform/ProcessState.h"

#include "core/QMXUser.h"

#include <QMutexLocker>

#include <utility>

Session &Session::current()
{
    static Session session;
    // Initialised once, so the sign-out hook is registered a single time however often current()
    // is called.
    static const bool droppable = (platform::processstate::add([] { current().signOut(); }), true);
    Q_UNUSED(droppable)
    return session;
}

void Session::signIn(std::shared_ptr<QMXUser> user)
{
    std::shared_ptr<QMXUser> previous;
    {
        QMutexLocker lock(&m_mutex);
        previous = std::exchange(m_user, std::move(user));
    }
    // The record that was signed in is let go outside the lock.
}

void Session::signOut()
{
    signIn(nullptr);
}

bool Session::isSignedIn() const
{
    return user() != nullptr;
}

std::shared_ptr<QMXUser> Session::user() const
{
    QMutexLocker lock(&m_mutex);
    return m_user;
}

QString Session::userId() const
{
    // The local copy keeps the record alive between the null check and the read.
    const std::shared_ptr<QMXUser> u = user();
    return u ? u->userId : QString();
}

QString Session::sessionId() const
{
    const std::shared_ptr<QMXUser> u = user();
    return u ? u->sessionId : QString();
}
