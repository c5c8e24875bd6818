#include "TalkShowStandin.h"

#include "core/ChinaTime.h"

#include "StandinCommon.h"
#include "StandinMix.h"
#include "StandinPictures.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Used both for registering the routes and for building the logo, banner and share links in the
// replies, so the two stay in step.
const QString kTalkBase = QStringLiteral("/qmxcptv1/");
const QString kQmxBase = QStringLiteral("/qmx/");

// Takes the map by value, so a reply can be written as a literal at the call; a "success" key
// already in it would be overwritten.
QVariantMap talkOk(QVariantMap map)
{
    map.insert(QStringLiteral("success"), true);
    return map;
}

// The fixed width with leading zeros matters: columns, issues, floors and comments are sorted and
// compared by this text, which gives the order of time only while each part keeps its width.
QString talkTimeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A floor or a comment as the file keeps it: who said what and when, and a voice's seconds.
template <typename Spoken>
QJsonObject spokenJson(const Spoken &x)
{
    // The floor number is not among these keys because a comment has none; saveMade adds it for
    // floors.
    return QJsonObject{{QStringLiteral("id"), x.id},     {QStringLiteral("userId"), x.userId},
                       {QStringLiteral("content"), x.content}, {QStringLiteral("time"), x.time},
                       {QStringLiteral("second"), x.second}};
}

// A missing or mistyped key comes out as 0 or an empty text instead of failing, so the callers
// check the id and the user before they use the result.
template <typename Spoken>
Spoken spokenFrom(const QJsonObject &o)
{
    Spoken x;
    x.id = o.value(QStringLiteral("id")).toInteger();
    x.userId = o.value(QStringLiteral("userId")).toString();
    x.content = o.value(QStringLiteral("content")).toString();
    x.time = o.value(QStringLiteral("time")).toString();
    x.second = o.value(QStringLiteral("second")).toDouble();
    return x;
}

// A message's time: digits only, as the client's message cursor ("99999999999999") and its date
// labels read it.
QString messageTimeText(const QDateTime &t)
{
    // Fourteen digits of fixed width, so that getMyMsg, getIsNew and the sort in loadMade can
    // compare two of them as text.
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// An issue's time as the issue rows read it ("yyyy-MM-dd" and the relative "更新:" time) and as
// the client sends it back as its newest guest issue: digits only.
QString digitsOnly(const QString &time)
{
    // Works on a copy because remove changes the string in place. "2024-05-06 07:08:09" becomes
    // "20240506070809", the same shape as messageTimeText gives.
    return QString(time).remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

// Midnight of today in China: every time of the model lies before it.
QDateTime anchor()
{
    // Reads the date at each call. The constructor takes it once, so the seeded times of one run
    // all count back from the same midnight.
    return ChinaTime::at(ChinaTime::today(), QTime(0, 0));
}

// Name i belongs to user 30001 + i, and the constructor reads the first 13 by index. The order
// matters: a seeded message from user 30003 names the third entry in its text.
const QStringList kHostNames = {
    QStringLiteral("老周说盘"), QStringLiteral("价值猎手"), QStringLiteral("短线阿杰"), QStringLiteral("K线小王子"),
    QStringLiteral("稳健的老李"), QStringLiteral("趋势投资者"), QStringLiteral("财经夜话"), QStringLiteral("散户之家"),
    QStringLiteral("量价分析师"), QStringLiteral("红茶品股"), QStringLiteral("海边看盘"), QStringLiteral("基本面老张"),
    QStringLiteral("龙头战法"),
};
// Name c belongs to column 301 + c. The constructor reads 14 of them by index, the last being the
// demo account's own column 314.
const QStringList kTalkNames = {
    QStringLiteral("早盘三分钟"), QStringLiteral("价值投资漫谈"), QStringLiteral("短线那些事"), QStringLiteral("K线里的秘密"),
    QStringLiteral("稳中求胜"), QStringLiteral("趋势为王"), QStringLiteral("收盘后聊聊"), QStringLiteral("散户说“心里话”"),
    QStringLiteral("量在价先"), QStringLiteral("一杯茶看市"), QStringLiteral("海风里的盘面"), QStringLiteral("读懂财报"),
    QStringLiteral("龙头的故事"), QStringLiteral("溪石聊股"),
};
// Picked by a mix modulo the length, so adding or removing a title changes the titles of seeded
// issues while their ids stay the same. Two issues may share a title.
const QStringList kTalkShowTitles = {
    QStringLiteral("周一开盘怎么看？"), QStringLiteral("成交量说明了什么"), QStringLiteral("“半年报”行情来了 📈"),
    QStringLiteral("新手最容易犯的三个错"), QStringLiteral("银行股还能拿吗"), QStringLiteral("题材炒作的节奏"),
    QStringLiteral("止损这件小事 😅"), QStringLiteral("聊聊“北向资金”"), QStringLiteral("缩量横盘之后"),
    QStringLiteral("如何读现金流量表"), QStringLiteral("本周热点回顾 🔥"), QStringLiteral("仓位管理的艺术"),
};
const QStringList kTexts = {
    QStringLiteral("今天大盘放量上攻[微笑]，注意回踩的机会"), QStringLiteral("这个观点我同意，但要看成交量[good]"),
    QStringLiteral("补充一句：别追高[抓狂]"), QStringLiteral("下午的走势比上午健康多了"),
    QStringLiteral("仓位控制在五成以内[微笑]"),
};
// Serves as the pool for seeded issues and as the list of accepted values in createIssue, where an
// unlisted name becomes "bgmusic_none".
const QStringList kMusic = {QStringLiteral("bgmusic_happy"), QStringLiteral("bgmusic_rhythm"),
                            QStringLiteral("bgmusic_excited"), QStringLiteral("bgmusic_express"),
                            QStringLiteral("bgmusic_none")};
// The constructor puts one voice file in the store for each of these lengths, and seeded voices
// use no other. The demo account's reply message names the 6 second one, so 6 has to stay in the
// list.
const QList<int> kVoiceSeconds = {3, 6, 10, 15, 20};
// The lower bound for getSpeak's count: a request for 1 floor, or one without a count, is answered
// with up to 5.
constexpr qint64 kSpeakBlock = 5;

// The single source of a seeded voice's name: 6 gives "talk_voice_6s.mp3". The store's entry and
// the text of floors and comments both come from here and have to agree.
QString voiceName(int seconds)
{
    return QStringLiteral("talk_voice_%1s.mp3").arg(seconds);
}

// The constructor registers a drawn picture under this name, and attachPage builds it again from
// the id when an attachment holds no file name.
QString pictureName(qint64 attachId)
{
    return QStringLiteral("talk_pic_%1.jpg").arg(attachId);
}

// Writes the image into memory through a buffer. The 85 is on Qt's quality scale of 0 to 100 and
// sets the loss of a JPEG; a PNG stays lossless.
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return data;
}

// The test for user ids read back from the kept file: load and loadMade skip an entry whose id is
// empty, longer than 20 characters or not all digits.
bool UserInfoIdOk(const QString &id)
{
    return !id.isEmpty() && id.size() <= 20 && std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit(); });
}

// The seed sets the hue alone, so the colours share one strength and brightness. Seeds 360 apart
// give the same colour.
QColor tint(quint32 seed)
{
    return QColor::fromHsv(int(seed % 360), 150, 200);
}

} // namespace

// The whole state the operations read. An issue is held in two places, as an object in `issues`
// and as an id in its column's list, and both have to change together, as createIssue, dropIssue
// and dropColumn do.
struct TalkShowStandin::Model {
    // The level goes to the client as "isVip"; a user who is not in the table counts as level 0.
    struct User {
        QString id, name;
        int level = 0;
    };
    // Numbers run from 1 within an issue, and a new floor takes the last one's number plus one.
    // The id tells a seeded floor from one made here.
    struct Floor {
        qint64 id = 0;
        int floor = 0;
        QString userId, content, time;
        double second = 0;
    };
    // Holds no floor number: commentPage derives it from the place in the list, so deleting a
    // comment lowers the number of those after it.
    struct Comment {
        qint64 id = 0;
        QString userId, content, time;
        double second = 0;
    };
    // Filled by position in braces, so the order of the fields is part of how it is used. The
    // floor is the one that was last when the picture came.
    struct Attach {
        qint64 id = 0;
        int floor = 0;
        QString time;
        QString file; // an uploaded picture's name; empty for a drawn one
    };
    // For a seeded issue the time is its start; a floor added here moves it on to that floor's
    // time.
    struct Issue {
        QString id, talkId, title, bgMusic, time;
        QStringList guests;
        // The seeded count alone. Plays counted here are held by user in m_plays, and playsOf adds
        // them.
        qint64 playNum = 0;
        bool made = false; // made here (createIssue), kept in the file
        QList<Floor> floors;
        QList<Comment> comments; // oldest first
        QList<Attach> attachments; // oldest first
        // The seeded listeners alone; those who came through addListen are in m_extraListeners,
        // and listenersOf joins the two.
        QStringList listeners;
    };
    struct Column {
        QString id, hostId, name, desc, time;
        QString logoFile; // an uploaded logo's name in the file store; empty for the drawn one
        // Not written to the file. At a start it is the seeded number again, and load lowers and
        // raises it as it applies the kept quits and orders.
        qint64 orderNum = 0;
        QStringList issues; // newest first
        bool made = false;   // made here (createTalk), kept in the file
        bool edited = false; // a seeded column its host changed (updateTalk), kept in the file
    };
    // The time is in the digits-only form, and the lists of messages are kept newest first because
    // getMyMsg reads them from the front without sorting.
    struct Message {
        QString id, time, title, content, pview, tpType, msgLevel, msgType, fromUid;
        QVariantMap params;
        bool made = false; // left here by an account's action, kept in the file
    };
    // Holds the seeded hosts, listeners and the demo account, and takes in accounts that create a
    // column or are invited as guests.
    QHash<QString, User> users;
    // column() hands out pointers into this list, and they hold only until a column is added or
    // removed.
    QList<Column> columns;
    // A hash has no useful order, so whoever lists issues straight from it has to sort them, as
    // getGuestIssue does.
    QHash<QString, Issue> issues;
    QHash<QString, QStringList> subscriptions; // account -> columns
    QHash<QString, QList<Message>> messages;   // account -> newest first
    // The order is fixed, since an issue's listeners and a column's listed subscribers are cut
    // from the front of it.
    QStringList listenerPool;

    // A plain search in list order; an unknown id gives a null pointer that the caller has to
    // test.
    const Column *column(const QString &id) const
    {
        for (const Column &c : columns)
            if (c.id == id)
                return &c;
        return nullptr;
    }
    // Runs the const search and takes the const off again, which is allowed because this object
    // itself is not const. Without as_const the call would pick this same overload and never end.
    Column *column(const QString &id) { return const_cast<Column *>(std::as_const(*this).column(id)); }
};

