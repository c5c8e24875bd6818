/*
 * Serves stock votes over HTTP routes: a user raises a vote on two to ten stocks and invites
 * friends, who keep one stock each and comment on it. installStockPickRoutes() points its routes
 * at one shared store. There answer(request) first stores a voice upload, if one came, and passes
 * on to answer(fields), which takes m_mutex, seeds the first votes and chooses the handler. The
 * handlers share m_votes, m_added and m_comments and take no lock themselves. A stock's comments
 * are generated when first needed. What users change goes through save() into one JSON file, which
 * the constructor reads back.
 */
#include "StockPickStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "MarketVoteStandin.h"
#include "SimulatedMarket.h"
#include "SimulatedMarketDetail.h"
#include "StandinCommon.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString kPickBase = QStringLiteral("/qmx/");
const QString kPickServlet = QStringLiteral("component/roraDuro");
const QString kOppServlet = QStringLiteral("component/roraDuroOpp");
// Year first and zero-padded, so two times in this format sort correctly as plain text; viewAll()
// relies on that. It has no seconds, so votes raised in the same minute tie and need the pickId to
// order them.
const QString kPickTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// The ids must be numeric text, because replies send them through toLongLong().
struct NamedCreator {
    const char *id;
    const char *name;
};
// People who raise votes without being accounts of the store.
const NamedCreator kCreators[] = {
    {"31001", "选股达人"}, {"31002", "老王看盘"}, {"31003", "价值挖掘机"}, {"31004", "小散日记"},
    {"31005", "趋势猎人"}, {"31006", "港湾听涛"}, {"31007", "稳稳的幸福"}, {"31008", "龙头信徒"},
};

const char *const kPickTitles[] = {
    "下周最看好哪只", "银行股选一只", "帮我挑只白马股", "科技股谁更强", "消费龙头之争", "今年能翻倍的",
    "长线拿哪只好", "短线抢反弹", "高股息怎么选", "新能源二选一", "券商谁先启动", "医药股挑一挑",
};

// The empty entry gives some seeded voters no reason; stockComments() makes no comment for those.
const char *const kPickComments[] = {
    "基本面扎实，拿着放心", "技术面刚刚突破", "估值还低，安全边际高", "",
    "行业龙头，跟着主力走", "分红稳定，适合长线", "资金在悄悄流入[微笑]", "就是看好，没理由",
};

// The talk on a stock of a seeded vote; "%1" is the author of the comment before, "%2" the stock's
// name and "%3" its code.
const char *const kStockTalk[] = {
    "今天放量了，有点意思",
    "回复@%1:同感，我也一直拿着",
    "这个位置还能上车吗？",
    "$%2(%3)$ 业绩预告不错[微笑]",
    "回复@%1:别追高，等回踩再说",
    "主力这两天在吸筹",
    "跌破20日线我就走",
    "长期看好，短期还得震荡[思考]",
};

// Stands in a voice comment's text, both in the generated talk and in front of what a user sends
// along with a recording.
const QString kVoiceWords = QStringLiteral("[语音]");

// Puts the reason under "mseeage", while didVote() and send() build their own refusals with
// "message". Swapping one helper for the other changes the key of the reply.
QVariantMap refusal(const QString &reason)
{
    return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("mseeage"), reason}};
}

// Trims each part and drops blank ones: "a, ,b" gives a and b. Duplicates stay in, which is why
// add() checks the stock codes for them itself.
QStringList splitIds(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!id.isEmpty())
            out << id;
    }
    return out;
}

} // namespace

StockPickStandin::StockPickStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                                   const QString &statePath)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_kept(statePath)
{
    // Needs no lock, since nobody else holds the object yet.
    load();
}

StockPickStandin::~StockPickStandin() = default;

// Without an account store nobody has friends, so add() then refuses every invitation.
QStringList StockPickStandin::friendsOf(const QString &userId) const
{
    return m_accounts ? friend_index::friendsOf(*m_accounts, userId) : QStringList();
}

// Looks in the account store first, then among the named creators, and falls back to the id
// itself, so a name is shown even for an unknown user.
QString StockPickStandin::nameOf(const QString &userId) const
{
    if (m_accounts) {
        if (const auto account = m_accounts->account(userId))
            return account->name;
    }
    for (const NamedCreator &c : kCreators) {
        if (userId == QLatin1String(c.id))
            return QString::fromUtf8(c.name);
    }
    return userId;
}

// Gives 1 for the creator or someone who has voted, 0 for an invited user who has yet to vote, and
// 2 for an outsider. The first test wins, so an invitee moves from 0 to 1 by voting. sendComment()
// turns away those who get 2.
int StockPickStandin::ispart(const Vote &vote, const QString &userId) const
{
    if (vote.createUid == userId || vote.picks.contains(userId))
        return 1;
    return vote.invitees.contains(userId) ? 0 : 2;
}

