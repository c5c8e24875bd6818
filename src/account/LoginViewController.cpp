/*
 * Builds the sign-in screen and runs four ways of signing in: by phone number, WeChat, QQ and
 * Weibo. Each way sets m_registerType and ends in LoginBase::loginByType() with a type, an account
 * and a secret; the answer comes back through the LB callbacks, which choose the next screen or
 * first fetch a third-party profile according to that type. All pieces of the form sit in one
 * panel, which moves up while a field has the keyboard and returns in dismissKeyboard(). Two
 * flags, m_keyboardShown and m_fetchingProfile, decide together whether the other sign-in ways
 * take touches.
 */
#include "account/LoginViewController.h"

#include "account/TencentOAuthController.h"
#include "account/TencentOAuthLoginModel.h"
#include "account/WeiBoLoginModel.h"
#include "account/WeiXinLoginModel.h"
#include "account/WelcomeRouting.h"
#include "core/CommonUtil.h"
#include "core/MTADataStatistics.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/RootController.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/SocialApps.h"
#include "platform/SoftKeyboard.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

const QString LoginIndexScreen = QStringLiteral("LoginIndexController");
const QString PhoneRegisterScreen = QStringLiteral("RAPhoneRegister");
const QString ForgotPasswordScreen = QStringLiteral("ForgotPassword");
const QString MyInformationScreen = QStringLiteral("RAMyInformation");
// The account types handed to loginByType() and compared with the stored user's type. "mb" is also
// what LoginSQLModel looks for when it handles a phone digest, so both places have to agree.
const QString PhoneType = QStringLiteral("mb");
const QString WeixinType = QStringLiteral("weixin");
const QString WeiboType = QStringLiteral("sinawb");
const QString QQType = QStringLiteral("qq");
const QString QQWebScreen = QStringLiteral("TencentOAuthController");

// The cell of one way: a mark of 48, a gap of 6 and a title of 20 make the height of 74, and the
// mark has 6 free on each side of the width of 60.
constexpr int WayWidth = 60;
constexpr int WayHeight = 74;
constexpr int WayMark = 48;

QString fieldStyle()
{
    // No text colour here: the palette holds it and the grey of the placeholder.
    return QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px;"
                          " padding-left: 12px; font-size: 16px; }"
                          "QLineEdit:focus { border-color: %3; }")
        .arg(ui::colors::css(ui::colors::signInFieldBackground), ui::colors::css(ui::colors::signInFieldBorder),
             ui::colors::css(ui::colors::accent));
}

// The back button swaps "14px" for "16px" in this text, so the font size has to stay written in
// that form.
QString linkStyle()
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-size: 14px; }"
                          "QPushButton:pressed { color: %2; }")
        .arg(ui::colors::css(ui::colors::textPressedOnDark), ui::colors::css(ui::colors::textSecondaryOnDark));
}

// The round mark of another sign-in way.
QPixmap wayMark(const QColor &color, const QString &mark)
{
    const qreal dpr = 2.0;
    // The picture has 96 by 96 pixels but is drawn in coordinates of 48, because the pixel ratio
    // is set before the painter starts.
    QPixmap pixmap(QSize(WayMark, WayMark) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content; the corners outside the circle would show it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0, 0, WayMark, WayMark));
    p.setBrush(ui::colors::white);
    // "bubbles" and "eye" select a drawing; any other mark is written as text, such as the "Q" of
    // QQ.
    if (mark == QLatin1String("bubbles")) {
        p.drawEllipse(QRectF(9, 12, 20, 16));
        p.drawEllipse(QRectF(20, 19, 19, 15));
        // Back to the ground colour, so the dots look like holes in the white bubbles.
        p.setBrush(color);
        p.drawEllipse(QPointF(15, 19), 1.6, 1.6);
        p.drawEllipse(QPointF(22, 19), 1.6, 1.6);
        p.drawEllipse(QPointF(26, 26), 1.4, 1.4);
        p.drawEllipse(QPointF(32, 26), 1.4, 1.4);
    } else if (mark == QLatin1String("eye")) {
        p.drawEllipse(QRectF(10, 16, 28, 20));
        p.setBrush(color);
        p.drawEllipse(QPointF(22, 27), 4.5, 4.5);
        p.setPen(QPen(ui::colors::highlightYellow, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // drawArc() counts in sixteenths of a degree: 90 * 16 is a quarter turn, counter-clockwise
        // from three o'clock.
        p.drawArc(QRectF(27, 9, 12, 12), 0, 90 * 16);
    } else {
        QFont font = p.font();
        font.setPixelSize(24);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ui::colors::white);
        p.drawText(QRectF(0, 0, WayMark, WayMark), Qt::AlignCenter, mark);
    }
    return pixmap;
}

