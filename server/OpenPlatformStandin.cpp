/*
 * Plays the login and sharing services of WeChat, Weibo and QQ on a local server, with a fixed set
 * of made-up identities. The constructor lays down the identities and then either reads the kept
 * tokens, posts and short links or issues first tokens. install() ties the object to the account
 * store, which asks it whether a secret fits an identity, and adds the routes. A login route turns
 * an identity's code into a token, and the later routes look that token up in the same maps to
 * find who is asking. The handlers hold only a weak pointer, so the returned object must be kept
 * for them to work. Changes to tokens, posts and links are saved as they happen.
 */
#include "OpenPlatformStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace {

// These three texts mark an identity's platform throughout: they choose its base address, its kind
// of secret and its login fields, and they are the types under which the account store binds it.
const QString kWeixin = QStringLiteral("weixin");
const QString kWeibo = QStringLiteral("sinawb");
const QString kQQ = QStringLiteral("qq");

// The demo account the bound identities belong to.
const QString kDemoUserId = QStringLiteral("10001");

// Gives two lower-case hex digits per byte, so randomHex(4) is 8 characters long. Each number is
// padded to two digits: 10 becomes "0a". Without the padding the length would vary, and the
// short-link code cut from it could come out too short.
QString randomHex(int bytes)
{
    QString text;
    for (int i = 0; i < bytes; ++i)
        text += QString::number(QRandomGenerator::system()->bounded(256), 16).rightJustified(2, QLatin1Char('0'));
    return text;
}

// WeChat answers carry their result in "errcode", and success has the same form: sns/auth uses
// this function with code 0 and "ok".
StandinReply wxError(int code, const QString &message)
{
    return StandinReply::json(QVariantMap{{QStringLiteral("errcode"), code}, {QStringLiteral("errmsg"), message}});
}

// QQ's text replies wrap their failures as JSONP.
StandinReply qqCallback(const QVariantMap &object)
{
    // The compact form keeps the object on one line inside the "callback( ... );" wrapper. The
    // login routes that fail and oauth2.0/me use this wrapper, while user/get_user_info answers
    // plain JSON.
    const QByteArray json = QJsonDocument::fromVariant(object).toJson(QJsonDocument::Compact);
    return StandinReply::raw("callback( " + json + " );\n", "text/html; charset=utf-8");
}

// The avatar of an identity: a round picture with the first character of the nickname.
QByteArray identityAvatarPng(const OpenPlatformIdentity &identity, int size)
{
    return standinpictures::drawAvatarPng(identity.id, identity.nickname, size);
}

QString hostOf(const StandinRequest &r)
{
    // The port comes from the request itself, so the picture addresses and short links in an
    // answer lead back to the server that was asked, whichever port it listens on.
    return QStringLiteral("http://127.0.0.1:%1").arg(r.port);
}


// The mutual friends of a Weibo identity: about forty people, the same on every run for the same
// identity. Chinese names (some with the surnames read other than their first sound: 曾, 单, 乐),
// Latin names, a name starting with a digit, and one with an emoji.
struct WeiboFriendEntry {
    // Kept as text but must be a decimal number, because weiboUserJson also sends it as a 64-bit
    // integer.
    QString id;
    QString name;
    QString gender;
    QString location;
};

QList<WeiboFriendEntry> weiboMutualFriends(const QString &identityId)
{
    // The position in this list decides a friend's id, gender and place. A name added in the
    // middle shifts the ids of those after it and with them their avatar addresses; one added at
    // the end leaves the others as they are.
    static const QStringList names = {
        QStringLiteral("曾小贤"), QStringLiteral("单田芳迷"), QStringLiteral("乐嘉财经"), QStringLiteral("张三丰"),
        QStringLiteral("李娜"), QStringLiteral("王大锤"), QStringLiteral("赵敏"), QStringLiteral("钱多多"),
        QStringLiteral("孙悟饭"), QStringLiteral("周一见"), QStringLiteral("吴彦组"), QStringLiteral("郑在炒股"),
        QStringLiteral("冯唐易老"), QStringLiteral("陈皮皮"), QStringLiteral("褚时健迷"), QStringLiteral("卫子夫"),
        QStringLiteral("蒋大为"), QStringLiteral("沈腾飞"), QStringLiteral("韩梅梅"), QStringLiteral("杨过"),
        QStringLiteral("朱八戒"), QStringLiteral("秦时明月"), QStringLiteral("尤二姐"), QStringLiteral("许仙"),
        QStringLiteral("何以琛"), QStringLiteral("吕布"), QStringLiteral("施瓦辛格"), QStringLiteral("张良"),
        QStringLiteral("曾国藩粉"), QStringLiteral("单车少年"), QStringLiteral("乐乐股神"), QStringLiteral("欧阳锋"),
        QStringLiteral("Alice"), QStringLiteral("Bob_Trader"), QStringLiteral("kevin"), QStringLiteral("Zoe投资"),
        QStringLiteral("007价值投资"), QStringLiteral("2号选手"), QStringLiteral("🐂牛市来了"), QStringLiteral("慢牛小熊"),
    };
    static const QStringList places = {QStringLiteral("上海"), QStringLiteral("北京"), QStringLiteral("深圳"),
                                       QStringLiteral("杭州"), QStringLiteral("广州"), QStringLiteral("成都")};
    // Each identity has its own friends: the ids start from its uid.
    const qint64 base = identityId.toLongLong() % 1000000 * 100 + 1000000000;
    QList<WeiboFriendEntry> list;
    // For uid 5718203946 the last six digits are 203946, so base is 1020394600. The first friend
    // gets 1020394603 and the fortieth (i = 39) 1020394876. Each third one, starting with the
    // first, is "f", and the six places repeat in turn.
    for (int i = 0; i < names.size(); ++i)
        list.append({QString::number(base + i * 7 + 3), names.at(i), i % 3 ? QStringLiteral("m") : QStringLiteral("f"),
                     places.at(i % places.size())});
    return list;
}

