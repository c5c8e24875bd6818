// The quiz stand-in's talk: the comments of a game and the questions players submit.
#include "QuizStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "StandinCommon.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Keeps the comments on games and the questions players submit, both as lists of maps in the order
// written, with ids drawn from one shared counter. Texts are measured and parsed before m_mutex is
// taken, so malformed input is refused without touching the store; checks that depend on stored
// data run under the lock, together with the change they allow. Each change is saved before the
// lock is released. Reading filters the whole list first and cuts the page afterwards, so pages
// count only the entries that belong to the game or user.
constexpr qint64 kTalkPageSize = 10;
// In counted characters and inclusive: 140 Chinese characters fit, and so do 280 Latin letters.
constexpr qint64 kTextLimit = 140;

QVariantMap done()
{
    return QVariantMap{{QStringLiteral("success"), true}};
}

// The same China-time format as a game's startTime.
QString nowText()
{
    return ChinaTime::now().toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

// Works in halves to stay with integers: "中a" is 2 + 1 = 3 halves, and (3 + 1) / 2 gives 2. Going
// through UCS-4 makes a surrogate pair one character; being above 0xFFFF, it takes four UTF-8
// bytes and counts a half.
qint64 QuizStandin::countedLength(const QString &text)
{
    qint64 halves = 0;
    for (const char32_t c : text.toUcs4())
        halves += c >= 0x800 && c < 0x10000 ? 2 : 1; // three UTF-8 bytes count whole
    return (halves + 1) / 2;
}

QVariantMap QuizStandin::commentList(const QString &userId, const QString &gameId, qint64 page) const
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    // findGame has no const form, so the cast is needed here; the game is only read.
    const Game *game = const_cast<QuizStandin *>(this)->findGame(gameId);
    if (!game || !playerOf(game, userId))
        return refusalMsg(QStringLiteral("只有参赛者可以查看评论"));
    // Comments are matched on the number written out again, not on the text passed in, so " 5001 "
    // still finds those stored under "5001".
    const QString id = QString::number(game->id);
    QVariantList all;
    for (const QVariant &c : m_comments) {
        const QVariantMap comment = c.toMap();
        if (comment.value(QStringLiteral("gameId")).toString() != id)
            continue;
        const QString author = comment.value(QStringLiteral("userId")).toString();
        // The author's name and VIP mark go into a copy for the reply. They are looked up at each
        // reading and do not enter the stored comment.
        QVariantMap item = comment;
        item.insert(QStringLiteral("name"), nameOf(author));
        item.insert(QStringLiteral("headurl"), QString());
        item.insert(QStringLiteral("isVip"), isVipOf(author));
        all.append(item);
    }
    QVariantList out;
    // A page below 1 or past the end still succeeds, with an empty list. Page 2 of 12 comments
    // holds indexes 10 and 11.
    if (page >= 1)
        for (qint64 i = (page - 1) * kTalkPageSize; i < all.size() && i < page * kTalkPageSize; ++i)
            out.append(all.at(i));
    return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("cList"), out}};
}

QVariantMap QuizStandin::addComment(const QString &userId, const QString &gameId, const QString &comment,
                                    const QString &cuserId)
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    // Measured on the text as sent, without trimming, which is also how it is stored.
    const qint64 length = countedLength(comment);
    if (length < 1 || length > kTextLimit)
        return refusalMsg(QStringLiteral("评论字数不对"));
    QMutexLocker lock(&m_mutex);
    const Game *game = findGame(gameId);
    if (!game || !playerOf(game, userId))
        return refusalMsg(QStringLiteral("只有参赛者可以评论"));
    const QString id = QString::number(game->id);
    // A blank target means the same as "0", a comment addressed to nobody in particular.
    const QString target = cuserId.trimmed().isEmpty() ? QStringLiteral("0") : cuserId.trimmed();
    if (target != QLatin1String("0")) {
        // The target must have a comment in this very game; one in another game does not count,
        // nor does one since deleted. Being a player is not enough. The lock is held from here to
        // the append, so the comment that allows the reply cannot vanish in between.
        const bool commented = std::any_of(m_comments.cbegin(), m_comments.cend(), [&](const QVariant &c) {
            const QVariantMap m = c.toMap();
            return m.value(QStringLiteral("gameId")).toString() == id && m.value(QStringLiteral("userId")).toString() == target;
        });
        if (!commented)
            return refusalMsg(QStringLiteral("回复的评论不存在"));
    }
    // The counter only moves forward here and a deletion does not turn it back, so a deleted
    // comment's id is not handed out again.
    m_comments.append(QVariantMap{{QStringLiteral("commentId"), QString::number(m_nextTalkId++)},
                                  {QStringLiteral("gameId"), id},
                                  {QStringLiteral("userId"), userId},
                                  {QStringLiteral("cuserId"), target},
                                  {QStringLiteral("comment"), comment},
                                  {QStringLiteral("time"), nowText()}});
    save();
    return done();
}

