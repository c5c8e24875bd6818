#pragma once

#include "KeptJson.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AccountStore;
class StandinServer;
class VoiceFileStore;

// The users' own microblog posts on the main API, which every share makes first:
//   "weibo" "addWeibo" (weiboType 1 text, 2 text with content and its uploaded picture, 3 a vote):
//     the picture part "<name>.bm" goes into the file store under its name, the post is kept for
//     the session's account, and its id is answered as text in "success"; a missing text, an
//     unknown kind or no session answer {"success":false};
//   "weibo/weibo-detail.jsp?id=" the post as a page: the author, the text (escaped), the picture
//     from "?getVoteFile=" and the vote's options read from their loose notation.
// The notation's values may carry the escapes "\\", "\'", "\n" and "\r", which are read back.
// With a file (the data folder's), the posts are kept there across a restart; without one, in memory.
class WeiboPostStandin : public std::enable_shared_from_this<WeiboPostStandin> {
public:
    struct Post {
        QString id;
        QString userId;
        int kind = 1;
        QString text;
        QString content;
        QString fileName;
        QString voteTitle;
        QString voteType;
        QStringList options;
        QDateTime time;
    };

    WeiboPostStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<VoiceFileStore> files,
                     const QString &filePath = QString());

    std::optional<Post> post(const QString &id) const;
    QList<Post> posts(const QString &userId) const;
    int postCount() const;

    // The values of every "content:'…'" in a loose-notation text, escapes read back.
    static QStringList notationContents(const QString &text);
    // The page of a post.
    QString detailPage(const Post &post) const;

    // Answers on `server` (the routes hold this object).
    void install(StandinServer &server);

private:
    void keep(const Post &post);
    void load();
    void save() const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<VoiceFileStore> m_files;
    mutable QMutex m_mutex;
    QHash<QString, Post> m_posts;
    QHash<QString, QStringList> m_byUser;
    int m_next = 880001;
    KeptJson m_kept;
    QStringList m_order; // every post's id, oldest first
};

std::shared_ptr<WeiboPostStandin> installWeiboPostStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                          std::shared_ptr<VoiceFileStore> files,
                                                          const QString &filePath = QString());
