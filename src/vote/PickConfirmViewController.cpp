/*
 * Confirms a picked stock: shows who else chose it, takes a written reason and sends the vote. The
 * stock and the component item come from the roraduro model on load and are kept in members,
 * because the model is dropped straight after. Each appearance loads the voters again. The voter
 * request and the vote each have a finished flag that blocks a second request while one is
 * running, so every way out of a request must set its flag again. Leaving puts a reload flag into
 * the model first, a different one for a sent vote than for a plain back.
 */
#include "vote/PickConfirmViewController.h"

#include "vote/RoraduroDict.h"
#include "vote/RoraduroJsonParser.h"
#include "vote/StockPickPalette.h"
#include "vote/StockPickViews.h"
#include "vote/StockPickTexts.h"
#include "vote/VoteChrome.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXScrollView.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXHeadView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int kStripTop = 166;
constexpr int kStripHeight = 62;
constexpr int kEditTop = 250;
constexpr qreal kEditingOffset = 60;
constexpr int kVoterNameSize = 14;
constexpr int kVoterNameMinSize = 11;

// A voter's name under the face: the whole name, in a smaller type when it needs one; a name too
// long even then ends in "…".
void fitPickConfirmVoterName(QLabel *label, const QString &name)
{
    QFont font = label->font();
    // Tries 14, 13, 12 and 11 pixels and stops at the first size that fits. If none does, the font
    // stays at 11 and the elision below shortens the text; for a name that fits, the elision
    // changes nothing.
    for (int size = kVoterNameSize; size >= kVoterNameMinSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(name) <= label->width())
            break;
    }
    label->setFont(font);
    label->setText(QFontMetrics(font).elidedText(name, Qt::ElideRight, label->width()));
    label->setToolTip(name);
}

} // namespace

PickConfirmViewController::PickConfirmViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("确认选股"));
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

PickConfirmViewController::~PickConfirmViewController() = default;

void PickConfirmViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int w = ui::metrics::screenWidth;
    const int top = ui::metrics::titleBarHeight;
    auto *caption = stockpick::plainLabel(this, 13, stockpick::colors::rowMeta);
    caption->setText(QStringLiteral("你选中的股票"));
    caption->setGeometry(15, top + 10, w - 30, 18);
    m_lbPickStockName = stockpick::plainLabel(this, 20, stockpick::colors::rowTitle, true);
    m_lbPickStockName->setObjectName(QStringLiteral("lbPickStockName"));
    m_lbPickStockName->setGeometry(15, top + 32, w - 30, 30);

    auto *stripCaption = stockpick::plainLabel(this, 13, stockpick::colors::rowMeta);
    stripCaption->setText(QStringLiteral("也选了这只股票的好友"));
    stripCaption->setGeometry(15, kStripTop - 24, 180, 18);
    auto *more = new QPushButton(QStringLiteral("更多投票者"), this);
    more->setObjectName(QStringLiteral("moreVoters"));
    more->setFlat(true);
    more->setFocusPolicy(Qt::NoFocus);
    more->setFont(ui::systemFont(13));
    more->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;text-align:right;}")
                            .arg(ui::colors::css(stockpick::colors::count)));
    // Tied to kStripTop like the caption on the left: 166 - 27 with a height of 24 and 166 - 24
    // with a height of 18 both centre on y 151.
    more->setGeometry(w - 105, kStripTop - 27, 90, 24);
    connect(more, &QPushButton::clicked, this, [this] { moreVotersPressed(); });
    m_votersView = new QMXScrollView(QRect(0, kStripTop, w, kStripHeight), this);
    m_votersView->setObjectName(QStringLiteral("votersView"));
    m_votersView->setBackgroundColor(Qt::white);
    m_votersView->setAlwaysBounceHorizontal(true);
    m_votersView->hide();

    // The area reaches the bottom of the page but is at least 160 high: a page of 480 gives 230, a
    // page of 400 gives 160 instead of 150.
    m_textScrollView = new QMXScrollView(QRect(0, kEditTop, w, std::max(160, height() - kEditTop)), this);
    m_textScrollView->setObjectName(QStringLiteral("textScrollView"));
    QWidget *content = m_textScrollView->contentView();
    auto *inputCaption = stockpick::plainLabel(content, 13, stockpick::colors::rowMeta);
    inputCaption->setText(QStringLiteral("说说你选它的理由"));
    inputCaption->setGeometry(15, 0, 200, 18);
    m_inputTextView = HPGrowingTextView::fromLayout(QRect(10, 22, w - 20, 96), content);
    m_inputTextView->setObjectName(QStringLiteral("inputTextView"));
    m_inputTextView->setFont(ui::systemFont(15));
    m_inputTextView->setMaxTextLimitCount(kMaxCount);
    m_wordCountLabel = stockpick::plainLabel(content, 12, stockpick::colors::rowMeta);
    m_wordCountLabel->setObjectName(QStringLiteral("wordCountLabel"));
    m_wordCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_wordCountLabel->setGeometry(w - 130, 122, 120, 18);
    m_inputTextView->setTextCountLabel(m_wordCountLabel);
    HPGrowingTextViewDelegate delegate;
    delegate.growingTextViewDidBeginEditing = [this](HPGrowingTextView *) { beginEditing(); };
    delegate.growingTextViewDidEndEditing = [this](HPGrowingTextView *) { endEditing(); };
    m_inputTextView->setDelegate(std::move(delegate));
    auto *send = votechrome::actionKey(QStringLiteral("投票"), content, QRect(10, 148, w - 20, 40));
    send->setObjectName(QStringLiteral("sendButton"));
    connect(send, &QPushButton::clicked, this, [this] { sendPressed(); });
    // The content is at least kEditingOffset taller than the view, so that beginEditing can really
    // scroll that far: a view of 230 gets a content of 290, which leaves 60 to scroll.
    m_textScrollView->setContentSize(QSizeF(w, std::max<qreal>(200, m_textScrollView->height() + kEditingOffset)));

    // Both items must be read before dropModel() below. A missing one leaves its member unset, and
    // without m_confirmItem the page loads no voters, opens no voter list and sends nothing.
    if (const RoraduroItem item = roraduro::item(roraduro::ConfirmItem))
        m_confirmItem = item;
    if (const RoraduroItem item = roraduro::item(roraduro::ComponentItem))
        m_componentItem = item;
    roraduro::dropModel();
}

void PickConfirmViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Both flags start afresh, so a request left open by an earlier appearance cannot block this
    // one. They must be set before loadFriends(), which returns at once while m_bReqFinished is
    // false.
    m_bReqFinished = true;
    m_bSendFinished = true;
    // The two-argument arg() fills both places in one pass, so a "%2" inside a stock name would
    // stay as it is.
    if (m_confirmItem)
        m_lbPickStockName->setText(QStringLiteral("%1%2").arg(m_confirmItem->stockName, m_confirmItem->fullCode));
    loadFriends();
}

void PickConfirmViewController::loadFriends()
{
    if (!m_bReqFinished || !m_confirmItem)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // The reply may come after the page has been destroyed; the QPointer is then null and the
    // callbacks do nothing.
    QPointer<PickConfirmViewController> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetVoteStockPic(
        this, m_confirmItem->fullCode, Session::current().userId(), m_confirmItem->pickId, QString(),
        [self](const QVariant &reply) { if (self) self->friendsArrived(reply); },
        [self](const QMXHttpError &) { if (self) self->friendsFailed(); });
    // With no request to wait for, the failure path is run directly; otherwise the progress would
    // stay up and the flag would stay false.
    if (!sent)
        friendsFailed();
}

void PickConfirmViewController::friendsArrived(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    m_friendList = RoraduroJsonParser().parseVoteStockFriend(reply);
    // Each appearance shows the strip afresh.
    qDeleteAll(m_voterCells);
    // The old cells go before the check for an empty list, so a reply without voters leaves no
    // stale faces behind. The list is cleared because its pointers are dangling after the
    // deletion.
    m_voterCells.clear();
    if (m_friendList.isEmpty()) {
        m_votersView->hide();
        return;
    }
    m_votersView->show();
    QWidget *content = m_votersView->contentView();
    for (int i = 0; i < m_friendList.size(); ++i) {
        const RoraduroComponent &voter = *m_friendList.at(i);
        auto *cell = new QWidget(content);
        cell->setObjectName(QStringLiteral("voterCell"));
        cell->setGeometry(stockpick::stripCellFrame(i).toRect());
        auto *head = new QMXHeadView(QRect(4, 2, 35, 35), cell);
        head->showImageViewWithURL(voter.headUrl, true, voter.userId, false, voter.userLevel);
        auto *name = stockpick::plainLabel(cell, kVoterNameSize, stockpick::colors::stripName);
        // The width must be set before the name is fitted, since the fitting measures against
        // label->width().
        name->setGeometry(0, 37, cell->width(), 21);
        fitPickConfirmVoterName(name, voter.name);
        name->setAttribute(Qt::WA_TranslucentBackground);
        // Qt keeps a child hidden when it is added to a parent that is already visible, so each
        // cell needs its own show().
        cell->show();
        m_voterCells << cell;
    }
    // The content ends where the next cell would begin: with 5 voters, indexes 0 to 4, it is the x
    // of cell 5.
    m_votersView->setContentSize(QSizeF(stockpick::stripCellFrame(int(m_friendList.size())).x(), kStripHeight));
}

