/*
 * Holds chat topics, messages and read marks in memory, writes the whole state to the kept file
 * after a change, and serves it through the chat routes under /qmx/. Installation builds the
 * service, which loads its file, then seeds the demo data, then registers the routes. A handler
 * takes a copy of the topic, checks it, changes the state through the service's methods and builds
 * the reply from the object makers. The methods that touch topics for a handler take m_mutex;
 * find, now, save, load and notify do not, so whoever calls them answers for the locking.
 */
#include "ChatStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "HomeRoutes.h"
#include "StandinCommon.h"
#include "StandinRequest.h"
#include "StandinPictures.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString kChatMainBase = QStringLiteral("/qmx/");
const QString kMyChat = QStringLiteral("chat/mychat");
const QString kChatOpp = QStringLiteral("chat/chatopp");
const QString kChatSend = QStringLiteral("chat/chatsend");

QDateTime parseTime(const QString &time)
{
    return ChinaTime::fromText(time);
}

StandinReply chatNotSignedIn()
{
    return refusalReply(QStringLiteral("请先登录"));
}

QStringList idList(const QString &joined)
{
    // Order of first appearance is kept, and blanks and repeats are dropped: "3, 5,,3" gives 3 and
    // 5.
    QStringList ids;
    for (const QString &part : joined.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// ---- the drawn chat pictures ----

// A landscape of hills under a sky, the size given: something a friend might send from a trip.
QByteArray drawTripPicture(int width, int height, int variant)
{
    // The format has no alpha channel, and the sky fill below covers the full image, so no
    // uninitialised pixel is left.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor skies[][2] = {{QColor(0x5d, 0x9c, 0xec), QColor(0xcf, 0xe6, 0xfa)},
                                      {QColor(0xf0, 0x8a, 0x4b), QColor(0xfb, 0xd7, 0x8c)},
                                      {QColor(0x3a, 0x4f, 0x8c), QColor(0x9d, 0xb4, 0xe0)}};
    QLinearGradient sky(0, 0, 0, height);
    // The remainder chooses one of three skies, so variant 4 looks like variant 1. The variant
    // must not be negative, as the remainder would then index before the array.
    sky.setColorAt(0, skies[variant % 3][0]);
    sky.setColorAt(1, skies[variant % 3][1]);
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf3, 0xc4));
    // Both radii come from the width, which keeps the sun round whatever the proportions: at 640
    // by 400 its centre is (480, 100) and its radius 51.2.
    p.drawEllipse(QPointF(width * 0.75, height * 0.25), width * 0.08, width * 0.08);
    static const QColor hills[] = {QColor(0x4f, 0x8a, 0x5b), QColor(0x3b, 0x6e, 0x47), QColor(0x2a, 0x52, 0x35)};
    // The layers are painted back to front. Their base lines sit at 0.55, 0.67 and 0.79 of the
    // height, so a nearer, darker hill covers the foot of the one behind it.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath path;
        const double base = height * (0.55 + 0.12 * layer);
        path.moveTo(0, height);
        path.lineTo(0, base);
        for (int i = 0; i <= 8; ++i) {
            const double x = width * i / 8.0;
            // Nine points make the ridge, each raised by 0, 8 or 16 percent of the height. At
            // height 400, layer 0 and variant 0 the y values run 220, 188, 156 and then repeat;
            // the layer and variant shift where that cycle starts.
            const double y = base - height * 0.08 * ((i + layer + variant) % 3);
            path.lineTo(x, y);
        }
        path.lineTo(width, height);
        path.closeSubpath();
        p.setBrush(hills[layer]);
        p.drawPath(path);
    }
    // The painter has to let go of the image before it is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saving as JPEG fails when Qt has no writer for it. Whatever was written is then cleared and
    // the buffer rewound, so that the PNG begins at byte 0.
    if (!image.save(&buffer, "JPG", 85)) {
        bytes.clear();
        buffer.seek(0);
        image.save(&buffer, "PNG");
    }
    return bytes;
}

// ---- the seeded chats ----

struct SeedLine {
    // Counted back from the moment of seeding. Lines are stored in the order listed, so these
    // values must fall from line to line for the message times to rise.
    int minutesAgo;
    int writer; // index into the topic's members
    const char *content;
};

// The tags of shared items, with the members the conversation screen opens them with.
QString shared(const char *tag, const QVariantMap &body)
{
    // The tag brings its own "]=", which listText searches for to find where the JSON begins. A
    // title X under the news tag becomes [qmx_news]={"title":"X"}.
    return QString::fromLatin1(tag) + QString::fromUtf8(QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact));
}

// The first headline of the hot-spot news as its article screen shares it into a chat: the title,
// the lead cut to 60 characters followed by "...", and the article's id as a number (the sender's
// words go in a message of their own just before it).
QString newsShare()
{
    // value(0) yields two empty strings when there are no headlines, where at(0) would need one to
    // exist.
    const std::pair<QString, QString> headline = HomeCards::headlineTexts().value(0);
    // A lead of 75 keeps its first 60 and a lead of 40 stays whole; the dots are added in both
    // cases.
    const QString lead = headline.second.size() > 60 ? headline.second.left(60) : headline.second;
    return shared("[qmx_news]=", {{QStringLiteral("title"), headline.first},
                                  {QStringLiteral("desc"), lead + QStringLiteral("...")},
                                  {QStringLiteral("articleId"), 9000}});
}

} // namespace

QString ChatStandin::Topic::activityTime() const
{
    // Depends on messages being appended in time order, so that the last one is the newest. An
    // empty topic falls back to its creation time and can still be sorted among the others.
    return messages.isEmpty() ? createTime : messages.constLast().time;
}

// A null clock is replaced by ChinaTime::now; passing another one lets the caller decide what time
// the stamps and the shown dates are based on. The state is loaded here, before another thread can
// have the object, so load needs no lock.
ChatStandin::ChatStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<VoiceFileStore> files,
                         const QString &filePath, Clock clock)
    : m_accounts(std::move(accounts)), m_files(std::move(files)), m_kept(filePath),
      m_clock(clock ? std::move(clock) : Clock(ChinaTime::now))
{
    load();
}

