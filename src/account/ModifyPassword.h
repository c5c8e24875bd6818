#pragma once

// Changes the signed-in user's password: the old password (tag 1, focused when the screen has
// appeared), the new one twice (tags 2 and 3). The settings screen opens it by class name.
//
// The old password is checked as the new ones are (not empty, 6 to 15 ASCII letters and digits)
// before anything is sent; then "updatePassword" goes out with both digests, never the typed texts,
// and the submit button is off until the reply. The reply's "tag" decides, read as a whole number
// (a number or a text of digits): 0 "修改密码成功！" and back 1.0 s later, -1
// "原密码错误，请重新检查！", anything else (missing, null, unreadable) nothing more. A transport
// failure says "网速不给力，请检查网络！". After a change the new digest becomes the stored secret
// of the user's stored phone login, so the next automatic login is not refused.
//
// Panel tops while editing: base, base, base - 40. The swipe-back stays allowed.
#include "account/AccountFormScreen.h"
#include "account/RAJudgement.h"

#include <QPointer>

struct QMXHttpError;

class ModifyPassword : public AccountFormScreen, public RAJudgementDelegate {
    Q_OBJECT
public:
    static constexpr int OldPasswordTag = 1;
    static constexpr int NewPasswordTag = 2;
    static constexpr int NewPassword2Tag = 3;
    static constexpr int CloseDelayMs = 1000;
    static inline const QString ChangedText = QStringLiteral("修改密码成功！");
    static inline const QString WrongOldText = QStringLiteral("原密码错误，请重新检查！");
    static inline const QString NetworkText = QStringLiteral("网速不给力，请检查网络！");

    explicit ModifyPassword(QWidget *parent = nullptr);
    ~ModifyPassword() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    int panelTopForTag(int tag) const override;

    // ---- actions ----
    void commitModifyPassword();
    void gobackPressed();

    // ---- fields ----
    bool textFieldShouldReturn(QLineEdit *field) override;

    // ---- the checker ----
    void RAShowToast(const QString &text) override;

    // ---- the change ----
    void reqModifyPasswordFinished(const QVariant &reply);
    void reqModifyPasswordFailed(const QMXHttpError &error);

    QLineEdit *oldPassword() const { return fieldWithTag(OldPasswordTag); }
    QLineEdit *textFieldNewPassword() const { return fieldWithTag(NewPasswordTag); }
    QLineEdit *textFieldNewPassword2() const { return fieldWithTag(NewPassword2Tag); }
    QPushButton *commitBtn() const { return m_commitBtn; }
    bool isClosing() const { return m_closing; }

private:
    QPointer<RAJudgement> m_judgeMent; // one per submit
    QPushButton *m_commitBtn = nullptr;
    QString m_newDigest; // the change in flight, for the stored login once it succeeds
    bool m_closing = false;
};
