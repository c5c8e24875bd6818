/*
 * Keeps the accounts, their sessions and their bound identities in memory and writes them all to
 * one JSON document after a change. The constructor with a path loads that document; the changing
 * methods end in save(), which a Batch can hold back so that many changes cost one write. Lookups
 * return copies, so a caller changes an account by fetching it, editing it and passing it to
 * updateAccount. A session id leads to a user id, and an identity key to its owner and, in a
 * second map, to its details; the two identity maps must keep the same keys. The routes at the end
 * sign users in and show profiles from this state.
 */
#include "AccountStore.h"

#include "core/ChinaTime.h"

#include "SocialStore.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "core/Encryption.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace {

// The phone kind. Its accounts hold the number in their own record and are checked against the
// stored digest, while other kinds are found through the identity map and checked by token.
const QString kMobile = QStringLiteral("mb");
// The main API's base path: the routes take the place of the operation catalogue's there.
const QString kAccountApiBase = QStringLiteral("/qmx/");

// Joins kind and id into one map key, "qq" and "abc" becoming "qq", a line break, "abc". Readers
// split at the first line break, so an id may hold one but a kind may not.
QString identityKey(const QString &type, const QString &accessId)
{
    return type + QLatin1Char('\n') + accessId;
}

// The form written to disk: the shared record plus the digest and the watch list. These two are
// added here, not in storedRecord(), because userRecord() builds the client's copy from that and
// must not send them.
QVariantMap toMap(const StandinAccount &a)
{
    QVariantMap map = a.storedRecord();
    map.insert(QStringLiteral("passwordDigest"), a.passwordDigest);
    map.insert(QStringLiteral("watchList"), a.watchList);
    return map;
}

// The reverse of toMap(). A missing text becomes empty and a missing number 0, so a document
// lacking newer fields still loads. Fields that toMap() writes as constants are not read back.
StandinAccount fromMap(const QVariantMap &map)
{
    StandinAccount a;
    a.userId = map.value(QStringLiteral("userId")).toString();
    a.userAccount = map.value(QStringLiteral("userAccount")).toString();
    // The default applies only when the field is absent; such a record counts as a phone account.
    a.type = map.value(QStringLiteral("type"), kMobile).toString();
    a.passwordDigest = map.value(QStringLiteral("passwordDigest")).toString();
    a.name = map.value(QStringLiteral("name")).toString();
    a.sex = map.value(QStringLiteral("sex")).toString();
    // Files of earlier runs hold whole addresses with the port of their run: kept as paths.
    a.headurl = standinpictures::storedForm(map.value(QStringLiteral("headurl")).toString());
    a.headurlLarge = standinpictures::storedForm(map.value(QStringLiteral("headurlLarge")).toString());
    a.selfDescription = map.value(QStringLiteral("selfDescription")).toString();
    a.purview = map.value(QStringLiteral("purview")).toString();
    a.birthday = map.value(QStringLiteral("birthday")).toString();
    a.profession = map.value(QStringLiteral("profession")).toString();
    a.address = map.value(QStringLiteral("address")).toString();
    a.stockAge = map.value(QStringLiteral("stockAge")).toLongLong();
    a.investmentStyle = map.value(QStringLiteral("investmentStyle")).toString();
    a.isFirstLogin = map.value(QStringLiteral("isFirstLogin")).toLongLong();
    a.isVip = map.value(QStringLiteral("isVip")).toLongLong();
    a.vipDes = map.value(QStringLiteral("vipDes")).toString();
    a.time = map.value(QStringLiteral("time")).toString();
    a.watchList = map.value(QStringLiteral("watchList")).toStringList();
    return a;
}

// Makes 32 hexadecimal characters from four random 32-bit numbers of the system's generator. Each
// number is padded to eight digits, 1f becoming 0000001f, so the length is fixed and different
// draws cannot run together into the same text.
QString newSessionId()
{
    QString id;
    for (int i = 0; i < 4; ++i)
        id += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return id;
}

} // namespace

// The record as a client gets it. The stored picture paths are replaced by addresses made for the
// port in use, so the result must not be written back to disk.
QVariantMap StandinAccount::userRecord(quint16 port) const
{
    QVariantMap record = storedRecord();
    record.insert(QStringLiteral("headurl"), standinpictures::avatarAddress(headurl, userId, port));
    // An account with only a small picture shows that one in the large place too.
    record.insert(QStringLiteral("headurlLarge"),
                  standinpictures::avatarAddress(headurlLarge.isEmpty() ? headurl : headurlLarge, userId, port));
    return record;
}