// The accounts a Weibo identity follows: its mutual friends and twenty more that do not follow
// back (news and market accounts, a few people), the mutual ones spread among them.
QList<WeiboFriendEntry> weiboFollows(const QString &identityId)
{
    // As with the mutual friends, the position in this list gives the id, so new names belong at
    // the end.
    static const QStringList others = {
        QStringLiteral("财经早餐"), QStringLiteral("证券时报网"), QStringLiteral("第一财经"), QStringLiteral("华尔街见闻"),
        QStringLiteral("雪球小秘书"), QStringLiteral("央视财经"), QStringLiteral("新浪财经"), QStringLiteral("东方财富网"),
        QStringLiteral("叶檀"), QStringLiteral("但斌"), QStringLiteral("洪灏"), QStringLiteral("任泽平"),
        QStringLiteral("Ivy看盘"), QStringLiteral("Kline实验室"), QStringLiteral("每日经济新闻"), QStringLiteral("21世纪经济报道"),
        QStringLiteral("上证报"), QStringLiteral("中国基金报"), QStringLiteral("老股民日记"), QStringLiteral("价值投资者联盟"),
    };
    const QList<WeiboFriendEntry> mutual = weiboMutualFriends(identityId);
    // Starts at 2000000000, while the mutual friends' ids stay below 1100001000 whatever the uid's
    // last six digits are. The two groups therefore never share an id, nor the avatar route named
    // after it.
    const qint64 base = identityId.toLongLong() % 1000000 * 100 + 2000000000;
    QList<WeiboFriendEntry> list;
    // Here i counts the rounds and m the mutual friends already taken. With 40 mutual friends and
    // 20 others both run out after 20 rounds, giving 60 entries in the order M0, M1, O0, M2, M3,
    // O1. If one list is made longer, the loop goes on with what is left of it.
    for (int i = 0, m = 0; i < others.size() || m < mutual.size(); ++i) {
        // Two mutual friends, then one other account, and so on.
        for (int k = 0; k < 2 && m < mutual.size(); ++k)
            list.append(mutual.at(m++));
        if (i < others.size())
            list.append({QString::number(base + i * 11 + 5), others.at(i), i % 4 ? QStringLiteral("m") : QStringLiteral("f"),
                         QStringLiteral("北京")});
    }
    return list;
}

// A Weibo user object, its pictures under `base`.
QVariantMap weiboUserJson(const WeiboFriendEntry &f, const QString &base)
{
    // The id goes out twice, as a number and as text. `base` is joined to "avatar/" without a
    // separator, so it has to end in a slash, and the two file names must match the avatar routes
    // that install() adds for the followed accounts.
    return {{QStringLiteral("id"), f.id.toLongLong()},
            {QStringLiteral("idstr"), f.id},
            {QStringLiteral("screen_name"), f.name},
            {QStringLiteral("name"), f.name},
            {QStringLiteral("gender"), f.gender},
            {QStringLiteral("location"), f.location},
            {QStringLiteral("profile_image_url"), base + QStringLiteral("avatar/%1_50.png").arg(f.id)},
            {QStringLiteral("avatar_large"), base + QStringLiteral("avatar/%1.png").arg(f.id)}};
}

// The failure is told in the body and by the HTTP status. 400 is the usual one; the short-link
// redirect passes 404 for a code it does not know.
StandinReply weiboError(const QString &request, const QString &error, int code, int status = 400)
{
    return StandinReply::json(QVariantMap{{QStringLiteral("error"), error},
                                          {QStringLiteral("error_code"), code},
                                          {QStringLiteral("request"), request}},
                              status);
}

// Weibo's time format: "Sun Dec 13 18:02:11 +0800 2026".
QString weiboTime(const QDateTime &when)
{
    // The C locale keeps the day and month names English whatever the system's language. "+0800"
    // is plain text in the pattern, so the moment has to be shifted to that offset first: 10:02:11
    // UTC is written as 18:02:11 +0800.
    return QLocale::c().toString(when.toOffsetFromUtc(8 * 3600), QStringLiteral("ddd MMM dd HH:mm:ss +0800 yyyy"));
}

} // namespace

// The identities are set up on every start and are not part of the kept file; only what was issued
// or written for them is. They must be in place before the first tokens are issued further down.
OpenPlatformStandin::OpenPlatformStandin(const Keys &keys, const QString &filePath) : m_keys(keys), m_kept(filePath)
{
    // The values are given by position: type, id, nickname, two avatar addresses, sex, login code,
    // access token and whether the identity is bound to the demo account. The avatar addresses
    // stay empty until install() fills them in. WeChat entries have no fixed access token and
    // Weibo ones no code. The sex is worded as each platform sends it: a digit, "m" or "f", or a
    // Chinese character.
    auto add = [this](OpenPlatformIdentity identity) { m_identities.append(identity); };
    add({kWeixin, QStringLiteral("oQmx3c1d9f0a7b2e4c6d8e0f1a2b3c"), QStringLiteral("溪石老股民"), {}, {},
         QStringLiteral("1"), QStringLiteral("wxcode-demo-5f2a"), {}, true});
    add({kWeixin, QStringLiteral("oQmx7e5d3c1b9a8f6e4d2c0b1a9f8e"), QStringLiteral("微信新朋友"), {}, {},
         QStringLiteral("0"), QStringLiteral("wxcode-new-8c1e"), {}, false});
    add({kWeibo, QStringLiteral("5718203946"), QStringLiteral("溪石微博君"), {}, {}, QStringLiteral("m"), {},
         QStringLiteral("2.00wbDemoToken5718203946"), true});
    add({kWeibo, QStringLiteral("6120394857"), QStringLiteral("微博新朋友"), {}, {}, QStringLiteral("f"), {},
         QStringLiteral("2.00wbNewToken6120394857"), false});
    add({kQQ, QStringLiteral("8F3C2A91D0E74B6C9A1F5E2D7B3C4A10"), QStringLiteral("溪石Q友"), {}, {},
         QStringLiteral("男"), QStringLiteral("qqcode-demo-3d7b"), QStringLiteral("QQDEMO0A1B2C3D4E5F60718293A4B5C6"), true});
    add({kQQ, QStringLiteral("2B7E4D1C9F0A3E6B8D5C2F1A0E9D7C6B"), QStringLiteral("QQ新朋友"), {}, {},
         QStringLiteral("女"), QStringLiteral("qqcode-new-6a2f"), QStringLiteral("QQNEW9F8E7D6C5B4A39281706F5E4D3C2"), false});
    // The tokens handed out before a restart stay good.
    if (load())
        return;
    // Reached when nothing was kept. WeChat identities get a fresh access token and refresh token,
    // and QQ ones have their fixed token entered in the lookup map. Weibo needs nothing here,
    // because its requests are compared with the identity's own token.
    for (const OpenPlatformIdentity &identity : std::as_const(m_identities)) {
        if (identity.type == kWeixin) {
            issueWeChatAccessToken(identity.id);
            m_wxRefresh.insert(QStringLiteral("wxrefresh-") + identity.id.right(8) + QLatin1Char('-') + randomHex(6),
                               identity.id);
        } else if (identity.type == kQQ) {
            m_qqTokens.insert(identity.accessToken, identity.id);
        }
    }
    // Needed although issueWeChatAccessToken saves by itself: the refresh token inserted after
    // that call and the QQ tokens would otherwise not be written until some later change.
    save();
}

