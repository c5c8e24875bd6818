/*
 * Lets a new user fill in name, sex and head picture and registers the account with them. The root
 * login user carries the data: it fills the screen, supplies the account fields of the request and
 * takes in the server's reply. One flag, m_bReqFinished, covers both the profile fetch and the
 * registration, so each handler that ends a request must set it again. A picture is first shrunk
 * on a worker thread and the request is then sent from the main thread; without one it is sent
 * directly. Keyboard notifications move the panel that holds the inputs.
 */
#include "account/RAMyInformation.h"

#include "account/LoginBase.h"
#include "account/LoginSQLModel.h"
#include "account/RegisterViews.h"
#include "core/MTADataStatistics.h"
#include "core/QMXBaseParserJson.h"
#include "core/UIImageSize.h"
#include "core/UserInfoSQL.h"
#include "core/UserParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

namespace {

const QString kMyInfoLoginScreen = QStringLiteral("LoginViewController");
const QString kMyInfoNextScreen = QStringLiteral("RAAddMyStock");
constexpr int kMyInfoHeadSide = 90;

void myInfoTrackNext(const QString &type)
{
    // Keyed by the account type; each value pairs the event name with its ClickType text. A type
    // outside the table, an empty one included, is not tracked.
    static const QHash<QString, QPair<QString, QString>> events{
        {QStringLiteral("mb"), {QStringLiteral("MTAPhoneRegOnClickNext"), QStringLiteral("(4-4-2)点击下一步按钮")}},
        {QStringLiteral("sinawb"), {QStringLiteral("MTAWeiboRegOnClickNext"), QStringLiteral("(3-3-2)点击下一步按钮")}},
        {QStringLiteral("qq"), {QStringLiteral("MTAQQRegOnClickNext"), QStringLiteral("(2-3-2)点击下一步按钮")}},
        {QStringLiteral("weixin"), {QStringLiteral("MTAWeiXinRegOnClickNext"), QStringLiteral("(1-3-2)点击下一步按钮")}},
    };
    const auto it = events.constFind(type);
    if (it != events.constEnd())
        MTADataStatistics::trackCustomKeyValueEvent(it->first, QVariantMap{{QStringLiteral("ClickType"), it->second}});
}

// The black 2-point rounded frame around the head picture.
class MyInfoHeadFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The whole rounded rectangle is filled, not stroked. The picture on top is inset by 2 on each
    // side (86 of 90), so only a thin edge of the fill stays visible.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(registerviews::colors::headBorder);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// %1 to %3 style the unchosen button and %4 and %5 the chosen one; %5 serves as both background
// and border, so the border vanishes into the fill.
QString sexButtonStyle()
{
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                          " font-size: 15px; }"
                          "QPushButton:checked { color: %4; background: %5; border-color: %5; }")
        .arg(ui::colors::css(ui::colors::textPressedOnDark), ui::colors::css(registerviews::colors::fieldBackground),
             ui::colors::css(registerviews::colors::fieldBorder), ui::colors::css(ui::colors::white),
             ui::colors::css(ui::colors::actionBlue));
}

} // namespace

RAMyInformation::RAMyInformation(QWidget *parent) : QMXBaseViewController(parent) {}

RAMyInformation::~RAMyInformation()
{
    // The observers registered in viewDidLoad capture a bare this, so they must be gone before the
    // screen is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The checker is a child object and is deleted only later, by the QObject base, when this
    // class's part is already destroyed; it must not call back by then. It is still null if
    // viewDidLoad never ran.
    if (m_judgement)
        m_judgement->setRaDelegate(nullptr);
}

// With the field's bottom at 220 and the keyboard's top at 200 the gap is -20, so the lift is 220
// + 50 - 200 = 70, which leaves exactly 50 between them. A gap of exactly 50 also gives 0.
int RAMyInformation::liftFor(int fieldBottom, int keyboardTop)
{
    if (keyboardTop - fieldBottom > KeyboardGap)
        return 0;
    return fieldBottom + KeyboardGap - keyboardTop;
}