void ChatStandin::addMessageListener(MessageListener listener)
{
    QMutexLocker lock(&m_mutex);
    // A listener is called later from addMessage with m_mutex held. One that refers to an object
    // must check that the object still exists, as ChatAutoReplies does with its QPointer.
    m_listeners.append(std::move(listener));
}

// Gives the stamp for a new entry. With `after` set, the result is later than that stamp even if
// the clock stands still or has been set back.
QString ChatStandin::now(const QString &after) const
{
    QDateTime t = m_clock();
    t = t.addMSecs(-t.time().msec()); // the stamps count whole seconds
    if (!after.isEmpty()) {
        const QDateTime last = parseTime(after);
        // Readers ask for messages with a time strictly greater than the last one they have, so
        // two messages of one topic must not share a second. If the last is from 09:30:00 and the
        // clock still says 09:30:00, the new one gets 09:30:01.
        if (last.isValid() && t <= last)
            t = last.addSecs(1);
    }
    return t.toString(ChinaTime::stampFormat());
}

// The pointer leads into m_topics itself. Call this with m_mutex held, and do not use the result
// after the lock is released or after a topic is appended, since appending can move the elements.
ChatStandin::Topic *ChatStandin::find(const QString &topicId)
{
    for (Topic &t : m_topics)
        if (t.topicId == topicId)
            return &t;
    return nullptr;
}

// The same rules hold for the const form: the lock must be held for as long as the pointer is
// used.
const ChatStandin::Topic *ChatStandin::find(const QString &topicId) const
{
    for (const Topic &t : m_topics)
        if (t.topicId == topicId)
            return &t;
    return nullptr;
}

QList<ChatStandin::Topic> ChatStandin::topicsOf(const QString &userId) const
{
    QMutexLocker lock(&m_mutex);
    QList<Topic> list;
    for (const Topic &t : m_topics)
        if (t.members.contains(userId))
            list << t;
    // Stamps are compared as text, which works as long as the stamp format sorts in time order.
    // The sort is stable, so topics with equal stamps keep the order in which they were made.
    std::stable_sort(list.begin(), list.end(), [](const Topic &a, const Topic &b) {
        return a.activityTime() > b.activityTime();
    });
    return list;
}

// Hands out a copy, so a handler can read it after the lock is gone. The copy does not follow
// later changes; ask again after changing the topic.
std::optional<ChatStandin::Topic> ChatStandin::topic(const QString &topicId) const
{
    QMutexLocker lock(&m_mutex);
    const Topic *t = find(topicId);
    return t ? std::optional<Topic>(*t) : std::nullopt;
}

// Finds the two-person topic of a and b in either order, or returns an empty string. The two ids
// must differ, because the same id given twice would match the first pair it belongs to.
QString ChatStandin::pairTopic(const QString &a, const QString &b) const
{
    QMutexLocker lock(&m_mutex);
    for (const Topic &t : m_topics) {
        // A group that has shrunk to two people is not a pair, and a pair that one side has left
        // no longer has two members. In both cases the caller gets no match and makes a new topic.
        if (!t.group && t.members.size() == 2 && t.members.contains(a) && t.members.contains(b))
            return t.topicId;
    }
    return QString();
}

QString ChatStandin::createTopic(const QStringList &members, bool group)
{
    QMutexLocker lock(&m_mutex);
    Topic t;
    // The counter continues from the highest id found by load, so a new topic does not take the id
    // of a kept one.
    t.topicId = QString::number(++m_lastTopicId);
    for (const QString &id : members)
        if (!id.isEmpty() && !t.members.contains(id))
            t.members << id;
    // More than two members make a group whatever the caller says. Two members are a group only on
    // request, which is how a pair chat gets extended without becoming a second pair.
    t.group = group || t.members.size() > 2;
    t.createTime = now();
    // The first member counts as the opener, so the order of the list matters: topicFor puts the
    // signed-in user first for this reason.
    if (!t.members.isEmpty())
        t.openedBy << t.members.first();
    m_topics.append(t);
    save();
    return t.topicId;
}

void ChatStandin::markOpened(const QString &topicId, const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    Topic *t = find(topicId);
    // Leaving early when there is nothing to note also spares a rewrite of the file each time the
    // same person reopens the chat.
    if (!t || userId.isEmpty() || t->openedBy.contains(userId))
        return;
    t->openedBy << userId;
    save();
}

bool ChatStandin::addMembers(const QString &topicId, const QStringList &userIds)
{
    // New people go to the end, so the first member stays first. They get no read mark, and
    // unreadCount then takes the mark as 0: the messages others wrote before they joined count as
    // unread for them.
    QMutexLocker lock(&m_mutex);
    Topic *t = find(topicId);
    if (!t)
        return false;
    for (const QString &id : userIds)
        if (!id.isEmpty() && !t->members.contains(id))
            t->members << id;
    save();
    return true;
}

// Returns false when the topic is unknown or the user is not in it. The topic and its messages
// stay for the remaining members, and stay stored even after the last one has gone.
bool ChatStandin::leave(const QString &topicId, const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    Topic *t = find(topicId);
    if (!t || !t->members.removeOne(userId))
        return false;
    // Without its mark the topic starts as unread again if the user is added back later.
    m_readMarks[userId].remove(topicId);
    save();
    return true;
}

// Stores one message and tells the listeners. Only a member can write; for anyone else, or an
// unknown topic, nothing changes and the result is empty.
std::optional<ChatStandin::Message> ChatStandin::addMessage(const QString &topicId, const QString &userId,
                                                            const QString &content, const QString &fromSession)
{
    QMutexLocker lock(&m_mutex);
    Topic *t = find(topicId);
    if (!t || !t->members.contains(userId))
        return std::nullopt;
    Message m;
    // Record ids rise across all topics together, not per topic. Read marks rely on this: a
    // greater id within a topic means a later message.
    m.recordId = ++m_lastRecordId;
    m.topicId = topicId;
    // The last activity has to be read before the new message is appended, as it is the stamp the
    // new one must come after.
    m.time = now(t->activityTime());
    m.userId = userId;
    m.content = content;
    t->messages.append(m);
    // Set after the append, so the stored copy lacks the session. Only the listeners and the
    // caller see which session the message came from.
    m.fromSession = fromSession;
    // What one writes, one has read.
    m_readMarks[userId][topicId] = m.recordId;
    save();
    // By now the message is stored and the file written, so a listener hears of a finished change.
    // The member list includes the writer; a listener that wants only the others must leave the
    // writer out itself.
    notify(m, t->members);
    return m;
}