void trackLoginClick(const QString &event, const QString &text)
{
    MTADataStatistics::trackCustomKeyValueEvent(event, QVariantMap{{QStringLiteral("ClickType"), text}});
}

} // namespace

LoginViewController::LoginViewController(QWidget *parent) : QMXBaseViewController(parent) {}

// The models and the bar are children of this screen, and QWidget's destructor deletes them only
// after this one has run. Their delegates are cleared first so that none of them calls into a
// half-destroyed screen.
LoginViewController::~LoginViewController()
{
    if (m_loginBase)
        m_loginBase->setLbDelegate(nullptr);
    if (m_toolBar)
        m_toolBar->setTfDelegate(nullptr);
    // The shared Weibo and QQ objects outlive the screen; their delegates are guarded, and are
    // let go here as well.
    if (SinaWeiboLogin *weibo = qobject_cast<SinaWeiboLogin *>(getQMXAppDelegate() ? getQMXAppDelegate()->sinaweibo() : nullptr))
        if (weibo->delegate() == this)
            weibo->setDelegate(nullptr);
    // Cleared only while it still points here; another screen may have taken the shared object
    // over since.
    if (m_qqLogin && m_qqLogin->sessionDelegate() == this)
        m_qqLogin->setSessionDelegate(nullptr);
}

// Gives the top of each piece for a screen height. Heights stay fixed and only the rooms between
// the pieces shrink; on a taller screen the extra height goes in one lump above the other ways.
LoginViewController::FormLayout LoginViewController::formLayout(int screenHeight)
{
    // Top to bottom on the standard phone: the room above each piece and the piece's height. The
    // last room is below the other ways.
    struct Piece {
        int room;
        int height;
    };
    // The heights must match those given to setGeometry() in buildViews(), and the order must
    // match the return below.
    const Piece pieces[] = {{HeadingTop - ui::metrics::titleBarHeight, 40}, // heading
                            {2, 20},                                        // slogan
                            {22, 44},                                       // account
                            {10, 44},                                       // password
                            {22, 44},                                       // login
                            {10, 32},                                       // links
                            {0, 18},                                        // indicator
                            {2, 20},                                        // other ways
                            {16, WayHeight}};                               // the ways
    // Counted from 0 in the table above; a piece put in before it moves this index.
    constexpr std::size_t firstHanging = 7; // "其他方式登录" and the ways below it
    constexpr int roomBelow = 56;
    // The room at the bottom belongs to no piece but gives up its share too, so it is counted from
    // the start.
    int rooms = roomBelow;
    for (const Piece &piece : pieces)
        rooms += piece.room;
    const int standard = ui::Window::standardScreenSize().height();
    // Taller screens keep the standard form; the other ways hang from the bottom.
    const int extra = std::max(0, screenHeight - standard);
    // Stops at the sum of the rooms: on a still shorter screen the pieces touch each other, but
    // they do not overlap.
    const int shrink = std::clamp(standard - screenHeight, 0, rooms);

    int tops[std::size(pieces)] = {};
    int y = ui::metrics::titleBarHeight;
    int roomSoFar = 0;
    // The running sum is scaled, not each room, so rounding errors do not pile up. With rooms of
    // 200 in all and 50 lacking, a first room of 10 becomes 7 (10 * 150 / 200); with the next room
    // of 22 the sum is 32, which becomes 24, so that room gets 17.
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
        // Each room gives up its share of what the screen lacks, rounded as it adds up.
        const int before = roomSoFar * (rooms - shrink) / rooms;
        roomSoFar += pieces[i].room;
        y += roomSoFar * (rooms - shrink) / rooms - before;
        // Added once, yet it stays in y, so the ways below the label move down by the same amount.
        if (i == firstHanging)
            y += extra;
        tops[i] = y;
        y += pieces[i].height;
    }
    // Fills FormLayout by position, in the order of the table.
    return {tops[0], tops[1], tops[2], tops[3], tops[4], tops[5], tops[6], tops[7], tops[8]};
}

// The panel's top while a field is edited: negative to lift it, 0 for a tag that is neither field.
int LoginViewController::raisedTop(int tag, int screenHeight)
{
    if (tag != AccountTag && tag != PasswordTag)
        return 0;
    // Screens of up to 480 points lift by 96 for the account and 144 for the password, taller ones
    // by 64 and 80. The line below caps this: if the heading had only 90 to spare, a lift of 96
    // would give a top of -90.
    const int lift = screenHeight <= 480 ? (tag == PasswordTag ? 144 : 96) : (tag == PasswordTag ? 80 : 64);
    // Never so far that the heading runs under the status bar's clock.
    return -std::min(lift, formLayout(screenHeight).heading - ui::metrics::statusBarHeight - HeadingMargin);
}

