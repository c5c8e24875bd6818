/*
 * Holds friendships as pairs, a queue of unconfirmed changes for each user, and request rows that
 * each belong to one owner. Changes to pairs, queues and rows are made in memory first and then
 * written as one whole by save(), before any listener is called. A request enters through
 * recordRequest() and leaves the waiting state through accept(), which uses befriend() to add the
 * pair and queue the changes, or through forget(). Queued changes leave by pendingActions(),
 * issueToken() and confirm(), in that order. Tokens are not written to the file, so after a
 * restart a new one has to be issued.
 */
#include "SocialStore.h"

#include "core/ChinaTime.h"

#include <QDateTime>
#include <QVariantMap>

#include <algorithm>

SocialStore::SocialStore() = default;

SocialStore::SocialStore(const QString &filePath) : m_kept(filePath)
{
    load();
}

QString SocialStore::chinaTime(qint64 secondsAgo)
{
    return ChinaTime::now().addSecs(-secondsAgo).toString(ChinaTime::stampFormat());
}

void SocialStore::markSeeded()
{
    m_seeded = true;
    save();
}

QStringList SocialStore::friendsOf(const QString &userId) const
{
    QStringList ids;
    // A pair is stored once, in the direction it was made, so the user may stand at either end.
    for (const Pair &p : m_pairs) {
        if (p.a == userId)
            ids << p.b;
        else if (p.b == userId)
            ids << p.a;
    }
    return ids;
}

bool SocialStore::areFriends(const QString &a, const QString &b) const
{
    // Tested before the secretary's rule, so that an empty id is not the secretary's friend and
    // the secretary is not their own.
    if (a.isEmpty() || b.isEmpty() || a == b)
        return false;
    if (a == Secretary || b == Secretary)
        return true;
    return friendsOf(a).contains(b);
}

bool SocialStore::befriend(const QString &a, const QString &b, const QString &time, bool queueIt)
{
    // The secretary is refused because areFriends() grants that friendship without a pair.
    // friendsOf() sees a pair in both directions, so (b, a) is not added beside (a, b).
    if (a.isEmpty() || b.isEmpty() || a == b || a == Secretary || b == Secretary || friendsOf(a).contains(b))
        return false;
    m_pairs.append({a, b});
    if (queueIt) {
        queue(a, 1, b, time);
        queue(b, 1, a, time);
    }
    save();
    return true;
}

bool SocialStore::unfriend(const QString &a, const QString &b, const QString &time)
{
    const qsizetype before = m_pairs.size();
    m_pairs.removeIf([&](const Pair &p) { return (p.a == a && p.b == b) || (p.a == b && p.b == a); });
    // An unchanged size means no pair was stored, and nothing is queued or saved. This covers the
    // secretary too, for whom befriend() stores no pair.
    if (m_pairs.size() == before)
        return false;
    queue(a, 2, b, time);
    queue(b, 2, a, time);
    // Both sides' rows close whatever their status was, a waiting request included. A row its
    // owner has removed is not made again.
    for (Record &r : m_records) {
        if ((r.owner == a && r.other == b) || (r.owner == b && r.other == a)) {
            r.status = 0;
            r.updateTime = time;
        }
    }
    save();
    return true;
}

// Numbers come from one counter shared by all users: a new friendship may take 5 for one side and
// 6 for the other. Appending keeps each list oldest first. Nothing is written here, so the caller
// must save.
void SocialStore::queue(const QString &userId, int action, const QString &friendId, const QString &time)
{
    m_actions[userId].append({m_nextSeq++, action, friendId, time});
}

QList<SocialStore::Action> SocialStore::pendingActions(const QString &userId) const
{
    return m_actions.value(userId);
}

