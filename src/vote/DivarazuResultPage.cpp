/*
 * Shows the votes and views of one day as a head with rates above a refreshable list of speech
 * bubbles, for today and for a past day. The base page owns the widgets and m_state, which decides
 * what to request, applies replies and supplies the row layout; the page sends the requests it
 * returns and redraws from it afterwards. A load runs from requestFromTop or requestMore through
 * send to reqDataFinished or reqDataFailed, which both close the progress display and clear the
 * loading flags. The two subclasses differ in the values they take from the shared store in
 * readLoadKeys, in how they go back and in what the history panel's keys do. Screens talk to one
 * another through that store, so a value has to be put before the page that takes it is opened.
 */
#include "vote/DivarazuResultPage.h"

#include "vote/DivarazuDict.h"
#include "vote/VoteChrome.h"
#include "vote/VotePalette.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/NavigationController.h"
#include "platform/TableViewCell.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/ProgressView.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/ShareService.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kSortMenuStyle = 0;
constexpr int kSortMenuBackground = 8;
constexpr int kShareType = 13;
// The head's lowest widget, the sort key, ends at 86 + 24 = 110, which leaves two points above the
// list. The list starts right below the head, so a taller head needs a larger value here.
constexpr int kHeadHeight = 112;
const QString kMsgParamsModel = QStringLiteral("msg_params");

// The four kinds of row: a rise view's bubble on the left, a drop view's on the right, each plain
// or, as the fourth row under the three most supported views, taller with a badge that heads the
// newest views. Views by tag: 1 name, 3 send time, 4 text, 5 "顶", 6 "踩", 7 "评论", 8 bubble,
// 9 badge, 10 avatar.
class ViewBubbleCell : public ui::TableViewCell {
public:
    // The constructor, the factory registration and the lookup of a reusable cell build the name
    // here, so they cannot drift apart. A plain left row gives "SimpleTableIdentifierLeft", a
    // taller right row "SimpleNewIdentifierRight".
    static QString identifier(bool left, bool variant)
    {
        return QStringLiteral("Simple%1Identifier%2")
            .arg(variant ? QStringLiteral("New") : QStringLiteral("Table"), left ? QStringLiteral("Left") : QStringLiteral("Right"));
    }

    ViewBubbleCell(bool left, bool variant) : ui::TableViewCell(identifier(left, variant)), m_left(left), m_variant(variant)
    {
        setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        QWidget *content = contentView();
        // A variant cell moves its content down by 20 points to make room for the badge, which
        // covers 2 to 18. fill() has to apply the same shift, because it places the bubble and the
        // text anew.
        const int top = variant ? 20 : 0;
        if (variant) {
            m_badge = tagged(new QLabel(QStringLiteral("最新观点"), content), 9);
            m_badge->setAlignment(Qt::AlignCenter);
            m_badge->setFont(ui::systemFont(11));
            m_badge->setStyleSheet(QStringLiteral("color:white;background:%1;border-radius:8px;")
                                       .arg(ui::colors::css(vote::colors::caption)));
            m_badge->setGeometry((ui::metrics::screenWidth - 70) / 2, 2, 70, 16);
        }
        // The avatar is 40 wide and keeps 10 points from its edge of the screen, hence screenWidth
        // - 50 on the right. The name starts 10 points further left and is 60 wide, which puts
        // both on the same centre line.
        const int avatarX = left ? 10 : ui::metrics::screenWidth - 50;
        m_avatar = new QMXImageAndDownFile(QRect(avatarX, top + 10, 40, 40), content);
        m_avatar->setProperty("tag", 10);
        // Centred under the avatar, five characters wide; a longer name ends in "…".
        m_name = tagged(new ElidedLabel(content), 1);
        m_name->setTextFormat(Qt::PlainText);
        m_name->setFont(ui::systemFont(12));
        m_name->setAlignment(Qt::AlignCenter);
        ui::setTextColor(m_name, vote::colors::caption);
        m_name->setGeometry(avatarX - 10, top + 52, 60, 16);
        m_bubble = tagged(new QLabel(content), 8);
        const QString picture = left ? QStringLiteral("Divarazu_talk_left") : QStringLiteral("Divarazu_talk_right");
        // Caps of 20 (left) and 28 (top) points; the pictures are drawn at twice the size.
        m_bubble->setStyleSheet(QStringLiteral("border-image:url(\":/bundle/images/%1@2x.png\") 56 40 56 40 stretch stretch;"
                                               "border-width:28px 20px;")
                                    .arg(picture));
        m_text = tagged(new QLabel(content), 4);
        m_text->setTextFormat(Qt::PlainText);
        m_text->setWordWrap(true);
        m_text->setFont(ui::systemFont(DivarazuResultPageBase::kTextFont));
        m_time = tagged(new QLabel(content), 3);
        m_time->setTextFormat(Qt::PlainText);
        m_time->setFont(ui::systemFont(11));
        ui::setTextColor(m_time, vote::colors::countText);
        m_up = tagged(new QLabel(content), 5);
        m_down = tagged(new QLabel(content), 6);
        m_comments = tagged(new QLabel(content), 7);
        for (QLabel *l : {m_up, m_down, m_comments}) {
            l->setFont(ui::systemFont(11));
            ui::setTextColor(l, vote::colors::countGrey);
        }
    }

