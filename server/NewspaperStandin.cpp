#include "NewspaperStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "IndexCommentaryStandin.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "StockForumStandin.h"
#include "VoiceFileStore.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace {

const QString kNewspaperBase = QStringLiteral("/qmx/");
// Placements forwarded here take ids from this one on.
constexpr qint64 kForwardedIdBase = 800000000;
// Articles written here and their placements take ids from these on (below the commentary's).
constexpr qint64 kPublishedArticleBase = 700000;
constexpr qint64 kPublishedPlacementBase = 750000;
const QString kShownFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QVariantMap paperOk(const QString &key, const QVariant &value)
{
    return {{QStringLiteral("success"), true}, {key, value}};
}

// The same number for the same text, on every start.
quint32 paperMix(const QString &text)
{
    quint32 h = 2166136261u;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

quint32 paperMix(const QString &a, qint64 b)
{
    return paperMix(a + QLatin1Char('/') + QString::number(b));
}

struct Writer {
    const char *id;
    const char *name;
    int vip;
    const char *desc;
};

// The stand-in's writers: users of the community who are no accounts of the demo.
const Writer kWriters[] = {
    {"20001", "财经老K", 1, "每天早八点半，陪你读盘。"},
    {"20002", "价值猎手", 1, "只买看得懂的好公司。"},
    {"20003", "趋势阿明", 0, "顺势而为，截断亏损。"},
    {"20004", "宏观观察员", 1, "从政策和数据看市场。"},
    {"20005", "港股小王子", 0, "港股美股两地跑。"},
    {"20006", "期货老杨", 0, "做了十年商品期货。"},
    {"20007", "新三板研究", 0, "关注中小企业成长。"},
    {"20008", "基金经理人", 1, "机构视角看行业。"},
    {"20009", "量价分析师", 0, "量在价先。"},
    {"20010", "题材挖掘机", 0, "热点轮动一个不落。"},
    {"20011", "稳健理财", 0, "慢慢变富。"},
    {"20012", "财报侦探", 1, "数字不会说谎。"},
};

const QStringList kCategoryNames = {
    QStringLiteral("个股"),     QStringLiteral("媒体专栏"), QStringLiteral("机构专栏"), QStringLiteral("大盘分析"),
    QStringLiteral("题材板块"), QStringLiteral("主力资金"), QStringLiteral("内幕传闻"), QStringLiteral("创业板"),
    QStringLiteral("国际市场"), QStringLiteral("期货市场"), QStringLiteral("其他分类")};

struct Second {
    int category;
    const char *id;
    const char *name;
    const char *fullcode; // the stock of a category-1 entry
};

const Second kSeconds[] = {
    {1, "1001", "贵州茅台", "sh600519"}, {1, "1002", "平安银行", "sz000001"}, {1, "1003", "招商银行", "sh600036"},
    {1, "1004", "中国平安", "sh601318"}, {1, "1005", "东方财富", "sz300059"}, {5, "5001", "新能源", nullptr},
    {5, "5002", "半导体", nullptr},      {5, "5003", "白酒", nullptr},      {5, "5004", "医药", nullptr},
    {5, "5005", "券商", nullptr},        {11, "1101", "基金定投", nullptr}, {11, "1102", "新手入门", nullptr},
    {11, "1103", "价值投资", nullptr},
};

struct PaperSeed {
    int id;
    const char *name;
    int category;
    const char *second; // second-level category id, or ""
    const char *owner;
    const char *intro;
};

const PaperSeed kPaperSeeds[] = {
    {101, "早盘必读", 4, "", "20001", "开盘前五分钟，读懂今天的A股。"},
    {102, "价值投资周刊", 11, "1103", "10003", "每周一篇，聊聊好公司和好价格。"},
    {103, "券商研报精选", 3, "", "20008", "从上百份研报里挑出值得读的几份。"},
    {104, "茅台观察", 1, "1001", "20002", "贵州茅台的经营、渠道与估值。"},
    {105, "新能源风向标", 5, "5001", "20010", "光伏、锂电、储能，一周动向早知道。"},
    {106, "主力动向日报", 6, "", "20009", "每天收盘后梳理主力资金流向。"},
    {107, "港股通周报", 9, "", "20005", "南向资金买了什么，港股机会在哪里。"},
    {108, "期指早参", 10, "", "20006", "股指期货升贴水与持仓变化。"},
    {109, "创业板掘金", 8, "", "20003", "寻找创业板里的成长股。"},
    {110, "半导体情报站", 5, "5002", "20010", "芯片产业链的景气度跟踪。"},
    {111, "内参速递", 7, "", "20004", "市场传闻逐条求证，不信谣不传谣。"},
    {112, "财经媒体汇", 2, "", "20004", "一周财经媒体头条汇总。"},
    {113, "平安银行跟踪", 1, "1002", "10005", "零售银行转型的观察笔记。"},
    {114, "短线复盘", 4, "", "10004", "每周复盘短线操作的得失。"},
    {115, "白酒板块研究", 5, "5003", "20002", "高端、次高端白酒的量价分析。"},
    {116, "医药投资笔记", 5, "5004", "20011", "创新药与医疗器械的长期逻辑。"},
    {117, "量化视角", 6, "", "10006", "用数据说话的市场观察。"},
    {118, "新手炒股课", 11, "1102", "10007", "从开户到看懂K线，一起学。"},
    {119, "宏观经济月刊", 2, "", "20004", "利率、汇率与经济数据解读。"},
    {120, "北向资金追踪", 6, "", "20009", "外资每天买了哪些A股。"},
    {121, "美股夜报", 9, "", "20005", "隔夜美股要闻与中概股表现。"},
    {122, "商品期货周刊", 10, "", "20006", "黑色、有色、农产品一周回顾。"},
    {123, "次新股雷达", 8, "", "20003", "上市一年内的新股跟踪。"},
    {124, "银行股研究", 3, "", "20008", "银行板块的估值与分红。"},
    {125, "招商银行跟踪", 1, "1003", "20012", "招商银行的季度经营数据解读。"},
    {126, "券商板块内参", 5, "5005", "20010", "成交量与券商业绩的关系。"},
    {127, "财报季解读", 3, "", "20012", "季报、年报里的关键数字。"},
    {128, "龙虎榜解读", 6, "", "20009", "游资与机构席位的动向。"},
    {129, "政策风向", 7, "", "20004", "政策信号对板块的影响。"},
    {130, "收评快报", 4, "", "20001", "收盘后十分钟，一文看懂今日行情。"},
    {131, "ETF投资指南", 11, "1101", "10006", "指数基金定投的方法与纪律。"},
    {132, "小盘成长股", 8, "", "20003", "市值不大、成长不小的公司。"},
    {133, "中国平安观察", 1, "1004", "10003", "保险龙头的价值与周期。"},
    {134, "周末读盘", 4, "", "20001", "周末复盘一周，展望下周。"},
    {135, "传闻求证", 7, "", "20007", "小道消息，我们帮你问一问。"},
    {136, "新三板观察", 2, "", "20007", "新三板与北交所的公司故事。"},
    {137, "能源化工周报", 10, "", "20006", "原油与化工品价格跟踪。"},
    {138, "长线持股日记", 11, "1103", "20011", "记录一笔长线投资的每一步。"},
    {139, "东方财富跟踪", 1, "1005", "10004", "互联网券商的成长逻辑。"},
    {140, "稳健理财笔记", 11, "1101", "20011", "债基、红利与资产配置。"},
    {141, "溪石投资笔记", 4, "", "10001", "一个老股民的读盘笔记与转载收藏。"},
    {142, "溪石选股", 11, "1103", "10001", "刚刚创办，敬请期待。"},
};

// Papers that get an article every day at 08:30.
bool isDaily(int paperId)
{
    return paperId == 101 || paperId == 106 || paperId == 130;
}

const QList<int> kDemoSubscriptions = {101, 102, 105, 106, 113, 117, 130};

struct StockName {
    const char *code;
    const char *name;
};

const StockName kNewspaperStocks[] = {
    {"sh600519", "贵州茅台"}, {"sz000001", "平安银行"}, {"sh600036", "招商银行"}, {"sh601318", "中国平安"},
    {"sz300059", "东方财富"}, {"sh600000", "浦发银行"}, {"sz000858", "五粮液"},   {"sh601398", "工商银行"},
    {"sz002594", "比亚迪"},   {"sh600276", "恒瑞医药"}, {"sz300750", "宁德时代"}, {"sh600028", "中国石化"},
};

const char *const kNewspaperTitles[] = {
    "%1的估值还有空间吗", "从成交量看%1的走势", "%1季报里的三个细节", "%1与%2，谁更值得长期持有",
    "资金连续流入%1意味着什么", "%1的分红与回购", "调整之后再看%1", "%1的行业地位与护城河",
};

const char *const kBodies[] = {
    "%1近期走势偏强，成交温和放大，资金面有所改善。从基本面看，公司的主营业务保持稳定，毛利率维持在行业较高水平。",
    "本周%1震荡整理，短期均线粘合，方向选择在即。建议关注成交量的变化，放量突破前不宜追高。",
    "%1与%2同属行业龙头，估值却拉开了差距。前者胜在确定性，后者胜在弹性，仓位上可以二者兼顾。",
    "回顾过去三年，%1的营收复合增速稳定，现金流充裕。长期投资者更应关注它的分红政策，而不是每天的涨跌。",
    "市场情绪回暖，%1领涨板块。需要提醒的是，短期涨幅较大后，追涨的性价比在下降，耐心等待回调更稳妥。",
};

const char *const kNewspaperComments[] = {
    "写得很清楚，学习了[微笑]", "同意作者的观点，已加入自选。", "这个位置还能买吗？[偷笑]",
    "分析到位[大笑]，期待下一篇。", "我持有%1两年了，心态很重要。", "数据再补充一点就更好了。",
    "收藏了，周末慢慢看[哈哈]",
};

const char *const kForwardComments[] = {
    "这篇讲得透彻，转给大家。", "值得一读，尤其是后半部分。", "观点有分歧，转来一起讨论。",
};

} // namespace

// ---- the model ------------------------------------------------------------------------------------

struct NewspaperStandin::Model {
    struct User {
        QString id, name, desc;
        int vip = 0;
    };
    struct Paper {
        int id = 0;
        QString name, second, owner, intro;
        int category = 0;
        QDateTime founded;
    };
    struct Article {
        qint64 id = 0;
        int paper = 0;
        QString title, content, rssId;
        QDateTime created;
        QStringList stocks;
    };
    struct Placement {
        qint64 id = 0;
        int paper = 0;
        qint64 article = 0;
        bool original = true;
        bool top = false;
        QString comment;
        int sortNum = 0;
        QDateTime placed;
    };
    struct Comment {
        qint64 id = 0;
        QString user, content, fUrl, replyFlag;
        int seconds = 3;
        QDateTime time;
    };

