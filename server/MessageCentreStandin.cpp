/*
 * Keeps a list of notices for each account and hands them to the app's programs through HTTP
 * routes. A notice gets in through three paths: events of the social store reach it by the two
 * listeners, other modules call the methods that end in file(), and the demo account gets a seeded
 * set the first time it is touched. Reads seed first, then retire what has gone stale, then sort
 * and filter by time. A per-account cursor remembers the newest time handed out, and later answers
 * are stamped after it so that programs fetch them again. Notices are marked retired rather than
 * erased, and the whole state is written back after changes.
 */
#include "MessageCentreStandin.h"

#include "AccountStore.h"
#include "ArenaStandin.h"
#include "FriendIndexRoutes.h"
#include "FriendsCircleStandin.h"
#include "PushStandin.h"
#include "SimulatedMarket.h"
#include "SocialStore.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinServer.h"
#include "StockPickStandin.h"
#include "StockPkStandin.h"
#include "market/StockListing.h"
#include "core/ChinaTime.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// Routes under the bare base are found by an action name alone. The other two bases are used with
// a controller path and an action name.
const QString kBare = QStringLiteral("/");
const QString kMessageMainBase = QStringLiteral("/qmx/");
const QString kComponentsBase = QStringLiteral("/qmxcptv1/");

// Taking a QVariantMap lets the route handlers pass a braced list of pairs directly.
StandinReply reply(const QVariantMap &map)
{
    return StandinReply::json(map);
}

// Newest first; among equal times the later added first.
void sortNewestFirst(QList<MessageCentreStandin::Notice> &list)
{
    // Times are compared as text, so this and every other time comparison here relies on the text
    // format sorting in the order of time. The sort must stay stable: noticesOf reverses the list
    // first, and that order decides between equal times.
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.msgTime > b.msgTime; });
}

// Callers check this before they convert, so that text which is no number, or one too large for 64
// bits, is refused instead of being read as id 0.
bool isNumber(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok && !text.isEmpty();
}

} // namespace

MessageCentreStandin::MessageCentreStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                                           std::shared_ptr<PushStandin> push, const QString &statePath)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_push(std::move(push)), m_kept(statePath)
{
    // The kept notices, cursors and flags must be in place before the first request. With an empty
    // m_seeded the demo account would be seeded a second time, and with a fresh counter ids would
    // be handed out again.
    load();
}

// The single way into m_notices at run time. It neither seeds the account nor pushes: callers that
// file a live event call seedIfDemo before it and push after it, while the seeds are added
// silently. A notice that comes with an id keeps it, the others get "m1", "m2" and so on from a
// counter that is saved with the notices.
QString MessageCentreStandin::add(Notice notice)
{
    if (notice.msgId.isEmpty())
        notice.msgId = QStringLiteral("m%1").arg(m_nextId++);
    // Copied out first, because the notice is moved into the list on the next line.
    const QString id = notice.msgId;
    m_notices[notice.userId].append(std::move(notice));
    save();
    return id;
}

// Concerns suggestions ("ff") only, whose params hold the id of the suggested user. A suggestion
// of the account itself is stale too. Without an account store nothing can be judged, so nothing
// is stale.
bool MessageCentreStandin::isStale(const Notice &n) const
{
    // Someone who is a friend by now is no one the account may know.
    return n.msgType == QLatin1String("ff") && !n.params.isEmpty() && m_accounts
           && (n.params == n.userId || m_accounts->social().areFriends(n.userId, n.params));
}

// Retires suggestions that have been overtaken by a friendship made elsewhere. Since this runs on
// every read, the state is written only when a notice really changed.
void MessageCentreStandin::tidy(const QString &userId)
{
    bool changed = false;
    for (Notice &n : m_notices[userId]) {
        if (!n.retired && isStale(n)) {
            n.retired = true;
            changed = true;
        }
    }
    if (changed)
        save();
}

// Returns copies of the live notices, so callers may go on to change the stored list. The list is
// kept in the order of adding. Reversing it before the stable sort puts the later added first
// among equal times: A at 10:00, B at 10:00 and C at 09:00 become C, B, A and then B, A, C.
QList<MessageCentreStandin::Notice> MessageCentreStandin::noticesOf(const QString &userId)
{
    seedIfDemo(userId);
    tidy(userId);
    QList<Notice> list;
    for (const Notice &n : m_notices.value(userId))
        if (!n.retired)
            list.append(n);
    std::reverse(list.begin(), list.end());
    sortNewestFirst(list);
    return list;
}

// Counts what the account has not been handed yet, without moving the cursor, so asking twice
// gives the same number. An account that was never handed anything has an empty cursor, and every
// dated notice sorts after that.
int MessageCentreStandin::countAfterCursor(const QString &userId)
{
    seedIfDemo(userId);
    tidy(userId);
    const QString cursor = m_cursors.value(userId);
    int count = 0;
    for (const Notice &n : m_notices.value(userId))
        if (!n.retired && n.msgTime > cursor)
            ++count;
    return count;
}

// Gives an empty name for an unknown account, which then simply leaves a gap in the texts built
// from it.
QString MessageCentreStandin::nameOf(const QString &userId) const
{
    const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(userId) : std::nullopt;
    return a ? a->name : QString();
}

int MessageCentreStandin::vipOf(const QString &userId) const
{
    const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(userId) : std::nullopt;
    return a ? int(a->isVip) : 0;
}

// Builds the map a program receives. The avatar and the VIP mark are looked up at the time of
// reading, so a user who changes either shows the new one on old notices as well; the isVip stored
// in the notice is not used here.
QVariantMap MessageCentreStandin::objectOf(const Notice &n, quint16 port) const
{
    QString logo = n.logo;
    // A user's notice shows the user's current avatar; a system notice its kind's drawn badge.
    if (!n.fromUid.isEmpty() && n.fromUid != QLatin1String("0") && m_accounts) {
        // When the sender's account is no longer found, the logo stored with the notice stays,
        // even if it is empty.
        if (const std::optional<StandinAccount> a = m_accounts->account(n.fromUid))
            logo = standinpictures::avatarAddress(a->headurl, a->userId, port);
    } else if (logo.isEmpty()) {
        // The badge character follows the kind of notice, with one common character for the kinds
        // not listed. This branch is for notices without a sender or from the system ("0") that
        // bring no logo of their own.
        static const QHash<QString, QString> badges{{QStringLiteral("ms"), QStringLiteral("股")},
                                                    {QStringLiteral("hp"), QStringLiteral("投")},
                                                    {QStringLiteral("spk"), QStringLiteral("比")},
                                                    {QStringLiteral("kl"), QStringLiteral("擂")}};
        logo = standinpictures::avatarAddress(QString(), QStringLiteral("0"), port,
                                              badges.value(n.msgType, QStringLiteral("新")));
    }
    return {{QStringLiteral("msgId"), n.msgId},          {QStringLiteral("userId"), n.userId},
            {QStringLiteral("msgType"), n.msgType},      {QStringLiteral("msgLevel"), n.msgLevel},
            {QStringLiteral("tpType"), n.tpType},        {QStringLiteral("msgTime"), n.msgTime},
            {QStringLiteral("logo"), logo},              {QStringLiteral("title"), n.title},
            {QStringLiteral("content"), n.content},      {QStringLiteral("params"), n.params},
            {QStringLiteral("pview"), n.pview},          {QStringLiteral("fromUid"), n.fromUid},
            {QStringLiteral("isVip"), n.fromUid.isEmpty() ? 0 : vipOf(n.fromUid)}};
}