// Makes the starting votes once. Callers hold m_mutex, and each public way in calls this before it
// reads m_votes.
void StockPickStandin::seed()
{
    if (m_seeded)
        return;
    m_seeded = true;
    const quint32 base = quint32(m_market ? m_market->seed() : 20140307);
    QStringList codes;
    if (m_market) {
        for (const StockListingEntry &e : m_market->listing()) {
            if (simulated_market::isStock(e))
                codes << e.fdm;
        }
    }
    // A seeded vote takes up to ten different stocks, so a shorter listing, or no market at all,
    // gives no seeded votes. The flag is already set by then, so this is not tried again during
    // the run.
    if (codes.size() < 10)
        return;
    const QDateTime now = m_market ? m_market->chinaNow() : ChinaTime::now();
    // Only the stand-in's own people among the demo account's friends create, are invited and vote:
    // an account someone signs in as (who may have become its friend before the first vote was
    // asked for) has done none of it.
    const QStringList demoFriends = m_accounts ? friend_index::ownPeopleAmongFriends(*m_accounts, FirstDemoUser) : QStringList();
    QStringList named;
    for (const NamedCreator &c : kCreators)
        named << QString::fromLatin1(c.id);
    QList<Vote> seeded;
    for (int i = 0; i < kSeededVotes; ++i) {
        // The number h belongs to this vote; each later choice mixes it with a different constant,
        // so changing one constant alters one choice and leaves the others as they were.
        const quint32 h = standinMix(base, quint32(i + 101));
        // The tests for the creator run in order: votes 1, 6 and 11 go to the demo account, then
        // 0, 3 and 9 to a friend of it. Vote 6 fits both rules and stays with the demo account.
        // Without friends the second group falls to the named creators.
        Vote v;
        // Every fifth vote is the demo account's, every third one of its friends', the rest named.
        if (i % 5 == 1)
            v.createUid = FirstDemoUser;
        else if (i % 3 == 0 && !demoFriends.isEmpty())
            v.createUid = demoFriends.at(int(h % quint32(demoFriends.size())));
        else
            v.createUid = named.at(int(h % quint32(named.size())));
        v.title = QString::fromUtf8(kPickTitles[standinMix(h, 3) % countOf(kPickTitles)]);
        // Newest first by index: between five and fourteen hours apart.
        const qint64 minutesAgo = qint64(i) * 9 * 60 + 20 + qint64(standinMix(h, 5) % 300);
        // Vote 0 lies 20 to 319 minutes back and vote 1 lies 560 to 859, so the bands do not
        // overlap and a higher index is always an older vote.
        v.pickTime = now.addSecs(-minutesAgo * 60).toString(kPickTimeFormat);
        // Gives 2 to 10 stocks, the same range add() accepts from users. takeAt() removes each
        // stock from the pool, so none comes up twice.
        const int count = 2 + int(standinMix(h, 7) % 9);
        QStringList pool = codes;
        for (int k = 0; k < count && !pool.isEmpty(); ++k)
            v.codes << pool.takeAt(int(standinMix(h, quint32(11 + k)) % quint32(pool.size())));
        // Invitees: the creator's friends, or named people; the demo account in most votes of others.
        QStringList candidates = v.createUid == FirstDemoUser ? demoFriends : named;
        if (v.createUid != FirstDemoUser)
            candidates += demoFriends;
        // The creator is taken out here, so on seeded votes the creator is never an invitee and
        // therefore never a voter.
        candidates.removeAll(v.createUid);
        for (int k = 0; k < candidates.size(); ++k) {
            if (standinMix(h, quint32(31 + k)) % 100 < 45)
                v.invitees << candidates.at(k);
        }
        // The demo account is added to three of every four votes by others, even when the draw
        // above passed it over; indexes such as 3 and 7 are left to the draw.
        if (v.createUid != FirstDemoUser && i % 4 != 3 && !v.invitees.contains(FirstDemoUser))
            v.invitees << FirstDemoUser;
        for (int k = 0; k < v.invitees.size(); ++k) {
            const QString &who = v.invitees.at(k);
            const quint32 w = standinMix(h, quint32(61 + k));
            // The demo account voted in about half of its invitations, the others in most.
            const bool voted = who == FirstDemoUser ? (i % 2 == 0) : w % 100 < 65;
            if (voted)
                // Reasons taken in turn from a place of the vote's own: no two voters of one vote
                // give the same words.
                v.picks.insert(who, Pick{v.codes.at(int(w % quint32(v.codes.size()))),
                                         QString::fromUtf8(kPickComments[(standinMix(h, 3) + quint32(k)) % countOf(kPickComments)])});
        }
        // Vote 0, the newest, gets the highest id, so ordering by id agrees with ordering by time.
        // All of these ids must stay below 80000000, the border by which save() and
        // stockComments() tell seeded votes from those users raise.
        v.pickId = 70000000 + qint64(kSeededVotes - i);
        seeded.append(v);
    }
    // Seeded votes go in front of any loaded from the file, the same order load() builds when the
    // file holds both.
    m_votes = seeded + m_votes;
    // The times were counted back from now, so the votes are stored at once; otherwise a restart
    // would make them again with other times.
    save();
}

// Returns a copy, so the caller can read it after the lock is gone.
QList<StockPickStandin::Vote> StockPickStandin::votes()
{
    QMutexLocker lock(&m_mutex);
    seed();
    return m_votes;
}