QString SocialStore::issueToken(const QString &userId, const QList<Action> &actions)
{
    if (actions.isEmpty())
        return QString();
    QList<qint64> seqs;
    for (const Action &a : actions)
        seqs << a.seq;
    // The last number names the token: changes 4 and 7 of user 10001 give "10001-7". Asking again
    // with the same changes gives the same token and replaces its entry.
    const QString token = QStringLiteral("%1-%2").arg(userId).arg(seqs.last());
    m_tokens[userId].insert(token, seqs);
    return token;
}

bool SocialStore::confirm(const QString &userId, const QString &token)
{
    auto tokens = m_tokens.find(userId);
    if (tokens == m_tokens.end() || !tokens->contains(token))
        return false;
    // Taking the token out makes it good for one use; a second confirmation returns false.
    const QList<qint64> seqs = tokens->take(token);
    // Matching by number and not clearing the list keeps later changes: a token for 4 and 7 leaves
    // a 9 queued since.
    m_actions[userId].removeIf([&](const Action &a) { return seqs.contains(a.seq); });
    save();
    return true;
}

SocialStore::Record *SocialStore::rowOf(const QString &owner, const QString &other)
{
    for (Record &r : m_records)
        if (r.owner == owner && r.other == other)
            return &r;
    return nullptr;
}

void SocialStore::recordRequest(const QString &from, const QString &to, const QString &content, const QString &time)
{
    // Writes one side's row, reusing the one that exists, so an owner has at most one row per
    // other person and its recordId stays the same. Appending may move the list's elements, so
    // pointers from rowOf() must not be used after a call.
    const auto put = [&](const QString &owner, const QString &other, int status) {
        Record *row = rowOf(owner, other);
        if (!row) {
            m_records.append(Record{m_nextRecordId++, owner, other, 0, QString(), QString()});
            row = &m_records.last();
        }
        row->status = status;
        row->content = content;
        row->updateTime = time;
    };
    // Asking someone who has asked first leaves that request open, as it was: either of the two
    // may accept.
    const Record *own = rowOf(from, to);
    if (!own || own->status != 2)
        put(from, to, 1);
    // If A asks B, A holds 1 and B holds 2. If B then asks A, B's row stays 2 and A's turns from 1
    // to 2, with B's text.
    put(to, from, 2);
    save();
    if (m_requestListener)
        if (const Record *row = rowOf(to, from))
            m_requestListener(*row);
}

const SocialStore::Record *SocialStore::recordOf(const QString &owner, qint64 recordId) const
{
    for (const Record &r : m_records)
        if (r.recordId == recordId && r.owner == owner)
            return &r;
    return nullptr;
}

bool SocialStore::isPending(const QString &from, const QString &to) const
{
    for (const Record &r : m_records)
        if (r.owner == to && r.other == from && r.status == 2)
            return true;
    return false;
}

QList<SocialStore::Record> SocialStore::recordsOf(const QString &userId) const
{
    QList<Record> rows;
    for (const Record &r : m_records)
        if (r.owner == userId)
            rows << r;
    // The fixed-width time stamps sort as text in time order. Rows of the same second fall back to
    // the id, which keeps the order definite.
    std::sort(rows.begin(), rows.end(), [](const Record &x, const Record &y) {
        return x.updateTime != y.updateTime ? x.updateTime > y.updateTime : x.recordId > y.recordId;
    });
    return rows;
}

int SocialStore::pendingRequestCount(const QString &userId) const
{
    int n = 0;
    for (const Record &r : m_records)
        n += r.owner == userId && r.status == 2 ? 1 : 0;
    return n;
}

bool SocialStore::accept(const QString &userId, const QString &other, const QString &time)
{
    Record *mine = rowOf(userId, other);
    // Only a received request can be accepted. The sender's own row is 1, and a row already
    // accepted is 3, so a repeated call changes nothing.
    if (!mine || mine->status != 2)
        return false;
    mine->status = 3;
    mine->updateTime = time;
    // The sender may have removed their row with forget(); the friendship is made all the same.
    if (Record *theirs = rowOf(other, userId)) {
        theirs->status = 3;
        theirs->updateTime = time;
    }
    befriend(userId, other, time); // also saves
    // befriend() returns without saving when the two are friends already, so the new row statuses
    // need this save.
    save();
    if (m_answerListener)
        m_answerListener(userId, other, true, time);
    return true;
}