void PickConfirmViewController::friendsFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    // The strip is left as it was, so voters from an earlier successful load stay visible.
    showToastCenter(FriendsFailedToast);
}

void PickConfirmViewController::moreVotersPressed()
{
    if (!m_confirmItem)
        return;
    // The voter page is opened by name alone, so the stock and the pick have to be in the model
    // before the switch.
    roraduro::putText(roraduro::VotersPageFullcode, m_confirmItem->fullCode);
    roraduro::putText(roraduro::VotersPagePickId, m_confirmItem->pickId);
    pageToOrBackWithName(VotersScreen);
}

void PickConfirmViewController::sendPressed()
{
    const QString text = m_inputTextView->text().trimmed();
    // The trimmed text is written back so that the field shows exactly what is counted and sent.
    // Input of blanks alone becomes empty and ends at EmptyToast.
    m_inputTextView->setText(text);
    const qint64 count = HPGrowingTextView::getTextLenthByString(text);
    if (count > kMaxCount) {
        showToastCenter(TooLongToast);
        return;
    }
    if (count < 1) {
        showToastCenter(EmptyToast);
        return;
    }
    // Comes after the text checks, so their toasts appear even while a vote is being sent. A
    // second press during sending is dropped without a message, which keeps one vote from going
    // out twice.
    if (!m_bSendFinished || !m_confirmItem)
        return;
    m_theSendStr = text;
    m_bSendFinished = false;
    showProgressDefaultText();
    QPointer<PickConfirmViewController> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->sendVoteMessage(
        this, m_confirmItem->fullCode, Session::current().userId(), m_confirmItem->pickId, m_theSendStr,
        [self](const QVariant &reply) { if (self) self->sendArrived(reply); },
        [self](const QMXHttpError &) { if (self) self->sendFailed(SendFailedToast); });
    // Same rule as in loadFriends(): without a request the flag has to be freed here, or the key
    // would stay dead until the page appears again.
    if (!sent)
        sendFailed(SendFailedToast);
}

void PickConfirmViewController::sendArrived(const QVariant &reply)
{
    // A reply can arrive and still be a refusal. The server's own message is shown if it has one,
    // else the general failure text; the page stays open with the reason in the field for another
    // try.
    if (stockpick::replyRefused(reply)) {
        const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("message"));
        sendFailed(message.isEmpty() ? SendFailedToast : message);
        return;
    }
    m_bSendFinished = true;
    dismissProgress();
    showToastCenter(SentToast);
    // The item taken on load goes back into the model together with the reload flag, and both must
    // be there before the vote screen is reached.
    roraduro::putItem(roraduro::ComponentItem, m_componentItem);
    roraduro::putFlag(roraduro::ReloadCurrentData);
    pageToOrBackWithName(VoteScreen);
}

void PickConfirmViewController::sendFailed(const QString &text)
{
    m_bSendFinished = true;
    dismissProgress();
    showToastCenter(text);
}

void PickConfirmViewController::beginEditing()
{
    m_inputTextView->setTextColor(Qt::black);
    // Moves the field and the send key up by 60 while typing; endEditing() scrolls back to the
    // top.
    m_textScrollView->setContentOffset(QPointF(0, kEditingOffset), true);
}

void PickConfirmViewController::endEditing() { m_textScrollView->setContentOffset(QPointF(0, 0), true); }

void PickConfirmViewController::goBack()
{
    // Set before the base class leaves the page, so that the flag is already in the model when the
    // previous screen appears.
    roraduro::putFlag(roraduro::ReloadStockData);
    QMXBaseViewController::goBack();
}
