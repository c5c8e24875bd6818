/*
 * Runs a four-field sign-up form: input is checked on the device, the typed code goes to the
 * server, and a good reply fills the shared login user and opens the next screen. viewDidLoad
 * makes the checker, then the views, then the keyboard bar, since each later step relies on the
 * earlier ones. The checker and the bar report back through the delegate methods here. Focus
 * events pick the panel's height, and the end of editing returns it to rest. m_bReqFinished is the
 * lock that both reply handlers open again.
 */
#include "account/RAPhoneRegister.h"

#include "account/LoginBase.h"
#include "account/RegisterViews.h"
#include "account/SentCodeNote.h"
#include "core/CommonUtil.h"
#include "core/MTADataStatistics.h"
#include "core/QMXBaseParserJson.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Has to agree with the name under which registerRegistrationScreens adds the profile screen.
const QString kPhoneRegNextScreen = QStringLiteral("RAMyInformation");
const QString kPhoneRegFeedbackScreen = QStringLiteral("FeedbackListController");
constexpr int kPhoneRegRowLeft = 20;
constexpr int kPhoneRegRowHeight = 44;
constexpr int kPhoneRegBackgroundTag = 900; // + 1 .. 4 for the four rows

// The event name tells the reports apart; the readable label always goes in as the single property
// ClickType.
void phoneRegTrack(const QString &event, const QString &text)
{
    MTADataStatistics::trackCustomKeyValueEvent(event, QVariantMap{{QStringLiteral("ClickType"), text}});
}

} // namespace

RAPhoneRegister::RAPhoneRegister(QWidget *parent) : QMXBaseViewController(parent) {}

// Child objects are deleted by the base destructors, when this class's part is already gone, so a
// delegate left set could be called on a half-destroyed screen. Both pointers are still null if
// viewDidLoad never ran.
RAPhoneRegister::~RAPhoneRegister()
{
    // The checker goes with the screen (a child): its timer stops, its code request is cancelled.
    if (m_judgeMent)
        m_judgeMent->setRaDelegate(nullptr);
    if (m_toolBar)
        m_toolBar->setTfDelegate(nullptr);
}

// The raised tops cancel out most of the lower rows' offset. The password row starts at 172 in the
// panel: with the top at 64 - 96 = -32 it shows at 140. The repetition starts at 228 and, with the
// top at -96, shows at 132. -1 can serve as "leave it" because the real tops are 64, -32 and -96.
int RAPhoneRegister::panelTopForTag(int tag)
{
    switch (tag) {
    case PhoneTag:
    case CodeTag:
        return PanelBase;
    case PasswordTag:
        return PanelBase - 96;
    case Password2Tag:
        return PanelBase - 160;
    default:
        return -1;
    }
}

void RAPhoneRegister::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    m_bReqFinished = true;
    // The button slots use the checker without a null test, so it has to exist before buildViews
    // connects them.
    m_judgeMent = new RAJudgement(this);
    m_judgeMent->setRaDelegate(this);
    buildViews();
    m_toolBar = new TextFieldToolBar(this, 5, this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setAutoFillBackground(true);
    QPalette barPalette = m_toolBar->palette();
    barPalette.setColor(QPalette::Window, ui::colors::tabBarBackground);
    m_toolBar->setPalette(barPalette);
    m_toolBar->hide();
    // The bar stands on top of the keyboard while any of the fields has it; the keyboard going
    // away from the form, however it goes, brings the form back to rest.
    for (QLineEdit *field : {m_account, m_code, m_password, m_password2})
        ui::SoftKeyboard::shared().setInputAccessoryView(field, m_toolBar);
    // The keyboard object is shared and outlives this screen; passing this as the context makes Qt
    // drop the connection when the screen is destroyed.
    connect(&ui::SoftKeyboard::shared(), &ui::SoftKeyboard::editingEnded, this, [this](QWidget *field) {
        const auto isForm = [this](const QWidget *w) {
            return w && (w == m_account || w == m_code || w == m_password || w == m_password2);
        };
        // Going from one field to another also ends editing in the first. If the new first
        // responder is a form field, nothing is lowered; otherwise a step from the code to the
        // password would pull the panel back to 64 just as it should rise to -32.
        if (isForm(field) && !isForm(ui::SoftKeyboard::shared().firstResponder()))
            TFDonePressed();
    });
    phoneRegTrack(QStringLiteral("MTAPhoneRegToPhonePage"), QStringLiteral("(4-3-1)进入手机注册页面"));
}