void RAMyInformation::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    m_sex.clear();
    if (ui::Window *window = ui::Window::mainWindow())
        window->setStatusBarHidden(false);
    m_judgement = new RAJudgement(this);
    m_judgement->setRaDelegate(this);
    // The views must exist before malePressed() and setUserInfo(), which use the buttons and the
    // field without a null check.
    buildViews();
    malePressed();
    m_bReqFinished = true;

    // The end frame arrives in window coordinates; a notification without a duration animates for
    // 0.25 seconds.
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
        keyboardWillShow(n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect(),
                         n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey, 0.25).toDouble());
    });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &n) {
        keyboardWillHide(n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey, 0.25).toDouble());
    });

    const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
    // An empty id or "0" means there is no profile to ask for. In either case the record already
    // held fills the screen now, and a successful fetch fills it again later.
    if (!user->userId.isEmpty() && user->userId != QLatin1String("0"))
        getMyUserInfo(user->userId);
    setUserInfo(*user);
}

void RAMyInformation::buildViews()
{
    // Without a usable phone rectangle the width falls back to the standard metric and the height
    // to that of the main screen.
    const int w = phoneRectScreen().width() > 0 ? phoneRectScreen().width() : ui::metrics::screenWidth;
    const int h = phoneRectScreen().height() > 0 ? phoneRectScreen().height() : ui::Window::mainScreenBounds().height();
    registerviews::paintDark(this);

    // Everything below the title bar is a child of this panel, so moving the panel for the
    // keyboard moves it all together and the children keep their coordinates.
    m_veInfoBg = new QWidget(this);
    m_veInfoBg->setObjectName(QStringLiteral("veInfoBg"));
    m_veInfoBg->setGeometry(0, PanelBase, w, h - PanelBase);

    auto *hint = new QLabel(QStringLiteral("完善个人信息，让股友认识你"), m_veInfoBg);
    hint->setAlignment(Qt::AlignCenter);
    hint->setGeometry(0, 14, w, 20);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(ui::colors::css(ui::colors::textSecondaryOnDark)));

    auto *frame = new MyInfoHeadFrame(m_veInfoBg);
    frame->setObjectName(QStringLiteral("headFrame"));
    frame->setGeometry((w - kMyInfoHeadSide) / 2, 46, kMyInfoHeadSide, kMyInfoHeadSide);
    m_headImageView = new QMXImageAndDownFile(QRect(2, 2, kMyInfoHeadSide - 4, kMyInfoHeadSide - 4), frame);
    m_headImageView->setObjectName(QStringLiteral("headImageView"));
    m_headImageView->setCanGoFriendPage(false);
    // Created after the picture in the same frame, the transparent button lies over it and takes
    // the clicks for its whole area.
    auto *headButton = new QPushButton(frame);
    headButton->setObjectName(QStringLiteral("headButton"));
    headButton->setGeometry(0, 0, kMyInfoHeadSide, kMyInfoHeadSide);
    headButton->setFlat(true);
    headButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    headButton->setCursor(Qt::PointingHandCursor);
    connect(headButton, &QPushButton::clicked, this, &RAMyInformation::getInAlbum);
    auto *headHint = new QLabel(QStringLiteral("点击设置头像"), m_veInfoBg);
    headHint->setAlignment(Qt::AlignCenter);
    headHint->setGeometry(0, 46 + kMyInfoHeadSide + 6, w, 18);
    headHint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ui::colors::css(ui::colors::textSecondaryOnDark)));

    auto *nameBackground = new registerviews::StretchImageView(QStringLiteral("login_model_btn_background3"), 50, 15,
                                                                m_veInfoBg);
    nameBackground->setGeometry(20, 176, w - 40, 44);
    m_nameTextField = registerviews::makeField(m_veInfoBg, QStringLiteral("真实姓名（2-5个中文字符）"));
    m_nameTextField->setObjectName(QStringLiteral("nameTextField"));
    m_nameTextField->setGeometry(32, 176, w - 64, 44);
    // The filter is how focus on the field brings up the soft keyboard; see eventFilter().
    m_nameTextField->installEventFilter(this);
    connect(m_nameTextField, &QLineEdit::returnPressed, this, &RAMyInformation::backgroundViewTouchDown);

    m_maleBtn = new QPushButton(QStringLiteral("男"), m_veInfoBg);
    m_maleBtn->setObjectName(QStringLiteral("maleBtn"));
    m_femaleBtn = new QPushButton(QStringLiteral("女"), m_veInfoBg);
    m_femaleBtn->setObjectName(QStringLiteral("femaleBtn"));
    // Two equal buttons with margins of 20 and a gap of 12. For a width of 320 each is 134 wide:
    // the first starts at 20, the second at 166, and that one ends at 300.
    const int half = (w - 40 - 12) / 2;
    m_maleBtn->setGeometry(20, 234, half, 40);
    m_femaleBtn->setGeometry(20 + half + 12, 234, half, 40);
    for (QPushButton *b : {m_maleBtn, m_femaleBtn}) {
        b->setCheckable(true);
        b->setStyleSheet(sexButtonStyle());
        b->setCursor(Qt::PointingHandCursor);
    }
    connect(m_maleBtn, &QPushButton::clicked, this, &RAMyInformation::malePressed);
    connect(m_femaleBtn, &QPushButton::clicked, this, &RAMyInformation::femalePressed);

    m_nextBtn = registerviews::makeActionButton(m_veInfoBg, QStringLiteral("下一步"));
    m_nextBtn->setObjectName(QStringLiteral("nextBtn"));
    m_nextBtn->setGeometry(20, 296, w - 40, 44);
    connect(m_nextBtn, &QPushButton::clicked, this, &RAMyInformation::complete);

    m_titleBar = registerviews::makeTitleBar(this, w, QStringLiteral("个人信息"));
    m_leftBtn = registerviews::backButton(m_titleBar);
    m_leftBtn->setObjectName(QStringLiteral("leftBtn"));
    connect(m_leftBtn, &QPushButton::clicked, this, &RAMyInformation::goBackPressed);
    // The title bar stays outside the panel and on top, so a lifted panel slides beneath it.
    m_titleBar->raise();
}

