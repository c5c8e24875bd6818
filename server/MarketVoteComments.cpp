// One view of the market vote: its 顶/踩 marks and its comments (see MarketVoteStandin.h).
#include "MarketVoteStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "VoiceFileStore.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// Fixed width with the largest unit first, so comparing two such texts as strings orders them by
// time. The checks for what is already due and the sorting of comments depend on that.
const QString kCommentTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");
const QString kVoiceDesc = QStringLiteral("[语音]");

// Seeded comments; "%1" is the view's author.
const char *const kVoteCommentTexts[] = {
    "说得有道理[微笑]",
    "@%1 我也这么看，明天见分晓",
    "$中国平安(SH601318)$ 今天走得不错，跟着看多",
    "不太同意，量能跟不上[思考]",
    "先观望一下，等方向明确再说",
    "“牛市不言顶”，拿住就好[加油]",
    "分析得很到位[鼓掌]",
    "上次你也是这么说的，结果反了😂",
    "尾盘那一下拉升很关键",
    "$浦发银行(SH600000)$ 银行股在护盘，确实稳",
    "@%1 你的仓位是几成？",
    "跟一票，顶你",
};

} // namespace

QVariantMap MarketVoteStandin::viewObject(const Vote &v)
{
    return QVariantMap{{QStringLiteral("userId"), v.userId},
                       {QStringLiteral("viewType"), v.viewType},
                       {QStringLiteral("viewId"), QString::number(v.viewId)},
                       {QStringLiteral("upNumber"), v.upNumber},
                       {QStringLiteral("downNumber"), v.downNumber},
                       {QStringLiteral("count"), v.count},
                       {QStringLiteral("headurl"), v.headurl},
                       {QStringLiteral("name"), v.name},
                       {QStringLiteral("viewMessage"), v.message},
                       {QStringLiteral("viewSendTime"), v.sendTime},
                       {QStringLiteral("isVip"), v.isVip}};
}

// commentAnswer() copies this pointer under the same lock, so a store replaced here stays alive
// until an upload already using it is done.
void MarketVoteStandin::setFiles(std::shared_ptr<VoiceFileStore> files)
{
    QMutexLocker lock(&m_mutex);
    m_files = std::move(files);
}

// Returns copies, which stay valid after the lock is released. An unknown view gives an empty
// list.
QList<MarketVoteStandin::Comment> MarketVoteStandin::commentsOf(qint64 viewId)
{
    QMutexLocker lock(&m_mutex);
    const Vote *view = findView(viewId);
    return view ? shownComments(*view) : QList<Comment>{};
}

// Gives "1" for up, "0" for down and an empty text when the user has not marked the view.
QString MarketVoteStandin::markOf(const QString &userId, qint64 viewId)
{
    QMutexLocker lock(&m_mutex);
    return m_marks.value(viewId).value(userId);
}

// Looks through the days already in m_days first, then through the day the id itself points to.
// The caller must hold m_mutex, and the pointer leads into that day's vote list, so it is good
// only while the lock is held and the list is not changed.
MarketVoteStandin::Vote *MarketVoteStandin::findView(qint64 viewId)
{
    // A missing or unreadable id field converts to 0 and ends here as an unknown view.
    if (viewId <= 0)
        return nullptr;
    const auto sent = [this](QList<Vote> &votes, const QDate &date, qint64 id) -> Vote * {
        for (Vote &v : votes) {
            // A view that isSent() denies is reported as not existing, so callers need no check of
            // their own.
            if (v.viewId == id)
                return isSent(v, date, votes) ? &v : nullptr;
        }
        return nullptr;
    };
    for (auto it = m_days.begin(); it != m_days.end(); ++it) {
        // A day holding only kept views is seeded first: its counts take in the kept marks and comments.
        if (Vote *v = sent(day(it.key()).votes, it.key(), viewId))
            return v;
    }
    // A seeded view's id names its day (the days are seeded at their first look).
    const QDate date = QDate::fromJulianDay(viewId / 100 + 2450000);
    // Id 1000007 gives 1000007 / 100 = 10000, hence Julian day 2460000; the last two digits tell
    // the day's views apart. A day already seeded was searched in the loop above, so it needs no
    // second look.
    if (!date.isValid() || m_days.value(date).seeded)
        return nullptr;
    return sent(day(date).votes, date, viewId);
}

