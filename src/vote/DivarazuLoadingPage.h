#pragma once

// The way into the market-direction vote. Each time it comes into view it asks the server whether
// the user has voted today ("isSendView") and routes: to today's result when the user has, to the
// vote screen when not (with the reply's tips). Opened with the welcome picture (the opener put
// "ShowWelcomeImage"), the route waits for both the reply and the end of the two-second picture,
// whichever comes last. A failed check shows its toast and goes back 1.5 s later. The screen stays
// under the screen it opened; freed, it drops the vote's parameter model.
//
// A reply that is no object, or says "success" false, is a failed check: routing on it would send
// the user to the vote on no information.
#include "core/QMXBaseViewController.h"

class QLabel;

class DivarazuLoadingPage : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kWelcomeType = 5;
    static constexpr int kWelcomeMs = 2000;
    static constexpr int kBackAfterFailureMs = 1500;
    static inline const QString FailureText = QStringLiteral("读取数据失败，请检查网络.");

    explicit DivarazuLoadingPage(QWidget *parent = nullptr);
    ~DivarazuLoadingPage() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The welcome picture's end: routes when the reply is in.
    void removeWelcomeViewn() override;

    bool requestFinished() const { return m_requestFinished; }
    bool welcomeFinished() const { return m_welcomeFinished; }
    bool state() const { return m_state; }
    QString tips() const { return m_tips; }
    bool hasTips() const { return m_hasTips; }

private:
    void replied(const QVariant &reply);
    void failed();
    void route();

    QLabel *m_loadingLabel = nullptr;
    bool m_requestFinished = false;
    bool m_welcomeFinished = true;
    bool m_state = false;
    bool m_hasTips = false;
    QString m_tips;
};
