#pragma once

// The number screen, first of the friend-discovery chain: the user types a mobile number (or
// skips) so that the server can find people the user may know. Opened as the first-run step
// (FriendHomeDict "FriendImpressionFrom" "yes", read and removed on load) it has no back button
// and no swipe-back: the new user only goes forward. A valid number goes under FriendHomeDict
// "PhoneText" to "FindKnowViewController"; an empty or malformed one gets the checker's toast.
#include "account/RAJudgement.h"
#include "core/QMXBaseViewController.h"

#include <memory>

class QLineEdit;
class QPushButton;

class FriendPhoneController : public QMXBaseViewController, public RAJudgementDelegate {
    Q_OBJECT
public:
    FriendPhoneController();
    ~FriendPhoneController() override;
    void viewDidLoad() override;

    void leftButtonClicked();
    void rightButtonClicked();
    void findkownButtonClicked() { complete(); }
    void backgroudClicked();
    // Checks the number and goes on.
    void complete();

    // ---- RAJudgementDelegate ----
    void RAShowToast(const QString &text) override;
    void RAShowHud() override { showProgressDefaultText(); }
    void RAHideHud() override { dismissProgress(); }

    bool bFriendImpressionFrom() const { return m_bFriendImpressionFrom; }
    QLineEdit *textFieldAccount() const { return m_textFieldAccount; }
    QPushButton *findBtn() const { return m_findBtn; }
    QPushButton *leftBtn() const { return m_leftBtn; }

private:
    QLineEdit *m_textFieldAccount = nullptr;
    QPushButton *m_findBtn = nullptr;
    QPushButton *m_leftBtn = nullptr;
    std::unique_ptr<RAJudgement> m_judgeMent;
    bool m_bFriendImpressionFrom = false;
};
