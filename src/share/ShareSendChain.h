#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The send of a share composer, without its screen: the own post on the program's server (text,
// content in the loose notation, the picture uploaded with it, or a vote), the post's link, and
// the one outward step, a WeChat web-page message or a Sina Weibo status. Each composer adds its
// own limits, texts and, for Weibo, its suffix or short link; the requests are owned by the chain
// and go with it.
//
// One own post per share: an own post whose outward step did not succeed (a Weibo refusal, a WeChat
// answer other than 0, a failed request) is kept, and a send with the same text, picture and vote
// reuses its id instead of posting again. A successful outward step (outwardSucceeded) forgets it.
class ShareSendChain : public QObject {
    Q_OBJECT
public:
    struct Vote {
        QString title;
        QString type;    // "1" single, "2" multiple choice
        QString options; // the loose notation (LooseNotation::voteOptions)
    };
    struct OwnPost {
        QString userId;
        QString text;
        QImage picture;     // null: none
        QSizeF pictureSize; // the size it is saved at for the upload
        // The content for the saved picture's file name (empty when there is no picture); an empty
        // content makes a text-only post.
        std::function<QString(const QString &fileName)> content;
        std::optional<Vote> vote;
    };
    enum class Failure { Network, Refused, Picture };

    explicit ShareSendChain(QObject *parent = nullptr);

    // The own post; `done` gets the new (or reused) post's id and the picture's file name.
    void postOwn(const OwnPost &post, std::function<void(const QString &id, const QString &fileName)> done,
                 std::function<void(Failure)> failed);
    // The post's id in an own-post reply's "success": a text other than "", "false" and "0", or a
    // whole number other than 0; nothing otherwise (refused).
    static std::optional<QString> postIdOf(const QVariant &reply);
    // "<main API base>weibo/weibo-detail.jsp?id=<id>".
    static QString linkForPost(const QString &id);

    // A WeChat web-page message; its answer comes as the notification "WeixinResp". False when
    // WeChat did not take it.
    static bool sendWeChat(const QString &title, const QString &description, const QString &thumbName,
                           const QString &link, bool isSession);
    // A Weibo status with the picture of that file name (none when empty); `done` tells whether the
    // reply carries a non-empty "created_at" text.
    void sendWeiboStatus(const QString &token, const QString &status, const QString &fileName,
                         std::function<void(bool created)> done, std::function<void()> failed);
    static bool isStatusCreated(const QVariant &reply);

    // The outward step succeeded: the next send makes a new post.
    void outwardSucceeded();
    bool hasReusablePost() const { return !m_keptId.isEmpty(); }

private:
    QString postKey(const OwnPost &post) const;

    QString m_keptKey;
    QString m_keptId;
    QString m_keptFileName;
};
