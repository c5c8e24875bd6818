/*
 * Suggests people to befriend, keeps uploaded address books and chosen tags, and serves invitation
 * links. The store class holds three maps (books, tags, invitations), read once in the constructor
 * and written back whole by save(). installFriendDiscoveryRoutes registers handlers that share one
 * store: a phone upload fills the book that later suggestions match against account numbers,
 * submitted tags are matched with other users' tags, and an invitation code made for one user is
 * looked up again when its page opens. Phone numbers go through digitsOf on both sides of a
 * comparison, since the books are keyed by its result.
 */
#include "FriendDiscoveryStandin.h"

#include "AccountStore.h"
#include "SocialStore.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "platform/AddressBook.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Applied after the three groups are joined, so the strongest matches survive: with 4 from the
// book, 3 from the services and 20 others, the answer holds the 7 and the first 8 others.
constexpr int kMaxSuggestions = 15;
// Ends the tag search early. Accounts are visited in id order, so the lowest ids win when more
// people share a tag.
constexpr int kMaxMatches = 20;

// Compares as numbers, because as text "10" would sort before "9". An id that is not a number
// counts as 0.
bool byId(const StandinAccount &a, const StandinAccount &b)
{
    return a.userId.toLongLong() < b.userId.toLongLong();
}

// Everyone the user is not yet friends with, by id (the secretary, who is everyone's friend, and
// the user excluded).
QList<StandinAccount> strangers(const AccountStore &accounts, const QString &me)
{
    // Sorted so that the answer does not depend on the order in which the account store lists its
    // accounts, which also decides who falls past the suggestion limit.
    QList<StandinAccount> list;
    for (const StandinAccount &a : accounts.accounts())
        if (a.userId != me && a.userId != SocialStore::Secretary && !accounts.social().areFriends(me, a.userId))
            list.append(a);
    std::sort(list.begin(), list.end(), byId);
    return list;
}

} // namespace

const QList<FriendDiscoveryStore::Tag> &FriendDiscoveryStore::tags()
{
    // Built once, on the first call, and shared from then on, so the returned reference stays
    // valid.
    static const QList<Tag> list = [] {
        const char *const names[] = {"价值投资", "短线高手", "技术派",   "基本面",   "长线持有", "趋势交易",
                                     "打新达人", "定投一族", "价值发现", "波段操作", "题材挖掘", "量化交易",
                                     "稳健保守", "激进进取", "白马股",   "成长股",   "高股息",   "指数基金",
                                     "新手上路", "十年老股民", "研报控",   "复盘达人", "消费龙头", "科技先锋"};
        QList<Tag> tags;
        // Ids are positions counted from 1. Saved choices hold only these ids and defaultTagIds
        // picks by position, so a new name belongs at the end: one put in the middle would rename
        // every saved tag after it. Any change in the number of names also shifts the default
        // tags.
        int id = 1;
        for (const char *name : names)
            tags.append({QString::number(id++), QString::fromUtf8(name)});
        return tags;
    }();
    return list;
}