// Answers a pull-down: all live notices newer than the program's own cursor, without a page limit.
// The order matters, since a suggestion sent again by resendSuggestion has to be in the list
// before noticesOf reads it.
QVariantList MessageCentreStandin::newerThan(const QString &userId, const QString &cursor, quint16 port)
{
    seedIfDemo(userId);
    tidy(userId);
    resendSuggestion(userId, cursor);
    QVariantList out;
    // The kept cursor only moves forward. With a program at 10:05, a kept cursor of 10:20 and
    // notices of 10:10 and 10:15, both notices are returned and the kept cursor stays at 10:20.
    // That is how a second program of the same account can catch up without making old notices
    // count as new.
    QString seen = std::max(cursor, m_cursors.value(userId));
    for (const Notice &n : noticesOf(userId)) {
        if (n.msgTime > cursor) {
            out.append(objectOf(n, port));
            seen = std::max(seen, n.msgTime);
        }
    }
    // What the account has been handed is no longer new to it.
    if (m_cursors.value(userId) != seen) {
        // requestAnswered reads this value to find a time later than anything handed out, so it
        // has to be kept before the reply leaves.
        m_cursors.insert(userId, seen);
        save();
    }
    return out;
}

// Answers a request for earlier notices, at most PageSize of them, newest first. The comparison is
// strict, so the notice at the cursor's own time is not repeated. An empty cursor yields an empty
// list, as no time sorts before it. The kept cursor is left alone, because older notices say
// nothing about what is new.
QVariantList MessageCentreStandin::olderThan(const QString &userId, const QString &cursor, quint16 port)
{
    QVariantList out;
    for (const Notice &n : noticesOf(userId)) {
        if (!(n.msgTime < cursor))
            continue;
        out.append(objectOf(n, port));
        if (out.size() == PageSize)
            break;
    }
    return out;
}

// The request is named by its relation id; the notice's own id adds nothing to it.
QVariantMap MessageCentreStandin::becomeFriend(const QString &userId, const QString &relationId, const QString & /*msgId*/)
{
    // Seeding comes first, as accepting leads to requestAnswered, which can rewrite only a notice
    // that is already in the list.
    seedIfDemo(userId);
    SocialStore &social = m_accounts->social();
    // The relation id is the record id which requestRecorded and the seeds write into the notice's
    // params. A text that is no number counts as an unknown request and ends in the refusal below.
    // Status 2 is a request still waiting, 3 an accepted one.
    const SocialStore::Record *row = isNumber(relationId) ? social.recordOf(userId, relationId.toLongLong()) : nullptr;
    const QString done = QStringLiteral("成为好友成功!");
    // Accepted already, elsewhere: the two are friends, which is what the user asks for.
    if (row && row->status == 3 && social.areFriends(userId, row->other))
        return {{QStringLiteral("success"), true}, {QStringLiteral("message"), done}};
    // A request the user has asked back stays open on both sides (see SocialStore::recordRequest).
    if (!row || row->status != 2)
        return refusalMessage(QStringLiteral("该好友请求已失效"));
    // The social store tells requestAnswered, which answers the notices (this one too: the
    // account's other programs learn of the answer from it) and tells the requester.
    social.accept(userId, QString(row->other), SocialStore::chinaTime());
    return {{QStringLiteral("success"), true}, {QStringLiteral("message"), done}};
}

// Hides the notice from every later read, yet keeps it in the list and in the saved state. An id
// that matches nothing changes no notice.
void MessageCentreStandin::retire(const QString &userId, const QString &msgId)
{
    for (Notice &n : m_notices[userId])
        if (n.msgId == msgId)
            n.retired = true;
    save();
}

// Reached through the social store's answer listener, after becomeFriend or forget has passed the
// user's decision to the store. The owner is the one who answered, the other the one who asked.
// Both need their seeds first, so that seeded requests are rewritten like those that came in live.
void MessageCentreStandin::requestAnswered(const QString &owner, const QString &other, bool accepted, const QString &time)
{
    seedIfDemo(owner);
    seedIfDemo(other);
    // The requests between the two ask no more: the answered one, and once they are friends the
    // other's request of the owner too (two who asked each other). A program asks only for notices
    // newer than its newest one, so the answered notice takes the time of the answer, after all the
    // account has been handed: every program of the account, the one that answered or another,
    // gets it again on its next pull-down and rewrites the row it keeps of it (same "msgId").
    const auto answer = [&](const QString &to, const QString &from) {
        // Example: the account has been handed notices up to 10:00:05 and the answer also falls on
        // 10:00:05. That time is not later than the cursor, so the notice is stamped 10:00:06 and
        // passes the "newer than" test of the next pull-down. An answer at 10:00:09 keeps its own
        // time.
        const QString handed = m_cursors.value(to);
        const QString answeredAt =
            time > handed ? time : ChinaTime::toText(ChinaTime::fromText(handed).addSecs(1));
        for (Notice &n : m_notices[to]) {
            // Among "fr" notices level 1 is a request still open, 2 tells the requester of the
            // acceptance, 3 is a request accepted and 4 one ignored. Only open ones are rewritten,
            // so a second call for the same pair leaves the earlier answer and its time as they
            // are.
            if (n.retired || n.msgType != QLatin1String("fr") || n.msgLevel != 1 || n.fromUid != from)
                continue;
            n.tpType = 2;
            n.msgLevel = accepted ? 3 : 4;
            n.content = accepted ? QStringLiteral("你已同意对方请求，并将其加为好友") : QStringLiteral("你已忽略该请求");
            n.msgTime = answeredAt;
        }
    };
    answer(owner, other);
    // An ignored request leaves a request in the opposite direction open, for it still waits for
    // its own answer.
    if (accepted)
        answer(other, owner);
    save();
    // The requester is told of an acceptance only; that his request was ignored is not reported to
    // him.
    if (!accepted)
        return;
    Notice n;
    n.userId = other;
    n.msgType = QStringLiteral("fr");
    n.msgLevel = 2;
    n.tpType = 1;
    n.msgTime = time;
    n.fromUid = owner;
    n.title = QStringLiteral("好友请求已通过");
    n.content = QStringLiteral("%1 同意了你的好友请求，你们已经是好友了，打个招呼吧！").arg(nameOf(owner));
    // Here params carry the new friend's user id in a JSON object, unlike a level 1 request, whose
    // params are the bare record id.
    n.params = compactJson({{QStringLiteral("userId"), owner}});
    add(n);
    push(other, n.msgType, n.msgLevel, n.content);
}

