/*
 * Runs the landscape composer that shares a text and a picture to WeChat or Sina Weibo.
 * viewDidLoad builds the views and readArenaModel then fills them from the ArenaModel dictionary,
 * which also fixes the kind of share. Sending has two stages: text and picture first go out as the
 * user's own post, and ownPostDone then passes a link to that post on to WeChat or into a Weibo
 * status. Results arrive later, through the send chain's callbacks or the WeixinResp notification.
 * A Weibo share also needs the friend helper's login to have finished before it can be sent.
 */
#include "share/KLineShareToWeiboViewController.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/ScreenRegistry.h"
#include "platform/SoftKeyboard.h"
#include "platform/Window.h"
#include "share/ComposerChrome.h"
#include "share/LooseNotation.h"
#include "share/ShareSendChain.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "share/WeiboFriend.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int TitleBarHeight = 44;
constexpr int kKLineMargin = 10;
constexpr int PictureWidth = 160;

const QString FailedNetworkText = QStringLiteral("网速不给力，请检查网络！");

} // namespace

KLineShareToWeiboViewController::KLineShareToWeiboViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    setCanDragBack(false);
    // Until its view loads, the composer is the turned window: the screen's longer side wide.
    const QRect screen = ui::Window::mainScreenBounds();
    // Taking the longer side as the width gives the same result however the phone is held: a 320 x
    // 568 screen and a 568 x 320 one both make the composer 568 wide and 320 high.
    m_width = qMax(screen.width(), screen.height());
    m_height = qMin(screen.width(), screen.height());
    m_chain = new ShareSendChain(this);
}

KLineShareToWeiboViewController::~KLineShareToWeiboViewController()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The observers added in viewDidLoad capture this, so they have to be gone before the object
    // is.
    center.removeObserver(this);
}

// Compares the number as a double before any cast, so a fraction is not cut down to a WeChat kind.
// A missing value, a bool or a string, even one of digits, gives SinaWeibo.
int KLineShareToWeiboViewController::kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double kind = value.toDouble();
        if (kind == double(WeChatSession) || kind == double(WeChatTimeline))
            return int(kind);
        return SinaWeibo;
    }
    default:
        return SinaWeibo;
    }
}

// The upper bound that sendToWeiboAction puts on the text's count. It is separate from the limit
// readArenaModel gives the text view, which is 140 for WeChat and 100 for Weibo.
int KLineShareToWeiboViewController::maxCountForKind(int kind)
{
    return kind == WeChatSession || kind == WeChatTimeline ? 120 : 110;
}

// A non-empty string in publicChoice wins over the training flag; an empty string or a value of
// another type counts as no choice.
QString KLineShareToWeiboViewController::gobackScreen(const QVariant &publicChoice, bool training)
{
    if (publicChoice.typeId() == QMetaType::QString && !publicChoice.toString().isEmpty())
        return publicChoice.toString();
    return training ? QStringLiteral("KlinearenaMain") : QStringLiteral("KlinearenaResult");
}

QString KLineShareToWeiboViewController::textWithInsert(const QString &text, int location, const QString &insert)
{
    if (text.isEmpty())
        return insert;
    // The location is clamped to the text: inserting "[x]" into "abcd" at 2 gives "ab[x]cd", at 9
    // it is appended, and at -1 it goes in front.
    const int at = qBound(0, location, int(text.size()));
    return text.left(at) + insert + text.mid(at);
}

// ---- loading ----------------------------------------------------------------------------------------

void KLineShareToWeiboViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const QRect screen = phoneRectScreen();
    // An empty rectangle leaves the constructor's size in force. The size must be settled here,
    // because the frames below are computed from m_width and m_height.
    if (!screen.isEmpty()) {
        m_width = qMax(screen.width(), screen.height());
        m_height = qMin(screen.width(), screen.height());
    }
    resize(m_width, m_height);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    setPalette(pal);

    // The top argument keeps its default of 0, as the turned window has no status bar strip to
    // leave free.
    const composerchrome::TitleBar bar =
        composerchrome::makeTitleBar(this, m_width, QString(), QStringLiteral("返回"), QStringLiteral("发送"));
    m_titleLabel = bar.title;
    m_backBtn = bar.left;
    m_sendBtn = bar.right;
    connect(m_backBtn, &QPushButton::clicked, this, &KLineShareToWeiboViewController::backAction);
    connect(m_sendBtn, &QPushButton::clicked, this, &KLineShareToWeiboViewController::sendToWeiboAction);

    m_toolView = new WBToolView(this);
    // Placed before the text view is made, whose height is measured from this view's top edge.
    m_toolView->setGeometry(0, m_height - WBToolView::Height, m_width, WBToolView::Height);
    m_toolView->hideImageSelectBtn();
    m_toolView->hideVoteBtn(true);
    m_toolView->setWbtvDelegate(this);

    const int textTop = TitleBarHeight + kKLineMargin;
    // Three margins are taken off: left of the text, between text and picture, and right of the
    // picture. With a width of 568 the text is 378 wide and ends at 388, and the picture starts at
    // 398.
    m_textView = HPGrowingTextView::fromLayout(
        QRect(kKLineMargin, textTop, m_width - PictureWidth - 3 * kKLineMargin, m_toolView->y() - kKLineMargin - textTop), this);
    m_textView->setFont(ui::systemFont(15));
    m_textView->setBorderColor(ui::colors::separator, 0);
    HPGrowingTextViewDelegate textDelegate;
    textDelegate.growingTextViewDidEndEditing = [this](HPGrowingTextView *) { hideFacePanel(); };
    m_textView->setDelegate(std::move(textDelegate));

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
        keyboardWillShow(n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect(),
                         n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble());
    });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &n) {
        keyboardWillHide(n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble());
    });
    center.addObserver(this, WeixinResp, [this](const platform::Notification &n) {
        // A sign-in answer carries "Resp"; a message's answer its code under "data".
        if (n.userInfo.contains(QStringLiteral("data")))
            weixinResp(n.userInfo.value(QStringLiteral("data")).toInt());
    });

    m_pictureView = new QLabel(this);
    // Gives the picture the proportions of the composer: at 568 x 320 it is 160 * 320 / 568 = 90
    // high. The qMax keeps a zero width from causing a division by zero.
    const int pictureHeight = PictureWidth * m_height / qMax(1, m_width);
    m_pictureView->setGeometry(m_width - PictureWidth - kKLineMargin, textTop, PictureWidth, pictureHeight);
    m_pictureView->setScaledContents(true);
    m_pictureView->setStyleSheet(QStringLiteral("QLabel{border:1px solid %1;background:%2;}")
                                     .arg(ui::colors::css(ui::colors::separator),
                                          ui::colors::css(ui::colors::panelBackground)));

    m_facePanel = new WBFaceAutoAdaptView(QRect(0, FacePanelHiddenY, m_width, FacePanelHeight), this, this);
    // Has to follow the creation of the views, since it writes to the title, picture and text view
    // and, for WeChat, hides two tool keys and the face panel.
    readArenaModel();
    // The face panel was created later and so lies above the tool view until this call.
    m_toolView->raise();
}

void KLineShareToWeiboViewController::readArenaModel()
{
    const QVariantMap model = getModelDictionary(ArenaModel).toMap();
    const QVariant picture = model.value(ImageKey);
    // The picture may come as a QImage or a QPixmap. With any other type m_screenshot stays null,
    // and the picture view keeps its plain background.
    if (picture.typeId() == QMetaType::QImage)
        m_screenshot = picture.value<QImage>();
    else if (picture.typeId() == QMetaType::QPixmap)
        m_screenshot = picture.value<QPixmap>().toImage();
    if (!m_screenshot.isNull())
        m_pictureView->setPixmap(QPixmap::fromImage(m_screenshot));
    m_kind = kindOf(model.value(ShareTypeKey));

    if (m_kind == WeChatSession || m_kind == WeChatTimeline) {
        m_titleLabel->setText(m_kind == WeChatSession ? QStringLiteral("转发给微信好友") : QStringLiteral("转发到微信朋友圈"));
        m_textView->setMaxTextLimitCount(140);
        if (QLabel *count = m_textView->textCountLabel())
            count->hide();
        m_toolView->atBtn()->hide();
        m_toolView->faceBtn()->hide();
        m_facePanel->hide();
    } else {
        m_titleLabel->setText(QStringLiteral("分享到新浪微博"));
        // The helper is made only for a Weibo share; viewDidAppear and sendToWeiboAction test this
        // pointer before starting the login.
        m_weiboFriend = std::make_unique<WeiboFriend>(this);
        m_textView->setMaxTextLimitCount(100);
    }
    const QVariant training = model.value(TrainingKey);
    // Only a real bool counts: a number 1 or the string "true" leaves training off.
    m_training = training.typeId() == QMetaType::Bool && training.toBool();
    const QVariant text = model.value(TextKey);
    // The kind is used up once read, while picture and text stay in the dictionary until
    // backAction removes them.
    removeParamFromModelDictionary(ArenaModel, ShareTypeKey);
    m_textView->setText(text.typeId() == QMetaType::QString ? text.toString() : QString());
}

void KLineShareToWeiboViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // What follows runs at the first appearance only, so coming back to the composer does not
    // start the Weibo login again.
    if (m_appeared)
        return;
    m_appeared = true;
    m_textView->setLimitLabelFrameWithTextViewWidth(m_textView->width(), 100);
    if (m_kind == WeChatSession || m_kind == WeChatTimeline) {
        // Repeated after the label's frame was set above, so that WeChat shares show no count
        // whatever that call does to the label.
        if (QLabel *count = m_textView->textCountLabel())
            count->hide();
    }
    if (m_weiboFriend)
        m_weiboFriend->sinaLoginPressed();
}

// Opens the way for sendToWeiboAction, which until then only starts the login again. Nothing below
// sets the flag back.
void KLineShareToWeiboViewController::weiboFriendLoginFinish() { m_weiboLoginDone = true; }

// ---- faces, mentions, keyboard ----------------------------------------------------------------------

void KLineShareToWeiboViewController::WBTVBtnPressedByType(int type)
{
    if (type == 3) {
        // The caret is saved before the text view gives up the focus, because faces are inserted
        // at the saved place while the panel is open.
        const auto [location, length] = m_textView->selectedRange();
        m_caretLocation = location;
        m_caretLength = length;
        m_facePanel->show();
        // Giving up the focus ends editing, and the end of editing slides the face panel out.
        // showFacePanel therefore has to come after it, or the panel would be sent away again.
        m_textView->resignFirstResponder();
        showFacePanel();
    } else if (type == 2) {
        m_textView->resignFirstResponder();
        // The picker is made at its first use and kept, which lets its list of followed accounts
        // be asked for just once.
        if (!m_atFriends) {
            m_atFriends = std::make_unique<AtFriendsViewController>();
            m_atFriends->setDelegate(this);
        }
        m_atFriends->presentWithSuperView(this);
    }
}

void KLineShareToWeiboViewController::showFacePanel()
{
    m_facePanel->raise();
    // Raised second so that the tool view ends up above the panel; the animation then sets it
    // directly on the panel's upper edge.
    m_toolView->raise();
    ui::animate(0.3, [this] {
        ui::setFrame(m_facePanel, QRect(0, FacePanelShownY, m_width, FacePanelHeight));
        ui::setFrame(m_toolView, QRect(0, FacePanelShownY - WBToolView::Height, m_width, WBToolView::Height));
    });
}

void KLineShareToWeiboViewController::hideFacePanel()
{
    // Moves the panel alone; the tool view's place is set by showFacePanel and the two keyboard
    // handlers.
    ui::animate(0.3, [this] { ui::setFrame(m_facePanel, QRect(0, FacePanelHiddenY, m_width, FacePanelHeight)); });
}

void KLineShareToWeiboViewController::WBFaceAutoAdaptAddFaceForText(const QString &text)
{
    const QString current = m_textView->text();
    // The text may have become shorter since the caret was saved, so a location past its end is
    // pulled back to the end.
    const int location = m_caretLocation > current.size() ? int(current.size()) : m_caretLocation;
    m_textView->setText(textWithInsert(current, current.isEmpty() ? 0 : location, text));
    // Moves the saved caret behind the inserted face so that several taps keep their order: with
    // "abcd" and the caret at 2, "[x]" gives "ab[x]cd" and a caret of 5, where the next face goes.
    m_caretLocation = (current.isEmpty() ? 0 : location) + int(text.size());
}