    QDate day;
    int phase = 0;
    QDateTime now;
    QHash<QString, User> users;
    QStringList pool; // every user who reads and subscribes
    QStringList speakers; // those of the pool who write the made-up comments and read: no account
    QList<Paper> papers;
    QHash<int, int> paperIndex;
    QList<Article> articles;
    QHash<qint64, int> articleIndex;
    QList<Placement> placements;
    QHash<qint64, int> placementIndex;
    QHash<qint64, QList<Comment>> comments;
    QHash<int, QStringList> subscribers; // paper -> users, in pool order
    QHash<QString, QList<int>> subscriptions;
    QHash<qint64, QStringList> readers;

    const Paper *paper(int id) const
    {
        const auto it = paperIndex.constFind(id);
        return it == paperIndex.constEnd() ? nullptr : &papers.at(*it);
    }
    const Placement *placement(qint64 id) const
    {
        const auto it = placementIndex.constFind(id);
        return it == placementIndex.constEnd() ? nullptr : &placements.at(*it);
    }
    const Article *article(qint64 id) const
    {
        const auto it = articleIndex.constFind(id);
        return it == articleIndex.constEnd() ? nullptr : &articles.at(*it);
    }
    QDateTime paperTime(int id) const
    {
        QDateTime latest;
        for (const Placement &p : placements)
            if (p.paper == id && (!latest.isValid() || p.placed > latest))
                latest = p.placed;
        if (!latest.isValid())
            if (const Paper *p = paper(id))
                latest = p->founded;
        return latest;
    }
};

NewspaperStandin::NewspaperStandin(std::shared_ptr<SimulatedMarket> market, std::shared_ptr<AccountStore> accounts,
                                   const QString &statePath)
    : m_market(std::move(market)), m_accounts(std::move(accounts)), m_kept(statePath)
{
    load();
}

NewspaperStandin::~NewspaperStandin() = default;

const NewspaperStandin::Model &NewspaperStandin::model()
{
    const QDateTime now = m_market->chinaNow();
    // The model changes when the day's article is out (08:30) and, on Mondays, when the weekly
    // ones are (09:00).
    const int phase = (now.time() >= QTime(8, 30) ? 1 : 0) + (now.time() >= QTime(9, 0) ? 1 : 0);
    const bool afterMorning = phase > 0;
    if (m_model && m_model->day == now.date() && m_model->phase == phase) {
        m_model->now = now;
        return *m_model;
    }
    auto m = std::make_unique<Model>();
    m->day = now.date();
    m->phase = phase;
    m->now = now;

    // Users: the writers, the demo friends and the two demo accounts. Only the stand-in's own
    // people (the writers and the demo friends) say and read anything made up here: the demo
    // accounts only subscribe, the first to what its user chose.
    for (const Writer &w : kWriters) {
        const QString id = QString::fromLatin1(w.id);
        m->users.insert(id, {id, QString::fromUtf8(w.name), QString::fromUtf8(w.desc), w.vip});
        m->pool.append(id);
        m->speakers.append(id);
    }
    QStringList accountIds = {DemoUser, QStringLiteral("10002")};
    for (int i = 3; i <= 7; ++i)
        accountIds.append(QStringLiteral("1000%1").arg(i));
    for (const QString &id : accountIds) {
        Model::User u{id, QStringLiteral("股友%1").arg(id), QString(), 0};
        if (m_accounts)
            if (const auto a = m_accounts->account(id)) {
                u.name = a->name;
                u.desc = a->selfDescription;
                u.vip = a->isVip;
            }
        m->users.insert(id, u);
        m->pool.append(id);
        if (id != DemoUser && id != QLatin1String("10002") && !(m_accounts && m_accounts->signsIn(id)))
            m->speakers.append(id);
    }

    // Papers, founded months to years ago, always on the same days before today.
    for (const PaperSeed &s : kPaperSeeds) {
        Model::Paper p;
        p.id = s.id;
        p.name = QString::fromUtf8(s.name);
        p.category = s.category;
        p.second = QString::fromLatin1(s.second);
        p.owner = QString::fromLatin1(s.owner);
        p.intro = QString::fromUtf8(s.intro);
        const int age = s.id >= 141 ? 20 + (s.id - 141) * 12 : 60 + int(paperMix(p.name) % 900);
        p.founded = ChinaTime::at(m->day.addDays(-age), QTime(10, 0).addSecs(int(paperMix(p.name) % 36000)));
        m->paperIndex.insert(p.id, int(m->papers.size()));
        m->papers.append(p);
    }

    // The weekly papers get their article on Mondays from 09:00; the daily ones every day at 08:30.
    QDate monday = m->day.addDays(1 - m->day.dayOfWeek());
    if (monday == m->day && now.time() < QTime(9, 0))
        monday = monday.addDays(-7);
    const QDate lastDaily = afterMorning ? m->day : m->day.addDays(-1);
    const qint64 dayNumber = QDate(2020, 1, 1).daysTo(lastDaily);
    const int stockCount = int(std::size(kNewspaperStocks));

    qint64 nextArticle = 10001;
    QList<Model::Article> weekly;
    for (const Model::Paper &p : std::as_const(m->papers)) {
        if (p.id == 142)
            continue; // just founded: nothing in it yet
        const quint32 h = paperMix(p.name);
        const int count = isDaily(p.id) ? 10 : p.id == 141 ? 15 : 3 + int(h % 3);
        for (int k = 0; k < count; ++k) {
            Model::Article a;
            a.paper = p.id;
            const int s1 = int((h + quint32(k) * 7) % quint32(stockCount));
            const int s2 = (s1 + 1 + k) % stockCount;
            a.stocks = {QString::fromLatin1(kNewspaperStocks[s1].code)};
            if (k % 2 == 0)
                a.stocks.append(QString::fromLatin1(kNewspaperStocks[s2].code));
            const QString n1 = QString::fromUtf8(kNewspaperStocks[s1].name);
            const QString n2 = QString::fromUtf8(kNewspaperStocks[s2].name);
            a.content = QString::fromUtf8(kBodies[(h + quint32(k)) % std::size(kBodies)]).replace(QLatin1String("%2"), n2).replace(QLatin1String("%1"), n1);
            if (a.stocks.size() > 1 && !a.content.contains(n2))
                a.content += QStringLiteral("\n同时关注%1的表现。").arg(n2);
            a.rssId = QStringLiteral("0");
            if (isDaily(p.id)) {
                const QDate d = lastDaily.addDays(-k);
                a.id = 100000 + (dayNumber - k) * 3 + (p.id == 101 ? 0 : p.id == 106 ? 1 : 2);
                a.created = ChinaTime::at(d, QTime(8, 30)); // as the home screen's paper card says
                a.title = QStringLiteral("%1 %2").arg(p.name, d.toString(QStringLiteral("M月d日")));
            } else {
                a.id = nextArticle++;
                a.created = ChinaTime::at(monday.addDays(-7 * k - (p.id == 141 ? k % 3 : 0)), QTime(9, 0).addSecs(int((h + quint32(k) * 2621) % 3000)));
                a.title = QString::fromUtf8(kNewspaperTitles[(h + quint32(k) * 3) % std::size(kNewspaperTitles)]).replace(QLatin1String("%2"), n2).replace(QLatin1String("%1"), n1);
            }
            if (a.created > now)
                a.created = now.addSecs(-60LL * (k + 1)); // never dated after now
            m->articleIndex.insert(a.id, int(m->articles.size()));
            m->articles.append(a);
            if (!isDaily(p.id) && p.id != 141)
                weekly.append(a);
        }
    }

    // The demo account's own paper shows what a text must survive.
    {
        int k = 0;
        for (Model::Article &a : m->articles) {
            if (a.paper != 141)
                continue;
            switch (k++) {
            case 1:
                a.title = QStringLiteral("\"长期主义\"的三个误区");
                a.content = QStringLiteral("有人说：\"买入并持有就是长期主义\"，这句话只对了一半。\n\n"
                                           "真正的长期主义，是持续跟踪公司的基本面 📈，而不是闭眼拿着。😀");
                break;
            case 2:
                a.title = QStringLiteral("一篇很长的复盘");
                a.content.clear();
                while (a.content.size() < 3000)
                    a.content += QStringLiteral("复盘第%1段：指数震荡，量能萎缩，个股分化明显；耐心等待方向选择。\n")
                                     .arg(a.content.size() / 40 + 1);
                a.content.truncate(3000);
                break;
            case 3:
                a.title = QStringLiteral("今日无话");
                a.content.clear();
                a.stocks.clear();
                break;
            case 4:
                a.title = QStringLiteral("转自财经网站：本周市场综述");
                a.rssId = QStringLiteral("7");
                a.stocks.clear();
                break;
            default:
                break;
            }
        }
    }

    // Placements: each article in its own paper; the demo account's paper also forwards ten
    // articles of others with a comment, and makes one of its own its headline. Placement ids run
    // from the last paper to the first, so they differ from the article ids.
    qint64 nextPlacement = 10001;
    for (auto it = m->papers.crbegin(); it != m->papers.crend(); ++it) {
        const Model::Paper &p = *it;
        QList<Model::Placement> own;
        for (const Model::Article &a : std::as_const(m->articles)) {
            if (a.paper != p.id)
                continue;
            Model::Placement pl;
            pl.paper = p.id;
            pl.article = a.id;
            pl.placed = a.created;
            pl.id = isDaily(p.id) ? a.id + 400000 : nextPlacement++;
            own.append(pl);
        }
        if (p.id == 141) {
            for (int f = 0; f < 10 && f < weekly.size(); ++f) {
                const Model::Article &a = weekly.at((f * 11) % weekly.size());
                Model::Placement pl;
                pl.paper = p.id;
                pl.article = a.id;
                pl.original = false;
                pl.comment = QString::fromUtf8(kForwardComments[f % std::size(kForwardComments)]);
                pl.placed = a.created.addSecs(3600 * (f + 2));
                if (pl.placed > now)
                    pl.placed = now.addSecs(-60 * (f + 1));
                pl.id = nextPlacement++;
                own.append(pl);
            }
        }
        // The owner's order: newest placement highest.
        std::sort(own.begin(), own.end(), [](const auto &a, const auto &b) { return a.placed < b.placed; });
        for (int i = 0; i < own.size(); ++i)
            own[i].sortNum = i + 1;
        if (p.id == 141 && own.size() > 5)
            own[own.size() - 5].top = true;
        for (const Model::Placement &pl : std::as_const(own)) {
            m->placementIndex.insert(pl.id, int(m->placements.size()));
            m->placements.append(pl);
        }
    }

    // Subscriptions: the demo account's seven; every other user of the pool a stable choice.
    for (const QString &u : std::as_const(m->pool)) {
        QList<int> chosen;
        if (u == DemoUser) {
            chosen = kDemoSubscriptions;
        } else if (u != QLatin1String("10002")) {
            for (const Model::Paper &p : std::as_const(m->papers))
                if (p.owner != u && p.id < 141 && paperMix(u, p.id) % 100 < 30)
                    chosen.append(p.id);
        }
        m->subscriptions.insert(u, chosen);
        for (int id : std::as_const(chosen))
            m->subscribers[id].append(u);
    }

    // The papers founded here, before anything done to them here is replayed.
    for (const Founded &f : std::as_const(m_foundedPapers)) {
        if (m->paperIndex.contains(f.id))
            continue;
        m->paperIndex.insert(f.id, int(m->papers.size()));
        m->papers.append(Model::Paper{f.id, f.name, f.second, f.owner, f.intro, f.category, f.founded});
    }

    // What the accounts subscribed to and unsubscribed from here.
    for (auto it = m_extraSubscriptions.cbegin(); it != m_extraSubscriptions.cend(); ++it)
        for (int id : it.value())
            if (m->paper(id) && !m->subscriptions[it.key()].contains(id)) {
                m->subscriptions[it.key()].append(id);
                m->subscribers[id].append(it.key());
            }
    for (auto it = m_removedSubscriptions.cbegin(); it != m_removedSubscriptions.cend(); ++it)
        for (int id : it.value()) {
            m->subscriptions[it.key()].removeAll(id);
            m->subscribers[id].removeAll(it.key());
        }

    // What the accounts forwarded into their papers here.
    for (const Forwarded &f : std::as_const(m_addedPlacements))
        if (m->paper(f.paper) && m->article(f.article) && !m->placementIndex.contains(f.id)) {
            Model::Placement pl;
            pl.id = f.id;
            pl.paper = f.paper;
            pl.article = f.article;
            pl.original = false;
            pl.comment = f.comment;
            pl.sortNum = f.sortNum;
            pl.placed = f.placed;
            m->placementIndex.insert(pl.id, int(m->placements.size()));
            m->placements.append(pl);
        }

    // The articles written here (no made-up comments or readers for them).
    for (const Published &w : std::as_const(m_published)) {
        if (!m->paper(w.paper) || m->articleIndex.contains(w.article) || m->placementIndex.contains(w.placement))
            continue;
        Model::Article a;
        a.id = w.article;
        a.paper = w.paper;
        a.title = w.title;
        a.content = w.content;
        a.rssId = QStringLiteral("0");
        a.created = w.created;
        m->articleIndex.insert(a.id, int(m->articles.size()));
        m->articles.append(a);
        Model::Placement pl;
        pl.id = w.placement;
        pl.paper = w.paper;
        pl.article = w.article;
        pl.sortNum = w.sortNum;
        pl.placed = w.created;
        m->placementIndex.insert(pl.id, int(m->placements.size()));
        m->placements.append(pl);
    }

    // What the owners changed here: names, categories and introductions, removed papers and
    // placements, the order and the headlines.
    for (Model::Paper &p : m->papers)
        if (const auto it = m_paperEdits.constFind(p.id); it != m_paperEdits.constEnd()) {
            p.name = it->name;
            p.intro = it->intro;
            p.category = it->category;
        }
    if (!m_deletedPapers.isEmpty() || !m_deletedPlacements.isEmpty()) {
        m->papers.removeIf([this](const Model::Paper &p) { return m_deletedPapers.contains(p.id); });
        m->placements.removeIf([this](const Model::Placement &pl) {
            return m_deletedPapers.contains(pl.paper) || m_deletedPlacements.contains(pl.id);
        });
        m->paperIndex.clear();
        for (int i = 0; i < m->papers.size(); ++i)
            m->paperIndex.insert(m->papers.at(i).id, i);
        m->placementIndex.clear();
        for (int i = 0; i < m->placements.size(); ++i)
            m->placementIndex.insert(m->placements.at(i).id, i);
        for (const int id : std::as_const(m_deletedPapers)) {
            m->subscribers.remove(id);
            for (QList<int> &list : m->subscriptions)
                list.removeAll(id);
        }
    }
    for (Model::Placement &pl : m->placements) {
        if (const auto it = m_sortNums.constFind(pl.id); it != m_sortNums.constEnd())
            pl.sortNum = *it;
        if (const auto it = m_headlines.constFind(pl.paper); it != m_headlines.constEnd())
            pl.top = pl.id == *it;
    }

    // Comments and readers of every placement (none made up for a forwarding done here).
    const QString voiceName = VoiceFileStore::Mp3Short;
    for (const Model::Placement &pl : std::as_const(m->placements)) {
        const bool forwardedHere = pl.id >= kForwardedIdBase || (pl.id >= kPublishedPlacementBase && pl.id < kForwardedIdBase);
        const quint32 h = paperMix(QStringLiteral("placement"), pl.id);
        const Model::Article *a = m->article(pl.article);
        QList<Model::Comment> list;
        const int count = forwardedHere ? 0 : int(h % 5);
        for (int j = 0; j < count; ++j) {
            Model::Comment c;
            c.id = pl.id * 8 + j;
            c.user = m->speakers.at(int((h >> 4) + quint32(j) * 5) % m->speakers.size());
            const QString stock = a && !a->stocks.isEmpty() ? a->stocks.first() : QString();
            QString stockName;
            for (const StockName &s : kNewspaperStocks)
                if (stock == QLatin1String(s.code))
                    stockName = QString::fromUtf8(s.name);
            c.content = QString::fromUtf8(kNewspaperComments[(h + quint32(j)) % std::size(kNewspaperComments)]);
            if (c.content.contains(QLatin1String("%1")))
                c.content = c.content.arg(stockName.isEmpty() ? QStringLiteral("这只股") : stockName);
            c.time = pl.placed.addSecs(37 * 60 * (j + 1));
            if (c.time > now)
                c.time = now.addSecs(-30 * (count - j));
            list.append(c);
        }
        // A voice comment on some placements (the demo paper's headline among them).
        if (!forwardedHere && (h % 4 == 0 || pl.top)) {
            Model::Comment v;
            v.id = pl.id * 8 + 7;
            v.user = m->speakers.at(int(h >> 9) % m->speakers.size());
            v.fUrl = voiceName; // made into an address when answered
            v.time = pl.placed.addSecs(20 * 60);
            if (v.time > now)
                v.time = now.addSecs(-10);
            list.append(v);
        }
        // What the accounts wrote and deleted here.
        for (const AddedComment &added : std::as_const(m_addedComments))
            if (added.placement == pl.id)
                list.append(Model::Comment{added.id, added.user, added.content, added.fUrl, added.replyFlag, added.seconds,
                                           added.time});
        list.erase(std::remove_if(list.begin(), list.end(), [this](const Model::Comment &c) { return m_deletedComments.contains(c.id); }),
                   list.end());
        std::sort(list.begin(), list.end(), [](const auto &x, const auto &y) { return x.time > y.time; });
        m->comments.insert(pl.id, list);
        // Readers made up for the seeded placements only: one made here is read by who opens it.
        QStringList readers;
        for (const QString &u : std::as_const(m->speakers))
            if (!forwardedHere && paperMix(u, pl.id) % 100 < 40)
                readers.append(u);
        m->readers.insert(pl.id, readers);
    }
    m_model = std::move(m);
    return *m_model;
}