// Ignores one notice. A friend request goes through the social store, which holds the state of the
// request, and comes back as a rewritten notice; any other kind is just retired. An unknown or
// already retired id is refused.
QVariantMap MessageCentreStandin::forget(const QString &userId, const QString &msgId)
{
    seedIfDemo(userId);
    // The iterator points into the stored list and is not used after the calls that may change
    // that list.
    const auto it = std::find_if(m_notices[userId].begin(), m_notices[userId].end(),
                                 [&](const Notice &n) { return n.msgId == msgId && !n.retired; });
    if (it == m_notices[userId].end())
        return refusalMessage(QStringLiteral("没有这条消息"));
    if (it->msgType == QLatin1String("fr")) {
        // Only a request still waiting can be ignored; the social store then tells requestAnswered.
        const SocialStore::Record *row = it->msgLevel == 1 ? m_accounts->social().recordOf(userId, it->params.toLongLong()) : nullptr;
        if (!row || row->status != 2)
            return refusalMessage(QStringLiteral("该好友请求已失效"));
        // The social store tells requestAnswered, which rewrites the notice as ignored for every
        // program of the account.
        m_accounts->social().forget(userId, QString(row->other));
    } else {
        // The program has rewritten its row already: the notice leaves the list.
        retire(userId, msgId);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("已忽略")}};
}

// The program names the notice by kind, level and params instead of an id, so every notice that
// matches all three is retired, including a suggestion and its repeated copy. The level is
// compared as text: "1" matches level 1, "01" does not. The reply is a success even when nothing
// matched.
QVariantMap MessageCentreStandin::deleteNotices(const QString &userId, const QString &msgType, const QString &msgLevel,
                                                const QString &params)
{
    seedIfDemo(userId);
    for (Notice &n : m_notices[userId])
        if (n.msgType == msgType && QString::number(n.msgLevel) == msgLevel && n.params == params)
            n.retired = true;
    // A suggestion that was answered must not come back, so the account is marked as if the repeat
    // had been sent already.
    if (msgType == QLatin1String("ff"))
        m_resent.insert(userId, true);
    save();
    return {{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("已忽略")}};
}

// Files a notice composed by the sender's program for one of his friends. Missing fields become
// empty texts, and a number that cannot be read becomes 0. The friendship is checked before
// anything else, so a refused message leaves no trace with the recipient.
QVariantMap MessageCentreStandin::sendToFriend(const QString &from, const QMap<QString, QString> &fields)
{
    const QString to = fields.value(QStringLiteral("userId"));
    if (!m_accounts->social().areFriends(from, to))
        return refusalMessage(QStringLiteral("只能给好友发送消息"));
    seedIfDemo(to);
    Notice n;
    n.userId = to;
    n.msgType = fields.value(QStringLiteral("msgType"));
    n.msgLevel = fields.value(QStringLiteral("msgLevel")).toInt();
    n.tpType = fields.value(QStringLiteral("tpType")).toInt();
    // The sender's clock is not trusted: the notice is filed at the server's time.
    n.msgTime = SocialStore::chinaTime();
    // The sender is the account of the session, not something taken from the fields.
    n.fromUid = from;
    n.logo = fields.value(QStringLiteral("headOrLogo"));
    n.title = fields.value(QStringLiteral("title"));
    n.content = fields.value(QStringLiteral("content"));
    n.params = fields.value(QStringLiteral("params"));
    n.pview = fields.value(QStringLiteral("pview"));
    n.isVip = vipOf(from);
    add(n);
    push(to, n.msgType, n.msgLevel, n.title);
    return {{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("发送成功")}};
}

// Turns a request the social store has just recorded into an open notice for the one who was
// asked. An empty greeting is replaced by a standard sentence.
void MessageCentreStandin::requestRecorded(const QString &from, const QString &to, qint64 recordId,
                                           const QString &content, const QString &time)
{
    seedIfDemo(to);
    Notice n;
    n.userId = to;
    n.msgType = QStringLiteral("fr");
    n.msgLevel = 1;
    n.tpType = 1;
    n.msgTime = time;
    n.fromUid = from;
    n.title = QStringLiteral("%1 请求加你为好友").arg(nameOf(from));
    n.content = content.isEmpty() ? QStringLiteral("我想加你为好友，一起交流股票吧！") : content;
    // The record id links the notice to the request: forget reads it back from here to find the
    // record.
    n.params = QString::number(recordId);
    add(n);
    push(to, n.msgType, n.msgLevel, n.title);
}

// Sends a short preview next to the stored notice. Without a push service nothing is sent and the
// notice is still found on the next pull-down. The alert is cut to PreviewLength characters, and a
// shorter one goes out whole.
void MessageCentreStandin::push(const QString &userId, const QString &msgType, int msgLevel, const QString &alert)
{
    if (!m_push)
        return;
    m_push->sendTo(userId, {{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), alert.left(PushStandin::PreviewLength)}}},
                            {QStringLiteral("msgType"), msgType},
                            {QStringLiteral("msgLevel"), msgLevel}});
}

// Gives a suggestion one second chance per account. It looks for the first live "ff" notice at or
// before the cursor and adds a copy with a new id and the present time, leaving the original where
// it was. A program with an empty cursor has read nothing yet, so it triggers no repeat.
void MessageCentreStandin::resendSuggestion(const QString &userId, const QString &cursor)
{
    // The suggestion comes again once the user has read past it without answering it.
    if (m_resent.value(userId))
        return;
    // The loop runs over a copy of the list, because add() appends to the stored one while n still
    // refers to an element.
    for (const Notice &n : m_notices.value(userId)) {
        if (n.msgType != QLatin1String("ff") || n.retired || isStale(n) || !(n.msgTime <= cursor))
            continue;
        Notice again = n;
        // An empty id makes add() assign a new one; with the old id the program would take the
        // copy for the row it already has.
        again.msgId.clear();
        again.msgTime = SocialStore::chinaTime();
        // Times are whole seconds and the user is handed what is newer than the cursor: read up to
        // a notice of this very second, it would never see the suggestion again.
        if (again.msgTime == cursor)
            again.msgTime = ChinaTime::toText(ChinaTime::fromText(cursor).addSecs(1));
        // Marked before add(), whose save then writes the flag together with the new notice.
        m_resent.insert(userId, true);
        add(again);
        return;
    }
}