// Looks the comment up by its id alone and asks only who wrote it; neither the game nor its state
// plays a part.
QVariantMap QuizStandin::deleteComment(const QString &userId, const QString &commentId)
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_comments.size(); ++i) {
        const QVariantMap m = m_comments.at(i).toMap();
        if (m.value(QStringLiteral("commentId")).toString() != commentId.trimmed())
            continue;
        // Ownership is tested once the id has matched, so someone else's comment gets a different
        // refusal from one that does not exist.
        if (m.value(QStringLiteral("userId")).toString() != userId)
            return refusalMsg(QStringLiteral("只能删除自己的评论"));
        // Removing while looping works because the method returns right after, before the shifted
        // indexes are used.
        m_comments.removeAt(i);
        save();
        return done();
    }
    return refusalMsg(QStringLiteral("评论不存在"));
}

QVariantMap QuizStandin::playerQuestionList(const QString &userId, qint64 page) const
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    QVariantList mine;
    // Newest first: the store keeps them in the order written.
    for (auto it = m_questions.crbegin(); it != m_questions.crend(); ++it) {
        const QVariantMap q = it->toMap();
        if (q.value(QStringLiteral("userId")).toString() != userId)
            continue;
        // Each answer's id is built from the question's id and the answer's position, so the third
        // answer of "pq7" is "pq7-2". Only the position of the right one is stored, and isRight is
        // derived from it.
        const QString questionId = q.value(QStringLiteral("questionId")).toString();
        const QStringList answers = q.value(QStringLiteral("answers")).toStringList();
        const int right = q.value(QStringLiteral("right")).toInt();
        QVariantList alist;
        for (qsizetype i = 0; i < answers.size(); ++i)
            alist.append(QVariantMap{{QStringLiteral("answer"), answers.at(i)},
                                     {QStringLiteral("answerId"), QStringLiteral("%1-%2").arg(questionId).arg(i)},
                                     {QStringLiteral("isRight"), i == right ? 1 : 0},
                                     {QStringLiteral("questionId"), questionId}});
        mine.append(QVariantMap{{QStringLiteral("questionId"), questionId},
                                {QStringLiteral("question"), q.value(QStringLiteral("question"))},
                                {QStringLiteral("createTime"), q.value(QStringLiteral("createTime"))},
                                {QStringLiteral("isUseable"), q.value(QStringLiteral("isUseable")).toInt()},
                                {QStringLiteral("alist"), alist}});
    }
    // The order comes from walking the store backwards; createTime is not compared.
    QVariantList out;
    if (page >= 1)
        for (qint64 i = (page - 1) * kTalkPageSize; i < mine.size() && i < page * kTalkPageSize; ++i)
            out.append(mine.at(i));
    return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("qlist"), out}};
}

QVariantMap QuizStandin::addQuestion(const QString &userId, const QString &question, const QString &answer)
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    const qint64 length = countedLength(question);
    if (length < 1 || length > kTextLimit)
        return refusalMsg(QStringLiteral("题目字数不对"));
    // Four "text:flag" items; a text may hold "," or ":" itself, so the items are found from the
    // end: each ends at ":0" or ":1", and the separator before the next is the "," after a flag.
    QStringList texts;
    // Runs alongside `texts`: entry i of one belongs to entry i of the other, which is what lets
    // the index of the 1 serve as the right answer's position.
    QList<int> flags;
    QString rest = answer;
    // "a:0,b:1,c,d:0,e:0" gives "a:0", "b:1", "c,d:0" and "e:0": the comma after "c" has no flag
    // before it, so it stays in the text.
    for (int k = 0; k < 4; ++k) {
        const bool last = k == 3;
        qsizetype cut = -1;
        if (!last) {
            // The first ",": after a ":0" or ":1" flag that ends an item.
            for (qsizetype i = 2; i < rest.size(); ++i) {
                // Starting at 2 keeps the look two places back inside the string; a comma any
                // earlier could not follow a complete flag.
                if (rest.at(i) == QLatin1Char(',') && rest.at(i - 2) == QLatin1Char(':')
                    && (rest.at(i - 1) == QLatin1Char('0') || rest.at(i - 1) == QLatin1Char('1'))) {
                    cut = i;
                    break;
                }
            }
            if (cut < 0)
                return refusalMsg(QStringLiteral("答案格式不对"));
        }
        // The fourth item is whatever remains, with no search for a comma, so commas in its text
        // do not matter.
        const QString item = last ? rest : rest.left(cut);
        rest = last ? QString() : rest.mid(cut + 1);
        // The last colon separates the flag, so "10:30:1" is the text "10:30" with flag 1. Only
        // the fourth item can lack a colon, as the others were cut right after a flag.
        const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            return refusalMsg(QStringLiteral("答案格式不对"));
        const QString text = item.left(colon);
        const QString flag = item.mid(colon + 1);
        if (flag != QLatin1String("0") && flag != QLatin1String("1"))
            return refusalMsg(QStringLiteral("答案格式不对"));
        // Spaces at the ends do not count towards the 1 to 10 allowed, but the text is stored with
        // them. Ten Chinese characters or twenty Latin letters are the most that fit.
        const qint64 n = countedLength(text.trimmed());
        if (n < 1 || n > 10)
            return refusalMsg(QStringLiteral("答案字数不对"));
        texts << text;
        flags << flag.toInt();
    }
    // Can be judged only after all four items are read; none or several marked right is refused.
    if (flags.count(1) != 1)
        return refusalMsg(QStringLiteral("只能有一个正确答案"));
    QMutexLocker lock(&m_mutex);
    // The "pq" prefix keeps question ids apart from comment ids, which are bare numbers from the
    // same counter.
    m_questions.append(QVariantMap{{QStringLiteral("questionId"), QStringLiteral("pq%1").arg(m_nextTalkId++)},
                                   {QStringLiteral("userId"), userId},
                                   {QStringLiteral("question"), question},
                                   {QStringLiteral("answers"), texts},
                                   {QStringLiteral("right"), int(flags.indexOf(1))},
                                   {QStringLiteral("createTime"), nowText()},
                                   {QStringLiteral("isUseable"), 0}});
    save();
    return done();
}