// ---- state kept across starts ---------------------------------------------------------------------

namespace {

// The kept lists of paper ids by user, as the state file holds them.
QHash<QString, QList<int>> paperIdsByUser(const QJsonObject &object)
{
    QHash<QString, QList<int>> byUser;
    for (auto it = object.begin(); it != object.end(); ++it) {
        QList<int> ids;
        for (const QJsonValue &v : it.value().toArray())
            if (v.isDouble())
                ids.append(v.toInt());
        byUser.insert(it.key(), ids);
    }
    return byUser;
}

QJsonObject paperIdsJson(const QHash<QString, QList<int>> &byUser)
{
    QJsonObject object;
    for (auto it = byUser.begin(); it != byUser.end(); ++it) {
        QJsonArray ids;
        for (int id : it.value())
            ids.append(id);
        object.insert(it.key(), ids);
    }
    return object;
}

} // namespace

void NewspaperStandin::load()
{
    const QJsonObject root = m_kept.load();
    const QJsonObject readers = root.value(QStringLiteral("readers")).toObject();
    for (auto it = readers.begin(); it != readers.end(); ++it) {
        QStringList users;
        for (const QJsonValue &v : it.value().toArray())
            if (v.isString())
                users.append(v.toString());
        if (const qint64 id = it.key().toLongLong(); id > 0)
            m_extraReaders.insert(id, users);
    }
    m_extraSubscriptions = paperIdsByUser(root.value(QStringLiteral("subscriptions")).toObject());
    m_removedSubscriptions = paperIdsByUser(root.value(QStringLiteral("unsubscribed")).toObject());
    for (const QJsonValue &v : root.value(QStringLiteral("comments")).toArray()) {
        const QJsonObject o = v.toObject();
        AddedComment c;
        c.placement = qint64(o.value(QStringLiteral("placement")).toDouble());
        c.id = qint64(o.value(QStringLiteral("id")).toDouble());
        c.user = o.value(QStringLiteral("user")).toString();
        c.content = o.value(QStringLiteral("content")).toString();
        c.fUrl = o.value(QStringLiteral("fUrl")).toString();
        c.replyFlag = o.value(QStringLiteral("replyFlag")).toString();
        c.seconds = o.value(QStringLiteral("seconds")).toInt();
        c.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
        if (c.placement > 0 && c.id > 0 && !c.user.isEmpty())
            m_addedComments.append(c);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("forwarded")).toArray()) {
        const QJsonObject o = v.toObject();
        Forwarded pl;
        pl.id = qint64(o.value(QStringLiteral("id")).toDouble());
        pl.paper = o.value(QStringLiteral("paper")).toInt();
        pl.article = qint64(o.value(QStringLiteral("article")).toDouble());
        pl.comment = o.value(QStringLiteral("comment")).toString();
        pl.sortNum = o.value(QStringLiteral("sortNum")).toInt();
        pl.placed = QDateTime::fromString(o.value(QStringLiteral("placed")).toString(), Qt::ISODate);
        if (pl.id >= kForwardedIdBase && pl.paper > 0 && pl.article > 0)
            m_addedPlacements.append(pl);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("deletedComments")).toArray())
        if (v.isDouble())
            m_deletedComments.insert(qint64(v.toDouble()));
    for (const QJsonValue &v : root.value(QStringLiteral("deletedPapers")).toArray())
        if (v.isDouble())
            m_deletedPapers.insert(v.toInt());
    for (const QJsonValue &v : root.value(QStringLiteral("deletedPlacements")).toArray())
        if (v.isDouble())
            m_deletedPlacements.insert(qint64(v.toDouble()));
    const QJsonObject sortNums = root.value(QStringLiteral("sortNums")).toObject();
    for (auto it = sortNums.begin(); it != sortNums.end(); ++it)
        if (const qint64 id = it.key().toLongLong(); id > 0 && it.value().isDouble())
            m_sortNums.insert(id, it.value().toInt());
    const QJsonObject headlines = root.value(QStringLiteral("headlines")).toObject();
    for (auto it = headlines.begin(); it != headlines.end(); ++it)
        if (const int id = it.key().toInt(); id > 0 && it.value().isDouble())
            m_headlines.insert(id, qint64(it.value().toDouble()));
    for (const QJsonValue &v : root.value(QStringLiteral("founded")).toArray()) {
        const QJsonObject o = v.toObject();
        Founded f{o.value(QStringLiteral("id")).toInt(), o.value(QStringLiteral("name")).toString(),
                  o.value(QStringLiteral("second")).toString(), o.value(QStringLiteral("owner")).toString(),
                  o.value(QStringLiteral("intro")).toString(), o.value(QStringLiteral("category")).toInt(),
                  QDateTime::fromString(o.value(QStringLiteral("founded")).toString(), Qt::ISODate)};
        if (f.id > 142 && f.id <= 999 && !f.owner.isEmpty() && f.founded.isValid())
            m_foundedPapers.append(f);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("labels")).toArray()) {
        const QJsonObject o = v.toObject();
        Label l{o.value(QStringLiteral("category")).toInt(), o.value(QStringLiteral("id")).toString(),
                o.value(QStringLiteral("name")).toString()};
        if (!l.id.isEmpty() && !l.name.isEmpty())
            m_labels.append(l);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("published")).toArray()) {
        const QJsonObject o = v.toObject();
        Published w{qint64(o.value(QStringLiteral("article")).toDouble()), qint64(o.value(QStringLiteral("placement")).toDouble()),
                    o.value(QStringLiteral("paper")).toInt(), o.value(QStringLiteral("title")).toString(),
                    o.value(QStringLiteral("content")).toString(),
                    QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate),
                    o.value(QStringLiteral("sortNum")).toInt()};
        if (w.article >= kPublishedArticleBase && w.placement >= kPublishedPlacementBase && w.created.isValid())
            m_published.append(w);
    }
    const QJsonObject edits = root.value(QStringLiteral("paperEdits")).toObject();
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        const PaperEdit e{o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("intro")).toString(),
                          o.value(QStringLiteral("category")).toInt()};
        if (const int id = it.key().toInt(); id > 0 && !e.name.isEmpty() && e.category >= 1 && e.category <= 11)
            m_paperEdits.insert(id, e);
    }
}

void NewspaperStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonObject readers;
    for (auto it = m_extraReaders.begin(); it != m_extraReaders.end(); ++it)
        readers.insert(QString::number(it.key()), QJsonArray::fromStringList(it.value()));
    const QJsonObject subscriptions = paperIdsJson(m_extraSubscriptions);
    const QJsonObject unsubscribed = paperIdsJson(m_removedSubscriptions);
    QJsonArray comments;
    for (const AddedComment &c : m_addedComments)
        comments.append(QJsonObject{{QStringLiteral("placement"), double(c.placement)},
                                    {QStringLiteral("id"), double(c.id)},
                                    {QStringLiteral("user"), c.user},
                                    {QStringLiteral("content"), c.content},
                                    {QStringLiteral("fUrl"), c.fUrl},
                                    {QStringLiteral("replyFlag"), c.replyFlag},
                                    {QStringLiteral("seconds"), c.seconds},
                                    {QStringLiteral("time"), c.time.toString(Qt::ISODate)}});
    QJsonArray forwarded;
    for (const Forwarded &pl : m_addedPlacements)
        forwarded.append(QJsonObject{{QStringLiteral("id"), double(pl.id)},
                                     {QStringLiteral("paper"), pl.paper},
                                     {QStringLiteral("article"), double(pl.article)},
                                     {QStringLiteral("comment"), pl.comment},
                                     {QStringLiteral("sortNum"), pl.sortNum},
                                     {QStringLiteral("placed"), pl.placed.toString(Qt::ISODate)}});
    QJsonArray deleted;
    for (const qint64 id : m_deletedComments)
        deleted.append(double(id));
    QJsonArray deletedPapers;
    for (const int id : m_deletedPapers)
        deletedPapers.append(id);
    QJsonArray deletedPlacements;
    for (const qint64 id : m_deletedPlacements)
        deletedPlacements.append(double(id));
    QJsonObject sortNums;
    for (auto it = m_sortNums.begin(); it != m_sortNums.end(); ++it)
        sortNums.insert(QString::number(it.key()), it.value());
    QJsonObject headlines;
    for (auto it = m_headlines.begin(); it != m_headlines.end(); ++it)
        headlines.insert(QString::number(it.key()), double(it.value()));
    QJsonObject edits;
    for (auto it = m_paperEdits.begin(); it != m_paperEdits.end(); ++it)
        edits.insert(QString::number(it.key()), QJsonObject{{QStringLiteral("name"), it->name},
                                                            {QStringLiteral("intro"), it->intro},
                                                            {QStringLiteral("category"), it->category}});
    QJsonArray founded;
    for (const Founded &f : m_foundedPapers)
        founded.append(QJsonObject{{QStringLiteral("id"), f.id}, {QStringLiteral("name"), f.name},
                                   {QStringLiteral("second"), f.second}, {QStringLiteral("owner"), f.owner},
                                   {QStringLiteral("intro"), f.intro}, {QStringLiteral("category"), f.category},
                                   {QStringLiteral("founded"), f.founded.toString(Qt::ISODate)}});
    QJsonArray labels;
    for (const Label &l : m_labels)
        labels.append(QJsonObject{{QStringLiteral("category"), l.category}, {QStringLiteral("id"), l.id},
                                  {QStringLiteral("name"), l.name}});
    QJsonArray published;
    for (const Published &w : m_published)
        published.append(QJsonObject{{QStringLiteral("article"), double(w.article)},
                                     {QStringLiteral("placement"), double(w.placement)},
                                     {QStringLiteral("paper"), w.paper}, {QStringLiteral("title"), w.title},
                                     {QStringLiteral("content"), w.content},
                                     {QStringLiteral("created"), w.created.toString(Qt::ISODate)},
                                     {QStringLiteral("sortNum"), w.sortNum}});
    m_kept.save(QJsonObject{{QStringLiteral("readers"), readers},
                            {QStringLiteral("subscriptions"), subscriptions},
                            {QStringLiteral("unsubscribed"), unsubscribed},
                            {QStringLiteral("comments"), comments},
                            {QStringLiteral("deletedComments"), deleted},
                            {QStringLiteral("forwarded"), forwarded},
                            {QStringLiteral("deletedPapers"), deletedPapers},
                            {QStringLiteral("deletedPlacements"), deletedPlacements},
                            {QStringLiteral("sortNums"), sortNums},
                            {QStringLiteral("headlines"), headlines},
                            {QStringLiteral("paperEdits"), edits},
                            {QStringLiteral("founded"), founded},
                            {QStringLiteral("labels"), labels},
                            {QStringLiteral("published"), published}});
}

// ---- answers ----------------------------------------------------------------------------------------

namespace {

QString coverUrl(const QString &base, int paperId)
{
    return base + QStringLiteral("/qmx/newspaper/cover.do?id=%1").arg(paperId);
}

// A user's face as every screen shows it: the picture the account keeps, or the drawn face with
// the first character of the name.
QString avatarUrl(const QString &base, const AccountStore *accounts, const QString &userId, const QString &name)
{
    const std::optional<StandinAccount> a = accounts ? accounts->account(userId) : std::nullopt;
    const QString stored = a && !a->headurl.isEmpty()
                               ? a->headurl
                               : standinpictures::facePath(userId, a && !a->name.isEmpty() ? a->name : name);
    const QString path = standinpictures::storedForm(stored);
    return path.startsWith(QLatin1Char('/')) ? base + path : path;
}

// A page number from 1; 0 for a text that is none.
int pageNumberOf(const QMap<QString, QString> &fields, const QString &key = QStringLiteral("page"))
{
    bool isNumber = false;
    const int page = fields.value(key).trimmed().toInt(&isNumber);
    return isNumber && page >= 1 ? page : 0;
}

template <typename T>
QList<T> pageSlice(const QList<T> &all, int page, int size)
{
    return all.mid(qsizetype(page - 1) * size, size);
}

} // namespace

QVariantMap NewspaperStandin::answer(const QString &operation, const StandinRequest &request)
{
    return answer(operation, request.fields(), request.sessionUserId,
                  QStringLiteral("http://127.0.0.1:%1").arg(request.port));
}