    // Writes one view into a cell that may have shown another before, so whatever depends on the
    // view is set again, the colour of the up count included. The bubble and text positions add
    // the variant shift here, but countsTop is used as it comes: the caller's value must already
    // be measured from the top of the cell.
    void fill(const ViewMessageComponent &view, double textHeight, bool redUp, int countsTop, int bubbleHeight)
    {
        const int top = m_variant ? 20 : 0;
        m_avatar->showImageViewWithURL(view.headUrl, view.userId, false);
        m_name->setText(view.name);
        const int bubbleWidth = DivarazuResultPageBase::kTextWidth + 40;
        const int bubbleX = m_left ? 56 : ui::metrics::screenWidth - 56 - bubbleWidth;
        // The bubble is 40 points wider than its text: 26 on the side of the avatar and 14 on the
        // other. A left bubble therefore starts its text at 26, a right one at 14.
        const int textX = bubbleX + (m_left ? 26 : 14);
        m_bubble->setGeometry(bubbleX, top + 4, bubbleWidth, bubbleHeight);
        m_text->setText(view.viewMessage);
        // The cast drops the fraction of the measured height and the added 2 makes up for it: 33.6
        // becomes 35, so the last line is not cut.
        m_text->setGeometry(textX, top + 14, DivarazuResultPageBase::kTextWidth, int(textHeight) + 2);
        m_time->setText(view.viewMessageSendTime);
        m_up->setText(QStringLiteral("顶 %1").arg(view.upNumber));
        m_down->setText(QStringLiteral("踩 %1").arg(view.downNumber));
        m_comments->setText(QStringLiteral("评论 %1").arg(view.commentNumber));
        ui::setTextColor(m_up, redUp ? vote::colors::countRed : vote::colors::countGrey);
        // The send time and the three counts share the bubble's last line.
        m_time->setGeometry(textX, countsTop, 100, 13);
        // Offsets from the text's left edge: time 0 to 100, up 106 to 140, down 142 to 174,
        // comments 176 to 222. Widening one column means moving those after it.
        m_up->setGeometry(textX + 106, countsTop, 34, 13);
        m_down->setGeometry(textX + 142, countsTop, 32, 13);
        m_comments->setGeometry(textX + 176, countsTop, 46, 13);
    }

private:
    static QLabel *tagged(QLabel *label, int tag)
    {
        label->setProperty("tag", tag);
        return label;
    }

    bool m_left;
    bool m_variant;
    QLabel *m_badge = nullptr;
    QMXImageAndDownFile *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_bubble = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_up = nullptr;
    QLabel *m_down = nullptr;
    QLabel *m_comments = nullptr;
};

// Labels of 16 points and more set systemFont's second argument; in the head these are the two
// rates at 18.
QLabel *headLabel(QWidget *parent, const QRect &frame, int size, const QColor &colour, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setFont(ui::systemFont(size, size >= 16));
    l->setAlignment(align);
    ui::setTextColor(l, colour);
    l->setGeometry(frame);
    return l;
}

} // namespace