// Gives the demo account its first notices, once in the life of the saved state. Any other account
// is merely marked, so the login lookup is not repeated for it. Without an account store nothing
// is marked.
void MessageCentreStandin::seedIfDemo(const QString &userId)
{
    if (m_seeded.value(userId) || !m_accounts)
        return;
    // Set before any notice is added, so that a call which comes back here for the same account
    // while the seeds are being laid returns at once.
    m_seeded.insert(userId, true);
    save();
    const std::optional<StandinAccount> demo = m_accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
    if (!demo || demo->userId != userId)
        return;
    // The seeds' times go by the market's clock (the system's without a market).
    const QDateTime seededAt = m_market ? ChinaTime::toChina(m_market->chinaNow()) : ChinaTime::now();
    // Takes minutes, so at(60 * 30) is 30 hours before the seeding, or 108000 seconds.
    const auto at = [seededAt](qint64 minutesAgo) { return ChinaTime::toText(seededAt.addSecs(-minutesAgo * 60)); };
    const auto notice = [&](const QString &type, int level, int tpType, const QString &when, const QString &from,
                            const QString &title, const QString &content, const QString &params, const QString &view) {
        Notice n;
        n.userId = userId;
        n.msgType = type;
        n.msgLevel = level;
        n.tpType = tpType;
        n.msgTime = when;
        n.fromUid = from;
        n.title = title;
        n.content = content;
        n.params = params;
        n.pview = view;
        add(n);
    };

    // A stock the notices talk about, with the simulated market's numbers when there is one.
    struct Talked {
        // A stock with the figures quoted in the texts. The rate is in percent, so 2.35 is printed
        // as 2.35%.
        QString code;
        QString name;
        double rate = 0;
        double last = 0;
        QDate day; // the session whose move `rate` is (invalid without a market)
    };
    // Starts from the given fallbacks and replaces them where the market knows better. Rate, last
    // price and day are taken together or not at all, so a price is never paired with the move of
    // another source. A stock without a positive previous close keeps the fallback figures and an
    // invalid day.
    const auto talked = [this](const QString &fullcode, const QString &fallbackName, double rate, double last) {
        Talked t{fullcode, fallbackName, rate, last, QDate()};
        if (!m_market)
            return t;
        if (const std::optional<SimulatedMarket::Quote> q = m_market->quote(fullcode)) {
            if (q->entry && !q->entry->jc.isEmpty())
                t.name = q->entry->jc;
            if (q->previousClose > 0) {
                t.rate = q->rate();
                t.last = q->last;
                t.day = q->date;
            }
        }
        return t;
    };
    const Talked famous = talked(QStringLiteral("sh600519"), QStringLiteral("贵州茅台"), 2.35, 1688.00);
    const QString code = famous.code;
    const QString name = famous.name;
    const double rate = famous.rate;
    const double last = famous.last;
    // The watch-list reminder speaks of a stock the user does keep.
    const std::optional<Talked> watched = demo->watchList.isEmpty()
        ? std::nullopt
        : std::optional<Talked>(talked(demo->watchList.first(), QString(), 0, 0));
    const QString system = QStringLiteral("0");
    // The welcome comes from the secretary account if there is one, else from the system, which
    // gives it a drawn badge.
    const QString secretary = m_accounts->account(SocialStore::Secretary) ? SocialStore::Secretary : system;
    // A notice that tells a day's move is stamped within that day's trading, never before the open:
    // `minutesAgo` before now while the session it speaks of is today's (not before the open), else
    // at that session's close (plus `minutesAgo` minutes' worth of seconds, to keep their order).
    const auto moveStamp = [&](const Talked &t, qint64 minutesAgo) {
        // Without a session there is no trading day to respect, and the plain distance from now is
        // used.
        if (!t.day.isValid())
            return at(minutesAgo);
        const QDateTime opened = ChinaTime::at(t.day, QTime(9, 30));
        const QDateTime closed = ChinaTime::at(t.day, QTime(15, 0));
        QDateTime stamp = seededAt.addSecs(-minutesAgo * 60);
        // Example: seeded at 16:00, the notices of 180 and 120 minutes ago get 420 and 480 seconds
        // after the close, 15:07 and 15:08, so the one meant to be later still is. Both would
        // otherwise fall at 13:00 and 14:00, before the closing price they quote was known.
        if (seededAt >= closed || t.day != seededAt.date())
            stamp = closed.addSecs(600 - minutesAgo);
        // Example: seeded at 10:00 on a trading day, 180 minutes ago would be 07:00, so the stamp
        // is raised to 09:30. Before the open it is limited to the moment of seeding.
        if (stamp < opened)
            stamp = std::min(opened, seededAt);
        // In the first minutes after the close the stamp worked out above can lie ahead of the
        // clock; the limit keeps a seed from being dated in the future.
        return ChinaTime::toText(std::min(stamp, seededAt));
    };

    notice(QStringLiteral("ms"), 1, 0, at(60 * 30), secretary, QStringLiteral("欢迎来到消息中心"),
           QStringLiteral("你好[微笑]！这里会收到好友请求、自选股提醒和游戏通知。<br/>试试点一点 $%1(%2)$ ，"
                          "或者看看“新手指南”：https://www.example.com/guide").arg(name, code),
           QString(), QString());
    // A request of the account that a friend accepted, as the social store has it (both rows
    // answered), dated when it was accepted.
    for (const SocialStore::Record &r : m_accounts->social().recordsOf(userId)) {
        // Looks for the friend's own row about this account. The value -1 stands for no such row
        // and fails the comparison with 3 below, so both sides must have the friendship as
        // accepted.
        int theirs = -1;
        for (const SocialStore::Record &o : m_accounts->social().recordsOf(r.other))
            if (o.other == userId)
                theirs = o.status;
        if (r.status != 3 || r.other != friend_index::AcceptedRequestFriend || theirs != 3
            || !m_accounts->social().areFriends(userId, r.other) || m_accounts->signsIn(r.other))
            continue;
        Notice n;
        n.userId = userId;
        n.msgType = QStringLiteral("fr");
        n.msgLevel = 2;
        n.tpType = 1;
        // Dated by the record instead of by at(), so the notice agrees with what the social store
        // says about the same event.
        n.msgTime = r.updateTime;
        n.fromUid = r.other;
        n.title = QStringLiteral("好友请求已通过");
        n.content = QStringLiteral("%1 同意了你的好友请求，你们已经是好友了，打个招呼吧！").arg(nameOf(r.other));
        n.params = compactJson({{QStringLiteral("userId"), r.other}});
        add(n);
    }
    // Runs only as part of this single seeding, so the games have to be set by then to appear
    // here.
    seedGameNotices(userId);
    // Someone the account may know: the one of the stand-in's own people whose request waits for
    // it (asking him back still leaves his request to answer), never an account someone signs in
    // as, whom the seed would introduce to it without either having asked.
    const QString suggested = friend_index::WaitingRequester;
    const bool suggestable = m_accounts->account(suggested) && !m_accounts->signsIn(suggested);
    // Suggested for the friends they have in common, as the social store has them: without one,
    // no suggestion.
    qsizetype common = 0;
    // Adds 1 for a friend who is not the secretary and is also a friend of the account. If the
    // suggested user is friends with the secretary, X and Y, and the account with the secretary
    // and X, the count is 1.
    if (suggestable)
        for (const QString &f : m_accounts->social().friendsOf(suggested))
            common += f != SocialStore::Secretary && m_accounts->social().areFriends(userId, f) ? 1 : 0;
    // The last but one argument puts the suggested user's id into params, where isStale and
    // deleteNotices expect it.
    if (common > 0)
        notice(QStringLiteral("ff"), 1, 4, at(60 * 5), suggested, QStringLiteral("你可能认识的人"),
               QStringLiteral("%1 和你有 %2 位共同好友，加为好友一起交流吧").arg(nameOf(suggested)).arg(common), suggested,
               QString());
    notice(QStringLiteral("lt"), 1, 0, at(60 * 4), system, QStringLiteral("新玩法上线"),
           QStringLiteral("全新的“猜大盘”游戏上线啦，每天收盘前猜涨跌，赢取积分"),
           compactJson({{QStringLiteral("gameId"), QStringLiteral("12")}}), QStringLiteral("GuessMarketViewController"));
    // A plus sign is written only for a rate of zero or more, since a negative number brings its
    // own minus: 2.35 becomes +2.35% and -1.2 becomes -1.20%. Name and code are filled in by one
    // call, so that a percent sign in the name is not taken for a placeholder of the code.
    notice(QStringLiteral("ms"), 1, 3, moveStamp(famous, 60 * 3), QStringLiteral("10003"), QStringLiteral("好友动态"),
           QStringLiteral("江南价投 把 $%1(%2)$ 加入了自选，现价 %3，今日 %4%5%").arg(name, code)
               .arg(last, 0, 'f', 2).arg(rate >= 0 ? QStringLiteral("+") : QString()).arg(rate, 0, 'f', 2),
           compactJson({{QStringLiteral("fullcode"), code}, {QStringLiteral("stockName"), name}, {QStringLiteral("stockname"), name},
                     {QStringLiteral("f10TypeNumber"), 0}, {QStringLiteral("taUserId"), QStringLiteral("10003")}}),
           QStringLiteral("StockViewController"));
    // Left out when the watch list is empty or the market gave no name or price. The direction is
    // told in words, so the rate is printed without its sign: -1.5 reads as a fall of 1.50%.
    if (watched && !watched->name.isEmpty() && watched->last > 0) {
        notice(QStringLiteral("ms"), 1, 0, moveStamp(*watched, 60 * 2), system, QStringLiteral("自选股提醒"),
               QStringLiteral("你的自选股 %1 今日%2 %3%，现价 %4 元")
                   .arg(watched->name, watched->rate >= 0 ? QStringLiteral("上涨") : QStringLiteral("下跌"))
                   .arg(std::abs(watched->rate), 0, 'f', 2).arg(watched->last, 0, 'f', 2),
               compactJson({{QStringLiteral("fullcode"), watched->code},
                         {QStringLiteral("stockName"), watched->name},
                         {QStringLiteral("f10TypeNumber"), 0}}),
               QStringLiteral("StockViewController"));
    }
    // A friend's comment under the account's newest post: the notice opens that post (a kind of
    // its own: the program reads an "ms" notice's parameters as a stock).
    if (m_circle) {
        // The commenter is chosen among the account's friends after the secretary and the accounts
        // someone signs in as are removed. User "10003" is preferred, then the first one left, and
        // with no one left there is no comment.
        QStringList friends = m_accounts->social().friendsOf(userId);
        friends.removeAll(SocialStore::Secretary);
        // Words of the stand-in's own people only, never of an account someone signs in as.
        friends.removeIf([this](const QString &id) { return m_accounts->signsIn(id); });
        const QString from = friends.contains(QStringLiteral("10003")) ? QStringLiteral("10003")
                             : friends.isEmpty()                       ? QString()
                                                                       : friends.first();
        // This part goes by ChinaTime::now() rather than by seededAt. The comment is asked for at
        // 50 minutes before now, and the notice then takes the time the circle gave it.
        const QDateTime now = ChinaTime::now();
        const QString said = QStringLiteral("说得在理，我也一直拿着[大笑]");
        const FriendsCircleStandin::Comment c =
            from.isEmpty() ? FriendsCircleStandin::Comment{} : m_circle->commentOnNewestPost(userId, from, said, now.addSecs(-50 * 60), now);
        // An empty review id means that no comment was made, be it for want of a friend or of a
        // post, and a notice would then have nothing to open.
        if (!c.reviewId.isEmpty()) {
            Notice n;
            n.userId = userId;
            n.msgType = QStringLiteral("fc");
            n.msgLevel = 1;
            n.msgTime = c.createTime;
            n.fromUid = from;
            n.title = QStringLiteral("动态评论");
            n.content = QStringLiteral("%1 评论了你的动态：%2").arg(nameOf(from), said);
            // This msgId is the id of the post, not that of the notice.
            n.params = compactJson({{QStringLiteral("msgId"), c.msgId}});
            n.pview = QStringLiteral("NewFriendForOneViewController");
            add(n);
        }
    }
    // The request of this morning that waits for the account, as the social store has it: one of
    // the stand-in's own people asked (a request of a user who signs in became his notice when he
    // sent it).
    for (const SocialStore::Record &r : m_accounts->social().recordsOf(userId)) {
        // Only status 2 still waits for an answer. The sender must have an account, as the title
        // is built from his name.
        if (r.status == 2 && !m_accounts->signsIn(r.other) && m_accounts->account(r.other)) {
            Notice n;
            n.userId = userId;
            n.msgType = QStringLiteral("fr");
            n.msgLevel = 1;
            n.tpType = 1;
            n.msgTime = r.updateTime;
            n.fromUid = r.other;
            n.title = QStringLiteral("%1 请求加你为好友").arg(nameOf(r.other));
            n.content = r.content;
            // Stored as plain digits, the form that forget converts back into a record id.
            n.params = QString::number(r.recordId);
            add(n);
        }
    }
}

