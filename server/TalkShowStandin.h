#pragma once

#include "KeptJson.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class StandinServer;
class VoiceFileStore;
struct StandinRequest;

// The talk shows of the stand-in: one model, the same on every start, with times relative to today.
//
// - 14 columns (ids 301-314) with drawn logos, descriptions, subscribers and "lastUpdateTime";
//   column 314 is the first demo account's own. Each column has 2 to 8 issues (ids from 5001; the
//   demo account's column 4), with titles, a background music name, up to 3 guests and play counts.
// - 3 to 30 floors an issue (ids from 100001) by the host and the guests, most of them voice (MP3 of
//   3 to 20 seconds kept in the file store), some text with faces; comments (voice and text, some
//   replies "回复@…"); pictures with their floor (drawn JPEGs in the file store); listeners (up to 60).
// - A banner of 3 entries with drawn 320 x 121 pictures.
// - Messages per account: the first demo account has an invitation, a reply to its comment, a new
//   issue of a subscribed column and a new subscriber.
// - The first demo account subscribes to 6 columns (after its first look, 2 of them have changed)
//   and is a guest in an issue of column 301; the second subscribes to none.
//
// Routes on "/qmxcptv1/" ("talk", "talkOpp" with "orderTalk", "talkSearch", "talkContent", "talkSend")
// and "/qmx/user/msgOpp", each answering the keys the client's talk-show parser reads. Writes:
// sendContent (a voice floor from the issue's host or a guest, checked here; a listener's voice
// comment; a picture on the last floor), addComment (voice or text; a reply leaves the replied author
// a message: a voice one to play, level 3 with "replyComment", a text one that reads the text) and delComment (the issue's host only); uploaded files are kept in
// the file store under their names and served; quitTalk (the asker's subscription ends) and delTalk
// (the host's own column only; its issues go); createTalk (a host keeps at most two columns; the
// logo part is kept and served as the column's logo), updateTalk (one's own column, with or without
// a new logo), delIssue (an issue of one's own column) and createIssue (one's own column, at most 3
// existing guests, the uploaded voice as its first floor, an invitation message to each guest). Columns and
// issues made, changed or deleted, floors, pictures, comments and the messages they leave, seeded comments
// deleted, subscriptions ended and columns deleted are kept in the JSON file with the rest. Every route needs a
// session; a "userId" naming another user is refused. Columns, issues, floors, comments and
// listeners are public to any signed-in user. Who listened (addListen), who subscribed (orderTalk)
// and how often each account played an issue (getSpeak with addPlay) is kept in a JSON file when one is named (the program's own stand-in keeps it beside
// standin/accounts.json).
class TalkShowStandin {
public:
    static constexpr int kPageSize = 10;
    static constexpr int kUserPageSize = 20;
    static constexpr int kMaxColumnsPerHost = 2;
    static constexpr int kMaxColumnName = 10;
    static constexpr int kMaxColumnDesc = 140;
    static inline const QString DemoUser = QStringLiteral("10001");

    TalkShowStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<VoiceFileStore> files,
                    const QString &statePath = QString());
    ~TalkShowStandin();

    // Answers one read operation for the request's session user; `base` is "http://127.0.0.1:<port>".
    QVariantMap answer(const QString &operation, const StandinRequest &request);
    QVariantMap answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId,
                       const QString &base);

    // The drawn pictures: a column's cover (PNG, coloured by `id`, with the first character of
    // `title`), a banner (JPEG 320 x 121), an attached picture (JPEG).
    static QByteArray logoPng(const QString &id, const QString &title = QString());
    // The cover served for "t" and a column's id, with that column's name.
    QByteArray columnLogoPng(const QString &id) const;
    static QByteArray bannerJpeg(int index);
    static QByteArray pictureJpeg(qint64 attachId);
    QByteArray sharePage(const QString &issueId) const;

    // What the model holds (tests).
    QStringList columnIds() const;
    QStringList issueIdsOf(const QString &talkId) const;
    QStringList listenersOf(const QString &issueId) const;
    // The issue's plays: the seeded count and every play an account asked for here.
    qint64 playsOf(const QString &issueId) const;
    // The plays one account asked for.
    qint64 playsBy(const QString &userId, const QString &issueId) const;

private:
    struct Model;
    void save() const;
    void load();
    void saveMade(QJsonObject &state) const;
    void loadMade(const QJsonObject &state);
    // Removes the issue from its column; its id is not handed out again.
    void dropIssue(const QString &issueId);
    // Ends the account's subscription; false when it had none.
    bool quitColumn(const QString &userId, const QString &talkId);
    // Removes the column with its issues and every subscription to it.
    void dropColumn(const QString &talkId);

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<VoiceFileStore> m_files;
    KeptJson m_kept;
    std::unique_ptr<Model> m_model;
    QHash<QString, QStringList> m_extraListeners; // issue -> accounts that listened
    QSet<QString> m_looked;                        // accounts that read their columns once
    QHash<QString, QStringList> m_extraOrders;     // account -> columns it subscribed to here
    QHash<QString, QHash<QString, qint64>> m_plays; // account -> issue -> plays asked here (addPlay)
    QHash<QString, QStringList> m_quits;           // account -> columns it left here (quitTalk)
    QStringList m_deleted;                          // columns their hosts deleted here (delTalk)
    QList<qint64> m_droppedComments;                // seeded comments their hosts deleted (delComment)
    QStringList m_deletedIssues;                    // issues their hosts deleted (delIssue)
    static constexpr qint64 kFirstMadeId = 900001;
    qint64 m_nextId = kFirstMadeId;                 // floors, comments, pictures and messages made here
};

// Serves the talk shows on `server` with the files in `files` (the file store's "?getTalkFile=").
std::shared_ptr<TalkShowStandin> installTalkShowStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                        std::shared_ptr<VoiceFileStore> files,
                                                        const QString &statePath = QString());