// ---- showing ----

void RAMyInformation::setUserInfo(const QMXUser &user)
{
    m_headImageView->showHeadImageViewWithURL(user.headurl, false);
    // A server name such as "null" leaves the field empty, so the placeholder shows instead of the
    // word.
    m_nameTextField->setText(RAJudgement::isContainNull(user.name) ? QString() : user.name);
    // Any value other than "1", an empty one included, selects the female button.
    if (user.sex == QLatin1String("1"))
        malePressed();
    else
        femalePressed();
}

// A checkable button toggles itself when clicked, before this slot runs. Setting both states
// explicitly keeps the chosen one checked on a second press and makes the pair exclusive.
void RAMyInformation::malePressed()
{
    m_sex = QStringLiteral("1");
    m_maleBtn->setChecked(true);
    m_femaleBtn->setChecked(false);
}

void RAMyInformation::femalePressed()
{
    m_sex = QStringLiteral("0");
    m_femaleBtn->setChecked(true);
    m_maleBtn->setChecked(false);
}

// Runs half a second after a successful registration and puts the name and sex on the screen over
// those from the reply. It changes the record in memory and does not write it to the login table.
void RAMyInformation::update()
{
    const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
    user->name = m_nameTextField->text();
    user->sex = m_sex;
    setUserInfo(*user);
}

// ---- the profile ----

void RAMyInformation::getMyUserInfo(const QString &userId)
{
    // A call made while another request runs is dropped, not queued.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->getMyUserInfo(this, userId, &RAMyInformation::getMyUserInfoFinished,
                                                                 &RAMyInformation::getMyUserInfoFailed);
}