// Runs one operation for a signed-in user. The names compared here must match those in
// installStockPickRoutes(); an unknown one gets an empty map. keptVoice is the stored recording's
// name, used by "sendMsg" alone.
QVariantMap StockPickStandin::answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId,
                                     const QString &fileBase, const QString &keptVoice)
{
    if (userId.isEmpty())
        return refusal(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    seed();
    if (operation == QLatin1String("viewAll"))
        return viewAll(fields, userId);
    if (operation == QLatin1String("isPart"))
        return isPart(fields, userId);
    if (operation == QLatin1String("addRoraDuro")) {
        const QVariantMap made = add(fields, userId);
        if (!made.value(QStringLiteral("success")).toBool() || !m_inviteListener)
            return made;
        // add() has just appended the new vote and the lock is still held, so the last one is the
        // right one. It is copied because m_votes may change once the lock is released.
        const Vote v = m_votes.last();
        // The invited friends hear of it once the store is free again: the listener reads it.
        lock.unlock();
        for (const QString &invitee : v.invitees)
            m_inviteListener(v.createUid, invitee, v.pickId, v.title, v.pickTime);
        return made;
    }
    if (operation == QLatin1String("didVote"))
        return didVote(fields, userId);
    if (operation == QLatin1String("getAllVoteStockPic"))
        return allVoters(fields);
    if (operation == QLatin1String("viewDetailStock"))
        return stockDetail(fields, userId);
    if (operation == QLatin1String("getVoteStockPic"))
        return stockVoters(fields);
    if (operation == QLatin1String("send"))
        return send(fields, userId);
    if (operation == QLatin1String("getPartFriend"))
        return invitees(fields, userId);
    if (operation == QLatin1String("getVoteStockView"))
        return stockView(fields, fileBase);
    if (operation == QLatin1String("sendMsg"))
        return sendComment(fields, userId, keptVoice);
    if (operation == QLatin1String("deleteVoteStockView"))
        return deleteComment(fields, userId);
    return {};
}

// Does the part that needs the whole request, namely storing an uploaded recording, and leaves the
// rest to the other answer().
QVariantMap StockPickStandin::answer(const QString &operation, const StandinRequest &request)
{
    QString kept;
    if (operation == QLatin1String("sendMsg") && request.field(QStringLiteral("type")) == QLatin1String("voice")) {
        // Only the pointer is fetched under the lock. The upload is then written without holding
        // up other requests, and the lock must be free again because the other answer() takes it
        // too.
        std::shared_ptr<VoiceFileStore> files;
        {
            QMutexLocker lock(&m_mutex);
            files = m_files;
        }
        // Checked here as well as in the other answer(), so that no recording is stored for
        // someone who is not signed in.
        if (request.sessionUserId.isEmpty())
            return refusal(QStringLiteral("请先登录"));
        if (!files)
            return refusalMessage(QStringLiteral("暂不支持语音"));
        kept = files->keepUpload(request);
        if (kept.isEmpty())
            return refusalMessage(QStringLiteral("语音上传失败"));
    }
    return answer(operation, request.fields(), request.sessionUserId,
                  QStringLiteral("http://127.0.0.1:%1").arg(request.port), kept);
}

void StockPickStandin::setFiles(std::shared_ptr<VoiceFileStore> files)
{
    QMutexLocker lock(&m_mutex);
    m_files = std::move(files);
}

// Hands out a copy of the list. An unknown vote gives an empty one.
QList<StockPickStandin::StockComment> StockPickStandin::commentsOf(qint64 pickId, const QString &fullcode)
{
    QMutexLocker lock(&m_mutex);
    seed();
    const Vote *v = find(QString::number(pickId));
    return v ? stockComments(*v, fullcode) : QList<StockComment>{};
}

// Lists votes by "type": "new" and "hot" take all of them, "my" the user's own, "friend" those
// raised by friends, "part" those the user was invited to or voted in. Unlike voterPage(), it
// refuses a page that is missing, no number or below 1.
QVariantMap StockPickStandin::viewAll(const QMap<QString, QString> &fields, const QString &userId)
{
    const QString type = fields.value(QStringLiteral("type"));
    bool ok = false;
    const int page = fields.value(QStringLiteral("page")).toInt(&ok);
    if (!ok || page < 1)
        return refusal(QStringLiteral("参数错误"));
    const QStringList friends = friendsOf(userId);
    // Points into m_votes, which holds good because the lock is kept and nothing is added to the
    // list until the reply is built.
    QList<const Vote *> chosen;
    for (const Vote &v : m_votes) {
        bool take = false;
        if (type == QLatin1String("new") || type == QLatin1String("hot"))
            take = true;
        else if (type == QLatin1String("my"))
            take = v.createUid == userId;
        else if (type == QLatin1String("friend"))
            take = friends.contains(v.createUid);
        else if (type == QLatin1String("part"))
            take = v.invitees.contains(userId) || v.picks.contains(userId);
        else
            return refusal(QStringLiteral("参数错误"));
        if (take)
            chosen.append(&v);
    }
    // "hot" puts the most votes first and falls through to the time on a tie; the other types go
    // by time straight away. The id settles equal minutes, so entries do not change places between
    // one page and the next.
    std::stable_sort(chosen.begin(), chosen.end(), [&type](const Vote *a, const Vote *b) {
        if (type == QLatin1String("hot") && a->picks.size() != b->picks.size())
            return a->picks.size() > b->picks.size();
        return a->pickTime != b->pickTime ? a->pickTime > b->pickTime : a->pickId > b->pickId;
    });
    QVariantList list;
    // Page 1 starts at 0, page 2 at kPageSize. A page past the end is a success with an empty
    // list.
    for (qsizetype i = qsizetype(page - 1) * kPageSize; i < chosen.size() && list.size() < kPageSize; ++i) {
        const Vote &v = *chosen.at(i);
        list.append(QVariantMap{{QStringLiteral("createUid"), v.createUid.toLongLong()},
                                {QStringLiteral("ispart"), ispart(v, userId)},
                                {QStringLiteral("name"), nameOf(v.createUid)},
                                {QStringLiteral("pcount"), int(v.picks.size())},
                                {QStringLiteral("pickId"), v.pickId},
                                {QStringLiteral("pickTime"), v.pickTime},
                                {QStringLiteral("pickTitle"), v.title}});
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

QVariantMap StockPickStandin::isPart(const QMap<QString, QString> &fields, const QString &userId)
{
    bool ok = false;
    const qint64 id = fields.value(QStringLiteral("pickId")).toLongLong(&ok);
    if (!ok)
        return refusal(QStringLiteral("参数错误"));
    for (const Vote &v : m_votes) {
        if (v.pickId == id)
            return {{QStringLiteral("success"), true}, {QStringLiteral("ispart"), ispart(v, userId)}};
    }
    // A vote nobody raised: the asker is told so.
    return {{QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("该投票不存在")}};
}

// Raises a vote. All checks come before the first change, so a refused request leaves no trace and
// uses up no pickId.
QVariantMap StockPickStandin::add(const QMap<QString, QString> &fields, const QString &userId)
{
    const QStringList codes = splitIds(fields.value(QStringLiteral("fullcodes")));
    if (codes.size() < 2)
        return refusal(QStringLiteral("至少选择两只股票"));
    if (codes.size() > 10)
        return refusal(QStringLiteral("最多只能选择10只股票"));
    // A set drops repeats, so a smaller set means some code was given twice.
    if (QSet<QString>(codes.cbegin(), codes.cend()).size() != codes.size())
        return refusal(QStringLiteral("股票不能重复"));
    for (const QString &code : codes) {
        const bool listed = m_market && std::any_of(m_market->listing().cbegin(), m_market->listing().cend(),
                                                    [&code](const StockListingEntry &e) { return e.fdm == code && simulated_market::isStock(e); });
        if (!listed)
            return refusal(QStringLiteral("股票代码有误：") + code);
    }
    const QString title = fields.value(QStringLiteral("pickTitle")).trimmed();
    if (title.isEmpty() || title.size() > kMaxTitle)
        return refusal(QStringLiteral("标题应为1到16个字"));
    const QStringList invitees = splitIds(fields.value(QStringLiteral("partUids")));
    if (invitees.isEmpty())
        return refusal(QStringLiteral("请选择好友"));
    const QStringList friends = friendsOf(userId);
    for (const QString &id : invitees) {
        if (!friends.contains(id))
            return refusal(QStringLiteral("只能邀请你的好友"));
    }
    Vote v;
    v.pickId = m_nextPickId++;
    v.createUid = userId;
    v.title = title;
    v.pickTime = (m_market ? m_market->chinaNow() : ChinaTime::now()).toString(kPickTimeFormat);
    v.codes = codes;
    v.invitees = invitees;
    m_votes.append(v);
    // The vote is now held twice: handlers work on the copy in m_votes, while save() writes the
    // one in m_added. A change to the first has to be carried over to the second, as send() does.
    m_added.append(v);
    save();
    return {{QStringLiteral("success"), true}, {QStringLiteral("pickId"), v.pickId}};
}

// Returns a pointer into m_votes, valid only while the lock is held and the list does not grow.
// Text that is no number finds nothing, since toLongLong() would otherwise make it 0 and have it
// compared as an id.
StockPickStandin::Vote *StockPickStandin::find(const QString &pickId)
{
    bool ok = false;
    const qint64 id = pickId.toLongLong(&ok);
    for (Vote &v : m_votes) {
        if (ok && v.pickId == id)
            return &v;
    }
    return nullptr;
}

QString StockPickStandin::stockNameOf(const QString &code) const
{
    if (m_market) {
        for (const StockListingEntry &e : m_market->listing()) {
            if (e.fdm == code)
                return e.jc;
        }
    }
    return code;
}

// Starts with defaults and fills in the picture and VIP mark only when the store has the account,
// so the named creators come out with an empty "headurl" and "isVip" 0.
QVariantMap StockPickStandin::voterObject(const QString &userId) const
{
    QVariantMap o{{QStringLiteral("userId"), userId.toLongLong()}, {QStringLiteral("name"), nameOf(userId)},
                  {QStringLiteral("headurl"), QString()}, {QStringLiteral("isVip"), 0}};
    if (m_accounts) {
        if (const auto account = m_accounts->account(userId)) {
            o.insert(QStringLiteral("headurl"), account->headurl);
            o.insert(QStringLiteral("isVip"), int(account->isVip));
        }
    }
    return o;
}

// Lenient about the page: text that is no number becomes 0 and is raised to 1, so it gives the
// first page and no refusal.
QVariantList StockPickStandin::voterPage(const QStringList &voters, const QString &page) const
{
    // "" asks for the first page.
    const int number = page.isEmpty() ? 1 : std::max(1, page.toInt());
    QVariantList list;
    for (qsizetype i = qsizetype(number - 1) * kVoterPage; i < voters.size() && list.size() < kVoterPage; ++i)
        list.append(voterObject(voters.at(i)));
    return list;
}

// "pcount" counts all the voters, while "fList" holds only the first page of them; allVoters()
// serves the later pages.
QVariantMap StockPickStandin::didVote(const QMap<QString, QString> &fields, const QString &)
{
    const Vote *v = find(fields.value(QStringLiteral("pickId")));
    if (!v)
        return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("该投票不存在")}};
    QStringList names;
    for (const QString &code : v->codes) {
        names << stockNameOf(code);
    }
    return {{QStringLiteral("success"), true},
            {QStringLiteral("pcount"), int(v->picks.size())},
            {QStringLiteral("stockNames"), names.join(QStringLiteral("、"))},
            {QStringLiteral("fList"), voterPage(v->picks.keys(), QStringLiteral("1"))}};
}

QVariantMap StockPickStandin::allVoters(const QMap<QString, QString> &fields)
{
    const Vote *v = find(fields.value(QStringLiteral("pickId")));
    const QStringList voters = v ? v->picks.keys() : QStringList();
    return {{QStringLiteral("success"), true}, {QStringLiteral("fList"), voterPage(voters, fields.value(QStringLiteral("page")))}};
}

// Goes through all picks once for each stock. "stockCount" counts every voter of the stock, but
// "names" and "namesCount" cover only the asking user's friends among them. With votes by A, B and
// C and only B a friend, the count is 3 and the names are just B. An unknown vote gives a success
// with an empty list.
QVariantMap StockPickStandin::stockDetail(const QMap<QString, QString> &fields, const QString &userId)
{
    const Vote *v = find(fields.value(QStringLiteral("pickId")));
    QVariantList list;
    if (v) {
        const QStringList friends = friendsOf(userId);
        for (const QString &code : v->codes) {
            const QString name = stockNameOf(code);
            int votes = 0;
            QStringList friendNames;
            for (auto p = v->picks.begin(); p != v->picks.end(); ++p) {
                if (p->fullcode != code)
                    continue;
                ++votes;
                if (friends.contains(p.key()))
                    friendNames << nameOf(p.key());
            }
            list.append(QVariantMap{{QStringLiteral("fullcode"), code},
                                    {QStringLiteral("stockname"), name},
                                    {QStringLiteral("stockCount"), votes},
                                    {QStringLiteral("names"), friendNames.join(QLatin1Char(','))},
                                    {QStringLiteral("namesCount"), int(friendNames.size())},
                                    {QStringLiteral("pickId"), v->pickId}});
        }
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("vList"), list}};
}

