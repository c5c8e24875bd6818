/*
 * Takes new Weibo posts, keeps them in memory and in a JSON file, and shows each as an HTML page.
 * A request to addWeibo is checked field by field, its picture goes to the shared file store, and
 * then the post gets its id and is recorded and saved under one lock. At the next start load()
 * rebuilds the same state from the file. The page refers to the picture by name, so the browser
 * fetches it through the file store's own route. The object has to be owned by a shared_ptr before
 * install() is called.
 */
#include "WeiboPostStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "StandinCommon.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrl>

WeiboPostStandin::WeiboPostStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<VoiceFileStore> files,
                                   const QString &filePath)
    : m_accounts(std::move(accounts)), m_files(std::move(files)), m_kept(filePath)
{
    // Runs without the mutex, as no other thread can know the object yet.
    load();
}

void WeiboPostStandin::keep(const Post &post)
{
    // The three containers change together: every id in m_order and m_byUser has its post in
    // m_posts, which save() relies on. Once the routes are installed, the caller must hold
    // m_mutex.
    m_posts.insert(post.id, post);
    m_byUser[post.userId].append(post.id);
    m_order.append(post.id);
}

void WeiboPostStandin::load()
{
    const QJsonObject root = m_kept.load();
    for (const QJsonValue &v : root.value(QStringLiteral("posts")).toArray()) {
        const QJsonObject o = v.toObject();
        Post p;
        p.id = o.value(QStringLiteral("id")).toString();
        p.userId = o.value(QStringLiteral("userId")).toString();
        p.kind = o.value(QStringLiteral("kind")).toInt(1);
        p.text = o.value(QStringLiteral("text")).toString();
        p.content = o.value(QStringLiteral("content")).toString();
        p.fileName = o.value(QStringLiteral("fileName")).toString();
        p.voteTitle = o.value(QStringLiteral("voteTitle")).toString();
        p.voteType = o.value(QStringLiteral("voteType")).toString();
        for (const QJsonValue &option : o.value(QStringLiteral("options")).toArray())
            p.options.append(option.toString());
        p.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
        // A post without an id or a user could not be found again, and a second one with the same
        // id would put that id into the lists twice; the first one wins.
        if (p.id.isEmpty() || p.userId.isEmpty() || m_posts.contains(p.id))
            continue;
        keep(p);
    }
    // The larger value is taken, so a file without "next", which reads as 0, does not set the
    // counter back.
    m_next = std::max(m_next, root.value(QStringLiteral("next")).toInt());
}

void WeiboPostStandin::save() const
{
    // The caller holds m_mutex, so the posts and the counter written belong together. Without a
    // file to keep there is nothing to build.
    if (!m_kept.isKept())
        return;
    QJsonArray posts;
    // Written in order of arrival, so that load() gives back the same order, overall and for each
    // user.
    for (const QString &id : m_order) {
        const Post &p = *m_posts.constFind(id);
        posts.append(QJsonObject{{QStringLiteral("id"), p.id},
                                 {QStringLiteral("userId"), p.userId},
                                 {QStringLiteral("kind"), p.kind},
                                 {QStringLiteral("text"), p.text},
                                 {QStringLiteral("content"), p.content},
                                 {QStringLiteral("fileName"), p.fileName},
                                 {QStringLiteral("voteTitle"), p.voteTitle},
                                 {QStringLiteral("voteType"), p.voteType},
                                 {QStringLiteral("options"), QJsonArray::fromStringList(p.options)},
                                 {QStringLiteral("time"), p.time.toString(Qt::ISODate)}});
    }
    // The counter is stored beside the posts, so numbering goes on after a restart instead of
    // handing out an id again.
    m_kept.save(QJsonObject{{QStringLiteral("posts"), posts}, {QStringLiteral("next"), m_next}});
}

std::optional<WeiboPostStandin::Post> WeiboPostStandin::post(const QString &id) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_posts.constFind(id);
    return it == m_posts.cend() ? std::nullopt : std::optional<Post>(*it);
}

