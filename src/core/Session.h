#pragma once

#include <QMutex>
#include <QString>

#include <memory>

class QMXUser;

// Who is signed in: the one place the whole program reads the signed-in user from. The root
// controller fills it when its user is set and clears it on logout; the request layer reads the
// user id and the session id of every request here, the address-book upload and the avatars the
// user id. Safe to read from any thread.
//
// The user record is shared: a screen that edits the signed-in user's profile edits the record
// the session holds, so the ids read here are always those of the record as it is now.
class Session {
public:
    // The session of this process.
    static Session &current();

    // Signs `user` in (replacing whoever was signed in); null signs out.
    void signIn(std::shared_ptr<QMXUser> user);
    void signOut();

    bool isSignedIn() const;
    // The signed-in user's record; null when nobody is signed in.
    std::shared_ptr<QMXUser> user() const;
    // The signed-in user's id and session id; empty when nobody is signed in.
    QString userId() const;
    QString sessionId() const;

private:
    Session() = default;

    mutable QMutex m_mutex;
    std::shared_ptr<QMXUser> m_user;
};
