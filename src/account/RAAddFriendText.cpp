/*
 * Lets the user write a note for a friend request and sends it to the person whose id an earlier
 * screen left in a shared model. viewDidLoad builds the views, fills the editor and then reads
 * that id. Sending locks the key and shows progress. An answer from the server, accepted or
 * refused, closes the screen after a delay, while a transport failure unlocks the key for another
 * try. Once m_closing is set, both keys do nothing.
 */
#include "account/RAAddFriendText.h"

#include "account/RegisterViews.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kAddFriendMargin = 10;
constexpr int kAddFriendBoxHeight = 116;

} // namespace

RAAddFriendText::RAAddFriendText(QWidget *parent) : QMXBaseViewController(parent) {}

RAAddFriendText::~RAAddFriendText() = default;

void RAAddFriendText::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    buildViews();
    m_textView->setTextCountLabel(m_textNumLabel);
    m_textView->setMaxTextLimitCount(NoteLimit);
    m_textView->setText(DefaultNote);
    // The screen answers none of the editor's optional calls.
    m_textView->setDelegate({});
    m_textView->becomeFirstResponder();
    readTarget();
}

void RAAddFriendText::buildViews()
{
    const int w = phoneRectScreen().width() > 0 ? phoneRectScreen().width() : ui::metrics::screenWidth;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::groupedTableBackground);
    setPalette(pal);

    QWidget *bar = registerviews::makeTitleBar(this, w, QStringLiteral("好友验证"), QStringLiteral("发送"));
    m_backBtn = registerviews::backButton(bar);
    m_sendBtn = registerviews::rightButton(bar);
    m_sendBtn->setObjectName(QStringLiteral("sendBtn"));
    connect(m_backBtn, &QPushButton::clicked, this, &RAAddFriendText::goBackPressed);
    connect(m_sendBtn, &QPushButton::clicked, this, &RAAddFriendText::sendBtnPressed);

    // QRect's bottom is the last row inside the rectangle, so a bar 64 high ends at 63 and the
    // content is measured from 64.
    const int top = bar->geometry().bottom() + 1;
    auto *hint = new QLabel(QStringLiteral("你需要发送验证申请，等对方通过"), this);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setGeometry(kAddFriendMargin, top + 8, w - 2 * kAddFriendMargin, 20);
    hint->setFont(ui::systemFont(13));
    ui::setTextColor(hint, ui::colors::textSecondary);

    m_textView = HPGrowingTextView::fromLayout(
        QRect(kAddFriendMargin, top + 34, w - 2 * kAddFriendMargin, kAddFriendBoxHeight), this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFont(ui::systemFont(15));
    m_textView->setBackgroundColor(ui::colors::white);
    m_textView->setCornerRadius(4);

    m_textNumLabel = new QLabel(this);
    m_textNumLabel->setObjectName(QStringLiteral("textNumLabel"));
    // The counter sits 6 under the note box, whose top is at 34: 34 + 116 + 6 puts it 156 below
    // the bar. A change to the box's offset has to be made in both places.
    m_textNumLabel->setGeometry(kAddFriendMargin, top + 34 + kAddFriendBoxHeight + 6, w - 2 * kAddFriendMargin, 20);
    m_textNumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textNumLabel->setFont(ui::systemFont(12));
}

void RAAddFriendText::readTarget()
{
    // The first model that holds an id names the target; what each opener leaves is tidied as it
    // expects.
    const auto idIn = [this](const QString &model) {
        return QMXBaseParserJson::stringValue(getValueFromModelDictionary(model, TargetKey));
    };
    // The order matters: an id in an earlier model wins, and the later models are then neither
    // read nor changed. With no id in the three, m_userId is not set here and sendBtnPressed
    // refuses to send an empty one.
    if (const QString id = idIn(MessageParamsModel); !id.isEmpty()) {
        m_userId = id;
        removeModelDictionaryFromParamDictionary(MessageParamsModel);
    } else if (const QString id = idIn(ChatDict); !id.isEmpty()) {
        m_userId = id;
        // Only the id goes, so the rest of this model stays for its other readers, whereas the
        // message model above is removed whole.
        removeParamFromModelDictionary(ChatDict, TargetKey);
    } else if (const QString id = idIn(FindFriendModel); !id.isEmpty()) {
        m_userId = id;
    }
}

// ---- actions ----

void RAAddFriendText::sendBtnPressed()
{
    if (m_closing)
        return;
    const qint64 count = m_textView->count();
    if (count == 0) {
        showToastCenter(EmptyText);
        return;
    }
    // A note of exactly NoteLimit still passes. The check does not rely on the editor having kept
    // to its limit.
    if (count > NoteLimit) {
        showToastCenter(TooLongText);
        return;
    }
    if (m_userId.isEmpty()) {
        // Nobody to ask: nothing is sent.
        showToastCenter(FailedText);
        return;
    }
    const QMXUser *me = user();
    // Locked before the request goes out, so a second press cannot send it twice. Only
    // reqAddFriendFailed unlocks it; after an answer closeLater keeps it locked.
    m_sendBtn->setEnabled(false);
    showProgressDefaultText();
    NetWorkManage::shareSingleNetWork()->reqAddFriend(this, me ? me->userId : QString(), m_userId, m_textView->text(),
                                                      &RAAddFriendText::reqAddFriendFinished,
                                                      &RAAddFriendText::reqAddFriendFailed);
}

void RAAddFriendText::goBackPressed()
{
    if (!m_closing)
        goBack();
}

// ---- the request ----

void RAAddFriendText::reqAddFriendFinished(const QVariant &reply)
{
    dismissProgress();
    const bool ok = QMXBaseParserJson::parseBaseIsOk(reply);
    const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("message"));
    // A refusal without a message still shows FailedText, while an acceptance without one closes
    // silently.
    if (!ok)
        showToastCenter(message.isEmpty() ? FailedText : message);
    else if (!message.isEmpty())
        showToastCenter(message);
    // Answered either way: the screen closes, and nothing leads out of it meanwhile.
    closeLater();
}

void RAAddFriendText::reqAddFriendFailed(const QMXHttpError &error)
{
    Q_UNUSED(error);
    dismissProgress();
    showToastCenter(NetworkText);
    m_sendBtn->setEnabled(true);
}

void RAAddFriendText::closeLater()
{
    // Nothing here resets the flag: from now on the timer is this screen's one way of going back,
    // so a late press cannot leave twice.
    m_closing = true;
    m_backBtn->setEnabled(false);
    setCanDragBack(false);
    m_sendBtn->setEnabled(false);
    // With this screen as the timer's context, Qt drops the call if the screen is destroyed before
    // the delay is over.
    QTimer::singleShot(CloseDelayMs, this, [this] {
        ui::NavigationController *navigation = mainNavigation();
        // If another screen has come on top meanwhile, going back would act on the wrong one, so
        // nothing happens.
        if (navigation && navigation->topViewController() == this)
            goBack();
    });
}