// Falls back to the window's bounds while the phone's rectangle has no height.
int LoginViewController::screenHeight() const
{
    const int h = phoneRectScreen().height();
    return h > 0 ? h : ui::Window::mainScreenBounds().height();
}

void LoginViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    if (ui::Window *window = ui::Window::mainWindow())
        window->setStatusBarHidden(false);
    // The models come before the views and the stored login, so each is there with its delegate
    // set before a control can start a sign-in.
    m_loginBase = new LoginBase(this);
    m_loginBase->setLbDelegate(this);
    m_wxLogin = new WeiXinLogin(this);
    m_wxLogin->setDelegate(this);
    m_wbModel = new WeiBoLoginModel(this);
    m_wbModel->setDelegate(this);
    m_toModel = new TencentOAuthLoginModel(this);
    m_toModel->setDelegate(this);
    m_wxModel = new WeiXinLoginModel(this);
    m_wxModel->setDelegate(this);
    // Has to run before the rest of this method, which uses the text fields and the three sign-in
    // ways.
    buildViews();

    // A stored phone account fills the account field; a password is never filled in.
    if (m_loginBase->getUserLoginInfoFromSQL()) {
        const std::shared_ptr<QMXUser> stored = LoginBase::getRootLoginUser();
        // Only a phone account is a number to type; for QQ, for example, the account is an open
        // id.
        if (stored->type == PhoneType)
            m_accountTextField->setText(stored->userAccount);
    }

    m_toolBar = new TextFieldToolBar(this, 2, this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    // Light, as the keyboard's own bar, over the dark screen.
    m_toolBar->setAutoFillBackground(true);
    QPalette barPalette = m_toolBar->palette();
    barPalette.setColor(QPalette::Window, ui::colors::tabBarBackground);
    m_toolBar->setPalette(barPalette);
    // If the view has no height yet, the bar is placed from the phone's screen height instead.
    m_toolBar->setGeometry(0, height() > 0 ? height() - TextFieldToolBar::BarHeight : screenHeight() - 44,
                           TextFieldToolBar::BarWidth, TextFieldToolBar::BarHeight);
    m_toolBar->hide();
    // The bar stands on top of the keyboard while either field has it; the keyboard going away
    // from both, however it goes, brings the screen back to rest.
    for (QLineEdit *field : {m_accountTextField, m_passwordTextField})
        ui::SoftKeyboard::shared().setInputAccessoryView(field, m_toolBar);
    connect(&ui::SoftKeyboard::shared(), &ui::SoftKeyboard::editingEnded, this, [this](QWidget *field) {
        // Moving from one field to the other leaves a form field as first responder, so nothing
        // happens. With no responder at all, or one outside the form, the screen goes back to
        // rest.
        const auto isForm = [this](const QWidget *w) { return w && (w == m_accountTextField || w == m_passwordTextField); };
        if (isForm(field) && !isForm(ui::SoftKeyboard::shared().firstResponder()))
            dismissKeyboard();
    });

    // Without WeChat the two others close up: QQ goes from 130 to 70 and Weibo from 230 to 190,
    // which puts their middles at 100 and 220, even about 160. The hidden state also matters
    // later, as the touch switches below test isHidden().
    if (!WeiXinLogin::checkWXAppInstalled()) {
        m_weixinView->hide();
        m_weixinView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_qqView->move(m_qqView->x() - 60, m_qqView->y());
        m_sinawbView->move(m_sinawbView->x() - 40, m_sinawbView->y());
    }
}