QList<ChatStandin::Message> ChatStandin::messagesAfter(const QString &topicId, const QString &time) const
{
    QMutexLocker lock(&m_mutex);
    QList<Message> list;
    // An empty time returns the whole conversation, any other only what is strictly later: asked
    // with 09:30:00, a message of 09:30:00 is left out and one of 09:30:01 is returned. An unknown
    // topic gives an empty list.
    if (const Topic *t = find(topicId)) {
        for (const Message &m : t->messages)
            if (time.isEmpty() || m.time > time)
                list << m;
    }
    return list;
}

void ChatStandin::markRead(const QString &userId, const QString &topicId)
{
    QMutexLocker lock(&m_mutex);
    const Topic *t = find(topicId);
    if (!t || t->messages.isEmpty())
        return;
    // The index operators create the entry with 0 if the user has no mark here yet. As record ids
    // start above that, the comparison below cannot mistake a new reader for one who is up to
    // date.
    qint64 &mark = m_readMarks[userId][topicId];
    // Polling an unchanged conversation ends here, without writing the file again.
    if (mark == t->messages.constLast().recordId)
        return;
    mark = t->messages.constLast().recordId;
    save();
}

int ChatStandin::unreadCount(const QString &userId) const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    // value() gives an empty hash for an unknown user and, unlike the index operator, adds no
    // entry.
    const QHash<QString, qint64> marks = m_readMarks.value(userId);
    for (const Topic &t : m_topics) {
        if (!t.members.contains(userId))
            continue;
        const qint64 mark = marks.value(t.topicId, 0);
        // Own messages do not count, even those above the mark. With mark 5 and records 4, 6 and
        // 7, where 7 is the user's own, the count is 1.
        for (const Message &m : t.messages)
            count += m.userId != userId && m.recordId > mark ? 1 : 0;
    }
    return count;
}

void ChatStandin::notify(const Message &message, const QStringList &members) const
{
    // Runs on the thread that called addMessage, one listener after another in the order they were
    // added, so a slow one holds up the sender's reply.
    for (const MessageListener &listener : m_listeners)
        listener(message, members);
}

// ---- reply shapes ----

QString ChatStandin::listText(const QString &content)
{
    // These two tags carry a file name instead of JSON, so they are settled before the title
    // lookup below.
    if (content.startsWith(QLatin1String("[qmx_img]=")))
        return QStringLiteral("[图片]");
    if (content.startsWith(QLatin1String("[qmx_voice]=")))
        return QStringLiteral("[语音]");
    // In [qmx_news]={"title":"X"} the mark "]=" is at 9, so the JSON starts at 11. If it cannot be
    // parsed or has no title, the raw content is returned as the text.
    const qsizetype body = content.indexOf(QLatin1String("]="));
    if (content.startsWith(QLatin1String("[qmx_")) && body > 0) {
        const QVariantMap item = QJsonDocument::fromJson(content.mid(body + 2).toUtf8()).toVariant().toMap();
        const QString title = item.value(QStringLiteral("title")).toString();
        if (!title.isEmpty())
            return title;
    }
    return content;
}

QVariantMap ChatStandin::userObject(const QString &userId) const
{
    const std::optional<StandinAccount> a = m_accounts->account(userId);
    // An unknown id gets the same keys with empty values, so callers can read the name or picture
    // without first asking whether the account exists.
    if (!a)
        return {{QStringLiteral("userId"), userId}, {QStringLiteral("name"), QString()}, {QStringLiteral("headurl"), QString()},
                {QStringLiteral("isVip"), 0}, {QStringLiteral("sex"), QString()}, {QStringLiteral("selfDescription"), QString()}};
    return {{QStringLiteral("userId"), a->userId},
            {QStringLiteral("name"), a->name},
            {QStringLiteral("headurl"), a->headurl},
            {QStringLiteral("isVip"), a->isVip},
            {QStringLiteral("sex"), a->sex},
            {QStringLiteral("selfDescription"), a->selfDescription}};
}

QVariantMap ChatStandin::messageObject(const Message &message) const
{
    // The writer's name and picture are looked up for each reply instead of being stored with the
    // message, so a changed name also shows on old messages.
    const QVariantMap writer = userObject(message.userId);
    const QDateTime t = parseTime(message.time);
    const QDateTime today = m_clock();
    // The shown time drops what the reader can infer. A message of 5 March 2024, 09:07, reads
    // "09:07" that day, "03-05 09:07" later that year and "2024-03-05 09:07" the year after.
    // "Today" comes from m_clock, the same clock that makes the stamps.
    const QString shown = t.date() == today.date() ? t.toString(QStringLiteral("HH:mm"))
                          : t.date().year() == today.date().year() ? t.toString(QStringLiteral("MM-dd HH:mm"))
                                                                   : t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return {{QStringLiteral("recordId"), QString::number(message.recordId)},
            {QStringLiteral("chatTopicId"), message.topicId},
            {QStringLiteral("time"), message.time},
            {QStringLiteral("timeFormat"), shown},
            {QStringLiteral("userId"), message.userId},
            {QStringLiteral("userName"), writer.value(QStringLiteral("name"))},
            {QStringLiteral("headurl"), writer.value(QStringLiteral("headurl"))},
            {QStringLiteral("isVip"), writer.value(QStringLiteral("isVip"))},
            {QStringLiteral("content"), message.content}};
}