void KLineShareToWeiboViewController::didSelectedOneLine(const QString &text)
{
    // A mention goes to the end of the text, not to the saved caret.
    m_textView->setText(m_textView->text() + text);
}

void KLineShareToWeiboViewController::keyboardWillShow(const QRect &frameEnd, double duration)
{
    // The keyboard's frame is taken as window coordinates and turned into the composer's own,
    // which differ when the composer does not start at the window's top. Without a window the
    // value is used as it is.
    const int keyboardTop = window() ? mapFrom(window(), frameEnd.topLeft()).y() : frameEnd.top();
    ui::animate(duration, [this, keyboardTop] {
        ui::setFrame(m_toolView, QRect(0, keyboardTop - WBToolView::Height, m_width, WBToolView::Height));
        const QRect text = ui::frame(m_textView);
        // The text view keeps its place and width and shrinks to end at the tool view's new top;
        // qMax stops the height from going negative when little room is left.
        m_textView->setFrame(QRect(text.x(), text.y(), text.width(), qMax(0, keyboardTop - WBToolView::Height - text.y())));
    });
}

void KLineShareToWeiboViewController::keyboardWillHide(double duration)
{
    hideFacePanel();
    ui::animate(duration, [this] {
        ui::setFrame(m_toolView, QRect(0, m_height - WBToolView::Height, m_width, WBToolView::Height));
        const QRect text = ui::frame(m_textView);
        // Gives back the height set in viewDidLoad, including the margin above the tool view that
        // is left out while the keyboard is up.
        m_textView->setFrame(
            QRect(text.x(), text.y(), text.width(), qMax(0, m_height - WBToolView::Height - kKLineMargin - text.y())));
    });
}

// ---- sending ----------------------------------------------------------------------------------------

void KLineShareToWeiboViewController::sendToWeiboAction()
{
    const bool weChat = m_kind == WeChatSession || m_kind == WeChatTimeline;
    // Without a finished login the press only starts the login; the text is not sent by itself
    // afterwards, so the user presses again.
    if (!weChat && !m_weiboLoginDone) {
        if (m_weiboFriend)
            m_weiboFriend->sinaLoginPressed();
        return;
    }
    const qint64 count = m_textView->count();
    // Both ends of the range are allowed: a Weibo text with a count of 110 goes through, one of
    // 111 stops here.
    if (count < 1 || count > maxCountForKind(m_kind)) {
        toastCenter(QStringLiteral("超过最大字数"));
        return;
    }
    // A post that could never reach WeChat is not made; the alert says why.
    if (weChat && !ShareToWeiboOrWeixin::checkWXCanShare())
        return;
    const std::shared_ptr<QMXUser> me = Session::current().user();
    if (!me)
        return;
    // The checks that can refuse a send come before this point, so an early return leaves neither
    // the progress display up nor the key disabled.
    showProgressDefaultText();
    // Keeps the text as it was at the press. ownPostDone uses this copy, so edits made while the
    // post is out do not make the shared text differ from the post.
    m_sentText = m_textView->text();
    ShareSendChain::OwnPost post;
    post.userId = me->userId;
    post.text = m_sentText;
    post.picture = m_screenshot;
    post.pictureSize = QSizeF(m_width, m_height);
    // Turns the picture's file name into the post's content, a list with one picture item; with no
    // file name the content stays empty.
    post.content = [](const QString &fileName) {
        return fileName.isEmpty() ? QString() : LooseNotation::list({LooseNotation::pictureItem(fileName)});
    };
    // Prevents a second post while this one is out. sendFinished switches the key on again, as
    // does ownPostDone when WeChat takes nothing.
    m_sendBtn->setEnabled(false);
    // The composer may be closed before the reply arrives; the QPointer is then null and the
    // callbacks do nothing.
    QPointer<KLineShareToWeiboViewController> self(this);
    m_chain->postOwn(
        post,
        [self](const QString &id, const QString &fileName) {
            if (self)
                self->ownPostDone(id, fileName);
        },
        [self](ShareSendChain::Failure failure) {
            if (!self)
                return;
            self->sendFinished();
            self->toastCenter(failure == ShareSendChain::Failure::Network ? FailedNetworkText
                                                                             : QStringLiteral("发表失败"));
        });
}