DivarazuResultPageBase::DivarazuResultPageBase(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("投票结果"));
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    // A plain widget with the share key's frame, lowered beneath it. setShareVisible shows and
    // hides the two together.
    m_operatImage = new QWidget(bar.bar);
    m_operatImage->setObjectName(QStringLiteral("operatImage"));
    m_shareButton = bar.addShareButton();
    m_shareButton->setObjectName(QStringLiteral("shareBtn"));
    m_operatImage->setGeometry(m_shareButton->geometry());
    m_operatImage->lower();

    const int top = ui::metrics::titleBarHeight;
    const int w = ui::metrics::screenWidth;
    auto *head = new QWidget(this);
    head->setObjectName(QStringLiteral("resultHead"));
    head->setAttribute(Qt::WA_StyledBackground, true);
    head->setStyleSheet(QStringLiteral("#resultHead{background:%1;border-bottom:1px solid %2;}")
                            .arg(ui::colors::css(vote::colors::card), ui::colors::css(vote::colors::cardEdge)));
    head->setGeometry(0, top, w, kHeadHeight);
    m_info = headLabel(head, QRect(10, 6, w - 20, 20), 13, vote::colors::tipsText, Qt::AlignCenter);
    m_info->setObjectName(QStringLiteral("infoLabel"));
    headLabel(head, QRect(12, 28, 60, 18), 13, vote::colors::riseBar, Qt::AlignLeft | Qt::AlignVCenter)->setText(QStringLiteral("看涨"));
    headLabel(head, QRect(w - 72, 28, 60, 18), 13, vote::colors::dropBar, Qt::AlignRight | Qt::AlignVCenter)->setText(QStringLiteral("看跌"));
    m_leftRate = headLabel(head, QRect(60, 26, 90, 22), 18, vote::colors::riseBar, Qt::AlignLeft | Qt::AlignVCenter);
    m_rightRate = headLabel(head, QRect(w - 150, 26, 90, 22), 18, vote::colors::dropBar, Qt::AlignRight | Qt::AlignVCenter);
    m_leftRate->setObjectName(QStringLiteral("leftRate"));
    m_rightRate->setObjectName(QStringLiteral("rightRate"));
    m_bar = new ProgressView(QRect(12, 52, w - 24, 14), head);
    m_bar->setObjectName(QStringLiteral("ratioBar"));
    QPixmap riseFill(4, 4), dropFill(4, 4);
    riseFill.fill(vote::colors::riseBar);
    dropFill.fill(vote::colors::dropBar);
    m_bar->setLeftImage(riseFill, dropFill);
    m_leftCount = headLabel(head, QRect(12, 68, 120, 16), 12, vote::colors::countText, Qt::AlignLeft | Qt::AlignVCenter);
    m_rightCount = headLabel(head, QRect(w - 132, 68, 120, 16), 12, vote::colors::countText, Qt::AlignRight | Qt::AlignVCenter);
    m_leftCount->setObjectName(QStringLiteral("leftCount"));
    m_rightCount->setObjectName(QStringLiteral("rightCount"));
    m_sortButton = votechrome::outlineKey(DivarazuResultState::AllSortTitle, head, QRect((w - 170) / 2, 86, 170, 24));
    m_sortButton->setObjectName(QStringLiteral("sortBtn"));
    m_sortButton->setFont(ui::systemFont(12));
    connect(m_sortButton, &QPushButton::clicked, this, [this] { sortButtonPressed(); });

    const int listTop = top + kHeadHeight;
    m_table = new QMXRefreshTableView(QRect(0, listTop, w, height() - listTop), QMXRefreshTableView::HeaderAndFooter, this);
    m_table->setObjectName(QStringLiteral("refreshTableView"));
    ui::TableView *table = m_table->tableView();
    // Registers a factory for each of the four side and height combinations, so that any
    // identifier cellForRowAtIndexPath can ask for yields a ViewBubbleCell.
    for (const bool left : {true, false})
        for (const bool variant : {false, true})
            table->registerCellFactory(ViewBubbleCell::identifier(left, variant),
                                       [left, variant] { return new ViewBubbleCell(left, variant); });
    table->setBackgroundColor(vote::colors::page);
}

