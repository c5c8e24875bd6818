/*
 * Shows a shared item as a card under a text field and posts it with the user's comment.
 * viewDidLoad builds the field and card, then takes the pending share card into m_card, which
 * sendAction later sends unshortened. A reply goes to one of two handlers: success sets m_posted,
 * marks the feed for refresh and leaves after a short wait, while a failure keeps the screen open
 * for another try. backAction serves both the back button and that wait, and reads m_posted to
 * decide between an alert and going straight back.
 */
#include "friends/NewFriendShareViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "friends/FriendsTitleBar.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "toolkit/ComposerColors.h"
#include "toolkit/ElidedLabel.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// The field starts 8 below the title bar, and the icon's 56 plus a margin of 7 on each side fills
// the card's 70.
constexpr int kShareTextTop = ui::metrics::titleBarHeight + 8;
constexpr int kShareTextHeight = 96;
constexpr int kShareCardHeight = 70;
constexpr int kShareIconSide = 56;
const QColor kShareCountColour(229, 229, 229);

} // namespace

NewFriendShareViewController::NewFriendShareViewController(QWidget *parent) : TextComposerBase(parent) {}

NewFriendShareViewController::~NewFriendShareViewController() = default;

void NewFriendShareViewController::viewDidLoad()
{
    TextComposerBase::viewDidLoad();
    setCanDragBack(true);
    FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("分享到好友圈"), ui::colors::white);
    connect(bar.back, &QPushButton::clicked, this, &NewFriendShareViewController::backAction);
    QPushButton *send = bar.addRightButton(QStringLiteral("发送"));
    send->setObjectName(QStringLiteral("btnSend"));
    setSendButton(send);
    connect(send, &QPushButton::clicked, this, &NewFriendShareViewController::sendAction);

    // The card stays clear of the keyboard's bar: on a short phone the field takes fewer lines.
    const int textHeight = std::min(kShareTextHeight, fieldHeight(kShareTextTop, 8 + kShareCardHeight + 4));
    // The field has to exist before the rest: the count label and the card's position below are
    // read from textView().
    setUpEditor(QRect(10, kShareTextTop, ui::metrics::screenWidth - 20, textHeight), kMaxLength, Placeholder, true);
    if (QLabel *count = textView()->textCountLabel()) {
        QPalette palette = count->palette();
        palette.setColor(QPalette::WindowText, kShareCountColour);
        count->setPalette(palette);
    }
    QPushButton *stock = addAccessoryKey(QStringLiteral("btnStock"), QStringLiteral("zizidozidura_new_icon_2"), QString(),
                                         QStringLiteral("股票"), 50);
    connect(stock, &QPushButton::clicked, this, [this] { insertStockAction(false); });
    QPushButton *face = addAccessoryKey(QStringLiteral("btnFace"), QStringLiteral("zizidozidura_new_icon_4"),
                                        QStringLiteral("zizidozidura_new_icon_5"), QStringLiteral("表情"), 206);
    connect(face, &QPushButton::clicked, this, &NewFriendShareViewController::hideFaceView);

    // The card: icon on the left, title and text beside it, on the composer's grey.
    m_shareView = new QWidget(this);
    m_shareView->setObjectName(QStringLiteral("shareView"));
    m_shareView->setAutoFillBackground(true);
    QPalette palette = m_shareView->palette();
    palette.setColor(QPalette::Window, ui::colors::composerAccessory);
    m_shareView->setPalette(palette);
    // Placed from the field's real bottom edge, so the card moves up with it when the field was
    // made shorter.
    m_shareView->setGeometry(10, textView()->geometry().bottom() + 8, ui::metrics::screenWidth - 20, kShareCardHeight);
    m_ivShareIcon = new QMXImageAndDownFile(QRect(7, 7, kShareIconSide, kShareIconSide), m_shareView);
    m_ivShareIcon->setObjectName(QStringLiteral("ivShareIcon"));
    // The icon covers 7 to 62, so text starting at 71 leaves a gap of 8, the same as at the right
    // edge.
    const int textX = kShareIconSide + 15;
    const int textWidth = m_shareView->width() - textX - 8;
    m_lbShareTitle = new QLabel(m_shareView);
    m_lbShareTitle->setObjectName(QStringLiteral("lbShareTitle"));
    m_lbShareTitle->setFont(ui::systemFont(15, true));
    m_lbShareTitle->setGeometry(textX, 7, textWidth, 22);
    // The rest of the card below the title holds two whole lines of the text; the second ends in
    // "…" when there is more.
    m_lbContent = new ElidedLabel(m_shareView);
    m_lbContent->setObjectName(QStringLiteral("lbContent"));
    m_lbContent->setFont(ui::systemFont(13));
    m_lbContent->setWordWrap(true);
    m_lbContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbContent->setGeometry(textX, 30, textWidth, kShareCardHeight - 32);
    QPalette grey = m_lbContent->palette();
    grey.setColor(QPalette::WindowText, ui::colors::textSecondary);
    m_lbContent->setPalette(grey);

    m_card = zizidozidura::takeShareCard();
    // Kept apart from the card's display, because only backAction uses it.
    m_isShowBackAlertView = m_card.showBackAlert;
    // Long titles and texts end in an ellipsis inside the card; shown as plain text, never markup.
    m_lbShareTitle->setTextFormat(Qt::PlainText);
    m_lbContent->setTextFormat(Qt::PlainText);
    // Shortened with the label's own font, which must therefore be set before this. Only the label
    // gets the cut title; m_card.title stays whole for sending.
    m_lbShareTitle->setText(m_lbShareTitle->fontMetrics().elidedText(m_card.title, Qt::ElideRight, textWidth));
    // Line breaks become blanks in a copy, so they don't use up the card's two lines; the text
    // that is sent keeps them.
    m_lbContent->setText(QString(m_card.content).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (!m_card.icon.isEmpty())
        m_ivShareIcon->showImageViewWithURL(m_card.icon);
    layoutAccessory();
}

