/*
 * Answers the favourites requests of a signed-in user: which kinds of favourite they have, the
 * records of a kind page by page, whether an item is a favourite, adding, deleting, and the
 * picture of each kind. Community favourites (ftype "2") are added, listed and deleted on the
 * community board, while newspaper and hot-spot favourites are records in one list per account.
 * The handlers reach those lists through recordsOf, which makes a list on first use and seeds it
 * for the demo account. Each list runs newest first, and the handlers depend on that order instead
 * of sorting. A handler that changes a list calls save afterwards, which writes all lists and the
 * last id for load to read at the next start.
 */
#include "FavoritesStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "CommunityStore.h"
#include "HotspotStandin.h"
#include "NewspaperStandin.h"
#include "StandinCommon.h"
#include "StandinServer.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>

namespace {

const QString kFavoritesBase = QStringLiteral("/qmx/");
// The kind whose favourites live on the community board; the add, delete and overview handlers
// branch on it before they touch the record lists.
const QString kCommunityFtype = QStringLiteral("2");
const QString kFavoritesServlet = QStringLiteral("favorites");
const QString kFavoritesLogoServlet = QStringLiteral("favorites/logo");
constexpr int kFavoritesPageSize = 10;
// The demo account's seeded newspaper articles and hot-spot articles.
constexpr int kSeededArticles = 25;
// Taken from every third article, so all 15 are reached only when the hot-spot list has at least
// 43 entries (indexes 0, 3, ... 42).
constexpr int kSeededHeadlines = 15;

QString typeName(const QString &ftype)
{
    // Anything but "1" and "2" gets the last name, so the caller has to pass a known kind; the one
    // caller loops over "1", "2" and "3".
    if (ftype == QLatin1String("1"))
        return QStringLiteral("报纸收藏");
    if (ftype == QLatin1String("2"))
        return QStringLiteral("社区收藏");
    return QStringLiteral("头条收藏");
}

// Paints a coloured rounded tile with a white line drawing on it and returns it as PNG bytes.
// ftype must be at least 1, since a smaller value would give a negative colour index; the logo
// route checks for 1 to 3 before it calls this.
QByteArray drawTypeLogo(int ftype)
{
    static const QColor colours[] = {QColor(196, 120, 60), QColor(60, 170, 110), QColor(220, 70, 60)};
    QImage img(75, 75, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colours[(ftype - 1) % 3]);
    p.drawRoundedRect(QRectF(2, 2, 71, 71), 14, 14);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (ftype == 1) { // a newspaper
        p.drawRect(QRectF(20, 18, 35, 40));
        p.drawLine(QPointF(26, 28), QPointF(49, 28));
        p.drawLine(QPointF(26, 37), QPointF(49, 37));
        p.drawLine(QPointF(26, 46), QPointF(40, 46));
    } else if (ftype == 2) { // a speech bubble
        p.drawRoundedRect(QRectF(16, 18, 43, 30), 8, 8);
        p.drawLine(QPointF(28, 48), QPointF(24, 58));
        p.drawLine(QPointF(24, 58), QPointF(36, 48));
    } else { // a flame
        QPainterPath flame;
        flame.moveTo(37, 14);
        flame.cubicTo(52, 30, 54, 42, 47, 54);
        flame.cubicTo(42, 61, 31, 61, 27, 53);
        flame.cubicTo(22, 42, 31, 33, 37, 14);
        p.drawPath(flame);
    }
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return png;
}

// A post or favourite id: digits only (no sign, no "/" or ".."), not zero.
std::optional<qint64> wholeId(const QString &text)
{
    // 18 digits always fit a qint64, while 19 may not, so the conversion below cannot overflow.
    // The test for codes under 128 is needed because isDigit also accepts the digits of other
    // scripts. The empty text is tested on its own because all_of is true for it.
    if (text.isEmpty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    // Leading zeros are accepted, so "007" gives 7, while "000" gives 0 and is turned down.
    const qint64 id = text.toLongLong();
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// The post a community favourite is added for: the key is its squareId; an older client may have
// put it only into the params' "squareId".
std::optional<qint64> squareIdOf(const StandinRequest &r)
{
    if (const auto id = wholeId(r.field(QStringLiteral("fkey"))))
        return id;
    // Text that is not JSON, or not an object, ends as an empty map and an empty squareId, which
    // wholeId turns into no value, so bad params need no check of their own.
    const QVariant params = QJsonDocument::fromJson(r.field(QStringLiteral("params")).toUtf8()).toVariant();
    const QVariant squareId = params.toMap().value(QStringLiteral("squareId"));
    return wholeId(squareId.toString());
}

// Gives the JSON as text because a record's params is a string: seeded records then look like
// added ones, whose params are stored just as the request sent them.
QString json(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact));
}

// The start of an article as a favourite shows it: the first 50 characters, up to a line break,
// and "...".
QString excerpt(const QString &text)
{
    // A text of up to 51 characters stays whole: 51 characters remain 51, while 52 are cut to 50.
    // The dots are added in either case, so an empty text, or one that starts with a line break,
    // gives just "...".
    QString cut = text.size() > 51 ? text.left(50) : text;
    if (const qsizetype feed = cut.indexOf(QLatin1Char('\n')); feed >= 0)
        cut = cut.left(feed);
    return cut + QStringLiteral("...");
}

// The form a record has in a reply: recordId goes out as text, although save writes it to the file
// as a number, and params stays a JSON string inside the JSON.
QVariantMap recordMap(const FavoritesStandin::Record &r)
{
    return QVariantMap{{QStringLiteral("recordId"), QString::number(r.recordId)},
                       {QStringLiteral("createTime"), r.createTime},
                       {QStringLiteral("fkey"), r.fkey},
                       {QStringLiteral("ftype"), r.ftype},
                       {QStringLiteral("userId"), r.userId},
                       {QStringLiteral("params"), r.params}};
}

} // namespace