namespace {

// The text pairs of a kept object, those with a key and a value.
QHash<QString, QString> openPlatformTexts(const QJsonValue &value)
{
    // A value that is not an object gives an empty table, and an entry that is not text reads as
    // empty and is dropped. A damaged entry therefore costs only itself, and no lookup can meet an
    // empty token or an empty owner.
    QHash<QString, QString> texts;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!it.key().isEmpty() && !it.value().toString().isEmpty())
            texts.insert(it.key(), it.value().toString());
    return texts;
}

// The reverse of openPlatformTexts, used by save() so that both sides agree on the form.
QJsonObject openPlatformObject(const QHash<QString, QString> &texts)
{
    QJsonObject o;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace

// Returns false when there is nothing kept, which tells the constructor to issue the first tokens.
// Otherwise the four tables are replaced as a whole, and the counters only ever move up.
bool OpenPlatformStandin::load()
{
    const QJsonObject root = m_kept.load();
    if (root.isEmpty())
        return false;
    m_wxAccess = openPlatformTexts(root.value(QStringLiteral("wxAccess")));
    m_wxRefresh = openPlatformTexts(root.value(QStringLiteral("wxRefresh")));
    m_qqTokens = openPlatformTexts(root.value(QStringLiteral("qqTokens")));
    m_shortLinks = openPlatformTexts(root.value(QStringLiteral("shortLinks")));
    const QJsonObject statuses = root.value(QStringLiteral("statuses")).toObject();
    for (auto it = statuses.begin(); it != statuses.end(); ++it) {
        for (const QJsonValue &v : it.value().toArray()) {
            const QVariantMap status = v.toObject().toVariantMap();
            // The id was stored as text by the posting route and is turned back into a number
            // here. An entry without a positive id or without text is skipped, and the rest of the
            // user's posts still load in their kept order.
            const qint64 id = status.value(QStringLiteral("id")).toLongLong();
            if (id <= 0 || status.value(QStringLiteral("text")).toString().isEmpty())
                continue;
            m_statuses[it.key()].append(status);
            // Keeps new ids above those of the posts just read, so that no id is given twice.
            m_nextStatus = std::max(m_nextStatus, id + 1);
        }
    }
    // The larger of the two sources wins. With a kept post 1007 and a stored "nextStatus" of 1005
    // the next post gets 1008; with a stored 1010 it gets 1010.
    m_nextStatus = std::max<qint64>(m_nextStatus, root.value(QStringLiteral("nextStatus")).toInteger());
    // Carries on the count that goes into WeChat access tokens, so a token issued after a restart
    // does not repeat an earlier number.
    m_issued = std::max(m_issued, root.value(QStringLiteral("issued")).toInt());
    return true;
}

// Writes the whole state each time, not just what changed, so it has to be called after a change
// to the maps is complete. The names used here must be the ones load() reads.
void OpenPlatformStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonObject statuses;
    for (auto it = m_statuses.cbegin(); it != m_statuses.cend(); ++it) {
        QJsonArray list;
        for (const QVariantMap &status : it.value())
            list.append(QJsonObject::fromVariantMap(status));
        statuses.insert(it.key(), list);
    }
    m_kept.save(QJsonObject{{QStringLiteral("wxAccess"), openPlatformObject(m_wxAccess)},
                            {QStringLiteral("wxRefresh"), openPlatformObject(m_wxRefresh)},
                            {QStringLiteral("qqTokens"), openPlatformObject(m_qqTokens)},
                            {QStringLiteral("shortLinks"), openPlatformObject(m_shortLinks)},
                            {QStringLiteral("statuses"), statuses},
                            {QStringLiteral("nextStatus"), m_nextStatus},
                            {QStringLiteral("issued"), m_issued}});
}

// Keeps the order in which the constructor added the identities, which is also the order on the QQ
// login page and in appChoices(). An unknown type gives an empty list.
QList<OpenPlatformIdentity> OpenPlatformStandin::identities(const QString &type) const
{
    QList<OpenPlatformIdentity> list;
    for (const OpenPlatformIdentity &identity : m_identities)
        if (identity.type == type)
            list.append(identity);
    return list;
}

// An empty id never matches. Callers rely on this: a token lookup that fails gives an empty text,
// and that must not count as equal to the id of a found identity.
std::optional<OpenPlatformIdentity> OpenPlatformStandin::identity(const QString &type, const QString &id) const
{
    for (const OpenPlatformIdentity &identity : m_identities)
        if (identity.type == type && identity.id == id && !id.isEmpty())
            return identity;
    return std::nullopt;
}

// Replaces the identity's access token and saves at once. That save also writes what the caller
// changed just before, which the code login depends on when it has made a new refresh token.
QString OpenPlatformStandin::issueWeChatAccessToken(const QString &openId)
{
    // One access token per identity: a new one replaces the last.
    for (auto it = m_wxAccess.begin(); it != m_wxAccess.end();)
        it = it.value() == openId ? m_wxAccess.erase(it) : std::next(it);
    // The running number keeps two tokens apart even if their random parts were equal. With
    // m_issued at 4 the next token starts with "wxaccess-5-", followed by 16 hex digits.
    const QString token = QStringLiteral("wxaccess-%1-%2").arg(++m_issued).arg(randomHex(8));
    m_wxAccess.insert(token, openId);
    save();
    return token;
}