bool SocialStore::forget(const QString &userId, const QString &other)
{
    const Record *row = rowOf(userId, other);
    if (!row)
        return false;
    // Read before the removal, which leaves the row pointer invalid. Only a row with status 2
    // counts as a refusal to report; the other side's row stays as it is.
    const bool waiting = row->status == 2;
    m_records.removeIf([&](const Record &r) { return r.owner == userId && r.other == other; });
    save();
    if (waiting && m_answerListener)
        m_answerListener(userId, other, false, chinaTime());
    return true;
}

void SocialStore::load()
{
    // Missing keys read as empty values, so a file without content gives an empty, unseeded store.
    const QVariantMap root = m_kept.load().toVariantMap();
    m_seeded = root.value(QStringLiteral("seeded")).toBool();
    for (const QVariant &v : root.value(QStringLiteral("pairs")).toList()) {
        const QStringList p = v.toStringList();
        if (p.size() == 2)
            m_pairs.append({p.at(0), p.at(1)});
    }
    const QVariantMap actions = root.value(QStringLiteral("actions")).toMap();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        for (const QVariant &v : it.value().toList()) {
            const QVariantMap m = v.toMap();
            const Action a{m.value(QStringLiteral("seq")).toLongLong(), m.value(QStringLiteral("action")).toInt(),
                           m.value(QStringLiteral("userId")).toString(), m.value(QStringLiteral("updateTime")).toString()};
            m_actions[it.key()].append(a);
            // The counter ends above the highest number read, so a new change cannot share a
            // number with one still queued: after 4 and 7 the next is 8.
            m_nextSeq = std::max(m_nextSeq, a.seq + 1);
        }
    }
    for (const QVariant &v : root.value(QStringLiteral("records")).toList()) {
        const QVariantMap m = v.toMap();
        const Record r{m.value(QStringLiteral("recordId")).toLongLong(), m.value(QStringLiteral("owner")).toString(),
                       m.value(QStringLiteral("other")).toString(),    m.value(QStringLiteral("status")).toInt(),
                       m.value(QStringLiteral("content")).toString(),  m.value(QStringLiteral("updateTime")).toString()};
        m_records.append(r);
        m_nextRecordId = std::max(m_nextRecordId, r.recordId + 1);
    }
}

void SocialStore::save() const
{
    // A store without a file stops here, before the whole state is gathered for nothing.
    if (!m_kept.isKept())
        return;
    QVariantList pairs;
    for (const Pair &p : m_pairs)
        pairs.append(QStringList{p.a, p.b});
    QVariantMap actions;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        QVariantList list;
        for (const Action &a : it.value())
            list.append(QVariantMap{{QStringLiteral("seq"), a.seq},
                                    {QStringLiteral("action"), a.action},
                                    {QStringLiteral("userId"), a.userId},
                                    {QStringLiteral("updateTime"), a.updateTime}});
        actions.insert(it.key(), list);
    }
    QVariantList records;
    for (const Record &r : m_records)
        records.append(QVariantMap{{QStringLiteral("recordId"), r.recordId},
                                   {QStringLiteral("owner"), r.owner},
                                   {QStringLiteral("other"), r.other},
                                   {QStringLiteral("status"), r.status},
                                   {QStringLiteral("content"), r.content},
                                   {QStringLiteral("updateTime"), r.updateTime}});
    const QVariantMap root{{QStringLiteral("seeded"), m_seeded},
                           {QStringLiteral("pairs"), pairs},
                           {QStringLiteral("actions"), actions},
                           {QStringLiteral("records"), records}};
    m_kept.save(QJsonObject::fromVariantMap(root));
}