// The history panel calls back into this page, so the link is cut before the page's members go.
DivarazuResultPageBase::~DivarazuResultPageBase()
{
    if (m_history)
        m_history->setSelectorDelegate(nullptr);
    // The share key's screenshot and texts belong to this page only.
    removeModelDictionaryFromParamDictionary(ShareToWeiboOrWeixin::SinaShareDict);
}

// readLoadKeys is the subclass's and must run before the first request, because it sets the day in
// m_state. This is done here and not in the constructor, where a virtual call would not reach the
// subclass.
void DivarazuResultPageBase::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_table->setRefreshTableViewDelegate(this);
    m_table->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_table->bDragDir = true;
    readLoadKeys();
    m_shareButton->setType(kShareType);
    m_shareButton->setWbsbDelegate(this);
    requestFromTop();
}

void DivarazuResultPageBase::setShareVisible(bool visible)
{
    m_shareButton->setVisible(visible);
    m_shareButton->setEnabled(visible);
    m_operatImage->setVisible(visible);
}

// m_state decides whether a load from the top may start; when it returns no request, nothing is
// sent and bDragDir keeps its value.
void DivarazuResultPageBase::requestFromTop()
{
    if (const std::optional<DivarazuResultState::Request> request = m_state.requestFromTop()) {
        m_table->bDragDir = true;
        send(*request);
    }
}

void DivarazuResultPageBase::requestMore()
{
    if (const std::optional<DivarazuResultState::Request> request = m_state.requestMore()) {
        m_table->bDragDir = false;
        send(*request);
    }
}

// Both callbacks end in a method that dismisses the progress display. When no request object comes
// back, reqDataFailed is called directly, so it can run before send returns; callers must have set
// their loading flags by then.
void DivarazuResultPageBase::send(const DivarazuResultState::Request &request)
{
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqViewOfDate(
        this, request.sortType, Session::current().userId(), request.page, request.date, request.viewIds,
        [this](const QVariant &reply) { reqDataFinished(reply); }, [this](const QMXHttpError &) { reqDataFailed(); });
    if (!sent)
        reqDataFailed();
}

// The direction and the row count are read before applyReply, which updates the state they come
// from. A load of more rows that leaves the count unchanged, say 20 before and 20 after, marks the
// footer as having no more data; a refresh resets the footer even when the list is empty. The
// loading flags are cleared before the table reloads, and the toast for an empty day comes last.
void DivarazuResultPageBase::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    const bool refresh = m_state.refreshDirection;
    const qsizetype before = m_state.tableData.size();
    const bool empty = m_state.applyReply(reply);
    // Heights of views without an id are kept under their row number, and after a refresh that row
    // may hold another text. When more rows are loaded the stored heights are kept.
    if (refresh)
        m_heights.clear();
    m_table->headerViewFinish();
    if (!refresh && m_state.tableData.size() == before)
        m_table->footerViewNoData();
    else
        m_table->footerViewFinish();
    m_table->bRDLoading = m_table->bNDLoading = false;
    showHead();
    m_table->reloadData();
    if (empty)
        showToastCenter(DivarazuResultState::EmptyToast);
}

// Finishes the header and footer and clears the flags as a reply would, so the user can pull
// again. The head is redrawn because applyFailure may have changed what it shows.
void DivarazuResultPageBase::reqDataFailed()
{
    dismissProgress();
    m_state.applyFailure();
    m_table->headerViewFinish();
    m_table->footerViewNoData();
    m_table->bRDLoading = m_table->bNDLoading = false;
    showHead();
    showToastCenter(FailedToast);
}

void DivarazuResultPageBase::showHead()
{
    m_info->setText(m_state.infoLine);
    m_leftRate->setText(m_state.leftRate);
    m_rightRate->setText(m_state.rightRate);
    m_leftCount->setText(m_state.leftCount);
    m_rightCount->setText(m_state.rightCount);
    m_bar->setLeftNum(m_state.barLeft, m_state.barRight, true);
    m_sortButton->setText(m_state.sortTypeStr);
}

