#pragma once

#include "core/QMXBaseViewController.h"

#include <QPointer>

class HPGrowingTextView;
class QPushButton;
class QTimer;

// The feedback composer. "发送" checks the text in this order: empty or the placeholder
// "请输入您的宝贵建议" ("请输入反馈内容"), more than 140 counted units ("请输入不多于140字符"); then
// sends it with the signed-in user's id and the device description (feedbackdevice). A success
// shows "感谢您的宝贵意见", marks the list for a reload ("FeedbackDict"/"isNeedRefresh"), locks
// the keys and swipe-back and goes back 2.5 s later; a refusal or a failure shows "发表失败" and
// keeps the text for another try. One send at a time.
class FeedbackAddController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString PlaceHolder = QStringLiteral("请输入您的宝贵建议");
    static inline const QString EmptyText = QStringLiteral("请输入反馈内容");
    static inline const QString TooLongText = QStringLiteral("请输入不多于140字符");
    static inline const QString ThanksTitle = QStringLiteral("感谢您的宝贵意见");
    static inline const QString ThanksDetail = QStringLiteral("我们会尽快处理，请保持联络");
    static inline const QString FailedTitle = QStringLiteral("发表失败");
    static inline const QString SucceedPicture = QStringLiteral("MWPhotoBrowser.bundle/images/tip_succeed.png");
    static inline const QString ErrorPicture = QStringLiteral("MWPhotoBrowser.bundle/images/tip_error.png");
    static constexpr qint64 kMaxLength = 140;
    static constexpr int kBackDelayMs = 2500;

    explicit FeedbackAddController(QWidget *parent = nullptr);
    ~FeedbackAddController() override;

    void viewDidAppear(bool animated) override;

    // ---- actions and replies (public so that tests drive them) ----
    void sendAction();
    void sendFeedback(const QString &text);
    void sendFinished(const QVariant &reply);
    void sendFailed();
    void backAction();

    HPGrowingTextView *textView() const { return m_textView; }
    QPushButton *sendButton() const { return m_sendButton; }
    QPushButton *backButton() const { return m_backButton; }
    bool isRequestIdle() const { return m_requestIdle; }
    // The completion display's picture last shown (for the tests).
    QString lastCompletionPicture() const { return m_lastPicture; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showCompletion(const QString &title, const QString &detail, const QString &picture);
    void returnAfterSend();

    HPGrowingTextView *m_textView = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QTimer *m_backTimer = nullptr;
    bool m_requestIdle = true;
    QString m_lastPicture;
};