// The map leads from token to openid, so finding an identity's token means walking through it. The
// result is empty when the identity has none, as after expireWeChatAccessTokens().
QString OpenPlatformStandin::accessToken(const QString &openId) const
{
    for (auto it = m_wxAccess.cbegin(); it != m_wxAccess.cend(); ++it)
        if (it.value() == openId)
            return it.key();
    return {};
}

// Searches by owner like accessToken(). An empty result, as after revokeWeChatRefreshTokens(),
// makes the code login create a new refresh token.
QString OpenPlatformStandin::refreshToken(const QString &openId) const
{
    for (auto it = m_wxRefresh.cbegin(); it != m_wxRefresh.cend(); ++it)
        if (it.value() == openId)
            return it.key();
    return {};
}

// Leaves the refresh tokens alone, so a client whose access token is now refused can still get a
// new one through sns/oauth2/refresh_token.
void OpenPlatformStandin::expireWeChatAccessTokens()
{
    m_wxAccess.clear();
    save();
}

// Access tokens already issued go on working. Once they are gone too, only a login with a code
// helps, which hands out a new refresh token.
void OpenPlatformStandin::revokeWeChatRefreshTokens()
{
    m_wxRefresh.clear();
    save();
}

// Prepares what a platform's own app would hand back after the user picks an identity, one choice
// per identity. WeChat returns a code that still has to be traded for tokens, while Weibo and QQ
// return the user's id together with a token that can be used directly.
QList<OpenPlatformStandin::AppChoice> OpenPlatformStandin::appChoices(const QString &type) const
{
    QList<AppChoice> choices;
    for (const OpenPlatformIdentity &identity : identities(type)) {
        AppChoice choice;
        choice.title = identity.nickname
                       + (identity.boundToDemo ? QStringLiteral("（已绑定演示账号）") : QStringLiteral("（未注册）"));
        if (type == kWeixin) {
            choice.fields.insert(QStringLiteral("code"), identity.code);
        } else if (type == kWeibo) {
            choice.fields.insert(QStringLiteral("uid"), identity.id);
            choice.fields.insert(QStringLiteral("access_token"), identity.accessToken);
        } else {
            choice.fields.insert(QStringLiteral("openid"), identity.id);
            choice.fields.insert(QStringLiteral("access_token"), identity.accessToken);
        }
        choices.append(choice);
    }
    return choices;
}

// Has three outcomes: no value when the identity is not known here, otherwise whether the secret
// fits it. What counts as the secret differs: the refresh token for WeChat, any token issued to
// the identity for QQ, and the one fixed token for Weibo.
std::optional<bool> OpenPlatformStandin::checkSecret(const QString &type, const QString &id, const QString &secret) const
{
    const std::optional<OpenPlatformIdentity> known = identity(type, id);
    if (!known)
        return std::nullopt;
    // An unknown secret looks up as an empty text, and `id` cannot be empty once the identity was
    // found, so the comparison is false for it. Because the secret is looked up in the live map, a
    // revoked refresh token stops fitting at once.
    if (type == kWeixin)
        return m_wxRefresh.value(secret) == id;
    if (type == kQQ)
        return m_qqTokens.value(secret) == id;
    return secret == known->accessToken;
}