// Measuring text is costly and both the row height and the cell ask for it, so the result is
// stored under the view's id, or under the row number when it has none. The font and width must be
// those ViewBubbleCell uses for its text label, or the bubble would not fit. A row outside the
// data has height 0.
double DivarazuResultPageBase::textHeight(int row)
{
    if (row < 0 || row >= m_state.tableData.size())
        return 0;
    const ViewMessageComponent &view = m_state.tableData.at(row);
    const QString key = view.viewID.isEmpty() ? QString::number(row) : view.viewID;
    auto it = m_heights.constFind(key);
    if (it != m_heights.constEnd())
        return *it;
    const double h = getPerfectSizeByText(view.viewMessage, kTextFont, kTextWidth).height();
    m_heights.insert(key, h);
    return h;
}

// Type "1" stands on the left and any other on the right. A row outside the data still returns a
// cell, a left one that is not filled. The static_cast relies on the factories registered in the
// constructor, which build nothing but ViewBubbleCell.
ui::TableViewCell *DivarazuResultPageBase::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    const bool valid = row >= 0 && row < m_state.tableData.size();
    const bool left = !valid || m_state.tableData.at(row).viewType == QLatin1String("1");
    const bool variant = m_state.isVariantRow(row);
    auto *cell = static_cast<ViewBubbleCell *>(tableView->dequeueReusableCell(ViewBubbleCell::identifier(left, variant), indexPath));
    if (valid) {
        const double h = textHeight(row);
        cell->fill(m_state.tableData.at(row), h, m_state.isRedUpCount(row), m_state.countsTop(h, row),
                   DivarazuResultState::bubbleHeight(h));
    }
    return cell;
}

// Uses the same textHeight as the cell, so the row and the bubble drawn in it agree.
qreal DivarazuResultPageBase::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return m_state.rowHeight(textHeight(indexPath.row), indexPath.row);
}

// The row is checked after deselecting, so a tap on a row that is gone still loses its highlight
// but opens nothing.
void DivarazuResultPageBase::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_state.tableData.size())
        return;
    // A message's waiting parameters would make the comment page open that message's view instead.
    removeModelDictionaryFromParamDictionary(kMsgParamsModel);
    divarazu::putDivarazuValue(divarazu::CommentPageViewId, m_state.tableData.at(indexPath.row).viewID);
    pageToViewControllerForName(QStringLiteral("DivarazuCommentPage"));
}

// The flag is raised before the request because send can fail at once and clear it; raised
// afterwards, it would stay set and the header would go on reporting a load.
void DivarazuResultPageBase::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_table->bRDLoading = true;
    requestFromTop();
}

bool DivarazuResultPageBase::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_table->bRDLoading;
}

// As with the header, the flag has to be up before the request is made.
void DivarazuResultPageBase::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_table->bNDLoading = true;
    requestMore();
}

bool DivarazuResultPageBase::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_table->bNDLoading;
}

// The page is the delegate, so scroll events arrive here first; they are passed on because the
// refresh table needs them to follow a pull on its header or footer.
void DivarazuResultPageBase::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_table->scrollViewDidScroll(scrollView);
}

void DivarazuResultPageBase::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_table->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// The menu is built on the first press and kept; later presses only present it again.
void DivarazuResultPageBase::sortButtonPressed()
{
    if (!m_sortMenu) {
        m_sortMenu = std::make_unique<QMXDropdownMenu>(static_cast<ui::TableView::Style>(kSortMenuStyle));
        m_sortMenu->setTableData(DivarazuResultState::sortRows());
        m_sortMenu->setDelegate(this);
        m_sortMenu->setMenuBlackgroud(kSortMenuBackground);
    }
    m_sortMenu->presentPopoverFromView(m_sortButton);
}

// Ignores menus other than the sort menu. The new title and the table as chooseSort left it are
// shown at once, before the reply is in. The heights go first, because those stored by row number
// may no longer match their rows.
void DivarazuResultPageBase::menuClicked(QObject *menu, qint64 menuId)
{
    if (menu != m_sortMenu.get())
        return;
    m_state.chooseSort(int(menuId));
    m_heights.clear();
    m_sortButton->setText(m_state.sortTypeStr);
    m_table->reloadData();
    requestFromTop();
}