// Loads in the constructor, so that saved lists are in m_records before recordsOf is first asked;
// a demo account found there is not seeded again.
FavoritesStandin::FavoritesStandin(std::shared_ptr<AccountStore> accounts, const QString &filePath)
    : m_accounts(std::move(accounts)), m_kept(filePath)
{
    load();
}

// Finds the account's list, or makes it on first use: empty for an ordinary or unknown user,
// seeded for the demo account. The reference points into m_records, so a caller edits the list in
// place and then has to call save. The newspapers and hot-spot sources must be attached before the
// demo account's first call, because the list made then is kept, even if it is empty.
QList<FavoritesStandin::Record> &FavoritesStandin::recordsOf(const QString &userId)
{
    auto it = m_records.find(userId);
    if (it == m_records.end()) {
        QList<Record> records;
        const auto account = m_accounts ? m_accounts->account(userId) : std::nullopt;
        if (account && account->userAccount == AccountStore::DemoAccount)
            seedDemo(userId, records);
        // The list goes into the map before save, because save writes what m_records holds. An
        // empty new list is not written at this point, so merely looking at favourites does not
        // touch the file.
        it = m_records.insert(userId, records);
        // The seed is made once: its times and ids stay what they were at the first start.
        if (!records.isEmpty())
            save();
    }
    return *it;
}