// Has to be called before the demo account is first touched. Its seeds are laid once, so games
// that arrive later add no seeded invitations. Each of the three may be null, and its part of the
// seeding is then skipped.
void MessageCentreStandin::setGames(std::shared_ptr<StockPkStandin> stockPk, std::shared_ptr<StockPickStandin> stockPicks,
                                    std::shared_ptr<ArenaStandin> arena)
{
    m_stockPk = std::move(stockPk);
    m_stockPicks = std::move(stockPicks);
    m_arena = std::move(arena);
}

// Adds at most one invitation for each kind of game: every loop stops at the first game that still
// waits for the account. The texts come from the same builders as the live invitations, so both
// kinds open the same pages.
void MessageCentreStandin::seedGameNotices(const QString &userId)
{
    // The seeded ones come from the system, some time ago.
    const auto seed = [&](Notice n, qint64 minutesAgo) {
        // The time is given as seconds back, so 60 * 20 minutes become 72000. The sender "0" makes
        // objectOf show the badge of the game's kind, although the text may name a friend.
        n.msgTime = SocialStore::chinaTime(minutesAgo * 60);
        n.fromUid = QStringLiteral("0");
        add(n);
    };
    // A friend's arena game the account has not played yet.
    if (m_arena) {
        for (const QVariant &v : m_arena->gamesOf(userId)) {
            const QVariantMap game = v.toMap();
            // The account's own games and those it already takes part in are no invitation.
            if (game.value(QStringLiteral("userId")).toString() == userId || game.value(QStringLiteral("isPart")).toInt() != 0)
                continue;
            seed(arenaNotice(userId, game.value(QStringLiteral("name")).toString(),
                             game.value(QStringLiteral("klineArenaId")).toLongLong()),
                 60 * 20);
            break;
        }
    }
    // A friend's stock PK challenge the account has not taken up.
    if (m_stockPk) {
        for (const QVariant &v : m_stockPk->contestsOf(userId, QStringLiteral("nobegin"))) {
            const QVariantMap row = v.toMap();
            const qint64 id = row.value(QStringLiteral("kartellId")).toLongLong();
            const StockPkStandin::Contest *c = m_stockPk->contest(id);
            // The list row may have no contest behind it any more. The check for players also
            // protects the first() used further down.
            if (!c || c->challenger == userId || c->players.isEmpty())
                continue;
            // The account has to be among the players and not have accepted yet; a contest it
            // merely can see is passed over.
            const auto me = std::find_if(c->players.cbegin(), c->players.cend(),
                                         [&](const StockPkStandin::Player &p) { return p.userId == userId; });
            if (me == c->players.cend() || me->accepted)
                continue;
            // The stock named in the invitation is the one of the first player.
            seed(stockPkNotice(userId, c->challenger, id, c->players.first().fullcode, row.value(QStringLiteral("times")).toString()),
                 60 * 9);
            break;
        }
    }
    // A stock-pick vote of someone else the account is invited to and has not voted in.
    if (m_stockPicks) {
        for (const StockPickStandin::Vote &vote : m_stockPicks->votes()) {
            if (vote.createUid == userId || m_stockPicks->ispart(vote, userId) != 0)
                continue;
            seed(stockPickNotice(userId, vote.createUid, m_stockPicks->nameOf(vote.createUid), vote.pickId, vote.title,
                                 vote.pickTime),
                 60 * 6);
            break;
        }
    }
}

