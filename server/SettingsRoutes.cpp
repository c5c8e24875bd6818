/*
 * Serves the feedback board, drawn avatars, the verification chat and the secretary's spoken
 * answers about prices. FeedbackBoard holds seeded and sent items in one list, newest first,
 * behind its own mutex; findFeedBackList pages through it and addFeedBack puts new items on top.
 * Only sent items, the id counter and the verification chats' times go to the file, while the
 * seeds are made anew at each start. Items keep their picture as a path, which is turned into an
 * address for the port of each request. Questions are matched to a stock first and to fixed
 * phrases after that.
 */
#include "SettingsRoutes.h"

#include "AccountStore.h"
#include "ChatStandin.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "core/ChinaTime.h"
#include "market/StockListing.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QTimeZone>

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

const QString kSettingsApiBase = QStringLiteral("/qmx/");
const QString kQaBase = QStringLiteral("/qmxqa/");
const QString kSecretaryId = QStringLiteral("1");
const QString kSecretaryName = QStringLiteral("小秘书");

struct FeedbackAuthor {
    const char *userId;
    const char *name;
    int isVip;
};

// The stand-in users who wrote the seeded feedback.
const FeedbackAuthor kAuthors[] = {
    {"70001", "短线猎手", 0},    {"70002", "价值老张", 1},  {"70003", "稳稳的幸福", 0}, {"70004", "K线小白", 0},
    {"70005", "北向观察员", 1},  {"70006", "半仓哲学", 0},  {"70007", "打板少年", 0},   {"70008", "红利收割机", 1},
    {"70009", "复盘到深夜", 0},  {"70010", "慢牛信徒", 0},  {"70011", "港口看潮", 0},   {"70012", "一根阳线", 1},
};

// The seeded feedback and, for every other one, the operator's reply.
struct FeedbackSeed {
    // The constructor walks the seeds by index and starts over when they run out, so their order
    // decides the order on the board and who wrote what.
    const char *content;
    // Empty when the operator has not replied; it is sent as an empty "reply".
    const char *reply;
};

const FeedbackSeed kSeeds[] = {
    {"自选股能不能按涨跌幅排序？每天开盘都要自己找半天。", "您好，自选股页点表头“涨幅”即可排序，再点一次切换升降序。"},
    {"分时图在午间休市的时候会有一段空白，希望能合并掉。", ""},
    {"建议增加“条件提醒”，比如股价跌破20日均线时推送。", "感谢建议，价格提醒已在开发中，敬请期待。"},
    {"聊天里发语音偶尔没有声音，重启之后就好了。", ""},
    {"小部件只能放五只股票，能不能多放几只？😂", "小部件空间有限，五只是为了保证字不会太小，我们会继续评估。"},
    {"社区帖子里的长图点开以后不能放大，希望支持双指缩放。", ""},
    {"K线图双指缩放的时候有点卡，手机是老款的。", "已记录您的机型，下个版本会优化K线的绘制速度。"},
    {"希望夜间模式能再暗一点，晚上看盘眼睛累。", ""},
    {"“好友动态”里能不能只看我关注的股票相关的内容？", "好主意！我们会考虑在好友动态里增加按股票筛选。"},
    {"注册的时候验证码收得很慢，等了两分钟。", ""},
    {"新闻页面字体太小了，建议加一个字号调节。👍", "字号调节已加入计划，感谢您的反馈。"},
    {"能不能把大盘指数固定在首页最上面？每次都要往上翻。", ""},
    {"竞猜游戏的结果出来得有点慢，收盘后十分钟才看到。", "结果在收盘数据校对后发布，一般不超过十五分钟，请您理解。"},
    {"个股资料里的十大股东是哪一期的？最好写上日期。", ""},
    {"我用了三年了，一直很好用，希望越做越好！加油💪", "谢谢您的支持，我们会继续努力！"},
    {"语音助手问“上证指数多少”能答上来，问“大盘怎么样”就不行了。", ""},
    {"清除缓存之后头像要重新下载，流量用得有点多，能不能只清图片？", "收到，我们会考虑把头像和图片的缓存分开清理。"},
    {"建议在自选股里显示换手率。", ""},
    {"聊天记录能不能导出？想把和朋友讨论的内容存下来。", "聊天记录导出涉及隐私保护，我们正在研究合适的方式。"},
    {"行情刷新的间隔能设置吗？流量紧张的时候想调慢一点。", ""},
    {"报纸订阅之后找不到在哪里看，入口不太明显。", "订阅的报纸在左侧菜单“我的组件”里，我们会加上引导。"},
    {"今天早上九点半开盘的时候行情卡住了大概一分钟。", ""},
    {"“\"引号\"”在帖子标题里显示成了奇怪的样子，麻烦看一下。", "已修复，下个版本发布后即可正常显示。"},
    {"希望能增加港股通的行情，现在只能看沪深两市。", ""},
    {"分享到微信朋友圈的图片有点模糊。", "分享图片的清晰度已经提高，请更新到最新版本。"},
    {"老师的谈股节目能不能支持倍速播放？", ""},
    {"希望增加一个“模拟炒股”的功能，新手可以先练练手，不用真金白银去试错，这样学得更快。也希望能有排行榜，"
     "和好友比一比谁的收益更高，每周还可以有个小结，告诉我这一周哪些操作做对了、哪些做错了，最好再配上K线上的买卖点标记，"
     "这样复盘的时候一目了然。",
     "非常详细的建议，谢谢！投资游戏里已有模拟账户和排行榜，复盘小结我们会认真考虑。"},
    {"有时候登录后首页是空白的，下拉刷新才出来。", ""},
    {"反馈的回复能不能推送给我？不然不知道有人回了。", "好的，我们会在回复反馈时给您发一条消息提醒。"},
    {"整体很好用，就是希望启动再快一点。", ""},
};