QVariantMap NewspaperStandin::answer(const QString &operation, const QMap<QString, QString> &fields,
                                     const QString &userId, const QString &base)
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    const Model &m = model();
    if (QVariantMap edited = editOwnPaper(operation, fields, userId); !edited.isEmpty())
        return edited;
    if (QVariantMap written = foundOrWrite(operation, fields, userId); !written.isEmpty())
        return written;
    const auto userObject = [&](const QString &id) {
        const Model::User u = m.users.value(id, {id, QStringLiteral("股友%1").arg(id), QString(), 0});
        return QVariantMap{{QStringLiteral("userId"), u.id},
                           {QStringLiteral("name"), u.name},
                           {QStringLiteral("headurl"), avatarUrl(base, m_accounts.get(), u.id, u.name)},
                           {QStringLiteral("isVip"), u.vip},
                           {QStringLiteral("selfDescription"), u.desc}};
    };
    const auto paperObject = [&](const Model::Paper &p, bool withTime) {
        QVariantMap o{{QStringLiteral("categoryName"), kCategoryNames.value(p.category - 1)},
                      {QStringLiteral("categoryId"), p.category},
                      {QStringLiteral("headurl"), coverUrl(base, p.id)},
                      {QStringLiteral("paperCreateTime"), p.founded.toString(kShownFormat)},
                      {QStringLiteral("paperIntroduction"), p.intro},
                      {QStringLiteral("paperName"), p.name},
                      {QStringLiteral("subscribe"), m.subscriptions.value(userId).contains(p.id)},
                      {QStringLiteral("subscription"), m.subscribers.value(p.id).size()},
                      {QStringLiteral("paperId"), p.id},
                      {QStringLiteral("userId"), p.owner},
                      {QStringLiteral("userName"), m.users.value(p.owner).name}};
        if (withTime)
            o.insert(QStringLiteral("time"), m.paperTime(p.id).toString(ChinaTime::stampFormat()));
        return o;
    };
    const auto paperList = [&](QList<const Model::Paper *> papers, int page, int size) {
        QVariantList list;
        for (const Model::Paper *p : pageSlice(papers, page, size))
            list.append(paperObject(*p, true));
        return list;
    };
    const auto secondObject = [&](const Second &s) {
        int count = 0;
        for (const Model::Paper &p : m.papers)
            count += p.second == QLatin1String(s.id) ? 1 : 0;
        return QVariantMap{{QStringLiteral("categoryId"), s.category},
                           {QStringLiteral("secondCategoryId"), QString::fromLatin1(s.id)},
                           {QStringLiteral("secondCategoryName"), QString::fromUtf8(s.name)},
                           {QStringLiteral("count"), count}};
    };
    const auto secondList = [&](int category) {
        QVariantList list;
        for (const Second &s : kSeconds)
            if (s.category == category)
                list.append(secondObject(s));
        for (const Label &l : std::as_const(m_labels)) {
            if (l.category != category)
                continue;
            int count = 0;
            for (const Model::Paper &p : m.papers)
                count += p.second == l.id ? 1 : 0;
            list.append(QVariantMap{{QStringLiteral("categoryId"), l.category},
                                    {QStringLiteral("secondCategoryId"), l.id},
                                    {QStringLiteral("secondCategoryName"), l.name},
                                    {QStringLiteral("count"), count}});
        }
        return list;
    };
    const auto byTime = [&](QList<const Model::Paper *> &papers) {
        std::stable_sort(papers.begin(), papers.end(),
                         [&](const auto *a, const auto *b) { return m.paperTime(a->id) > m.paperTime(b->id); });
    };
    const int page = pageNumberOf(fields);
    const bool paged = operation != QLatin1String("scanPaperOfOne") && operation != QLatin1String("MyPaperIntroduction")
                       && operation != QLatin1String("getArticleByPaperId") && operation != QLatin1String("myPaper")
                       && operation != QLatin1String("getOtherPaperCategory") && operation != QLatin1String("getContent")
                       && operation != QLatin1String("getDoFriend") && operation != QLatin1String("subscribePaper")
                       && operation != QLatin1String("unSubscribePaper")
                       && operation != QLatin1String("searchPaper") && operation != QLatin1String("deleteReview")
                       && operation != QLatin1String("favolitenMyPaper");
    if (paged && page == 0)
        return refusalMsg(QStringLiteral("参数错误"));

    if (operation == QLatin1String("mySubscriptions")) {
        QList<const Model::Paper *> papers;
        for (int id : m.subscriptions.value(userId))
            if (const Model::Paper *p = m.paper(id))
                papers.append(p);
        byTime(papers);
        return paperOk(QStringLiteral("pList"), paperList(papers, page, kShelfPageSize));
    }
    if (operation == QLatin1String("scanPaper")) {
        QList<const Model::Paper *> papers;
        for (const Model::Paper &p : m.papers)
            papers.append(&p);
        const int type = fields.value(QStringLiteral("type")).toInt();
        if (type == 3) {
            std::stable_sort(papers.begin(), papers.end(), [&](const auto *a, const auto *b) {
                return m.subscribers.value(a->id).size() > m.subscribers.value(b->id).size();
            });
        } else if (type == 1) {
            std::stable_sort(papers.begin(), papers.end(), [](const auto *a, const auto *b) { return a->founded > b->founded; });
        } else {
            // The editors' choice: a fixed selection.
            papers.erase(std::remove_if(papers.begin(), papers.end(), [](const auto *p) { return p->id % 3 != 0; }),
                         papers.end());
        }
        return paperOk(QStringLiteral("sList"), paperList(papers, page, kPageSize));
    }
    if (operation == QLatin1String("getMyFriendsPaper")) {
        const QStringList friends = m_accounts ? friend_index::friendsOf(*m_accounts, userId) : QStringList();
        QList<const Model::Paper *> papers;
        for (const Model::Paper &p : m.papers)
            if (friends.contains(p.owner))
                papers.append(&p);
        return paperOk(QStringLiteral("frdList"), paperList(papers, page, kPageSize));
    }
    if (operation == QLatin1String("searchPaper")) {
        const QString condition = fields.value(QStringLiteral("condition")).trimmed();
        QList<const Model::Paper *> papers;
        for (const Model::Paper &p : m.papers)
            if (!condition.isEmpty() && p.name.contains(condition, Qt::CaseInsensitive))
                papers.append(&p);
        // The newsstand asks for page 0: every match at once (its search is never paged).
        if (page == 0) {
            QVariantList all;
            for (const Model::Paper *p : papers)
                all.append(paperObject(*p, true));
            return paperOk(QStringLiteral("sList"), all);
        }
        return paperOk(QStringLiteral("sList"), paperList(papers, page, kPageSize));
    }
    if (operation == QLatin1String("findByCategory")) {
        const int category = fields.value(QStringLiteral("categoryId")).toInt();
        const QString second = fields.value(QStringLiteral("secondCategoryId"));
        const QString fullcode = fields.value(QStringLiteral("fullcode"));
        QString stockSecond;
        for (const Second &s : kSeconds)
            if (s.fullcode && fullcode == QLatin1String(s.fullcode))
                stockSecond = QString::fromLatin1(s.id);
        QList<const Model::Paper *> papers;
        for (const Model::Paper &p : m.papers) {
            if (p.category != category)
                continue;
            if (!second.isEmpty() && p.second != second)
                continue;
            if (!fullcode.isEmpty() && (stockSecond.isEmpty() || p.second != stockSecond))
                continue;
            papers.append(&p);
        }
        byTime(papers);
        return paperOk(QStringLiteral("cList"), paperList(papers, page, kPageSize));
    }
    if (operation == QLatin1String("findPlate"))
        return paperOk(QStringLiteral("list"), page == 1 ? secondList(5) : QVariantList());
    if (operation == QLatin1String("findOtherCategory"))
        return paperOk(QStringLiteral("sList"), page == 1 ? secondList(11) : QVariantList());
    if (operation == QLatin1String("findSecondCategory")) {
        const int category = fields.value(QStringLiteral("categoryId")).toInt();
        return paperOk(QStringLiteral("sList"), page == 1 ? secondList(category) : QVariantList());
    }
    if (operation == QLatin1String("scanPaperOfOne") || operation == QLatin1String("MyPaperIntroduction")) {
        const Model::Paper *p = m.paper(fields.value(QStringLiteral("paperId")).toInt());
        if (!p)
            return refusalMsg(QStringLiteral("报纸不存在"));
        if (operation == QLatin1String("MyPaperIntroduction") && p->owner != userId)
            return refusalMsg(QStringLiteral("这不是您创建的报纸"));
        return paperOk(QStringLiteral("paper"), paperObject(*p, false));
    }
    if (operation == QLatin1String("getOtherPaperCategory")) {
        const QString owner = fields.value(QStringLiteral("hisUserid"));
        const int except = fields.value(QStringLiteral("paperId")).toInt();
        QList<const Model::Paper *> papers;
        for (const Model::Paper &p : m.papers)
            if (p.owner == owner && p.id != except)
                papers.append(&p);
        return paperOk(QStringLiteral("cList"), paperList(papers, 1, int(papers.size()) + 1));
    }
    if (operation == QLatin1String("findSubscriberInfo")) {
        const QStringList all = m.subscribers.value(fields.value(QStringLiteral("paperId")).toInt());
        QVariantList users;
        for (const QString &id : pageSlice(all, page, kShelfPageSize))
            users.append(userObject(id));
        QVariantMap reply = paperOk(QStringLiteral("userList"), users);
        reply.insert(QStringLiteral("count"), all.size());
        return reply;
    }
    if (operation == QLatin1String("myPaper")) {
        QVariantList list;
        for (const Model::Paper &p : m.papers)
            if (p.owner == userId)
                list.append(QVariantMap{{QStringLiteral("headurl"), coverUrl(base, p.id)},
                                        {QStringLiteral("name"), m.users.value(p.owner).name},
                                        {QStringLiteral("paperId"), p.id},
                                        {QStringLiteral("paperName"), p.name},
                                        {QStringLiteral("paperIntroduction"), p.intro}});
        return paperOk(QStringLiteral("sList"), list);
    }

    // Articles.
    const auto placementsOf = [&](int paperId) {
        QList<const Model::Placement *> list;
        for (const Model::Placement &pl : m.placements)
            if (pl.paper == paperId)
                list.append(&pl);
        std::stable_sort(list.begin(), list.end(), [](const auto *a, const auto *b) {
            if (a->top != b->top)
                return a->top;
            return a->sortNum > b->sortNum;
        });
        return list;
    };
    if (operation == QLatin1String("getArticleByPaperId")) {
        QVariantList list;
        for (const Model::Placement *pl : placementsOf(fields.value(QStringLiteral("paperId")).toInt()))
            if (pl->original)
                if (const Model::Article *a = m.article(pl->article))
                    list.append(QVariantMap{{QStringLiteral("articleId"), a->id}, {QStringLiteral("articleTitle"), a->title}});
        return paperOk(QStringLiteral("aList"), list);
    }
    if (operation == QLatin1String("getArticleListByPaperId")) {
        QVariantList list;
        for (const Model::Placement *pl : pageSlice(placementsOf(fields.value(QStringLiteral("paperId")).toInt()), page, kPageSize)) {
            const Model::Article *a = m.article(pl->article);
            if (!a)
                continue;
            list.append(QVariantMap{{QStringLiteral("articleContent"), a->rssId == QLatin1String("0") ? a->content.left(80) : QString()},
                                    {QStringLiteral("articleCreateTime"), a->created.toString(kShownFormat)},
                                    {QStringLiteral("articleTitle"), a->title},
                                    {QStringLiteral("articleId"), a->id},
                                    {QStringLiteral("isTop"), pl->top ? 1 : 0},
                                    {QStringLiteral("isOriginal"), pl->original ? 1 : 0},
                                    {QStringLiteral("paperId"), pl->paper},
                                    {QStringLiteral("paperRelArticleId"), pl->id},
                                    {QStringLiteral("sourceArticleView"), pl->comment},
                                    {QStringLiteral("sortNum"), pl->sortNum},
                                    {QStringLiteral("reviewNum"), m.comments.value(pl->id).size()}});
        }
        return paperOk(QStringLiteral("pList"), list);
    }
    if (operation == QLatin1String("getContent")) {
        const qint64 id = fields.value(QStringLiteral("paperRelArticleId")).trimmed().toLongLong();
        const Model::Placement *pl = m.placement(id);
        const Model::Article *a = pl ? m.article(pl->article) : nullptr;
        if (!a)
            return refusalMsg(QStringLiteral("文章不存在"));
        const Model::Paper *paper = m.paper(pl->paper);
        const Model::Paper *source = m.paper(a->paper);
        const QString placer = paper ? paper->owner : QString();
        QVariantMap article{{QStringLiteral("articleContent"), a->rssId == QLatin1String("0")
                                                                  ? a->content
                                                                  : base + QStringLiteral("/qmx/newspaper/feed.do?id=%1").arg(a->id)},
                            {QStringLiteral("articleCreateTime"), a->created.toString(kShownFormat)},
                            {QStringLiteral("articleId"), a->id},
                            {QStringLiteral("articleTitle"), a->title},
                            {QStringLiteral("headurl"), avatarUrl(base, m_accounts.get(), placer, m.users.value(placer).name)},
                            {QStringLiteral("isOriginal"), pl->original ? 1 : 0},
                            {QStringLiteral("isTop"), pl->top ? 1 : 0},
                            {QStringLiteral("paperId"), pl->paper},
                            {QStringLiteral("paperName"), paper ? paper->name : QString()},
                            {QStringLiteral("sourceArticleView"), pl->comment},
                            {QStringLiteral("sourcePaperName"), source ? source->name : QString()},
                            {QStringLiteral("userId"), placer},
                            {QStringLiteral("userName"), m.users.value(placer).name},
                            {QStringLiteral("rssId"), a->rssId},
                            {QStringLiteral("reviewNum"), m.comments.value(pl->id).size()}};
        QVariantList stocks;
        for (const QString &code : a->stocks) {
            QVariantMap s{{QStringLiteral("fdm"), code}};
            for (const StockName &n : kNewspaperStocks)
                if (code == QLatin1String(n.code))
                    s.insert(QStringLiteral("jc"), QString::fromUtf8(n.name));
            if (const auto q = m_market->quote(code)) {
                s.insert(QStringLiteral("zjcj"), QString::number(q->last, 'f', 2));
                s.insert(QStringLiteral("zrsp"), QString::number(q->previousClose, 'f', 2));
                s.insert(QStringLiteral("zdf"), QString::number(q->rate(), 'f', 2));
            }
            stocks.append(s);
        }
        // Opening the article makes the asker one of its readers.
        QStringList &extra = m_extraReaders[pl->id];
        if (!extra.contains(userId) && !m.readers.value(pl->id).contains(userId)) {
            extra.append(userId);
            save();
        }
        QVariantMap reply = paperOk(QStringLiteral("article"), article);
        reply.insert(QStringLiteral("stockList"), stocks);
        reply.insert(QStringLiteral("isSubscribe"), m.subscriptions.value(userId).contains(pl->paper));
        return reply;
    }
    if (operation == QLatin1String("getReplyList")) {
        const qint64 id = fields.value(QStringLiteral("paperRelArticleId")).trimmed().toLongLong();
        const Model::Placement *pl = m.placement(id);
        const Model::Article *a = pl ? m.article(pl->article) : nullptr;
        QVariantList list;
        if (a) {
            for (const Model::Comment &c : pageSlice(m.comments.value(id), page, kPageSize)) {
                const Model::User u = m.users.value(c.user);
                list.append(QVariantMap{
                    {QStringLiteral("articleId"), a->id},
                    {QStringLiteral("articleReviewId"), c.id},
                    {QStringLiteral("articleTitle"), a->title},
                    {QStringLiteral("headurl"), avatarUrl(base, m_accounts.get(), c.user, u.name)},
                    {QStringLiteral("paperId"), pl->paper},
                    {QStringLiteral("reViewContent"), c.content},
                    {QStringLiteral("replyFlag"), c.replyFlag},
                    {QStringLiteral("replyTime"), ChinaTime::toText(c.time, QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                    {QStringLiteral("userId"), c.user},
                    {QStringLiteral("userName"), u.name},
                    {QStringLiteral("isVip"), u.vip},
                    {QStringLiteral("fUrl"), c.fUrl.isEmpty() ? QString()
                                                              : QStringLiteral("[qmx_voice]=%1/?getChatFile=%2,%3").arg(base, c.fUrl).arg(c.seconds)}});
            }
        }
        return paperOk(QStringLiteral("replyList"), list);
    }
    if (operation == QLatin1String("subscribePaper") || operation == QLatin1String("unSubscribePaper")) {
        const bool subscribe = operation == QLatin1String("subscribePaper");
        bool isNumber = false;
        const int id = fields.value(QStringLiteral("paperId")).trimmed().toInt(&isNumber);
        const Model::Paper *p = isNumber ? m.paper(id) : nullptr;
        if (!p)
            return refusalMsg(QStringLiteral("报纸不存在"));
        if (subscribe && p->owner == userId)
            return refusalMsg(QStringLiteral("不能订阅自己的报纸"));
        // Subscribing twice, or unsubscribing a paper one does not take, changes nothing and is no
        // error.
        const bool takes = m.subscriptions.value(userId).contains(id);
        if (subscribe && !takes) {
            m_removedSubscriptions[userId].removeAll(id);
            m_extraSubscriptions[userId].append(id);
            m_model->subscriptions[userId].append(id);
            m_model->subscribers[id].append(userId);
            save();
        } else if (!subscribe && takes) {
            m_extraSubscriptions[userId].removeAll(id);
            if (!m_removedSubscriptions[userId].contains(id))
                m_removedSubscriptions[userId].append(id);
            m_model->subscriptions[userId].removeAll(id);
            m_model->subscribers[id].removeAll(userId);
            save();
        }
        return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("subscription"), m.subscribers.value(id).size()}};
    }
    if (operation == QLatin1String("favolitenMyPaper")) {
        const Model::Paper *mine = m.paper(fields.value(QStringLiteral("myPaperId")).trimmed().toInt());
        if (!mine || mine->owner != userId)
            return refusalMsg(QStringLiteral("请选择你的报纸"));
        const qint64 sourceId = fields.value(QStringLiteral("paperRelArticleId")).trimmed().toLongLong();
        const Model::Placement *source = m.placement(sourceId);
        if (!source)
            return refusalMsg(QStringLiteral("文章不存在"));
        Model::Placement pl;
        pl.id = kForwardedIdBase;
        for (const Model::Placement &x : m.placements)
            pl.id = qMax(pl.id, x.id + 1);
        pl.paper = mine->id;
        pl.article = source->article;
        pl.original = false;
        pl.comment = fields.value(QStringLiteral("reviewContent"));
        for (const Model::Placement &x : m.placements)
            if (x.paper == mine->id)
                pl.sortNum = qMax(pl.sortNum, x.sortNum + 1);
        pl.placed = m.now;
        m_addedPlacements.append(Forwarded{pl.id, pl.paper, pl.article, pl.comment, pl.sortNum, pl.placed});
        m_model->placementIndex.insert(pl.id, int(m_model->placements.size()));
        m_model->placements.append(pl);
        m_model->comments.insert(pl.id, {});
        if (fields.value(QStringLiteral("isAddReview")) == QLatin1String("1") && !pl.comment.trimmed().isEmpty()) {
            AddedComment c;
            c.placement = sourceId;
            c.user = userId;
            c.content = pl.comment;
            c.time = m.now;
            c.id = 900000000;
            for (const AddedComment &a : std::as_const(m_addedComments))
                c.id = qMax(c.id, a.id + 1);
            m_addedComments.append(c);
            m_model->comments[sourceId].prepend(Model::Comment{c.id, c.user, c.content, QString(), QString(), 3, c.time});
        }
        save();
        return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("paperRelArticleId"), pl.id}};
    }
    if (operation == QLatin1String("deleteReview")) {
        bool isNumber = false;
        const qint64 id = fields.value(QStringLiteral("articleReviewId")).trimmed().toLongLong(&isNumber);
        for (auto it = m.comments.cbegin(); isNumber && it != m.comments.cend(); ++it)
            for (const Model::Comment &c : it.value()) {
                if (c.id != id)
                    continue;
                const Model::Placement *pl = m.placement(it.key());
                const Model::Paper *paper = pl ? m.paper(pl->paper) : nullptr;
                if (c.user != userId && (!paper || paper->owner != userId))
                    return refusalMsg(QStringLiteral("只能删除自己的评论"));
                m_deletedComments.insert(id);
                m_model->comments[it.key()].removeIf([id](const Model::Comment &x) { return x.id == id; });
                save();
                return QVariantMap{{QStringLiteral("success"), true}};
            }
        return refusalMsg(QStringLiteral("评论不存在"));
    }
    if (operation == QLatin1String("getDoFriend")) {
        const qint64 id = IndexCommentaryStandin::articleIdOfParams(fields.value(QStringLiteral("params")));
        const QStringList friends = m_accounts ? friend_index::friendsOf(*m_accounts, userId) : QStringList();
        QVariantList list;
        if (m.placement(id)) {
            const QStringList readers = m.readers.value(id) + m_extraReaders.value(id);
            for (const QString &f : friends)
                if (readers.contains(f))
                    list.append(userObject(f));
        }
        return paperOk(QStringLiteral("do"), list);
    }
    return {};
}