// Builds the invitation without a time, sender or id. The seeding or file() sets the first two and
// add() the id, so a live and a seeded invitation differ in nothing else.
MessageCentreStandin::Notice MessageCentreStandin::stockPkNotice(const QString &to, const QString &challenger, qint64 kartellId,
                                                                 const QString &fullcode, const QString &times) const
{
    // Without a market, or for a stock it does not list under a name, the code itself stands in
    // the place of the name.
    const StockListingEntry *entry = m_market ? m_market->entry(fullcode) : nullptr;
    const QString stockName = entry && !entry->jc.isEmpty() ? entry->jc : fullcode;
    Notice n;
    n.userId = to;
    n.msgType = QStringLiteral("spk");
    n.msgLevel = 1;
    n.title = QStringLiteral("股票PK邀请");
    n.content = QStringLiteral("%1 向你发起股票PK，选的是 $%2(%3)$，%4，快来应战吧！")
                    .arg(nameOf(challenger), stockName, fullcode.toUpper(), times);
    n.params = compactJson({{QStringLiteral("kartellId"), kartellId}, {QStringLiteral("times"), times}});
    n.pview = QStringLiteral("StockPKDetailViewController");
    return n;
}

// The raiser's name is handed in because the callers have different sources for it: the seeding
// asks the vote module, the live path the account store. Time and sender are left to the caller's
// next step.
MessageCentreStandin::Notice MessageCentreStandin::stockPickNotice(const QString &to, const QString &raiser,
                                                                   const QString &raiserName, qint64 pickId,
                                                                   const QString &title, const QString &pickTime) const
{
    Notice n;
    n.userId = to;
    n.msgType = QStringLiteral("hp");
    n.msgLevel = 1;
    n.title = QStringLiteral("选股投票");
    n.content = QStringLiteral("%1 发起了选股投票“%2”，快来投一票吧").arg(raiserName, title);
    n.params = compactJson({{QStringLiteral("pickId"), pickId},
                            {QStringLiteral("createUid"), raiser},
                            {QStringLiteral("name"), raiserName},
                            {QStringLiteral("title"), title},
                            {QStringLiteral("pickTime"), pickTime}});
    n.pview = QStringLiteral("PickDetailViewController");
    return n;
}

// Like the other two builders, this leaves time and sender open. The creator is passed by name
// only, as neither the text nor params need his id.
MessageCentreStandin::Notice MessageCentreStandin::arenaNotice(const QString &to, const QString &creatorName,
                                                               qint64 klineArenaId) const
{
    Notice n;
    n.userId = to;
    n.msgType = QStringLiteral("kl");
    n.msgLevel = 4;
    n.title = QStringLiteral("K线擂台开赛了");
    n.content = QStringLiteral("好友%1邀请你参加K线擂台，猜猜下一根K线是涨是跌[大笑]").arg(creatorName);
    n.params = compactJson({{QStringLiteral("klineArenaId"), klineArenaId}});
    n.pview = QStringLiteral("KlinearenaMain");
    return n;
}

