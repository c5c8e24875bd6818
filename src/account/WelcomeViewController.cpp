/*
 * Shows the launch picture and, on its first appearance, reads the stored login, lets the welcome
 * functions pick a screen and fades to it. When the route asks for it, the login request is
 * started before that push, and its answer arrives later through the delegate callbacks. The
 * signed-in and first-login callbacks read the stored login again, so they act on its state at
 * that moment and not on what login() saw. viewDidLoad() has to run before login() for the request
 * to go out, since it creates the sign-in model.
 */
#include "account/WelcomeViewController.h"

#include "account/LoginSQLModel.h"
#include "core/StartRoute.h"
#include "platform/Bundle.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPainter>

namespace {

// Three small dots under the mark: the start screen is at work.
QPixmap indicatorPicture()
{
    const qreal dpr = 2.0;
    // The pixmap holds 120 x 24 device pixels but is painted in 60 x 12 logical units, so the dots
    // stay sharp on a double-density screen.
    QPixmap pixmap(QSize(60, 12) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        QColor c = ui::colors::white;
        // Alpha rises 90, 160, 230 from left to right, with the dots centred at x 12, 30 and 48.
        c.setAlpha(90 + 70 * i);
        p.setBrush(c);
        p.drawEllipse(QPointF(12 + 18 * i, 6), 4, 4);
    }
    return pixmap;
}

} // namespace

WelcomeViewController::WelcomeViewController(QWidget *parent) : QMXBaseViewController(parent) {}

WelcomeViewController::~WelcomeViewController()
{
    // The model is a child object and outlives this destructor's body, so it is detached first; a
    // late reply then cannot call into a half-destroyed screen. The pointer is null if
    // viewDidLoad() never ran.
    if (m_loginBase)
        m_loginBase->setLbDelegate(nullptr);
}

QString WelcomeViewController::launchImageName(int screenHeight)
{
    return screenHeight == 568 || screenHeight == 1136 ? QStringLiteral("Default-568h@2x") : QStringLiteral("Default");
}

void WelcomeViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    const QRect screen = phoneRectScreen().isEmpty() ? ui::Window::mainScreenBounds() : phoneRectScreen();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::signInBackground);
    setPalette(pal);

    m_bgImageView = new QLabel(this);
    m_bgImageView->setObjectName(QStringLiteral("bgImageView"));
    m_bgImageView->setScaledContents(true);
    m_bgImageView->setGeometry(0, 0, screen.width(), screen.height());
    const QString name = launchImageName(screen.height());
    m_bgImageView->setPixmap(platform::Bundle::image(name, screen.size()));
    m_bgImageView->setProperty("imageName", name);

    m_indicatorImageView = new QLabel(this);
    m_indicatorImageView->setObjectName(QStringLiteral("indicatorImageView"));
    m_indicatorImageView->setPixmap(indicatorPicture());
    int indicatorTop = screen.height() - 120;
    // On a 568-high screen the dots sit at 568 - 120 - 50 = 398; with the other picture the lift
    // is left out.
    if (name == QLatin1String("Default-568h@2x"))
        indicatorTop -= IndicatorLift;
    m_indicatorImageView->setGeometry((screen.width() - 60) / 2, indicatorTop, 60, 12);

    m_loginBase = new LoginBase(this);
    m_loginBase->setLbDelegate(this);
}

void WelcomeViewController::setStatusBarHidden(bool hidden)
{
    if (ui::Window *window = ui::Window::mainWindow())
        window->setStatusBarHidden(hidden);
}

void WelcomeViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The screen can appear again when what covers it is popped; routing runs once only, so coming
    // back does not send the login again.
    if (m_isShow)
        return;
    m_isShow = true;
    setStatusBarHidden(true);
    login();
}

void WelcomeViewController::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    setStatusBarHidden(false);
}

welcome::RouteInput WelcomeViewController::readStoredLogin()
{
    const LoginSQLModel::StoredLogin stored = LoginSQLModel::selectStoredLogin();
    welcome::RouteInput input;
    input.hasUser = !stored.user.userId.isEmpty();
    input.rawMarker = stored.storedFirstLogin;
    input.account = stored.user.userAccount;
    input.hasSecret = !stored.user.password.isEmpty();
    // login() takes the credentials from the root user, so that user has to be set here before the
    // request is built.
    if (input.hasUser)
        LoginBase::setRootLoginUser(stored.user);
    return input;
}

void WelcomeViewController::login()
{
    const welcome::RouteInput stored = readStoredLogin();
    const welcome::Route route =
        welcome::startRoute(stored, platform::UserDefaults::standard().string(FriendImpressionFlag));
    if (route.login && m_loginBase) {
        // The stored session is kept (flag 0): the request carries it.
        const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
        m_loginBase->loginByType(user->type, user->userAccount, user->password, 0);
    }
    fadeAndOpen(route.screen);
    // What waited for the start (a screen asked for on the command line) opens over it now.
    StartRoute::markRouted();
}

void WelcomeViewController::setPageToAnimation()
{
    if (ui::NavigationController *navigation = mainNavigation())
        navigation->addFadeTransition(ui::NavigationController::FadeSeconds);
}

void WelcomeViewController::fadeAndOpen(const QString &screen)
{
    if (screen.isEmpty())
        return;
    setPageToAnimation();
    pageToViewControllerForName(screen, false);
}

// ---- the late reply of the automatic login ----

void WelcomeViewController::LBLoginInto(const QMXUser &)
{
    setStatusBarHidden(false);
    const QString screen = welcome::signedInLateRoute(readStoredLogin());
    if (!screen.isEmpty())
        pageToViewControllerForName(screen, true);
}

void WelcomeViewController::LBFristLoginHasID(const QMXUser &)
{
    const QString screen = welcome::firstLoginLateRoute(readStoredLogin());
    if (!screen.isEmpty())
        pageToViewControllerForName(screen, true);
}

void WelcomeViewController::LBFristLogin(const QMXUser &user)
{
    LBLoginInto(user);
}

void WelcomeViewController::LBLoginOut()
{
    setStatusBarHidden(false);
    // Popping to the root first keeps the screens opened meanwhile from staying under the login
    // page; the pop is unanimated, so only the push is seen moving.
    if (ui::NavigationController *navigation = mainNavigation())
        navigation->popToRootViewController(false);
    pageToViewControllerForName(welcome::LoginIndexScreen, true);
}