// The fields common to the disk and the client, without the digest. Pictures go through
// storedForm(), so an address with one run's port does not end up in the document.
QVariantMap StandinAccount::storedRecord() const
{
    return {
        {QStringLiteral("userId"), userId},
        {QStringLiteral("userAccount"), userAccount},
        {QStringLiteral("type"), type},
        {QStringLiteral("name"), name},
        {QStringLiteral("sex"), sex},
        {QStringLiteral("headurl"), standinpictures::storedForm(headurl)},
        {QStringLiteral("headurlLarge"), standinpictures::storedForm(headurlLarge)},
        {QStringLiteral("selfDescription"), selfDescription},
        {QStringLiteral("purview"), purview},
        {QStringLiteral("birthday"), birthday},
        {QStringLiteral("profession"), profession},
        {QStringLiteral("address"), address},
        {QStringLiteral("stockAge"), stockAge},
        {QStringLiteral("investmentStyle"), investmentStyle},
        {QStringLiteral("friendRelationId"), 0},
        {QStringLiteral("check"), false},
        {QStringLiteral("isFirstLogin"), isFirstLogin},
        {QStringLiteral("time"), time},
        {QStringLiteral("isVip"), isVip},
        {QStringLiteral("vipDes"), vipDes},
    };
}

AccountStore::AccountStore() : m_social(std::make_shared<SocialStore>()) {}

// The social data goes to the given path. With none given it goes to "social.json" in the folder
// of the accounts document; with neither path the social store gets an empty one.
AccountStore::AccountStore(const QString &filePath, const QString &socialPath)
    : m_kept(filePath),
      m_social(std::make_shared<SocialStore>(
          !socialPath.isEmpty() || filePath.isEmpty() ? socialPath
                                                      : QFileInfo(filePath).absolutePath() + QStringLiteral("/social.json")))
{
    load();
}

// Can be called at every start: each demo account is added only if its number finds no account, so
// a changed demo profile is not reset. If the wanted user id is already taken, addAccount() gives
// another.
void AccountStore::addDemoAccounts()
{
    // Stored as a digest because the login compares digests, not plain passwords.
    const QString digest = Encryption::toMd5Str(DemoPassword);
    if (!accountByLogin(kMobile, DemoAccount)) {
        StandinAccount a;
        a.userId = QStringLiteral("10001");
        a.userAccount = DemoAccount;
        a.passwordDigest = digest;
        a.name = QStringLiteral("溪石老股民");
        a.sex = QStringLiteral("1");
        a.selfDescription = QStringLiteral("价值投资，长期持有。");
        a.purview = QStringLiteral("3");
        a.birthday = QStringLiteral("1980-06-18");
        a.profession = QStringLiteral("证券;基金;");
        a.address = QStringLiteral("浦东新区");
        a.stockAge = 3;
        a.investmentStyle = QStringLiteral("3");
        a.isFirstLogin = 1;
        a.isVip = 1;
        a.vipDes = QStringLiteral("溪石港认证用户");
        a.time = QStringLiteral("20150301093000");
        a.watchList = {QStringLiteral("sh600000"), QStringLiteral("sz000001"), QStringLiteral("sh601318"),
                       QStringLiteral("sz300059")};
        addAccount(a);
    }
    if (!accountByLogin(kMobile, NewDemoAccount)) {
        StandinAccount a;
        a.userId = QStringLiteral("10002");
        a.userAccount = NewDemoAccount;
        a.passwordDigest = digest;
        a.name = QStringLiteral("新股民");
        a.sex = QStringLiteral("0");
        a.isFirstLogin = 0;
        a.time = QStringLiteral("20150301093000");
        addAccount(a);
    }
}

// Returns a copy, or nothing for an unknown id. An empty id never matches, so callers can pass the
// user of a missing session straight in.
std::optional<StandinAccount> AccountStore::account(const QString &userId) const
{
    for (const StandinAccount &a : m_accounts)
        if (!userId.isEmpty() && a.userId == userId)
            return a;
    return std::nullopt;
}