// Collects newspaper and hot-spot articles with made-up times, sorts them oldest first to hand out
// rising ids, then turns the list round to the newest-first order the handlers expect. A source
// that is not attached simply adds nothing.
void FavoritesStandin::seedDemo(const QString &userId, QList<Record> &records)
{
    const QDateTime now = ChinaTime::now();
    QList<Record> all;
    // Newspaper articles: of the papers the account reads first, a paper after another, then of
    // other papers (none of its own); one about every 14 hours over the last two weeks.
    if (m_newspapers) {
        const QStringList reads = m_newspapers->subscriptionsOf(userId);
        // Grouped by paper number; a QMap iterates in key order, so the choice below does not
        // depend on the order in which the papers first turn up.
        QMap<int, QList<NewspaperStandin::PlacedArticle>> read, others;
        for (const NewspaperStandin::PlacedArticle &a : m_newspapers->lastingArticles()) {
            if (a.owner != userId)
                (reads.contains(QString::number(a.paper)) ? read : others)[a.paper].append(a);
        }
        QList<NewspaperStandin::PlacedArticle> chosen;
        // Each round takes the next article of each paper read. With three articles in paper A and
        // one in paper B the order is A1, B1, A2, A3.
        for (int round = 0; chosen.size() < kSeededArticles; ++round) {
            const qsizetype before = chosen.size();
            for (const auto &articles : std::as_const(read))
                if (round < articles.size() && chosen.size() < kSeededArticles)
                    chosen.append(articles.at(round));
            // A round that adds nothing means the papers read are used up; without this exit the
            // loop would never end when they hold fewer than 25 articles.
            if (chosen.size() == before)
                break;
        }
        // Fills what is left of the 25 from the other papers, using up one paper before going on
        // to the next.
        for (const auto &articles : std::as_const(others))
            for (const NewspaperStandin::PlacedArticle &a : articles)
                if (chosen.size() < kSeededArticles)
                    chosen.append(a);
        for (qsizetype i = 0; i < chosen.size(); ++i) {
            const NewspaperStandin::PlacedArticle &a = chosen.at(i);
            Record r;
            // The key below begins with this same digit, so placement 34 and article 7 give
            // "1347". Hot-spot keys begin with "3", which keeps the two seeded kinds apart where a
            // lookup compares fkey alone.
            r.ftype = QStringLiteral("1");
            // As the article screen keys it: its placement, then the article.
            r.fkey = QStringLiteral("1%1%2").arg(a.placement).arg(a.article);
            // The first article is dated half an hour ago and each further one 14 hours earlier;
            // the 25th (i = 24) falls 336 hours, or 14 days, before the first.
            r.createTime = now.addSecs(-qint64(i) * 14 * 3600 - 1800).toString(ChinaTime::stampFormat());
            r.params = json(QVariantMap{{"title", a.title},
                                        {"content", excerpt(a.content)},
                                        {"articleTitle", a.title},
                                        {"articleId", QString::number(a.article)},
                                        {"paperId", QString::number(a.paper)},
                                        {"paperRelArticleId", QString::number(a.placement)},
                                        {"pview", "ArticleController"},
                                        {"cls", "ArticleController"},
                                        {"pkg", ""}});
            all.append(r);
        }
    }
    // Hot-spot articles, every third of the list, each kept a few minutes after it came out.
    if (m_hotspot) {
        const QList<QVariantMap> articles = m_hotspot->articles(QString());
        // i walks the article list in steps of three, while n counts the records made and spaces
        // out their times.
        for (qsizetype i = 0, n = 0; i < articles.size() && n < kSeededHeadlines; i += 3, ++n) {
            const QVariantMap &a = articles.at(i);
            const QString articleId = a.value(QStringLiteral("articleId")).toString();
            const QDateTime published = ChinaTime::fromText(a.value(QStringLiteral("publishTime")).toString());
            // Ten minutes after publication plus one minute per record: 10 minutes for the first,
            // 24 for the fifteenth. An article without a readable time counts as kept now.
            QDateTime kept = published.isValid() ? published.addSecs(600 + n * 60) : now;
            // A favourite must not lie in the future, so an article that has only just come out,
            // or is dated ahead, is put n + 1 minutes before now instead.
            if (kept > now)
                kept = now.addSecs(-60 * (n + 1));
            Record r;
            r.ftype = QStringLiteral("3");
            r.fkey = QStringLiteral("3") + articleId;
            r.createTime = kept.toString(ChinaTime::stampFormat());
            r.params = json(QVariantMap{{"title", a.value(QStringLiteral("title"))},
                                        {"content", excerpt(a.value(QStringLiteral("lead")).toString())},
                                        {"articleId", articleId},
                                        {"pview", "HotspotArticleVC"},
                                        {"cls", "HotspotArticleVC"},
                                        {"pkg", ""}});
            all.append(r);
        }
    }
    // Times are compared as text, here and in the paging, so the stamp format has to sort as time
    // does. Going oldest first makes ids rise with time, so the newest record gets the highest id,
    // as it does when records are added later.
    std::stable_sort(all.begin(), all.end(), [](const Record &a, const Record &b) { return a.createTime < b.createTime; });
    for (Record &r : all) {
        r.userId = userId;
        r.recordId = nextRecordId();
    }
    // Reversing, rather than sorting again by time, also puts records of the same second in
    // falling id order, which the paging cursor needs.
    std::reverse(all.begin(), all.end());
    records = all;
}