QVariantMap StockPickStandin::stockVoters(const QMap<QString, QString> &fields)
{
    const Vote *v = find(fields.value(QStringLiteral("pickId")));
    QStringList voters;
    if (v) {
        const QString code = fields.value(QStringLiteral("fullcode"));
        for (auto p = v->picks.begin(); p != v->picks.end(); ++p) {
            if (p->fullcode == code)
                voters << p.key();
        }
    }
    QVariantList list = voterPage(voters, fields.value(QStringLiteral("page")));
    // toMap() returns a copy, so the changed map has to be put back. The mark is 1 for everyone
    // because this list holds only people who voted.
    for (QVariant &o : list) {
        QVariantMap m = o.toMap();
        m.insert(QStringLiteral("ispart"), 1);
        o = m;
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("fList"), list}};
}

QVariantMap StockPickStandin::invitees(const QMap<QString, QString> &fields, const QString &userId)
{
    const Vote *v = find(fields.value(QStringLiteral("pickId")));
    // Lets in the same people as ispart() with 0 or 1: the creator, the invited and those who
    // voted.
    if (!v || (v->createUid != userId && !v->invitees.contains(userId) && !v->picks.contains(userId)))
        return QVariantMap{{QStringLiteral("success"), false}};
    QVariantList list;
    for (const QString &invitee : v->invitees)
        list.append(voterObject(invitee));
    return {{QStringLiteral("success"), true}, {QStringLiteral("uList"), list}};
}