void LoginViewController::buildViews()
{
    const int w = phoneRectScreen().width() > 0 ? phoneRectScreen().width() : ui::metrics::screenWidth;
    const int h = screenHeight();
    const FormLayout form = formLayout(h);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::signInBackground);
    setPalette(pal);

    // Parent of every piece of the form, so raising the form for the keyboard means moving this
    // one widget.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setGeometry(0, 0, w, h);

    // The title bar under the status bar.
    auto *back = new QPushButton(QStringLiteral("‹ 返回"), m_panel);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(4, ui::metrics::statusBarHeight, 72, ui::metrics::navigationBarHeight);
    back->setStyleSheet(linkStyle().replace(QStringLiteral("14px"), QStringLiteral("16px")));
    connect(back, &QPushButton::clicked, this, &LoginViewController::leftButtonClicked);
    auto *title = new QLabel(QStringLiteral("登录"), m_panel);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(80, ui::metrics::statusBarHeight, w - 160, ui::metrics::navigationBarHeight);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(ui::colors::css(ui::colors::white)));

    auto *name = new QLabel(QStringLiteral("溪石港"), m_panel);
    name->setObjectName(QStringLiteral("headingLabel"));
    name->setAlignment(Qt::AlignCenter);
    name->setGeometry(0, form.heading, w, 40);
    name->setStyleSheet(QStringLiteral("color: %1; font-size: 30px; font-weight: bold;").arg(ui::colors::css(ui::colors::white)));
    auto *slogan = new QLabel(QStringLiteral("用手机号码登录"), m_panel);
    slogan->setObjectName(QStringLiteral("sloganLabel"));
    slogan->setAlignment(Qt::AlignCenter);
    slogan->setGeometry(0, form.slogan, w, 20);
    slogan->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(ui::colors::css(ui::colors::textSecondaryOnDark)));

    // Makes one text field. The tag tells raisedTop() and the bar which field it is, and the event
    // filter is how the screen learns of focus changes.
    const auto field = [this, w](int tag, const QString &placeholder, int y) {
        auto *edit = new QLineEdit(m_panel);
        ui::setTag(edit, tag);
        edit->setPlaceholderText(placeholder);
        edit->setGeometry(30, y, w - 60, 44);
        edit->setStyleSheet(fieldStyle());
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Text, ui::colors::white);
        edit->setPalette(pal);
        CommonUtil::setUITextFieldPlaceholderColor(edit, ui::colors::signInPlaceholder);
        edit->installEventFilter(this);
        return edit;
    };
    m_accountTextField = field(AccountTag, QStringLiteral("手机号码"), form.account);
    m_accountTextField->setObjectName(QStringLiteral("accountTextField"));
    // Only a wish for the keyboard's layout; it does not check what is entered.
    m_accountTextField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_passwordTextField = field(PasswordTag, QStringLiteral("密码"), form.password);
    m_passwordTextField->setObjectName(QStringLiteral("passwordTextField"));
    m_passwordTextField->setEchoMode(QLineEdit::Password);
    m_passwordTextField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Return in the account field goes on to the password, and there it does the same as the login
    // button.
    connect(m_accountTextField, &QLineEdit::returnPressed, this, [this] { m_passwordTextField->setFocus(); });
    connect(m_passwordTextField, &QLineEdit::returnPressed, this, &LoginViewController::loginBtnPressed);

    m_loginBtn = new QPushButton(QStringLiteral("登录"), m_panel);
    m_loginBtn->setObjectName(QStringLiteral("loginBtn"));
    m_loginBtn->setGeometry(30, form.login, w - 60, 44);
    m_loginBtn->setCursor(Qt::PointingHandCursor);
    m_loginBtn->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px; font-size: 17px;"
                       " font-weight: bold; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::actionBlue),
                 ui::colors::css(ui::colors::actionBluePressed)));
    connect(m_loginBtn, &QPushButton::clicked, this, &LoginViewController::loginBtnPressed);

    m_registerBtn = new QPushButton(QStringLiteral("注册新账号"), m_panel);
    m_registerBtn->setObjectName(QStringLiteral("registerButton"));
    m_registerBtn->setGeometry(24, form.links, 100, 32);
    m_registerBtn->setStyleSheet(linkStyle() + QStringLiteral("QPushButton { text-align: left; padding-left: 6px; }"));
    connect(m_registerBtn, &QPushButton::clicked, this, &LoginViewController::registerButtonPressed);
    m_forgotBtn = new QPushButton(QStringLiteral("忘记密码？"), m_panel);
    m_forgotBtn->setObjectName(QStringLiteral("forgotPasswordButton"));
    // 100 wide from w - 124 leaves 24 at the right edge, as the register button has at the left.
    m_forgotBtn->setGeometry(w - 124, form.links, 100, 32);
    m_forgotBtn->setStyleSheet(linkStyle() + QStringLiteral("QPushButton { text-align: right; padding-right: 6px; }"));
    connect(m_forgotBtn, &QPushButton::clicked, this, &LoginViewController::forgotPasswordPressed);

    // The other sign-in ways.
    const int waysTop = form.ways;
    auto *other = new QLabel(QStringLiteral("其他方式登录"), m_panel);
    other->setAlignment(Qt::AlignCenter);
    other->setObjectName(QStringLiteral("otherWaysLabel"));
    other->setGeometry(0, form.otherWays, w, 20);
    other->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ui::colors::css(ui::colors::textSecondaryOnDark)));
    // A line on each side of the label, both 84 long and 30 from the edge: w - 114 + 84 is w - 30.
    // The offset of 10 puts them at half the label's height of 20.
    for (const int x : {30, w - 114}) {
        auto *line = new QWidget(m_panel);
        line->setAutoFillBackground(true);
        QPalette lp = line->palette();
        lp.setColor(QPalette::Window, ui::colors::signInFieldBorder);
        line->setPalette(lp);
        line->setGeometry(x, form.otherWays + 10, 84, 1);
    }
    // The ways stand at fixed places, 30, 130 and 230. On a width of 320 that leaves 30 at both
    // edges and 40 between them.
    m_weixinView = makeSignInWay(QStringLiteral("weixinView"), QStringLiteral("微信"), ui::colors::weChatGreen,
                                 QStringLiteral("bubbles"), 30, waysTop, &LoginViewController::weixinLoginPressed);
    m_qqView = makeSignInWay(QStringLiteral("qqView"), QStringLiteral("QQ"), ui::colors::qqBlue, QStringLiteral("Q"), 130,
                             waysTop, &LoginViewController::tencentQQLoginPressed);
    m_sinawbView = makeSignInWay(QStringLiteral("sinawbView"), QStringLiteral("微博"), ui::colors::weiboRed,
                                 QStringLiteral("eye"), 230, waysTop, &LoginViewController::sinaLoginPressed);

    m_indicatorLabel = new QLabel(m_panel);
    m_indicatorLabel->setObjectName(QStringLiteral("indicatorLabel"));
    m_indicatorLabel->setTextFormat(Qt::PlainText);
    m_indicatorLabel->setAlignment(Qt::AlignCenter);
    // Between the links and the other ways, the spinner just before the text.
    m_indicatorLabel->setGeometry(0, form.indicator, w, 18);
    m_indicatorLabel->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(ui::colors::css(ui::colors::textSecondaryOnDark)));
    m_indicator = new QMXActivityIndicator(m_panel);
    m_indicator->setObjectName(QStringLiteral("indicator"));
    m_indicator->setColor(ui::colors::white);
    // One point lower than the label, so the 16-point spinner is centred in its height of 18. On a
    // width of 320 it runs from 94 to 110, left of the centred text.
    m_indicator->setGeometry(w / 2 - 66, form.indicator + 1, 16, 16);
}