// The simulated market's clock answers China's wall time without a zone: this is that moment.
QDateTime chinaMoment(const QDateTime &chinaWallTime)
{
    // Date and time are taken over unchanged and pinned to UTC+8: 09:30 becomes the moment 01:30
    // UTC. Used as it is, the value would be read in the machine's own time zone.
    return QDateTime(chinaWallTime.date(), chinaWallTime.time(), QTimeZone(8 * 3600));
}

} // namespace

// ---- the feedback board ----------------------------------------------------------------------

FeedbackBoard::FeedbackBoard(const QDateTime &chinaNow, const QString &avatarBase, const QString &filePath)
    : m_kept(filePath)
{
    // The newest seed is 95 minutes old at the start, so the board looks recent on any day and new
    // feedback lands above it.
    const QDateTime newest = chinaMoment(chinaNow).addSecs(-95 * 60);
    const int authors = int(std::size(kAuthors));
    // Item i lies i times 11 h 23 min back, plus 0 to 49 minutes: 12 h for i = 1 (37 more), 23 h
    // 10 min for i = 2 (24 more). The extra is shorter than the step, so the times keep falling.
    for (int i = 0; i < kSeedCount; ++i) {
        const FeedbackSeed &seed = kSeeds[i % int(std::size(kSeeds))];
        // 5 and the 12 authors have no common factor, so each author comes up once before the
        // first returns. Another number of authors may need another step.
        const FeedbackAuthor &author = kAuthors[(i * 5) % authors];
        // Roughly two a day, at uneven minutes.
        const QDateTime created = newest.addSecs(-qint64(i) * (11 * 3600 + 23 * 60) - (i * 37 % 50) * 60);
        const QString userId = QString::fromLatin1(author.userId);
        // Ids fall from kSeedCount to 1 as the items get older, so a newer seed has the higher id.
        // "headurl" is only a path here, as no port is known yet.
        m_items.append(QVariantMap{
            {QStringLiteral("id"), qint64(kSeedCount - i)},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("name"), QString::fromUtf8(author.name)},
            {QStringLiteral("headurl"), avatarBase + userId},
            {QStringLiteral("isVip"), author.isVip},
            {QStringLiteral("content"), QString::fromUtf8(seed.content)},
            {QStringLiteral("createTime"), timeText(created)},
            {QStringLiteral("fbType"), i % 3 == 0 ? QStringLiteral("【iOS:8.10,iPhone OS,iPhone,iPhone 6 (A1549/A1586),WIFI,version:2.1】")
                                                  : QStringLiteral("【iOS:7.12,iPhone OS,iPhone,iPhone 5s (A1453/A1533),3G/GPRS,version:2.0】")},
            {QStringLiteral("reply"), QString::fromUtf8(seed.reply)},
        });
    }
    m_nextId = kSeedCount + 1;
    const QJsonObject kept = m_kept.load();
    m_sent = kept.value(QStringLiteral("sent")).toArray().toVariantList();
    // Sent items take ids above the seeds'. The larger value wins, so a file without a counter,
    // read as 0, cannot bring seed ids back into use.
    m_nextId = std::max<qint64>(m_nextId, kept.value(QStringLiteral("nextId")).toInteger());
    // A file of an older stand-in has no verification chats.
    const QJsonObject chats = kept.value(QStringLiteral("verificationChats")).toObject();
    // An empty time would look to verificationChatTime() like a chat not made yet, so such entries
    // are not taken over.
    for (auto it = chats.begin(); it != chats.end(); ++it)
        if (!it.key().isEmpty() && !it.value().toString().isEmpty())
            m_verificationChats.insert(it.key(), it.value().toString());
    m_items += m_sent;
    // The seeds move with the starting time while sent items keep theirs, so the two must be
    // merged by time. page() and add() both need the newest item first.
    std::stable_sort(m_items.begin(), m_items.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("createTime")).toString() > b.toMap().value(QStringLiteral("createTime")).toString();
    });
}

