/*
 * Lets the user edit an invitation, enter a number and send the invitation there as a text
 * message. A press on send checks the number and asks the server for an invite address through
 * requestInviteUrl(); requestFinished() then opens the composer with the text and that address
 * joined. m_request marks a pending request and blocks a second one. requestInviteUrl(),
 * presentComposer() and showNoSmsAlert() work on the owner or screen passed in and touch no
 * member. Keyboard notifications and a tap recognizer move the scroll view and drop the focus.
 */
#include "friends/InviteIndexViewController.h"

#include "account/RAJudgement.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "friends/CappedPictureView.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/AlertView.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollView.h"
#include "platform/Services.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QString InviteIndexViewController::recommendation()
{
    return QStringLiteral("这个“溪石港”手机软件很好用，以后我们可以在上面交流股票、基金等投资，推荐你注册安装一个！");
}

QString InviteIndexViewController::prefilledText(const QString &name)
{
    // Both parts are filled in by one arg() call, so a name that itself contains "%2" stays as
    // typed; chained calls would replace that as well.
    return QStringLiteral("我是%1，%2！").arg(name, recommendation());
}

QString InviteIndexViewController::messageBody(const QString &text, const QVariant &url)
{
    // Nothing is put between the base address and url, so the two have to fit together as they
    // are; a missing url adds nothing.
    return text + QStringLiteral("网址:") + NetWorkManage::getApiBaseUrl() + url.toString();
}

QPointer<QObject> InviteIndexViewController::requestInviteUrl(QObject *owner, const QString &userId,
                                                              std::function<void(const QVariant *reply)> done)
{
    // done gets the reply as a pointer to the callback's argument, to be used during the call
    // only; null stands for failure. The server receives the standard recommendation, not the text
    // the user has edited.
    QPointer<QObject> request = NetWorkManage::shareSingleNetWork()
                                    ->getMessageInviteUrl(
                                        owner, userId, recommendation(), [done](const QVariant &reply) { done(&reply); },
                                        [done](const QMXHttpError &) { done(nullptr); })
                                    .data();
    // Without a request object the failure is reported here, so done has already run when this
    // function returns null.
    if (!request)
        done(nullptr);
    return request;
}

void InviteIndexViewController::showNoSmsAlert(QWidget *host)
{
    auto *alert = new ui::AlertView(QStringLiteral("提示信息"), QStringLiteral("该设备不支持短信功能"),
                                    QStringLiteral("确定"), {}, host);
    alert->setObjectName(QStringLiteral("noSmsAlert"));
    alert->show();
}

void InviteIndexViewController::presentComposer(QMXBaseViewController *screen, const QStringList &recipients,
                                                const QString &body, QWidget *toastView, std::function<void()> sent)
{
    platform::SmsComposer &composer = platform::Services::smsComposer();
    if (!composer.canSendText()) {
        showNoSmsAlert(screen);
        return;
    }
    // The screen or the view may be deleted while the composer is open; the guarded pointers then
    // turn null.
    QPointer<QMXBaseViewController> guard(screen);
    QPointer<QWidget> view(toastView);
    composer.present(recipients, body, screen, screen, [guard, view, sent](platform::SmsResult result) {
        // This test protects sent as well: the callback given by requestFinished() captures the
        // screen and must not run after it is gone.
        if (!guard)
            return;
        QString text;
        switch (result) {
        case platform::SmsResult::Sent:
            text = QStringLiteral("发送成功");
            if (sent)
                sent();
            break;
        case platform::SmsResult::Failed:
            text = QStringLiteral("发送失败");
            break;
        case platform::SmsResult::Cancelled:
            text = QStringLiteral("取消了发送");
            break;
        case platform::SmsResult::NotAvailable:
            // This case has an alert of its own, so it returns and skips the toast.
            showNoSmsAlert(guard);
            return;
        }
        // A null view means that none was given or that it has since been deleted; the toast then
        // goes to the screen itself.
        if (view)
            guard->showToastCenterInView(text, view);
        else
            guard->showToastCenter(text);
    });
}

