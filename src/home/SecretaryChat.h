#pragma once

#include <QString>
#include <QVariant>

class QMXBaseViewController;

// The hand-over into a chat with the service's secretary (user "1", shown as "小秘书") that the
// about and the verification screens share: the created topic of a "chat/mychat" reply is read from
// its "ChatMytopic" object (an object with "chatTopicId"; anything else is no topic), and the chat
// screen opens with the parameter-cache model "ChatDict" holding "chatTopicTitle" "小秘书" and
// "chatTopicId". The topic is not stored.
namespace secretarychat {

inline const QString SecretaryId = QStringLiteral("1");
inline const QString SecretaryName = QStringLiteral("小秘书");
inline const QString ChatDict = QStringLiteral("ChatDict");
inline const QString ChatScreen = QStringLiteral("ChatViewController");

// The topic id of a reply; empty when "ChatMytopic" is missing, no object or without an id.
QString topicId(const QVariant &reply);

// Opens the chat of `reply`'s topic from `screen`: always a new chat screen, or (`orBack`) back to
// an open one. Answers false, and opens nothing, without a topic id.
bool open(QMXBaseViewController *screen, const QVariant &reply, bool orBack);

} // namespace secretarychat
