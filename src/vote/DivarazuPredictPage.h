#pragma once

// The reason screen of the market vote: the direction chosen on the vote screen, a reason of at
// most 140 counted characters (optional) and a mark that also publishes the vote on the community
// board. Typing a reason switches the mark on by itself until the user presses it once; from then
// on the mark is the user's. Send trims the text, refuses one over the limit, publishes the post
// when the mark is on, and sends the vote; on the reply today's result opens on top.
//
// A reply that says "success" false (a second vote of the day, a refused reason) opens no result:
// its "message" (or the failure text) shows and the text stays for another try. The post goes out
// at most once per screen, so a retry after a failed vote does not publish it twice.
#include "core/QMXBaseViewController.h"

class HPGrowingTextView;
class QLabel;
class QPushButton;

class DivarazuPredictPage : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr qint64 kLimit = 140;
    static inline const QString PlaceHolder = QStringLiteral("你可以写下你的观点并在观点列表显示出来");
    static inline const QString TooLongText = QStringLiteral("超过字数限制!");
    static inline const QString FailureText = QStringLiteral("发表观点失败，请检查网络!");
    static inline const QString MarkOn = QStringLiteral("qmxpublic_btn1_select1");
    static inline const QString MarkOff = QStringLiteral("qmxpublic_btn1_unselect1");

    explicit DivarazuPredictPage(QWidget *parent = nullptr);
    ~DivarazuPredictPage() override;

    void viewDidLoad() override;

    void growingTextViewDidEndEditing();
    void shareButtonPressed();
    void sendButtonPressed();

    // The community post's text for a vote and a reason.
    static QString postText(const QString &vote, const QString &reason);

    HPGrowingTextView *textView() const { return m_textView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *countLabel() const { return m_countLabel; }
    QPushButton *shareButton() const { return m_shareButton; }
    QLabel *shareMark() const { return m_shareMark; }
    QPushButton *sendButton() const { return m_sendButton; }
    QString vote() const { return m_vote; }
    bool isShare() const { return m_share; }
    bool isAutoShare() const { return m_autoShare; }
    bool isSendIdle() const { return m_sendIdle; }
    QString markPicture() const { return m_markPicture; }

private:
    void send(const QString &reason);
    void publishPost(const QString &reason);
    void sent();
    void sendFailed(const QString &message);
    void setMark(bool on);

    HPGrowingTextView *m_textView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_shareButton = nullptr;
    QLabel *m_shareMark = nullptr;
    QPushButton *m_sendButton = nullptr;
    QString m_vote;
    QString m_markPicture;
    bool m_share = false;
    bool m_autoShare = true;
    bool m_sendIdle = true;
    bool m_postSent = false;
};