std::optional<StandinAccount> AccountStore::accountByLogin(const QString &type, const QString &userAccount) const
{
    if (userAccount.isEmpty())
        return std::nullopt;
    // Other kinds have no login name in the account record that is searched here: such an account
    // is found only once bindIdentity() has tied the identity to it.
    if (type != kMobile) {
        const QString id = identityUser(type, userAccount);
        return id.isEmpty() ? std::nullopt : account(id);
    }
    for (const StandinAccount &a : m_accounts)
        if (a.type == kMobile && a.userAccount == userAccount)
            return a;
    // A number bound to an account of another kind signs that account in.
    const QString boundTo = identityUser(kMobile, userAccount);
    // Still gives nothing when the binding names a user who is not in the store.
    return boundTo.isEmpty() ? std::nullopt : account(boundTo);
}

// Returns the id really used, which differs from the one asked for when that was empty or taken. A
// third-party account also needs bindIdentity() before it can be found by its login.
QString AccountStore::addAccount(StandinAccount account)
{
    if (account.userId.isEmpty() || this->account(account.userId)) {
        // One above the highest id in use, and at least 10001: with 10001 and 10002 present the
        // next is 10003. An id that is not a number counts as 0 and does not disturb this.
        qint64 next = 10001;
        for (const StandinAccount &a : m_accounts)
            next = qMax(next, a.userId.toLongLong() + 1);
        account.userId = QString::number(next);
    }
    m_accounts.append(account);
    save();
    return account.userId;
}

// Replaces the whole record of the same user id, so a copy fetched before another update would
// undo that update. Fetch, change and write back without anything in between. Gives false, and
// saves nothing, for an unknown user.
bool AccountStore::updateAccount(const StandinAccount &account)
{
    for (StandinAccount &a : m_accounts) {
        if (a.userId == account.userId) {
            a = account;
            save();
            return true;
        }
    }
    return false;
}

// Adds a session and leaves the user's other ones open. The user id is not looked up, so the
// caller must pass an existing one.
QString AccountStore::openSession(const QString &userId)
{
    const QString id = newSessionId();
    m_sessions.insert(id, userId);
    save();
    return id;
}

// Lets a client go on with the session id it already has. An id unknown here is recorded for the
// user, one already his is simply confirmed without a write, and an empty id or another user's
// gives false, upon which the login opens a new session.
bool AccountStore::keepSession(const QString &sessionId, const QString &userId)
{
    if (sessionId.isEmpty())
        return false;
    const QString owner = m_sessions.value(sessionId);
    if (!owner.isEmpty() && owner != userId)
        return false;
    if (owner.isEmpty()) {
        m_sessions.insert(sessionId, userId);
        save();
    }
    return true;
}

// Gives an empty text for an unknown or closed session, which callers read as "not signed in".
QString AccountStore::sessionUser(const QString &sessionId) const
{
    return sessionId.isEmpty() ? QString() : m_sessions.value(sessionId);
}

bool AccountStore::hasSession(const QString &userId) const
{
    if (userId.isEmpty())
        return false;
    // The map leads from session to user, so finding a user means going through the values.
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
        if (it.value() == userId)
            return true;
    }
    return false;
}

// Tells whether the account has anything to sign in with, a password or a bound identity. It is
// about the means, not about an open session, which hasSession() answers.
bool AccountStore::signsIn(const QString &userId) const
{
    const std::optional<StandinAccount> a = account(userId);
    return a && (!a->passwordDigest.isEmpty() || !identitiesOf(userId).isEmpty());
}

void AccountStore::closeSession(const QString &sessionId)
{
    // Closing an unknown session changes nothing and so causes no write.
    if (m_sessions.remove(sessionId))
        save();
}

// Replaces any earlier owner of the identity without asking, so callers check identityUser()
// first. Binding the same identity again also renews its number, name and time.
void AccountStore::bindIdentity(const QString &type, const QString &accessId, const QString &userId,
                                const QString &accountName)
{
    const QString key = identityKey(type, accessId);
    m_identities.insert(key, userId);
    qint64 last = 0;
    // The new number is one above the highest in use: 1, 2 and 5 give 6. It keeps the order of
    // binding among those present, but the highest number is given out again after its binding is
    // released.
    for (const IdentityDetails &d : std::as_const(m_identityDetails))
        last = qMax(last, d.bindId);
    IdentityDetails &details = m_identityDetails[key];
    details.accountName = accountName;
    details.bindId = last + 1;
    details.updateTime = ChinaTime::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    save();
}

// Empty when nobody has bound it. Compare the result with a user id only after making sure that
// this id is not empty.
QString AccountStore::identityUser(const QString &type, const QString &accessId) const
{
    return m_identities.value(identityKey(type, accessId));
}