// Fills m_records from the kept file. Missing fields read as 0 or empty, so an empty root leaves
// no lists and the counter unchanged. Records keep their order in the file, which is the
// newest-first order save wrote.
void FavoritesStandin::load()
{
    const QJsonObject root = m_kept.load();
    // The counter is stored besides the records because the highest id may have belonged to a
    // record deleted since; the records alone would not show that it was used.
    m_lastRecordId = std::max<qint64>(m_lastRecordId, root.value(QStringLiteral("lastRecordId")).toInteger());
    const QJsonObject users = root.value(QStringLiteral("records")).toObject();
    for (auto it = users.begin(); it != users.end(); ++it) {
        QList<Record> records;
        for (const QJsonValue &v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            Record r;
            r.recordId = o.value(QStringLiteral("recordId")).toInteger();
            r.createTime = o.value(QStringLiteral("createTime")).toString();
            r.fkey = o.value(QStringLiteral("fkey")).toString();
            r.ftype = o.value(QStringLiteral("ftype")).toString();
            r.params = o.value(QStringLiteral("params")).toString();
            // The user id is the key of the list in the file; save does not repeat it in each
            // record.
            r.userId = it.key();
            // A record without a positive id or a key is dropped: it could not be addressed, and
            // the paging reads id 0 as no cursor.
            if (r.recordId <= 0 || r.fkey.isEmpty())
                continue;
            // Raises the counter if the file's own value is missing or lower than an id in use, so
            // that new ids do not collide with loaded ones.
            m_lastRecordId = std::max(m_lastRecordId, r.recordId);
            records.append(r);
        }
        // An empty list is inserted too. A demo account that deleted all its favourites is
        // therefore found by recordsOf and not seeded afresh after a restart.
        m_records.insert(it.key(), records);
    }
}

// Writes the lists of all accounts at once, whichever one changed. Without a file to keep them in
// it does nothing, and the lists last as long as the object.
void FavoritesStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonObject users;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        QJsonArray records;
        for (const Record &r : it.value())
            records.append(QJsonObject{{QStringLiteral("recordId"), r.recordId},
                                       {QStringLiteral("createTime"), r.createTime},
                                       {QStringLiteral("fkey"), r.fkey},
                                       {QStringLiteral("ftype"), r.ftype},
                                       {QStringLiteral("params"), r.params}});
        users.insert(it.key(), records);
    }
    m_kept.save(QJsonObject{{QStringLiteral("lastRecordId"), m_lastRecordId},
                            {QStringLiteral("records"), users}});
}

