/*
 * Runs three side screens of the market vote: a ranking list with two sort keys, a chart of past
 * votes, and a form that invites friends. Each one takes a stored value while loading, which
 * decides whether leaving it is a plain step back or a jump to today's result page through
 * votepages::backPage. Each also lets one request out at a time: a flag is cleared before sending
 * and set again by both the finished and the failed handler. When no request object comes back,
 * the failed handler is called directly, so the flag and the busy display are released on that
 * path too.
 */
#include "vote/DivarazuSidePages.h"

#include "vote/DivArAzuHisAnalysisChart.h"
#include "vote/DivarazuDict.h"
#include "vote/DivarazuJsonParser.h"
#include "vote/VoteChrome.h"
#include "vote/VotePalette.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/AlertView.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Equal to the class name declared in DivarazuResultPage.h. The compiler does not check the
// string, so a rename has to be carried over by hand.
const QString kTodaysResult = QStringLiteral("DivarazuVoteResultPage");

// Builds one text of a row; the parent owns it. `align` is the horizontal part only, since
// vertical centring is added here. Captions that never change pass tag 0 and are not kept by the
// caller.
QLabel *rowLabel(QWidget *parent, int tag, int size, const QColor &colour, const QRect &frame, Qt::Alignment align = Qt::AlignLeft)
{
    auto *label = new QLabel(parent);
    // Names come from the server, and plain text keeps any markup in them from being interpreted
    // by the label.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, colour);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setGeometry(frame);
    ui::setTag(label, tag);
    return label;
}

// A billboard row. Views by tag: 10 avatar, 11 name, 12 days voted, 13 days right, 14 the rate.
class BillboardCell : public ui::TableViewCell {
public:
    // Lays the row out on fixed frames: the caption, the rate and the line all end at x = 308 (224
    // + 84, 214 + 94, 12 + 296), so moving one of them means moving the others.
    BillboardCell() : ui::TableViewCell(DivarazuBillboardPage::CellIdentifier)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        avatar = new QMXHeadView(QRect(12, 14, 48, 48), content);
        ui::setTag(avatar, 10);
        name = rowLabel(content, 11, 15, QColor(51, 51, 51), QRect(70, 12, 150, 22));
        rowLabel(content, 0, 12, vote::colors::countText, QRect(70, 42, 40, 18))->setText(QStringLiteral("投票"));
        // Starts at 98, inside the caption's box, which runs from 70 to 110. The label made later
        // lies on top, so the number stays visible over the caption's free end.
        count = rowLabel(content, 12, 12, QColor(51, 51, 51), QRect(98, 42, 40, 18));
        rowLabel(content, 0, 12, vote::colors::countText, QRect(140, 42, 40, 18))->setText(QStringLiteral("猜中"));
        rcount = rowLabel(content, 13, 12, QColor(51, 51, 51), QRect(168, 42, 40, 18));
        rowLabel(content, 0, 11, vote::colors::countText, QRect(224, 12, 84, 18), Qt::AlignRight)->setText(QStringLiteral("准确率"));
        rate = rowLabel(content, 14, 20, vote::colors::riseBar, QRect(214, 32, 94, 28), Qt::AlignRight);
        auto *line = new QWidget(content);
        line->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(vote::colors::cardEdge)));
        // The line takes the last pixel row of the cell, so it follows kRowHeight when that
        // changes.
        line->setGeometry(12, DivarazuBillboardPage::kRowHeight - 1, 296, 1);
    }
    // Borrowed pointers for filling the row without a search by tag; the content view owns the
    // widgets.
    QMXHeadView *avatar = nullptr;
    QLabel *name = nullptr;
    QLabel *count = nullptr;
    QLabel *rcount = nullptr;
    QLabel *rate = nullptr;
};

} // namespace

// Leaves a side page by one of two routes. Plain goes back one step to whatever opened it.
// Otherwise today's result page is addressed by name, and the removal mark is stored before the
// move so that it is already there when that page comes up.
void votepages::backPage(QMXBaseViewController *page, bool plain, bool animated)
{
    if (plain) {
        page->goBackWithAnimated(animated);
        return;
    }
    divarazu::putDivarazuValue(divarazu::VoteResultPageRemoveHistoryPage, divarazu::RemoveHistoryPageValue);
    page->pageToOrBackWithName(kTodaysResult, animated);
}

// ---- billboard ----

