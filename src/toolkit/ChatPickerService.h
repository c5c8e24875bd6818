#pragma once

#include <QImage>
#include <QString>

#include <memory>

class QMXBaseViewController;

// What the chat picker tells the screen that opened it while it works. Every operation is optional.
class ChatPickerDelegate {
public:
    virtual ~ChatPickerDelegate() = default;
    virtual void NPFriendShowHud() {}
    virtual void NPFriendHideHud() {}
    virtual void NPFriendShowToast(const QString &text) { Q_UNUSED(text) }
};

// How the screens of the lower libraries reach the chat picker, which lives in the chat library
// above them: that library installs its implementation at start-up. Until one is installed the
// keys that would open a chat are hidden.
//
// A content list is the JSON text of a list of chat messages ({"content", "type", "isFile"}) that
// the chat sends as soon as it is open.
class ChatPickerService {
public:
    virtual ~ChatPickerService() = default;

    // The content list of a shared item: the text message `note`, then the message `card` (a chat
    // content tag and the item's JSON), each {"content", "type": "0", "isFile": "0"} in this order.
    static QString textAndCardList(const QString &note, const QString &card);

    // The installed service, null while none is.
    static ChatPickerService *shared();
    // Installs a service (null removes it); answers the one it replaces, so a test can put it back.
    static std::unique_ptr<ChatPickerService> setShared(std::unique_ptr<ChatPickerService> service);

    // Asks the server for a chat of the signed-in user with `userId` carrying `clist`, and opens
    // that chat on the reply. The delegate hears of the progress display and of a refusal; it
    // must outlive the request or be a QObject (then it is forgotten when destroyed).
    virtual void chatWithHimByUserId(QMXBaseViewController *from, ChatPickerDelegate *delegate, const QString &userId,
                                     const QString &clist) = 0;
    // Pushes the picker (a new chat with friends picked in the friend picker, then the recent
    // chats); the chat picked there gets `clist`. `params` is the text the picker keeps for the
    // item being shared (an article's JSON).
    virtual void openPicker(QMXBaseViewController *from, ChatPickerDelegate *delegate, const QString &params,
                            const QString &clist) = 0;
    // Whether the picker can send a picture (openPickerWithPicture); a picker without it is never
    // offered one.
    virtual bool takesPictures() const { return false; }
    // Pushes the picker; the chat picked there gets `picture` as a picture message.
    virtual void openPickerWithPicture(QMXBaseViewController *from, const QImage &picture)
    {
        Q_UNUSED(from)
        Q_UNUSED(picture)
    }
};