// Seeding comes first and load last, since what the file holds refers to seeded columns and issues
// by id. The same day gives the same seeding.
TalkShowStandin::TalkShowStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<VoiceFileStore> files,
                                 const QString &statePath)
    : m_accounts(std::move(accounts)), m_files(std::move(files)), m_kept(statePath),
      m_model(std::make_unique<Model>())
{
    Model &m = *m_model;
    const QDateTime day = anchor();
    // A voice the store already has is left alone. The lambda takes the length by value because it
    // may be called after the loop has moved on.
    for (int s : kVoiceSeconds)
        if (m_files && !m_files->contains(voiceName(s)))
            m_files->putMade(voiceName(s), [s] { return VoiceFileStore::makeMp3(s); });

    // Makes users 30001 to 30013, with levels from 0 to 3.
    for (int i = 0; i < 13; ++i)
        m.users.insert(QString::number(30001 + i), {QString::number(30001 + i), kHostNames[i], int(standinMix(i, 1) % 4)});
    m.users.insert(DemoUser, {DemoUser, QStringLiteral("溪石老股民"), 2});
    // Makes listeners 40001 to 40060, whose names carry i + 1: 40003 is the "听众3" that a seeded
    // message speaks of.
    for (int i = 0; i < 60; ++i) {
        const QString id = QString::number(40001 + i);
        m.users.insert(id, {id, QStringLiteral("听众%1").arg(i + 1), int(standinMix(i, 2) % 3)});
        m.listenerPool << id;
    }

    // Each kind counts its own ids, so a floor and a comment can share a number. They have to stay
    // below kFirstMadeId, by which saving tells seeded things from made ones.
    qint64 floorId = 100001, commentId = 100001, attachId = 100001;
    // Runs on across the columns, so an issue id is unique among them all. It is raised as soon as
    // the id is taken, and the mixes further down see the raised value: for issue 5001 they use
    // 5002. Moving the increment would change the seeded content.
    int issueNo = 5001;
    for (int c = 0; c < 14; ++c) {
        Model::Column col;
        col.id = QString::number(301 + c);
        // The first 13 columns go to hosts 30001 to 30013 in turn, and the fourteenth to the demo
        // account.
        col.hostId = c == 13 ? DemoUser : QString::number(30001 + c);
        col.name = kTalkNames[c];
        col.desc = QStringLiteral("每周聊聊%1，欢迎订阅收听").arg(kTalkNames[c]);
        // Gives 20 to 419 subscribers.
        col.orderNum = 20 + standinMix(c, 3) % 400;
        // Gives 2 to 8 issues, so no column is empty and the first() calls for the demo account's
        // messages find one.
        const int count = c == 13 ? 4 : 2 + int(standinMix(c, 4) % 7);
        QDateTime newest;
        for (int k = 0; k < count; ++k) {
            Model::Issue is;
            is.id = QString::number(issueNo++);
            is.talkId = col.id;
            is.title = kTalkShowTitles[standinMix(c, k) % kTalkShowTitles.size()];
            is.bgMusic = kMusic[standinMix(k, c) % kMusic.size()];
            // Issues lie 30 hours apart, with a shift of 3 hours per column. In column 0 the last
            // one (count - k = 1) starts 5 + 0 + 30 = 35 hours before midnight, at 13:00 two days
            // back, and the one before it 65 hours before. A greater k means a later issue.
            const QDateTime t = day.addSecs(-3600 * qint64(5 + c * 3 + (count - k) * 30));
            is.time = talkTimeText(t);
            if (!newest.isValid() || t > newest)
                newest = t;
            // From none to 3 guests, the same upper limit that createIssue sets.
            const int guests = int(standinMix(c + 7, k) % 4);
            for (int g = 0; g < guests; ++g) {
                // Guests are the hosts that follow this column's own, wrapping round after the
                // thirteenth: for c = 12 and g = 0, (12 + 1 + 0) % 13 = 0 gives 30001.
                const QString guest = QString::number(30001 + (c + 1 + g) % 13);
                if (guest != col.hostId)
                    is.guests << guest;
            }
            // Replaces whatever guests were dealt to the newest issue of the first column, and
            // does so before the speakers are listed, so the demo account also gets floors in it.
            if (c == 0 && k == count - 1)
                is.guests = QStringList{DemoUser}; // the demo account's guest issue
            is.playNum = 30 + standinMix(k, c + 9) % 3000;
            // Gives 3 to 30 floors.
            const int floors = 3 + int(standinMix(issueNo, 5) % 28);
            // The host stands first and so speaks floor 1; after that they take turns. With one
            // guest the host has floors 1, 3, 5 and the guest 2, 4, 6.
            const QStringList speakers = QStringList{col.hostId} + is.guests;
            for (int f = 1; f <= floors; ++f) {
                Model::Floor fl;
                fl.id = floorId++;
                fl.floor = f;
                fl.userId = speakers[(f - 1) % speakers.size()];
                // Floors follow one minute apart, so even the longest issue of 30 floors ends half
                // an hour after its start, before its first comment.
                fl.time = talkTimeText(t.addSecs(60 * f));
                // Roughly one floor in five is text and the others are voices. The prefix in front
                // of the content names its kind, and the text or the file name follows it.
                if (standinMix(f, issueNo) % 5 == 0) {
                    fl.content = QStringLiteral("[qmx_text]=") + kTexts[standinMix(f, c) % kTexts.size()];
                } else {
                    const int s = kVoiceSeconds[standinMix(f, k) % kVoiceSeconds.size()];
                    fl.content = QStringLiteral("[qmx_voice]=") + voiceName(s);
                    // The same length as in the file's name, so the shown seconds fit the voice
                    // that was made for it.
                    fl.second = s;
                }
                is.floors << fl;
                // At most 4 pictures an issue. The id is taken from the counter inside the branch,
                // so floors without a picture use up none.
                if (standinMix(f, issueNo + 1) % 9 == 0 && is.attachments.size() < 4) {
                    const qint64 id = attachId++;
                    is.attachments << Model::Attach{id, f, fl.time, QString()};
                    // The store gets a function that draws the picture from its id, and nothing is
                    // drawn at this point. The id is captured by value because the loop goes on.
                    if (m_files)
                        m_files->putMade(pictureName(id), [id] { return pictureJpeg(id); });
                }
            }
            // From none to 12 comments.
            const int comments = int(standinMix(issueNo, 6) % 13);
            for (int n = 0; n < comments; ++n) {
                Model::Comment cm;
                cm.id = commentId++;
                cm.userId = m.listenerPool[standinMix(n, issueNo) % m.listenerPool.size()];
                // The first comes an hour after the issue starts and the others 10 minutes apart,
                // so the list is oldest first with no two times alike.
                cm.time = talkTimeText(t.addSecs(3600 + 600 * n));
                // Comments go in threes: a text, a voice, then a reply to that voice. For n = 1,
                // 4, 7, 10 the index n % 5 is 1, 4, 2, 0, which gives voices of 6, 20, 10 and 3
                // seconds.
                if (n % 3 == 1) {
                    const int s = kVoiceSeconds[n % kVoiceSeconds.size()];
                    cm.content = QStringLiteral("[qmx_voice]=") + voiceName(s);
                    cm.second = s;
                } else if (n % 3 == 2 && !is.comments.isEmpty()) {
                    // Each reply of an issue says something of its own.
                    static const QStringList replies = {
                        QStringLiteral("说得好[good]"), QStringLiteral("同意，仓位控制最重要"),
                        QStringLiteral("这个位置我还在观望[思考]"), QStringLiteral("下期再听你复盘[鼓掌]"),
                        QStringLiteral("有道理，不过成交量还不够[汗]")};
                    // Replies fall on n = 2, 5, 8 and 11, where n / 3 is 0, 1, 2 and 3. The shift
                    // by the mix is the same for the whole issue, so the four land on different
                    // entries of the five.
                    cm.content = QStringLiteral("[qmx_text]=回复@%1：%2")
                                     .arg(m.users.value(is.comments.last().userId).name,
                                          replies.at(int((n / 3 + standinMix(issueNo, 9)) % replies.size())));
                } else {
                    cm.content = QStringLiteral("[qmx_text]=") + kTexts[standinMix(n, issueNo) % kTexts.size()];
                }
                is.comments << cm;
            }
            const int listeners = int(standinMix(issueNo, 8) % 61);
            // A cut from the front of the pool, from none to all 60, so a shorter list is
            // contained in a longer one.
            is.listeners = m.listenerPool.mid(0, listeners);
            // Issues are made from the oldest on, so putting each in front leaves the column's
            // list newest first.
            col.issues.prepend(is.id);
            // The hash takes a copy, so the issue has to be complete here; later changes go
            // through the hash, as for the invitation below.
            m.issues.insert(is.id, is);
        }
        col.time = talkTimeText(newest);
        m.columns << col;
    }
    // These come on top of nothing: the columns' orderNum is left as seeded. Columns 303 and 306
    // are among them because columnTime treats those two specially.
    m.subscriptions.insert(DemoUser, {QStringLiteral("302"), QStringLiteral("303"), QStringLiteral("305"),
                                      QStringLiteral("306"), QStringLiteral("308"), QStringLiteral("311")});

    // The demo account's messages, newest first.
    const QString comment = QStringLiteral("[qmx_voice]=") + voiceName(6);
    // Index 2 is column 303, the id written out in the reply message below; the two have to be
    // changed together.
    const QString firstIssue = m.columns[2].issues.first();
    const QString invited = m.columns[4].issues.first();
    // The invitation names the demo account among the issue's guests (at most three), so that
    // its page offers it the start.
    QStringList &invitedGuests = m.issues[invited].guests;
    // Room is made by dropping guests from the end. The floors were already shared out among the
    // earlier guests, so being added here gives the demo account no floor in this issue.
    if (!invitedGuests.contains(DemoUser)) {
        while (invitedGuests.size() >= 3)
            invitedGuests.removeLast();
        invitedGuests.prepend(DemoUser);
    }
    // Message n lies 2 + 9n hours before midnight: number 0 at 22:00 yesterday, number 1 at 13:00,
    // number 2 at 04:00 and number 3 at 19:00 the day before.
    const auto msg = [&](int n, const QString &title, const QString &content, const QString &pview,
                         const QString &level, const QString &from, const QVariantMap &params) {
        Model::Message x;
        x.id = QString::number(900000 + n);
        x.time = messageTimeText(day.addSecs(-3600 * qint64(2 + 9 * n)));
        x.title = title;
        x.content = content;
        x.pview = pview;
        x.tpType = n == 0 ? QStringLiteral("2") : QStringLiteral("1");
        x.msgLevel = level;
        x.msgType = QStringLiteral("talk");
        x.fromUid = from;
        x.params = params;
        return x;
    };
    // Written with rising n, which is newest first, the order getMyMsg relies on. The
    // "replyComment" value uses the 6 second voice and says 6 seconds.
    m.messages[DemoUser] = {
        // The invitation comes from the host of the column the issue belongs to.
        msg(0, QStringLiteral("嘉宾邀请"),
            QStringLiteral("%1邀请您做客“%2”").arg(m.users.value(m.columns[4].hostId).name, m.columns[4].name),
            QStringLiteral("STInviteGuestViewController"), QStringLiteral("2"), m.columns[4].hostId,
            {{"issueId", invited}, {"title", m.issues[invited].title}, {"content", QStringLiteral("一起聊聊近期行情")},
             {"headurl", QString()}, {"isVip", 1}}),
        msg(1, QStringLiteral("回复"), QStringLiteral("短线阿杰回复了您的评论"), QStringLiteral("StockTalkPlayVC"),
            QStringLiteral("3"), QStringLiteral("30003"),
            {{"issueId", firstIssue}, {"talkId", QStringLiteral("303")},
             {"replyComment", QVariantMap{{"content", comment}, {"second", 6}}}}),
        msg(2, QStringLiteral("新一期"), QStringLiteral("“早盘三分钟”更新了"), QStringLiteral("StockTalkPlayVC"),
            QStringLiteral("1"), QStringLiteral("30002"),
            {{"issueId", m.columns[1].issues.first()}, {"talkId", QStringLiteral("302")}}),
        msg(3, QStringLiteral("新订阅"), QStringLiteral("听众3订阅了您的“溪石聊股”"),
            QStringLiteral("StockTalkSubscriberInfo"), QStringLiteral("1"), QStringLiteral("40003"),
            {{"talkId", 314}, {"orderNum", m.columns[13].orderNum}}),
    };
    // Comes last because the kept columns, comments and orders are checked against the seeded
    // ones, and kept messages are merged with those just set.
    load();
}