// Builds a mark with its title in a view of its own and returns that view. Switching off mouse
// events on the view covers the button inside it, which is how the ways are disabled later. Only
// the mark is a button; the title does not start a sign-in.
QWidget *LoginViewController::makeSignInWay(const QString &objectName, const QString &title, const QColor &color,
                                            const QString &mark, int x, int y, void (LoginViewController::*pressed)())
{
    auto *view = new QWidget(m_panel);
    view->setObjectName(objectName);
    view->setGeometry(x, y, WayWidth, WayHeight);
    auto *button = new QPushButton(view);
    button->setObjectName(objectName + QStringLiteral("Button"));
    button->setIcon(QIcon(wayMark(color, mark)));
    button->setIconSize(QSize(WayMark, WayMark));
    button->setFlat(true);
    button->setGeometry((WayWidth - WayMark) / 2, 0, WayMark, WayMark);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, pressed);
    auto *label = new QLabel(title, view);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, WayMark + 6, WayWidth, 20);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ui::colors::css(ui::colors::textPressedOnDark)));
    return view;
}

void LoginViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The result of QQ's web sign-in, left by its screen: used once, removed in any case.
    const QVariant token = getValueFromModelDictionary(WebTencentOauthDict, QStringLiteral("access_token"));
    const QVariant openId = getValueFromModelDictionary(WebTencentOauthDict, QStringLiteral("openid"));
    // Both values have to be present and non-empty; half a result is dropped without a message.
    if (token.isValid() && openId.isValid()) {
        m_webQQAccessToken = token.toString();
        m_webQQOpenId = openId.toString();
        if (!m_webQQAccessToken.isEmpty() && !m_webQQOpenId.isEmpty())
            tencentDidLogin(m_webQQOpenId, m_webQQAccessToken);
    }
    removeParamFromModelDictionary(WebTencentOauthDict, QStringLiteral("access_token"));
    removeParamFromModelDictionary(WebTencentOauthDict, QStringLiteral("openid"));
    // Registered only while the screen is showing; viewDidDisappear() takes it back.
    if (m_wxLogin)
        m_wxLogin->addWeixinNotification();
}

void LoginViewController::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    // Removes a leftover message, such as the one for a failed profile fetch, so it is not there
    // when the screen returns.
    if (m_indicatorLabel)
        m_indicatorLabel->clear();
    if (m_wxLogin)
        m_wxLogin->removeWeixinNotification();
}

// ---- actions ----

void LoginViewController::leftButtonClicked()
{
    // Lowers the panel and ends editing before the screen is left.
    dismissKeyboard();
    pageToOrBackWithName(LoginIndexScreen);
}