QVariantMap ChatStandin::topicListElement(const Topic &topic, const QString &viewer) const
{
    QStringList names;
    QStringList avatars;
    qint64 isVip = 0;
    // The viewer is left out, so each side of a pair sees the other's name as the title. Names and
    // avatars are collected in the same order and can be matched by position, while "count" below
    // still includes the viewer.
    for (const QString &id : topic.members) {
        if (id == viewer)
            continue;
        const QVariantMap user = userObject(id);
        names << user.value(QStringLiteral("name")).toString();
        avatars << user.value(QStringLiteral("headurl")).toString();
        isVip = user.value(QStringLiteral("isVip")).toLongLong();
    }
    return {{QStringLiteral("chatTopicId"), topic.topicId},
            {QStringLiteral("name"), names.join(QLatin1Char(','))},
            {QStringLiteral("headurl"), avatars.join(QLatin1Char(','))},
            {QStringLiteral("count"), topic.members.size()},
            {QStringLiteral("chatContent"), topic.messages.isEmpty() ? QString() : listText(topic.messages.constLast().content)},
            {QStringLiteral("createTime"), topic.activityTime()},
            // A pair shows the other user's badge; a group none.
            {QStringLiteral("isVip"), topic.members.size() == 2 ? isVip : 0}};
}

QVariantMap ChatStandin::createdTopicObject(const Topic &topic, const QString &viewer) const
{
    // Takes the title from the list element, so a chat has the same name here as in the list.
    // "createTime" carries the last activity: once there are messages, it is the time of the
    // newest.
    const QVariantMap element = topicListElement(topic, viewer);
    return {{QStringLiteral("chatTopicId"), topic.topicId},
            {QStringLiteral("createTime"), topic.activityTime()},
            {QStringLiteral("title"), element.value(QStringLiteral("name"))},
            {QStringLiteral("count"), topic.members.size()}};
}

// ---- the file ----

void ChatStandin::load()
{
    // Rebuilds the topics, the marks and both id counters. An empty object adds no topics, which
    // is what seedDemoChats takes as the sign to write the demo chats.
    const QVariantMap root = m_kept.load().toVariantMap();
    for (const QVariant &v : root.value(QStringLiteral("topics")).toList()) {
        const QVariantMap map = v.toMap();
        Topic t;
        t.topicId = map.value(QStringLiteral("topicId")).toString();
        t.members = map.value(QStringLiteral("members")).toStringList();
        t.group = map.value(QStringLiteral("group")).toBool();
        t.createTime = map.value(QStringLiteral("createTime")).toString();
        // Kept before openers were: its first member made it.
        t.openedBy = map.contains(QStringLiteral("openedBy")) ? map.value(QStringLiteral("openedBy")).toStringList()
                                                               : t.members.mid(0, 1);
        for (const QVariant &mv : map.value(QStringLiteral("messages")).toList()) {
            const QVariantMap mm = mv.toMap();
            Message m;
            m.recordId = mm.value(QStringLiteral("recordId")).toLongLong();
            // The file keeps messages inside their topic without repeating its id, so the id is
            // filled in from there.
            m.topicId = t.topicId;
            m.time = mm.value(QStringLiteral("time")).toString();
            m.userId = mm.value(QStringLiteral("userId")).toString();
            m.content = mm.value(QStringLiteral("content")).toString();
            // The counter follows the highest id seen, so after loading records 3, 9 and 5 the
            // next message gets at least 10.
            m_lastRecordId = std::max(m_lastRecordId, m.recordId);
            t.messages << m;
        }
        // An id that is not a number converts to 0 and leaves the counter as it is.
        m_lastTopicId = std::max(m_lastTopicId, t.topicId.toLongLong());
        // A topic without an id could not be looked up by a request, so it is dropped.
        if (!t.topicId.isEmpty())
            m_topics << t;
    }
    const QVariantMap marks = root.value(QStringLiteral("readMarks")).toMap();
    // Marks are nested by user, then by topic, and each holds the record id up to which that user
    // has read.
    for (auto user = marks.cbegin(); user != marks.cend(); ++user) {
        const QVariantMap topics = user.value().toMap();
        for (auto t = topics.cbegin(); t != topics.cend(); ++t)
            m_readMarks[user.key()][t.key()] = t.value().toLongLong();
    }
}

void ChatStandin::save() const
{
    // Without a kept file the chats live in memory only, and building the lists below would be
    // wasted.
    if (!m_kept.isKept())
        return;
    QVariantList topics;
    for (const Topic &t : m_topics) {
        QVariantList messages;
        // The session a message came from is not written. A new message field that must survive a
        // restart has to be added both here and in load.
        for (const Message &m : t.messages)
            messages << QVariantMap{{QStringLiteral("recordId"), m.recordId},
                                    {QStringLiteral("time"), m.time},
                                    {QStringLiteral("userId"), m.userId},
                                    {QStringLiteral("content"), m.content}};
        topics << QVariantMap{{QStringLiteral("topicId"), t.topicId},
                              {QStringLiteral("members"), t.members},
                              {QStringLiteral("group"), t.group},
                              {QStringLiteral("createTime"), t.createTime},
                              {QStringLiteral("openedBy"), t.openedBy},
                              {QStringLiteral("messages"), messages}};
    }
    QVariantMap marks;
    for (auto user = m_readMarks.cbegin(); user != m_readMarks.cend(); ++user) {
        QVariantMap byTopic;
        for (auto t = user.value().cbegin(); t != user.value().cend(); ++t)
            byTopic.insert(t.key(), t.value());
        marks.insert(user.key(), byTopic);
    }
    // Topics and marks go out as one object, so a file holds marks that match its messages. The
    // caller's lock covers building and writing, which keeps another change from slipping in
    // between.
    m_kept.save(QJsonObject::fromVariantMap(QVariantMap{{QStringLiteral("topics"), topics},
                                                        {QStringLiteral("readMarks"), marks}}));
}

// ---- the seeded chats ----