QList<AccountStore::BoundIdentity> AccountStore::identitiesOf(const QString &userId) const
{
    QList<BoundIdentity> list;
    if (userId.isEmpty())
        return list;
    for (auto it = m_identities.cbegin(); it != m_identities.cend(); ++it) {
        if (it.value() != userId)
            continue;
        const IdentityDetails details = m_identityDetails.value(it.key());
        // Takes the key apart again: the part before the first line break is the kind, everything
        // after it the id.
        list.append({it.key().section(QLatin1Char('\n'), 0, 0), it.key().section(QLatin1Char('\n'), 1), userId,
                     details.accountName, QString::number(details.bindId), details.updateTime});
    }
    // The map's order says nothing about when an identity was bound, so the list is sorted by
    // binding number. The numbers are held as text and compared as values, since as text "10"
    // would come before "9".
    std::sort(list.begin(), list.end(), [](const BoundIdentity &a, const BoundIdentity &b) {
        return a.bindId.toLongLong() < b.bindId.toLongLong();
    });
    return list;
}

// The oldest binding of that kind, as the list is in binding order.
std::optional<AccountStore::BoundIdentity> AccountStore::identityOf(const QString &userId, const QString &type) const
{
    for (const BoundIdentity &identity : identitiesOf(userId))
        if (identity.type == type)
            return identity;
    return std::nullopt;
}

bool AccountStore::unbindIdentity(const QString &userId, const QString &type)
{
    const std::optional<BoundIdentity> bound = identityOf(userId, type);
    if (!bound)
        return false;
    const QString key = identityKey(bound->type, bound->accessId);
    // Both maps lose the key together; details left behind would still count when the next binding
    // number is worked out. Open sessions are not closed by this.
    m_identities.remove(key);
    m_identityDetails.remove(key);
    save();
    return true;
}

bool AccountStore::setIdentityName(const QString &type, const QString &accessId, const QString &accountName)
{
    const QString key = identityKey(type, accessId);
    // Without this test the write below would create details for an identity that has no owner.
    if (!m_identities.contains(key))
        return false;
    m_identityDetails[key].accountName = accountName;
    save();
    return true;
}

void AccountStore::markIdentitiesSeeded()
{
    // Sets the mark and looks at its old value in one step, so only the first call writes the
    // document.
    if (std::exchange(m_identitiesSeeded, true))
        return;
    save();
}

// True only for a definite no. The check can answer yes, no or nothing when it does not know the
// identity; unknown is not refused here, and neither is anything when no check is set. The login
// uses this, so unknown tokens may still pass.
bool AccountStore::refusesSecret(const QString &type, const QString &accessId, const QString &secret) const
{
    if (type == kMobile || !m_secretCheck)
        return false;
    const std::optional<bool> valid = m_secretCheck(type, accessId, secret);
    return valid.has_value() && !*valid;
}

// The stricter counterpart, used for binding: it needs a definite yes. For an identity the check
// does not know, both this and refusesSecret() give false. Without a check, any secret that is not
// empty is accepted, and phone accounts are turned down because their digest is compared
// elsewhere.
bool AccountStore::acceptsSecret(const QString &type, const QString &accessId, const QString &secret) const
{
    if (type == kMobile || accessId.isEmpty() || secret.isEmpty())
        return false;
    if (!m_secretCheck)
        return true;
    const std::optional<bool> valid = m_secretCheck(type, accessId, secret);
    return valid.has_value() && *valid;
}

QString AccountStore::requestUser(const StandinRequest &request) const
{
    return sessionUser(request.field(QStringLiteral("sessionid")));
}