void LoginViewController::loginBtnPressed()
{
    dismissKeyboard();
    const QString account = m_accountTextField->text();
    // Only emptiness is checked, the account before the password, and the text is passed on as
    // typed. Either return leaves the password in its field and counts no click.
    if (account.isEmpty()) {
        showToastCenter(AccountEmptyText);
        return;
    }
    if (m_passwordTextField->text().isEmpty()) {
        showToastCenter(PasswordEmptyText);
        return;
    }
    // The password becomes its digest here and leaves the field: nothing keeps the typed text.
    const QString digest = CommonUtil::getMD5(m_passwordTextField->text());
    m_passwordTextField->clear();
    // Set before the request, because LBFristLogin() reads it when the answer comes.
    m_registerType = PhoneType;
    if (m_loginBase)
        m_loginBase->loginByType(PhoneType, account, digest, 1);
    trackLoginClick(QStringLiteral("MTAPhoneOnClick"), QStringLiteral("(4-1)点击Phone登录事件"));
}

void LoginViewController::registerButtonPressed()
{
    m_registerType = PhoneType;
    pageToViewControllerForName(PhoneRegisterScreen);
}

void LoginViewController::forgotPasswordPressed()
{
    dismissKeyboard();
    pageToViewControllerForName(ForgotPasswordScreen);
}

void LoginViewController::backgroundViewTouch()
{
    dismissKeyboard();
}

void LoginViewController::weixinLoginPressed()
{
    m_registerType = WeixinType;
    if (m_wxLogin) {
        // The local pointer keeps the root user alive during the call, which takes a plain
        // pointer. The outcome arrives in weiXinLoginFinish().
        const std::shared_ptr<QMXUser> root = LoginBase::getRootLoginUser();
        m_wxLogin->loginWithUserInfo(root.get());
    }
    trackLoginClick(QStringLiteral("MTAWeiXinOnClick"), QStringLiteral("(1-1)点击微信按钮事件"));
}

void LoginViewController::sinaLoginPressed()
{
    m_registerType = WeiboType;
    if (SinaWeiboLogin *weibo = SinaWeiboLogin::shared()) {
        // Set on every press, as the shared object keeps a single delegate and may point to
        // another screen.
        weibo->setDelegate(this);
        const std::shared_ptr<QMXUser> root = LoginBase::getRootLoginUser();
        weibo->loginWithUserInfo(root.get());
    }
    trackLoginClick(QStringLiteral("MTAWeiboOnClick"), QStringLiteral("(3-1)点击Weibo按钮事件"));
}

void LoginViewController::tencentQQLoginPressed()
{
    const platform::SocialApp &qq = platform::Services::qq();
    // With a usable app the sign-in goes through the shared session and returns in
    // tencentDidLogin(). Otherwise a web screen does it and leaves its result in a dictionary that
    // viewDidAppear() reads on the way back.
    if (qq.isInstalled() && qq.isApiSupported()) {
        m_qqLogin = TencentQQLogin::shared(NetWorkManage::tencentQQAppId());
        if (m_qqLogin) {
            // The delegate has to be in place before authorize(), so that its answer finds this
            // screen.
            m_qqLogin->setSessionDelegate(this);
            m_registerType = QQType;
            m_qqLogin->authorize(TencentQQLogin::permissions());
        }
    } else {
        pageToOrBackWithName(QQWebScreen);
        m_registerType = QQType;
    }
    trackLoginClick(QStringLiteral("MTAQQOnClick"), QStringLiteral("(2-1)点击QQ按钮事件"));
}

void LoginViewController::mousePressEvent(QMouseEvent *event)
{
    QMXBaseViewController::mousePressEvent(event);
    // A press that no control takes ends up here, so touching the empty ground closes the
    // keyboard.
    backgroundViewTouch();
}

// ---- the keyboard ----

bool LoginViewController::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && (field == m_accountTextField || field == m_passwordTextField)) {
        if (event->type() == QEvent::FocusIn) {
            // Runs once when the keyboard comes up, not on a move between the fields; the call
            // after it runs each time, as each field has its own lift.
            if (!m_keyboardShown)
                keyboardWillShow();
            textFieldDidBeginEditing(field);
        } else if (event->type() == QEvent::FocusOut) {
            // The keyboard goes once neither field has it (the focus moves first, then this).
            QPointer<LoginViewController> self(this);
            QTimer::singleShot(0, this, [self] {
                if (!self)
                    return;
                QWidget *focus = QApplication::focusWidget();
                // dismissKeyboard() may have cleared the flag already by the time this runs; then
                // there is nothing left to do.
                if (focus != self->m_accountTextField && focus != self->m_passwordTextField && self->m_keyboardShown)
                    self->keyboardWillHide();
            });
        }
    }
    // The base class decides what becomes of the event; nothing is swallowed here, so the fields
    // still get their focus.
    return QMXBaseViewController::eventFilter(watched, event);
}