void ChatStandin::seedDemoChats()
{
    QMutexLocker lock(&m_mutex);
    // Added only when missing, so a secretary account that already exists keeps its data. The
    // account must be there before her topic is seeded, because a topic with an unknown member is
    // skipped.
    if (!m_accounts->account(SecretaryId)) {
        StandinAccount secretary;
        secretary.userId = SecretaryId;
        secretary.userAccount = QStringLiteral("4008208820");
        secretary.name = QStringLiteral("小秘书");
        secretary.sex = QStringLiteral("0");
        secretary.selfDescription = QStringLiteral("溪石港官方小秘书，有问题随时找我。");
        secretary.isFirstLogin = 1;
        secretary.isVip = 1;
        secretary.vipDes = QStringLiteral("溪石港官方账号");
        secretary.time = QStringLiteral("20150301093000");
        m_accounts->addAccount(secretary);
    }
    // The file store is optional. The names used here are the ones the picture lines of the seeded
    // chats refer to.
    if (m_files) {
        m_files->putMade(PictureWide, [] { return drawTripPicture(640, 400, 0); });
        m_files->putMade(PictureTall, [] { return drawTripPicture(360, 640, 1); });
        m_files->putMade(PictureSquare, [] { return drawTripPicture(480, 480, 2); });
    }
    // Topics loaded from the file win over the demo ones. The check comes after the account and
    // the pictures, so kept chats that refer to them find them again after a restart.
    if (!m_topics.isEmpty())
        return;

    // Read once, so that the distances between seeded lines do not depend on how long the seeding
    // takes.
    const QDateTime start = m_clock();
    // A topic of existing accounts with its lines; `unread` of the first member's newest incoming
    // lines stay unread, the rest of every member is read.
    const auto seed = [&](const QStringList &members, bool group, int madeMinutesAgo, const QList<SeedLine> &lines,
                          const QStringList &extra, int unread) {
        // This leaves only the helper: a topic with an unknown member is skipped as a whole, and
        // the other seeds still run.
        for (const QString &id : members)
            if (!m_accounts->account(id))
                return;
        Topic t;
        t.topicId = QString::number(++m_lastTopicId);
        t.members = members;
        t.group = group;
        t.openedBy = members.mid(0, 1);
        // Widened to 64 bits before multiplying, and negative to go back in time: 3 days are 4320
        // minutes, or 259200 seconds earlier.
        t.createTime = start.addSecs(-60 * qint64(madeMinutesAgo)).toString(ChinaTime::stampFormat());
        // Counts the empty lines used so far, so the order of `extra` must match theirs. The first
        // pair below has eight empty lines and eight prepared texts; inserting one of either in
        // the middle shifts the rest.
        int extraAt = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            Message m;
            m.recordId = ++m_lastRecordId;
            m.topicId = t.topicId;
            m.time = start.addSecs(-60 * qint64(lines.at(i).minutesAgo)).toString(ChinaTime::stampFormat());
            // The writer is a position in `members`, not a user id: 0 is the first member, who is
            // the demo writer in the topics below.
            m.userId = members.value(lines.at(i).writer);
            // An empty seed line takes the next of the prepared tagged texts.
            m.content = *lines.at(i).content ? QString::fromUtf8(lines.at(i).content) : extra.value(extraAt++);
            t.messages << m;
        }
        for (const QString &id : members) {
            // Starts from "everything read". Only the first member can have the mark moved back.
            qint64 mark = t.messages.isEmpty() ? 0 : t.messages.constLast().recordId;
            if (id == members.first() && unread > 0) {
                int left = unread;
                // Walks back from the newest message and puts the mark just below each incoming
                // one until enough are passed. If the newest two are incoming records 25 and 26
                // and `unread` is 2, the mark goes to 25, then 24, and unreadCount finds two.
                for (qsizetype i = t.messages.size() - 1; i >= 0 && left > 0; --i) {
                    if (t.messages.at(i).userId != id) {
                        mark = t.messages.at(i).recordId - 1;
                        --left;
                    }
                }
            }
            // Every member gets a mark, as one without it would see the others' seeded lines as
            // unread.
            m_readMarks[id][t.topicId] = mark;
        }
        m_topics << t;
    };

    const QString me = QStringLiteral("10001");
    // The demo friend who has just begun: the newcomer's questions are his, never an account's
    // that someone signs in as.
    const QString newcomer = QStringLiteral("10007");
    const QString jiangnan = QStringLiteral("10003");
    // In minutes, the unit of SeedLine, so larger sums lie further back: 5 * day - 5 is five
    // minutes after 5 * day.
    const int day = 24 * 60;

    const QString picture = QStringLiteral("[qmx_img]=");
    // The texts for the empty lines of the first pair chat, in the order those lines appear there.
    const QStringList pairExtra{
        picture + PictureWide,
        QStringLiteral("[qmx_voice]=") + VoiceFileStore::AmrShort,
        shared("[qmx_paper]=", {{QStringLiteral("title"), QStringLiteral("白酒龙头一季度业绩超预期")},
                                {QStringLiteral("articleTitle"), QStringLiteral("白酒龙头一季度业绩超预期")},
                                {QStringLiteral("paperId"), QStringLiteral("12")},
                                {QStringLiteral("paperRelArticleId"), QStringLiteral("3021")},
                                {QStringLiteral("articleId"), QStringLiteral("3021")}}),
        shared("[qmx_indexshare]=", {{QStringLiteral("title"), QStringLiteral("沪指缩量震荡 券商板块午后拉升")},
                                     {QStringLiteral("newsId"), 88012},
                                     {QStringLiteral("paperRelArticleId"), QStringLiteral("88012")},
                                     {QStringLiteral("desc"), QStringLiteral("沪指全天窄幅震荡，成交额较上一交易日小幅萎缩，券商板块午后集体拉升。")},
                                     {QStringLiteral("fullcode"), QStringLiteral("sh000001")}}),
        shared("[qmx_f10details]=", {{QStringLiteral("title"), QStringLiteral("贵州茅台：2024年年度分红实施公告")},
                                     {QStringLiteral("fullcode"), QStringLiteral("sh600519")},
                                     {QStringLiteral("stockname"), QStringLiteral("贵州茅台")},
                                     {QStringLiteral("desc"), QStringLiteral("公司拟每10股派发现金红利276.24元（含税）。")},
                                     {QStringLiteral("type"), QStringLiteral("1")},
                                     {QStringLiteral("newsId"), 56001}}),
        shared("[qmx_msgstock]=", {{QStringLiteral("title"), QStringLiteral("浦发银行放量上涨3.2%")},
                                   {QStringLiteral("fullcode"), QStringLiteral("sh600000")},
                                   {QStringLiteral("msgTime"), start.addSecs(-60 * 130).toString(ChinaTime::stampFormat())}}),
        newsShare(),
        picture + PictureTall,
    };
    // The closing 2 leaves the tall picture and the line after it unread for the demo writer, so
    // this chat opens with something new.
    seed({me, jiangnan}, false, 6 * day,
         {
             {4 * day + 300, 1, "老股民，最近在看什么票？[微笑]"},
             {4 * day + 296, 0, "还是老样子，拿着$浦发银行(SH600000)$，分红稳。"},
             {4 * day + 290, 1, "银行股估值确实低，600036你看不看？"},
             {4 * day + 285, 0, "招行也不错，就是最近量能一般[思考]"},
             {4 * day + 200, 1, ""}, // the wide picture
             {4 * day + 198, 1, "周末去爬山拍的，空气真好[开心]"},
             {4 * day + 190, 0, "风景不错[good]"},
             {3 * day + 420, 1, ""}, // a voice
             {3 * day + 410, 0, "听到了，下周一起看看白酒板块。"},
             {3 * day + 400, 1, ""}, // a newspaper article
             {3 * day + 395, 0, "这篇写得挺细，茅台600519的数据很扎实。"},
             {2 * day + 500, 1, ""}, // an index item
             {2 * day + 490, 0, "券商拉升一般是行情要活跃了[加油]"},
             {2 * day + 300, 1, ""}, // company data
             {2 * day + 295, 0, "分红这么多，长期拿着舒服[赚了]"},
             {day + 600, 1, "你看这个研报：https://www.example.com/research/2024-bank.html"},
             {day + 590, 0, "收到，晚上看。"},
             {day + 120, 1, "今天大盘有点弱[跌]"},
             {day + 110, 0, "不慌，仓位不重[呵呵]"},
             {180, 0, ""}, // a stock message
             {170, 1, "浦发今天放量了，你的票[牛]"},
             {160, 0, "是的，先拿着，不追。"},
             {91, 1, "看看这篇文章"},
             {90, 1, ""}, // hot-spot news
             {40, 1, ""}, // the tall picture
             {35, 1, "晚上一起复盘？600000和000001都聊聊[ok]"},
         },
         pairExtra, 2);

    // Four members, so writers 1 to 3 are the accounts 10004 to 10006 in that order. If one of
    // them does not exist, the group is not made.
    seed({me, QStringLiteral("10004"), QStringLiteral("10005"), QStringLiteral("10006")}, true, 10 * day,
         {
             {5 * day, 1, "大家好，拉个群一起交流[hi]"},
             {5 * day - 5, 2, "欢迎欢迎[鼓掌]"},
             {5 * day - 8, 3, "我做量化的，300ETF每天都跟踪。"},
             {3 * day, 0, "今天$平安银行(SZ000001)$走得不错。"},
             {3 * day - 4, 1, "短线我在看300059[偷笑]"},
             {2 * day, 2, "老周提醒：注意控制仓位。"},
             {day + 30, 3, ""}, // the square picture
             {day + 25, 3, "回测曲线，最近回撤不大[得意]"},
             {300, 1, "明天开盘看消息面[思考]"},
         },
         {picture + PictureSquare}, 0);

    // The list ends with a line from the secretary, but with `unread` at 0 it is already read.
    seed({me, SecretaryId}, false, 30 * day,
         {
             {20 * day, 1, "欢迎来到溪石港！有任何问题都可以在这里问小秘书[微笑]"},
             {20 * day - 10, 0, "谢谢小秘书！"},
             {2 * day, 1, "溪石港新版上线：聊天支持语音和图片啦，快去试试吧[开心]"},
         },
         {}, 0);

    seed({me, newcomer}, false, 3 * day,
         {
             {2 * day + 60, 1, "老师好，我刚开户，想请教一下[害羞]"},
             {2 * day + 55, 0, "欢迎！新手先从熟悉的行业看起，别急着满仓。"},
             {2 * day + 50, 1, "明白了，谢谢[加油]"},
             {600, 0, "推荐你先看看$浦发银行(SH600000)$这种稳健的。"},
         },
         {}, 0);
    // One write covers the four chats, since the seeding helper does not save by itself. It also
    // puts messages straight into the topics without addMessage, so no listener hears of them.
    save();
}