// Takes no lock and does not save; both are up to the caller, which must have filled m_games
// first.
void QuizStandin::seedDemoTalk(const QString &userId, const QStringList &friends)
{
    // Called with the store locked, while the demo games are laid down.
    const QDateTime now = ChinaTime::now();
    const auto at = [&](qint64 minutesAgo) {
        return now.addSecs(-minutesAgo * 60).toString(QStringLiteral("yyyyMMddHHmmss"));
    };
    // Listed from the oldest to the newest, because playerQuestionList takes the reverse of the
    // stored order as newest first. `right` is an index into `answers`: 1 means the second one.
    const struct {
        const char16_t *question;
        const char16_t *answers[4];
        int right;
        int isUseable;
        qint64 daysAgo;
    } questions[] = {
        {u"上海证券交易所的A股实行什么交易制度？", {u"T+0", u"T+1", u"T+2", u"T+3"}, 1, 1, 12},
        {u"市盈率等于股价除以什么？", {u"每股净资产", u"每股收益", u"每股现金流", u"每股股息"}, 1, 1, 9},
        {u"沪深主板股票的涨跌幅限制一般是多少？", {u"5%", u"10%", u"20%", u"没有限制"}, 1, 0, 6},
        {u"基金净值每天在什么时候公布？", {u"开盘前", u"午间休市", u"交易日收盘后", u"每周一"}, 2, 1, 4},
        {u"下列哪项属于债券的基本要素？", {u"票面利率", u"市盈率", u"换手率", u"量比"}, 0, 0, 1},
    };
    // Appended directly instead of through addQuestion, which would lock m_mutex a second time,
    // stamp the present time and set isUseable to 0.
    for (const auto &q : questions) {
        QStringList answers;
        for (const char16_t *a : q.answers)
            answers << QString::fromUtf16(a);
        m_questions.append(QVariantMap{{QStringLiteral("questionId"), QStringLiteral("pq%1").arg(m_nextTalkId++)},
                                       {QStringLiteral("userId"), userId},
                                       {QStringLiteral("question"), QString::fromUtf16(q.question)},
                                       {QStringLiteral("answers"), answers},
                                       {QStringLiteral("right"), q.right},
                                       {QStringLiteral("createTime"), at(q.daysAgo * 24 * 60 + 30)},
                                       {QStringLiteral("isUseable"), q.isUseable}});
    }
    // A short talk on the team games of the demo account with its friends.
    const auto say = [&](qint64 gameId, const QString &who, const QString &to, const QString &text, qint64 minutesAgo) {
        m_comments.append(QVariantMap{{QStringLiteral("commentId"), QString::number(m_nextTalkId++)},
                                      {QStringLiteral("gameId"), QString::number(gameId)},
                                      {QStringLiteral("userId"), who},
                                      {QStringLiteral("cuserId"), to},
                                      {QStringLiteral("comment"), text},
                                      {QStringLiteral("time"), at(minutesAgo)}});
    };
    for (const Game &game : std::as_const(m_games)) {
        // A single game has no second player to talk to, and at(1) below would run past its list.
        if (game.players.size() < 2 || friends.isEmpty())
            continue;
        // The partner is the starter, or the second player when the demo user started: f.at(1) in
        // a game of f.at(1), me, f.at(3), f.at(0), but f.at(2) in one of me, f.at(2). Any further
        // players stay silent.
        const QString other = game.players.at(0).userId == userId ? game.players.at(1).userId : game.players.at(0).userId;
        // The partner speaks first, so the demo user's reply names someone who has already
        // commented, as addComment demands. The times run from 50 to 20 minutes ago, in step with
        // the order of storing.
        say(game.id, other, QStringLiteral("0"), QStringLiteral("这一局的题目有点难，债券那道我犹豫了好久。"), 50);
        say(game.id, userId, other, QStringLiteral("我也是，最后靠50:50才选对。"), 35);
        say(game.id, other, userId, QStringLiteral("下次组队再来，争取全部通关！"), 20);
    }
}