void LoginViewController::keyboardWillShow()
{
    m_keyboardShown = true;
    // With the ways off, a tap on one falls through to the screen and closes the keyboard instead
    // of starting a sign-in.
    setOtherWaysTouchable(false);
}

// Resets the flag, the ways and the bar but does not move the panel; dismissKeyboard() does that.
void LoginViewController::keyboardWillHide()
{
    m_keyboardShown = false;
    setOtherWaysTouchable(true);
    if (m_toolBar)
        m_toolBar->hide();
}

void LoginViewController::setOtherWaysTouchable(bool touchable)
{
    // While a profile is fetched they stay off whatever the keyboard does.
    touchable = touchable && !m_fetchingProfile;
    // A hidden way stays switched off, so WeChat does not come back to life when the others do.
    for (QWidget *view : {m_weixinView, m_qqView, m_sinawbView})
        if (view)
            view->setAttribute(Qt::WA_TransparentForMouseEvents, !touchable || view->isHidden());
}

void LoginViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    const int tag = ui::tag(field);
    if (m_toolBar)
        m_toolBar->checkBarButton(tag);
    // Runs also when the focus moves between the fields while the keyboard is up, so the panel
    // goes straight from one lift to the other.
    moveViewForTag(tag);
}

void LoginViewController::moveViewForTag(int tag)
{
    // raisedTop() answers 0 for other tags, which would lower the panel, so they are turned away
    // first.
    if (tag != AccountTag && tag != PasswordTag)
        return;
    const QRect current = ui::frame(m_panel);
    // The top is absolute, not added to the current one, so repeated calls for the same field do
    // not lift the panel further.
    const QRect target(current.x(), raisedTop(tag, screenHeight()), current.width(), current.height());
    ui::animate(RaiseSeconds, [this, target] { ui::setFrame(m_panel, target); });
}

void LoginViewController::dismissKeyboard()
{
    // Read before the focus is cleared, since losing the focus may lead back here through
    // editingEnded and reset the flag.
    const bool hadKeyboard = m_keyboardShown;
    for (QLineEdit *field : {m_accountTextField, m_passwordTextField})
        if (field && field->hasFocus())
            field->clearFocus();
    if (hadKeyboard)
        keyboardWillHide();
    const QRect rest(0, 0, m_panel->width(), screenHeight());
    // No animation when the panel is already at rest, so callers need not know whether the
    // keyboard is up.
    if (ui::frame(m_panel) != rest)
        ui::animate(LowerSeconds, [this, rest] { ui::setFrame(m_panel, rest); });
}

void LoginViewController::TFAnimateView(quint64 tag)
{
    // Moves the panel only; the tag has to be that of one of the two fields to have an effect.
    moveViewForTag(int(tag));
}

void LoginViewController::TFDonePressed()
{
    dismissKeyboard();
}

// ---- the sign-in model ----

void LoginViewController::LBRequestStart()
{
    showProgressDefaultText();
}

void LoginViewController::LBRequestFinished()
{
    dismissProgress();
}

void LoginViewController::LBRequestFaild()
{
    dismissProgress();
}

// Puts the WeChat token into the root user once the sign-in has been answered. The root user is
// fetched anew because it may be another object by then, and the type check keeps an earlier
// WeChat token out of an account signed in another way.
void LoginViewController::keepWeiXinAccessToken()
{
    if (m_registerType == WeixinType && !m_weiXinAccessToken.isEmpty())
        LoginBase::getRootLoginUser()->weiXinAccessToken = m_weiXinAccessToken;
}

void LoginViewController::LBLoginInto(const QMXUser &)
{
    keepWeiXinAccessToken();
    if (RootController *root = getRootController())
        root->setHomeRefresh(true);
    // Any non-empty text under this flag counts as introduced and leads home; a missing one leads
    // to the introduction.
    const bool introduced = !platform::UserDefaults::standard().string(FriendImpressionFlag).isEmpty();
    pageToViewControllerForName(introduced ? welcome::HomeScreen : welcome::IntroductionScreen);
}

void LoginViewController::LBFristLoginHasID(const QMXUser &)
{
    // Unlike LBFristLogin(), this path goes on without fetching a profile.
    keepWeiXinAccessToken();
    pageToViewControllerForName(welcome::AddMyStockScreen);
}

void LoginViewController::LBFristLogin(const QMXUser &)
{
    // Has to come before fetchProfile(), which hands the root user to the WeChat model.
    keepWeiXinAccessToken();
    // A phone account the server does not know goes to the profile step of the registration; a
    // third-party account's profile is fetched first.
    if (m_registerType == PhoneType)
        pageToViewControllerForName(MyInformationScreen);
    else
        fetchProfile();
}