QVariantMap NewspaperStandin::editOwnPaper(const QString &operation, const QMap<QString, QString> &fields,
                                           const QString &userId)
{
    static const QStringList writes = {QStringLiteral("deletePaper"), QStringLiteral("updateSort"),
                                       QStringLiteral("deleteArticle"), QStringLiteral("updateIsTop"),
                                       QStringLiteral("updatePaper")};
    if (!writes.contains(operation))
        return {};
    const Model &m = model();
    const auto ownPaper = [&](const QString &text) -> const Model::Paper * {
        bool isNumber = false;
        const int id = text.trimmed().toInt(&isNumber);
        const Model::Paper *p = isNumber ? m.paper(id) : nullptr;
        return p && p->owner == userId ? p : nullptr;
    };
    const auto ownPlacement = [&](const QString &text) -> const Model::Placement * {
        bool isNumber = false;
        const qint64 id = text.trimmed().toLongLong(&isNumber);
        const Model::Placement *pl = isNumber ? m.placement(id) : nullptr;
        const Model::Paper *p = pl ? m.paper(pl->paper) : nullptr;
        return p && p->owner == userId ? pl : nullptr;
    };
    // Every write changes what the model is built from: it is built again at the next question.
    const auto done = [this] {
        save();
        m_model.reset();
        return QVariantMap{{QStringLiteral("success"), true}};
    };
    if (operation == QLatin1String("deletePaper")) {
        const Model::Paper *p = ownPaper(fields.value(QStringLiteral("paperId")));
        if (!p)
            return refusalMsg(QStringLiteral("只能删除自己的报纸"));
        m_deletedPapers.insert(p->id);
        m_paperEdits.remove(p->id);
        return done();
    }
    if (operation == QLatin1String("updateSort")) {
        QHash<qint64, int> numbers;
        for (const QString &pair : fields.value(QStringLiteral("sortNums")).split(QLatin1Char(','))) {
            const QStringList parts = pair.split(QLatin1Char(':'));
            bool isNumber = false;
            const int number = parts.size() == 2 ? parts.at(1).trimmed().toInt(&isNumber) : 0;
            const Model::Placement *pl = isNumber ? ownPlacement(parts.at(0)) : nullptr;
            if (!pl)
                return refusalMsg(QStringLiteral("排序参数错误"));
            numbers.insert(pl->id, number);
        }
        for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
            m_sortNums.insert(it.key(), it.value());
        return done();
    }
    const Model::Placement *pl = ownPlacement(fields.value(QStringLiteral("paperRelArticleId")));
    if (operation == QLatin1String("deleteArticle")) {
        if (!pl)
            return refusalMsg(QStringLiteral("只能删除自己报纸的文章"));
        m_deletedPlacements.insert(pl->id);
        m_sortNums.remove(pl->id);
        return done();
    }
    if (operation == QLatin1String("updateIsTop")) {
        const QString isTop = fields.value(QStringLiteral("isTop")).trimmed();
        if (!pl || (isTop != QLatin1String("1") && isTop != QLatin1String("0")))
            return refusalMsg(QStringLiteral("只能设置自己报纸的头条"));
        if (isTop == QLatin1String("1"))
            m_headlines.insert(pl->paper, pl->id);
        else if (pl->top)
            m_headlines.insert(pl->paper, 0);
        return done();
    }
    // updatePaper
    const Model::Paper *p = ownPaper(fields.value(QStringLiteral("paperId")));
    if (!p)
        return refusalMsg(QStringLiteral("只能修改自己的报纸"));
    bool isNumber = false;
    const int category = fields.value(QStringLiteral("categoryId")).trimmed().toInt(&isNumber);
    const QString name = fields.value(QStringLiteral("paperName"));
    if (name.trimmed().isEmpty() || !isNumber || category < 1 || category > 11)
        return refusalMsg(QStringLiteral("报纸名称或类别不对"));
    m_paperEdits.insert(p->id, PaperEdit{name, fields.value(QStringLiteral("paperIntroduction")), category});
    return done();
}

