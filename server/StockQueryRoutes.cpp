/*
 * Serves two routes: one lists a user's stock searches as message rows, the other stores a new
 * search for the session user. Listing makes up past searches from hashes of the user id, adds the
 * stored ones, sorts them by time and cuts one page below the client's cursor. Storing checks the
 * codes against the market's listing, appends under the mutex and, when a file is kept, writes it
 * at once. The file is read once, at construction, and every later save rewrites it from memory.
 */
#include "StockQueryRoutes.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "market/StockListing.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace {

// Stands in for an empty watch list. recordsOf still drops those the market does not list.
const QStringList &queryFallbackCodes()
{
    static const QStringList codes = {QStringLiteral("sh600000"), QStringLiteral("sz000001"),
                                      QStringLiteral("sh601318"), QStringLiteral("sz000002")};
    return codes;
}

// A number that depends only on the user and the slot.
quint32 querySeedOf(const QString &userId, int slot)
{
    const QByteArray digest = QCryptographicHash::hash((userId + QStringLiteral("#q") + QString::number(slot)).toUtf8(),
                                                       QCryptographicHash::Md5);
    // The first four digest bytes, highest first: 01 02 03 04 gives 0x01020304. The quint8 casts
    // matter where char is signed, as a byte above 127 would otherwise spread ones over the higher
    // bits.
    return quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 | quint32(quint8(digest[2])) << 8
           | quint32(quint8(digest[3]));
}

} // namespace

StockQueryLog::StockQueryLog(std::shared_ptr<AccountStore> accounts, std::shared_ptr<const SimulatedMarket> market,
                             const QString &filePath)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_kept(filePath)
{
    // Needs m_market, which the initializer list has set by now; the listing is scanned only this
    // once.
    m_nested = nestedPair();
    const QJsonObject saved = m_kept.load().value(QStringLiteral("searches")).toObject();
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        for (const QJsonValue &v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            Search search{o.value(QStringLiteral("id")).toString(),
                          ChinaTime::toChina(QDateTime::fromString(o.value(QStringLiteral("at")).toString(), Qt::ISODate)),
                          {}};
            // Codes the market does not list are dropped here, and a search left without codes, id
            // or valid time is dropped below. The next save then removes them from the file too.
            for (const QJsonValue &code : o.value(QStringLiteral("codes")).toArray())
                if (!named(code.toString()).isEmpty())
                    search.codes << code.toString();
            if (!search.id.isEmpty() && search.at.isValid() && !search.codes.isEmpty())
                m_saved[it.key()].append(search);
        }
    }
}

// Writes the searches of all users, not just the changed one. addSearch calls it with m_mutex
// held, so it must not lock again.
void StockQueryLog::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonObject saved;
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        QJsonArray searches;
        for (const Search &s : it.value())
            searches.append(QJsonObject{{QStringLiteral("id"), s.id},
                                        {QStringLiteral("at"), s.at.toString(Qt::ISODate)},
                                        {QStringLiteral("codes"), QJsonArray::fromStringList(s.codes)}});
        saved.insert(it.key(), searches);
    }
    m_kept.save(QJsonObject{{QStringLiteral("searches"), saved}});
}

// Finds a listed name that contains another listed name and returns the codes as {inner, outer},
// or nothing when there is no such pair. Names under two characters are left out.
QStringList StockQueryLog::nestedPair() const
{
    if (!m_market)
        return {};
    QHash<QString, QString> byName;
    for (const StockListingEntry &e : m_market->listing())
        if (e.jc.size() >= 2)
            byName.insert(e.jc, e.fdm);
    for (const StockListingEntry &e : m_market->listing()) {
        // A shorter listed name inside this one.
        for (qsizetype len = e.jc.size() - 1; len >= 2; --len)
            for (qsizetype at = 0; at + len <= e.jc.size(); ++at) {
                const auto inner = byName.constFind(e.jc.mid(at, len));
                if (inner != byName.cend())
                    return {*inner, e.fdm};
            }
    }
    return {};
}

QString StockQueryLog::named(const QString &code) const
{
    const StockListingEntry *e = m_market ? m_market->entry(code) : nullptr;
    if (!e || e->jc.isEmpty())
        return QString();
    // Both values go into one arg call, so a "%2" inside a stock name would not be replaced.
    return QStringLiteral("%1(%2)").arg(e->jc, code.toUpper());
}

// Unlisted codes and repeated names are left out of the content. msgTime has a fixed width with
// the year first, which lets the sorting and paging below compare it as plain text.
QVariantMap StockQueryLog::record(const QString &userId, const QString &id, const QDateTime &at,
                                  const QStringList &codes) const
{
    QStringList names;
    for (const QString &code : codes) {
        const QString n = named(code);
        if (!n.isEmpty() && !names.contains(n))
            names << n;
    }
    const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(userId) : std::nullopt;
    return {{QStringLiteral("msgId"), id},
            {QStringLiteral("msgType"), QStringLiteral("ss")},
            {QStringLiteral("tpType"), 3},
            {QStringLiteral("msgLevel"), 0},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("fromUid"), userId},
            {QStringLiteral("msgTime"), at.toString(QStringLiteral("yyyyMMddHHmmss"))},
            {QStringLiteral("title"), QStringLiteral("%1 查询了股票").arg(a ? a->name : userId)},
            {QStringLiteral("content"), names.join(QLatin1Char(','))}};
}

