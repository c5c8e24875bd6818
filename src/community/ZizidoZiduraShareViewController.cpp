/*
 * Builds a card from the item handed over, sends it with the user's comment and handles the
 * outcome. viewDidLoad() creates the card's widgets first, then fills them from readItem() and
 * places them with layoutInputArea(). sendAction() starts the request, which ends in
 * sendShareHttpFinish() or sendShareHttpFalid(); while m_request is set, sending() is true and a
 * second send is ignored. backAction() chooses the way out from m_httpFinish and the flag that
 * came with the item.
 */
#include "community/ZizidoZiduraShareViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "core/ShareCard.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kShareCardCardHeight = 70;
constexpr int kShareCardIconSide = 56;

} // namespace

ZizidoZiduraShareViewController::ZizidoZiduraShareViewController(QWidget *parent) : ZizidoZiduraComposerBase(parent)
{
    // The send key keeps this title whenever no wait is due.
    m_sendTitle = QStringLiteral("发送");
}

ZizidoZiduraShareViewController::~ZizidoZiduraShareViewController() = default;

QString ZizidoZiduraShareViewController::lengthRefusal(const QString &comment)
{
    // The qualified call is required: this one-argument version hides the base's three-argument
    // one.
    return ZizidoZiduraComposerBase::lengthRefusal(comment, kMaxLength, TooLong);
}

void ZizidoZiduraShareViewController::viewDidLoad()
{
    ZizidoZiduraComposerBase::viewDidLoad();
    setUpEditor(QStringLiteral("分享到股友吧"), 10, 138, 266);

    m_shareView = new QWidget(this);
    m_shareView->setObjectName(QStringLiteral("shareView"));
    m_shareView->setAutoFillBackground(true);
    QPalette palette = m_shareView->palette();
    palette.setColor(QPalette::Window, QColor(242, 242, 242));
    m_shareView->setPalette(palette);
    // A margin of 7 on each side of the 56-point icon gives the card's height of 70. The labels
    // start at x = 71 and are 224 wide, ending 5 short of the card's right edge.
    m_ivShareIcon = new QMXImageAndDownFile(QRect(7, 7, kShareCardIconSide, kShareCardIconSide), m_shareView);
    m_ivShareIcon->setObjectName(QStringLiteral("ivShareIcon"));
    m_lbShareTitle = new QLabel(m_shareView);
    m_lbShareTitle->setObjectName(QStringLiteral("lbShareTitle"));
    m_lbShareTitle->setFont(ui::systemFont(15, true));
    m_lbShareTitle->setGeometry(kShareCardIconSide + 15, 7, 300 - kShareCardIconSide - 20, 22);
    m_lbContent = new QLabel(m_shareView);
    m_lbContent->setObjectName(QStringLiteral("lbContent"));
    m_lbContent->setFont(ui::systemFont(13));
    m_lbContent->setWordWrap(true);
    m_lbContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbContent->setGeometry(kShareCardIconSide + 15, 30, 300 - kShareCardIconSide - 20, 36);
    QPalette grey = m_lbContent->palette();
    grey.setColor(QPalette::WindowText, QColor(110, 110, 110));
    m_lbContent->setPalette(grey);

    // The fonts and widths are set before this point because the eliding below measures with them.
    readItem();
    // Long titles and summaries end in an ellipsis inside the card.
    m_lbShareTitle->setText(m_lbShareTitle->fontMetrics().elidedText(m_shareTitle, Qt::ElideRight,
                                                                     m_lbShareTitle->width()));
    // Allows for two wrapped lines: 224 * 2 - 20 = 428, less than two full widths because word
    // wrap can leave the first line short. Line breaks become blanks in a copy only;
    // m_shareContent keeps them for the request.
    m_lbContent->setText(m_lbContent->fontMetrics().elidedText(QString(m_shareContent).replace('\n', ' '),
                                                               Qt::ElideRight, m_lbContent->width() * 2 - 20));
    if (!m_shareIcon.isEmpty())
        m_ivShareIcon->showImageViewWithURL(m_shareIcon);
    // The override moves m_shareView, so it may run only once the card exists.
    layoutInputArea();
}

void ZizidoZiduraShareViewController::readItem()
{
    // The icon and the back-alert flag are used on this screen only; the other fields go into the
    // request.
    const zizidozidura::ShareCard card = zizidozidura::takeShareCard();
    m_shareTitle = card.title;
    m_shareContent = card.content;
    m_shareIcon = card.icon;
    m_param = card.param;
    m_shareType = card.type;
    m_cls = card.cls;
    m_pView = card.pview;
    m_pkg = card.pkg;
    m_isShowBackAlertView = card.showBackAlert;
}

int ZizidoZiduraShareViewController::layoutInputArea()
{
    const int textBottom = ZizidoZiduraComposerBase::layoutInputArea();
    m_shareView->setGeometry(10, textBottom + 5, 300, kShareCardCardHeight);
    // Returns the bottom of the text, not of the card: with 200 the card spans 205 to 275 and
    // callers still get 200.
    return textBottom;
}

void ZizidoZiduraShareViewController::viewDidAppear(bool animated)
{
    ZizidoZiduraComposerBase::viewDidAppear(animated);
    layoutInputArea();
    textView()->setFocus();
    applyWaitRule();
}

void ZizidoZiduraShareViewController::sendAction()
{
    if (sending())
        return;
    // Any remaining wait refuses the send before the comment is even looked at.
    if (m_timeLeft != 0) {
        showToastCenter(TooOften);
        return;
    }
    m_httpFinish = false;
    // The comment goes as typed: blanks count and are sent.
    const QString comment = textView()->toPlainText();
    const QString refusal = lengthRefusal(comment);
    if (!refusal.isEmpty()) {
        showToastCenter(refusal);
        refocusLater();
        return;
    }
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->talkieAddTalkiePlazaShare(
        this, Session::current().userId(), comment, m_shareType, m_shareTitle, m_shareContent, m_param, m_pkg, m_cls,
        m_pView, [this](const QVariant &reply) { sendShareHttpFinish(reply); },
        [this](const QMXHttpError &) { sendShareHttpFalid(); });
    // Without a request object the send is treated as failed at once, so the progress display does
    // not stay up.
    if (!m_request)
        sendShareHttpFalid();
}

void ZizidoZiduraShareViewController::sendShareHttpFinish(const QVariant &reply)
{
    if (takePostReply(reply)) {
        showToastCenter(ShareOk);
        // Set only after a successful post. The screen stays open either way, and a failed post
        // leaves the comment in the editor for another try.
        QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("RefreshHeader"), true,
                                                            QStringLiteral("RefreshHeader"));
        dismissKeyboard();
    } else {
        showToastCenter(ShareFailed);
    }
    showNoticeAlert(reply);
}

void ZizidoZiduraShareViewController::sendShareHttpFalid()
{
    // Clearing the request makes sending() false again, so the user can retry.
    m_request.clear();
    dismissProgress();
    showToastCenter(ShareFailed);
}

void ZizidoZiduraShareViewController::backAction()
{
    // A second tap while leaving does nothing, so neither the alert nor goBack() runs twice.
    if (m_leaving)
        return;
    stopCountdown();
    m_leaving = true;
    // The alert needs both the item's flag and a finished post; in that case goBack() is not
    // called here.
    if (m_isShowBackAlertView && m_httpFinish) {
        showShareSuccessAlert();
        return;
    }
    goBack();
}