// Records the user's single vote. A vote cannot be changed afterwards, since a second one is
// refused.
QVariantMap StockPickStandin::send(const QMap<QString, QString> &fields, const QString &userId)
{
    const auto refused = [](const QString &message) {
        return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}};
    };
    Vote *v = find(fields.value(QStringLiteral("pickId")));
    if (!v)
        return refused(QStringLiteral("该投票不存在"));
    // Only the invitation list counts here; having raised the vote does not give the right to vote
    // in it.
    if (!v->invitees.contains(userId))
        return refused(QStringLiteral("你没有被邀请参与这个投票"));
    if (v->picks.contains(userId))
        return refused(QStringLiteral("你已经投过票了"));
    const QString code = fields.value(QStringLiteral("fullcode"));
    if (!v->codes.contains(code))
        return refused(QStringLiteral("该股票不在投票中"));
    // The stock's comments are seeded from the votes before this one; the reason goes after them.
    QList<StockComment> &comments = stockComments(*v, code);
    const QString reason = fields.value(QStringLiteral("viewMsg"));
    v->picks.insert(userId, Pick{code, reason});
    // A blank reason still counts as a vote but adds no comment, the same rule stockComments()
    // follows for seeded picks.
    if (!reason.trimmed().isEmpty()) {
        StockComment c;
        c.vid = m_nextVid++;
        c.userId = userId;
        c.msg = reason;
        c.sendTime = nowText();
        comments.append(c);
    }
    // Brings the saved copy of a user's vote up to date; without this the pick would be gone after
    // a restart. A seeded vote matches nothing here, as save() takes those from m_votes.
    for (Vote &added : m_added) {
        if (added.pickId == v->pickId)
            added.picks = v->picks;
    }
    save();
    return {{QStringLiteral("success"), true}};
}

QString StockPickStandin::nowText() const
{
    const QDateTime now = m_market ? m_market->chinaNow() : ChinaTime::now();
    return ChinaTime::at(now.date(), now.time()).toString(kPickTimeFormat);
}

int StockPickStandin::votesFor(const Vote &vote, const QString &code) const
{
    int votes = 0;
    for (const Pick &p : vote.picks)
        votes += p.fullcode == code;
    return votes;
}