void NewFriendShareViewController::sendAction()
{
    // A second tap while a request is running does nothing.
    if (sending())
        return;
    // The comment goes as typed, blanks included.
    const QString comment = textView()->hasText() ? textView()->text() : DefaultComment;
    // Cleared on each attempt, so that an earlier success can't make backAction treat a later
    // failed one as posted.
    m_posted = false;
    // A text of exactly kMaxLength still goes out; only a longer one is refused, before the
    // progress shows and the button is disabled.
    if (textView()->count() > kMaxLength) {
        showToastCenter(TooLong);
        return;
    }
    showProgressDefaultText();
    btnSend()->setEnabled(false);
    m_request = NetWorkManage::shareSingleNetWork()->newFriendAddTalkieShare(
        this, Session::current().userId(), comment, m_card.type, m_card.title, m_card.content, m_card.param,
        m_card.pkg, m_card.cls, m_card.pview, [this](const QVariant &reply) { sendShareHttpFinish(reply); },
        [this](const QMXHttpError &) { sendShareHttpFalid(); });
    // No request object means nothing was started and no callback is to be waited for, so the
    // failure handler runs directly and turns the button on again.
    if (!m_request)
        sendShareHttpFalid();
}

void NewFriendShareViewController::sendShareHttpFinish(const QVariant &reply)
{
    m_request.clear();
    dismissProgress();
    // Turned on before the result is read, so a share the server refuses can be sent again.
    btnSend()->setEnabled(true);
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(ShareFailed);
        return;
    }
    // Set before the timer starts, because the backAction it triggers relies on it. The timer is
    // bound to this screen and doesn't fire once the screen is destroyed.
    m_posted = true;
    showToastCenter(ShareOk);
    hideFaceAndKeyboard();
    markFeedForRefresh();
    QTimer::singleShot(500, this, &NewFriendShareViewController::backAction);
}

void NewFriendShareViewController::sendShareHttpFalid()
{
    // The typed text and m_card are left as they are, so the next tap on send repeats the same
    // share.
    m_request.clear();
    httpBaseFalid();
    btnSend()->setEnabled(true);
    showToastCenter(ShareFailed);
}

void NewFriendShareViewController::backAction()
{
    // The alert needs both: a card that asked for it and a share that went through. Leaving
    // without having posted goes straight back.
    if (m_isShowBackAlertView && m_posted) {
        showAfterPostAlert();
        return;
    }
    goBack();
}
