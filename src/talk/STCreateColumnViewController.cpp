/*
 * Builds the form for a new talk column, checks what was typed and sends it with the logo as one
 * create request. The controls sit on m_content, apart from the title bar, so the form can slide
 * up for the keyboard. m_bCanIssue is the lock between a press and its outcome:
 * createColumnButtonPressed takes it, and a refusal or failure gives it back. A created column's
 * id goes into the shared StockTalkDict before the next page opens.
 */
#include "talk/STCreateColumnViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "core/UIImageSize.h"
#include "paper/PaperTitleBar.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/TalkFormParts.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"
#include "text/HPGrowingTextView.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

STCreateColumnViewController::STCreateColumnViewController() = default;

STCreateColumnViewController::~STCreateColumnViewController()
{
    // The observers registered in viewDidLoad capture this, so they must be gone before the screen
    // is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void STCreateColumnViewController::viewDidLoad()
{
    const int width = ui::metrics::screenWidth;
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setGeometry(0, 0, width, ui::Window::mainScreenBounds().height());
    // The filter turns a tap on the form's free area into closing the keyboard; see eventFilter.
    m_content->installEventFilter(this);

    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(Title);
    ui::setTag(bar.back, ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { backgroundButtonPressed(); });
    // The title bar stays where it is while the form moves up for the keyboard.
    m_titleBar = bar.bar;

    const int top = ui::metrics::titleBarHeight + 20;
    m_btnColumnImage = new QPushButton(m_content);
    m_btnColumnImage->setObjectName(QStringLiteral("btnColumnImage"));
    m_btnColumnImage->setGeometry(20, top, 80, 80);
    m_btnColumnImage->setIconSize(QSize(80, 80));
    // Only the button shows the default picture here. m_coloumnImage stays null until the user
    // picks a logo or a create request needs one.
    m_btnColumnImage->setIcon(QPixmap::fromImage(CommonUtil::bundleImage(DefaultLogo)));
    m_btnColumnImage->setFlat(true);
    connect(m_btnColumnImage, &QPushButton::clicked, this, [this] { chooseColumnImageButtonPressed(); });
    QLabel *logoHint = makeTalkLabel(m_content, QRect(20, top + 82, 80, 20), 12, talk::colors::caption, Qt::AlignCenter);
    logoHint->setText(QStringLiteral("点击更换图标"));

    QLabel *nameCaption = makeTalkLabel(m_content, QRect(112, top + 4, 188, 22), 14, talk::colors::caption);
    nameCaption->setText(QStringLiteral("栏目名称"));
    m_tvColumnName = talkform::oneLineField(m_content, QRect(110, top + 32, 190, 40), QStringLiteral("tvColumnName"),
                                            NamePlaceholder, talk::colors::caption);

    QLabel *introCaption = makeTalkLabel(m_content, QRect(20, top + 112, 280, 22), 14, talk::colors::caption);
    introCaption->setText(QStringLiteral("栏目介绍"));
    m_tvColumnIntro = HPGrowingTextView::fromLayout(QRect(20, top + 138, 280, 116), m_content);
    m_tvColumnIntro->setObjectName(QStringLiteral("tvColumnIntro"));
    m_tvColumnIntro->setPlaceHolder(IntroPlaceholder);
    m_wordCountLabel = makeTalkLabel(m_content, QRect(180, top + 256, 120, 20), 12, talk::colors::caption,
                                     Qt::AlignRight | Qt::AlignVCenter);
    m_wordCountLabel->setObjectName(QStringLiteral("wordCountLabel"));
    m_tvColumnIntro->setTextCountLabel(m_wordCountLabel);
    m_tvColumnIntro->setMaxTextLimitCount(IntroLimit);
    talkform::styleField(m_tvColumnIntro, 100, 25, talk::colors::caption);
    // The count sits under the box as the box was laid out.
    const int introBottom = m_tvColumnIntro->geometry().bottom() + 1;
    m_wordCountLabel->move(m_wordCountLabel->x(), introBottom + 2);

    m_btnCreate = new QPushButton(m_content);
    m_btnCreate->setObjectName(QStringLiteral("btnCreate"));
    m_btnCreate->setGeometry(20, introBottom + 34, 280, 40);
    PaperTitleBar::setPictureKey(m_btnCreate, CreateTitle, QStringLiteral("stock_talk_btn4"), talk::colors::buttonText);
    connect(m_btnCreate, &QPushButton::clicked, this, [this] { createColumnButtonPressed(); });

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &) { keyboardWillShow(); });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &) { keyboardWillHide(); });
    // The form slides to a negative y when the keyboard opens; the bar must lie above it or the
    // form would cover the title and the back button.
    m_titleBar->raise();
    StockTalkBaseVC::viewDidLoad();
}