// Defined here, where Model is a complete type, because the class holds its model by pointer and
// has to be able to delete it.
TalkShowStandin::~TalkShowStandin() = default;

// Seeded columns come first in the order of their ids, then those made here as they were added.
QStringList TalkShowStandin::columnIds() const
{
    QStringList out;
    for (const auto &c : m_model->columns)
        out << c.id;
    return out;
}

// Newest first; an unknown column gives an empty list.
QStringList TalkShowStandin::issueIdsOf(const QString &talkId) const
{
    const auto *c = m_model->column(talkId);
    return c ? c->issues : QStringList();
}

// Those who joined here stand in front, the latest first, followed by the seeded ones. addListen
// checks this joined list, so it does not add a user who is in either part.
QStringList TalkShowStandin::listenersOf(const QString &issueId) const
{
    return m_extraListeners.value(issueId) + m_model->issues.value(issueId).listeners;
}

// Sums over the users who played it here. With 100 seeded plays and two users who played it 3
// times and once, the result is 104.
qint64 TalkShowStandin::playsOf(const QString &issueId) const
{
    qint64 plays = m_model->issues.value(issueId).playNum;
    for (const auto &byIssue : m_plays)
        plays += byIssue.value(issueId);
    return plays;
}

// Leaves the seeded plays out, since they belong to no user. An unknown user or issue gives 0 and
// adds no entry.
qint64 TalkShowStandin::playsBy(const QString &userId, const QString &issueId) const
{
    return m_plays.value(userId).value(issueId);
}

// Lays the kept state over the fresh seeding, and the order of the steps matters. Entries that
// name an unknown issue or column or a malformed user id are skipped one by one, so a bad entry
// does not stop the others.
void TalkShowStandin::load()
{
    const QJsonObject state = m_kept.load();
    // Has to run before the rest: it puts back the columns and issues made here, and listeners,
    // plays and comments of an issue that is not in the model are skipped.
    loadMade(state);
    const QJsonObject listeners = state.value(QStringLiteral("listeners")).toObject();
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (!m_model->issues.contains(it.key()))
            continue;
        // Appended in the file's order, which keeps the latest listener in front as addListen left
        // it.
        for (const QJsonValue &v : it.value().toArray())
            if (const QString id = v.toString(); UserInfoIdOk(id))
                m_extraListeners[it.key()] << id;
    }
    const QJsonObject plays = state.value(QStringLiteral("plays")).toObject();
    for (auto it = plays.begin(); it != plays.end(); ++it) {
        if (!UserInfoIdOk(it.key()))
            continue;
        // Plays of an issue that no longer exists, or counts that are not positive, are left out
        // here and so vanish at the next save.
        const QJsonObject byIssue = it.value().toObject();
        for (auto p = byIssue.begin(); p != byIssue.end(); ++p)
            if (m_model->issues.contains(p.key()) && p.value().toInteger() > 0)
                m_plays[it.key()][p.key()] = p.value().toInteger();
    }
    // Columns their hosts deleted (delTalk), with their issues.
    for (const QJsonValue &v : state.value(QStringLiteral("deleted")).toArray())
        dropColumn(v.toString());
    // Subscriptions ended through quitTalk.
    const QJsonObject quits = state.value(QStringLiteral("quits")).toObject();
    // Quits are applied before the orders below. A user who quit a seeded column and ordered it
    // again is in both lists and has to end up subscribed: a count of 50 goes to 49 here and back
    // to 50 there.
    for (auto it = quits.begin(); it != quits.end(); ++it) {
        if (!UserInfoIdOk(it.key()))
            continue;
        for (const QJsonValue &v : it.value().toArray())
            quitColumn(it.key(), v.toString());
    }
    // Comments written here, after the seeded ones of their issue; seeded ones their hosts deleted.
    const QJsonObject written = state.value(QStringLiteral("comments")).toObject();
    for (auto it = written.begin(); it != written.end(); ++it) {
        const auto issue = m_model->issues.find(it.key());
        if (issue == m_model->issues.end())
            continue;
        for (const QJsonValue &v : it.value().toArray()) {
            const Model::Comment cm = spokenFrom<Model::Comment>(v.toObject());
            // A lower id would pass for a seeded comment, which save leaves out.
            if (cm.id < kFirstMadeId || !UserInfoIdOk(cm.userId))
                continue;
            issue->comments << cm;
            // Moves the counter past the highest id read, so a new comment, floor, picture or
            // message does not take a number already used.
            m_nextId = std::max(m_nextId, cm.id + 1);
        }
    }
    // The ids are collected again so that the next save still lists them. The file gives no issue
    // with an id, so the issues are all searched; an id that is not found changes nothing.
    for (const QJsonValue &v : state.value(QStringLiteral("droppedComments")).toArray()) {
        const qint64 id = v.toInteger();
        m_droppedComments << id;
        for (auto &issue : m_model->issues)
            issue.comments.removeIf([id](const Model::Comment &c) { return c.id == id; });
    }
    // Subscriptions made through orderTalk, on top of the seeded ones.
    const QJsonObject orders = state.value(QStringLiteral("orders")).toObject();
    for (auto it = orders.begin(); it != orders.end(); ++it) {
        if (!UserInfoIdOk(it.key()))
            continue;
        for (const QJsonValue &v : it.value().toArray()) {
            const QString talkId = v.toString();
            const Model::Column *c = m_model->column(talkId);
            // Without the last test a user already subscribed would be counted twice in orderNum.
            // A column may also be missing because the step above removed it.
            if (!c || c->hostId == it.key() || m_model->subscriptions[it.key()].contains(talkId))
                continue;
            m_model->subscriptions[it.key()] << talkId;
            ++m_model->column(talkId)->orderNum;
            // Noted again so that the next save writes the order once more.
            m_extraOrders[it.key()] << talkId;
        }
    }
}

// Columns, issues, floors, pictures and messages made here, and the edits and removals of seeded
// ones, go into the file with the rest; what follows from the seeding is not written again.
void TalkShowStandin::saveMade(QJsonObject &state) const
{
    // Fills the part of the state that loadMade reads back; the key names here and there have to
    // match.
    const Model &m = *m_model;
    QJsonArray columns;
    QJsonObject edits;
    for (const Model::Column &c : m.columns) {
        // The three fields a host can change. A made column adds its id, host and time to them,
        // while an edited seeded one needs no more than these.
        const QJsonObject words{{QStringLiteral("name"), c.name},
                                {QStringLiteral("desc"), c.desc},
                                {QStringLiteral("logoFile"), c.logoFile}};
        if (c.made) {
            QJsonObject o = words;
            o.insert(QStringLiteral("id"), c.id);
            o.insert(QStringLiteral("hostId"), c.hostId);
            o.insert(QStringLiteral("time"), c.time);
            columns.append(o);
        } else if (c.edited) {
            edits.insert(c.id, words);
        }
    }
    QJsonArray issues;
    QJsonObject floors, pictures;
    for (auto it = m.issues.cbegin(); it != m.issues.cend(); ++it) {
        // Floors and pictures are not put inside the issue but listed under its id below, so those
        // added to seeded issues and to made ones take the same path.
        if (it->made)
            issues.append(QJsonObject{{QStringLiteral("id"), it->id},
                                      {QStringLiteral("talkId"), it->talkId},
                                      {QStringLiteral("title"), it->title},
                                      {QStringLiteral("bgMusic"), it->bgMusic},
                                      {QStringLiteral("time"), it->time},
                                      {QStringLiteral("guests"), QJsonArray::fromStringList(it->guests)}});
        QJsonArray spoken, shown;
        for (const Model::Floor &f : it->floors) {
            // Seeded floors come back from the seeding at the next start, so writing them would
            // double them on load.
            if (f.id < kFirstMadeId)
                continue;
            QJsonObject o = spokenJson(f);
            o.insert(QStringLiteral("floor"), f.floor);
            spoken.append(o);
        }
        for (const Model::Attach &a : it->attachments)
            if (a.id >= kFirstMadeId)
                shown.append(QJsonObject{{QStringLiteral("id"), a.id},
                                         {QStringLiteral("floor"), a.floor},
                                         {QStringLiteral("time"), a.time},
                                         {QStringLiteral("file"), a.file}});
        // Issues without anything new are left out, which keeps the file down to what was added
        // here.
        if (!spoken.isEmpty())
            floors.insert(it.key(), spoken);
        if (!shown.isEmpty())
            pictures.insert(it.key(), shown);
    }
    QJsonObject messages;
    // Seeded messages are skipped by their mark, since the constructor makes them again with times
    // counted from the new day.
    for (auto it = m.messages.cbegin(); it != m.messages.cend(); ++it) {
        QJsonArray left;
        for (const Model::Message &x : it.value())
            if (x.made)
                left.append(QJsonObject{{QStringLiteral("id"), x.id},
                                        {QStringLiteral("time"), x.time},
                                        {QStringLiteral("title"), x.title},
                                        {QStringLiteral("content"), x.content},
                                        {QStringLiteral("pview"), x.pview},
                                        {QStringLiteral("tpType"), x.tpType},
                                        {QStringLiteral("msgLevel"), x.msgLevel},
                                        {QStringLiteral("msgType"), x.msgType},
                                        {QStringLiteral("fromUid"), x.fromUid},
                                        {QStringLiteral("params"), QJsonObject::fromVariantMap(x.params)}});
        if (!left.isEmpty())
            messages.insert(it.key(), left);
    }
    state.insert(QStringLiteral("madeColumns"), columns);
    state.insert(QStringLiteral("editedColumns"), edits);
    state.insert(QStringLiteral("madeIssues"), issues);
    state.insert(QStringLiteral("deletedIssues"), QJsonArray::fromStringList(m_deletedIssues));
    state.insert(QStringLiteral("floors"), floors);
    state.insert(QStringLiteral("pictures"), pictures);
    state.insert(QStringLiteral("messages"), messages);
}