void RAPhoneRegister::buildViews()
{
    // An empty screen rectangle falls back to the standard width and the main window's height, so
    // the layout below never works with a zero size.
    const int w = phoneRectScreen().width() > 0 ? phoneRectScreen().width() : ui::metrics::screenWidth;
    const int h = phoneRectScreen().height() > 0 ? phoneRectScreen().height() : ui::Window::mainScreenBounds().height();
    registerviews::paintDark(this);

    m_viewBackground = new QWidget(this);
    m_viewBackground->setObjectName(QStringLiteral("viewBackground"));
    m_viewBackground->setGeometry(0, PanelBase, w, h - PanelBase);

    m_hint = new QLabel(HintText, m_viewBackground);
    m_hint->setObjectName(QStringLiteral("hintLabel"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setGeometry(kPhoneRegRowLeft, 14, w - 2 * kPhoneRegRowLeft, 36);
    m_hint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ui::colors::css(ui::colors::textSecondaryOnDark)));

    const QStringList placeholders = {QStringLiteral("手机号码"), QStringLiteral("短信验证码"),
                                      QStringLiteral("密码（6-15位数字字母）"), QStringLiteral("再次输入密码")};
    QLineEdit **fields[] = {&m_account, &m_code, &m_password, &m_password2};
    // Rows are 44 high at a pitch of 56, so they start at 60, 116, 172 and 228 with gaps of 12.
    for (int i = 0; i < 4; ++i) {
        const int y = 60 + i * 56;
        // The code row gives up 112 for the button beside it: 104 for the button and 8 for the
        // gap. With a width of 320 the row runs from 20 to 188 and the button from 196 to 300.
        const int rowWidth = i == 1 ? w - 2 * kPhoneRegRowLeft - 112 : w - 2 * kPhoneRegRowLeft;
        auto *background = new registerviews::StretchImageView(FieldPicture, FieldPictureLeftCap, FieldPictureTopCap,
                                                                m_viewBackground);
        ui::setTag(background, kPhoneRegBackgroundTag + i + 1);
        background->setGeometry(kPhoneRegRowLeft, y, rowWidth, kPhoneRegRowHeight);
        // Created after its background, so it is stacked above it; the inset of 12 on both sides
        // keeps the text off the box's edge.
        QLineEdit *field = registerviews::makeField(m_viewBackground, placeholders.at(i));
        field->setGeometry(kPhoneRegRowLeft + 12, y, rowWidth - 24, kPhoneRegRowHeight);
        // Gives the tags 1 to 4 in row order. eventFilter and panelTopForTag depend on them, so
        // the order of the two arrays above must match the tag constants.
        ui::setTag(field, i + 1);
        field->installEventFilter(this);
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
        *fields[i] = field;
    }
    m_account->setObjectName(QStringLiteral("textFieldRegisterAccount"));
    // Input hints only choose the on-screen keyboard; they don't filter what is typed or pasted,
    // so the checker still has to judge the text.
    m_account->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_code->setObjectName(QStringLiteral("textFieldSecurityCode"));
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    // The sent code's words stay above the fields until the code has been typed in.
    m_codeNote = new SentCodeNote(m_hint, m_code, HintText);
    for (QLineEdit *secret : {m_password, m_password2}) {
        secret->setEchoMode(QLineEdit::Password);
        // Besides hiding the text, the hints ask the input method not to store it or offer it as a
        // prediction.
        secret->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    m_password->setObjectName(QStringLiteral("textFieldPassword"));
    m_password2->setObjectName(QStringLiteral("textFieldPassword2"));

    // The code button takes its colours from its palette: the checker sets the title colour.
    m_btnSecurityCode = new QPushButton(RAJudgement::RestTitle, m_viewBackground);
    m_btnSecurityCode->setObjectName(QStringLiteral("btnSecurityCode"));
    m_btnSecurityCode->setGeometry(w - kPhoneRegRowLeft - 104, 60 + 56, 104, kPhoneRegRowHeight);
    m_btnSecurityCode->setFlat(true);
    // A flat button doesn't paint its own background in most styles. Auto-fill does it with the
    // palette's Button colour, and that is what makes the separate disabled colour show.
    m_btnSecurityCode->setAutoFillBackground(true);
    QPalette codePalette = m_btnSecurityCode->palette();
    codePalette.setColor(QPalette::Button, ui::colors::actionBlue);
    codePalette.setColor(QPalette::Disabled, QPalette::Button, ui::colors::textSubdued);
    codePalette.setColor(QPalette::ButtonText, RAJudgement::restTitleColor());
    m_btnSecurityCode->setPalette(codePalette);
    m_btnSecurityCode->setCursor(Qt::PointingHandCursor);
    connect(m_btnSecurityCode, &QPushButton::clicked, this, &RAPhoneRegister::getSecurityCode);

    m_registerBtn = registerviews::makeActionButton(m_viewBackground, QStringLiteral("注册"));
    m_registerBtn->setObjectName(QStringLiteral("registerButton"));
    // The four row slots end at 60 + 4 * 56 = 284; the button follows 10 below, at 294.
    m_registerBtn->setGeometry(kPhoneRegRowLeft, 60 + 4 * 56 + 10, w - 2 * kPhoneRegRowLeft, 44);
    connect(m_registerBtn, &QPushButton::clicked, this, &RAPhoneRegister::confirmRegister);

    // Over the panel, so that a raised panel slides under it.
    m_titleBar = registerviews::makeTitleBar(this, w, QStringLiteral("手机注册"), QStringLiteral("反馈"));
    connect(registerviews::backButton(m_titleBar), &QPushButton::clicked, this, &RAPhoneRegister::goBackPressed);
    connect(registerviews::rightButton(m_titleBar), &QPushButton::clicked, this, &RAPhoneRegister::feedbackButtonClicked);
    m_titleBar->raise();
}

QWidget *RAPhoneRegister::textFieldsView()
{
    return m_viewBackground;
}

// ---- actions ----

void RAPhoneRegister::getSecurityCode()
{
    // A number that fails the check ends here: no request, no countdown and no tracking event.
    if (!m_judgeMent->judgePhoneNum(m_account->text()))
        return;
    // The button is handed over because the checker changes its look while the code is on its way.
    m_judgeMent->getSecurityCodeAndControlBtn(m_btnSecurityCode, m_account->text());
    if (m_account->hasFocus())
        m_account->clearFocus();
    phoneRegTrack(QStringLiteral("MTAPhoneRegReqCode"), QStringLiteral("(4-3-2)点击验证码按钮"));
}

void RAPhoneRegister::confirmRegister()
{
    // The tests stop at the first failure, so the number is judged before the code and the code
    // before the passwords, and later checks don't run.
    if (!m_judgeMent->judgePhoneNum(m_account->text()) || !m_judgeMent->judgeSecurityCode(m_code->text())
        || !m_judgeMent->judgePassword(m_password->text(), m_password2->text()))
        return;
    if (m_bReqFinished) {
        // Closed before the request is made, so that a second click while it runs sends nothing.
        // The two reply handlers and the branch for a null request open it again; a new way out of
        // the request must do so too.
        m_bReqFinished = false;
        showProgressDefaultText();
        m_request = NetWorkManage::shareSingleNetWork()->reqPhoneCodeVerify(
            this, m_code->text(), m_account->text(), &RAPhoneRegister::reqPhoneCodeVerifyFinished,
            &RAPhoneRegister::reqPhoneCodeVerifyFailed);
        if (!m_request) {
            // Nothing was sent: the screen is free again at once.
            m_bReqFinished = true;
            dismissProgress();
            showToastCenter(VerifyFailedText);
        }
    }
    // Counts each click that passed the checks, also one that sent nothing because a verification
    // was still running.
    phoneRegTrack(QStringLiteral("MTAPhoneRegOnClickPhoneReg"), QStringLiteral("(4-3-4)点击手机注册按钮"));
}

void RAPhoneRegister::goBackPressed()
{
    goBack();
}

void RAPhoneRegister::feedbackButtonClicked()
{
    pageToViewControllerForName(kPhoneRegFeedbackScreen);
}

void RAPhoneRegister::viewTouchDown()
{
    TFDonePressed();
}

// A plain QWidget ignores mouse presses, so one on the panel between the fields travels up to the
// screen and drops the keyboard too.
void RAPhoneRegister::mousePressEvent(QMouseEvent *event)
{
    viewTouchDown();
    QMXBaseViewController::mousePressEvent(event);
}

// ---- fields ----

bool RAPhoneRegister::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && ui::tag(field) >= PhoneTag && ui::tag(field) <= Password2Tag) {
        // Focus is watched here because QLineEdit has no signal for gaining it.
        if (event->type() == QEvent::FocusIn)
            textFieldDidBeginEditing(field);
    }
    // The event is only observed. Returning true for it would keep the field from handling its own
    // focus change.
    return QMXBaseViewController::eventFilter(watched, event);
}