// Creates the store and registers its routes. The handlers hold the shared pointer, so the store
// lives as long as they do; the caller gets it as well.
std::shared_ptr<FavoritesStandin> installFavoritesStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                          const QString &filePath)
{
    auto store = std::make_shared<FavoritesStandin>(accounts, filePath);
    auto base = [](const StandinRequest &r) { return QStringLiteral("http://127.0.0.1:%1%2").arg(r.port).arg(kFavoritesBase); };
    // The routes are registered by request name alone, so the servlet is checked here, along with
    // the session. The handlers take the user from the session, not from a request field.
    auto ok = [](const StandinRequest &r) { return r.servlet == kFavoritesServlet && !r.sessionUserId.isEmpty(); };
    // Returns one entry for each kind that has a favourite, in the order "1", "2", "3", with the
    // time of its newest one; a kind without any is left out.
    server.addRoute(kFavoritesBase, QStringLiteral("getMyFavorites"), [store, ok, base](const StandinRequest &r) {
        if (!ok(r))
            return StandinReply::json(refusalMessage(QStringLiteral("请先登录")));
        QVariantList list;
        for (const QString &ftype : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            QString newestTime;
            if (ftype == kCommunityFtype) {
                // The board's list is newest first.
                const auto posts = store->community() ? store->community()->favorites(r.sessionUserId) : QList<CommunityStore::Favorite>();
                if (posts.isEmpty())
                    continue;
                newestTime = posts.first().favorTime;
            } else {
                const QList<FavoritesStandin::Record> &records = store->recordsOf(r.sessionUserId);
                // The first match is the newest because the list is newest first.
                const auto newest = std::find_if(records.begin(), records.end(), [&](const auto &x) { return x.ftype == ftype; });
                if (newest == records.end())
                    continue;
                newestTime = newest->createTime;
            }
            list.append(QVariantMap{{QStringLiteral("id"), ftype},
                                    {QStringLiteral("ftype"), ftype},
                                    {QStringLiteral("favName"), typeName(ftype)},
                                    {QStringLiteral("flogo"), base(r) + kFavoritesLogoServlet + QStringLiteral(".do?ftype=") + ftype},
                                    {QStringLiteral("userId"), r.sessionUserId},
                                    {QStringLiteral("createTime"), newestTime}});
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("list"), list}});
    });
    // Returns up to ten records of one kind that are older than the cursor. For the next page the
    // request gives the time and recordId of the last record it received.
    server.addRoute(kFavoritesBase, QStringLiteral("getMyFavoritesRecordList"), [store, ok](const StandinRequest &r) {
        if (!ok(r))
            return StandinReply::json(refusalMessage(QStringLiteral("请先登录")));
        const QString ftype = r.field(QStringLiteral("ftype"));
        // A missing or unreadable id becomes 0, which means that the cursor is the time alone.
        const qint64 cursorId = r.field(QStringLiteral("recordId")).toLongLong();
        QString cursorTime = r.field(QStringLiteral("time"));
        // Fourteen nines sort after any real yyyyMMddHHmmss stamp, so a request without a time
        // starts at the newest record.
        if (cursorTime.isEmpty())
            cursorTime = QStringLiteral("99999999999999");
        QVariantList list;
        for (const FavoritesStandin::Record &x : store->recordsOf(r.sessionUserId)) {
            if (x.ftype != ftype)
                continue;
            // Newest first: what lies after the cursor is older, or as old with a smaller id.
            const bool older = x.createTime < cursorTime || (x.createTime == cursorTime && (cursorId == 0 || x.recordId < cursorId));
            // With a cursor of time T and id 40, a record of time T passes with id 39 but not with
            // 40 or 41; with id 0, all records of time T pass. The second test leaves out the
            // cursor's own record even if the time sent is later than the one stored.
            if (!older || (cursorId != 0 && x.recordId == cursorId))
                continue;
            list.append(recordMap(x));
            if (list.size() == kFavoritesPageSize)
                break;
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("list"), list}});
    });
    // Searches the account's record list by fkey alone, whatever the ftype; recordId is empty when
    // nothing matches.
    server.addRoute(kFavoritesBase, QStringLiteral("isFavor"), [store, ok](const StandinRequest &r) {
        if (!ok(r))
            return StandinReply::json(refusalMessage(QStringLiteral("请先登录")));
        const QString fkey = r.field(QStringLiteral("fkey"));
        const QList<FavoritesStandin::Record> &records = store->recordsOf(r.sessionUserId);
        const auto it = std::find_if(records.begin(), records.end(), [&](const auto &x) { return x.fkey == fkey; });
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("isFavor"), it != records.end()},
                                              {QStringLiteral("recordId"), it != records.end() ? QString::number(it->recordId) : QString()}});
    });
    server.addRoute(kFavoritesBase, QStringLiteral("addMyFavoritesRecord"), [store, ok](const StandinRequest &r) {
        if (!ok(r))
            return StandinReply::json(refusalMessage(QStringLiteral("请先登录")));
        const QString ftype = r.field(QStringLiteral("ftype"));
        const QString fkey = r.field(QStringLiteral("fkey"));
        // fkey must be filled in for a community post as well, so squareIdOf falls back on the
        // params only when fkey is present but not a whole id.
        if ((ftype != QLatin1String("1") && ftype != QLatin1String("2") && ftype != QLatin1String("3")) || fkey.isEmpty())
            return StandinReply::json(refusalMessage(QStringLiteral("收藏数据有误")));
        if (ftype == kCommunityFtype) {
            CommunityStore *board = store->community();
            const std::optional<qint64> squareId = squareIdOf(r);
            // The post has to exist before it is added; a board that is not attached gets the same
            // refusal.
            if (!board || !squareId || !board->post(*squareId))
                return StandinReply::json(refusalMessage(QStringLiteral("贴子不存在")));
            // Twice is one favourite: the second add answers the first one's id.
            board->addFavorite(r.sessionUserId, *squareId);
            const std::optional<qint64> favorId = board->favoriteIdOf(r.sessionUserId, *squareId);
            if (!favorId)
                return StandinReply::json(refusalMessage(QStringLiteral("收藏失败")));
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("recordId"), QString::number(*favorId)}});
        }
        QList<FavoritesStandin::Record> &records = store->recordsOf(r.sessionUserId);
        const auto it = std::find_if(records.begin(), records.end(), [&](const auto &x) { return x.fkey == fkey; });
        // Adding the same key again answers the existing id and leaves the record's time, params
        // and place in the list unchanged.
        if (it != records.end())
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("recordId"), QString::number(it->recordId)}});
        FavoritesStandin::Record x;
        x.recordId = store->nextRecordId();
        // Must stay in the form the seeded times and the paging's fourteen-digit limit use, since
        // they are compared as text.
        x.createTime = ChinaTime::now().toString(QStringLiteral("yyyyMMddHHmmss"));
        x.fkey = fkey;
        x.ftype = ftype;
        x.userId = r.sessionUserId;
        x.params = r.field(QStringLiteral("params"));
        // Put in front to keep the list newest first; appended, it would be missed as the newest
        // of its kind and come out of order in the pages.
        records.prepend(x);
        store->save();
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("recordId"), QString::number(x.recordId)}});
    });
    server.addRoute(kFavoritesBase, QStringLiteral("deleteRecords"), [store, ok](const StandinRequest &r) {
        if (!ok(r))
            return StandinReply::json(refusalMessage(QStringLiteral("请先登录")));
        const QString ftype = r.field(QStringLiteral("ftype"));
        // Empty parts are skipped, so "12,,15" gives the two ids 12 and 15.
        const QStringList ids = r.field(QStringLiteral("recordIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (ftype == kCommunityFtype) {
            // The ids are the board's favorIds; removeFavoriteById matches the session user's only.
            CommunityStore *board = store->community();
            // One removed favourite is enough for success; ids that are malformed or match nothing
            // are passed over, and the refusal comes only when none was removed.
            bool removed = false;
            for (const QString &id : ids) {
                const std::optional<qint64> favorId = wholeId(id);
                if (board && favorId && board->removeFavoriteById(r.sessionUserId, *favorId))
                    removed = true;
            }
            return StandinReply::json(removed ? QVariantMap{{QStringLiteral("success"), true}} : refusalMessage(QStringLiteral("该记录已不存在")));
        }
        // Only the user's own records: the store is per account, so another user's ids match nothing.
        QList<FavoritesStandin::Record> &records = store->recordsOf(r.sessionUserId);
        const qsizetype before = records.size();
        // Both the kind and the id must match. Ids are compared as text, so "012" does not match
        // record 12.
        records.removeIf([&](const auto &x) { return x.ftype == ftype && ids.contains(QString::number(x.recordId)); });
        // If the size is unchanged nothing was deleted, so the request is refused and the file is
        // not rewritten.
        if (records.size() == before)
            return StandinReply::json(refusalMessage(QStringLiteral("该记录已不存在")));
        store->save();
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });
    // Does not ask for a session, unlike the other routes; the picture depends on ftype alone.
    server.addRoute(kFavoritesBase, kFavoritesLogoServlet, [](const StandinRequest &r) {
        bool okNum = false;
        const int ftype = r.field(QStringLiteral("ftype")).toInt(&okNum);
        // Keeps ftype within the three colours and drawings drawTypeLogo has; a missing or
        // non-numeric value gets the same 404.
        if (!okNum || ftype < 1 || ftype > 3)
            return StandinReply::json(refusalMessage(QStringLiteral("no such logo")), 404);
        return StandinReply::raw(drawTypeLogo(ftype), "image/png");
    });
    return store;
}
