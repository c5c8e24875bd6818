#pragma once

// Inviting the people chosen in the quiz's co-player picker to the program: phone contacts by a
// text message in the phone's composer, Sina Weibo users by a Weibo post that mentions them. The
// screen shows the invitation as editable text with its count and a send key, and reads its input
// once, when it loads, from "RuzevodovirPageParam" ("RuzevodovirMessageType" "2" Weibo or "3" text
// message, "RuzevodovirFriendsArr" the chosen records), removing both keys.
//
// A text message needs an invitation link from the server first; every send without one asks for
// it again. A text must count 1 to 140 characters (an ideograph 1, anything else a half). After a
// sent message or post the screen leaves by itself 1.5 s later, its back key disabled meanwhile.
// The Weibo token goes only into the post's request.
#include "core/QMXBaseViewController.h"
#include "platform/SmsComposer.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QString>
#include <QStringList>

class HPGrowingTextView;
class QLabel;
class QPushButton;

class RuzevodovirInviteFriendsViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int WeiboKind = 2;
    static constexpr int SmsKind = 3;
    static constexpr qint64 TextLimit = 140;
    static constexpr int LeaveDelayMs = 1500;
    static constexpr int ComposerDelayMs = 100;
    static inline const QString TooLongToast = QStringLiteral("评论超过字数");
    static inline const QString EmptyToast = QStringLiteral("请输入文字");
    static inline const QString LinkRefusedToast = QStringLiteral("获取数据失败啦，请稍后再试.");
    static inline const QString LinkFailedToast = QStringLiteral("获取数据失败，网络不给力!");
    static inline const QString WeiboPostedToast = QStringLiteral("微博分享成功！^_^");
    static inline const QString WeiboRefusedToast = QStringLiteral("微博分享失败");
    static inline const QString WeiboFailedToast = QStringLiteral("网速不给力，请检查网络！");

    // The Weibo invitation: the recommendation, the product's page, a blank and the mentions.
    static QString weiboText(const QString &mentions);
    // "@name" per person, joined by ",".
    static QString mentionsOf(const QList<FriendBaseItem> &people);
    // The content the server makes the link for.
    static QString linkContent();
    // The text message: the user's name and the link in the invitation.
    static QString smsText(const QString &name, const QString &link);

    RuzevodovirInviteFriendsViewController();
    ~RuzevodovirInviteFriendsViewController() override;

    void viewDidLoad() override;

    void backButtonPress() { goBack(); }
    void sendButtonPress();
    void sendGetMessageUrlHttp();
    void getMessageUrlFinish(const QVariant &reply);
    void getmessageUrlFalid();
    void showSendMessageView(const QString &text);
    void messageComposeFinished(platform::SmsResult result);
    void sendSinaWeiBoFinished(const QVariant &reply);
    void sendSinaWeiBoFailed();

    int friendIndex() const { return m_friendIndex; }
    QList<FriendBaseItem> friendsArr() const { return m_friendsArr; }
    QString allFriendsName() const { return m_allFriendsName; }
    QStringList numberArr() const { return m_numberArr; }
    QString messageUrl() const { return m_messageUrl; }
    bool isUrlFetched() const { return m_urlFetched; }
    bool canPostWeibo() const { return m_canPostWeibo; }
    HPGrowingTextView *inputTextView() const { return m_inputTextView; }
    QLabel *limitCountLabel() const { return m_limitCountLabel; }
    QPushButton *gobackBtn() const { return m_gobackBtn; }
    QPushButton *sendButton() const { return m_sendButton; }

private:
    void leaveLater();

    int m_friendIndex = 0;
    QList<FriendBaseItem> m_friendsArr;
    QString m_allFriendsName;
    QStringList m_numberArr;
    QString m_messageUrl;
    bool m_canPostWeibo = true;
    bool m_urlFetched = false;
    HPGrowingTextView *m_inputTextView = nullptr;
    QLabel *m_limitCountLabel = nullptr;
    QPushButton *m_gobackBtn = nullptr;
    QPushButton *m_sendButton = nullptr;
};