// Types 0 and 1 share a picture of the page with the short text and differ only in the last
// argument, which is true for 0; without a share service they do nothing. Type 3 hands the long
// text to the key, while 7, 8, 9 and 12 open other screens. For the billboard and the outline, the
// store is marked first when marksResultPage() says so. Other types are ignored.
void DivarazuResultPageBase::WBShareTouchType(int type)
{
    switch (type) {
    case 0:
    case 1:
        if (ShareService *service = ShareService::shared())
            service->shareTextAndImage(this, {grab().toImage()}, m_state.shortText(), true, type == 0);
        break;
    case 3: m_shareButton->setDescText(m_state.longText()); break;
    case 7:
        divarazu::putDivarazuValue(divarazu::InviteFriendPage, divarazu::GoNextPageValue);
        pageToViewControllerForName(QStringLiteral("DivarazuInviteFriendPage"));
        break;
    case 8: showHistoryPage(); break;
    case 9:
        if (marksResultPage())
            divarazu::putDivarazuValue(divarazu::BillboardPageResultPage, divarazu::ResultPageValue);
        pageToViewControllerForName(QStringLiteral("DivarazuBillboardPage"));
        break;
    case 12:
        if (marksResultPage())
            divarazu::putDivarazuValue(divarazu::OutlinePageResultPage, divarazu::ResultPageValue);
        pageToViewControllerForName(QStringLiteral("DivarazuOutlinePage"));
        break;
    default: break;
    }
}

void DivarazuResultPageBase::WBShareBtnShowHud()
{
    showProgressDefaultTextSetProgressRange(1);
}

void DivarazuResultPageBase::WBShareBtnHideHud()
{
    dismissProgress();
}

void DivarazuResultPageBase::WBShareBtnShowToast(const QString &text)
{
    showToastCenter(text);
}

// The panel stays reachable through m_history, which is null until it has been shown; the other
// methods test it before use. Its key presses arrive in the subclass's historyBackButtonPress and
// historyCheckButtonPress.
void DivarazuResultPageBase::showHistoryPage()
{
    votepanel::show(this, m_history, this);
}

// Goes back n screens when the stack is deep enough. Example with n = 4: a stack of 5 goes back 4;
// a stack of 3 goes back 3 - 2 = 1, to the screen above the root; a stack of 2 takes the plain way
// back. Without a navigation controller the count is 0, which also ends in the plain way.
void DivarazuResultPageBase::goBackScreens(int n, bool animated)
{
    ui::NavigationController *navigation = mainNavigation();
    const int count = navigation ? int(navigation->viewControllers().size()) : 0;
    if (n < count) {
        goBackToViewNumViewWithAnimated(n, animated);
        return;
    }
    // Opened without the screens below it (a route or a message): back to the first screen above
    // the root, or a plain back when this is that screen.
    if (count > 2)
        goBackToViewNumViewWithAnimated(count - 2, animated);
    else
        goBackWithAnimated(animated);
}

// ---- today's result ----

DivarazuVoteResultPage::DivarazuVoteResultPage(QWidget *parent) : DivarazuResultPageBase(parent) {}

// m_bIsVotePage remembers whether the page follows a fresh vote. The drag image index is one less
// than the number of screens goBack leaves, 3 for 4 and 1 for 2, so the two must be changed
// together. Without a stored date the day is reset to a null string.
void DivarazuVoteResultPage::readLoadKeys()
{
    m_bIsVotePage = divarazu::takeDivarazuValue(divarazu::VoteResultPageVotePage).toString() == divarazu::VotePageValue;
    setDragBackImageIndex(m_bIsVotePage ? 3 : 1);
    const QVariant date = divarazu::takeDivarazuValue(divarazu::VoteResultPageViewOfDate);
    m_state.viewOfDate = date.isValid() ? date.toString() : QString();
    setShareVisible(true);
}