void RAMyInformation::getMyUserInfoFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    m_request.clear();
    const QVariant userValue = reply.toMap().value(QStringLiteral("user"));
    // Only a map counts as a profile; a missing "user" or one of another type falls through to the
    // error toast.
    if (userValue.metaType().id() == QMetaType::QVariantMap) {
        const std::shared_ptr<QMXUser> current = LoginBase::getRootLoginUser();
        // Parsing into a new record keeps old profile values from lingering. Account, password,
        // type and session are then copied from the current user, because the registration request
        // needs the first three and the login must keep its session.
        auto fresh = std::make_shared<QMXUser>();
        UserParser::parserMyInfoJson(userValue.toMap(), *fresh);
        fresh->userAccount = current->userAccount;
        fresh->password = current->password;
        fresh->type = current->type;
        fresh->sessionId = current->sessionId;
        LoginBase::setRootLoginUser(fresh);
        setUserInfo(*fresh);
        return;
    }
    const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("errmsg"));
    showToast(message.isEmpty() ? ProfileErrorText : message);
}

// Unlike a reply without a profile, which only shows a toast, a failed request leaves this screen
// for the login screen.
void RAMyInformation::getMyUserInfoFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    m_request.clear();
    showToastCenter(FetchFailedText);
    pageToOrBackWithName(kMyInfoLoginScreen);
}

// ---- the head picture ----

void RAMyInformation::getInAlbum()
{
    // The keyboard is put away first so that it does not stay up together with the sheet.
    backgroundViewTouchDown();
    auto *sheet = new ui::ActionSheet(SheetTitle, CancelTitle, QString(), {AlbumTitle, CameraTitle}, window());
    sheet->setObjectName(QStringLiteral("headSheet"));
    QPointer<RAMyInformation> self(this);
    // The choice arrives as the title of the button, so "取消" matches neither and does nothing. The
    // guarded pointer covers a sheet that outlives the screen.
    sheet->setChosenCallback([self](ui::ActionSheet &, const QString &key) {
        if (self && (key == AlbumTitle || key == CameraTitle))
            self->actionSheetClicked(key == AlbumTitle ? 0 : 1);
    });
    sheet->show();
}

void RAMyInformation::actionSheetClicked(int buttonIndex)
{
    if (buttonIndex != 0 && buttonIndex != 1)
        return;
    const platform::ImageSource source =
        buttonIndex == 0 ? platform::ImageSource::PhotoLibrary : platform::ImageSource::Camera;
    // A camera that is not there, a cancelled or failed pick: the picture stays as it was.
    QPointer<RAMyInformation> self(this);
    platform::Services::photoPicker().pickImage(
        source, window(), this,
        [self](const platform::PickResult &result) {
            if (self && result.picked() && !result.image.isNull())
                self->imagePicked(result.image);
        },
        2 * UploadSide);
}

void RAMyInformation::imagePicked(const QImage &image)
{
    // Kept apart from the image view because setUserInfo() may load another picture there; the
    // user's own pick still wins in uploadImage().
    m_pickedImage = image;
    m_headImageView->setImage(image);
}

QImage RAMyInformation::uploadImage() const
{
    if (!m_pickedImage.isNull())
        return m_pickedImage;
    // The sign-in service's picture once it has loaded over the placeholder.
    if (m_headImageView->imageName().isEmpty() && !m_headImageView->image().isNull())
        return m_headImageView->image();
    // A null image tells complete() to register without a file.
    return {};
}

// ---- registering ----