// ---- the routes ----

namespace {

// The messages as a reply lists them, each writer with the address of a drawn avatar when the
// account has no picture of its own (on the port the request came in on).
QVariantList messageList(const ChatStandin &chats, const QList<ChatStandin::Message> &messages, quint16 port)
{
    QVariantList list;
    list.reserve(messages.size());
    for (const ChatStandin::Message &m : messages) {
        QVariantMap object = chats.messageObject(m);
        // Replaces the value messageObject has put under the same key; the address depends on the
        // request's port, which the chat service does not know.
        object.insert(QStringLiteral("headurl"),
                      standinpictures::avatarAddress(object.value(QStringLiteral("headurl")).toString(), m.userId, port));
        list << object;
    }
    return list;
}

StandinReply createdReply(const ChatStandin &chats, const QString &topicId, const QString &viewer,
                          const QVariantMap &extra = {})
{
    // The topic is fetched again here, after the handler's changes, so the count and the time in
    // the reply include them.
    const std::optional<ChatStandin::Topic> topic = chats.topic(topicId);
    if (!topic)
        return refusalReply();
    QVariantMap reply{{QStringLiteral("success"), true},
                      {QStringLiteral("ChatMytopic"), chats.createdTopicObject(*topic, viewer)}};
    // Entries of `extra` replace those of the same key.
    reply.insert(extra);
    return StandinReply::json(reply);
}

// The topic "add" hands out for these users: the pair topic of exactly two when it exists, else a
// new one.
QString topicFor(ChatStandin &chats, const QString &me, QStringList userIds)
{
    // The one who opens it stands first among its members.
    userIds.removeAll(me);
    // Removing the user first avoids a double entry if the request named them too. For 10001, the
    // ids "10003" and "10001,10003" both give the pair of 10001 and 10003.
    userIds.prepend(me);
    if (userIds.size() == 2) {
        const QString pair = chats.pairTopic(userIds.at(0), userIds.at(1));
        if (!pair.isEmpty()) {
            // A pair started by the other side is hidden from this user's list until it has a
            // message. Noting them as an opener makes it show up for them as well.
            chats.markOpened(pair, me);
            return pair;
        }
    }
    // Three or more people get a new group each time, even if a topic with the same members
    // exists.
    return chats.createTopic(userIds, userIds.size() > 2);
}

// Each element of "clist" as a message of the user; uploaded parts are kept by name.
void addContentList(ChatStandin &chats, VoiceFileStore *files, const StandinRequest &request, const QString &topicId,
                    const QString &me)
{
    // Text that is not valid JSON turns into an empty list, and then no message is added.
    const QVariant list = QJsonDocument::fromJson(request.field(QStringLiteral("clist")).toUtf8()).toVariant();
    QHash<QString, QString> kept; // part name -> kept name
    // The uploads are stored before the elements are read, because an element refers to its file
    // by name and needs the kept name at that point.
    if (files) {
        for (const StandinPart &part : request.parts) {
            const QString name = files->keepPart(part);
            if (!name.isEmpty()) {
                // A file is entered under its part name and its file name, as an element may use
                // either. If keepPart returns no name, the part is passed over.
                kept.insert(part.name, name);
                if (!part.fileName.isEmpty())
                    kept.insert(part.fileName, name);
            }
        }
    }
    for (const QVariant &element : list.toList()) {
        const QVariantMap m = element.toMap();
        QString content = m.value(QStringLiteral("content")).toString();
        if (m.value(QStringLiteral("isFile")).toString() == QLatin1String("1")) {
            const QString name = kept.value(content);
            // An element whose file was not kept is skipped, and the ones after it are still sent.
            if (name.isEmpty())
                continue;
            // Whatever is not "voice" is sent as a picture. A voice element "a", whose part was
            // kept as N, becomes the text [qmx_voice]=N.
            content = (m.value(QStringLiteral("type")).toString() == QLatin1String("voice") ? QStringLiteral("[qmx_voice]=")
                                                                                          : QStringLiteral("[qmx_img]="))
                + name;
        }
        // One message per element, so each gets its own record id, a stamp later than the one
        // before and its own call to the listeners.
        if (!content.isEmpty())
            chats.addMessage(topicId, me, content, request.field(QStringLiteral("sessionid")));
    }
}

} // namespace

