#pragma once

#include "KeptJson.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Who is whose friend on the stand-in, the friend-list changes each user has not confirmed yet,
// and the friend requests. Friendships are kept on both sides (one pair, whichever way it was
// made); the secretary, user id "1", is everyone's friend without being stored.
//
// Every change to a friendship queues a change for both users: 1 "became a friend", 2 "ended".
// A user's incremental sync hands out the unconfirmed changes with a token; confirming the token
// drops exactly the changes handed out with it, so a change made in between stays queued.
//
// A request leaves a row for each side: status 1 for the sender ("waiting"), 2 for the target
// ("accept"); accepting makes the friendship and turns both rows to 3; ending a friendship turns
// the pair's rows to 0 (a former friend, who may be asked again). Two who have asked each other
// both hold a row 2, so either may accept.
//
// In memory for tests; backed by a JSON file (written on every change, atomically) inside the
// program, so friendships survive a restart. Times are China time "yyyyMMddHHmmss".
class SocialStore {
public:
    static inline const QString Secretary = QStringLiteral("1");

    struct Action {
        qint64 seq = 0;
        int action = 0; // 1 became a friend, 2 the friendship ended
        QString userId; // the friend
        QString updateTime;
    };
    struct Record {
        qint64 recordId = 0;
        QString owner;  // whose list shows the row
        QString other;  // the other person
        int status = 0; // 0 former friend, 1 sent and waiting, 2 received, 3 accepted
        QString content;
        QString updateTime;
    };

    SocialStore();
    explicit SocialStore(const QString &filePath);

    // Whether the demo friendships were laid down once (never again, so deletions stay).
    bool isSeeded() const { return m_seeded; }
    void markSeeded();

    // The stored friends of a user, in the order the friendships were made (no secretary).
    QStringList friendsOf(const QString &userId) const;
    // Friends, the secretary included.
    bool areFriends(const QString &a, const QString &b) const;
    // Makes the pair friends; with `queue` both get an action 1. False when they already were.
    bool befriend(const QString &a, const QString &b, const QString &time, bool queue = true);
    // Ends a stored friendship (never the secretary's): action 2 for both, the pair's request rows
    // become 0. False when they were no stored friends.
    bool unfriend(const QString &a, const QString &b, const QString &time);

    // The user's unconfirmed changes, oldest first.
    QList<Action> pendingActions(const QString &userId) const;
    // A token for exactly these changes of the user; empty for none.
    QString issueToken(const QString &userId, const QList<Action> &actions);
    // Drops the changes handed out with the token; false for a token the user was not given.
    bool confirm(const QString &userId, const QString &token);

    // A request from one user to another: rows 1 and 2 (a row of the pair that exists is reused).
    void recordRequest(const QString &from, const QString &to, const QString &content, const QString &time);
    // Hears every request recorded (the target's row, status 2), after it is stored: the message
    // centre turns it into the target's notice. One listener; null removes it.
    using RequestListener = std::function<void(const Record &targetRow)>;
    void setRequestListener(RequestListener listener) { m_requestListener = std::move(listener); }
    // Hears every request answered, wherever it was answered (the message centre or the list of
    // requests): `owner` accepted (true) or ignored (false) the request of `other`, at `time`. One
    // listener; null removes it.
    using AnswerListener = std::function<void(const QString &owner, const QString &other, bool accepted, const QString &time)>;
    void setAnswerListener(AnswerListener listener) { m_answerListener = std::move(listener); }
    // The row with this id, owned by `owner`; null when there is none.
    const Record *recordOf(const QString &owner, qint64 recordId) const;
    // Whether a request from one to the other waits for an answer.
    bool isPending(const QString &from, const QString &to) const;
    // Every row, in the order they were first written.
    QList<Record> records() const { return m_records; }
    // The user's rows, newest first (by time, then by id).
    QList<Record> recordsOf(const QString &userId) const;
    // How many requests wait for the user's answer.
    int pendingRequestCount(const QString &userId) const;
    // Accepts the request `other` sent the user: false unless such a row (status 2) exists.
    bool accept(const QString &userId, const QString &other, const QString &time);
    // Removes the user's row about `other`; false when there is none. A request waiting for the
    // user's answer is ignored so.
    bool forget(const QString &userId, const QString &other);

    // China time now, "yyyyMMddHHmmss", and that time `seconds` earlier.
    static QString chinaTime(qint64 secondsAgo = 0);

private:
    struct Pair {
        QString a, b;
    };
    Record *rowOf(const QString &owner, const QString &other);
    void queue(const QString &userId, int action, const QString &friendId, const QString &time);
    void load();
    void save() const;

    KeptJson m_kept;
    bool m_seeded = false;
    QList<Pair> m_pairs;
    QHash<QString, QList<Action>> m_actions;
    QHash<QString, QHash<QString, QList<qint64>>> m_tokens; // user -> token -> change seqs
    QList<Record> m_records;
    qint64 m_nextSeq = 1;
    qint64 m_nextRecordId = 1;
    RequestListener m_requestListener;
    AnswerListener m_answerListener;
};