// Returns the comments of one stock in one vote, oldest first, and generates them on the first
// call. The reference leads into m_comments, so what send() and sendComment() append is kept.
// Generating does not save; the list reaches the file with the next save().
QList<StockPickStandin::StockComment> &StockPickStandin::stockComments(const Vote &vote, const QString &code)
{
    const QString key = QStringLiteral("%1/%2").arg(vote.pickId).arg(code);
    // An existing key means the list was made before, even if it is empty now. So comments the
    // users deleted do not come back.
    auto it = m_comments.find(key);
    if (it != m_comments.end())
        return it.value();
    QList<StockComment> &list = m_comments[key];
    const int codeIndex = int(vote.codes.indexOf(code));
    if (codeIndex < 0)
        return list;
    // Taken through the same minute-exact text as the vote's time, so the two compare on equal
    // terms.
    const QDateTime now = ChinaTime::fromText(nowText(), kPickTimeFormat);
    QDateTime at = ChinaTime::fromText(vote.pickTime, kPickTimeFormat);
    const quint32 h = standinMix(quint32(vote.pickId), quint32(codeIndex + 1));
    const auto add = [&](const QString &userId, const QString &msg, const QString &voice, int seconds, int minutes) {
        at = at.addSecs(60 * minutes);
        StockComment c;
        // Each stock has sixty numbers to itself: vote 70000005, second stock, third comment gives
        // 70000005000 + 60 + 2 = 70000005062. Ten stocks stay below 1000, so the ids do not reach
        // into the next vote's. deleteComment() finds a comment by this number alone, so it must
        // not repeat.
        c.vid = vote.pickId * 1000 + codeIndex * 60 + list.size();
        c.userId = userId;
        c.msg = msg;
        c.voice = voice;
        c.seconds = seconds;
        // Each comment follows the one before by some minutes but is held back to the present. In
        // a vote raised at 10:00 and looked at by 10:12, a comment due at 10:20 shows 10:12. If
        // the clock stands before the vote's own time, that time is the limit.
        c.sendTime = std::min(at, std::max(now, ChinaTime::fromText(vote.pickTime, kPickTimeFormat))).toString(kPickTimeFormat);
        list.append(c);
    };
    // Each voter's reason for keeping the stock.
    QStringList people{vote.createUid};
    // The list of people takes in voters for any stock of the vote, while only the reasons given
    // for this stock become comments.
    for (auto p = vote.picks.begin(); p != vote.picks.end(); ++p) {
        if (!people.contains(p.key()))
            people << p.key();
        if (p->fullcode == code && !p->comment.trimmed().isEmpty())
            add(p.key(), p->comment, QString(), 0, 5 + int(standinMix(h, quint32(list.size() + 3)) % 30));
    }
    // On the seeded votes the vote's people talk about the stock they kept: a voice among it.
    if (vote.pickId >= 80000000 || votesFor(vote, code) == 0)
        return list;
    // Two to five further entries, so the voice forced at i == 1 below is always reached and every
    // seeded stock with a vote has at least one.
    const int talk = 2 + int(standinMix(h, 5) % 4);
    const QString stockName = stockNameOf(code);
    for (int i = 0; i < talk; ++i) {
        const quint32 w = standinMix(h, quint32(100 + i));
        const QString author = people.at(int(w % quint32(people.size())));
        const int minutes = 3 + int(standinMix(w, 3) % 40);
        if (i == 1 || standinMix(w, 5) % 4 == 0) {
            const bool longVoice = standinMix(w, 7) % 3 == 0;
            add(author, kVoiceWords, longVoice ? VoiceFileStore::Mp3Long : VoiceFileStore::Mp3Short, longVoice ? 25 : 3,
                minutes);
            continue;
        }
        QString text = QString::fromUtf8(kStockTalk[standinMix(w, 9) % countOf(kStockTalk)]);
        if (text.contains(QLatin1String("%1"))) {
            // A reply needs someone before it to answer.
            if (list.isEmpty() || list.last().userId == author)
                text = QString::fromUtf8(kStockTalk[0]);
            else
                text = text.arg(nameOf(list.last().userId));
        }
        // Replaced by name because arg() fills the lowest-numbered marker, and in a line without
        // "%1" that would be "%2". The reply name has already gone in above.
        text.replace(QLatin1String("%2"), stockName).replace(QLatin1String("%3"), code.toUpper());
        add(author, text, QString(), 0, minutes);
    }
    return list;
}

// Shows one page of a stock's comments, each with its author's details. The first look at a stock
// also generates its comments.
QVariantMap StockPickStandin::stockView(const QMap<QString, QString> &fields, const QString &fileBase)
{
    const Vote *v = find(fields.value(QStringLiteral("pickId")));
    if (!v)
        return refusalMessage(QStringLiteral("该投票不存在"));
    const QString code = fields.value(QStringLiteral("fullcode"));
    if (!v->codes.contains(code))
        return refusalMessage(QStringLiteral("该股票不在投票中"));
    const QList<StockComment> &all = stockComments(*v, code);
    const int votes = votesFor(*v, code);
    const int page = std::max(1, fields.value(QStringLiteral("page")).toInt());
    QVariantList list;
    for (qsizetype i = qsizetype(page - 1) * kCommentPage; i < all.size() && list.size() < kCommentPage; ++i) {
        const StockComment &c = all.at(i);
        QVariantMap o = voterObject(c.userId);
        o.insert(QStringLiteral("vid"), c.vid);
        o.insert(QStringLiteral("msg"), c.msg);
        o.insert(QStringLiteral("sendTime"), c.sendTime);
        o.insert(QStringLiteral("stockCount"), votes);
        // The address is built for each request from the port it came in on, and only the
        // recording's name is stored, so a saved comment still plays when the port changes. A
        // recording "a" of 3 seconds ends in "/?getVoice=a,3". Text comments get an empty address.
        o.insert(QStringLiteral("fUrl"), c.voice.isEmpty() ? QString()
                                                            : QStringLiteral("%1%2/?getVoice=%3,%4")
                                                                  .arg(kVoiceMarker, fileBase, c.voice)
                                                                  .arg(c.seconds));
        list.append(o);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("stockCount"), votes}, {QStringLiteral("vList"), list}};
}