QList<QDateTime> MarketVoteStandin::seededCommentTimes(const Vote &view)
{
    // Each comment a few minutes to three quarters of an hour after the one before, the first after
    // the view: the times follow from the view alone.
    QList<QDateTime> times;
    QDateTime at = ChinaTime::fromText(view.sendTime, kCommentTimeFormat);
    for (int i = 0; i < view.seededComments; ++i) {
        const quint32 h = standinMix(quint32(view.viewId), quint32(i + 1));
        // The gap is 3 to 42 minutes. For a view sent at 09:30 with remainders 0 and 39, the
        // comments fall at 09:33 and 10:15. Since each gap is above zero, the times rise strictly.
        at = at.addSecs(60 * (3 + int(standinMix(h, 9) % 40)));
        times << at;
    }
    return times;
}

// The stored count takes in the seeded comments from the start, and those still to come are
// subtracted on a copy. With a count of 7, of which 5 are seeded and 2 of these due, 7 - (5 - 2) =
// 4 is shown. deleteComment() refuses comments that are not due, so its decrement never overlaps
// with this subtraction.
MarketVoteStandin::Vote MarketVoteStandin::shownView(const Vote &v) const
{
    // The seeded comments whose time has not come yet are not written yet.
    Vote shown = v;
    const QString now = presentMinute();
    int due = 0;
    for (const QDateTime &at : seededCommentTimes(v))
        due += at.toString(kCommentTimeFormat) <= now;
    shown.count -= v.seededComments - due;
    return shown;
}

// Builds a view's list at its first use and keeps it in m_comments; later calls return that same
// list. It holds comments that are not due yet, so what readers see must go through
// shownComments(). Building it also sets the seeded commenters' marks.
QList<MarketVoteStandin::Comment> &MarketVoteStandin::comments(const Vote &view)
{
    auto it = m_comments.find(view.viewId);
    if (it != m_comments.end())
        return it.value();
    QList<Comment> &list = m_comments[view.viewId];
    seedComments(view, list);
    // Seeding brings back the same comments each time, deleted ones included, so those are taken
    // out again by id before the written ones are added.
    list.removeIf([this](const Comment &c) { return m_droppedComments.contains(c.reviewId); });
    list += m_writtenComments.value(view.viewId);
    return list;
}

QList<MarketVoteStandin::Comment> MarketVoteStandin::shownComments(const Vote &view)
{
    const QString now = presentMinute();
    QList<Comment> shown;
    for (const Comment &c : comments(view)) {
        if (c.time <= now)
            shown << c;
    }
    // The list holds seeded comments first and written ones after them, so it is not in time
    // order. The stable sort keeps comments of the same minute in list order, the seeded one
    // ahead.
    std::stable_sort(shown.begin(), shown.end(), [](const Comment &a, const Comment &b) { return a.time < b.time; });
    return shown;
}