// Builds the object, links it to `accounts` when there is one, and adds the routes. The caller has
// to hold on to the result: once it is gone the API routes answer with their errors, while the
// avatar routes go on, since they carry their own copies.
std::shared_ptr<OpenPlatformStandin> OpenPlatformStandin::install(StandinServer &server,
                                                                  const std::shared_ptr<AccountStore> &accounts,
                                                                  const Keys &keys, const QString &filePath)
{
    auto platforms = std::make_shared<OpenPlatformStandin>(keys, filePath);
    std::weak_ptr<OpenPlatformStandin> weak = platforms;
    if (accounts) {
        // The demo account's bindings are laid down once; what its user releases or binds later
        // is his and stays so.
        if (!accounts->identitiesSeeded() && accounts->account(kDemoUserId)) {
            for (const OpenPlatformIdentity &identity : platforms->identities())
                if (identity.boundToDemo)
                    accounts->bindIdentity(identity.type, identity.id, kDemoUserId, identity.nickname);
            // Set only when the demo account exists. If it is missing, nothing is bound and the
            // mark stays unset, so a later start can still lay the bindings down.
            accounts->markIdentitiesSeeded();
        }
        // The account store keeps this function, perhaps longer than the object lives, so it
        // captures a weak pointer. When the object is gone it answers as for an unknown identity.
        accounts->setSecretCheck([weak](const QString &type, const QString &id, const QString &secret) {
            const auto self = weak.lock();
            return self ? self->checkSecret(type, id, secret) : std::nullopt;
        });
        // Gives the fixed token of a Weibo or QQ identity. For WeChat the answer is empty, because
        // its secrets are issued while running and are not a field of the identity.
        accounts->setSecretLookup([weak](const QString &type, const QString &id) {
            const auto self = weak.lock();
            const std::optional<OpenPlatformIdentity> known = self ? self->identity(type, id) : std::nullopt;
            return known && type != kWeixin ? known->accessToken : QString();
        });
    }
    // A plain pointer for use inside this function only, where `platforms` keeps the object alive.
    // The handlers must not capture it; they use `weak`.
    OpenPlatformStandin *p = platforms.get();

    // Avatars, large and small, of every identity.
    const QHash<QString, QString> bases{{kWeixin, StandinServer::WeChatBase},
                                        {kWeibo, StandinServer::WeiboBase},
                                        {kQQ, StandinServer::QQBase}};
    // Taken by reference because the avatar addresses are written into the stored identities,
    // where the user-info routes read them later.
    for (OpenPlatformIdentity &identity : p->m_identities) {
        const QString large = QStringLiteral("avatar/%1.png").arg(identity.id);
        const QString small = QStringLiteral("avatar/%1_50.png").arg(identity.id);
        // Holds the path without a host. The port is known only from a request, so the answering
        // route puts hostOf() in front.
        identity.avatar = bases.value(identity.type) + large;
        identity.smallAvatar = bases.value(identity.type) + small;
        // The handlers get their own copy, made after the addresses are set, so drawing a picture
        // does not depend on the object still being there.
        const OpenPlatformIdentity copy = identity;
        server.addRoute(bases.value(identity.type), large, [copy](const StandinRequest &) {
            return StandinReply::raw(identityAvatarPng(copy, 180), "image/png");
        });
        server.addRoute(bases.value(identity.type), small, [copy](const StandinRequest &) {
            return StandinReply::raw(identityAvatarPng(copy, 50), "image/png");
        });
    }

    // ---- WeChat ----
    const QString wx = StandinServer::WeChatBase;
    // Trades a login code for tokens. The app's id, its secret and the grant type are checked in
    // this order, so a request with several wrong values is answered with the error for the first
    // of them. The identity's code is fixed and not used up, so the same code can be traded again.
    server.addRoute(wx, QStringLiteral("sns/oauth2/access_token"), [weak](const StandinRequest &r) {
        const auto self = weak.lock();
        if (!self)
            return wxError(-1, QStringLiteral("system error"));
        if (r.field(QStringLiteral("appid")) != self->m_keys.wechatAppId)
            return wxError(40013, QStringLiteral("invalid appid"));
        if (r.field(QStringLiteral("secret")) != self->m_keys.wechatSecret)
            return wxError(40125, QStringLiteral("invalid appsecret"));
        if (r.field(QStringLiteral("grant_type")) != QLatin1String("authorization_code"))
            return wxError(40002, QStringLiteral("invalid grant_type"));
        const QString code = r.field(QStringLiteral("code"));
        for (const OpenPlatformIdentity &identity : self->identities(kWeixin)) {
            // An empty code is turned away explicitly, so that it could not match an identity that
            // was set up without one.
            if (code.isEmpty() || identity.code != code)
                continue;
            // An existing refresh token is handed out again; a new one is made only after the
            // tokens were revoked. It is inserted before the answer is built because
            // issueWeChatAccessToken, called there, does the saving.
            QString refresh = self->refreshToken(identity.id);
            if (refresh.isEmpty()) {
                refresh = QStringLiteral("wxrefresh-") + identity.id.right(8) + QLatin1Char('-') + randomHex(6);
                self->m_wxRefresh.insert(refresh, identity.id);
            }
            return StandinReply::json(QVariantMap{{QStringLiteral("access_token"), self->issueWeChatAccessToken(identity.id)},
                                                  {QStringLiteral("expires_in"), 7200},
                                                  {QStringLiteral("refresh_token"), refresh},
                                                  {QStringLiteral("openid"), identity.id},
                                                  {QStringLiteral("scope"), QStringLiteral("snsapi_userinfo")}});
        }
        return wxError(40029, QStringLiteral("invalid code"));
    });
    // Gives a new access token for a refresh token. The refresh token stays the same and can be
    // used again, while the identity's previous access token stops working.
    server.addRoute(wx, QStringLiteral("sns/oauth2/refresh_token"), [weak](const StandinRequest &r) {
        const auto self = weak.lock();
        if (!self)
            return wxError(-1, QStringLiteral("system error"));
        if (r.field(QStringLiteral("appid")) != self->m_keys.wechatAppId)
            return wxError(40013, QStringLiteral("invalid appid"));
        const QString refresh = r.field(QStringLiteral("refresh_token"));
        // A revoked or unknown token has no owner in the map and comes back empty, which leads to
        // the same error as a request without one.
        const QString openId = self->m_wxRefresh.value(refresh);
        if (refresh.isEmpty() || openId.isEmpty())
            return wxError(40030, QStringLiteral("invalid refresh_token"));
        return StandinReply::json(QVariantMap{{QStringLiteral("access_token"), self->issueWeChatAccessToken(openId)},
                                              {QStringLiteral("expires_in"), 7200},
                                              {QStringLiteral("refresh_token"), refresh},
                                              {QStringLiteral("openid"), openId},
                                              {QStringLiteral("scope"), QStringLiteral("snsapi_userinfo")}});
    });
    server.addRoute(wx, QStringLiteral("sns/auth"), [weak](const StandinRequest &r) {
        const auto self = weak.lock();
        const QString token = r.field(QStringLiteral("access_token"));
        if (!self || token.isEmpty() || !self->m_wxAccess.contains(token))
            return wxError(42001, QStringLiteral("access_token expired"));
        // A valid token is not enough: it must have been issued to the openid named in the
        // request.
        if (self->m_wxAccess.value(token) != r.field(QStringLiteral("openid")))
            return wxError(40003, QStringLiteral("invalid openid"));
        return wxError(0, QStringLiteral("ok"));
    });
    server.addRoute(wx, QStringLiteral("sns/userinfo"), [weak](const StandinRequest &r) {
        const auto self = weak.lock();
        const QString token = r.field(QStringLiteral("access_token"));
        const QString openId = r.field(QStringLiteral("openid"));
        if (!self || token.isEmpty() || !self->m_wxAccess.contains(token))
            return wxError(40001, QStringLiteral("invalid credential, access_token is invalid or not latest"));
        // Both must hold: the openid is one of the WeChat identities and the token belongs to it.
        // A valid token used with another identity's openid gets 40003 and not that identity's
        // profile.
        const std::optional<OpenPlatformIdentity> who = self->identity(kWeixin, openId);
        if (!who || self->m_wxAccess.value(token) != openId)
            return wxError(40003, QStringLiteral("invalid openid"));
        // "sex" is sent as a number here, so the stored text "1" becomes 1. The picture address is
        // completed with the port of this request.
        return StandinReply::json(QVariantMap{{QStringLiteral("openid"), who->id},
                                              {QStringLiteral("nickname"), who->nickname},
                                              {QStringLiteral("sex"), who->sex.toInt()},
                                              {QStringLiteral("province"), QStringLiteral("Shanghai")},
                                              {QStringLiteral("city"), QStringLiteral("Pudong")},
                                              {QStringLiteral("country"), QStringLiteral("CN")},
                                              {QStringLiteral("headimgurl"), hostOf(r) + who->avatar},
                                              {QStringLiteral("privilege"), QVariantList{}}});
    });

    // ---- Sina Weibo ----
    server.addRoute(StandinServer::WeiboBase, QStringLiteral("users/show.json"), [weak](const StandinRequest &r) {
        // When the object is gone `who` stays empty, so that case ends in the same answer as an
        // unknown uid or a token that is not that uid's own.
        const auto self = weak.lock();
        const std::optional<OpenPlatformIdentity> who =
            self ? self->identity(kWeibo, r.field(QStringLiteral("uid"))) : std::nullopt;
        if (!who || r.field(QStringLiteral("access_token")) != who->accessToken)
            return StandinReply::json(QVariantMap{{QStringLiteral("error"), QStringLiteral("invalid_access_token")},
                                                  {QStringLiteral("error_code"), 21332},
                                                  {QStringLiteral("request"), QStringLiteral("/2/users/show.json")}},
                                      400);
        return StandinReply::json(QVariantMap{{QStringLiteral("id"), who->id.toLongLong()},
                                              {QStringLiteral("idstr"), who->id},
                                              {QStringLiteral("screen_name"), who->nickname},
                                              {QStringLiteral("name"), who->nickname},
                                              {QStringLiteral("location"), QStringLiteral("上海")},
                                              {QStringLiteral("gender"), who->sex},
                                              {QStringLiteral("profile_image_url"), hostOf(r) + who->smallAvatar},
                                              {QStringLiteral("avatar_large"), hostOf(r) + who->avatar},
                                              {QStringLiteral("followers_count"), 128}});
    });

    // The followed accounts (the mutual friends among them), with a drawn avatar each.
    for (const OpenPlatformIdentity &identity : p->identities(kWeibo)) {
        for (const WeiboFriendEntry &f : weiboFollows(identity.id)) {
            // Copied out of the entry because the list exists only during this loop, while the
            // handlers below run much later.
            const QString id = f.id;
            const QString name = f.name;
            server.addRoute(StandinServer::WeiboBase, QStringLiteral("avatar/%1_50.png").arg(id), [id, name](const StandinRequest &) {
                return StandinReply::raw(standinpictures::drawAvatarPng(id, name, 50), "image/png");
            });
            server.addRoute(StandinServer::WeiboBase, QStringLiteral("avatar/%1.png").arg(id), [id, name](const StandinRequest &) {
                return StandinReply::raw(standinpictures::drawAvatarPng(id, name, 180), "image/png");
            });
        }
    }
    // The mutual friends and the followed accounts, by uid and the identity's token.
    const auto friendList = [weak](const StandinRequest &r, const QString &request,
                                   QList<WeiboFriendEntry> (*listOf)(const QString &)) {
        // Shared by the two friend routes, which differ only in the function that builds the list
        // and in the path named in an error.
        const auto self = weak.lock();
        const std::optional<OpenPlatformIdentity> who =
            self ? self->identity(kWeibo, r.field(QStringLiteral("uid"))) : std::nullopt;
        if (!who || r.field(QStringLiteral("access_token")) != who->accessToken)
            return weiboError(request, QStringLiteral("invalid_access_token"), 21332);
        // A count that is missing, zero, negative or not a number means 50, and larger ones are
        // cut to 200: "abc" gives 50, 3 gives 3 and 500 gives 200.
        const int asked = r.field(QStringLiteral("count")).toInt();
        const int count = qBound(1, asked > 0 ? asked : 50, 200);
        const QString base = hostOf(r) + StandinServer::WeiboBase;
        const QList<WeiboFriendEntry> all = listOf(who->id);
        QVariantList users;
        for (const WeiboFriendEntry &f : all) {
            if (users.size() >= count)
                break;
            users.append(weiboUserJson(f, base));
        }
        // "next_cursor" is 0 when the list went out in full. With the default of 50, the 40 mutual
        // friends all fit and give 0, while the 60 followed accounts are cut and give 50.
        // "total_number" is the full length in both cases.
        return StandinReply::json(QVariantMap{{QStringLiteral("users"), users},
                                              {QStringLiteral("next_cursor"), users.size() < all.size() ? users.size() : 0},
                                              {QStringLiteral("previous_cursor"), 0},
                                              {QStringLiteral("total_number"), all.size()}});
    };
    server.addRoute(StandinServer::WeiboBase, QStringLiteral("friendships/friends/bilateral.json"),
                    [friendList](const StandinRequest &r) {
        return friendList(r, QStringLiteral("/2/friendships/friends/bilateral.json"), &weiboMutualFriends);
    });
    server.addRoute(StandinServer::WeiboBase, QStringLiteral("friendships/friends.json"), [friendList](const StandinRequest &r) {
        return friendList(r, QStringLiteral("/2/friendships/friends.json"), &weiboFollows);
    });
    // Finds the user by token alone, for the calls that carry no uid: name suggestions, posting
    // and short links. An empty token is turned away before the search.
    const auto weiboUser = [weak](const StandinRequest &r) -> std::optional<OpenPlatformIdentity> {
        const auto self = weak.lock();
        const QString token = r.field(QStringLiteral("access_token"));
        if (!self || token.isEmpty())
            return std::nullopt;
        for (const OpenPlatformIdentity &identity : self->identities(kWeibo))
            if (identity.accessToken == token)
                return identity;
        return std::nullopt;
    };
    server.addRoute(StandinServer::WeiboBase, QStringLiteral("search/suggestions/at_users.json"),
                    [weiboUser](const StandinRequest &r) {
        const std::optional<OpenPlatformIdentity> who = weiboUser(r);
        if (!who)
            return weiboError(QStringLiteral("/2/search/suggestions/at_users.json"), QStringLiteral("invalid_access_token"),
                              21332);
        const QString q = r.field(QStringLiteral("q")).trimmed();
        const int asked = r.field(QStringLiteral("count")).toInt();
        // Ten is both the default and the most that is given: a missing count and 25 both lead to
        // 10, while 3 stays 3.
        const int count = qBound(1, asked > 0 ? asked : 10, 10);
        QVariantList found;
        // An empty search text is not an error; it gets an empty list. Without this check it would
        // match each name and return the first ten accounts.
        if (!q.isEmpty()) {
            for (const WeiboFriendEntry &f : weiboFollows(who->id)) {
                if (found.size() >= count)
                    break;
                // Matches anywhere in the name and ignores case, so "kline" finds "Kline实验室".
                // Results keep the order of the followed accounts.
                if (f.name.contains(q, Qt::CaseInsensitive))
                    found.append(QVariantMap{{QStringLiteral("uid"), f.id.toLongLong()},
                                             {QStringLiteral("nickname"), f.name},
                                             {QStringLiteral("remark"), QString()}});
            }
        }
        return StandinReply::json(found);
    });
    // A status, with a picture named by its address on the chat-file server, or without.
    const auto postStatus = [weak, weiboUser](const StandinRequest &r, bool withPicture) {
        // This path goes into the error answers, so each of the two posting routes names itself
        // there.
        const QString request = withPicture ? QStringLiteral("/2/statuses/upload_url_text.json")
                                            : QStringLiteral("/2/statuses/update.json");
        const auto self = weak.lock();
        const std::optional<OpenPlatformIdentity> who = weiboUser(r);
        if (!self || !who)
            return weiboError(request, QStringLiteral("invalid_access_token"), 21332);
        // Trimming is used only to refuse a text of nothing but spaces; an accepted text is kept
        // and returned just as it was sent.
        const QString text = r.field(QStringLiteral("status"));
        if (text.trimmed().isEmpty())
            return weiboError(request, QStringLiteral("content is null!"), 20008);
        QString picture;
        if (withPicture) {
            // The address is not fetched. Only the file name in its query is read, from
            // "getVoteFile" or else from "getComponentFile", and the file must be in the file
            // store. Without a store each post with a picture is refused.
            const QUrl url(r.field(QStringLiteral("url")));
            picture = QUrlQuery(url).queryItemValue(QStringLiteral("getVoteFile"), QUrl::FullyDecoded);
            if (picture.isEmpty())
                picture = QUrlQuery(url).queryItemValue(QStringLiteral("getComponentFile"), QUrl::FullyDecoded);
            if (picture.isEmpty() || !self->m_files || !self->m_files->contains(picture))
                return weiboError(request, QStringLiteral("the picture at url cannot be read"), 20035);
        }
        // The number is taken only after the checks, so a refused post uses none up. It is stored
        // as text, the form load() turns back into a number.
        const QString id = QString::number(self->m_nextStatus++);
        const QString created = weiboTime(ChinaTime::now());
        // Appended to the user's own list, which is created by the first post, so the list runs
        // from oldest to newest. "pic" is empty for a post without a picture.
        self->m_statuses[who->id].append(QVariantMap{{QStringLiteral("id"), id},
                                                     {QStringLiteral("text"), text},
                                                     {QStringLiteral("created_at"), created},
                                                     {QStringLiteral("pic"), picture}});
        self->save();
        return StandinReply::json(QVariantMap{{QStringLiteral("created_at"), created},
                                              {QStringLiteral("id"), id.toLongLong()},
                                              {QStringLiteral("idstr"), id},
                                              {QStringLiteral("text"), text}});
    };
    server.addRoute(StandinServer::WeiboBase, QStringLiteral("statuses/update.json"),
                    [postStatus](const StandinRequest &r) { return postStatus(r, false); });
    server.addRoute(StandinServer::WeiboBase, QStringLiteral("statuses/upload_url_text.json"),
                    [postStatus](const StandinRequest &r) { return postStatus(r, true); });

    // Short links: "<weibo base>s/<code>", which redirects to the long link. Only http and https
    // links are shortened; the same link keeps its code.
    server.addRoute(StandinServer::WeiboBase, QStringLiteral("short_url/shorten.json"),
                    [weak, weiboUser](const StandinRequest &r) {
        const QString request = QStringLiteral("/2/short_url/shorten.json");
        const auto self = weak.lock();
        if (!self || !weiboUser(r))
            return weiboError(request, QStringLiteral("invalid_access_token"), 21332);
        const QString longUrl = r.field(QStringLiteral("url_long")).trimmed();
        const QUrl url(longUrl);
        // A text without a scheme, one with a scheme other than these two, or one without a host
        // is refused with 10008, so the redirect below is only ever given web addresses by this
        // route.
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            || url.host().isEmpty())
            return weiboError(request, QStringLiteral("url_long is not a valid url"), 10008);
        // The map leads from code to link, so this searches it backwards. An empty result means
        // the link is new; otherwise the known code is returned and nothing has to be saved.
        QString code = self->m_shortLinks.key(longUrl);
        if (code.isEmpty()) {
            // Takes 7 of 8 random hex digits and draws again while the code is in use. Inserting a
            // code twice would redirect the older short link to the new address.
            do
                code = randomHex(4).left(7);
            while (self->m_shortLinks.contains(code));
            self->m_shortLinks.insert(code, longUrl);
            self->save();
        }
        return StandinReply::json(QVariantMap{
            {QStringLiteral("urls"),
             QVariantList{QVariantMap{{QStringLiteral("url_short"), hostOf(r) + StandinServer::WeiboBase + QStringLiteral("s/") + code},
                                      {QStringLiteral("url_long"), longUrl},
                                      {QStringLiteral("type"), 0},
                                      {QStringLiteral("result"), true}}}}});
    });
    server.addRoute(StandinServer::WeiboBase, QStringLiteral("s/"), [weak](const StandinRequest &r) {
        const auto self = weak.lock();
        // Drops the two characters of "s/" from the request's path: "s/3fa91c0" looks up
        // "3fa91c0". An unknown code, an empty one and a missing object all give an empty target
        // and so the 404 answer.
        const QString target = self ? self->m_shortLinks.value(r.servlet.mid(2)) : QString();
        if (target.isEmpty())
            return weiboError(QStringLiteral("/s"), QStringLiteral("short url not found"), 10404, 404);
        // The body repeats the link for a client that does not follow the redirect. It is escaped
        // because it stands in HTML, both in the attribute and in the text.
        StandinReply reply = StandinReply::raw(QStringLiteral("<a href=\"%1\">%1</a>").arg(target.toHtmlEscaped()).toUtf8(),
                                               "text/html; charset=utf-8", 302);
        // A header needs plain ASCII, so Chinese characters in the long link go out
        // percent-encoded.
        reply.location = QUrl(target).toEncoded();
        return reply;
    });

    // ---- QQ ----
    const QString qq = StandinServer::QQBase;
    // The page shown in place of QQ's login. Each identity is a link to the caller's redirect
    // address with that identity's code added, so a click stands for both login and consent; the
    // caller then trades the code at oauth2.0/token.
    server.addRoute(qq, QStringLiteral("oauth2.0/authorize"), [weak](const StandinRequest &r) {
        const auto self = weak.lock();
        const QString redirect = r.field(QStringLiteral("redirect_uri"));
        if (!self || r.field(QStringLiteral("client_id")) != self->m_keys.qqAppId || redirect.isEmpty()
            || r.field(QStringLiteral("response_type")) != QLatin1String("code"))
            return StandinReply::raw("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>QQ</title></head>"
                                     "<body><p>参数错误 (client_id, redirect_uri, response_type)</p></body></html>",
                                     "text/html; charset=utf-8", 400);
        const QString state = r.field(QStringLiteral("state"));
        QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                      "<meta name=\"viewport\" content=\"width=device-width\"><title>QQ登录（演示）</title>"
                                      "</head><body><h3>QQ登录（演示）</h3><p>选择授权的QQ账号：</p><ul>");
        for (const OpenPlatformIdentity &identity : self->identities(kQQ)) {
            QUrl target(redirect);
            // Starts from the query the redirect address already has, so the caller's own
            // parameters survive beside "code" and "state".
            QUrlQuery query(target);
            // The values are encoded before they are added, so that signs with a meaning in a
            // query stay part of the value. A state of "a&b" goes out as "a%26b" and comes back
            // whole.
            query.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(identity.code)));
            query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
            target.setQuery(query);
            // Both values are put in by one arg() call on purpose. The address may contain
            // sequences such as "%2B", and a second, separate arg() would take the "%2" in it for
            // a place to fill.
            html += QStringLiteral("<li><a class=\"identity\" href=\"%1\">%2</a></li>")
                        .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), identity.nickname.toHtmlEscaped());
        }
        html += QStringLiteral("</ul></body></html>");
        return StandinReply::raw(html.toUtf8(), "text/html; charset=utf-8");
    });
    // Trades a code for an access token. A success is answered as form text
    // ("access_token=...&expires_in=..."), a failure as a JSONP callback, so a client has to be
    // ready for both forms.
    server.addRoute(qq, QStringLiteral("oauth2.0/token"), [weak](const StandinRequest &r) {
        const auto self = weak.lock();
        if (!self || r.field(QStringLiteral("client_id")) != self->m_keys.qqAppId
            || r.field(QStringLiteral("client_secret")) != self->m_keys.qqClientSecret)
            return qqCallback({{QStringLiteral("error"), 100016}, {QStringLiteral("error_description"),
                                                                   QStringLiteral("access token check failed")}});
        const QString code = r.field(QStringLiteral("code"));
        for (const OpenPlatformIdentity &identity : self->identities(kQQ)) {
            if (code.isEmpty() || identity.code != code)
                continue;
            // Each trade adds a token and leaves the earlier ones in place, unlike WeChat, where a
            // new access token replaces the last. It is saved before the answer, so it is still
            // known after a restart.
            const QString token = QStringLiteral("QQWEB") + randomHex(14).toUpper();
            self->m_qqTokens.insert(token, identity.id);
            self->save();
            return StandinReply::raw(QStringLiteral("access_token=%1&expires_in=7776000&refresh_token=%2")
                                         .arg(token, QStringLiteral("QQREFRESH") + randomHex(12).toUpper())
                                         .toUtf8(),
                                     "text/plain; charset=utf-8");
        }
        return qqCallback({{QStringLiteral("error"), 100019},
                           {QStringLiteral("error_description"), QStringLiteral("code to access token error")}});
    });
    server.addRoute(qq, QStringLiteral("oauth2.0/me"), [weak](const StandinRequest &r) {
        const auto self = weak.lock();
        // Tells which user a token belongs to; the client needs this openid for
        // user/get_user_info. A token not in the map gives an empty text and so the error.
        const QString openId = self ? self->m_qqTokens.value(r.field(QStringLiteral("access_token"))) : QString();
        if (openId.isEmpty())
            return qqCallback({{QStringLiteral("error"), 100016},
                               {QStringLiteral("error_description"), QStringLiteral("access token check failed")}});
        return qqCallback({{QStringLiteral("client_id"), self->m_keys.qqAppId}, {QStringLiteral("openid"), openId}});
    });
    server.addRoute(qq, QStringLiteral("user/get_user_info"), [weak](const StandinRequest &r) {
        const auto self = weak.lock();
        const QString openId = r.field(QStringLiteral("openid"));
        const std::optional<OpenPlatformIdentity> who = self ? self->identity(kQQ, openId) : std::nullopt;
        // The openid must be known and the token must lead to that same openid. This is checked
        // before the app's id, so a request with both wrong gets 100030.
        if (!who || self->m_qqTokens.value(r.field(QStringLiteral("access_token"))) != openId)
            return StandinReply::json(QVariantMap{{QStringLiteral("ret"), 100030},
                                                  {QStringLiteral("msg"), QStringLiteral("access token invalid")}});
        if (r.field(QStringLiteral("oauth_consumer_key")) != self->m_keys.qqAppId)
            return StandinReply::json(QVariantMap{{QStringLiteral("ret"), 100008},
                                                  {QStringLiteral("msg"), QStringLiteral("client id is not exist")}});
        // Success is marked by "ret" 0 with an empty "msg". The gender is passed on as stored,
        // already in QQ's Chinese wording, and the two pictures are the small and the large
        // avatar.
        return StandinReply::json(QVariantMap{{QStringLiteral("ret"), 0},
                                              {QStringLiteral("msg"), QString()},
                                              {QStringLiteral("nickname"), who->nickname},
                                              {QStringLiteral("gender"), who->sex},
                                              {QStringLiteral("figureurl_qq_1"), hostOf(r) + who->smallAvatar},
                                              {QStringLiteral("figureurl_qq_2"), hostOf(r) + who->avatar}});
    });
    return platforms;
}