QStringList FriendDiscoveryStore::defaultTagIds(const QString &userId)
{
    const qint64 n = userId.toLongLong();
    const qint64 count = tags().size();
    QStringList ids;
    // Three fixed mixes of the user id, taken modulo the number of tags. User 1 gives 7, 14 and
    // 13, so tag ids "8", "15" and "14".
    for (const qint64 k : {n * 7, n * 11 + 3, n * 5 + 8}) {
        const QString id = tags().at(int(k % count)).tagId;
        // Mixes can meet, so a user may carry fewer than three tags: user 4 gives 28, 47 and 28,
        // which modulo 24 are 4, 23 and 4, leaving "5" and "24".
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QByteArray FriendDiscoveryStore::demoBook()
{
    QFile file(QStringLiteral(":/standin/demo-contacts.vcf"));
    // A resource that cannot be opened gives an empty book, so demoNumbers then has nothing to
    // parse.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QHash<QString, QString> FriendDiscoveryStore::demoNumbers()
{
    QHash<QString, QString> numbers;
    for (const platform::Contact &c : platform::parseVCards(demoBook()))
        for (const QString &number : c.phoneNumbers) {
            const QString digits = digitsOf(number);
            // The first contact listing a number names it; later contacts with the same number are
            // passed over, as are entries without any digit.
            if (!digits.isEmpty() && !numbers.contains(digits))
                numbers.insert(digits, c.compositeName());
        }
    return numbers;
}

QString FriendDiscoveryStore::digitsOf(const QString &number)
{
    QString digits;
    // isDigit also accepts digits of other scripts, such as full-width ones. The ASCII test drops
    // those, so that keys contain only 0 to 9.
    for (const QChar c : number)
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
    // Makes "+86 139-0000-0000" and "13900000000" the same key. The length test protects shorter
    // numbers that merely begin with 86.
    if (digits.size() == 13 && digits.startsWith(QLatin1String("86")))
        digits.remove(0, 2);
    return digits;
}

FriendDiscoveryStore::FriendDiscoveryStore(const QString &filePath) : m_kept(filePath)
{
    // Values of an unexpected JSON type turn into empty objects, arrays or strings here, so a
    // missing or damaged section just loads as nothing.
    const QJsonObject root = m_kept.load();
    const QJsonObject books = root.value(QStringLiteral("books")).toObject();
    for (auto it = books.begin(); it != books.end(); ++it) {
        const QJsonObject book = it.value().toObject();
        // Keys are normalised again, so numbers written in another form in the file still match. A
        // book without a usable number leaves no entry.
        for (auto n = book.begin(); n != book.end(); ++n)
            if (!digitsOf(n.key()).isEmpty())
                m_books[it.key()].insert(digitsOf(n.key()), n.value().toString());
    }
    const QJsonObject tags = root.value(QStringLiteral("tags")).toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        QStringList ids;
        for (const QJsonValue &id : it.value().toArray())
            if (!id.toString().isEmpty())
                ids << id.toString();
        // Inserted even when the list is empty: the entry itself is what hasChosen tests, so a
        // user who submitted no tags does not fall back to the defaults after a restart.
        m_tags.insert(it.key(), ids);
    }
    const QJsonObject invitations = root.value(QStringLiteral("invitations")).toObject();
    for (auto it = invitations.begin(); it != invitations.end(); ++it)
        if (!it.value().toString().isEmpty())
            m_invitations.insert(it.key(), it.value().toString());
}

void FriendDiscoveryStore::save() const
{
    // Without a file the maps in memory are the whole store, and building the JSON would be wasted
    // work.
    if (!m_kept.isKept())
        return;
    QJsonObject books;
    for (auto it = m_books.cbegin(); it != m_books.cend(); ++it) {
        QJsonObject book;
        for (auto n = it.value().cbegin(); n != it.value().cend(); ++n)
            book.insert(n.key(), n.value());
        books.insert(it.key(), book);
    }
    QJsonObject tags;
    for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it)
        tags.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QJsonObject invitations;
    for (auto it = m_invitations.cbegin(); it != m_invitations.cend(); ++it)
        invitations.insert(it.key(), it.value());
    // The three section names must match those the constructor reads. The whole store is written
    // each time, so every change costs a full rewrite.
    m_kept.save(QJsonObject{{QStringLiteral("books"), books},
                            {QStringLiteral("tags"), tags},
                            {QStringLiteral("invitations"), invitations}});
}

void FriendDiscoveryStore::addNumbers(const QString &userId, const QHash<QString, QString> &numbers)
{
    // Uploads are merged into the existing book: numbers absent from the new upload stay, and a
    // number already there takes the new name.
    QHash<QString, QString> &book = m_books[userId];
    bool changed = false;
    for (auto it = numbers.begin(); it != numbers.end(); ++it) {
        // Skipping equal entries lets a phone upload the same contacts repeatedly without
        // rewriting the file.
        const auto old = book.constFind(it.key());
        if (old != book.cend() && *old == it.value())
            continue;
        book.insert(it.key(), it.value());
        changed = true;
    }
    if (changed)
        save();
}

void FriendDiscoveryStore::setTags(const QString &userId, const QStringList &tagIds)
{
    // Replaces the earlier choice entirely. An empty list still counts as a choice, unlike having
    // no entry.
    m_tags.insert(userId, tagIds);
    save();
}

QStringList FriendDiscoveryStore::tagIdsOf(const QString &userId) const
{
    const auto it = m_tags.constFind(userId);
    // Tests for the entry, not for an empty list, so the defaults apply only to users who never
    // submitted tags.
    return it != m_tags.constEnd() ? *it : defaultTagIds(userId);
}

QString FriendDiscoveryStore::addInvitation(const QString &userId)
{
    // The hashed text is the user id and the number of invitations so far, such as "7/0" and then
    // "7/1". Nothing removes invitations, so the count grows and the same user gets a fresh code
    // each time. Deleting entries would let an earlier text, and so its code, come back. The code
    // is the first 12 hex digits.
    const QString code = QString::fromLatin1(
        QCryptographicHash::hash((userId + QLatin1Char('/') + QString::number(m_invitations.size())).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12));
    m_invitations.insert(code, userId);
    save();
    return code;
}

std::shared_ptr<FriendDiscoveryStore> installFriendDiscoveryRoutes(StandinServer &server,
                                                                   std::shared_ptr<AccountStore> accounts,
                                                                   const QString &filePath)
{
    // The handlers capture this pointer by value, so the store lives as long as any route or the
    // caller holds it.
    auto store = std::make_shared<FriendDiscoveryStore>(filePath);
    const QString signIn = QStringLiteral("请先登录");
    // An account's address book is what its phone uploaded ("user/addcontact"), nothing else.

    // People the user may know: those whose numbers are in the book the user uploaded ("mb", under
    // the name the book gives them), then those the user knows at Sina Weibo or QQ (both bound to
    // the service; under the name they have there), then the others ("other", no name).
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("user/findknowfriends"), QStringLiteral("getKnow"),
                    [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refusalReply(signIn);
        const QHash<QString, QString> book = store->numbersOf(me);
        QVariantList known;
        QVariantList atServices;
        QVariantList others;
        // Each stranger lands in exactly one group, the book match being tried first, and keeps id
        // order within it.
        for (const StandinAccount &a : strangers(*accounts, me)) {
            QString type = QStringLiteral("other");
            QString openName;
            const QString digits = FriendDiscoveryStore::digitsOf(a.userAccount);
            // Only accounts of type "mb" have their account name read as a phone number; digits in
            // another kind of account name must not match a contact.
            if (a.type == QLatin1String("mb") && !digits.isEmpty() && book.contains(digits)) {
                type = QStringLiteral("mb");
                openName = book.value(digits);
            } else {
                // Both people need an identity at the same service. "sinawb" is tried first, so
                // someone bound to both is shown under that one.
                for (const QString &service : {QStringLiteral("sinawb"), QStringLiteral("qq")}) {
                    const auto theirs = accounts->identityOf(a.userId, service);
                    if (theirs && accounts->identityOf(me, service)) {
                        type = service;
                        // The account's own name stands in when the service identity has none.
                        openName = theirs->accountName.isEmpty() ? a.name : theirs->accountName;
                        break;
                    }
                }
            }
            const QVariantMap user{{QStringLiteral("userId"), a.userId},
                                   {QStringLiteral("userName"), a.name},
                                   {QStringLiteral("headUrl"), standinpictures::avatarAddress(a.headurl, a.userId, r.port)},
                                   {QStringLiteral("isVip"), a.isVip},
                                   {QStringLiteral("openName"), openName},
                                   {QStringLiteral("type"), type}};
            (type == QLatin1String("mb") ? known : type == QLatin1String("other") ? others : atServices).append(user);
        }
        QVariantList list = known + atServices + others;
        if (list.size() > kMaxSuggestions)
            list = list.mid(0, kMaxSuggestions);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("fList"), list}});
    });

    // The address-book upload: {"cList":[{"contactName":...,"userNumber":...},...]}.
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("user/addcontact"), QStringLiteral("addcontact"),
                    [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refusalReply(signIn);
        // The form field is "clist" but the key inside its JSON is "cList". Text that does not
        // parse yields an empty array, which is answered as a success with count 0.
        const QJsonArray list =
            QJsonDocument::fromJson(r.field(QStringLiteral("clist")).toUtf8()).object().value(QStringLiteral("cList")).toArray();
        QHash<QString, QString> numbers;
        for (const QJsonValue &v : list) {
            const QJsonObject o = v.toObject();
            // Keyed by digits, so two spellings of one number are one entry and the later name
            // wins.
            const QString digits = FriendDiscoveryStore::digitsOf(o.value(QStringLiteral("userNumber")).toString());
            if (!digits.isEmpty())
                numbers.insert(digits, o.value(QStringLiteral("contactName")).toString());
        }
        store->addNumbers(me, numbers);
        // Counts the distinct usable numbers of this upload, not how many were new to the book.
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("count"), numbers.size()}});
    });

    const auto tagObject = [](const FriendDiscoveryStore::Tag &t) {
        return QVariantMap{{QStringLiteral("tagId"), t.tagId}, {QStringLiteral("tagName"), t.tagName}};
    };
    // An unknown id gives an empty name, which the tag submission uses to tell offered ids from
    // others.
    const auto tagName = [](const QString &id) {
        for (const FriendDiscoveryStore::Tag &t : FriendDiscoveryStore::tags())
            if (t.tagId == id)
                return t.tagName;
        return QString();
    };

    // The tags on offer and the user's own (none until the user chose some).
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("tagUser"), QStringLiteral("findSelectMyTag"),
                    [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refusalReply(signIn);
        QVariantList all;
        QVariantList mine;
        for (const FriendDiscoveryStore::Tag &t : FriendDiscoveryStore::tags()) {
            all.append(tagObject(t));
            // tagIdsOf alone would show the default tags as the user's own choice, so hasChosen is
            // asked first.
            if (store->hasChosen(me) && store->tagIdsOf(me).contains(t.tagId))
                mine.append(tagObject(t));
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("tagList"), all},
                                              {QStringLiteral("myTagList"), mine},
                                              {QStringLiteral("min"), FriendDiscoveryStore::MinTags},
                                              {QStringLiteral("max"), FriendDiscoveryStore::MaxTags}});
    });

    // Keeps the chosen tags and answers the people who share one, with their tags.
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("tagUser"), QStringLiteral("submitFriendByTag"),
                    [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refusalReply(signIn);
        // Keeps offered ids once each, in the order sent: "3, 3,99" becomes just "3".
        QStringList chosen;
        for (const QString &id : r.field(QStringLiteral("tagIds")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!tagName(id.trimmed()).isEmpty() && !chosen.contains(id.trimmed()))
                chosen.append(id.trimmed());
        store->setTags(me, chosen);
        QVariantList list;
        // A copy of the list, since it is sorted here.
        QList<StandinAccount> everyone = accounts->accounts();
        std::sort(everyone.begin(), everyone.end(), byId);
        for (const StandinAccount &a : everyone) {
            // People to add: not the asker's friends already.
            if (a.userId == me || a.userId == SocialStore::Secretary || accounts->social().areFriends(me, a.userId))
                continue;
            // Includes default tags, so people who never chose any can be found too: choosing "14"
            // matches user 1 by its defaults.
            const QStringList theirs = store->tagIdsOf(a.userId);
            bool shares = false;
            for (const QString &id : theirs)
                shares = shares || chosen.contains(id);
            if (!shares)
                continue;
            QStringList names;
            for (const QString &id : theirs)
                names.append(tagName(id));
            list.append(QVariantMap{{QStringLiteral("userId"), a.userId},
                                    {QStringLiteral("name"), a.name},
                                    {QStringLiteral("headurl"), standinpictures::avatarAddress(a.headurl, a.userId, r.port)},
                                    {QStringLiteral("isVip"), a.isVip},
                                    {QStringLiteral("selfDescription"), a.selfDescription},
                                    {QStringLiteral("tagDes"), names.join(QLatin1Char(' '))}});
            if (list.size() == kMaxMatches)
                break;
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("list"), list}});
    });

    // An invitation link: a page of the stand-in that names the inviter.
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("invite/sendinvite"), QStringLiteral("sendMass"),
                    [=](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        if (me.isEmpty())
            return refusalReply(signIn);
        // Every request creates and stores another invitation; earlier codes of the user keep
        // working.
        const QString code = store->addInvitation(me);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("url"), QStringLiteral("invite/page.do?code=") + code}});
    });
    // Asks for no session, because the link is opened by people who have no account yet.
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("invite/page"), [=](const StandinRequest &r) {
        const QString inviterId = store->inviter(r.field(QStringLiteral("code")));
        // An unknown code, or one whose account cannot be found, leaves this empty, and the page
        // greets without a name.
        const std::optional<StandinAccount> inviter = inviterId.isEmpty() ? std::nullopt : accounts->account(inviterId);
        // The name is text a user picked and goes into HTML, so it is escaped to show as plain
        // characters.
        const QString who = inviter ? inviter->name.toHtmlEscaped() + QStringLiteral("邀请你") : QStringLiteral("欢迎");
        const QString page = QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
            "<title>溪石港</title></head><body style=\"font-family:sans-serif;margin:24px;color:#333\">"
            "<h2>%1来溪石港</h2><p>看行情、聊股票、和好友一起玩股票游戏，全部免费。</p>"
            "<p>下载溪石港，注册后加我为好友吧！</p></body></html>")
                                 .arg(who);
        return StandinReply::raw(page.toUtf8(), "text/html; charset=utf-8");
    });
    return store;
}
