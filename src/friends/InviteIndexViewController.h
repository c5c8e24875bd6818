#pragma once

// Inviting by text message: an editable invitation (the user's name and our recommendation), a
// number field, "发送" and the address-book picker (ContactsController). Either way the server
// is asked for an invitation link ("content" always the fixed recommendation, whatever the user
// made of the text), and the phone's text composer opens with the text, "网址:" and the link,
// addressed to the number. One request at a time; a refusal or a failed request says "邀请失败".
// The static helpers are shared with the picker.
#include "core/QMXBaseViewController.h"
#include "platform/SmsComposer.h"

#include <QPointer>

#include <functional>

class HPGrowingTextView;
class QLabel;
class QLineEdit;
namespace ui {
class ScrollView;
}

class InviteIndexViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr qint64 TextLimit = 65;
    static constexpr int KeyboardLift = 90;
    static inline const QString FailedText = QStringLiteral("邀请失败");

    // The fixed recommendation, sent to the server as the invitation's content.
    static QString recommendation();
    // "我是%@，%@！" with the user's name and the recommendation.
    static QString prefilledText(const QString &name);
    // "%@网址:%@%@": the text, the main API's base address and the reply's "url".
    static QString messageBody(const QString &text, const QVariant &url);
    // Asks for an invitation link with `owner` as the request's owner; `done` runs once with the
    // reply (refused: "success" not true) or with nothing after a transport failure.
    static QPointer<QObject> requestInviteUrl(QObject *owner, const QString &userId,
                                              std::function<void(const QVariant *reply)> done);
    // The "该设备不支持短信功能" alert over `host`.
    static void showNoSmsAlert(QWidget *host);
    // Opens the text composer (or the alert without one) and shows its result in `toastView`;
    // `sent` runs after a sent message.
    static void presentComposer(QMXBaseViewController *screen, const QStringList &recipients, const QString &body,
                                QWidget *toastView, std::function<void()> sent);

    InviteIndexViewController();
    ~InviteIndexViewController() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void rightButtonClicked();
    void contactButtonClicked();
    void backgroudClicked();
    void backButtonPress() { goBack(); }
    void requestFinished(const QVariant *reply);

    HPGrowingTextView *growingTextView() const { return m_growingTextView; }
    QLabel *lableCount() const { return m_lableCount; }
    QLineEdit *phoneTextField() const { return m_phoneTextField; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    bool bReqFinished() const { return m_request.isNull(); }

private:
    void keyboardWillShow();
    void keyboardWillHide();

    HPGrowingTextView *m_growingTextView = nullptr;
    QLabel *m_lableCount = nullptr;
    QLineEdit *m_phoneTextField = nullptr;
    ui::ScrollView *m_scrollView = nullptr;
    QPointer<QObject> m_request;
    bool m_observing = false;
};
