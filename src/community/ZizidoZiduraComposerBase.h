#pragma once

#include "community/ZizidoZiduraInsertTopicVC.h"
#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "net/QMXHttpRequest.h"
#include "text/QMXFaceView.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTimer;
class StockKeyboard;
class QWidget;

// What the community's two composers (a new post, a shared item posted with a comment) have in
// common: the title bar with its send key, the text view and the grey toolbar above the keyboard
// with its stock, topic and face keys, the face picker, and the text model behind them. A topic
// comes from the topic picker, opened by the toolbar's topic key or 0.1 s after the user types "#"
// (that "#" then stands for the topic's opening one); a stock mention ("$name(CODE)$") from the
// stock keyboard, opened the same ways by its key or a typed "$". The face picker's delete key
// works from the end of the text, taking a whole face token at once.
//
// Both composers share one rule: one post per 120 seconds, by the time of the last accepted post in
// the user defaults; the rest of the wait is counted down on the send key.
class ZizidoZiduraComposerBase : public QMXBaseViewController,
                                 public QMXFaceClickDelegate,
                                 public ZizidoZiduraInsertTopicDelegate,
                                 public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kMinLength = 5;
    static constexpr int kWaitSeconds = 120;
    static constexpr int kToolbarHeight = 44;
    static constexpr int kFaceHeight = 216;
    static inline const QString LastTimeKey = QStringLiteral("UserSendZizidoZiduraLastTime");
    static inline const QString SendTitle = QStringLiteral("发表");
    static inline const QString TooOften = QStringLiteral("请不要频繁发贴,让服务器休息会.");
    static inline const QString EmptyText = QStringLiteral("请输入发表的内容......");
    static inline const QString TooShort = QStringLiteral("发表内容不能少于5个文字......");
    static inline const QString ShareSuccessTitle = QStringLiteral("分享到股友吧成功");

    explicit ZizidoZiduraComposerBase(QWidget *parent = nullptr);
    ~ZizidoZiduraComposerBase() override;

    void viewWillDisappear(bool animated) override;

    // ---- rules, without a screen ----
    // The message that refuses a text of that counted length: "" when 5 to `maxLength`.
    static QString lengthRefusal(const QString &text, int maxLength, const QString &tooLong);
    // Seconds still to wait after a post at `stored` ("yyyyMMddHHmmss", local), at `now`: 0 when
    // nothing readable is stored or the distance is 0 or 120 seconds or more either way.
    static int secondsToWait(const QString &stored, const QDateTime &now);
    // The text after the face picker's delete key: a whole face token at the end goes at once.
    static QString deleteFromEnd(const QString &text);
    // The clock the 120-second rule reads (the local wall clock unless a test sets one).
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);
    static QDateTime now();
    // Keeps the time of a post just accepted, for the 120-second rule of both composers.
    static void stampPostTime();

    // ---- actions ----
    virtual void sendAction() = 0;
    virtual void backAction() = 0;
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
    // One tick of the countdown.
    void countdownTick();

    QPlainTextEdit *textView() const { return m_textView; }
    QPushButton *btnSend() const { return m_btnSend; }
    QPushButton *btnFace() const { return m_btnFace; }
    QPushButton *btnTopic() const { return m_btnTopic; }
    QPushButton *btnStock() const { return m_btnStock; }
    QMXFaceView *faceView() const { return m_faceView; }
    QWidget *toolbar() const { return m_toolbar; }
    StockKeyboard *stockKeyboard() const;
    int timeLeft() const { return m_timeLeft; }
    bool isHasHeader() const { return m_isHasHeader; }
    bool httpFinish() const { return m_httpFinish; }
    bool isShowBackAlertView() const { return m_isShowBackAlertView; }
    bool countdownRunning() const;

protected:
    // The title bar, text view, toolbar (stock, topic and face keys at those x) and face picker.
    void setUpEditor(const QString &title, int stockX, int topicX, int faceX);
    // A 44 x 44 toolbar key showing the bundle picture `icon` (its text when the picture is missing).
    QPushButton *addToolbarKey(const QString &objectName, const QString &icon, const QString &text, int x);
    // Places the text view (59 points taller on screens over 480 points) and the toolbar above the
    // keyboard or face picker; answers the text view's bottom edge.
    virtual int layoutInputArea();
    // The 120-second rule, from the stored time: the countdown on the send key or "发表".
    void applyWaitRule();
    void stopCountdown();
    void insertAtCursor(const QString &text);
    void setTextQuietly(const QString &text);
    // Hides the face picker and takes the focus from the text view.
    void dismissKeyboard();
    // Focuses the text view again a second after a refusal.
    void refocusLater();
    // The server's "msg" of a reply, when it has one, in the "注意" alert on the window.
    static void showNoticeAlert(const QVariant &reply);
    // After a shared item was posted: "分享到股友吧成功" with "回到之前页面" (leave through backAction)
    // and "去股友吧查看" (back without animation, then the community).
    void showShareSuccessAlert();
    QVariant shareParam(const QString &key) const;
    // A post's reply: the wait ends; when it says "success" the time of the post is kept for the
    // 120-second rule, httpFinish is set and the composer leaves half a second later. Answers
    // whether it succeeded.
    bool takePostReply(const QVariant &reply);

    QPointer<QMXHttpRequest> m_request;

    QString m_sendTitle; // the send key's title when no wait is due
    bool m_isHasHeader = false;
    bool m_httpFinish = false;
    bool m_isShowBackAlertView = false;
    bool m_leaving = false;
    int m_timeLeft = 0;

private:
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
    bool m_quiet = false; // the screen itself is replacing the text
};