// Sorting and paging compare this text directly, so its format has to sort the same way as the
// times do.
QString FeedbackBoard::timeText(const QDateTime &t)
{
    // China time, as every other stamp: the list shows it on the same clock as the chats.
    return ChinaTime::toText(t);
}

// The client passes the "createTime" of the last item it has and gets the next page of strictly
// older ones. An empty time or "0" starts at the top.
QVariantList FeedbackBoard::page(const QString &time) const
{
    QMutexLocker lock(&m_mutex);
    const QString upper = time.trimmed();
    const bool newest = upper.isEmpty() || upper == QLatin1String("0");
    QVariantList out;
    for (const QVariant &v : m_items) {
        // The list runs from new to old, so the first kPageSize matches are the ones nearest the
        // cursor and the rest need no look.
        if (out.size() >= kPageSize)
            break;
        if (newest || v.toMap().value(QStringLiteral("createTime")).toString() < upper)
            out.append(v);
    }
    return out;
}

void FeedbackBoard::add(const QVariantMap &item, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    QVariantMap stored = item;
    QString created = timeText(chinaMoment(chinaNow));
    // Items are kept in time order: one sent within the newest item's second goes a second later.
    if (!m_items.isEmpty()) {
        // page() skips whatever is not strictly older than its cursor, so two items with one time
        // could lose one at a page's edge. If the top item has 10:00:05, another sent in that
        // second gets 10:00:06 and a third 10:00:07. A clock behind the top item is handled the
        // same way.
        const QString top = m_items.first().toMap().value(QStringLiteral("createTime")).toString();
        if (created <= top) {
            created = timeText(ChinaTime::fromText(top).addSecs(1));
        }
    }
    // Time and id are set here, over any the caller may have put in, so that both keep rising with
    // each item.
    stored.insert(QStringLiteral("createTime"), created);
    stored.insert(QStringLiteral("id"), m_nextId++);
    // Put at the front of both lists: m_items is what page() reads, m_sent is the part that is
    // saved.
    m_items.prepend(stored);
    m_sent.prepend(stored);
    save();
}

// The first call for a user fixes the time and saves it; later calls, also after a restart, give
// that same time whatever `chinaNow` says.
QString FeedbackBoard::verificationChatTime(const QString &userId, const QDateTime &chinaNow)
{
    QMutexLocker lock(&m_mutex);
    // operator[] makes an empty entry for a new user, which the next check takes as "not made
    // yet". The reference is used only while the lock is held.
    QString &created = m_verificationChats[userId];
    if (created.isEmpty()) {
        created = timeText(chinaMoment(chinaNow));
        save();
    }
    return created;
}

// Takes no lock: add() and verificationChatTime() call it with m_mutex held, and locking again
// would block for good. The whole file content is built anew each time.
void FeedbackBoard::save() const
{
    QJsonObject chats;
    for (auto it = m_verificationChats.cbegin(); it != m_verificationChats.cend(); ++it)
        chats.insert(it.key(), it.value());
    m_kept.save(QJsonObject{{QStringLiteral("sent"), QJsonArray::fromVariantList(m_sent)},
                            {QStringLiteral("nextId"), m_nextId},
                            {QStringLiteral("verificationChats"), chats}});
}