// Fills the list from the view's id alone through standinMix(), so a rebuilt list has the same
// authors, texts, times and ids. The second argument of each mix separates the choices made for
// one comment. Marks go into m_marks here, while the view's up and down numbers are left alone.
void MarketVoteStandin::seedComments(const Vote &view, QList<Comment> &list)
{
    if (view.viewId >= kFirstOwnViewId)
        return; // an account's own view starts without comments
    // The commenters are the day's other seeded voters of the board's own people (never an
    // account): the same people at every look, whatever the accounts voted since.
    const QDate date = QDate::fromString(view.sendTime.left(10), QStringLiteral("yyyy-MM-dd"));
    QList<Vote> others;
    for (const Vote &v : day(date).votes) {
        if (v.viewId < kFirstOwnViewId && v.userId != view.userId && !(m_accounts && m_accounts->account(v.userId)))
            others << v;
    }
    // The remainder by others.size() below needs at least one voter.
    if (others.isEmpty())
        return;
    const QList<QDateTime> times = seededCommentTimes(view);
    constexpr int kTexts = int(sizeof(kVoteCommentTexts) / sizeof(kVoteCommentTexts[0]));
    for (int i = 0; i < view.seededComments; ++i) {
        // The same mix as in seededCommentTimes(), whose entry i is the time of comment i.
        const quint32 h = standinMix(quint32(view.viewId), quint32(i + 1));
        const Vote &by = others.at(int(h % quint32(others.size())));
        Comment c;
        // The third comment of view 1000007 gets 100000702. These ids must stay below
        // kFirstReviewId, by which deleteComment() tells seeded comments from written ones, and a
        // view must not have more than 100 of them or its ids would run into the next view's.
        c.reviewId = view.viewId * 100 + i;
        c.userId = by.userId;
        c.name = by.name;
        c.headurl = by.headurl;
        c.isVip = by.isVip;
        c.reuid = view.userId;
        // About one comment in four is a voice.
        if (standinMix(h, 5) % 4 == 0) {
            const bool longVoice = standinMix(h, 6) % 3 == 0;
            c.voice = longVoice ? VoiceFileStore::Mp3Long : VoiceFileStore::Mp3Short;
            c.seconds = longVoice ? 25 : 3;
            c.desc = kVoiceDesc;
        } else {
            c.desc = QString::fromUtf8(kVoteCommentTexts[standinMix(h, 7) % kTexts]);
            // QString::arg() logs a warning when the text has no place marker, so it is called
            // just for the texts that name the author.
            if (c.desc.contains(QLatin1String("%1")))
                c.desc = c.desc.arg(view.name);
        }
        c.time = times.at(i).toString(kCommentTimeFormat);
        // Most commenters marked the view too.
        const quint32 mark = standinMix(h, 11) % 3;
        // Of the three remainders, 0 marks up, 1 marks down and 2 leaves no mark. A mark already
        // there stays, be it from an earlier comment by the same person or from m_marks before
        // seeding.
        if (mark < 2 && !m_marks.value(view.viewId).contains(c.userId))
            m_marks[view.viewId].insert(c.userId, mark == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        list << c;
    }
}

// Stores the upload of a voice reply first, then hands over to the overload below with the name it
// was kept under. For other operations, and for text replies, that name stays empty.
QVariantMap MarketVoteStandin::commentAnswer(const QString &operation, const StandinRequest &request)
{
    QString kept;
    if (operation == QLatin1String("reply") && request.field(QStringLiteral("type")) == QLatin1String("voice")) {
        std::shared_ptr<VoiceFileStore> files;
        {
            // The lock covers just the copying of the pointer. The upload is then kept without it,
            // so other requests need not wait, and the overload called at the end can take the
            // lock itself.
            QMutexLocker lock(&m_mutex);
            files = m_files;
        }
        if (!files)
            return refusalMessage(QStringLiteral("暂不支持语音"));
        kept = files->keepUpload(request);
        if (kept.isEmpty())
            return refusalMessage(QStringLiteral("语音上传失败"));
    }
    return commentAnswer(operation, request.fields(), request.sessionUserId,
                         QStringLiteral("http://127.0.0.1:%1").arg(request.port), kept);
}

// Checks the login, takes the lock and picks the handler. The handlers rely on this lock for
// m_days, m_comments and m_marks and do not take it in their own bodies. An unknown operation
// gives an empty map.
QVariantMap MarketVoteStandin::commentAnswer(const QString &operation, const QMap<QString, QString> &fields,
                                             const QString &userId, const QString &fileBase, const QString &keptVoice)
{
    if (userId.isEmpty())
        return refusalMessage(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    if (operation == QLatin1String("findByViewId"))
        return findByViewId(fields);
    if (operation == QLatin1String("queryByViewId"))
        return queryByViewId(fields, userId, fileBase);
    if (operation == QLatin1String("addSupport"))
        return addSupport(fields, userId);
    if (operation == QLatin1String("reply"))
        return addComment(fields, userId, keptVoice);
    if (operation == QLatin1String("deleteDapanReview"))
        return deleteComment(fields, userId);
    return {};
}

QVariantMap MarketVoteStandin::findByViewId(const QMap<QString, QString> &fields)
{
    const Vote *view = findView(fields.value(QStringLiteral("viewId")).toLongLong());
    if (!view)
        return refusalMessage(QStringLiteral("观点不存在"));
    return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("view"), viewObject(shownView(*view))}};
}