// The steps build on one another: columns, then their edits, then issues, whose columns must
// exist, then floors and pictures, whose issues must exist, and deletions at the end.
void TalkShowStandin::loadMade(const QJsonObject &state)
{
    Model &m = *m_model;
    const auto str = [](const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toString(); };
    // Seeded times count back from the current day, so after some days a seeded time can be later
    // than that of a kept floor. Taking the greater keeps either from moving a time backwards.
    const auto laterTime = [](QString &time, const QString &other) {
        if (other > time)
            time = other;
    };
    for (const QJsonValue &v : state.value(QStringLiteral("madeColumns")).toArray()) {
        const QJsonObject o = v.toObject();
        Model::Column col;
        col.id = str(o, "id");
        col.hostId = str(o, "hostId");
        col.name = str(o, "name");
        col.desc = str(o, "desc");
        col.logoFile = str(o, "logoFile");
        col.time = str(o, "time");
        col.made = true;
        // Skips a column whose id is not a positive number or already taken, so a seeded column
        // cannot be replaced from here. An empty logo name is accepted and stands for the drawn
        // cover.
        if (col.id.toLongLong() <= 0 || m.column(col.id) || !UserInfoIdOk(col.hostId)
            || (!col.logoFile.isEmpty() && !VoiceFileStore::isSafeName(col.logoFile)))
            continue;
        m.columns << col;
    }
    const QJsonObject edits = state.value(QStringLiteral("editedColumns")).toObject();
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        Model::Column *c = m.column(it.key());
        const QJsonObject o = it.value().toObject();
        // The three texts are replaced as a whole, so an edit with an empty logo name leaves the
        // drawn cover in use.
        if (!c || (!str(o, "logoFile").isEmpty() && !VoiceFileStore::isSafeName(str(o, "logoFile"))))
            continue;
        c->name = str(o, "name");
        c->desc = str(o, "desc");
        c->logoFile = str(o, "logoFile");
        // Set again so that the next save writes the edit once more.
        c->edited = true;
    }
    // Made issues oldest first, each in front of its column's list as createIssue puts it.
    QList<Model::Issue> made;
    for (const QJsonValue &v : state.value(QStringLiteral("madeIssues")).toArray()) {
        const QJsonObject o = v.toObject();
        Model::Issue is;
        is.id = str(o, "id");
        is.talkId = str(o, "talkId");
        is.title = str(o, "title");
        is.bgMusic = str(o, "bgMusic");
        is.time = str(o, "time");
        for (const QJsonValue &g : o.value(QStringLiteral("guests")).toArray())
            if (UserInfoIdOk(g.toString()))
                is.guests << g.toString();
        is.made = true;
        // Issues of a column that no longer exists are dropped, since nothing could list them or
        // name their host.
        if (is.id.toLongLong() > 0 && !m.issues.contains(is.id) && m.column(is.talkId))
            made << is;
    }
    // The file lists them in the hash's order, so they are sorted by number. Compared as text,
    // "10000" would come before "9999".
    std::sort(made.begin(), made.end(), [](const Model::Issue &a, const Model::Issue &b) {
        return a.id.toLongLong() < b.id.toLongLong();
    });
    // Rising ids, each put in front, leave the highest id first in the column's list.
    for (const Model::Issue &is : made) {
        m.column(is.talkId)->issues.prepend(is.id);
        m.issues.insert(is.id, is);
    }
    const QJsonObject floors = state.value(QStringLiteral("floors")).toObject();
    for (auto it = floors.begin(); it != floors.end(); ++it) {
        const auto issue = m.issues.find(it.key());
        if (issue == m.issues.end())
            continue;
        for (const QJsonValue &v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            Model::Floor fl = spokenFrom<Model::Floor>(o);
            fl.floor = o.value(QStringLiteral("floor")).toInt();
            // A floor number below 1 could not be asked for, because getSpeak starts at 1.
            if (fl.id < kFirstMadeId || fl.floor <= 0 || !UserInfoIdOk(fl.userId))
                continue;
            // Goes behind the seeded floors, so last() is the latest floor and sendContent can
            // count on from it.
            issue->floors << fl;
            laterTime(issue->time, fl.time);
            // createIssue stores an issue's opening voice as floor 1, so this step also gives the
            // column back the time of the issues made in it.
            if (Model::Column *c = m.column(issue->talkId))
                laterTime(c->time, fl.time);
            m_nextId = std::max(m_nextId, fl.id + 1);
        }
    }
    const QJsonObject pictures = state.value(QStringLiteral("pictures")).toObject();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        const auto issue = m.issues.find(it.key());
        if (issue == m.issues.end())
            continue;
        for (const QJsonValue &v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            const Model::Attach a{o.value(QStringLiteral("id")).toInteger(), o.value(QStringLiteral("floor")).toInt(),
                                  str(o, "time"), str(o, "file")};
            // A kept picture is an uploaded one and needs a usable file name; drawn pictures have
            // ids below the limit and come from the seeding.
            if (a.id < kFirstMadeId || !VoiceFileStore::isSafeName(a.file))
                continue;
            issue->attachments << a;
            m_nextId = std::max(m_nextId, a.id + 1);
        }
    }
    const QJsonObject messages = state.value(QStringLiteral("messages")).toObject();
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        if (!UserInfoIdOk(it.key()))
            continue;
        // Makes an empty list for an account that has no seeded messages.
        QList<Model::Message> &mine = m.messages[it.key()];
        QList<Model::Message> left;
        for (const QJsonValue &v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            Model::Message x;
            x.id = str(o, "id");
            x.time = str(o, "time");
            x.title = str(o, "title");
            x.content = str(o, "content");
            x.pview = str(o, "pview");
            x.tpType = str(o, "tpType");
            x.msgLevel = str(o, "msgLevel");
            x.msgType = str(o, "msgType");
            x.fromUid = str(o, "fromUid");
            x.params = o.value(QStringLiteral("params")).toObject().toVariantMap();
            x.made = true;
            // The time is needed for the sort below and for the cursor in getMyMsg, so a message
            // without one is left out.
            if (x.id.toLongLong() <= 0 || x.time.isEmpty())
                continue;
            left << x;
            m_nextId = std::max(m_nextId, x.id.toLongLong() + 1);
        }
        // Newest first, the kept ones among the seeded by their times.
        mine = left + mine;
        // Kept messages are put in front and the sort is stable, so of two with the same time the
        // kept one stays ahead.
        std::stable_sort(mine.begin(), mine.end(), [](const Model::Message &a, const Model::Message &b) {
            return a.time > b.time;
        });
    }
    // Comes last so that the issue is found wherever it came from. dropIssue also notes the id
    // again for the next save.
    for (const QJsonValue &v : state.value(QStringLiteral("deletedIssues")).toArray())
        dropIssue(v.toString());
}

// Takes an issue out of the hash, its column's list and the listeners. Its plays stay in m_plays
// until load next skips them.
void TalkShowStandin::dropIssue(const QString &issueId)
{
    // Noted before the issue is looked for: a deleted issue made here is no longer in the file,
    // yet its number has to stay taken for createIssue.
    if (!m_deletedIssues.contains(issueId))
        m_deletedIssues << issueId;
    const auto it = m_model->issues.find(issueId);
    if (it == m_model->issues.end())
        return;
    if (Model::Column *c = m_model->column(it->talkId))
        c->issues.removeAll(issueId);
    m_extraListeners.remove(issueId);
    // Erased at the end because delIssue passes the hash's own key as issueId, which would be gone
    // after this.
    m_model->issues.erase(it);
}

// Writes the whole overlay anew at each change, so a caller finishes all its changes to the model
// and the tables before it calls this.
void TalkShowStandin::save() const
{
    if (!m_kept.isKept())
        return;
    const auto lists = [](const QHash<QString, QStringList> &byKey) {
        QJsonObject out;
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
            out.insert(it.key(), QJsonArray::fromStringList(it.value()));
        return out;
    };
    QJsonObject plays;
    for (auto it = m_plays.begin(); it != m_plays.end(); ++it) {
        QJsonObject byIssue;
        for (auto p = it.value().begin(); p != it.value().end(); ++p)
            byIssue.insert(p.key(), p.value());
        plays.insert(it.key(), byIssue);
    }
    QJsonObject comments;
    // Comments are taken from the issues themselves and told apart by id; a made comment that was
    // deleted is simply no longer there to write.
    for (auto it = m_model->issues.cbegin(); it != m_model->issues.cend(); ++it) {
        QJsonArray written;
        for (const Model::Comment &cm : it->comments)
            if (cm.id >= kFirstMadeId)
                written.append(spokenJson(cm));
        if (!written.isEmpty())
            comments.insert(it.key(), written);
    }
    QJsonArray dropped;
    for (const qint64 id : m_droppedComments)
        dropped.append(id);
    // The keys are those load reads; saveMade then adds its own to the same object.
    QJsonObject state{{QStringLiteral("comments"), comments},
                      {QStringLiteral("droppedComments"), dropped},
                      {QStringLiteral("listeners"), lists(m_extraListeners)},
                      {QStringLiteral("orders"), lists(m_extraOrders)},
                      {QStringLiteral("plays"), plays},
                      {QStringLiteral("quits"), lists(m_quits)},
                      {QStringLiteral("deleted"), QJsonArray::fromStringList(m_deleted)}};
    saveMade(state);
    m_kept.save(state);
}

// Returns whether the user was subscribed. The early return keeps a second quit from lowering the
// count again.
bool TalkShowStandin::quitColumn(const QString &userId, const QString &talkId)
{
    QStringList &mine = m_model->subscriptions[userId];
    if (!mine.removeOne(talkId))
        return false;
    // An order made here is taken off as well, or load would subscribe the user again.
    m_extraOrders[userId].removeOne(talkId);
    if (Model::Column *c = m_model->column(talkId); c && c->orderNum > 0)
        --c->orderNum;
    return true;
}

// Removes the column with its issues, their listeners and the subscriptions to it. The argument
// must not refer into the column itself, which is destroyed halfway through while the id is still
// needed.
void TalkShowStandin::dropColumn(const QString &talkId)
{
    Model &m = *m_model;
    for (int i = 0; i < m.columns.size(); ++i) {
        if (m.columns.at(i).id != talkId)
            continue;
        for (const QString &issue : m.columns.at(i).issues) {
            m.issues.remove(issue);
            m_extraListeners.remove(issue);
        }
        m.columns.removeAt(i);
        // Ids are unique, so the search ends here, before the index is used on the shortened list.
        break;
    }
    for (auto it = m.subscriptions.begin(); it != m.subscriptions.end(); ++it)
        it->removeAll(talkId);
    for (auto it = m_extraOrders.begin(); it != m_extraOrders.end(); ++it)
        it->removeAll(talkId);
}