int FeedbackBoard::size() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_items.size());
}

// ---- helpers -----------------------------------------------------------------------------------

namespace settings_routes {

// Draws a round placeholder face whose colour comes from the id, so different users can be told
// apart without stored pictures. No check is made that the id belongs to an account.
QByteArray avatarPng(const QString &id, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it also makes the corners outside the circle
    // transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The remainder keeps the hue within 0 to 359, the range that fromHsv() takes.
    const int hue = int(qHash(id) % 360);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(hue, 110, 215));
    p.drawEllipse(QRectF(0, 0, size, size));
    // A head and shoulders in white.
    p.setBrush(QColor(255, 255, 255, 230));
    // All measures are shares of the size. At 96 the head has a radius of 16.32 around (48, 38.4),
    // and the shoulders are the upper half of a 53.76 wide circle that starts at 59.52.
    // drawChord() counts in sixteenths of a degree, hence 180 * 16.
    const qreal s = size;
    p.drawEllipse(QPointF(s / 2, s * 0.40), s * 0.17, s * 0.17);
    p.drawChord(QRectF(s * 0.22, s * 0.62, s * 0.56, s * 0.56), 0, 180 * 16);
    // The painter has to be finished with the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Account 12345 gets 880012345; an id that is no number counts as 0 and gets 880000000. addVipChat
// answers with this id only when it has no ChatStandin to ask.
QString verificationTopicId(const QString &userId)
{
    // A topic of its own per account, out of the range the chat's own topics count in.
    return QString::number(880000000LL + (userId.toLongLong() % 10000000LL));
}

// Looks for a listed name in the question first and for a six-digit code only if there is none.
// The pointer leads into the market's listing, which must outlive its use; null means nothing was
// recognised.
const StockListingEntry *stockInQuestion(const QString &question, const SimulatedMarket &market)
{
    const StockListingEntry *best = nullptr;
    for (const StockListingEntry &e : market.listing()) {
        // Names of one character would turn up in ordinary sentences. Entries of type "bk" and
        // "kj" are not found by name, though the last code search below can still return them.
        if (e.jc.size() < 2 || e.type == QLatin1String("bk") || e.type == QLatin1String("kj"))
            continue;
        // The longest name wins, so a name that is part of another does not hide it: with 平安 and
        // 平安银行 both listed, a question about 平安银行 gets the latter. Of equally long names the first
        // in the listing stays.
        if (question.contains(e.jc, Qt::CaseInsensitive) && (!best || e.jc.size() > best->jc.size()))
            best = &e;
    }
    if (best)
        return best;
    // The digit checks on both sides ask for exactly six digits, so part of a phone number is not
    // taken for a code. Only the first such group is used.
    static const QRegularExpression code(QStringLiteral("(?<!\\d)(\\d{6})(?!\\d)"));
    const QRegularExpressionMatch m = code.match(question);
    if (!m.hasMatch())
        return nullptr;
    const QString dm = m.captured(1);
    // A stock before an index of the same digits ("000001" is both).
    for (const StockListingEntry &e : market.listing())
        if (e.dm == dm && e.type != QLatin1String("bk") && e.type != QLatin1String("kj") &&
            !e.fdm.startsWith(QLatin1String("sh000")))
            return &e;
    // Nothing was found among the preferred entries, so any entry with the code will do, including
    // an "sh000" index.
    for (const StockListingEntry &e : market.listing())
        if (e.dm == dm)
            return &e;
    return nullptr;
}

// The first rule that fits gives the answer, with stocks ahead of the small talk: "你好，浦发银行多少钱"
// gets the price and not the greeting.
QString answerQuestion(const QString &question, const SimulatedMarket &market)
{
    const QString q = question.trimmed();
    if (q.isEmpty())
        return QStringLiteral("小秘书没有听清，请再说一遍。");
    const StockListingEntry *stock = stockInQuestion(q, market);
    // The index stands in only when no stock was recognised. If the listing has no sh000001,
    // `stock` stays null and the phrases below are tried.
    if (!stock && (q.contains(QStringLiteral("大盘")) || q.contains(QStringLiteral("上证"))))
        stock = market.entry(QStringLiteral("sh000001"));
    if (stock) {
        const std::optional<SimulatedMarket::Quote> quote = market.quote(stock->fdm);
        // A missing quote or a price of zero or less is answered in words, so no made-up price is
        // read out.
        if (!quote || quote->last <= 0)
            return QStringLiteral("%1（%2）暂时没有行情。").arg(stock->jc, stock->dm);
        const double rate = quote->rate();
        // The limit fits the two decimals shown: a rate of 0.004 would print as 0.00 and is called
        // 平, while 0.006 prints as 0.01 and is 涨.
        const QString move = rate > 0.005 ? QStringLiteral("涨") : rate < -0.005 ? QStringLiteral("跌") : QStringLiteral("平");
        // The word carries the direction, so the rate is printed without its sign, while the
        // change in yuan keeps it. A last price of 10.5, a rate of 1.94 and a change of 0.2 read
        // "现价10.50元，涨1.94%（+0.20元）".
        return QStringLiteral("%1（%2）现价%3元，%4%5%（%6元）。")
            .arg(stock->jc, stock->dm, QString::number(quote->last, 'f', 2), move,
                 QString::number(std::abs(rate), 'f', 2), QString::asprintf("%+.2f", quote->change()));
    }
    static const QStringList greetings = {QStringLiteral("你好"), QStringLiteral("您好"), QStringLiteral("嗨"),
                                          QStringLiteral("hello"), QStringLiteral("hi")};
    // A greeting counts anywhere in the text and in any case, which is one more reason to look for
    // stocks before it.
    for (const QString &g : greetings)
        if (q.contains(g, Qt::CaseInsensitive))
            return QStringLiteral("你好！我是小秘书。说出股票名称或代码，我来告诉你它现在的价格。");
    if (q.contains(QStringLiteral("谢谢")))
        return QStringLiteral("不客气，祝你投资顺利！");
    if (q.contains(QStringLiteral("你是谁")) || q.contains(QStringLiteral("名字")))
        return QStringLiteral("我是溪石港的小秘书，可以帮你查行情。");
    if (q.contains(QStringLiteral("开盘")) || q.contains(QStringLiteral("收盘")))
        return QStringLiteral("沪深两市交易日上午9:30至11:30、下午13:00至15:00交易。");
    return QStringLiteral("这个问题小秘书还在学习。可以问我股票的价格，比如“浦发银行多少钱”。");
}

} // namespace settings_routes