void RAMyInformation::complete()
{
    // The picture is taken here once. QImage shares its data and copies on write, so a later pick
    // cannot change what the worker is reading.
    const QImage headImage = uploadImage();
    const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
    // The choice on the screen is what is sent and kept, whatever the sign-in service said.
    user->sex = m_sex;
    // The name is judged before the busy flag, so a bad name gets its toast even while a request
    // runs.
    if (!m_judgement->judgeUserName(m_nameTextField->text()))
        return;
    if (!m_bReqFinished)
        return;
    showProgressDefaultText();
    // Cleared before the worker starts, not when the request leaves, so a second press while the
    // picture is being compressed is ignored.
    m_bReqFinished = false;
    m_leftBtn->setEnabled(false);
    myInfoTrackNext(user->type);
    if (headImage.isNull()) {
        sendRegistration(QString(), false);
        return;
    }
    // The upload file is drawn and compressed on a worker; the reply comes back to this screen
    // only while it lives.
    QPointer<RAMyInformation> self(this);
    QThreadPool::globalInstance()->start([self, headImage] {
        const QString fileName = UIImageSize::createThumbImage(headImage, QString(), QSizeF(UploadSide, UploadSide), false);
        // Posted to the application object because the screen may be destroyed before the worker
        // ends. The pointer is tested only inside the posted call, on the main thread, where
        // widgets are deleted, so it cannot go stale between test and use.
        QMetaObject::invokeMethod(qApp, [self, fileName] {
            if (self)
                self->sendRegistration(fileName, true);
        }, Qt::QueuedConnection);
    });
}

// Must run on the main thread, since it reads the text field. Two names are sent: the one typed
// here and the one the root user holds from the sign-in.
void RAMyInformation::sendRegistration(const QString &fileName, bool withFile)
{
    const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
    // A phone account's password is its digest already; a token goes as it is.
    const QString password = user->password;
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    if (withFile) {
        // A file that could not be made fails like a missing upload file.
        m_request = net->reqRegisterNewUserWithHead(this, user->userAccount, user->sex, m_nameTextField->text(),
                                                    password, user->name, user->type, fileName,
                                                    &RAMyInformation::reqRegisterNewUserFinished,
                                                    &RAMyInformation::reqRegisterNewUserFaild);
    } else {
        // The same fields without the file; both variants end in the same two handlers.
        m_request = net->reqRegisterNewUser(this, user->userAccount, user->sex, m_nameTextField->text(), password,
                                            user->name, user->type, &RAMyInformation::reqRegisterNewUserFinished,
                                            &RAMyInformation::reqRegisterNewUserFaild);
    }
}

void RAMyInformation::reqRegisterNewUserFinished(const QVariant &reply)
{
    // The screen is released before the reply is examined, so each way out below leaves it ready
    // for another try.
    m_leftBtn->setEnabled(true);
    dismissProgress();
    m_bReqFinished = true;
    m_request.clear();
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("message"));
        // The reason for a refusal is looked up under "message" first and under "errmsg" only if
        // that is empty.
        if (message.isEmpty())
            message = QMXBaseParserJson::stringParser(reply, QStringLiteral("errmsg"));
        showToastCenter(message);
        return;
    }
    const QVariant userValue = reply.toMap().value(QStringLiteral("user"));
    const QString newId = QMXBaseParserJson::stringParser(userValue, QStringLiteral("userId"));
    // The id names rows, keychain items and files: a reply without a plain number is no success.
    if (userValue.metaType().id() != QMetaType::QVariantMap || !UserInfoSQL::isValidUserId(newId)) {
        failRegistration();
        return;
    }
    const std::shared_ptr<QMXUser> user = LoginBase::getRootLoginUser();
    // Parsed onto the existing record rather than a new one, so account fields the parser does not
    // set survive.
    UserParser::parserMyInfoJson(userValue.toMap(), *user);
    const QString session = QMXBaseParserJson::stringParser(reply, QStringLiteral("sessionid"));
    // A reply without a session id leaves the one already held in place.
    if (!session.isEmpty())
        user->sessionId = session;
    // The login is stored and made the root user before the page changes, so the next screen
    // starts with the registered account.
    LoginSQLModel::insertLoginInfo(*user);
    LoginBase::setRootLoginUser(user);
    pageToViewControllerForName(kMyInfoNextScreen);
    // Passing this as the context drops the call if the screen is destroyed within the 500 ms.
    QTimer::singleShot(UpdateDelayMs, this, &RAMyInformation::update);
}