bool STCreateColumnViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::MouseButtonRelease)
        backgroundPressed();
    // The tap is only observed, not consumed, so the base still gets the event.
    return StockTalkBaseVC::eventFilter(watched, event);
}

void STCreateColumnViewController::backgroundPressed()
{
    // Either field may hold the keyboard, so both give it up.
    m_tvColumnName->resignFirstResponder();
    m_tvColumnIntro->resignFirstResponder();
}

void STCreateColumnViewController::chooseColumnImageButtonPressed()
{
    backgroundPressed();
    talkform::chooseLogo(window(), this, [this](const QImage &image) { setColumnImage(image); });
}

void STCreateColumnViewController::setColumnImage(const QImage &image)
{
    // The picture is kept in full size; it is scaled to the upload size only when the request is
    // made.
    m_coloumnImage = image;
    m_btnColumnImage->setIcon(QPixmap::fromImage(image));
}

void STCreateColumnViewController::createColumnButtonPressed()
{
    backgroundPressed();
    // The trimmed texts go back into the fields, so the counts below, the request and what the
    // user sees all agree. A name of blanks alone becomes empty and is refused as such.
    m_tvColumnName->setText(talkform::trimmed(m_tvColumnName->text()));
    m_tvColumnIntro->setText(talkform::trimmed(m_tvColumnIntro->text()));
    const auto refuse = [this](const QString &text) { showToastCenter(text); };
    // A name counting 10 passes and 11 is refused; the introduction passes at 140 and is refused
    // at 141.
    if (m_tvColumnName->count() >= 11)
        return refuse(NameTooLong);
    if (m_tvColumnIntro->count() >= IntroLimit + 1)
        return refuse(IntroTooLong);
    // A text equal to the placeholder counts as no name.
    if (m_tvColumnName->count() == 0 || m_tvColumnName->text() == m_tvColumnName->placeHolder())
        return refuse(NameEmpty);
    if (m_tvColumnIntro->count() == 0)
        return refuse(IntroEmpty);
    // A press while a request is running is ignored without a toast.
    if (!m_bCanIssue)
        return;
    m_bCanIssue = false;
    showProgressDefaultText();
    // From here on the default picture is the chosen logo, also for a retry after a failure.
    if (m_coloumnImage.isNull())
        m_coloumnImage = CommonUtil::bundleImage(DefaultLogo);
    const QString me = Session::current().userId();
    const QString file = UIImageSize::createThumbImage(m_coloumnImage, me, QSizeF(LogoSide, LogoSide), false);
    // Without a picture file the request is not tried, and both cases end in
    // reqCreateColumnFailed, which clears the progress display and frees the lock. The list is
    // positional: user, name, introduction, file.
    const bool sent = !file.isEmpty() &&
                      StockTalkRoomRequests::shared().send(
                          this, StockTalkRoomRequests::CreateTalk,
                          {me, m_tvColumnName->text(), m_tvColumnIntro->text(), file},
                          [this](const QVariant &reply) { reqCreateColumnFinished(reply); },
                          [this] { reqCreateColumnFailed(); });
    if (!sent)
        reqCreateColumnFailed();
}

void STCreateColumnViewController::reqCreateColumnFinished(const QVariant &reply)
{
    dismissProgress();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        // Nothing was created, so the user may press again. Once the reply reports success, the
        // lock stays taken and this form cannot create a second column.
        m_bCanIssue = true;
        showToastCenter(Refused);
        return;
    }
    const QString id = QMXBaseParserJson::stringParser(reply.toMap(), QStringLiteral("talkId"));
    if (id.isEmpty()) {
        pageToOrBackWithName(QStringLiteral("StockTalkIndexVC"));
        showToastCenter(NoColumnId);
        return;
    }
    m_talkId = id;
    // Stored before the page change, so the id is already there when the column's page opens.
    putValueToParamDictionary(StockTalkDict, m_talkId, QStringLiteral("talkId"));
    showToastCenter(Created);
    pageToOrBackWithName(QStringLiteral("StockTalkMyInfoController"));
}

void STCreateColumnViewController::reqCreateColumnFailed()
{
    m_bCanIssue = true;
    dismissProgress();
    showToastCenter(NetworkFailed);
}

void STCreateColumnViewController::keyboardWillShow()
{
    // The name field sits high enough to stay visible, so the form moves only for the
    // introduction. As first laid out, the introduction box starts 158 below the title bar's foot;
    // moved by -140 it starts 18 below it.
    if (!m_tvColumnIntro->isFirstResponder())
        return;
    ui::animate(0.25, [this] { m_content->move(0, IntroKeyboardY); });
}

void STCreateColumnViewController::keyboardWillHide()
{
    // Runs for both fields; after editing the name the form is already at 0 and nothing moves.
    ui::animate(0.25, [this] { m_content->move(0, 0); });
}