// Decides whether a request speaks for somebody other than its session's user. The exceptions come
// first, and whatever is left must either name no "userId" or name the session's own.
bool AccountStore::refuses(const StandinRequest &request) const
{
    // Reads whose "userId" names the user being listed, not the asker: anyone's can be listed.
    static const QStringList listedUserReads = {QStringLiteral("getUserSquare"), QStringLiteral("getFavorSquare"),
                                                // a user's home page reads the shown user's profile
                                                // and friends
                                                QStringLiteral("getMyUserInfo"), QStringLiteral("viewFriendsMoreWithCache"),
                                                // a player's fund (its positions and net values) is
                                                // public to the investor game's players
                                                QStringLiteral("getAllWithFriend"), QStringLiteral("getFundValueList"),
                                                QStringLiteral("getFundValueMoreList"),
                                                // ... and so are a player's records and the holders
                                                // of his fund
                                                QStringLiteral("viewOppRecord"), QStringLiteral("viewHoldMyFund"),
                                                // one user's feed names that user
                                                QStringLiteral("findMyFriendsCircleList"),
                                                QStringLiteral("findMyFriendsCircleMoreList"),
                                                // a recorded arena match names the player replayed
                                                QStringLiteral("viewHisOppResult")};
    // These names are matched whatever the servlet. The exceptions below also compare the servlet,
    // since a name such as "view" says too little alone.
    if (listedUserReads.contains(request.operation))
        return false;
    // ... and the shown user's watch list, which its route gives to friends only.
    if (request.servlet == QLatin1String("stock/mystock") && request.operation == QLatin1String("view"))
        return false;
    // ... and any team PK player's standing, which his player card shows to everyone.
    if (request.servlet == QLatin1String("vsGameUser") && request.operation == QLatin1String("getUserInfo"))
        return false;
    // ... and any player's team PK rankings, which a server message may show to anyone.
    if ((request.servlet == QLatin1String("vsGameTeam") && request.operation == QLatin1String("findTeamRankList"))
        || (request.servlet == QLatin1String("vsGameUser") && request.operation == QLatin1String("getFriendRank")))
        return false;
    const QString named = request.field(QStringLiteral("userId"));
    // ... and a message to a friend, whose "userId" names the receiver.
    if (request.operation == QLatin1String("sendMsgInfoMy") && m_social->areFriends(requestUser(request), named))
        return false;
    // Without a session the asker is empty, so any named user is refused: "10002" passes only in a
    // session of 10002. A request naming nobody passes here and is left to its route.
    return !named.isEmpty() && named != requestUser(request);
}

// Fills the empty maps at construction. It adds to the accounts and does not clear them, so a
// second call would list them twice.
void AccountStore::load()
{
    const QVariantMap root = m_kept.load().toVariantMap();
    for (const QVariant &v : root.value(QStringLiteral("users")).toList())
        m_accounts.append(fromMap(v.toMap()));
    const QVariantMap sessions = root.value(QStringLiteral("sessions")).toMap();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
        m_sessions.insert(it.key(), it.value().toString());
    for (const QVariant &v : root.value(QStringLiteral("identities")).toList()) {
        const QVariantMap m = v.toMap();
        const QString key = identityKey(m.value(QStringLiteral("type")).toString(),
                                        m.value(QStringLiteral("accessId")).toString());
        m_identities.insert(key, m.value(QStringLiteral("userId")).toString());
        m_identityDetails.insert(key, {m.value(QStringLiteral("accountName")).toString(),
                                       m.value(QStringLiteral("bindId")).toLongLong(),
                                       m.value(QStringLiteral("updateTime")).toString()});
    }
    // A file written before the seed was marked had the demo's bindings laid down already.
    m_identitiesSeeded = root.contains(QStringLiteral("identitiesSeeded"))
                             ? root.value(QStringLiteral("identitiesSeeded")).toBool()
                             : root.contains(QStringLiteral("identities"));
    // Files of an earlier version have no binding ids: each gets a fresh one.
    qint64 last = 0;
    // The highest existing number is found first so that the fresh ones cannot collide: 0, 3, 0
    // become 4, 3, 5. They reach the disk with the next save.
    for (const IdentityDetails &d : std::as_const(m_identityDetails))
        last = qMax(last, d.bindId);
    for (auto it = m_identityDetails.begin(); it != m_identityDetails.end(); ++it)
        if (it->bindId <= 0)
            it->bindId = ++last;
}

// While a Batch lives, save() only notes that there is something to write. Batches may be nested,
// which is why they are counted. The store must outlive the Batch, which keeps a reference to it.
AccountStore::Batch::Batch(AccountStore &store) : m_store(store)
{
    ++m_store.m_batches;
}

AccountStore::Batch::~Batch()
{
    // The count goes down first, or save() would put the write off again. An inner Batch stops at
    // the count and leaves the note standing for the outermost one, which writes once, and only if
    // something changed.
    if (--m_store.m_batches == 0 && std::exchange(m_store.m_unsaved, false))
        m_store.save();
}

