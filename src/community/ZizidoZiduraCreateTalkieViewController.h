#pragma once

#include "community/ZizidoZiduraInsertTopicVC.h"
#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "text/QMXFaceView.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>

class QMXHttpRequest;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class StockKeyboard;
class QWidget;

// The screen on which the user writes a new community post: text with faces and topics, sent as a
// "text" post. A topic comes from the topic picker, opened by the toolbar's topic key or 0.1 s after
// the user types "#" (that "#" then stands for the topic's opening one); a stock mention
// ("$name(CODE)$") from the stock keyboard, opened the same ways by its key or a typed "$". Opened by name from the plaza's write button and from the stock screen, which first puts a
// stock mention under the header-text key: that mention goes in front of the post unseen and
// uncounted.
//
// One post per 120 seconds: the time of the last accepted post is kept in the user defaults, and
// the composer counts the rest of the wait down on its send button.
class ZizidoZiduraCreateTalkieViewController : public QMXBaseViewController,
                                               public QMXFaceClickDelegate,
                                               public ZizidoZiduraInsertTopicDelegate,
                                               public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kMinLength = 5;
    static constexpr int kMaxLength = 5000;
    static constexpr int kWaitSeconds = 120;
    static inline const QString LastTimeKey = QStringLiteral("UserSendZizidoZiduraLastTime");
    static inline const QString SendTitle = QStringLiteral("发表");
    static inline const QString TooOften = QStringLiteral("请不要频繁发贴,让服务器休息会.");
    static inline const QString EmptyText = QStringLiteral("请输入发表的内容......");
    static inline const QString TooShort = QStringLiteral("发表内容不能少于5个文字......");
    static inline const QString TooLong = QStringLiteral("输入发表的内容超过限制字数,请减少输入内容......");
    static inline const QString SendOk = QStringLiteral("发表观点成功......");
    static inline const QString SendFailed = QStringLiteral("发表观点失败......");

    explicit ZizidoZiduraCreateTalkieViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraCreateTalkieViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- rules, without a screen ----
    // The message that refuses `trimmed` (counted without the header), "" when it may be sent.
    static QString lengthRefusal(const QString &trimmed);
    // Seconds still to wait after a post at `stored` ("yyyyMMddHHmmss", local), at `now`: 0 when
    // nothing readable is stored or the distance is 0 or 120 seconds or more either way.
    static int secondsToWait(const QString &stored, const QDateTime &now);
    // The text after the face picker's delete key: a whole face token at the end goes at once.
    static QString deleteFromEnd(const QString &text);
    // The clock the 120-second rule reads (the local wall clock unless a test sets one).
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);

    // ---- actions ----
    void sendAction();
    void backAction();
    void hideFaceView();
    void faceOnClickWithName(const QString &name) override;
    void faceOnClickBackspace() override;
    // The topic picker, presented modally; from the toolbar the whole topic is inserted, after a
    // typed "#" the topic without its first "#".
    void insertTopicAction(bool fromToolbar);
    void insertTopicForString(const QString &text) override;
    void dismissTopicViewController(bool chosen) override;
    void insertStockAction();
    void keyboardSelectStock(const StockInformation &info, int position) override;
    void keyboardDismiss(bool afterPick) override;
    StockKeyboard *stockKeyboard() const;
    void addTalkieTextAndImageFinish(const QVariant &reply);
    void addTalkieTextAndImageFalid();
    // One tick of the countdown.
    void countdownTick();

    QPlainTextEdit *textView() const { return m_textView; }
    QPushButton *btnSend() const { return m_btnSend; }
    QPushButton *btnFace() const { return m_btnFace; }
    QMXFaceView *faceView() const { return m_faceView; }
    QWidget *toolbar() const { return m_toolbar; }
    QString headerText() const { return m_headerText; }
    int timeLeft() const { return m_timeLeft; }
    bool isHasHeader() const { return m_isHasHeader; }
    QPushButton *btnTopic() const { return m_btnTopic; }
    QPushButton *btnStock() const { return m_btnStock; }
    bool httpFinish() const { return m_httpFinish; }
    bool sending() const { return !m_request.isNull(); }
    bool countdownRunning() const;

private:
    void applyWaitRule();
    void stopCountdown();
    void insertAtCursor(const QString &text);
    void layoutInputArea();
    void setTextQuietly(const QString &text);
    void textEdited(int position, int removed, int added);

    QPlainTextEdit *m_textView = nullptr;
    QPushButton *m_btnSend = nullptr;
    QPushButton *m_btnFace = nullptr;
    QPushButton *m_btnTopic = nullptr;
    QPushButton *m_btnStock = nullptr;
    QPointer<StockKeyboard> m_keyboard;
    QWidget *m_toolbar = nullptr;
    QMXFaceView *m_faceView = nullptr;
    QTimer *m_countdown = nullptr;
    QPointer<QMXHttpRequest> m_request;
    QString m_headerText;
    int m_timeLeft = 0;
    bool m_httpFinish = false;
    bool m_leaving = false;
    bool m_isHasHeader = false;
    bool m_quiet = false; // the screen itself is replacing the text
};