void RAMyInformation::reqRegisterNewUserFaild(const QMXHttpError &error)
{
    Q_UNUSED(error);
    m_request.clear();
    failRegistration();
}

// Shared end of a transport failure and of an accepted reply without a usable user. It restores
// the button, the display and the flag, so the user can press next again with the input intact.
void RAMyInformation::failRegistration()
{
    m_leftBtn->setEnabled(true);
    dismissProgress();
    m_bReqFinished = true;
    showProgressHUDCompleteMessage(SubmitFailedText, RetryLaterText, ErrorPicture);
}

void RAMyInformation::goBackPressed()
{
    pageToOrBackWithName(kMyInfoLoginScreen);
}

// ---- the keyboard ----

void RAMyInformation::backgroundViewTouchDown()
{
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    // The field may have the soft keyboard or just plain widget focus; the keyboard is asked to
    // resign in the first case and the focus is simply cleared in the second.
    if (keyboard.isFirstResponder(m_nameTextField))
        keyboard.resignFirstResponder(m_nameTextField);
    else if (m_nameTextField->hasFocus())
        m_nameTextField->clearFocus();
}

// Presses that no child widget accepts end up here, so touching the bare background closes the
// keyboard.
void RAMyInformation::mousePressEvent(QMouseEvent *event)
{
    backgroundViewTouchDown();
    QMXBaseViewController::mousePressEvent(event);
}

bool RAMyInformation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameTextField && event->type() == QEvent::FocusIn) {
        ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
        // Focus can return to a field that already owns the keyboard; the test avoids asking for
        // it twice.
        if (!keyboard.isFirstResponder(m_nameTextField))
            keyboard.becomeFirstResponder(m_nameTextField);
    }
    // The event is passed on, so the field still handles its own focus change.
    return QMXBaseViewController::eventFilter(watched, event);
}

// `top` is an absolute position in the parent, not a distance. Nothing is animated when the panel
// is already there.
void RAMyInformation::movePanelTop(int top, double seconds)
{
    const QRect current = ui::frame(m_veInfoBg);
    const QRect target(current.x(), top, current.width(), current.height());
    if (current != target)
        ui::animate(seconds, [this, target] { ui::setFrame(m_veInfoBg, target); });
}

void RAMyInformation::keyboardWillShow(const QRect &endFrameInWindow, double seconds)
{
    if (!m_veInfoBg || !window())
        return;
    // Mapped into the panel so that it compares directly with the field's geometry, which is in
    // panel coordinates.
    const int keyboardTop = m_veInfoBg->mapFrom(window(), endFrameInWindow.topLeft()).y();
    // QRect::bottom() is one less than top plus height: 176 + 44 - 1 = 219, hence the + 1 for the
    // true edge at 220.
    const int fieldBottom = m_nameTextField->geometry().bottom() + 1;
    const int lift = liftFor(fieldBottom, keyboardTop);
    // The lift counts from the panel's current place. A keyboard top at 200 in the panel moves it
    // from 64 to -6; once it rests there the same keyboard maps to 270, the gap is 50 and a
    // repeated notification adds nothing.
    if (lift > 0)
        movePanelTop(ui::frame(m_veInfoBg).y() - lift, seconds);
}

void RAMyInformation::keyboardWillHide(double seconds)
{
    // Returns to the fixed base rather than undoing the last lift, so several lifts in a row are
    // undone at once.
    movePanelTop(PanelBase, seconds);
}

// The checker is used here only for the name, so its progress and code callbacks keep their empty
// defaults.
void RAMyInformation::RAShowToast(const QString &text)
{
    showToastCenter(text);
}
