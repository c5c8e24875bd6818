/*
 * Lets the user write a feedback text and sends it together with a description of the device.
 * sendAction checks the text, sendFeedback starts the request, and sendFinished or sendFailed ends
 * it. m_requestIdle is false while a request is under way and blocks a second one. After a success
 * the screen stays locked until m_backTimer fires and returnAfterSend leaves it; after a failure
 * the send button works again.
 */
#include "home/FeedbackAddController.h"

#include "account/ProfileTitleBar.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "home/FeedbackDevice.h"
#include "home/FeedbackListController.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/NavigationController.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Window.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

FeedbackAddController::FeedbackAddController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    // Without this the window colour set in the palette below would not be painted for a child
    // widget.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::groupedTableBackground);
    setPalette(pal);
    const ProfileTitleBar bar =
        ProfileTitleBar::create(this, QStringLiteral("写反馈"), QStringLiteral("发送"), QStringLiteral("sendButton"));
    m_backButton = bar.back;
    m_sendButton = bar.right;
    connect(m_backButton, &QPushButton::clicked, this, [this] { backAction(); });
    connect(m_sendButton, &QPushButton::clicked, this, [this] { sendAction(); });

    m_textView = HPGrowingTextView::fromLayout(QRect(10, ui::metrics::titleBarHeight + 10, 300, 156), this);
    m_textView->setObjectName(QStringLiteral("feedbackText"));
    m_textView->setPlaceHolder(PlaceHolder);
    m_textView->setMaxTextLimitCount(kMaxLength);
    // The count under the box, so it never covers the text.
    auto *countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    // The box starts 10 below the title bar and is 156 high, so it ends at 166; the label at 170
    // leaves a gap of 4. Changing the box height means moving this too.
    countLabel->setGeometry(10, ui::metrics::titleBarHeight + 170, 300, 20);
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countLabel->setFont(ui::systemFont(12));
    m_textView->setTextCountLabel(countLabel);

    m_backTimer = new QTimer(this);
    // Single shot, so one success leads to one attempt to go back.
    m_backTimer->setSingleShot(true);
    m_backTimer->setInterval(kBackDelayMs);
    connect(m_backTimer, &QTimer::timeout, this, [this] { returnAfterSend(); });
}

FeedbackAddController::~FeedbackAddController() { m_backTimer->stop(); }

void FeedbackAddController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    m_textView->becomeFirstResponder();
}

void FeedbackAddController::mousePressEvent(QMouseEvent *event)
{
    // A tap on the background closes the keyboard.
    m_textView->resignFirstResponder();
    QMXBaseViewController::mousePressEvent(event);
}

void FeedbackAddController::sendAction()
{
    const QString text = m_textView->text();
    // A text equal to the placeholder is treated as nothing typed, even if the user entered those
    // very words.
    if (text.isEmpty() || text == PlaceHolder) {
        showToastCenter(EmptyText);
        return;
    }
    // The limit uses the text view's own count, not the string's length. A count of 140 is sent
    // and 141 is refused.
    if (m_textView->count() > kMaxLength) {
        showToastCenter(TooLongText);
        return;
    }
    sendFeedback(text);
}

void FeedbackAddController::sendFeedback(const QString &text)
{
    // The disabled button stops taps, but this method is public and can be called directly, so the
    // flag is checked as well.
    if (!m_requestIdle)
        return;
    m_requestIdle = false;
    m_sendButton->setEnabled(false);
    showProgressDefaultText();
    const QMXUser *u = user();
    // Feedback does not need a signed-in user; without one the id is sent empty.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqAddFeedBack(
        this, u ? u->userId : QString(), text, feedbackdevice::description(feedbackdevice::currentFacts()),
        &FeedbackAddController::sendFinished, [this](const QMXHttpError &) { sendFailed(); });
    // No request means no reply, so the failure is reported here; otherwise the flag would stay
    // false and block further sends.
    if (!sent)
        sendFailed();
}

void FeedbackAddController::sendFinished(const QVariant &reply)
{
    dismissProgress();
    m_requestIdle = true;
    // Undoes the lock of sendFeedback for both outcomes; the success path below disables the
    // button again.
    m_sendButton->setEnabled(true);
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showCompletion(FailedTitle, QString(), ErrorPicture);
        return;
    }
    showCompletion(ThanksTitle, ThanksDetail, SucceedPicture);
    // Set before the timer starts, so the mark is already there when this screen goes back.
    putValueToParamDictionary(FeedbackListController::FeedbackDict, true, FeedbackListController::IsNeedRefresh);
    // The text has been sent, so sending again and leaving by hand are both blocked while the
    // thanks are shown. A manual return would compete with the timed one.
    m_sendButton->setEnabled(false);
    m_backButton->setEnabled(false);
    setCanDragBack(false);
    m_backTimer->start();
}

void FeedbackAddController::sendFailed()
{
    dismissProgress();
    m_requestIdle = true;
    m_sendButton->setEnabled(true);
    showCompletion(FailedTitle, QString(), ErrorPicture);
}

void FeedbackAddController::showCompletion(const QString &title, const QString &detail, const QString &picture)
{
    m_lastPicture = picture;
    showProgressHUDCompleteMessage(title, detail, picture);
}

void FeedbackAddController::returnAfterSend()
{
    // Only while this screen is the one on top: a screen closed meanwhile is not popped again.
    ui::NavigationController *navigation = navigationController();
    // Popping while another screen is on top would close that screen instead of this one.
    if (!navigation || navigation->topViewController() != this)
        return;
    goBack();
}

void FeedbackAddController::backAction() { goBack(); }
