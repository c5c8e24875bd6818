#pragma once

#include <QString>

#include <functional>

class QMXBaseViewController;

// Opens the one-to-one chat of the signed-in user with another user from a screen that shows
// that user (a friend's stock-query history, a message of the message centre): the server is
// asked for the pair's topic ("add" with both ids), and its id, read without storing the topic,
// goes under ChatDict "chatTopicId" (its "title" under "chatTopicTitle") before the conversation
// opens, or is shown again when it is on the stack. The request belongs to `from`; a failed
// request or a refusal shows "网速不给力，请检查网络！" on it. `ended` (optional) hears once whether
// the chat opened, after the progress display the caller may show can go.
namespace onetoonechat {

inline const QString FailedText = QStringLiteral("网速不给力，请检查网络！");

// False (and nothing sent) when nobody is signed in or `userId` is empty.
bool open(QMXBaseViewController *from, const QString &userId, std::function<void(bool opened)> ended = {});

} // namespace onetoonechat