// Adds a comment by the creator, an invitee or a voter; having voted is not required.
QVariantMap StockPickStandin::sendComment(const QMap<QString, QString> &fields, const QString &userId, const QString &keptVoice)
{
    Vote *v = find(fields.value(QStringLiteral("pickId")));
    if (!v)
        return refusalMessage(QStringLiteral("该投票不存在"));
    const QString code = fields.value(QStringLiteral("fullcode"));
    if (!v->codes.contains(code))
        return refusalMessage(QStringLiteral("该股票不在投票中"));
    if (ispart(*v, userId) == 2)
        return refusalMessage(QStringLiteral("你没有参与这个投票"));
    StockComment c;
    c.userId = userId;
    c.replyUid = fields.value(QStringLiteral("replyUid"));
    const QString msg = fields.value(QStringLiteral("msg"));
    if (fields.value(QStringLiteral("type")) == QLatin1String("voice")) {
        if (keptVoice.isEmpty())
            return refusalMessage(QStringLiteral("语音上传失败"));
        c.voice = keptVoice;
        // A missing or unreadable length becomes 0 and is raised to 1; anything over 60 is cut to
        // 60.
        c.seconds = std::clamp(fields.value(QStringLiteral("second")).toInt(), 1, 60);
        c.msg = kVoiceWords + msg;
    } else {
        // A reply's "回复@name:" does not count against the limit.
        static const QRegularExpression replyPrefix(QStringLiteral("^回复@[^:]*:"));
        // Only the text behind the prefix is measured, but the whole message is stored. A reply
        // holding nothing but "回复@老王看盘:" is therefore refused as empty.
        const QString own = QString(msg).remove(replyPrefix);
        if (own.trimmed().isEmpty())
            return refusalMessage(QStringLiteral("评论内容不能为空"));
        if (MarketVoteStandin::countedLength(own) > kMaxComment)
            return refusalMessage(QStringLiteral("评论超过140字"));
        c.msg = msg;
    }
    // Fetched only after all checks, and before the new comment is added, so that the generated
    // ones stand ahead of it.
    QList<StockComment> &list = stockComments(*v, code);
    c.vid = m_nextVid++;
    c.sendTime = nowText();
    list.append(c);
    save();
    return {{QStringLiteral("success"), true},
            {QStringLiteral("vid"), c.vid},
            {QStringLiteral("sendTime"), c.sendTime},
            {QStringLiteral("stockCount"), votesFor(*v, code)}};
}

// Removes the user's own comment, found by "vid" alone across all votes. Comments not generated
// yet cannot be found. Deleting a voter's reason leaves the vote itself and its count untouched.
QVariantMap StockPickStandin::deleteComment(const QMap<QString, QString> &fields, const QString &userId)
{
    bool ok = false;
    const qint64 vid = fields.value(QStringLiteral("vid")).toLongLong(&ok);
    if (!ok)
        return refusalMessage(QStringLiteral("评论不存在"));
    for (auto it = m_comments.begin(); it != m_comments.end(); ++it) {
        QList<StockComment> &list = it.value();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).vid != vid)
                continue;
            if (list.at(i).userId != userId)
                return refusalMessage(QStringLiteral("不能删除非自己的评论"));
            // The position is no longer used after the removal, because the method returns at
            // once.
            list.removeAt(i);
            save();
            return {{QStringLiteral("success"), true}, {QStringLiteral("vid"), vid}};
        }
    }
    return refusalMessage(QStringLiteral("评论不存在"));
}

// The written form of a vote; voteFrom() reads the same keys, so change both together. JSON
// numbers are doubles, which hold whole numbers exactly up to 2^53, far above these ids.
QJsonObject StockPickStandin::voteObject(const Vote &v)
{
    QJsonObject picks;
    for (auto p = v.picks.begin(); p != v.picks.end(); ++p)
        picks.insert(p.key(), QJsonObject{{QStringLiteral("fullcode"), p->fullcode}, {QStringLiteral("comment"), p->comment}});
    return QJsonObject{{QStringLiteral("pickId"), double(v.pickId)},
                       {QStringLiteral("createUid"), v.createUid},
                       {QStringLiteral("title"), v.title},
                       {QStringLiteral("pickTime"), v.pickTime},
                       {QStringLiteral("codes"), QJsonArray::fromStringList(v.codes)},
                       {QStringLiteral("invitees"), QJsonArray::fromStringList(v.invitees)},
                       {QStringLiteral("picks"), picks}};
}

// Missing fields come out empty or 0, and load() sorts out votes that are incomplete.
StockPickStandin::Vote StockPickStandin::voteFrom(const QJsonObject &o)
{
    Vote v;
    v.pickId = qint64(o.value(QStringLiteral("pickId")).toDouble());
    v.createUid = o.value(QStringLiteral("createUid")).toString();
    v.title = o.value(QStringLiteral("title")).toString();
    v.pickTime = o.value(QStringLiteral("pickTime")).toString();
    for (const QJsonValue &c : o.value(QStringLiteral("codes")).toArray())
        v.codes << c.toString();
    for (const QJsonValue &c : o.value(QStringLiteral("invitees")).toArray())
        v.invitees << c.toString();
    const QJsonObject picks = o.value(QStringLiteral("picks")).toObject();
    for (auto p = picks.begin(); p != picks.end(); ++p) {
        const QJsonObject pick = p.value().toObject();
        v.picks.insert(p.key(), Pick{pick.value(QStringLiteral("fullcode")).toString(), pick.value(QStringLiteral("comment")).toString()});
    }
    return v;
}