// The common end of the live events from the games, the friends circle and the paper. A notice
// without a recipient, or to the very user who caused it, is dropped, so commenting on one's own
// post tells no one. The rest is stamped with the server's time and the causing user, kept, and
// then pushed.
void MessageCentreStandin::file(Notice notice, const QString &from)
{
    if (notice.userId.isEmpty() || notice.userId == from)
        return;
    seedIfDemo(notice.userId);
    notice.msgTime = SocialStore::chinaTime();
    notice.fromUid = from;
    // Passed as a copy, since the push below still reads the notice.
    add(notice);
    push(notice.userId, notice.msgType, notice.msgLevel, notice.content);
}

// Sends the challenger as the causing user, so a challenger listed among his own invitees gets no
// notice.
void MessageCentreStandin::stockPkChallenged(const QString &challenger, const QString &invitee, qint64 kartellId,
                                             const QString &fullcode, const QString &times)
{
    file(stockPkNotice(invitee, challenger, kartellId, fullcode, times), challenger);
}

void MessageCentreStandin::stockPickInvited(const QString &raiser, const QString &invitee, qint64 pickId, const QString &title,
                                            const QString &pickTime)
{
    file(stockPickNotice(invitee, raiser, nameOf(raiser), pickId, title, pickTime), raiser);
}

void MessageCentreStandin::arenaInvited(const QString &creator, const QString &invitee, qint64 klineArenaId)
{
    file(arenaNotice(invitee, nameOf(creator), klineArenaId), creator);
}

// Params carry the id of the commented post, in the same form as the seeded comment notice, so one
// page handles both.
void MessageCentreStandin::postCommented(const QString &commenter, const QString &author, const QString &msgId,
                                         const QString &said)
{
    Notice n;
    n.userId = author;
    n.msgType = QStringLiteral("fc");
    n.msgLevel = 1;
    n.title = QStringLiteral("动态评论");
    n.content = QStringLiteral("%1 评论了你的动态：%2").arg(nameOf(commenter), said);
    n.params = compactJson({{QStringLiteral("msgId"), msgId}});
    n.pview = QStringLiteral("NewFriendForOneViewController");
    file(n, commenter);
}

// Params hold the ids of the relation, the paper and the article along with the title, so the
// notice itself brings what identifies the commented article.
void MessageCentreStandin::paperArticleCommented(const QString &commenter, const QString &owner, qint64 paperRelArticleId,
                                                 int paperId, qint64 articleId, const QString &articleTitle,
                                                 const QString &said)
{
    Notice n;
    n.userId = owner;
    n.msgType = QStringLiteral("np");
    n.msgLevel = 1;
    n.title = QStringLiteral("报纸评论");
    n.content = QStringLiteral("%1 评论了你的文章《%2》：%3").arg(nameOf(commenter), articleTitle, said);
    n.params = compactJson({{QStringLiteral("paperRelArticleId"), paperRelArticleId},
                            {QStringLiteral("paperId"), paperId},
                            {QStringLiteral("articleId"), articleId},
                            {QStringLiteral("articleTitle"), articleTitle}});
    n.pview = QStringLiteral("ArticleController");
    file(n, commenter);
}

// Reads back what save() wrote. Missing keys give empty texts, zeros or false, so an empty state
// leaves an empty centre. Appending in the saved order matters, because noticesOf uses the order
// within a user's list to decide between equal times.
void MessageCentreStandin::load()
{
    const QJsonObject root = m_kept.load();
    // A missing counter reads as 0 and is raised to 1, so ids start at "m1". JSON numbers are
    // doubles, hence the conversion here and in save().
    m_nextId = std::max<qint64>(1, qint64(root.value(QStringLiteral("nextId")).toDouble()));
    for (const QJsonValue &v : root.value(QStringLiteral("notices")).toArray()) {
        const QJsonObject o = v.toObject();
        Notice n;
        n.msgId = o.value(QStringLiteral("msgId")).toString();
        n.userId = o.value(QStringLiteral("userId")).toString();
        n.msgType = o.value(QStringLiteral("msgType")).toString();
        n.msgLevel = o.value(QStringLiteral("msgLevel")).toInt();
        n.tpType = o.value(QStringLiteral("tpType")).toInt();
        n.msgTime = o.value(QStringLiteral("msgTime")).toString();
        n.logo = o.value(QStringLiteral("logo")).toString();
        n.title = o.value(QStringLiteral("title")).toString();
        n.content = o.value(QStringLiteral("content")).toString();
        n.params = o.value(QStringLiteral("params")).toString();
        n.pview = o.value(QStringLiteral("pview")).toString();
        n.fromUid = o.value(QStringLiteral("fromUid")).toString();
        n.isVip = o.value(QStringLiteral("isVip")).toInt();
        n.retired = o.value(QStringLiteral("retired")).toBool();
        // A notice without an id could not be ignored by the program, and one without a user
        // belongs to no list.
        if (n.msgId.isEmpty() || n.userId.isEmpty())
            continue;
        m_notices[n.userId].append(n);
    }
    const QJsonObject cursors = root.value(QStringLiteral("cursors")).toObject();
    for (auto it = cursors.begin(); it != cursors.end(); ++it)
        m_cursors.insert(it.key(), it.value().toString());
    for (const QJsonValue &v : root.value(QStringLiteral("seeded")).toArray())
        m_seeded.insert(v.toString(), true);
    for (const QJsonValue &v : root.value(QStringLiteral("resent")).toArray())
        m_resent.insert(v.toString(), true);
}

// Writes the complete state each time, retired notices included. When no state is kept, it returns
// before building the JSON and everything lives in memory only.
void MessageCentreStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonArray notices;
    for (auto it = m_notices.cbegin(); it != m_notices.cend(); ++it) {
        for (const Notice &n : it.value()) {
            notices.append(QJsonObject{{QStringLiteral("msgId"), n.msgId},       {QStringLiteral("userId"), n.userId},
                                       {QStringLiteral("msgType"), n.msgType},   {QStringLiteral("msgLevel"), n.msgLevel},
                                       {QStringLiteral("tpType"), n.tpType},     {QStringLiteral("msgTime"), n.msgTime},
                                       {QStringLiteral("logo"), n.logo},         {QStringLiteral("title"), n.title},
                                       {QStringLiteral("content"), n.content},   {QStringLiteral("params"), n.params},
                                       {QStringLiteral("pview"), n.pview},       {QStringLiteral("fromUid"), n.fromUid},
                                       {QStringLiteral("isVip"), n.isVip},       {QStringLiteral("retired"), n.retired}});
        }
    }
    QJsonObject cursors;
    for (auto it = m_cursors.cbegin(); it != m_cursors.cend(); ++it)
        cursors.insert(it.key(), it.value());
    QJsonArray seeded;
    // Flags are stored as a list of user ids, in which being listed means true; load() restores
    // them that way.
    for (auto it = m_seeded.cbegin(); it != m_seeded.cend(); ++it)
        if (it.value())
            seeded.append(it.key());
    QJsonArray resent;
    for (auto it = m_resent.cbegin(); it != m_resent.cend(); ++it)
        if (it.value())
            resent.append(it.key());
    m_kept.save(QJsonObject{{QStringLiteral("nextId"), double(m_nextId)},
                            {QStringLiteral("notices"), notices},
                            {QStringLiteral("cursors"), cursors},
                            {QStringLiteral("seeded"), seeded},
                            {QStringLiteral("resent"), resent}});
}