void LoginViewController::LBLoginOut()
{
    // The sign-in model has shown its message.
}

// ---- the other sign-in ways ----

void LoginViewController::weiXinLoginStart(const QMXUser *)
{
}

void LoginViewController::weiXinLoginFinish(const std::shared_ptr<QMXUser> &user)
{
    if (!user)
        return;
    // Kept aside because loginByType() takes only the account and the secret;
    // keepWeiXinAccessToken() adds it again after the answer.
    m_weiXinAccessToken = user->weiXinAccessToken;
    if (m_loginBase)
        m_loginBase->loginByType(WeixinType, user->userAccount, user->password, 1);
}

void LoginViewController::sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &user)
{
    // The account and the secret come in the user that the Weibo object filled; without a user no
    // request is made.
    if (user && m_loginBase)
        m_loginBase->loginByType(WeiboType, user->userAccount, user->password, 1);
}

void LoginViewController::sinaweiboLogInDidCancel()
{
    showToast(CancelledText);
}

void LoginViewController::sinaweiboLogInDidFailWithError()
{
    showToast(WeiboFailedText);
}

void LoginViewController::sinaweiboAccessTokenInvalidOrExpired()
{
    showToast(WeiboTokenText);
}

void LoginViewController::tencentDidLogin()
{
    // The app's sign-in passes no values, so they are read from the shared session. The web
    // sign-in calls the other overload directly.
    if (m_qqLogin)
        tencentDidLogin(m_qqLogin->openId(), m_qqLogin->accessToken());
}

void LoginViewController::tencentDidLogin(const QString &openId, const QString &accessToken)
{
    // Both QQ paths meet here, so the type is set again: the web result is handed over later, when
    // the screen reappears. The open id serves as the account and the access token as the secret.
    m_registerType = QQType;
    if (m_loginBase)
        m_loginBase->loginByType(QQType, openId, accessToken, 1);
}

void LoginViewController::tencentDidNotLogin(bool)
{
    // The flag is ignored, so every sign-in that was not completed shows the same message.
    showToast(CancelledText);
}

void LoginViewController::tencentDidNotNetWork()
{
    showToast(QQNetworkText);
}

void LoginViewController::tencentDidLogout()
{
}

void LoginViewController::setControlsEnabled(bool enabled)
{
    // The ways are switched by mouse transparency, which keeps their look, while the login button
    // and the fields are really disabled. The back, register and forgotten-password buttons are
    // not in either list and stay usable.
    for (QWidget *view : {m_weixinView, m_qqView, m_sinawbView})
        if (view)
            view->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled || view->isHidden());
    for (QWidget *control : std::initializer_list<QWidget *>{m_loginBtn, m_accountTextField, m_passwordTextField})
        if (control)
            control->setEnabled(enabled);
}

void LoginViewController::fetchProfile()
{
    // Set before anything else, so a keyboard that closes during the fetch does not switch the
    // ways on again in setOtherWaysTouchable().
    m_fetchingProfile = true;
    m_indicatorLabel->setText(FetchingText);
    m_indicator->startAnimating();
    setControlsEnabled(false);
    // The root user carries the new account and its secret (the sign-in model put them there).
    const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
    // The type chosen at the press picks the model. A type without a model falls to the last
    // branch, which ends the waiting state at once, so the screen does not stay locked.
    if (m_registerType == WeiboType && m_wbModel)
        m_wbModel->reqSinaUserInfo(user);
    else if (m_registerType == QQType && m_toModel)
        m_toModel->reqTencentQQUserInfo(user);
    else if (m_registerType == WeixinType && m_wxModel)
        m_wxModel->reqWeiXinUserInfo(user);
    else
        registerBaseHttpFailed();
}

void LoginViewController::registerBaseHttpFinished(const std::shared_ptr<QMXUser> &user)
{
    m_fetchingProfile = false;
    m_indicator->stopAnimating();
    m_indicatorLabel->clear();
    // The registration step reads the prefilled root user.
    if (user && user != LoginBase::getRootLoginUser())
        LoginBase::setRootLoginUser(user);
    // The root user is replaced before this, since the next screen reads it. The controls are
    // switched on again as well, so the form works if the user comes back.
    pageToViewControllerForName(MyInformationScreen);
    setControlsEnabled(true);
}

void LoginViewController::registerBaseHttpFailed()
{
    m_fetchingProfile = false;
    m_indicator->stopAnimating();
    // The message takes the place of the progress text and stays until the screen disappears or a
    // new fetch begins. With the controls on again, pressing a sign-in way starts over.
    m_indicatorLabel->setText(FetchFailedText);
    setControlsEnabled(true);
}
