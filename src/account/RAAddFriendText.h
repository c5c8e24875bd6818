#pragma once

// Sends a friend request with a short note to one other user ("user/addfriend"). The friend
// screens and the message centre open it by class name after leaving the target's id under
// "userId" in the parameter cache; the first of these models that holds one is taken:
//   "msg_params" (the message centre): the whole model is removed afterwards;
//   ChatDict (friend home page, friend list, friend requests): its key "userId" is removed;
//   FindFriendModel (discovery, people you may know, impressions): nothing is removed.
//
// The note starts as "快加我为好友一起交流股票吧！" and is counted by the editor's rule (a Chinese
// character 1, anything else a half, rounded up): 0 is refused with "请输入文字！", above 140 with
// "超出字数限制！". Without a target nothing is sent ("请求添加好友失败"). While the request is out
// the send button is off. Any answer of the server is shown (its "message", or
// "请求添加好友失败" for a refusal without one) and the screen closes 1.0 s later with no way out
// meanwhile; a transport failure keeps the screen and the note for another try.
#include "core/QMXBaseViewController.h"

class HPGrowingTextView;
class QLabel;
class QPushButton;
struct QMXHttpError;

class RAAddFriendText : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString FindFriendModel = QStringLiteral("FindFriend");
    static inline const QString MessageParamsModel = QStringLiteral("msg_params");
    static inline const QString TargetKey = QStringLiteral("userId");
    static inline const QString DefaultNote = QStringLiteral("快加我为好友一起交流股票吧！");
    static inline const QString EmptyText = QStringLiteral("请输入文字！");
    static inline const QString TooLongText = QStringLiteral("超出字数限制！");
    static inline const QString FailedText = QStringLiteral("请求添加好友失败");
    static inline const QString NetworkText = QStringLiteral("网速不给力，请检查网络！");
    static constexpr qint64 NoteLimit = 140;
    static constexpr int CloseDelayMs = 1000;

    explicit RAAddFriendText(QWidget *parent = nullptr);
    ~RAAddFriendText() override;

    void viewDidLoad() override;

    // ---- actions ----
    void sendBtnPressed();
    void goBackPressed();

    // ---- the request ----
    void reqAddFriendFinished(const QVariant &reply);
    void reqAddFriendFailed(const QMXHttpError &error);

    QLabel *textNumLabel() const { return m_textNumLabel; }
    HPGrowingTextView *textView() const { return m_textView; }
    QPushButton *sendBtn() const { return m_sendBtn; }
    QPushButton *backBtn() const { return m_backBtn; }
    QString userId() const { return m_userId; }
    bool isClosing() const { return m_closing; }

private:
    void buildViews();
    void readTarget();
    void closeLater();

    QLabel *m_textNumLabel = nullptr;
    HPGrowingTextView *m_textView = nullptr;
    QPushButton *m_sendBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    QString m_userId;
    bool m_closing = false;
};
