#pragma once

// The last introduction panel: a greeting for the signed-in user, a picture, and the button that
// leads to the friend discovery by phone number (didPressEnable). Its background is clear, so the
// introduction's black shows through.
#include "account/IntroductionPanel.h"

class QPushButton;

class MYCustomPanel : public IntroductionPanel {
    Q_OBJECT
public:
    static inline const QString FriendHomeDict = QStringLiteral("FriendHomeDict");
    static inline const QString FriendImpressionFrom = QStringLiteral("FriendImpressionFrom");
    static inline const QString FriendScreenName = QStringLiteral("FriendPhoneController");
    // The room between the friend key and the skip key below it.
    static constexpr int KeyGapAboveSkip = 10;

    explicit MYCustomPanel(const QRect &frame, QWidget *parent = nullptr);
    ~MYCustomPanel() override;

    void panelDidAppear() override {}
    void panelDidDisappear() override {}

    // Fades the screens, then opens the friend discovery unless the introduction was already
    // finished once or nobody is signed in.
    void didPressEnable();

    QLabel *greetingLabel() const { return m_greeting; }
    QPushButton *enableButton() const { return m_enableButton; }

private:
    QLabel *m_greeting = nullptr;
    QPushButton *m_enableButton = nullptr;
};