DivarazuBillboardPage::DivarazuBillboardPage() = default;

// Builds the keys and the table first and requests last, because the request reads the sort and
// its reply fills the table.
void DivarazuBillboardPage::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("风云榜"));
    bar.back->setObjectName(QStringLiteral("backBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backPageWithAnimation(true); });
    const int top = ui::metrics::titleBarHeight;
    auto *keys = new QWidget(this);
    keys->setObjectName(QStringLiteral("sortKeys"));
    keys->setAttribute(Qt::WA_StyledBackground, true);
    keys->setStyleSheet(QStringLiteral("#sortKeys{background:white;border-bottom:1px solid %1;}").arg(ui::colors::css(vote::colors::cardEdge)));
    keys->setGeometry(0, top, ui::metrics::screenWidth, 40);
    m_countButton = new QPushButton(QStringLiteral(" 按投票天数"), keys);
    m_rateButton = new QPushButton(QStringLiteral(" 按准确率"), keys);
    ui::setTag(m_countButton, kCountTag);
    ui::setTag(m_rateButton, kRateTag);
    m_countButton->setGeometry(30, 6, 120, 28);
    m_rateButton->setGeometry(175, 6, 120, 28);
    for (QPushButton *b : {m_countButton, m_rateButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFlat(true);
        b->setFont(ui::systemFont(14));
        b->setIconSize(QSize(16, 16));
        b->setStyleSheet(QStringLiteral("QPushButton{color:#333333;border:none;background:transparent;text-align:left;}"));
        // The lambda captures the button pointer by value, so each key reports itself and not the
        // loop's last one.
        connect(b, &QPushButton::clicked, this, [this, b] { selectButtonPress(b); });
    }
    // These starting images have to agree with sort "1" set further down, which is the days-voted
    // key.
    setKeyImage(m_countButton, SelectedImage);
    setKeyImage(m_rateButton, UnselectedImage);
    m_billboardTableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_billboardTableView->setObjectName(QStringLiteral("billboardTableView"));
    m_billboardTableView->setGeometry(0, top + 40, ui::metrics::screenWidth, height() - top - 40);
    m_billboardTableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // This factory is what makes the cast to BillboardCell in cellForRowAtIndexPath valid; another
    // cell type under the same identifier would break it.
    m_billboardTableView->registerCellFactory(CellIdentifier, [] { return new BillboardCell; });
    m_billboardTableView->setDataSource(this);
    m_billboardTableView->setDelegate(this);
    // Only ResultPageValue selects the jump to today's result; with any other stored value,
    // leaving is a plain step back. The value is taken once here and remembered, since the back
    // key and the drag both need it later.
    m_bIsGoback = divarazu::takeDivarazuValue(divarazu::BillboardPageResultPage).toString() != divarazu::ResultPageValue;
    m_sortType = QStringLiteral("1");
    reqBillboardData();
}

// Follows the same route as the back key, only without animation, so both ways of leaving end on
// the same page.
bool DivarazuBillboardPage::gestureDragBack()
{
    backPageWithAnimation(false);
    return true;
}

void DivarazuBillboardPage::backPageWithAnimation(bool animated)
{
    votepages::backPage(this, m_bIsGoback, animated);
}

// An icon cannot be asked which image it was made from, so the name is kept as a property beside
// it for imageOf to read. Set both through this method, or they drift apart.
void DivarazuBillboardPage::setKeyImage(QPushButton *button, const QString &image)
{
    button->setIcon(QIcon(platform::Bundle::image(image)));
    button->setProperty("imageName", image);
}

// A null button, or one that never went through setKeyImage, gives an empty string.
QString DivarazuBillboardPage::imageOf(const QPushButton *button)
{
    return button ? button->property("imageName").toString() : QString();
}

void DivarazuBillboardPage::reqBillboardData()
{
    if (!m_bReqFinish)
        return;
    // Cleared before the call, not after it: a handler that ran during the call would set it to
    // true, and a later clear would then block every further request.
    m_bReqFinish = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqBillboardInfo(
        this, Session::current().userId(), m_sortType, [this](const QVariant &reply) { reqBillboardDataFinished(reply); },
        [this](const QMXHttpError &) { reqBillboardDataFailed(); });
    // No request object means no handler can be counted on to run, so the failure path is taken
    // here to free the flag and remove the progress display.
    if (!sent)
        reqBillboardDataFailed();
}

void DivarazuBillboardPage::reqBillboardDataFinished(const QVariant &reply)
{
    m_bReqFinish = true;
    dismissProgress();
    // The reply replaces the rows whatever its "success" says.
    DivarazuJsonParser parser;
    m_billboardDataList = parser.parseBillboardData(reply);
    m_billboardTableView->reloadData();
}

// The rows of the last good reply stay in the table; only the toast tells of the failure.
void DivarazuBillboardPage::reqBillboardDataFailed()
{
    m_bReqFinish = true;
    dismissProgress();
    showToastCenter(FailedText);
}

// The key with kCountTag gives sort "1", any other gives "2". Both images are set on each press,
// so exactly one key looks selected whichever was pressed before.
void DivarazuBillboardPage::selectButtonPress(QPushButton *button)
{
    const bool byCount = ui::tag(button) == kCountTag;
    setKeyImage(m_countButton, byCount ? SelectedImage : UnselectedImage);
    setKeyImage(m_rateButton, byCount ? UnselectedImage : SelectedImage);
    m_sortType = byCount ? QStringLiteral("1") : QStringLiteral("2");
    reqBillboardData();
}

ui::TableViewCell *DivarazuBillboardPage::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<BillboardCell *>(tableView->dequeueReusableCell(CellIdentifier, indexPath));
    // Guards the list access below: the row must lie within the rows now held, or at() would be
    // called out of range.
    if (indexPath.row < 0 || indexPath.row >= m_billboardDataList.size())
        return cell;
    const BillboardComponent &b = m_billboardDataList.at(indexPath.row);
    // Cells are reused, so every text and the avatar are set for each row; a field left out here
    // would still show the row the cell served before.
    cell->avatar->showImageViewWithURL(b.headUrl, false, b.userId, false, b.userLevel);
    cell->name->setText(b.name);
    cell->count->setText(b.count);
    cell->rcount->setText(b.rcount);
    cell->rate->setText(QStringLiteral("%1%").arg(b.rate));
    return cell;
}

// ---- outline ----

DivarazuOutlinePage::DivarazuOutlinePage() = default;

// Prepares the chart before requesting, so a reply always finds a chart to hand its data to. The
// chart starts out on the still empty list.
void DivarazuOutlinePage::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("多头情绪线"));
    bar.back->setObjectName(QStringLiteral("backBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backPageWithAnimation(true); });
    const int top = ui::metrics::titleBarHeight;
    m_diagramHintLbl = new QLabel(QStringLiteral("多头情绪：每天投票中看涨的人数占比"), this);
    m_diagramHintLbl->setObjectName(QStringLiteral("diagramHintLbl"));
    m_diagramHintLbl->setFont(ui::systemFont(13));
    ui::setTextColor(m_diagramHintLbl, vote::colors::tipsText);
    m_diagramHintLbl->setGeometry(12, top + 12, 296, 20);
    m_analysisChart = new DivArAzuHisAnalysisChart(this);
    m_analysisChart->setObjectName(QStringLiteral("analysisChart"));
    m_analysisChart->setGeometry(0, top + 44, ui::metrics::screenWidth, 300);
    // The chart receives the address of the member list, not a list of its own, so m_data must
    // stay a member that lives as long as the chart may draw from it.
    m_analysisChart->setData(&m_data);
    m_bIsGoBack = divarazu::takeDivarazuValue(divarazu::OutlinePageResultPage).toString() != divarazu::ResultPageValue;
    requsetData();
}

bool DivarazuOutlinePage::gestureDragBack()
{
    backPageWithAnimation(false);
    return true;
}

void DivarazuOutlinePage::backPageWithAnimation(bool animated)
{
    votepages::backPage(this, m_bIsGoBack, animated);
}

// Asks for the vote history unless a request is already out. The indicator is made on the first
// call and reused by later ones; handOver stops it after success and failure alike.
void DivarazuOutlinePage::requsetData()
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    if (!m_activityIndicatorView) {
        m_activityIndicatorView = new QMXActivityIndicator(this);
        m_activityIndicatorView->setObjectName(QStringLiteral("activityIndicatorView"));
        m_activityIndicatorView->setColor(QColor(128, 128, 128));
        m_activityIndicatorView->setGeometry(150, 180, 50, 50);
    }
    m_activityIndicatorView->show();
    // On a later call the indicator already exists, and raising it keeps it above siblings that
    // were added or raised in between.
    m_activityIndicatorView->raise();
    m_activityIndicatorView->startAnimating();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqHistoryVoteCondition(
        this, [this](const QVariant &reply) { requestDataFinished(reply); }, [this](const QMXHttpError &) { requestDataFailed(); });
    if (!sent)
        requestDataFailed();
}