// Rebuilds the state from the file and moves the id counters on. Entries skipped here are gone
// from the file after the next save(), which writes everything anew from memory.
void StockPickStandin::load()
{
    const QJsonObject root = m_kept.load();
    const auto usable = [](const Vote &v) { return v.pickId > 0 && !v.createUid.isEmpty() && v.codes.size() >= 2; };
    // The seeded votes as the first start made them (a file of an older stand-in has none: they
    // are seeded at the first use then).
    if (root.contains(QStringLiteral("seededVotes"))) {
        // The key alone decides, even with an empty list, so seeding is not repeated after a
        // restart.
        m_seeded = true;
        for (const QJsonValue &value : root.value(QStringLiteral("seededVotes")).toArray())
            if (const Vote v = voteFrom(value.toObject()); usable(v))
                m_votes.append(v);
    }
    for (const QJsonValue &value : root.value(QStringLiteral("votes")).toArray()) {
        const Vote v = voteFrom(value.toObject());
        if (!usable(v))
            continue;
        m_votes.append(v);
        m_added.append(v);
        // Keeps the counter above every id read: after a vote 80000007 the next one is at least
        // 80000008.
        m_nextPickId = std::max(m_nextPickId, v.pickId + 1);
    }
    // The comments of each stock looked at, seeded ones and written ones, as they were.
    const QJsonObject comments = root.value(QStringLiteral("comments")).toObject();
    for (auto it = comments.begin(); it != comments.end(); ++it) {
        // Creates the key even when the stored list is empty, so stockComments() does not generate
        // the deleted comments again.
        QList<StockComment> &list = m_comments[it.key()];
        for (const QJsonValue &value : it.value().toArray()) {
            const QJsonObject o = value.toObject();
            StockComment c;
            c.vid = qint64(o.value(QStringLiteral("vid")).toDouble());
            c.userId = o.value(QStringLiteral("userId")).toString();
            c.replyUid = o.value(QStringLiteral("replyUid")).toString();
            c.msg = o.value(QStringLiteral("msg")).toString();
            c.sendTime = o.value(QStringLiteral("sendTime")).toString();
            c.voice = o.value(QStringLiteral("voice")).toString();
            c.seconds = o.value(QStringLiteral("seconds")).toInt();
            if (c.vid <= 0 || c.userId.isEmpty())
                continue;
            list.append(c);
            // Lower ids belong to generated comments, which are numbered from their vote and must
            // not move the counter for written ones.
            if (c.vid >= kFirstVid)
                m_nextVid = std::max(m_nextVid, c.vid + 1);
        }
    }
}

// Writes the whole state each time, not just the change. Callers hold the lock, and each calls
// this after its change is complete in memory.
void StockPickStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonArray votes;
    for (const Vote &v : m_added)
        votes.append(voteObject(v));
    QJsonArray seeded;
    // Seeded votes are picked out by their id, since m_votes also holds the users' votes, which
    // went out above from m_added.
    for (const Vote &v : m_votes)
        if (v.pickId < 80000000)
            seeded.append(voteObject(v));
    QJsonObject comments;
    for (auto it = m_comments.begin(); it != m_comments.end(); ++it) {
        QJsonArray list;
        for (const StockComment &c : it.value())
            list.append(QJsonObject{{QStringLiteral("vid"), double(c.vid)},
                                    {QStringLiteral("userId"), c.userId},
                                    {QStringLiteral("replyUid"), c.replyUid},
                                    {QStringLiteral("msg"), c.msg},
                                    {QStringLiteral("sendTime"), c.sendTime},
                                    {QStringLiteral("voice"), c.voice},
                                    {QStringLiteral("seconds"), c.seconds}});
        comments.insert(it.key(), list);
    }
    QJsonObject root{{QStringLiteral("votes"), votes}, {QStringLiteral("comments"), comments}};
    // Written only once seeding has been done, because load() takes the key as a sign that it need
    // not happen again.
    if (m_seeded)
        root.insert(QStringLiteral("seededVotes"), seeded);
    m_kept.save(root);
}

// Creates the store and registers its routes, then returns it so the caller can still give it the
// voice files through setFiles().
std::shared_ptr<StockPickStandin> installStockPickRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                         std::shared_ptr<SimulatedMarket> market, const QString &statePath)
{
    auto store = std::make_shared<StockPickStandin>(std::move(accounts), std::move(market), statePath);
    // This store answers "isPart" for the message centre as well (it replaces an earlier route).
    const QList<QPair<QString, const char *>> routes = {
        {kPickServlet, "viewAll"},         {kPickServlet, "isPart"},         {kOppServlet, "addRoraDuro"},
        {kPickServlet, "didVote"},         {kPickServlet, "getAllVoteStockPic"}, {kOppServlet, "viewDetailStock"},
        {kPickServlet, "getVoteStockPic"}, {kPickServlet, "send"},            {kOppServlet, "getPartFriend"},
        {kOppServlet, "getVoteStockView"}, {kOppServlet, "sendMsg"}, {kOppServlet, "deleteVoteStockView"}};
    for (const auto &[servlet, op] : routes) {
        const QString name = QString::fromLatin1(op);
        // Each handler holds its own share of the store, which therefore lives as long as the
        // routes do, even if the caller drops the returned pointer.
        server.addRoute(kPickBase, servlet, name, [store, name](const StandinRequest &r) {
            return StandinReply::json(standinpictures::withAvatarAddresses(store->answer(name, r), r.port));
        });
    }
    return store;
}