InviteIndexViewController::InviteIndexViewController() = default;

InviteIndexViewController::~InviteIndexViewController()
{
    // The handlers capture this; removing them here covers a screen destroyed without
    // viewWillDisappear().
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void InviteIndexViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("短信邀请"), friends::colors::profileBackground);
    connect(bar.back, &QPushButton::clicked, this, [this] { backButtonPress(); });
    QPushButton *send = bar.addRightButton(QStringLiteral("发送"));
    send->setObjectName(QStringLiteral("sendButton"));
    connect(send, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    // The content is exactly as large as the visible area, so at rest there is nothing to scroll;
    // keyboardWillShow() moves it by setting the offset.
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, phoneRectScreen().height() - top));
    QWidget *content = m_scrollView->contentView();

    auto *caption = new QLabel(QStringLiteral("邀请短信内容（可修改）"), content);
    caption->setFont(ui::systemFont(14));
    ui::setTextColor(caption, friends::colors::profileCaption);
    caption->setGeometry(12, 10, 296, 22);
    m_growingTextView = HPGrowingTextView::fromLayout(QRect(10, 36, 300, 136), content);
    m_growingTextView->setObjectName(QStringLiteral("growingTextView"));
    m_growingTextView->setFont(ui::systemFont(15));
    m_growingTextView->setPlaceHolder(QStringLiteral("输入内容..."));
    m_growingTextView->setBackgroundImage(platform::Bundle::image(QStringLiteral("FF_bg_inviteFriend_content")));
    m_lableCount = new QLabel(content);
    m_lableCount->setObjectName(QStringLiteral("lableCount"));
    m_lableCount->setGeometry(10, 176, 300, 18);
    m_lableCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lableCount->setFont(ui::systemFont(12));
    m_growingTextView->setTextCountLabel(m_lableCount);
    m_growingTextView->setMaxTextLimitCount(TextLimit);
    const QMXUser *me = user();
    // Without a user the name is empty and the text begins "我是，".
    m_growingTextView->setText(prefilledText(me ? me->name : QString()));

    auto *numberCaption = new QLabel(QStringLiteral("对方的手机号码"), content);
    numberCaption->setFont(ui::systemFont(14));
    ui::setTextColor(numberCaption, friends::colors::profileCaption);
    numberCaption->setGeometry(12, 204, 296, 22);
    auto *ivInputTextBg = new CappedPictureView(QStringLiteral("qmxpublic_bg_white_bar"), 160, 25, content);
    ivInputTextBg->setObjectName(QStringLiteral("ivInputTextBg"));
    ivInputTextBg->setGeometry(10, 230, 220, 44);
    m_phoneTextField = new QLineEdit(content);
    m_phoneTextField->setObjectName(QStringLiteral("phoneTextField"));
    m_phoneTextField->setPlaceholderText(QStringLiteral("请输入手机号码"));
    m_phoneTextField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phoneTextField->setFont(ui::systemFont(16));
    m_phoneTextField->setFrame(false);
    m_phoneTextField->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;}"));
    // The frameless, transparent field sits inside the picture: the picture covers x 10 to 230 and
    // y 230 to 274, the field x 20 to 220 and y 232 to 272.
    m_phoneTextField->setGeometry(20, 232, 200, 40);
    auto *contacts = new QPushButton(QStringLiteral("通讯录"), content);
    contacts->setObjectName(QStringLiteral("contactButton"));
    contacts->setFont(ui::systemFont(15));
    contacts->setGeometry(240, 230, 70, 44);
    contacts->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:5px;}"
                                           "QPushButton:pressed{background:%3;}")
                                .arg(ui::colors::css(friends::colors::addKey), ui::colors::css(ui::colors::white),
                                     ui::colors::css(friends::colors::addKey.darker(120))));
    connect(contacts, &QPushButton::clicked, this, [this] { contactButtonClicked(); });

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &) {
        keyboardWillShow();
    });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &) {
        keyboardWillHide();
    });
    m_observing = true;
    // A tap on the free area lowers the keyboard; the tap still reaches what lies under it.
    auto *tap = new ui::TapGestureRecognizer;
    tap->setCancelsTouchesInView(false);
    // A tap on either field is no tap on the free area: the field takes the typing it asks for.
    tap->setShouldReceiveTouch([this](QWidget *hit, QPoint) {
        // The widget hit may be a child inside a field, so descendants count as the field too.
        for (const QWidget *field : {static_cast<QWidget *>(m_growingTextView), static_cast<QWidget *>(m_phoneTextField)}) {
            if (hit && field && (hit == field || field->isAncestorOf(hit)))
                return false;
        }
        return true;
    });
    tap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Recognized)
            keyboardWillHide();
    });
    tap->addTo(m_scrollView);
}

void InviteIndexViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // Once the screen starts to leave, a keyboard notification no longer moves it; the flag keeps
    // a repeated call from removing the observer again.
    if (m_observing) {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        m_observing = false;
    }
}

void InviteIndexViewController::keyboardWillShow()
{
    // Only typing in the message text lifts the content, by KeyboardLift.
    if (m_growingTextView->isFirstResponder())
        m_scrollView->setContentOffset(QPointF(0, KeyboardLift), true);
}

void InviteIndexViewController::keyboardWillHide()
{
    // Runs for the hide notification and for a tap on the free area alike, so it both scrolls back
    // and drops the focus.
    m_scrollView->setContentOffset(QPointF(0, 0), true);
    backgroudClicked();
}

void InviteIndexViewController::backgroudClicked()
{
    if (m_growingTextView->isFirstResponder())
        m_growingTextView->resignFirstResponder();
    m_phoneTextField->clearFocus();
}

void InviteIndexViewController::rightButtonClicked()
{
    backgroudClicked();
    // Asked before anything else, so that a device without text messages costs no server request.
    if (!platform::Services::smsComposer().canSendText()) {
        showNoSmsAlert(this);
        return;
    }
    const QString phone = m_phoneTextField->text();
    // An empty field gets its own toast; any other text the checker refuses is called invalid.
    if (phone.isEmpty()) {
        showToastCenter(QStringLiteral("请输入手机号码"));
        return;
    }
    // The checker without a delegate shows nothing itself.
    RAJudgement judgement;
    if (!judgement.judgePhoneNum(phone)) {
        showToastCenter(QStringLiteral("不是有效的手机号码"));
        return;
    }
    // A request is still pending: a second press starts nothing and leaves the progress display as
    // it is.
    if (m_request)
        return;
    showProgressDefaultText();
    const QMXUser *me = user();
    m_request = requestInviteUrl(this, me ? me->userId : QString(), [this](const QVariant *reply) { requestFinished(reply); });
}

void InviteIndexViewController::requestFinished(const QVariant *reply)
{
    // Takes down the progress display that rightButtonClicked() put up, on success and failure
    // alike; clearing m_request then allows the next send.
    dismissProgress();
    m_request = nullptr;
    // The null test has to come first, since *reply is read right after it.
    if (!reply || !QMXBaseParserJson::parseBaseIsOk(*reply)) {
        showToastCenter(FailedText);
        return;
    }
    const QString phone = m_phoneTextField->text();
    // The clearing callback runs only on Sent, so after a failed or cancelled message the number
    // stays for another try.
    presentComposer(this, {phone}, messageBody(m_growingTextView->text(), reply->toMap().value(QStringLiteral("url"))),
                    nullptr, [this] { m_phoneTextField->clear(); });
}

void InviteIndexViewController::contactButtonClicked()
{
    // The same test as for sending: without text messages the contacts page is not opened.
    if (!platform::Services::smsComposer().canSendText()) {
        showNoSmsAlert(this);
        return;
    }
    pagePresentModalViewControllerForName(QStringLiteral("ContactsController"));
}
