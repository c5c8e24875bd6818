#pragma once

// The start screen: the launch picture, then, at its first appearance, the stored login decides
// where the user goes (welcome::startRoute): the login index page, the first watch-list step, or
// the home screen (the introduction pages until they were once finished) while the login request
// for the stored account runs in the background. The screen stays under the screen it opened and
// stays the delegate of its sign-in model, so the late reply reaches it: a refusal takes the user
// back to the login index page from wherever they are.
#include "account/LoginBase.h"
#include "account/WelcomeRouting.h"
#include "core/QMXBaseViewController.h"

#include <QPointer>

class QLabel;

class WelcomeViewController : public QMXBaseViewController, public LoginBaseDelegate {
    Q_OBJECT
public:
    static constexpr int IndicatorLift = 50;

    explicit WelcomeViewController(QWidget *parent = nullptr);
    ~WelcomeViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // The routing of the first appearance.
    void login();
    // The cross-fade of the next unanimated push.
    void setPageToAnimation();

    // What the stored login holds, read once; a stored user becomes the root controller's user.
    static welcome::RouteInput readStoredLogin();

    // The launch picture's name for a screen height.
    static QString launchImageName(int screenHeight);

    LoginBase *loginBase() const { return m_loginBase; }
    bool isShow() const { return m_isShow; }
    QLabel *bgImageView() const { return m_bgImageView; }
    QLabel *indicatorImageView() const { return m_indicatorImageView; }

    // ---- LoginBaseDelegate ----
    void LBLoginInto(const QMXUser &user) override;
    void LBFristLoginHasID(const QMXUser &user) override;
    void LBFristLogin(const QMXUser &user) override;
    void LBLoginOut() override;

private:
    void fadeAndOpen(const QString &screen);
    void setStatusBarHidden(bool hidden);

    QPointer<LoginBase> m_loginBase;
    bool m_isShow = false;
    QLabel *m_bgImageView = nullptr;
    QLabel *m_indicatorImageView = nullptr;
};