QVariantMap NewspaperStandin::foundOrWrite(const QString &operation, const QMap<QString, QString> &fields,
                                           const QString &userId)
{
    const bool found = operation == QLatin1String("createPaper");
    const bool label = operation == QLatin1String("definePaperCategory");
    if (!found && !label && operation != QLatin1String("publishArticle"))
        return {};
    const Model &m = model();
    bool isNumber = false;
    const int category = fields.value(QStringLiteral("categoryId")).trimmed().toInt(&isNumber);
    const auto secondIdsOf = [this](int c) {
        QStringList ids;
        for (const Second &s : kSeconds)
            if (s.category == c)
                ids << QString::fromLatin1(s.id);
        for (const Label &l : std::as_const(m_labels))
            if (l.category == c)
                ids << l.id;
        return ids;
    };
    const auto done = [this](QVariantMap reply) {
        save();
        m_model.reset();
        reply.insert(QStringLiteral("success"), true);
        return reply;
    };
    if (found) {
        const QString name = fields.value(QStringLiteral("paperName"));
        const QString second = fields.value(QStringLiteral("secondCategoryId")).trimmed();
        if (name.trimmed().isEmpty())
            return refusalMsg(QStringLiteral("请填写报纸名称"));
        if (!isNumber || category < 1 || category > 11)
            return refusalMsg(QStringLiteral("请选择分类"));
        if (!second.isEmpty() && !secondIdsOf(category).contains(second))
            return refusalMsg(QStringLiteral("分类不存在"));
        Founded f;
        f.id = 143;
        for (const Model::Paper &p : m.papers)
            f.id = qMax(f.id, p.id + 1);
        for (const Founded &x : std::as_const(m_foundedPapers))
            f.id = qMax(f.id, x.id + 1);
        for (const int id : std::as_const(m_deletedPapers))
            f.id = qMax(f.id, id + 1);
        if (f.id > 999)
            return refusalMsg(QStringLiteral("报纸太多了"));
        f.name = name;
        f.second = second;
        f.owner = userId;
        f.intro = fields.value(QStringLiteral("paperIntroduction"));
        f.category = category;
        f.founded = m.now;
        m_foundedPapers.append(f);
        return done({{QStringLiteral("paperId"), f.id}});
    }
    if (label) {
        const QString name = fields.value(QStringLiteral("secondCategoryName")).trimmed();
        if (!isNumber || (category != 1 && category != 5 && category != 11))
            return refusalMsg(QStringLiteral("该分类不能自定义"));
        if (name.isEmpty() || name.size() > 10)
            return refusalMsg(QStringLiteral("分类名称应为1到10个字"));
        for (const Second &s : kSeconds)
            if (s.category == category && name == QString::fromUtf8(s.name))
                return refusalMsg(QStringLiteral("分类已存在"));
        for (const Label &l : std::as_const(m_labels))
            if (l.category == category && l.name == name)
                return refusalMsg(QStringLiteral("分类已存在"));
        Label l{category, QStringLiteral("%1%2").arg(category * 100 + 90).arg(m_labels.size() + 1, 2, 10, QLatin1Char('0')), name};
        m_labels.append(l);
        return done({{QStringLiteral("secondCategoryRelation"),
                      QVariantMap{{QStringLiteral("categoryId"), l.category},
                                  {QStringLiteral("secondCategoryId"), l.id},
                                  {QStringLiteral("secondCategoryName"), l.name},
                                  {QStringLiteral("count"), 0}}}});
    }
    // publishArticle
    bool paperIsNumber = false;
    const Model::Paper *p = m.paper(fields.value(QStringLiteral("paperId")).trimmed().toInt(&paperIsNumber));
    if (!paperIsNumber || !p || p->owner != userId)
        return refusalMsg(QStringLiteral("请选择你的报纸"));
    const QString title = fields.value(QStringLiteral("articleTitle"));
    if (title.trimmed().isEmpty())
        return refusalMsg(QStringLiteral("请填写报纸标题"));
    Published w;
    w.article = kPublishedArticleBase + m_published.size() + 1;
    w.placement = kPublishedPlacementBase + m_published.size() + 1;
    w.paper = p->id;
    w.title = title;
    w.content = fields.value(QStringLiteral("articleContent"));
    w.created = m.now;
    for (const Model::Placement &x : m.placements)
        if (x.paper == p->id)
            w.sortNum = qMax(w.sortNum, x.sortNum + 1);
    m_published.append(w);
    if (fields.value(QStringLiteral("isTop")).trimmed() == QLatin1String("1"))
        m_headlines.insert(p->id, w.placement);
    return done({{QStringLiteral("paperRelArticleId"), w.placement},
                 {QStringLiteral("paperId"), w.paper},
                 {QStringLiteral("articleId"), w.article},
                 {QStringLiteral("articleTitle"), w.title}});
}

QVariantMap NewspaperStandin::addComment(const QString &operation, const StandinRequest &request)
{
    const QString userId = request.sessionUserId;
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    const Model &m = model();
    const qint64 placementId = request.field(QStringLiteral("paperRelArticleId")).trimmed().toLongLong();
    const Model::Placement *pl = m.placement(placementId);
    if (!pl)
        return refusalMsg(QStringLiteral("文章不存在"));
    AddedComment c;
    c.placement = placementId;
    c.user = userId;
    c.time = m.now;
    if (operation == QLatin1String("reply")) {
        const qint64 replied = request.field(QStringLiteral("articleReviewId")).trimmed().toLongLong();
        QString author;
        for (const Model::Comment &x : m.comments.value(placementId))
            if (x.id == replied)
                author = x.user;
        if (author.isEmpty())
            return refusalMsg(QStringLiteral("评论不存在"));
        c.replyFlag = QStringLiteral("回复@%1").arg(m.users.value(author, {author, QStringLiteral("股友%1").arg(author), QString(), 0}).name);
    }
    if (request.field(QStringLiteral("type")) == QLatin1String("voice")) {
        if (!m_files)
            return refusalMsg(QStringLiteral("暂不支持语音"));
        c.fUrl = m_files->keepUpload(request);
        if (c.fUrl.isEmpty())
            return refusalMsg(QStringLiteral("语音上传失败"));
        c.seconds = qBound(1, request.field(QStringLiteral("second")).toInt(), 60);
    } else {
        c.content = request.field(operation == QLatin1String("reply") ? QStringLiteral("reviewContent")
                                                                          : QStringLiteral("reviewContent"));
        if (c.content.trimmed().isEmpty())
            return refusalMsg(QStringLiteral("评论内容不能为空"));
    }
    qint64 next = 900000000;
    for (const AddedComment &a : std::as_const(m_addedComments))
        next = qMax(next, a.id + 1);
    c.id = next;
    m_addedComments.append(c);
    m_model->comments[placementId].prepend(Model::Comment{c.id, c.user, c.content, c.fUrl, c.replyFlag, c.seconds, c.time});
    save();
    // The paper's owner hears of a comment on the paper's article.
    const Model::Paper *paper = m.paper(pl->paper);
    if (m_commentListener && paper && paper->owner != userId) {
        const Model::Article *article = m.article(pl->article);
        m_commentListener(userId, paper->owner, placementId, pl->paper, pl->article, article ? article->title : QString(),
                          c.fUrl.isEmpty() ? c.content : QStringLiteral("[语音]"));
    }
    return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("articleReviewId"), c.id}};
}

QStringList NewspaperStandin::commentsOf(const QString &placementId)
{
    QStringList out;
    for (const Model::Comment &c : model().comments.value(placementId.toLongLong()))
        out << QStringLiteral("%1:%2:%3").arg(c.id).arg(c.user, c.fUrl.isEmpty() ? c.content : QStringLiteral("[voice]"));
    return out;
}