// The common end of both outcomes: it passes the list on, sets the two dates, repaints and stops
// the indicator. Callers must have m_data in its final state first, as the dates are read from it
// here.
void DivarazuOutlinePage::handOver()
{
    m_analysisChart->setData(&m_data);
    // first() and last() must not be called on an empty list, hence the empty dates. The list is
    // used in the order it was parsed, and with a single entry both dates are the same.
    m_analysisChart->setStartDate(m_data.isEmpty() ? QString() : m_data.first().date);
    m_analysisChart->setEndDate(m_data.isEmpty() ? QString() : m_data.last().date);
    m_analysisChart->update();
    if (m_activityIndicatorView)
        m_activityIndicatorView->stopAnimating();
}

void DivarazuOutlinePage::requestDataFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    DivarazuJsonParser parser;
    m_data = parser.parseVoteInfo(reply);
    handOver();
}

void DivarazuOutlinePage::requestDataFailed()
{
    m_bReqFinished = true;
    // Unlike the billboard, a failure here empties the data, so the chart and its dates do not go
    // on showing an earlier reply.
    m_data.clear();
    handOver();
    showToastCenter(FailedText);
}

// ---- invitation ----

DivarazuInviteFriendPage::DivarazuInviteFriendPage() = default;

// Sets up the form: the chosen friends, the message with its counter, and the send key. Nothing is
// requested on load; sending starts only from the key.
void DivarazuInviteFriendPage::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("邀请好友投票"));
    bar.back->setObjectName(QStringLiteral("backBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backPageWithAnimation(true); });
    const int top = ui::metrics::titleBarHeight;
    const int w = ui::metrics::screenWidth;
    // A tap on the background gives up the keyboard.
    auto *main = new QPushButton(this);
    main->setObjectName(QStringLiteral("mainButton"));
    main->setFlat(true);
    main->setFocusPolicy(Qt::NoFocus);
    main->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    // Fills everything below the title bar. It is created before the fields and keys, so they
    // stack above it and still get their own taps; creating it later would cover them.
    main->setGeometry(0, top, w, height() - top);
    connect(main, &QPushButton::clicked, this, [this] { mainButtonPress(); });

    auto *to = new QLabel(QStringLiteral("邀请:"), this);
    to->setFont(ui::systemFont(15));
    to->setGeometry(12, top + 16, 44, 32);
    m_friendNames = new QLineEdit(this);
    m_friendNames->setObjectName(QStringLiteral("friendNames"));
    // Names enter only through the friend selector, which keeps the names shown in step with the
    // ids that are sent.
    m_friendNames->setReadOnly(true);
    m_friendNames->setPlaceholderText(QStringLiteral("请选择好友"));
    m_friendNames->setFont(ui::systemFont(14));
    m_friendNames->setGeometry(56, top + 16, 200, 32);
    auto *choose = votechrome::outlineKey(QStringLiteral("选择"), this, QRect(w - 58, top + 16, 46, 32));
    choose->setObjectName(QStringLiteral("chooseFrdBtn"));
    connect(choose, &QPushButton::clicked, this, [this] { chooseFrdBtnPress(); });

    m_textView = new HPGrowingTextView(QRect(12, top + 62, w - 24, 120), this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFont(ui::systemFont(15));
    // Its own white, edge and corners: a style sheet would frame every part inside it as well.
    m_textView->setBackgroundColor(Qt::white);
    m_textView->setBorderColor(vote::colors::cardEdge, 1);
    m_textView->setCornerRadius(4);
    m_wordCountLabel = new QLabel(this);
    m_wordCountLabel->setObjectName(QStringLiteral("wordCountLabel"));
    m_wordCountLabel->setFont(ui::systemFont(12));
    m_wordCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_wordCountLabel->setGeometry(w - 132, top + 186, 120, 18);
    m_textView->setTextCountLabel(m_wordCountLabel);
    m_textView->setMaxTextLimitCount(kMaxCount);
    m_textView->setText(DefaultMessage);
    m_sendButton = votechrome::actionKey(QStringLiteral("发送邀请"), this, QRect(12, top + 216, w - 24, 40));
    m_sendButton->setObjectName(QStringLiteral("sendToFriendBtn"));
    connect(m_sendButton, &QPushButton::clicked, this, [this] { sendToFriendBtnPress(); });
    m_bIsGoBack = true;
    // The test is the reverse of the other two pages: here the stored value must match to get the
    // plain step back, and anything else leads to today's result. The same flag also picks the
    // route after a successful invitation.
    m_bIsGoNextPage = divarazu::takeDivarazuValue(divarazu::InviteFriendPage).toString() == divarazu::GoNextPageValue;
}

bool DivarazuInviteFriendPage::gestureDragBack()
{
    backPageWithAnimation(false);
    return true;
}

void DivarazuInviteFriendPage::backPageWithAnimation(bool animated)
{
    votepages::backPage(this, m_bIsGoNextPage, animated);
}

void DivarazuInviteFriendPage::mainButtonPress()
{
    m_textView->resignFirstResponder();
}

// Gives up the keyboard before the selector covers the page. The selector is created on first use
// and presented again on later presses, with this page set as its delegate to receive the choice.
void DivarazuInviteFriendPage::chooseFrdBtnPress()
{
    m_textView->resignFirstResponder();
    if (!m_selectFriendController) {
        m_selectFriendController = new FriendObjsSelector;
        m_selectFriendController->setSelectorDelegate(this);
    }
    pagePresentModalViewController(m_selectFriendController);
}

// Each confirmation replaces the previous choice as a whole. The names serve the display and the
// check before sending, while the ids are what goes to the server.
void DivarazuInviteFriendPage::FriendObjsSelectorRightButtonClicked(QAbstractButton *, const QList<FriendBaseItem> &,
                                                                    const QString &nameStr, const QString &userIdsStr)
{
    m_userIds = userIdsStr;
    m_userNames = nameStr;
    m_friendNames->setText(m_userNames);
}

// Checks run in a fixed order: friends, length, empty text, then the in-flight flag. Each failing
// check tells the user and stops before the flag is touched, so the key stays usable.
void DivarazuInviteFriendPage::sendToFriendBtnPress()
{
    if (m_userNames.isEmpty()) {
        auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("请选择好友"), QStringLiteral("确定"), {}, this);
        alert->setObjectName(QStringLiteral("noFriendsAlert"));
        alert->show();
        return;
    }
    const QString text = m_textView->text().trimmed();
    // The trimmed text is written back so that count() measures exactly what will be sent;
    // trailing spaces alone cannot push a message over the limit. A text of exactly kMaxCount
    // passes.
    m_textView->setText(text);
    if (m_textView->count() > kMaxCount) {
        showToastCenter(TooLongText);
        return;
    }
    // A message of spaces only is empty after trimming and stops here, as does one that merely
    // equals the placeholder.
    if (m_textView->count() == 0 || text == m_textView->placeHolder()) {
        showToastCenter(EmptyText);
        return;
    }
    // A second press while an invitation is out ends here, so the same friends are not invited
    // twice by a double tap.
    if (!m_bSendInvite)
        return;
    m_bSendInvite = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->inviteFriendToVote(
        this, Session::current().userId(), m_userIds, text, [this](const QVariant &reply) { inviteFinished(reply); },
        [this](const QMXHttpError &) { inviteFailed(); });
    if (!sent)
        inviteFailed();
}

void DivarazuInviteFriendPage::inviteFinished(const QVariant &)
{
    m_bSendInvite = true;
    dismissProgress();
    showToast(SentText);
    // The page that opens next reads stored values, so they are written before the move. Going on,
    // the stored date is overwritten and the vote page mark set; otherwise the removal mark is
    // stored, as in votepages::backPage.
    if (m_bIsGoNextPage) {
        divarazu::putDivarazuValue(divarazu::VoteResultPageViewOfDate, QString());
        divarazu::putDivarazuValue(divarazu::VoteResultPageVotePage, divarazu::VotePageValue);
    } else {
        divarazu::putDivarazuValue(divarazu::VoteResultPageRemoveHistoryPage, divarazu::RemoveHistoryPageValue);
    }
    pageToOrBackWithName(kTodaysResult);
}

// The friends and the message are left as they are, so pressing the key again repeats the same
// invitation.
void DivarazuInviteFriendPage::inviteFailed()
{
    m_bSendInvite = true;
    dismissProgress();
    showToast(FailedText);
}