namespace {

// One page of a list: page 1 is the first `size` items.
template <typename T>
QList<T> talkPageOf(const QList<T> &all, const QString &pageText, int size)
{
    // An empty, unreadable, zero or negative page counts as page 1. With a size of 10, page 3
    // starts at item 20, and a page past the end is empty.
    const qint64 page = std::max<qint64>(1, pageText.trimmed().toLongLong());
    const qint64 from = (page - 1) * size;
    if (from >= all.size())
        return {};
    return all.mid(from, size);
}

} // namespace

// Turns a request into plain fields and a user id for the second overload. The session and access
// checks come before the upload, so a refused request stores no file.
QVariantMap TalkShowStandin::answer(const QString &operation, const StandinRequest &request)
{
    if (request.sessionUserId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    if (m_accounts && m_accounts->refuses(request))
        return refusalMsg(QStringLiteral("无权访问"));
    // An upload's file part is kept under its name, so the floor, comment or picture it makes is
    // served from the file store like the seeded ones.
    QMap<QString, QString> fields = request.fields();
    if (!request.parts.isEmpty()) {
        QString kept;
        // When several parts are kept the last one's name is used. A request whose parts yield no
        // stored file is refused as a whole.
        for (const StandinPart &part : request.parts)
            if (m_files && !part.data.isEmpty())
                if (const QString name = m_files->keepPart(part); !name.isEmpty())
                    kept = name;
        if (kept.isEmpty())
            return refusalMsg(QStringLiteral("上传文件无效"));
        // Replaces a "fileName" field the client may have sent, so the operation works on the file
        // just stored.
        fields.insert(QStringLiteral("fileName"), kept);
    }
    // The links in the reply lead back to the port the request came in on.
    return answer(operation, fields, request.sessionUserId, QStringLiteral("http://127.0.0.1:%1").arg(request.port));
}

// The helpers come first, then one branch per operation, each of which returns. Operations that
// need no existing issue stand above the lookup of "issueId", and the others rely on it having
// succeeded.
QVariantMap TalkShowStandin::answer(const QString &operation, const QMap<QString, QString> &fields,
                                    const QString &userId, const QString &base)
{
    // A read-only view of the same object that the branches change through m_model, so a change
    // shows here at once; orderTalk's reply relies on that for its count.
    const Model &m = *m_model;
    // A field that was not sent reads as an empty text.
    const auto field = [&fields](const char *name) { return fields.value(QString::fromLatin1(name)); };
    const auto logo = [&base](const QString &id) { return base + kTalkBase + QStringLiteral("talk/logo.do?id=") + id; };
    const auto accountName = [this](const QString &id) {
        const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(id) : std::nullopt;
        return a && !a->name.isEmpty() ? a->name : QStringLiteral("股友%1").arg(id);
    };
    // A user who is an account is called by the account's name as every screen calls it (listeners
    // and commenters as much as hosts); the talk shows' own seeded listeners and hosts by theirs.
    const auto userName = [this, &m, &accountName](const QString &id) {
        // The account is asked first, so a name changed there wins over the one kept in the users
        // table.
        if (m_accounts && m_accounts->account(id))
            return accountName(id);
        const auto it = m.users.find(id);
        return it == m.users.end() ? QStringLiteral("股友%1").arg(id) : it->name;
    };
    const auto level = [&m](const QString &id) { return m.users.value(id).level; };
    // A user's face as every screen shows it: the account's own picture, or the drawn face with
    // the first character of the name.
    const auto face = [this, &base, &userName](const QString &id) {
        const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(id) : std::nullopt;
        const QString name = a && !a->name.isEmpty() ? a->name : userName(id);
        const QString path = standinpictures::storedForm(a && !a->headurl.isEmpty() ? a->headurl
                                                                                     : standinpictures::facePath(id, name));
        // A path on this server gets the base put in front, while a full address goes out as it
        // is.
        return path.startsWith(QLatin1Char('/')) ? base + path : path;
    };
    // Changes the reported time alone. The column's own time, by which getLatestTalk sorts and
    // getIsNew compares, stays as it was.
    const auto columnTime = [&](const Model::Column &c) {
        // Two of the demo account's columns change after its first look.
        if ((c.id == QLatin1String("303") || c.id == QLatin1String("306")) && m_looked.contains(userId))
            return talkTimeText(anchor().addSecs(-1800));
        return c.time;
    };
    // A drawn cover is linked through the logo route with "t" before the id, as columnLogoPng
    // expects ("t303"); an uploaded one is linked by its file name.
    const auto columnObject = [&](const Model::Column &c) {
        return QVariantMap{{"talkId", c.id},
                           {"hostId", c.hostId.toLongLong()},
                           {"talkName", c.name},
                           {"talkDesc", c.desc},
                           {"talkLogo", c.logoFile.isEmpty() ? logo(QStringLiteral("t") + c.id)
                                                             : base + QStringLiteral("/?getTalkFile=") + c.logoFile},
                           {"orderNum", c.orderNum},
                           {"lastUpdateTime", columnTime(c)},
                           {"headurl", face(c.hostId)},
                           {"userName", userName(c.hostId)},
                           {"isVip", level(c.hostId)}};
    };
    const auto columnList = [&](const QList<const Model::Column *> &cols) {
        QVariantList out;
        for (const auto *c : cols)
            out << columnObject(*c);
        return out;
    };
    const auto issueObject = [&](const Model::Issue &is) {
        QStringList names;
        for (const QString &g : is.guests)
            names << userName(g);
        return QVariantMap{{"issueId", is.id},
                           {"talkId", is.talkId},
                           {"issueTitle", is.title},
                           {"issueTime", digitsOnly(is.time)},
                           {"lastUpdateTime", digitsOnly(is.time)},
                           {"playNum", playsOf(is.id)},
                           {"commentNum", is.comments.size()},
                           {"guestNames", names.join(QLatin1Char(','))},
                           {"guestIds", is.guests.join(QLatin1Char(','))},
                           {"bgMusic", is.bgMusic}};
    };
    const auto userObject = [&](const QString &id) {
        return QVariantMap{{"userId", id}, {"name", userName(id)}, {"userName", userName(id)},
                           {"headurl", face(id)}, {"isVip", level(id)}};
    };
    // Pointers, so that a branch can sort and filter without disturbing the order of the model's
    // own list.
    const auto allColumns = [&]() {
        QList<const Model::Column *> out;
        for (const auto &c : m.columns)
            out << &c;
        return out;
    };

    if (operation == QLatin1String("getBanner")) {
        QVariantList banners;
        // Takes columns 0, 4 and 8 of the list. The banner ids 1 to 3 are the ones the banner
        // route draws.
        for (int i = 0; i < 3; ++i)
            banners << QVariantMap{{"bannerId", QString::number(i + 1)},
                                   {"bannerDesc", QStringLiteral("本周推荐：") + m.columns[i * 4].name},
                                   {"bannerUrl", base + kTalkBase + QStringLiteral("talk/banner.do?id=%1").arg(i + 1)},
                                   {"talkId", m.columns[i * 4].id}};
        return talkOk({{"bannerList", banners}});
    }
    // The two operations differ in the filter and in the reply's key: columns the user subscribes
    // to, or columns the user hosts.
    if (operation == QLatin1String("getOrderTalk") || operation == QLatin1String("getCreateTalk")) {
        const bool order = operation == QLatin1String("getOrderTalk");
        QList<const Model::Column *> cols;
        for (const auto &c : m.columns)
            if (order ? m.subscriptions.value(userId).contains(c.id) : c.hostId == userId)
                cols << &c;
        const QVariantList list = columnList(talkPageOf(cols, field("page"), kPageSize));
        // Marked after the list was built, so the first reply still has the old times of columns
        // 303 and 306 and the next one the changed times.
        if (order)
            m_looked.insert(userId);
        return talkOk({{order ? "myOrderList" : "myTalkList", list}});
    }
    // Finds the newest time of three kinds and compares each with the one the client sends. The
    // column time keeps its dashes while the other two are digits only, so each has to come back
    // in the form it was sent out.
    if (operation == QLatin1String("getIsNew")) {
        QString created, guest;
        for (const auto &c : m.columns)
            if (c.hostId == userId)
                created = std::max(created, c.time);
        for (const auto &is : m.issues)
            if (is.guests.contains(userId))
                guest = std::max(guest, digitsOnly(is.time));
        QString msg;
        for (const auto &x : m.messages.value(userId))
            msg = std::max(msg, x.time);
        // A user with nothing of the kind gets "0". With something there and no time sent, the
        // answer is "1", because any text is greater than an empty one.
        const auto newer = [](const QString &mine, const QString &asked) {
            return !mine.isEmpty() && mine > asked ? QStringLiteral("1") : QStringLiteral("0");
        };
        return talkOk({{"newCreate", newer(created, field("createTime"))},
                   {"newGuest", newer(guest, field("guestTime"))},
                   {"newMsg", newer(msg, field("msgTime"))}});
    }
    if (operation == QLatin1String("getGuestIssue")) {
        QList<const Model::Issue *> list;
        for (const auto &is : m.issues)
            if (is.guests.contains(userId))
                list << &is;
        // The issues come from the hash in no useful order, and paging needs them newest first.
        std::sort(list.begin(), list.end(), [](auto a, auto b) { return a->time > b->time; });
        QVariantList out;
        for (const auto *is : talkPageOf(list, field("page"), kPageSize))
            out << issueObject(*is);
        return talkOk({{"issueList", out}});
    }
    if (operation == QLatin1String("orderTalk")) {
        const auto *c = m.column(field("talkId"));
        if (!c)
            return refusalMsg(QStringLiteral("栏目不存在"));
        if (c->hostId == userId)
            return refusalMsg(QStringLiteral("不能订阅自己的栏目"));
        // Ordering a column twice changes nothing and still gets the normal reply, with the count
        // as it stands.
        if (!m_model->subscriptions[userId].contains(c->id)) {
            m_model->subscriptions[userId] << c->id;
            ++m_model->column(c->id)->orderNum;
            m_extraOrders[userId] << c->id;
            save();
        }
        return talkOk({{"talkId", c->id}, {"orderNum", c->orderNum}});
    }
    if (operation == QLatin1String("quitTalk")) {
        const auto *c = m.column(field("talkId"));
        if (!c)
            return refusalMsg(QStringLiteral("栏目不存在"));
        if (quitColumn(userId, c->id)) {
            if (!m_quits[userId].contains(c->id))
                m_quits[userId] << c->id;
            save();
        }
        return talkOk({{"talkId", c->id}, {"orderNum", c->orderNum}});
    }
    if (operation == QLatin1String("delTalk")) {
        // Only a column's host deletes it, and its issues go with it.
        const auto *c = m.column(field("talkId"));
        if (!c)
            return refusalMsg(QStringLiteral("栏目不存在"));
        if (c->hostId != userId)
            return refusalMsg(QStringLiteral("只能删除自己创建的栏目"));
        // Copied because dropColumn destroys the column that c points to, and the id is needed
        // after it.
        const QString id = c->id;
        dropColumn(id);
        m_deleted << id;
        save();
        return talkOk({{"talkId", id}});
    }
    if (operation == QLatin1String("getTalkIssue") || operation == QLatin1String("getOrderUser")) {
        const auto *c = m.column(field("talkId"));
        if (!c)
            return refusalMsg(QStringLiteral("栏目不存在"));
        if (operation == QLatin1String("getOrderUser")) {
            QVariantList users;
            // The listed users are the first of the listener pool, as many as the column has
            // subscribers but at most 60: a count of 35 lists 35, a count of 200 lists 60. The
            // reply's "orderNum" is the full number.
            const QStringList all = m.listenerPool.mid(0, int(std::min<qint64>(c->orderNum, m.listenerPool.size())));
            for (const QString &id : talkPageOf(all, field("page"), kUserPageSize))
                users << userObject(id);
            return talkOk({{"orderNum", c->orderNum}, {"userList", users}});
        }
        QVariantList issues;
        for (const QString &id : talkPageOf(c->issues, field("page"), kPageSize))
            issues << issueObject(m.issues[id]);
        return talkOk({{"talk", columnObject(*c)},
                   {"isOrder", m.subscriptions.value(userId).contains(c->id) ? "1" : "0"},
                   {"issueList", issues}});
    }
    // Maps each browsing operation to the key its list has in the reply, and also decides whether
    // the operation belongs to this branch.
    static const QMap<QString, QString> browse = {{"getHotTalk", "hotTalk"}, {"getRecommendTalk", "recommendTalk"},
                                                  {"getLatestTalk", "latestTalk"}, {"getFriendTalk", "friendTalk"},
                                                  {"searchTalk", "talkList"}};
    if (browse.contains(operation)) {
        // Starts from all columns in the model's order; the operation then sorts, picks or filters
        // them, and paging is applied to the result.
        QList<const Model::Column *> cols = allColumns();
        if (operation == QLatin1String("getHotTalk"))
            std::sort(cols.begin(), cols.end(), [](auto a, auto b) { return a->orderNum > b->orderNum; });
        else if (operation == QLatin1String("getLatestTalk"))
            std::sort(cols.begin(), cols.end(), [](auto a, auto b) { return a->time > b->time; });
        else if (operation == QLatin1String("getRecommendTalk"))
            cols = {cols[0], cols[4], cols[8], cols[10], cols[12]};
        else if (operation == QLatin1String("getFriendTalk")) {
            // Without an account store there are no friends, and the list is empty.
            const QStringList friends = m_accounts ? friend_index::friendsOf(*m_accounts, userId) : QStringList();
            QList<const Model::Column *> mine;
            for (const auto *c : cols)
                if (friends.contains(c->hostId))
                    mine << c;
            cols = mine;
        } else {
            // An empty or blank search text finds nothing rather than everything; letter case is
            // ignored.
            const QString name = field("talkName").trimmed();
            QList<const Model::Column *> found;
            for (const auto *c : cols)
                if (!name.isEmpty() && c->name.contains(name, Qt::CaseInsensitive))
                    found << c;
            cols = found;
        }
        return talkOk({{browse.value(operation), columnList(talkPageOf(cols, field("page"), kPageSize))}});
    }

    // Making shows: columns and issues made here are kept with the rest.
    const QString now = talkTimeText(ChinaTime::now());
    // The name can come from an upload in this request or straight from a field, so its form is
    // checked before the store is asked for it.
    const auto storedFile = [&](const QString &name) {
        return VoiceFileStore::isSafeName(name) && m_files && m_files->contains(name);
    };
    // Returns the refusal's text, or an empty one when both are fine. A blank text is refused, and
    // the length is counted with the spaces around it.
    const auto nameRefusal = [](const QString &name, const QString &desc) {
        if (name.trimmed().isEmpty() || name.size() > kMaxColumnName)
            return QStringLiteral("栏目名称需在1到10个字之间");
        if (desc.trimmed().isEmpty() || desc.size() > kMaxColumnDesc)
            return QStringLiteral("栏目介绍需在1到140个字之间");
        return QString();
    };
    // All checks run before the column is built, so a refusal leaves the model as it was.
    if (operation == QLatin1String("createTalk")) {
        int hosted = 0;
        for (const auto &c : m.columns)
            hosted += c.hostId == userId ? 1 : 0;
        if (hosted >= kMaxColumnsPerHost)
            return refusalMsg(QStringLiteral("每位用户最多创建%1个栏目").arg(kMaxColumnsPerHost));
        if (const QString refusal = nameRefusal(field("talkName"), field("talkDesc")); !refusal.isEmpty())
            return refusalMsg(refusal);
        if (!storedFile(field("fileName")))
            return refusalMsg(QStringLiteral("请上传栏目图标"));
        // One above the highest id in use or deleted. After column 314 is deleted the first loop
        // alone could give 314 again, which the seeding also uses; the second loop makes it 315.
        qint64 next = 301;
        for (const auto &c : m.columns)
            next = std::max(next, c.id.toLongLong() + 1);
        for (const QString &d : m_deleted)
            next = std::max(next, d.toLongLong() + 1);
        Model::Column col;
        col.id = QString::number(next);
        col.hostId = userId;
        col.name = field("talkName").trimmed();
        col.desc = field("talkDesc").trimmed();
        col.logoFile = field("fileName");
        col.time = now;
        col.made = true;
        if (!m.users.contains(userId))
            m_model->users.insert(userId, {userId, accountName(userId), 0});
        // Appending can move the list in memory, so no pointer to a column may be kept across this
        // line.
        m_model->columns << col;
        save();
        return talkOk({{"talkId", col.id}});
    }
    if (operation == QLatin1String("updateTalk")) {
        Model::Column *c = m_model->column(field("talkId"));
        if (!c)
            return refusalMsg(QStringLiteral("栏目不存在"));
        if (c->hostId != userId)
            return refusalMsg(QStringLiteral("只能修改自己的栏目"));
        if (const QString refusal = nameRefusal(field("talkName"), field("talkDesc")); !refusal.isEmpty())
            return refusalMsg(refusal);
        // The logo is optional here, and without the field the old one stays. The name and text
        // were checked above, so a refused file leaves the column unchanged.
        if (fields.contains(QStringLiteral("fileName"))) {
            if (!storedFile(field("fileName")))
                return refusalMsg(QStringLiteral("上传文件无效"));
            c->logoFile = field("fileName");
        }
        c->name = field("talkName");
        c->desc = field("talkDesc");
        // A made column is written whole in any case; the mark is needed for seeded ones, of which
        // otherwise nothing is saved.
        c->edited = !c->made;
        save();
        return talkOk({{"talk", columnObject(*c)}});
    }
    // Makes an issue that opens with the uploaded voice as its floor 1, and puts an invitation in
    // each guest's messages.
    if (operation == QLatin1String("createIssue")) {
        Model::Column *c = m_model->column(field("talkId"));
        if (!c)
            return refusalMsg(QStringLiteral("栏目不存在"));
        if (c->hostId != userId)
            return refusalMsg(QStringLiteral("只能在自己的栏目中创建节目"));
        const QString title = field("issueTitle").trimmed();
        if (title.isEmpty() || title.size() > 40)
            return refusalMsg(QStringLiteral("请输入本期话题的名称"));
        QStringList guests;
        // Repeated ids are dropped before the limit is checked, so "30001, 30001" is one guest.
        // Spaces around an id do not count.
        for (const QString &g : field("guestIds").split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!guests.contains(g.trimmed()))
                guests << g.trimmed();
        if (guests.size() > 3)
            return refusalMsg(QStringLiteral("每期最多邀请3位嘉宾"));
        for (const QString &g : guests) {
            // A guest has to be one of the talk shows' users or an account, and the host cannot be
            // a guest of the own issue.
            if (g == userId || (!m.users.contains(g) && !(m_accounts && m_accounts->account(g))))
                return refusalMsg(QStringLiteral("嘉宾不存在"));
            if (!m.users.contains(g))
                m_model->users.insert(g, {g, accountName(g), 0});
        }
        if (!storedFile(field("fileName")))
            return refusalMsg(QStringLiteral("上传文件无效"));
        // Deleted issues count as well: the plays and the deletion are kept by id and would
        // otherwise fall on the new issue.
        qint64 next = 5001;
        for (auto it = m.issues.cbegin(); it != m.issues.cend(); ++it)
            next = std::max(next, it.key().toLongLong() + 1);
        for (const QString &gone : m_deletedIssues)
            next = std::max(next, gone.toLongLong() + 1);
        Model::Issue is;
        is.id = QString::number(next);
        is.talkId = c->id;
        is.title = title;
        is.bgMusic = kMusic.contains(field("bgMusic")) ? field("bgMusic") : QStringLiteral("bgmusic_none");
        is.time = now;
        is.guests = guests;
        is.made = true;
        Model::Floor fl;
        // Floors, comments, pictures and messages made here draw from this one counter, so their
        // ids differ across the kinds too.
        fl.id = m_nextId++;
        fl.floor = 1;
        fl.userId = userId;
        fl.time = now;
        fl.content = QStringLiteral("[qmx_voice]=") + field("fileName");
        // A missing or unreadable length becomes 0, and anything above ten minutes is cut to 600.
        fl.second = std::clamp(field("second").toDouble(), 0.0, 600.0);
        is.floors << fl;
        c->issues.prepend(is.id);
        c->time = now;
        const QString columnName = c->name;
        // The hash takes a copy, so the opening floor has to be in the issue by now. Its id is
        // already in the column's list.
        m_model->issues.insert(is.id, is);
        for (const QString &g : guests) {
            // Each guest finds the invitation among the talk-show messages.
            Model::Message x;
            x.id = QString::number(m_nextId++);
            x.time = messageTimeText(ChinaTime::now());
            x.title = QStringLiteral("嘉宾邀请");
            x.content = QStringLiteral("%1邀请您做客“%2”").arg(userName(userId), columnName);
            x.pview = QStringLiteral("STInviteGuestViewController");
            x.tpType = QStringLiteral("2");
            x.msgLevel = QStringLiteral("2");
            x.msgType = QStringLiteral("talk");
            x.fromUid = userId;
            x.params = {{"issueId", is.id}, {"title", is.title}, {"content", QStringLiteral("一起聊聊：") + is.title},
                        {"headurl", QString()}, {"isVip", level(userId)}};
            x.made = true;
            // The message has the current time, so putting it in front keeps the list newest
            // first.
            m_model->messages[g].prepend(x);
        }
        save();
        return talkOk({{"issueId", is.id}, {"msg", QStringLiteral("创建成功")}});
    }
    if (operation == QLatin1String("delIssue")) {
        const auto it = m.issues.find(field("issueId"));
        if (it == m.issues.end())
            return refusalMsg(QStringLiteral("节目不存在"));
        Model::Column *c = m_model->column(it->talkId);
        if (!c || c->hostId != userId)
            return refusalMsg(QStringLiteral("只能删除自己栏目的节目"));
        // The iterator is of no use after this call, so the reply below takes nothing from it.
        dropIssue(it.key());
        save();
        return talkOk({{"msg", QStringLiteral("删除成功")}});
    }

    // Issue operations.
    const auto found = m.issues.find(field("issueId"));
    // getMyMsg looks for messages newer than the client's time and getMoreMyMsg for older ones.
    // With messages at 22:00, 13:00 and 04:00 and a time of 13:00, the first gives the one at
    // 22:00 and the second the one at 04:00.
    if (operation == QLatin1String("getMyMsg") || operation == QLatin1String("getMoreMyMsg")) {
        const bool newer = operation == QLatin1String("getMyMsg");
        const QString at = field("msgTime");
        QVariantList out;
        for (const auto &x : m.messages.value(userId)) {
            // The message at the given time itself is left out both ways, so a page does not
            // repeat the last one seen. Without a time both start at the newest.
            if (!at.isEmpty() && (newer ? x.time <= at : x.time >= at))
                continue;
            if (out.size() >= kPageSize)
                break;
            QVariantMap params = x.params;
            // The sender's face is filled in when the list is read, so a picture changed since
            // then shows. Messages without this key do not get one.
            if (params.contains(QStringLiteral("headurl")))
                params.insert(QStringLiteral("headurl"), face(x.fromUid));
            // "params" goes out as JSON text inside the reply, not as a nested object.
            out << QVariantMap{{"msgId", x.id}, {"msgTime", x.time}, {"title", x.title}, {"content", x.content},
                               {"pview", x.pview}, {"tpType", x.tpType}, {"msgLevel", x.msgLevel},
                               {"msgType", x.msgType}, {"fromUid", x.fromUid}, {"headOrLogo", face(x.fromUid)},
                               {"isVip", level(x.fromUid)}, {"cls", QString()}, {"pkg", QString()},
                               {"params", QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(params))
                                                                .toJson(QJsonDocument::Compact))}};
        }
        return talkOk({{"myMsgList", out}});
    }
    if (operation == QLatin1String("delComment")) {
        // Only the host of the comment's issue deletes it; the client's "hostId" is not trusted.
        const qint64 id = field("commentId").toLongLong();
        // The request is not tied to an issue here, so they are all searched. An unreadable id
        // becomes 0, which no comment has.
        for (auto it = m_model->issues.begin(); it != m_model->issues.end(); ++it) {
            QList<Model::Comment> &comments = it->comments;
            for (int i = 0; i < comments.size(); ++i) {
                if (comments.at(i).id != id)
                    continue;
                const Model::Column *c = m.column(it->talkId);
                if (!c || c->hostId != userId)
                    return refusalMsg(QStringLiteral("只有主持人可以删除评论"));
                comments.removeAt(i);
                // A seeded comment would come back at the next start, so its id is remembered; one
                // made here disappears from the file by not being written.
                if (id < kFirstMadeId)
                    m_droppedComments << id;
                save();
                return talkOk({{"msg", QStringLiteral("删除成功")}});
            }
        }
        return refusalMsg(QStringLiteral("评论不存在"));
    }
    // From here on the operation needs an existing issue, and the two references below are taken
    // from the found entry.
    if (found == m.issues.end())
        return refusalMsg(QStringLiteral("节目不存在"));
    const Model::Issue &is = *found;
    const Model::Column *col = m.column(is.talkId);
    if (operation == QLatin1String("getIssueGuest")) {
        QVariantList guests;
        for (const QString &g : is.guests) {
            QVariantMap u = userObject(g);
            u.insert("guestId", g);
            u.insert("issueId", is.id);
            u.insert("updateTime", is.time);
            guests << u;
        }
        return talkOk({{"talk", columnObject(*col)}, {"issue", issueObject(is)}, {"guestList", guests}});
    }
    if (operation == QLatin1String("getSpeak")) {
        // Floors come in blocks of five or more from the one asked (a floor of 0 or less asks from
        // the first), so a listener's room holds the next ones before it needs them.
        const qint64 from = std::max<qint64>(1, field("floor").toLongLong());
        // Held between 5 and 10: a count of 0 gives 5 and one of 20 gives 10. From floor 4 with 5,
        // the reply has floors 4 to 8.
        const qint64 count = std::clamp<qint64>(field("count").toLongLong(), kSpeakBlock, 10);
        // Counted before the reply is built, so the "playNum" sent with "info" includes this play.
        if (field("addPlay") == QLatin1String("1")) {
            ++m_plays[userId][is.id];
            save();
        }
        QVariantList floors;
        for (const auto &f : is.floors)
            if (f.floor >= from && f.floor < from + count)
                floors << QVariantMap{{"speakId", QString::number(f.id)}, {"floor", f.floor}, {"content", f.content},
                                      {"second", f.second}, {"issueId", is.id}, {"updateTime", f.time},
                                      {"userId", f.userId}, {"userName", userName(f.userId)},
                                      {"headurl", face(f.userId)}, {"isVip", level(f.userId)}};
        // The total is that of the whole issue, not of the block.
        QVariantMap reply{{"speakList", floors}, {"totalNum", is.floors.size()}};
        if (field("info") == QLatin1String("1")) {
            reply.insert("bgMusic", is.bgMusic);
            reply.insert("issueTitle", is.title);
            reply.insert("hostId", col->hostId);
            reply.insert("gUserIdList", is.guests.join(QLatin1Char(',')));
            reply.insert("playNum", playsOf(is.id));
        }
        return talkOk(reply);
    }
    // Reads from the newest comment back and gives at most a page. The position is a time and an
    // id together, because several comments can fall in the same second.
    const auto commentPage = [&](const QString &time, qint64 before) {
        QVariantList out;
        for (auto it = is.comments.crbegin(); it != is.comments.crend() && out.size() < kPageSize; ++it) {
            // With a time and id 100005, later comments and those of the same second with an id of
            // 100005 or more are passed over, while lower ids of that second still come. Without
            // an id, all comments of that second are included.
            if (!time.isEmpty() && (it->time > time || (it->time == time && before > 0 && it->id >= before)))
                continue;
            // A comment's floor is its place among the issue's comments, the first being floor 1.
            const qint64 floor = qint64(std::distance(it, is.comments.crend()));
            // Counted from this comment to the far end of the reversed list, so of three comments
            // the newest has floor 3.
            out << QVariantMap{{"commentId", QString::number(it->id)}, {"floor", floor}, {"content", it->content},
                               {"second", it->second}, {"issueId", is.id}, {"updateTime", it->time},
                               {"userId", it->userId}, {"userName", userName(it->userId)},
                               {"headurl", face(it->userId)}, {"isVip", level(it->userId)}};
        }
        return out;
    };
    // The newest pictures first, at most 20. Unlike for comments, a given id is a limit by itself,
    // whatever the time says.
    const auto attachPage = [&](const QString &time, qint64 before) {
        QVariantList out;
        for (auto it = is.attachments.crbegin(); it != is.attachments.crend() && out.size() < 20; ++it) {
            if (before > 0 && it->id >= before)
                continue;
            if (!time.isEmpty() && it->time > time)
                continue;
            // An attachment without a file name is a drawn one, and its name is built just as it
            // was registered.
            out << QVariantMap{{"attachId", QString::number(it->id)},
                               {"content", QStringLiteral("[qmx_img]=") + (it->file.isEmpty() ? pictureName(it->id) : it->file)},
                               {"issueId", is.id}, {"updateTime", it->time}, {"floor", QString::number(it->floor)}};
        }
        return out;
    };
    if (operation == QLatin1String("getComment"))
        return talkOk({{"commentList", commentPage(field("updateTime"), field("commentId").toLongLong())}});
    if (operation == QLatin1String("getAttach"))
        return talkOk({{"attachList", attachPage(field("updateTime"), field("attachId").toLongLong())}});
    // Pictures and floors are for the host and the guests; a comment can come from any signed-in
    // user whose request gets this far.
    const bool speaker = col && (col->hostId == userId || is.guests.contains(userId));
    if (operation == QLatin1String("sendContent") || operation == QLatin1String("addComment")) {
        // The same issue as `is`, but writable, so the pages built after an addition already
        // contain it.
        Model::Issue &target = m_model->issues[is.id];
        const QString type = field("type");
        const QString fileName = field("fileName");
        const double second = std::clamp(field("second").toDouble(), 0.0, 600.0);
        const QString now = talkTimeText(ChinaTime::now());
        // A voice or a picture names a file the store holds (uploaded with it, or before).
        const bool haveFile = VoiceFileStore::isSafeName(fileName) && m_files && m_files->contains(fileName);
        if (type == QLatin1String("img")) {
            if (!speaker)
                return refusalMsg(QStringLiteral("只有主持人和嘉宾可以上传图片"));
            if (!haveFile)
                return refusalMsg(QStringLiteral("上传文件无效"));
            // A picture belongs to the floor that is last when it comes: with 7 floors so far it
            // gets 7, and without any it gets 1.
            const int floor = target.floors.isEmpty() ? 1 : target.floors.last().floor;
            target.attachments << Model::Attach{m_nextId++, floor, now, fileName};
            save();
            return talkOk({{"msg", QStringLiteral("上传成功")}, {"attachList", attachPage(QString(), 0)}});
        }
        const bool text = type == QLatin1String("text");
        // A text needs no file, a voice needs one the store holds, and any other type is refused.
        // Pictures were dealt with above.
        if (!text && (type != QLatin1String("voice") || !haveFile))
            return refusalMsg(QStringLiteral("上传文件无效"));
        const QString body = field("content").trimmed();
        if (text && (body.isEmpty() || body.size() > 280))
            return refusalMsg(QStringLiteral("评论内容无效"));
        if (operation == QLatin1String("sendContent") && field("isGuest") == QLatin1String("1")) {
            // A floor: only the issue's host and guests speak, whatever the client believes.
            if (!speaker)
                return refusalMsg(QStringLiteral("您不是本期节目的主持人或嘉宾"));
            Model::Floor fl;
            fl.id = m_nextId++;
            // One more than the last floor, or 1 in an issue without floors.
            fl.floor = target.floors.isEmpty() ? 1 : target.floors.last().floor + 1;
            fl.userId = userId;
            fl.time = now;
            fl.content = QStringLiteral("[qmx_voice]=") + fileName;
            fl.second = second;
            target.floors << fl;
            // The issue and its column both take the new time, which moves the column up in
            // getLatestTalk and sets the flags of getIsNew.
            target.time = now;
            if (Model::Column *c = m_model->column(is.talkId))
                c->time = now;
            save();
            return talkOk({{"msg", QStringLiteral("发表成功")}, {"lastTime", now}, {"talkId", is.talkId}});
        }
        Model::Comment cm;
        cm.id = m_nextId++;
        cm.userId = userId;
        cm.time = now;
        cm.second = text ? 0 : second;
        const QString replyId = field("replyId");
        // Points into the issue's comments, so it holds only until the new comment is appended. An
        // id not found in this issue leaves it null, and the comment is then an ordinary one.
        const Model::Comment *replied = nullptr;
        for (const Model::Comment &c : target.comments)
            if (!replyId.isEmpty() && QString::number(c.id) == replyId)
                replied = &c;
        if (text)
            cm.content = QStringLiteral("[qmx_text]=") +
                         (replied ? QStringLiteral("回复@%1：").arg(userName(replied->userId)) : QString()) + body;
        else
            cm.content = QStringLiteral("[qmx_voice]=") + fileName;
        // Someone who replies to an own comment gets no message.
        if (replied && replied->userId != userId) {
            // The replied author hears of it among the talk-show messages.
            Model::Message x;
            x.id = QString::number(m_nextId++);
            x.time = messageTimeText(ChinaTime::now());
            x.title = QStringLiteral("回复");
            x.pview = QStringLiteral("StockTalkPlayVC");
            x.tpType = QStringLiteral("1");
            x.msgType = QStringLiteral("talk");
            x.fromUid = userId;
            x.params = {{"issueId", is.id}, {"talkId", is.talkId}};
            if (text) {
                // A text reply is read in the message itself.
                x.content = QStringLiteral("%1回复了您的评论：%2").arg(userName(userId), body);
                x.msgLevel = QStringLiteral("1");
            } else {
                // A voice reply is played from the message (level 3, the voice under "replyComment").
                x.content = QStringLiteral("%1回复了您的评论").arg(userName(userId));
                x.msgLevel = QStringLiteral("3");
                x.params.insert("replyComment", QVariantMap{{"content", cm.content}, {"second", cm.second}});
            }
            x.made = true;
            m_model->messages[replied->userId].prepend(x);
        }
        // Appended after the last use of `replied`, because adding to the list can move the
        // comment it points to.
        target.comments << cm;
        save();
        return talkOk({{"msg", QStringLiteral("评论成功")}, {"commentList", commentPage(QString(), 0)}});
    }
    if (operation == QLatin1String("addListen") || operation == QLatin1String("getListen")) {
        // A listener is counted once, however often the page is opened.
        if (operation == QLatin1String("addListen") && !listenersOf(is.id).contains(userId)) {
            m_extraListeners[is.id].prepend(userId);
            save();
        }
        const QStringList all = listenersOf(is.id);
        // addListen answers with the first 10 listeners. getListen takes its own range, where a
        // missing number gives an empty list and 60 is the most.
        qint64 start = 0, num = 10;
        if (operation == QLatin1String("getListen")) {
            start = std::max<qint64>(0, field("start").toLongLong());
            num = std::clamp<qint64>(field("num").toLongLong(), 0, 60);
        }
        QVariantList list;
        for (const QString &id : all.mid(start, num))
            list << userObject(id);
        // The count is that of all listeners, not of the part listed.
        QVariantMap reply{{"listenList", list}, {"listenCount", all.size()}};
        if (operation == QLatin1String("addListen"))
            reply.insert("order", QVariantMap{{"isOrder", m.subscriptions.value(userId).contains(is.talkId) ? "1" : "0"},
                                              {"talkId", is.talkId}});
        return talkOk(reply);
    }
    // The link names the issue in "issueId", the field the share route reads.
    if (operation == QLatin1String("getShare")) {
        return talkOk({{"content", QStringLiteral("我在听“%1”：%2").arg(col->name, is.title)},
                   {"url", base + kTalkBase + QStringLiteral("talk/share.do?issueId=") + is.id},
                   {"at", QStringLiteral("@股市脱口秀")},
                   {"hostName", userName(col->hostId)}});
    }
    // Reached when the issue exists but the operation is not known; without a valid issue the
    // reply above comes first.
    return refusalMsg(QStringLiteral("未知操作"));
}