// Writes the complete state on each call, not just the change, so a loop of changes belongs in a
// Batch. The social store is not written here.
void AccountStore::save() const
{
    if (!m_kept.isKept())
        return;
    // Inside a Batch the state in memory is already new; only the document lags until the last
    // Batch ends.
    if (m_batches > 0) {
        m_unsaved = true;
        return;
    }
    QVariantList users;
    for (const StandinAccount &a : m_accounts)
        users.append(toMap(a));
    QVariantMap sessions;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it)
        sessions.insert(it.key(), it.value());
    QVariantList identities;
    // The key is split into its kind and id, which load() joins again. A binding's owner and
    // details are merged into one entry, so the two maps come back with the same keys.
    for (auto it = m_identities.cbegin(); it != m_identities.cend(); ++it) {
        const IdentityDetails details = m_identityDetails.value(it.key());
        identities.append(QVariantMap{{QStringLiteral("type"), it.key().section(QLatin1Char('\n'), 0, 0)},
                                      {QStringLiteral("accessId"), it.key().section(QLatin1Char('\n'), 1)},
                                      {QStringLiteral("userId"), it.value()},
                                      {QStringLiteral("accountName"), details.accountName},
                                      {QStringLiteral("bindId"), details.bindId},
                                      {QStringLiteral("updateTime"), details.updateTime}});
    }
    const QVariantMap root{{QStringLiteral("users"), users},
                           {QStringLiteral("sessions"), sessions},
                           {QStringLiteral("identities"), identities},
                           {QStringLiteral("identitiesSeeded"), m_identitiesSeeded}};
    m_kept.save(QJsonObject::fromVariantMap(root));
}

// The store is attached to the server as well as held by the handlers, which share the one object
// and so see each other's changes at once.
void installAccountRoutes(StandinServer &server, std::shared_ptr<AccountStore> store)
{
    server.attachAccountStore(store);
    // Every user's face, for the ones without a picture of their own.
    standinpictures::installFaceRoute(server, store);

    server.addRoute(kAccountApiBase, QStringLiteral("login"), [store](const StandinRequest &r) {
        const QString type = r.field(QStringLiteral("type")).isEmpty() ? kMobile : r.field(QStringLiteral("type"));
        const QString account = r.field(QStringLiteral("userAccount"));
        const QString password = r.field(QStringLiteral("password"));
        // A secret that its open platform refuses signs nobody in, registered or not.
        if (store->refusesSecret(type, account, password))
            return StandinReply::json(refusalErrmsg(QStringLiteral("授权已失效，请重新授权")));
        // An identity nobody registered is answered with success and "isRegist" false, not with an
        // error, so the client can tell it from a wrong password.
        const std::optional<StandinAccount> found = store->accountByLogin(type, account);
        if (!found)
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("isRegist"), false}});
        // A phone account signs in with its password digest; a third-party one with the token the
        // open platform gave it, checked above where the stand-in's open platform knows it.
        if (password.isEmpty() || (type == kMobile && password != found->passwordDigest))
            return StandinReply::json(refusalErrmsg(QStringLiteral("账号或密码错误")));
        // The client's own session id is kept only if it sends "sessionGet" as "0" and
        // keepSession() agrees. In any other case a new id is opened, so the client must go on
        // with the "sessionid" of the reply.
        QString session = r.field(QStringLiteral("sessionid"));
        if (r.field(QStringLiteral("sessionGet")) != QLatin1String("0") || !store->keepSession(session, found->userId))
            session = store->openSession(found->userId);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("isRegist"), true},
                                              {QStringLiteral("user"), found->userRecord(r.port)},
                                              {QStringLiteral("sessionid"), session}});
    });

    // Needs a session even for another user's profile. refuses() lets this operation through with
    // any "userId", so what may be shown is settled here.
    server.addRoute(kAccountApiBase, QStringLiteral("getMyUserInfo"), [store](const StandinRequest &r) {
        const std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return StandinReply::json(refusalErrmsg(QStringLiteral("请先登录")));
        // The signed-in user's own profile, or the one of the user a home page shows.
        const QString shown = r.field(QStringLiteral("userId"));
        // The own record keeps the number and the sign-in kind, which are taken out of another
        // user's below. Naming oneself is the same as naming nobody.
        if (shown.isEmpty() || shown == me->userId)
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("user"), me->userRecord(r.port)}});
        const std::optional<StandinAccount> other = store->account(shown);
        if (!other)
            return StandinReply::json(refusalErrmsg(QStringLiteral("该用户不存在")));
        // Another user's phone number and sign-in kind are nobody else's business.
        QVariantMap record = other->userRecord(r.port);
        record.remove(QStringLiteral("userAccount"));
        record.remove(QStringLiteral("type"));
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("user"), record}});
    });
}
