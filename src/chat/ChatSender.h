#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class RootController;
struct QMXHttpError;

// One chat send that outlives the screen it was started from. The sender is a child of the root
// controller and the owner of its request; when the request ends it hands the outcome to the
// root controller (reqRootBackgroundFinished / reqRootBackgroundFailed), which posts
// RootBackgroundChatFinished / RootBackgroundChatFailed for every screen that cares, and then
// frees itself.
//
// The posted user info is the reply as it came (a reply that is not an object under "data"),
// plus two keys of ours that tell an observer which message it was: the local id of the row that
// shows it and its topic. A failure carries "success" false, the error's kind and the same two keys.
//
// An upload whose file cannot be read fails at once (the request layer reports FileMissing),
// so no message stays in the sending state. Main thread only.
//
// The screen keeps every message it sends in the chat store until the server has it
// (ChatSQLModel::insertUnsentChatDetailItem); a send that succeeds forgets that row, whether or
// not the screen is still open, so that only a message the server does not have is read back as
// failed.
class ChatSender : public QObject {
    Q_OBJECT
public:
    static inline const QString LocalIdKey = QStringLiteral("qmxSendLocalId");
    static inline const QString TopicIdKey = QStringLiteral("qmxSendChatTopicId");
    static inline const QString ErrorKindKey = QStringLiteral("qmxSendErrorKind");

    // A text into a topic; `dateTime` is the time of the message before it ("" for none).
    static ChatSender *sendText(RootController *root, const QString &userId, const QString &chatTopicId,
                                const QString &content, const QString &dateTime, const QString &localId);
    // A file of the program folder ("img" or "voice"), uploaded under its name + ".bm".
    static ChatSender *uploadFile(RootController *root, const QString &userId, const QString &type,
                                  const QString &chatTopicId, const QString &dateTime, const QString &fileName,
                                  const QString &localId);

    QString localId() const { return m_localId; }
    QString chatTopicId() const { return m_chatTopicId; }

    // Whether a send of the message with this local id is out and not answered yet.
    static bool isSending(const QString &localId);

private:
    ChatSender(RootController *root, QString userId, QString localId, QString chatTopicId);
    ~ChatSender() override;
    void finished(const QVariant &reply);
    void failed(const QMXHttpError &error);
    // The send is no longer out (answered, failed or given up).
    void answered();

    RootController *m_root = nullptr;
    QString m_userId;
    QString m_localId;
    QString m_chatTopicId;
    bool m_answered = false;
};