// Creates the centre, connects it to the social store and registers its routes. The account store
// must not be null, as its social store is used right away. The caller gets the centre back to
// pass the games to setGames and to report events.
std::shared_ptr<MessageCentreStandin> installMessageCentreStandin(StandinServer &server,
                                                                  std::shared_ptr<AccountStore> accounts,
                                                                  std::shared_ptr<SimulatedMarket> market,
                                                                  std::shared_ptr<PushStandin> push,
                                                                  const QString &statePath)
{
    auto centre = std::make_shared<MessageCentreStandin>(accounts, std::move(market), std::move(push), statePath);
    // The centre holds the account store, whose social store holds the listeners. A strong pointer
    // in them would close a circle and neither would ever be freed. The routes may hold the centre
    // strongly, as they belong to the server.
    const std::weak_ptr<MessageCentreStandin> weak = centre;
    // The record is the one in the list of the user who was asked, so its owner receives the
    // notice and its other side is the sender.
    accounts->social().setRequestListener([weak](const SocialStore::Record &row) {
        if (const auto c = weak.lock())
            c->requestRecorded(row.other, row.owner, row.recordId, row.content, row.updateTime);
    });
    accounts->social().setAnswerListener([weak](const QString &owner, const QString &other, bool accepted, const QString &time) {
        if (const auto c = weak.lock())
            c->requestAnswered(owner, other, accepted, time);
    });
    const QString signIn = QStringLiteral("请先登录");
    // The program sends the time of its newest notice as the cursor. The port is passed on because
    // the picture addresses in the reply point back to this server.
    server.addRoute(kBare, QStringLiteral("findMyMsgAllList"), [centre, signIn](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return reply(refusalMessage(signIn));
        return reply({{QStringLiteral("success"), true},
                      {QStringLiteral("msgList"), centre->newerThan(r.sessionUserId, r.field(QStringLiteral("msgTime")), r.port)}});
    });
    server.addRoute(kBare, QStringLiteral("getMoreMyMsg"), [centre, signIn](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return reply(refusalMessage(signIn));
        // The field carries the user id and the cursor joined by a tilde: "7~09:30:00" gives user
        // "7" and time "09:30:00". Everything after the first tilde belongs to the time. An id
        // other than that of the session gets a successful reply with an empty list.
        const QString value = r.field(QStringLiteral("getMoreMyMsg"));
        const QString uid = value.section(QLatin1Char('~'), 0, 0);
        const QString time = value.section(QLatin1Char('~'), 1);
        QVariantList list;
        if (uid == r.sessionUserId)
            list = centre->olderThan(uid, time, r.port);
        return reply({{QStringLiteral("success"), true}, {QStringLiteral("msgList"), list}});
    });
    server.addRoute(kMessageMainBase, QStringLiteral("user"), QStringLiteral("becomeFriend"), [centre, signIn](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return reply(refusalMessage(signIn));
        return reply(centre->becomeFriend(r.sessionUserId, r.field(QStringLiteral("friendRelationId")),
                                          r.field(QStringLiteral("msgId"))));
    });
    server.addRoute(kMessageMainBase, QStringLiteral("user"), QStringLiteral("forget"), [centre, signIn](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return reply(refusalMessage(signIn));
        return reply(centre->forget(r.sessionUserId, r.field(QStringLiteral("msgId"))));
    });
    server.addRoute(kMessageMainBase, QStringLiteral("user/msgOpp"), QStringLiteral("deleteMsgInfoMy"),
                    [centre, signIn](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return reply(refusalMessage(signIn));
        return reply(centre->deleteNotices(r.sessionUserId, r.field(QStringLiteral("msgType")),
                                           r.field(QStringLiteral("msgLevel")), r.field(QStringLiteral("params"))));
    });
    server.addRoute(kMessageMainBase, QStringLiteral("user/msgOpp"), QStringLiteral("sendMsgInfoMy"),
                    [centre, signIn](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return reply(refusalMessage(signIn));
        return reply(centre->sendToFriend(r.sessionUserId, r.fields()));
    });
    // The participation checks answer by the id they are asked about.
    const auto byId = [signIn](const StandinRequest &r, const QString &field, const auto &answer) {
        // The session is checked before the id, so a caller who is not signed in learns nothing
        // but that.
        if (r.sessionUserId.isEmpty())
            return reply(refusalMessage(signIn));
        const QString id = r.field(field);
        if (!isNumber(id))
            return reply(refusalMessage(QStringLiteral("参数错误")));
        return reply(answer(id.toLongLong()));
    };
    server.addRoute(kMessageMainBase, QStringLiteral("component/roraDuro"), QStringLiteral("isPart"), [byId](const StandinRequest &r) {
        // Answers by the number alone and does not ask the vote module: 7 gives 1, 8 gives 0.
        return byId(r, QStringLiteral("pickId"), [](qint64 id) {
            return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("ispart"), id % 2 ? 1 : 0}};
        });
    });
    server.addRoute(kComponentsBase, QStringLiteral("component/stockPK"), QStringLiteral("isRun"), [byId](const StandinRequest &r) {
        // The status is the remainder by three, so 6, 7 and 8 give 0, 1 and 2, whatever the
        // contest's own state is.
        return byId(r, QStringLiteral("kartellId"), [](qint64 id) {
            return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("status"), int(id % 3)}};
        });
    });
    // The quiz games of even number are the ones the asker played.
    server.addRoute(kComponentsBase, QStringLiteral("ruzevodovir"), QStringLiteral("isPlayer"), [byId](const StandinRequest &r) {
        return byId(r, QStringLiteral("gameId"), [](qint64 id) {
            return QVariantMap{{QStringLiteral("success"), id % 2 == 0}};
        });
    });
    server.addRoute(kComponentsBase, QStringLiteral("kline/arena"), QStringLiteral("isPart"), [byId](const StandinRequest &r) {
        // Here the odd numbers are the games taken part in, the reverse of the quiz rule above: 5
        // gives true, 6 gives false. The answer is carried by "success" itself, so false does not
        // mean that the request failed.
        return byId(r, QStringLiteral("klineArenaId"), [](qint64 id) {
            return QVariantMap{{QStringLiteral("success"), id % 2 == 1}};
        });
    });
    return centre;
}