QList<WeiboPostStandin::Post> WeiboPostStandin::posts(const QString &userId) const
{
    QMutexLocker lock(&m_mutex);
    QList<Post> list;
    // The list is oldest first, as keep() appends; an unknown user gives an empty one. The posts
    // are copied, so the caller can use them after the lock is released.
    for (const QString &id : m_byUser.value(userId))
        list.append(m_posts.value(id));
    return list;
}

int WeiboPostStandin::postCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_posts.size());
}

QStringList WeiboPostStandin::notationContents(const QString &text)
{
    // The text is scanned for this key instead of being parsed as JSON, which knows neither bare
    // keys nor single quotes. "[{content:'It\'s'},{content:'No'}]" gives the two values "It's" and
    // "No".
    static const QString key = QStringLiteral("content:'");
    QStringList values;
    qsizetype at = 0;
    while ((at = text.indexOf(key, at)) >= 0) {
        at += key.size();
        QString value;
        bool closed = false;
        for (; at < text.size(); ++at) {
            const QChar c = text.at(at);
            // `at` moves past the closing quote, so the next search starts after this value and a
            // key written inside a value is not taken for another option.
            if (c == u'\'') {
                closed = true;
                ++at;
                break;
            }
            // A backslash takes the next character with it: n and r become line breaks, anything
            // else stands for itself, so an escaped quote does not end the value.
            if (c == u'\\' && at + 1 < text.size()) {
                const QChar next = text.at(++at);
                value += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
                continue;
            }
            value += c;
        }
        // Text that ends inside a value drops that value and stops the scan; the values read
        // before it are kept.
        if (!closed)
            break;
        values.append(value);
    }
    return values;
}