// An empty result means an unknown issue, which the share route turns into a 404.
QByteArray TalkShowStandin::sharePage(const QString &issueId) const
{
    const auto it = m_model->issues.find(issueId);
    if (it == m_model->issues.end())
        return {};
    // Titles are typed by users in createIssue, and a "<" in one would otherwise be read as
    // markup.
    const QString title = it->title.toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head><body><h1>%1</h1>"
                          "<p>%2 期，%3 次收听</p></body></html>")
        .arg(title, it->id)
        .arg(playsOf(it.key()))
        .toUtf8();
}

QByteArray TalkShowStandin::logoPng(const QString &id, const QString &title)
{
    // A column's cover: its colour, the first character of its name large on it and a strip of
    // sound bars along the foot, so that the lists show each column by a picture of its own.
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    // The colour and the bars come from the id, and the title gives the letter alone, so a renamed
    // column keeps its look.
    const quint32 seed = qHash(id);
    const QColor base = tint(seed);
    QLinearGradient shade(0, 0, 96, 96);
    shade.setColorAt(0, base.lighter(115));
    shade.setColorAt(1, base.darker(135));
    // A new image holds undefined pixels, so it is filled before the painter blends anything into
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRect(image.rect());
    const QString initial = title.trimmed().left(1);
    if (!initial.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(52);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255, 235));
        // The letter's box ends at 68, which leaves the foot of the cover to the bars.
        p.drawText(QRectF(0, 4, 96, 64), Qt::AlignCenter, initial);
        p.setPen(Qt::NoPen);
    }
    // The pen was switched off again just above, so the bars are drawn without an outline.
    p.setBrush(QColor(255, 255, 255, 190));
    for (int i = 0; i < 9; ++i) {
        // Heights run from 6 to 21, measured up from 88, so the tallest bar starts at 67. The nine
        // bars stand 8 apart, from x = 12 to 81.
        const qreal h = 6 + standinMix(quint32(i), seed) % 16;
        p.drawRoundedRect(QRectF(12 + i * 8, 88 - h, 5, h), 2, 2);
    }
    // Painting has to be finished before the image is read for encoding.
    p.end();
    return encode(image, "PNG");
}