void RAPhoneRegister::textFieldDidBeginEditing(QLineEdit *field)
{
    const int tag = ui::tag(field);
    TFAnimateView(quint64(tag));
    // buildViews installs the filter before viewDidLoad makes the bar, so the bar may still be
    // null here.
    if (m_toolBar)
        m_toolBar->checkBarButton(tag);
}

bool RAPhoneRegister::textFieldShouldReturn(QLineEdit *field)
{
    switch (ui::tag(field)) {
    case PhoneTag:
        m_account->setFocus();
        break;
    case CodeTag:
        m_code->setFocus();
        break;
    case PasswordTag:
        m_password->setFocus();
        break;
    case Password2Tag:
        m_password2->setFocus();
        break;
    case 5:
        confirmRegister();
        break;
    default:
        break;
    }
    return true;
}

// Moves only the top edge and keeps the size. A panel already in place starts no animation, so
// repeated calls, such as focus going from the number to the code, cost nothing.
void RAPhoneRegister::movePanelTo(int top, double seconds)
{
    const QRect current = ui::frame(m_viewBackground);
    const QRect target(0, top, current.width(), current.height());
    if (current == target)
        return;
    ui::animate(seconds, [this, target] { ui::setFrame(m_viewBackground, target); });
}

void RAPhoneRegister::TFAnimateView(quint64 tag)
{
    const int top = panelTopForTag(int(tag));
    if (top == -1)
        return;
    movePanelTo(top, RaiseSeconds);
}