QVariantMap MarketVoteStandin::queryByViewId(const QMap<QString, QString> &fields, const QString &userId,
                                             const QString &fileBase)
{
    const qint64 viewId = fields.value(QStringLiteral("viewId")).toLongLong();
    const Vote *view = findView(viewId);
    if (!view)
        return refusalMessage(QStringLiteral("观点不存在"));
    // This must come before the marks are copied: the first look at a view seeds its comments, and
    // with them the commenters' marks.
    const QList<Comment> all = shownComments(*view);
    const QHash<QString, QString> marks = m_marks.value(viewId);
    // A missing, unreadable or negative page counts as the first. Page 2 starts at index
    // kPageSize, and a page past the end gives an empty list with success.
    const int page = std::max(1, fields.value(QStringLiteral("page")).toInt());
    QVariantList list;
    for (qsizetype i = qsizetype(page - 1) * kPageSize; i < all.size() && i < qsizetype(page) * kPageSize; ++i) {
        const Comment &c = all.at(i);
        QString fUrl;
        // The address joins the voice's name and its length in seconds with a comma. Text comments
        // leave fUrl empty.
        if (!c.voice.isEmpty())
            fUrl = QStringLiteral("%1%2/?getVoice=%3,%4").arg(kVoiceMarker, fileBase, c.voice).arg(c.seconds);
        list << QVariantMap{{QStringLiteral("reviewId"), QString::number(c.reviewId)},
                            {QStringLiteral("userId"), c.userId},
                            {QStringLiteral("name"), c.name},
                            {QStringLiteral("headurl"), c.headurl},
                            {QStringLiteral("isVip"), c.isVip},
                            {QStringLiteral("desc"), c.desc},
                            {QStringLiteral("time"), c.time},
                            {QStringLiteral("vtype"), marks.value(c.userId)},
                            {QStringLiteral("fUrl"), fUrl}};
    }
    // An empty mark is sent as state "2", meaning the reader has not marked the view. The vtype of
    // a commenter without a mark stays empty instead.
    const QString mine = marks.value(userId);
    return QVariantMap{{QStringLiteral("success"), true},
                       {QStringLiteral("state"), mine.isEmpty() ? QStringLiteral("2") : mine},
                       {QStringLiteral("reviewList"), list}};
}

// Gives a user one mark per view, which a second request can neither change nor take back. The
// counts returned already include the new mark.
QVariantMap MarketVoteStandin::addSupport(const QMap<QString, QString> &fields, const QString &userId)
{
    const QString type = fields.value(QStringLiteral("viewType"));
    if (type != QLatin1String("1") && type != QLatin1String("0"))
        return refusalMessage(QStringLiteral("类型不正确"));
    const qint64 viewId = fields.value(QStringLiteral("viewId")).toLongLong();
    Vote *view = findView(viewId);
    if (!view)
        return refusalMessage(QStringLiteral("观点不存在"));
    comments(*view); // the seeded marks first, so that a seeded commenter's mark stays one
    QHash<QString, QString> &marks = m_marks[viewId];
    if (marks.contains(userId))
        return refusalMessage(QStringLiteral("你已经表过态了"));
    marks.insert(userId, type);
    // m_marks mixes seeded and written marks for lookups, while m_writtenMarks takes just those
    // made through this method. Both must be updated, or the two would disagree about this user.
    m_writtenMarks[viewId].insert(userId, type);
    if (type == QLatin1String("1"))
        ++view->upNumber;
    else
        ++view->downNumber;
    save();
    return QVariantMap{{QStringLiteral("success"), true},
                       {QStringLiteral("upNumber"), view->upNumber},
                       {QStringLiteral("downNumber"), view->downNumber}};
}