// Handles marks that other screens left while this one was covered; for both, presence alone
// counts, not the value. The removal mark is taken before the panel is tested, so it is used up
// even when no panel is open. Finally the drag back is allowed only while no panel is on show,
// which must come after the removal.
void DivarazuVoteResultPage::viewDidAppear(bool animated)
{
    DivarazuResultPageBase::viewDidAppear(animated);
    if (divarazu::takeDivarazuValue(divarazu::ResultPageReloadData).isValid())
        requestFromTop();
    if (divarazu::takeDivarazuValue(divarazu::VoteResultPageRemoveHistoryPage).isValid() && m_history && m_history->bIsExist()) {
        setCanDragBack(true);
        m_history->removeFromSuperviewWithNoAnimation();
    }
    if (m_history)
        setCanDragBack(!m_history->bIsExist());
}

void DivarazuVoteResultPage::goBack()
{
    // After a fresh vote the reason, vote and entry screens lie below: leave them too.
    goBackScreens(m_bIsVotePage ? 4 : 2, true);
}

// Leaves as many screens as goBack, but without animation. The two counts must stay equal, or a
// drag and the back key would end on different screens.
bool DivarazuVoteResultPage::gestureDragBack()
{
    goBackScreens(m_bIsVotePage ? 4 : 2, false);
    return true;
}

void DivarazuVoteResultPage::historyBackButtonPress(QPushButton *)
{
    setCanDragBack(true);
    if (m_history)
        m_history->removeFromSuperviewWithAnimation();
}

// Opens the chosen day in its own page and leaves the panel up beneath it. The panel goes when
// that page's back key leaves the removal mark, and viewDidAppear then sets the drag back again.
void DivarazuVoteResultPage::historyCheckButtonPress(QPushButton *)
{
    setCanDragBack(true);
    if (!m_history)
        return;
    divarazu::putDivarazuValue(divarazu::HistoryResultPageViewOfDate, m_history->checkDate());
    pageToOrBackWithName(QStringLiteral("DivarazuHistoryResultPage"));
}

// ---- a past day's result ----

DivarazuHistoryResultPage::DivarazuHistoryResultPage(QWidget *parent) : DivarazuResultPageBase(parent) {}

// Unlike today's page, a missing date leaves the state's day as it was.
void DivarazuHistoryResultPage::readLoadKeys()
{
    const QVariant date = divarazu::takeDivarazuValue(divarazu::HistoryResultPageViewOfDate);
    if (date.isValid())
        m_state.viewOfDate = date.toString();
    // Opened from the vote screen: the reader has not voted today, so nothing to share or reach.
    const bool fromVotePage =
        divarazu::takeDivarazuValue(divarazu::HistoryResultPageBackVotePage).toString() == divarazu::BackVotePageValue;
    setShareVisible(!fromVotePage);
}

void DivarazuHistoryResultPage::viewDidAppear(bool animated)
{
    DivarazuResultPageBase::viewDidAppear(animated);
    if (divarazu::takeDivarazuValue(divarazu::ResultPageReloadData).isValid())
        requestFromTop();
}

// The mark is put before the move, because today's page looks for it in viewDidAppear and then
// removes its own panel without animation.
void DivarazuHistoryResultPage::historyBackButtonPress(QPushButton *)
{
    divarazu::putDivarazuValue(divarazu::VoteResultPageRemoveHistoryPage, divarazu::RemoveHistoryPageValue);
    pageToOrBackWithName(QStringLiteral("DivarazuVoteResultPage"));
}

// Switches this same page to another day instead of opening a new one. The sort returns to its
// first choice, and the rows are cleared and the table reloaded before the request, so the old
// day's views do not stand under the new day while the reply is awaited. The panel's date is read
// before the panel is removed.
void DivarazuHistoryResultPage::historyCheckButtonPress(QPushButton *)
{
    setCanDragBack(true);
    if (!m_history)
        return;
    m_state.viewOfDate = m_history->checkDate();
    m_history->removeFromSuperviewWithAnimation();
    m_state.chooseSort(0);
    m_state.tableData.clear();
    refreshTableView()->reloadData();
    requestFromTop();
}