QVariantList StockQueryLog::recordsOf(const QString &userId, const QDateTime &now) const
{
    QVariantList list;
    const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(userId) : std::nullopt;
    // A missing account store ends here as well, so m_accounts can be dereferenced below.
    if (!a)
        return list;
    // Made up for the stand-in's own people and the first demo account's own history only: an
    // account someone signs in as has looked up what it saved, nothing more.
    const bool madeUp = !m_accounts->signsIn(userId) || friend_index::isFirstDemoAccount(*m_accounts, userId);
    QStringList codes;
    for (const QString &code : (!madeUp ? QStringList() : a->watchList.isEmpty() ? queryFallbackCodes() : a->watchList))
        if (!named(code).isEmpty())
            codes << code;
    const QDate today = now.date();
    // Without a pair there is nothing to place, so it counts as done from the start.
    bool nestedDone = m_nested.size() != 2;
    for (int day = 0; day < Days && !codes.isEmpty(); ++day) {
        // The slot is the distance from today, not the date, so the made-up pattern moves along
        // with the calendar. Each day gets 0 to 2 searches.
        const quint32 daySeed = querySeedOf(userId, day);
        const int count = int(daySeed % 3);
        for (int i = 0; i < count; ++i) {
            const quint32 s = querySeedOf(userId, day * 10 + i + 1);
            // Different bits of the one number give hour, minute and second, between 09:00:00 and
            // 20:59:59. With s % 12 equal to 5 the hour is 14.
            const QDateTime at(today.addDays(-day), QTime(9 + int(s % 12), int((s >> 8) % 60), int((s >> 16) % 60)),
                               now.timeZone());
            // A search of today appears only once the clock has passed its time.
            if (at >= now)
                continue;
            QStringList picked;
            const int n = 1 + int((s >> 24) % 3);
            // One to three picks, from the bits at 4, 7 and 10. The same code may come up twice;
            // record lists it once.
            for (int k = 0; k < n; ++k)
                picked << codes.at(int((s >> (4 + 3 * k)) % codes.size()));
            if (!nestedDone) {
                // Once: a name that holds another name, beside that other one.
                picked = {m_nested.at(1), m_nested.at(0)};
                nestedDone = true;
            }
            list.append(record(userId, QStringLiteral("ss%1_%2_%3").arg(userId).arg(day).arg(i), at, picked));
        }
    }
    {
        // Guards m_saved against addSearch on another thread; the sort below works on the local
        // list and needs no lock.
        QMutexLocker lock(&m_mutex);
        for (const Search &s : m_saved.value(userId))
            list.append(record(userId, s.id, s.at, s.codes));
    }
    // Newest first; rows of the same second keep their order, made-up before saved.
    std::stable_sort(list.begin(), list.end(), [](const QVariant &x, const QVariant &y) {
        return x.toMap().value(QStringLiteral("msgTime")).toString() > y.toMap().value(QStringLiteral("msgTime")).toString();
    });
    return list;
}

// Expects records newest first and takes those strictly earlier than the cursor, a msgTime text.
// Nothing sorts below an empty cursor, so that gives an empty page.
QVariantList StockQueryLog::pageOf(const QVariantList &records, const QString &cursor)
{
    QVariantList page;
    for (const QVariant &r : records) {
        if (page.size() >= PageSize)
            break;
        if (r.toMap().value(QStringLiteral("msgTime")).toString() < cursor)
            page.append(r);
    }
    return page;
}

// Codes are trimmed and lower-cased before the lookup and stored that way. Returns false and saves
// nothing if none is listed.
bool StockQueryLog::addSearch(const QString &userId, const QStringList &codes, const QDateTime &now)
{
    QStringList known;
    for (const QString &code : codes)
        if (!named(code.trimmed().toLower()).isEmpty())
            known << code.trimmed().toLower();
    if (known.isEmpty())
        return false;
    // Held through numbering, appending and saving, so two searches at once cannot take the same
    // number or write the file together.
    QMutexLocker lock(&m_mutex);
    QList<Search> &saved = m_saved[userId];
    // Numbered on from the last kept one, so that no two share an id.
    const qsizetype next = saved.isEmpty() ? 0 : saved.constLast().id.section(QLatin1Char('_'), -1).toLongLong() + 1;
    // After "ssq7_3" comes "ssq7_4". Only the part behind the last underscore is read back, so a
    // user id may contain underscores.
    saved.append({QStringLiteral("ssq%1_%2").arg(userId).arg(next), now, known});
    save();
    return true;
}

std::shared_ptr<StockQueryLog> installStockQueryRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                       std::shared_ptr<const SimulatedMarket> market,
                                                       const QString &filePath)
{
    auto log = std::make_shared<StockQueryLog>(std::move(accounts), std::move(market), filePath);
    // Both handlers hold a share of the log, so it lives as long as the routes do.
    server.addRoute(QStringLiteral("getQueryStockByUserId"), [log](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return refusalReply(QStringLiteral("请先登录"));
        // The field reads "userId~cursor"; without a "~" the cursor is empty.
        const QString field = r.field(QStringLiteral("getQueryStockByUserId"));
        const QString userId = field.section(QLatin1Char('~'), 0, 0);
        const QString cursor = field.section(QLatin1Char('~'), 1);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("msgDyList"),
                                               StockQueryLog::pageOf(log->recordsOf(userId, ChinaTime::now()), cursor)}});
    });
    server.addRoute(QStringLiteral("addSearchStock"), [log](const StandinRequest &r) {
        const QString field = r.field(QStringLiteral("addSearchStock"));
        // The field reads "codes:userId", as in "sh600000,sz000001:42". The user id is what
        // follows the last colon and must be the session user.
        const QString userId = field.section(QLatin1Char(':'), -1);
        if (r.sessionUserId.isEmpty() || userId != r.sessionUserId)
            return refusalReply();
        log->addSearch(userId, field.section(QLatin1Char(':'), 0, -2).split(QLatin1Char(','), Qt::SkipEmptyParts),
                       ChinaTime::now());
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });
    return log;
}