void KLineShareToWeiboViewController::toastCenter(const QString &text)
{
    // On the landscape stack the composer lives in, so that it stays up when the screen goes back;
    // the main stack lies hidden below it.
    QWidget *stack = navigationController();
    showToastCenterInView(text, stack ? stack : static_cast<QWidget *>(this));
}

void KLineShareToWeiboViewController::sendFinished()
{
    m_sendBtn->setEnabled(true);
    dismissProgress();
}

void KLineShareToWeiboViewController::ownPostDone(const QString &id, const QString &fileName)
{
    m_fileName = fileName;
    const QString link = ShareSendChain::linkForPost(id);
    if (m_kind == WeChatSession || m_kind == WeChatTimeline) {
        // Only the progress display goes now. After a successful hand-over the send key stays
        // disabled until weixinResp brings WeChat's answer.
        dismissProgress();
        if (!ShareSendChain::sendWeChat(WeChatTitle, m_sentText,
                                        ShareToWeiboOrWeixin::getAppLogoWithAppMainViewControllerName(
                                            QStringLiteral("KlinearenaMain")),
                                        link, m_kind == WeChatSession))
            // WeChat took nothing, so no answer will come.
            m_sendBtn->setEnabled(true);
        return;
    }
    // The user is read anew, since the session may have changed while the own post was out;
    // without a user an empty token is passed.
    const std::shared_ptr<QMXUser> me = Session::current().user();
    QPointer<KLineShareToWeiboViewController> self(this);
    // The link is appended after the length check, so it does not count towards the limit of 110.
    m_chain->sendWeiboStatus(
        me ? me->wbToken : QString(), m_sentText + WeiboSuffix.arg(link), fileName,
        [self](bool created) {
            if (self)
                self->weiboStatusDone(created);
        },
        [self] {
            if (!self)
                return;
            self->sendFinished();
            self->toastCenter(FailedNetworkText);
        });
}

void KLineShareToWeiboViewController::weiboStatusDone(bool created)
{
    sendFinished();
    // Here the status was not created; a network failure takes the other callback in ownPostDone
    // and shows its own text.
    if (!created) {
        toastCenter(QStringLiteral("微博分享失败..."));
        return;
    }
    m_chain->outwardSucceeded();
    toastCenter(QStringLiteral("微博分享成功！^_^"));
    // A press during the short wait would run backAction a second time. Passing this to the timer
    // drops the call if the composer is destroyed first.
    m_backBtn->setEnabled(false);
    QTimer::singleShot(100, this, &KLineShareToWeiboViewController::backAction);
}

void KLineShareToWeiboViewController::weixinResp(int code)
{
    // Runs for every code, also those that bring no alert, so the user can send again after
    // cancelling.
    sendFinished();
    if (code == 0)
        m_chain->outwardSucceeded();
    // The alert can still be open when the composer is gone, so its callback goes through a
    // QPointer.
    QPointer<KLineShareToWeiboViewController> self(this);
    composerchrome::showWeChatAnswer(code, [self] {
        if (self)
            self->backAction();
    });
}

// ---- going back -------------------------------------------------------------------------------------

void KLineShareToWeiboViewController::backAction()
{
    // Clears the picture and text of this share, so that a later composer reading ArenaModel does
    // not pick them up.
    removeParamFromModelDictionary(ArenaModel, ImageKey);
    removeParamFromModelDictionary(ArenaModel, TextKey);
    const QString target = gobackScreen(getValueFromModelDictionary(PublicModel, GobackKey), m_training);
    // The name may be any string left in PublicModel, so it is looked up among the registered
    // screens before it is opened.
    if (ui::ScreenRegistry::instance().contains(target)) {
        pagePresentModalLandscapeViewControllerForName(target);
        return;
    }
    // No arena screen to return to: the composer just closes.
    dismissModalLandscapeViewController();
}