// Adds a text or voice comment. The checks come before an id is taken from m_nextReviewId or a
// list is changed, so a refused comment leaves no trace in them.
QVariantMap MarketVoteStandin::addComment(const QMap<QString, QString> &fields, const QString &userId, const QString &keptVoice)
{
    const qint64 viewId = fields.value(QStringLiteral("viewId")).toLongLong();
    Vote *view = findView(viewId);
    if (!view)
        return refusalMessage(QStringLiteral("观点不存在"));
    Comment c;
    c.desc = fields.value(QStringLiteral("desc"));
    // A kept voice skips the checks for empty and overlong text, as the voice itself is the
    // content.
    if (!keptVoice.isEmpty()) {
        c.voice = keptVoice;
        // A missing or unreadable length converts to 0 and becomes 1; 90 becomes 60.
        c.seconds = std::clamp(fields.value(QStringLiteral("second")).toInt(), 1, 60);
        // The reply prefix stays in front of the voice's mark.
        c.desc += kVoiceDesc;
    } else {
        if (c.desc.trimmed().isEmpty())
            return refusalMessage(QStringLiteral("评论内容不能为空"));
        if (countedLength(c.desc) > kMaxReason)
            return refusalMessage(QStringLiteral("评论超过140字"));
    }
    // The list must be fetched before m_writtenComments gets the new comment. A list built
    // afterwards would already take it in from there, and the append below would add it a second
    // time.
    QList<Comment> &list = comments(*view);
    c.reviewId = m_nextReviewId++;
    c.userId = userId;
    c.reuid = fields.value(QStringLiteral("reuid"));
    if (m_accounts) {
        if (const auto account = m_accounts->account(userId)) {
            c.name = account->name;
            c.headurl = account->headurl;
            c.isVip = int(account->isVip);
        }
    }
    // Covers an account without a picture as well as a user with no account entry, whose name is
    // then empty too.
    if (c.headurl.isEmpty())
        c.headurl = standinpictures::facePath(userId, c.name);
    const QDateTime now = m_market ? m_market->chinaNow() : ChinaTime::now();
    // Cut to the minute, in the same format as the seeded times, so that the two can be compared
    // and sorted together.
    c.time = ChinaTime::at(now.date(), now.time()).toString(kCommentTimeFormat);
    list << c;
    // The list in m_comments serves the readers; this copy is what comments() appends when it
    // builds a view's list.
    m_writtenComments[viewId] << c;
    ++view->count;
    save();
    return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("reviewId"), QString::number(c.reviewId)}};
}

// The request names just the comment, so the lists in m_comments are searched for it, and the key
// of the list that holds it leads to the view.
QVariantMap MarketVoteStandin::deleteComment(const QMap<QString, QString> &fields, const QString &userId)
{
    const qint64 reviewId = fields.value(QStringLiteral("reviewId")).toLongLong();
    for (auto it = m_comments.begin(); it != m_comments.end(); ++it) {
        QList<Comment> &list = it.value();
        for (qsizetype i = 0; i < list.size(); ++i) {
            // A seeded comment whose time has not come is not there yet.
            if (list.at(i).reviewId != reviewId || list.at(i).time > presentMinute())
                continue;
            Vote *view = findView(it.key());
            // The comment's author may delete it, and so may the author of the view it stands
            // under.
            const bool mayDelete = list.at(i).userId == userId || (view && view->userId == userId);
            if (!mayDelete)
                return refusalMessage(QStringLiteral("不能删除不是自己的评论"));
            list.removeAt(i);
            // A written comment is removed from its stored copy. A seeded one would return with
            // the next seeding, so its id is remembered in m_droppedComments, which comments()
            // filters by.
            if (reviewId >= kFirstReviewId)
                m_writtenComments[it.key()].removeIf([reviewId](const Comment &c) { return c.reviewId == reviewId; });
            else
                m_droppedComments.insert(reviewId);
            // Balances the increment in addComment(), or the share a seeded comment had in the
            // count from the start; the check keeps the count from falling below zero.
            if (view && view->count > 0)
                --view->count;
            save();
            return QVariantMap{{QStringLiteral("success"), true}};
        }
    }
    return refusalMessage(QStringLiteral("评论已不存在"));
}