// For "t303" the title is that of column 303. Any other id still gets a cover, without a letter on
// it.
QByteArray TalkShowStandin::columnLogoPng(const QString &id) const
{
    // "t" and the column's id names a column; its name goes on the cover.
    QString title;
    if (id.startsWith(QLatin1Char('t'))) {
        for (const auto &c : m_model->columns)
            if (c.id == QStringView(id).mid(1))
                title = c.name;
    }
    return logoPng(id, title);
}

QByteArray TalkShowStandin::bannerJpeg(int index)
{
    QImage image(320, 121, QImage::Format_RGB32);
    // The factor spreads the hues: banners 1, 2 and 3 get 97, 194 and 291.
    image.fill(tint(quint32(index) * 97));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 160), 3));
    // Each line starts where the one before ended, because both use the mix of the same point.
    // Heights lie between 41 and 100, and the last line runs past the right edge at 320.
    for (int i = 0; i < 8; ++i)
        p.drawLine(QPointF(i * 45, 100 - standinMix(i, index) % 60), QPointF((i + 1) * 45, 100 - standinMix(i + 1, index) % 60));
    p.end();
    return encode(image, "JPEG");
}

// The id alone decides the picture, so it can be drawn whenever it is wanted and comes out the
// same.
QByteArray TalkShowStandin::pictureJpeg(qint64 attachId)
{
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tint(quint32(attachId)), 3));
    QPointF last(10, 90);
    // 23 steps of 10 take the line from x = 10 to 240, the right edge, with heights from 40 to
    // 139.
    for (int i = 1; i <= 23; ++i) {
        const QPointF next(10 + i * 10, 40 + standinMix(i, quint32(attachId)) % 100);
        p.drawLine(last, next);
        last = next;
    }
    p.end();
    return encode(image, "JPEG");
}