void installChatStandin(StandinServer &server, std::shared_ptr<ChatStandin> chats)
{
    using Handler = std::function<StandinReply(ChatStandin &, const StandinRequest &, const QString &me)>;
    // Every route answers only a signed-in user; the server has already refused a "userId" that
    // names someone else.
    const auto guarded = [chats](Handler handler) {
        // The route holds its own shared pointer, so the service lives at least as long as the
        // routes that use it.
        return [chats, handler](const StandinRequest &request) {
            if (request.sessionUserId.isEmpty())
                return chatNotSignedIn();
            // Handlers get the user from the session as `me` and use that for membership and
            // authorship, not a field of the request.
            return handler(*chats, request, request.sessionUserId);
        };
    };
    const auto field = [](const StandinRequest &request, const char *name) {
        return request.field(QString::fromLatin1(name));
    };

    server.addRoute(kChatMainBase, kMyChat, QStringLiteral("viewallByPage"), guarded([field](ChatStandin &c, const StandinRequest &r, const QString &me) {
        // A pair chat opened without a word sent is only its openers': the other side sees it
        // once a message is in it.
        QList<ChatStandin::Topic> topics = c.topicsOf(me);
        // Must come before the paging below, so that "start" counts only the chats this user can
        // see and a page is not left short by hidden ones.
        topics.removeIf([&me](const ChatStandin::Topic &t) { return !t.group && t.messages.isEmpty() && !t.openedBy.contains(me); });
        // Missing, unreadable and negative values become 0.
        const qsizetype start = std::max<qsizetype>(0, field(r, "start").toLongLong());
        // Despite its name, "end" is used as the number of entries: start 20 and end 10 return
        // positions 20 to 29. Without it the page is empty.
        const qsizetype count = std::max<qsizetype>(0, field(r, "end").toLongLong());
        QVariantList list;
        for (qsizetype i = start; i < topics.size() && i < start + count; ++i) {
            // The other members' avatars, each a stored picture or the drawn one.
            QVariantMap element = c.topicListElement(topics.at(i), me);
            QStringList avatars;
            for (const QString &id : topics.at(i).members)
                if (id != me)
                    avatars << standinpictures::avatarAddress(c.userObject(id).value(QStringLiteral("headurl")).toString(),
                                                              id, r.port);
            // Overwrites the stored pictures with addresses that can be fetched, in the same
            // member order as the names.
            element.insert(QStringLiteral("headurl"), avatars.join(QLatin1Char(',')));
            list << element;
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("allChatList"), list}});
    }));

    server.addRoute(kChatMainBase, kMyChat, QStringLiteral("viewchat"), guarded([field](ChatStandin &c, const StandinRequest &r, const QString &me) {
        const QString topicId = field(r, "chatTopicId");
        const std::optional<ChatStandin::Topic> topic = c.topic(topicId);
        // An outsider gets the same refusal as for a topic that does not exist, and the messages
        // are not read.
        if (!topic || !topic->members.contains(me))
            return refusalReply();
        const QVariantList list = messageList(c, c.messagesAfter(topicId, field(r, "dateTime")), r.port);
        // Marks the whole conversation as read up to its newest message, even when "dateTime" has
        // limited the list in the reply.
        c.markRead(me, topicId);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("chatList"), list}});
    }));

    server.addRoute(kChatMainBase, kMyChat, QStringLiteral("add"), guarded([field](ChatStandin &c, const StandinRequest &r, const QString &me) {
        const QStringList ids = idList(field(r, "userIds"));
        // A chat needs somebody else in it, so an empty list or just one's own id is refused
        // before a topic is made.
        if (ids.isEmpty() || (ids.size() == 1 && ids.first() == me))
            return refusalReply();
        return createdReply(c, topicFor(c, me, ids), me);
    }));

    server.addRoute(kChatMainBase, kMyChat, QStringLiteral("getmorename"), guarded([field](ChatStandin &c, const StandinRequest &r, const QString &) {
        const std::optional<ChatStandin::Topic> topic = c.topic(field(r, "chatTopicId"));
        if (!topic)
            return refusalReply();
        QVariantList users;
        // The caller's own entry is included, unlike in the names of the chat list.
        for (const QString &id : topic->members)
            users << c.userObject(id);
        return StandinReply::json(standinpictures::withAvatarAddresses(
            QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("uList"), users}}, r.port));
    }));

    server.addRoute(kChatMainBase, kMyChat, QStringLiteral("addWithChat"), guarded([field](ChatStandin &c, const StandinRequest &r, const QString &me) {
        const QStringList ids = idList(field(r, "userIds"));
        if (ids.isEmpty() || (ids.size() == 1 && ids.first() == me))
            return refusalReply();
        // The topic has to exist first, as the messages are stored under its id. It may be a pair
        // chat already in use, and the new messages then follow its old ones.
        const QString topicId = topicFor(c, me, ids);
        addContentList(c, c.files().get(), r, topicId, me);
        // Built last, so the time in the reply is that of the newest message just sent.
        return createdReply(c, topicId, me);
    }));

    server.addRoute(kChatMainBase, kMyChat, QStringLiteral("addwithchatTopicId"), guarded([field](ChatStandin &c, const StandinRequest &r, const QString &me) {
        const QString topicId = field(r, "chatTopicId");
        const std::optional<ChatStandin::Topic> topic = c.topic(topicId);
        // Here the topic must already exist; unlike addWithChat, this route does not make one.
        if (!topic || !topic->members.contains(me))
            return refusalReply();
        addContentList(c, c.files().get(), r, topicId, me);
        return createdReply(c, topicId, me);
    }));

    server.addRoute(kChatMainBase, kChatOpp, QStringLiteral("add"), guarded([field](ChatStandin &c, const StandinRequest &r, const QString &me) {
        const QString topicId = field(r, "chatTopicId");
        const std::optional<ChatStandin::Topic> topic = c.topic(topicId);
        QStringList ids = idList(field(r, "userIds"));
        // Removed before the check below, so a request that names only oneself is refused instead
        // of counting as an addition.
        ids.removeAll(me);
        if (!topic || !topic->members.contains(me) || ids.isEmpty())
            return refusalReply();
        if (topic->group) {
            c.addMembers(topicId, ids);
            return createdReply(c, topicId, me, {{QStringLiteral("type"), QStringLiteral("add")}});
        }
        // A pair stays a pair: the new people make a new group with both of its members.
        const QString group = c.createTopic(topic->members + ids, true);
        return createdReply(c, group, me, {{QStringLiteral("type"), QStringLiteral("new")}});
    }));

    server.addRoute(kChatMainBase, kChatOpp, QStringLiteral("delete"), guarded([field](ChatStandin &c, const StandinRequest &r, const QString &me) {
        // Takes only the caller out. The others keep the conversation, and a user who is not in it
        // gets the refusal.
        if (!c.leave(field(r, "chatTopicId"), me))
            return refusalReply();
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    }));

    server.addRoute(kChatMainBase, kChatSend, guarded([field](ChatStandin &c, const StandinRequest &r, const QString &me) {
        const QString topicId = field(r, "chatTopicId");
        const std::optional<ChatStandin::Topic> topic = c.topic(topicId);
        if (!topic || !topic->members.contains(me))
            return refusalReply();
        QString content;
        if (field(r, "isFile") == QLatin1String("1")) {
            const QString type = field(r, "type");
            // Checked before the parts are looked at, so a request of an unknown type stores no
            // file.
            if (type != QLatin1String("img") && type != QLatin1String("voice"))
                return refusalReply(QStringLiteral("unknown type"));
            // A chat file is kept under the very name it was sent as ("<name>.bm"): the sender's
            // row names it so, and fetches it back by that name.
            QString kept;
            for (const StandinPart &part : r.parts) {
                const QString name = part.fileName.isEmpty() ? part.name : part.fileName;
                // The first part with an acceptable name and some data is stored, and later ones
                // are passed over because `kept` is then set. Without a file store no part
                // qualifies.
                if (kept.isEmpty() && c.files() && VoiceFileStore::isSafeName(name) && !part.data.isEmpty()) {
                    c.files()->put(name, part.data);
                    kept = name;
                }
            }
            // Refusing here keeps a message that points to no file out of the chat.
            if (kept.isEmpty())
                return refusalReply(QStringLiteral("no file"));
            content = (type == QLatin1String("voice") ? QStringLiteral("[qmx_voice]=") : QStringLiteral("[qmx_img]=")) + kept;
        } else {
            // Blanks are a text; nothing at all is not.
            content = field(r, "content");
            if (content.isEmpty())
                return refusalReply();
        }
        // Membership was checked on a copy of the topic, and the user may have left since, so the
        // result of addMessage decides.
        if (!c.addMessage(topicId, me, content, r.field(QStringLiteral("sessionid"))))
            return refusalReply();
        // The reply carries the message just stored and whatever the others have written since
        // "dateTime", so the sender catches up with one request. The new stamp is later than the
        // topic's previous one, so a client that sends the last time it knows gets its own message
        // back.
        const QVariantList list = messageList(c, c.messagesAfter(topicId, field(r, "dateTime")), r.port);
        // addMessage has already moved the mark to the sent message; this changes it only if
        // another message has arrived meanwhile.
        c.markRead(me, topicId);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("chatList"), list}});
    }));
}

std::shared_ptr<ChatStandin> installChatStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                std::shared_ptr<VoiceFileStore> files, const QString &filePath)
{
    auto chats = std::make_shared<ChatStandin>(std::move(accounts), std::move(files), filePath);
    // Seeding comes before the routes are added, so a request cannot meet half-made chats.
    chats->seedDemoChats();
    installChatStandin(server, chats);
    // The caller gets the service back to hang further parts on it, such as
    // installChatAutoReplies, which takes this pointer.
    return chats;
}