QStringList NewspaperStandin::subscriptionsOf(const QString &userId)
{
    const QVariantList list = answer(QStringLiteral("mySubscriptions"),
                                     {{QStringLiteral("page"), QStringLiteral("1")}}, userId, QString())
                                  .value(QStringLiteral("pList"))
                                  .toList();
    QStringList ids;
    for (const QVariant &p : list)
        ids.append(p.toMap().value(QStringLiteral("paperId")).toString());
    return ids;
}

QString NewspaperStandin::paperTime(const QString &paperId)
{
    const Model &m = model();
    return m.paper(paperId.toInt()) ? m.paperTime(paperId.toInt()).toString(ChinaTime::stampFormat()) : QString();
}

QStringList NewspaperStandin::placementsOf(const QString &paperId)
{
    QStringList ids;
    QMap<QString, QString> fields{{QStringLiteral("paperId"), paperId}};
    for (int page = 1;; ++page) {
        fields.insert(QStringLiteral("page"), QString::number(page));
        const QVariantList list = answer(QStringLiteral("getArticleListByPaperId"), fields, DemoUser, QString())
                                      .value(QStringLiteral("pList"))
                                      .toList();
        if (list.isEmpty())
            return ids;
        for (const QVariant &p : list)
            ids.append(p.toMap().value(QStringLiteral("paperRelArticleId")).toString());
    }
}

QStringList NewspaperStandin::readersOf(const QString &placementId)
{
    const qint64 id = placementId.toLongLong();
    return model().readers.value(id) + m_extraReaders.value(id);
}

QList<NewspaperStandin::PlacedArticle> NewspaperStandin::lastingArticles()
{
    const Model &m = model();
    QList<std::pair<QDateTime, PlacedArticle>> found;
    for (const Model::Placement &pl : m.placements) {
        const Model::Paper *p = m.paper(pl.paper);
        if (!p || isDaily(p->id) || !pl.original || pl.id >= kPublishedPlacementBase)
            continue;
        if (const Model::Article *a = m.article(pl.article))
            found.append({pl.placed, PlacedArticle{pl.id, pl.paper, a->id, p->owner, a->title, a->content}});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &x, const auto &y) {
        return x.second.paper != y.second.paper ? x.second.paper < y.second.paper : x.first > y.first;
    });
    QList<PlacedArticle> out;
    for (const auto &f : std::as_const(found))
        out.append(f.second);
    return out;
}

bool NewspaperStandin::ownsPlacement(qint64 id)
{
    return model().placement(id) != nullptr;
}

QByteArray NewspaperStandin::feedPage(const QString &articleId)
{
    const Model::Article *a = model().article(articleId.toLongLong());
    if (!a || a->rssId == QLatin1String("0"))
        return {};
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head><body>"
        "<h1>%1</h1><p>本周沪深两市震荡整理，成交温和。大金融板块护盘明显，科技成长股分化。</p>"
        "<p>展望下周，关注宏观数据发布与资金面变化。</p></body></html>")
                             .arg(a->title.toHtmlEscaped());
    return html.toUtf8();
}

// ---- pictures ---------------------------------------------------------------------------------------

namespace {

QColor hueOf(quint32 h, int saturation, int value)
{
    return QColor::fromHsv(int(h % 360), saturation, value);
}

} // namespace

QByteArray NewspaperStandin::coverPng(int paperId)
{
    // A front page: a coloured masthead, a picture block and columns of grey lines.
    constexpr int w = 192, h = 200;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(250, 248, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const quint32 seed = paperMix(QStringLiteral("cover"), paperId);
    const QColor accent = hueOf(seed, 170, 190);
    p.fillRect(QRect(0, 0, w, 44), accent);
    p.fillRect(QRect(12, 12, 90 + int(seed % 60), 10), QColor(255, 255, 255, 220));
    p.fillRect(QRect(12, 28, 50, 6), QColor(255, 255, 255, 150));
    p.fillRect(QRect(12, 56, 80, 62), hueOf(seed >> 8, 90, 210));
    p.setPen(Qt::NoPen);
    p.setBrush(hueOf(seed >> 12, 120, 150));
    p.drawEllipse(QPoint(40, 96), 14, 14);
    p.drawRect(QRect(56, 84, 28, 34));
    p.setBrush(Qt::NoBrush);
    const QColor line(170, 170, 170);
    for (int i = 0; i < 8; ++i)
        p.fillRect(QRect(102, 58 + i * 8, 78 - int((seed >> i) % 20), 3), line);
    for (int i = 0; i < 9; ++i) {
        p.fillRect(QRect(12, 128 + i * 7, 80 - int((seed >> (i + 3)) % 18), 3), line);
        p.fillRect(QRect(102, 128 + i * 7, 78 - int((seed >> (i + 5)) % 22), 3), line);
    }
    p.fillRect(QRect(0, h - 4, w, 4), accent);
    p.end();
    return standinpictures::pngBytes(img);
}

QByteArray NewspaperStandin::avatarPng(const QString &userId)
{
    // A head and shoulders on a coloured disc.
    constexpr int size = 80;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const quint32 seed = paperMix(QStringLiteral("avatar"), userId.toLongLong());
    p.setPen(Qt::NoPen);
    p.setBrush(hueOf(seed, 110, 220));
    p.drawEllipse(QRect(0, 0, size, size));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QPoint(40, 32), 14, 14);
    p.drawChord(QRect(14, 50, 52, 44), 0, 180 * 16);
    p.end();
    return standinpictures::pngBytes(img);
}

// ---- routes -----------------------------------------------------------------------------------------

std::shared_ptr<NewspaperStandin> installNewspaperStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market,
                                                          std::shared_ptr<AccountStore> accounts,
                                                          std::shared_ptr<StockForumStandin> forum,
                                                          const QString &statePath, std::shared_ptr<VoiceFileStore> files,
                                                          std::shared_ptr<IndexCommentaryStandin> given)
{
    const auto commentary = given ? given : std::make_shared<IndexCommentaryStandin>(market, accounts);
    auto papers = std::make_shared<NewspaperStandin>(market, accounts, statePath);
    const auto route = [&server, papers](const QString &servlet, const QString &operation) {
        server.addRoute(kNewspaperBase, servlet, operation, [papers, operation](const StandinRequest &r) {
            return StandinReply::json(papers->answer(operation, r));
        });
    };
    const QString paper = QStringLiteral("component/newsPaper");
    const QString opp = QStringLiteral("component/newsPaperOpp");
    for (const char *op : {"subscribePaper", "unSubscribePaper", "mySubscriptions", "scanPaper", "searchPaper", "findByCategory", "findPlate",
                           "findOtherCategory", "scanPaperOfOne", "myPaper", "MyPaperIntroduction"})
        route(paper, QString::fromLatin1(op));
    for (const char *op : {"getMyFriendsPaper", "getOtherPaperCategory", "findSubscriberInfo", "getArticleByPaperId",
                           "findSecondCategory", "getReplyList", "deleteReview", "favolitenMyPaper", "deletePaper"})
        route(opp, QString::fromLatin1(op));
    for (const char *op : {"updateSort", "deleteArticle", "updateIsTop", "updatePaper", "createPaper", "definePaperCategory",
                           "publishArticle"})
        route(paper, QString::fromLatin1(op));
    papers->setFiles(files);
    for (const char *op : {"addReview", "reply"}) {
        const QString operation = QString::fromLatin1(op);
        server.addRoute(kNewspaperBase, opp, operation, [papers, operation](const StandinRequest &r) {
            return StandinReply::json(papers->addComment(operation, r));
        });
    }

    // The commentary's paper and ids go on to the commentary, which keeps its own rules.
    server.addRoute(kNewspaperBase, opp, QStringLiteral("getArticleListByPaperId"), [papers, commentary](const StandinRequest &r) {
        const QString paperId = r.field(QStringLiteral("paperId"));
        if (commentary && paperId == IndexCommentaryStandin::PaperId)
            return StandinReply::json(commentary->articleList(paperId, r.field(QStringLiteral("page"))));
        return StandinReply::json(papers->answer(QStringLiteral("getArticleListByPaperId"), r));
    });
    server.addRoute(kNewspaperBase, opp, QStringLiteral("getContent"), [papers, commentary](const StandinRequest &r) {
        const QString id = r.field(QStringLiteral("paperRelArticleId"));
        if (commentary && !papers->ownsPlacement(id.trimmed().toLongLong()))
            return StandinReply::json(commentary->content(id));
        return StandinReply::json(papers->answer(QStringLiteral("getContent"), r));
    });
    server.addRoute(kNewspaperBase, QStringLiteral("user/friend"), QStringLiteral("getDoFriend"),
                    [papers, commentary, forum](const StandinRequest &r) {
                        const QString params = r.field(QStringLiteral("params"));
                        const qint64 id = IndexCommentaryStandin::articleIdOfParams(params);
                        if (id > 0 && papers->ownsPlacement(id))
                            return StandinReply::json(papers->answer(QStringLiteral("getDoFriend"), r));
                        QVariantList users;
                        if (id > 0 && commentary)
                            users = commentary->readers(r.sessionUserId, params, r.port);
                        else if (forum)
                            users = forum->doFriends(params);
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("do"), users}});
                    });

    // Pictures and feed pages.
    server.addRoute(kNewspaperBase, QStringLiteral("newspaper/cover"), [](const StandinRequest &r) {
        bool isNumber = false;
        const int id = r.field(QStringLiteral("id")).toInt(&isNumber);
        if (!isNumber || id < 101 || id > 999)
            return StandinReply::json(refusalMsg(QStringLiteral("no such cover")), 404);
        return StandinReply::raw(NewspaperStandin::coverPng(id), "image/png");
    });
    server.addRoute(kNewspaperBase, QStringLiteral("newspaper/avatar"), [](const StandinRequest &r) {
        const QString id = r.field(QStringLiteral("id"));
        if (id.isEmpty() || id.size() > 20)
            return StandinReply::json(refusalMsg(QStringLiteral("no such user")), 404);
        return StandinReply::raw(NewspaperStandin::avatarPng(id), "image/png");
    });
    server.addRoute(kNewspaperBase, QStringLiteral("newspaper/feed"), [papers](const StandinRequest &r) {
        const QByteArray page = papers->feedPage(r.field(QStringLiteral("id")));
        if (page.isEmpty())
            return StandinReply::json(refusalMsg(QStringLiteral("no such page")), 404);
        return StandinReply::raw(page, "text/html; charset=utf-8");
    });
    return papers;
}