// One object stands behind all the routes. Their handlers share its ownership, so it lives as long
// as one of them does.
std::shared_ptr<TalkShowStandin> installTalkShowStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                        std::shared_ptr<VoiceFileStore> files, const QString &statePath)
{
    auto talk = std::make_shared<TalkShowStandin>(accounts, files, statePath);
    // The server is captured by reference because this helper is used during installation alone;
    // the handler inside outlives it and therefore holds the object and the operation's name by
    // value.
    const auto route = [&server, talk](const QString &base, const QString &servlet, const char *operation) {
        const QString op = QString::fromLatin1(operation);
        server.addRoute(base, servlet, op, [talk, op](const StandinRequest &r) {
            return StandinReply::json(talk->answer(op, r));
        });
    };
    // The names have to match those answer compares with, and each list belongs to one servlet
    // path.
    for (const char *op : {"getBanner", "getOrderTalk", "getCreateTalk", "getIsNew", "getGuestIssue", "delTalk",
                           "createTalk"})
        route(kTalkBase, QStringLiteral("talk"), op);
    for (const char *op : {"getTalkIssue", "getOrderUser", "getIssueGuest", "orderTalk", "quitTalk", "updateTalk",
                           "delIssue", "createIssue"})
        route(kTalkBase, QStringLiteral("talkOpp"), op);
    for (const char *op : {"getHotTalk", "getRecommendTalk", "getLatestTalk", "getFriendTalk", "searchTalk"})
        route(kTalkBase, QStringLiteral("talkSearch"), op);
    for (const char *op : {"getSpeak", "getComment", "getAttach", "addListen", "getListen", "delComment"})
        route(kTalkBase, QStringLiteral("talkContent"), op);
    for (const char *op : {"getShare", "sendContent", "addComment"})
        route(kTalkBase, QStringLiteral("talkSend"), op);
    // The messages are the one part served under the other base path.
    for (const char *op : {"getMyMsg", "getMoreMyMsg"})
        route(kQmxBase, QStringLiteral("user/msgOpp"), op);

    server.addRoute(kTalkBase, QStringLiteral("talk/logo"), [talk](const StandinRequest &r) {
        const QString id = r.field(QStringLiteral("id"));
        // The limit of 21 leaves room for the "t" and 20 more characters.
        if (id.isEmpty() || id.size() > 21)
            return StandinReply::json(refusalMsg(QStringLiteral("no such picture")), 404);
        return StandinReply::raw(talk->columnLogoPng(id), "image/png");
    });
    server.addRoute(kTalkBase, QStringLiteral("talk/banner"), [](const StandinRequest &r) {
        // A missing or unreadable id becomes 0 and falls under the 404 below.
        const int id = r.field(QStringLiteral("id")).toInt();
        if (id < 1 || id > 3)
            return StandinReply::json(refusalMsg(QStringLiteral("no such banner")), 404);
        return StandinReply::raw(TalkShowStandin::bannerJpeg(id), "image/jpeg");
    });
    server.addRoute(kTalkBase, QStringLiteral("talk/share"), [talk](const StandinRequest &r) {
        const QByteArray page = talk->sharePage(r.field(QStringLiteral("issueId")));
        if (page.isEmpty())
            return StandinReply::json(refusalMsg(QStringLiteral("节目不存在")), 404);
        return StandinReply::raw(page, "text/html; charset=utf-8");
    });
    // The caller gets the same object the routes answer from, so its counts and lists show what
    // requests have changed.
    return talk;
}