// Clearing the focus can end editing and so call this again through the connection made in
// viewDidLoad. The inner call finds the field without focus, so the two don't chase each other.
void RAPhoneRegister::TFDonePressed()
{
    for (QLineEdit *field : {m_account, m_code, m_password, m_password2})
        if (field && field->hasFocus())
            field->clearFocus();
    if (m_toolBar)
        m_toolBar->hide();
    movePanelTo(PanelBase, LowerSeconds);
}

// ---- the checker ----

void RAPhoneRegister::RAShowToast(const QString &text)
{
    if (!text.isEmpty())
        showToastCenter(text);
}

// m_codeNote needs no null test: a code is asked for with a button that buildViews makes, and the
// note is made there before it.
void RAPhoneRegister::RASecurityCodeSent(const QString &message)
{
    m_codeNote->show(message);
}

// The checker's code request and the verification use the same progress display.
void RAPhoneRegister::RAShowHud()
{
    showProgressDefaultText();
}

void RAPhoneRegister::RAHideHud()
{
    dismissProgress();
}

// ---- the verification ----

void RAPhoneRegister::reqPhoneCodeVerifyFinished(const QVariant &reply)
{
    // Released before the reply is read, so that the form can be sent again whether the server
    // accepted or refused.
    m_bReqFinished = true;
    m_request.clear();
    dismissProgress();
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        // The server's own reason is preferred; the fixed text stands in when the reply has none.
        const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("message"));
        showToastCenter(message.isEmpty() ? VerifyFailedText : message);
        return;
    }
    const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
    user->userAccount = m_account->text();
    // Only the digest travels on: the profile step sends it as it is, the stored login keeps it.
    user->password = CommonUtil::getMD5(m_password->text());
    user->type = QStringLiteral("mb");
    // Stored before the page changes, so that the profile step finds the number, digest and type
    // already in place.
    LoginBase::setRootLoginUser(user);
    pageToViewControllerForName(kPhoneRegNextScreen);
    phoneRegTrack(QStringLiteral("MTAPhoneRegToUserPage"), QStringLiteral("(4-4-1)手机进入个人信息页面"));
}

// The way out when there is no reply to read: the same release as in the finished handler, then
// the fixed text. The typed fields stay as they are for another try.
void RAPhoneRegister::reqPhoneCodeVerifyFailed()
{
    m_bReqFinished = true;
    m_request.clear();
    dismissProgress();
    showToastCenter(VerifyFailedText);
}