// ---- routes ------------------------------------------------------------------------------------

void installSettingsRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                           std::shared_ptr<SimulatedMarket> market, const QString &feedbackPath,
                           std::shared_ptr<ChatStandin> chats)
{
    // The avatars' address needs the port the request came in on: the board keeps the path and
    // each reply completes it.
    const QString avatarPath = QStringLiteral("/qmx/feedback/avatar.do?id=");
    // The handlers below share this one board and keep it alive. The market's clock at this moment
    // fixes the times of the seeds.
    auto board = std::make_shared<FeedbackBoard>(market->chinaNow(), avatarPath, feedbackPath);

    // An author without a picture of their own has the face every other screen draws for them.
    const auto withHost = [avatarPath](QVariantList items, quint16 requestPort) {
        // Works on a copy of the page, so the board's own items keep the bare path and can be
        // completed for another port next time.
        for (QVariant &v : items) {
            QVariantMap m = v.toMap();
            const QString head = m.value(QStringLiteral("headurl")).toString();
            m.insert(QStringLiteral("headurl"),
                     standinpictures::avatarAddress(head.startsWith(avatarPath) ? QString() : head,
                                                    m.value(QStringLiteral("userId")).toString(), requestPort,
                                                    m.value(QStringLiteral("name")).toString()));
            // toMap() gave a copy, so the changed map has to be put back into the list.
            v = m;
        }
        return items;
    };

    server.addRoute(kSettingsApiBase, QStringLiteral("news/newsRecord"), QStringLiteral("findFeedBackList"),
                    [board, withHost](const StandinRequest &r) {
                        return StandinReply::json(QVariantMap{
                            {QStringLiteral("success"), true},
                            {QStringLiteral("list"), withHost(board->page(r.field(QStringLiteral("time"))), r.port)}});
                    });

    server.addRoute(kSettingsApiBase, QStringLiteral("news/newsRecord"), QStringLiteral("addFeedBack"),
                    [board, accounts, market, avatarPath](const StandinRequest &r) {
                        // The author is the session's user; a user id sent along in the form is
                        // not looked at.
                        const QString userId = r.sessionUserId;
                        if (userId.isEmpty())
                            return StandinReply::json(refusalMsg(QStringLiteral("请先登录")));
                        const QString content = r.field(QStringLiteral("content")).trimmed();
                        if (content.isEmpty())
                            return StandinReply::json(refusalMsg(QStringLiteral("反馈内容不能为空")));
                        // Without an account store or a matching account the item is still taken,
                        // with an empty name, no VIP mark and the drawn face.
                        const std::optional<StandinAccount> a = accounts ? accounts->account(userId) : std::nullopt;
                        QVariantMap item{
                            {QStringLiteral("userId"), userId},
                            {QStringLiteral("name"), a ? a->name : QString()},
                            {QStringLiteral("headurl"), a && !a->headurl.isEmpty() ? a->headurl : avatarPath + userId},
                            {QStringLiteral("isVip"), a ? int(a->isVip) : 0},
                            {QStringLiteral("content"), content},
                            {QStringLiteral("fbType"), r.field(QStringLiteral("fbType"))},
                            {QStringLiteral("reply"), QString()},
                        };
                        // "id" and "createTime" are missing from the item on purpose: the board
                        // sets them under its lock, where it can see the newest item.
                        board->add(item, market->chinaNow());
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
                    });

    server.addRoute(kSettingsApiBase, QStringLiteral("feedback/avatar"), [](const StandinRequest &r) {
        const QString id = r.field(QStringLiteral("id"));
        // Any id of 1 to 20 characters gets a picture, drawn anew for each request; others get a
        // 404 with a JSON refusal.
        if (id.isEmpty() || id.size() > 20)
            return StandinReply::json(refusalMsg(QStringLiteral("no such picture")), 404);
        return StandinReply::raw(settings_routes::avatarPng(id, 96), "image/png");
    });

    // The verification chat: one topic per account, made at its first request. It is the account's
    // chat with the secretary, so that what the account writes there is sent and kept like any line.
    server.addRoute(kSettingsApiBase, QStringLiteral("chat/mychat"), QStringLiteral("addVipChat"),
                    [market, board, chats](const StandinRequest &r) {
                        const QString userId = r.sessionUserId;
                        if (userId.isEmpty())
                            return StandinReply::json(refusalMsg(QStringLiteral("请先登录")));
                        // Asked for on each request, but only the first one sets the time, so the
                        // chat keeps its creation time in the client's list.
                        const QString created = board->verificationChatTime(userId, market->chinaNow());
                        QString topicId = settings_routes::verificationTopicId(userId);
                        if (chats) {
                            // An existing chat of the two is looked for first, so repeated
                            // requests lead to the same topic and no second one is created.
                            topicId = chats->pairTopic(userId, ChatStandin::SecretaryId);
                            if (topicId.isEmpty())
                                topicId = chats->createTopic({userId, ChatStandin::SecretaryId}, false);
                        }
                        // "userIds" joins both members with a comma: account 12345 gives
                        // "12345,1".
                        return StandinReply::json(QVariantMap{
                            {QStringLiteral("success"), true},
                            {QStringLiteral("ChatMytopic"),
                             QVariantMap{{QStringLiteral("chatTopicId"), topicId},
                                         {QStringLiteral("createTime"), created},
                                         {QStringLiteral("title"), kSecretaryName},
                                         {QStringLiteral("userIds"), userId + QLatin1Char(',') + kSecretaryId}}}});
                    });

    // Takes the question from "str" and returns the sentence in "say". No session is needed, and
    // "success" is true even when the answer is that the question was not understood.
    server.addRoute(kQaBase, QStringLiteral("QAJsonServlet"), [market](const StandinRequest &r) {
        return StandinReply::json(QVariantMap{
            {QStringLiteral("success"), true},
            {QStringLiteral("say"), settings_routes::answerQuestion(r.field(QStringLiteral("str")), *market)}});
    });
}