QString WeiboPostStandin::detailPage(const Post &post) const
{
    // The name shown when there is no account store, the account is gone or its name is empty.
    QString author = QStringLiteral("用户%1").arg(post.userId);
    if (m_accounts)
        if (const std::optional<StandinAccount> account = m_accounts->account(post.userId); account && !account->name.isEmpty())
            author = account->name;
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                  "<meta name=\"viewport\" content=\"width=device-width\"><title>%1的微博</title>"
                                  "<style>body{font-family:sans-serif;margin:16px;color:#333}"
                                  ".time{color:#999;font-size:13px}img{max-width:100%;border-radius:4px}"
                                  "li{margin:4px 0}</style></head><body>")
                       .arg(author.toHtmlEscaped());
    // Both values go into one arg() call. In two chained calls a name containing "%2" would be
    // taken for the place of the time.
    html += QStringLiteral("<h3 class=\"author\">%1</h3><p class=\"time\">%2</p>")
                .arg(author.toHtmlEscaped(), ChinaTime::toText(post.time, QStringLiteral("yyyy-MM-dd HH:mm")));
    // Escaped first, then the line breaks replaced; the other way round the <br> tags would be
    // escaped and appear as text.
    html += QStringLiteral("<p class=\"text\">%1</p>")
                .arg(post.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    // The address starts at the server's root and names the getVoteFile route. Percent-encoding
    // keeps characters such as & or # in a file name from cutting the query short.
    if (!post.fileName.isEmpty())
        html += QStringLiteral("<p><img class=\"picture\" src=\"/?getVoteFile=%1\" alt=\"\"></p>")
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(post.fileName)));
    if (post.kind == 3) {
        html += QStringLiteral("<div class=\"vote\"><p>%1（%2）</p><ol>")
                    .arg(post.voteTitle.toHtmlEscaped(),
                         post.voteType == QLatin1String("2") ? QStringLiteral("多选") : QStringLiteral("单选"));
        for (const QString &option : post.options)
            html += QStringLiteral("<li>%1</li>").arg(option.toHtmlEscaped());
        html += QStringLiteral("</ol></div>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

void WeiboPostStandin::install(StandinServer &server)
{
    const auto refused = [](const QString &msg) {
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), msg}});
    };
    // The handlers hold `self`, so the object lives as long as the routes do; `this` is captured
    // beside it for direct use of the members. shared_from_this() does not work in a constructor,
    // which is why this is a separate step.
    const std::shared_ptr<WeiboPostStandin> self = shared_from_this();
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("weibo"), QStringLiteral("addWeibo"),
                    [this, self, refused](const StandinRequest &r) {
        // The session's user goes before the one named in the field. Where an account store is
        // given, the user must also have an account there.
        const QString userId = r.sessionUserId.isEmpty() ? r.field(QStringLiteral("userId")) : r.sessionUserId;
        if (userId.isEmpty() || (m_accounts && !m_accounts->account(userId)))
            return refused(QStringLiteral("请先登录"));
        Post post;
        post.userId = userId;
        post.kind = r.field(QStringLiteral("weiboType")).toInt();
        post.text = r.field(QStringLiteral("weiboTitle"));
        if (post.text.trimmed().isEmpty())
            return refused(QStringLiteral("内容不能为空"));
        // A missing or non-numeric weiboType reads as 0 and is refused here as well.
        if (post.kind < 1 || post.kind > 3)
            return refused(QStringLiteral("类型错误"));
        if (post.kind >= 2) {
            post.content = r.field(QStringLiteral("content"));
            for (const StandinPart &part : r.parts) {
                // Either the field name or the file name may carry the ".bm" that marks a picture;
                // keepPart() takes it off again. With several pictures the post names the last
                // one.
                if (part.data.isEmpty() || !(part.name.endsWith(QLatin1String(".bm")) || part.fileName.endsWith(QLatin1String(".bm"))))
                    continue;
                const QString kept = m_files ? m_files->keepPart(part) : QString();
                if (kept.isEmpty())
                    return refused(QStringLiteral("图片上传失败"));
                post.fileName = kept;
            }
        }
        if (post.kind == 3) {
            post.voteTitle = r.field(QStringLiteral("voteTitle"));
            post.voteType = r.field(QStringLiteral("voteType"));
            post.options = notationContents(r.field(QStringLiteral("option")));
            // A vote needs a title and at least two options that notationContents() could read to
            // their closing quote.
            if (post.voteTitle.trimmed().isEmpty() || post.options.size() < 2)
                return refused(QStringLiteral("投票内容不完整"));
        }
        post.time = QDateTime::currentDateTimeUtc();
        {
            // The id is drawn, recorded and saved under one lock, so ids rise in the order of
            // m_order and two requests at once cannot get the same one.
            QMutexLocker lock(&m_mutex);
            post.id = QString::number(m_next++);
            keep(post);
            save();
        }
        // "success" carries the new id as text here, where a refusal has false.
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), post.id}});
    });
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("weibo/weibo-detail.jsp"), [this, self](const StandinRequest &r) {
        // post() returns a copy, so the page is built without holding the lock. An id that is
        // missing or unknown gets a page of its own with status 404.
        const std::optional<Post> found = post(r.field(QStringLiteral("id")));
        if (!found)
            return StandinReply::raw(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>微博</title>"
                                                    "</head><body><p>这条微博不存在或已被删除</p></body></html>")
                                         .toUtf8(),
                                     "text/html; charset=utf-8", 404);
        return StandinReply::raw(detailPage(*found).toUtf8(), "text/html; charset=utf-8");
    });
}

std::shared_ptr<WeiboPostStandin> installWeiboPostStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                          std::shared_ptr<VoiceFileStore> files, const QString &filePath)
{
    // The shared_ptr has to exist before install() asks for it through shared_from_this(). The
    // caller may drop the returned pointer; the routes keep the object alive.
    auto standin = std::make_shared<WeiboPostStandin>(std::move(accounts), std::move(files), filePath);
    standin->install(server);
    return standin;
}
