/*
 * Shows the stocks of a vote in a table and leads from there to comments, sharing or back out.
 * viewDidLoad takes the vote through readEntry, builds the head and the table from it and calls
 * loadStocks; the reply replaces m_tableData, which the table callbacks, row taps and share texts
 * read. How the page was entered is kept in m_isGoBack and m_bIsReloadMain, and leave uses these
 * to choose the way out. The share key reports back through the WBShare methods.
 */
#include "vote/PickDetailViewController.h"

#include "vote/RoraduroDict.h"
#include "vote/RoraduroJsonParser.h"
#include "vote/StockDetailListCell.h"
#include "vote/StockPickPalette.h"
#include "vote/StockPickViews.h"
#include "vote/StockPickTexts.h"
#include "vote/VoteChrome.h"

#include "core/QMXUser.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/ShareService.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cmath>

namespace {

const QString VoteMsgParams = QStringLiteral("msg_params");
constexpr int kVoteTitleWidth = 181;

// Gives an empty name when nobody is signed in, so the cells can be filled without a user object.
QString signedInName()
{
    const auto user = Session::current().user();
    return user ? user->name : QString();
}

} // namespace

PickDetailViewController::PickDetailViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("投票详情"));
    m_topTitle = bar.caption;
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    // The key is made here, but its type and delegate wait for viewDidLoad, because the type
    // depends on the vote's creator.
    m_shareBtn = bar.addShareButton();
}

PickDetailViewController::~PickDetailViewController()
{
    // Table and share key hold this page as a plain delegate pointer. As child widgets they are
    // deleted by the QWidget base destructor, when the delegate bases are already gone, so they
    // are detached first. The table is null if viewDidLoad did not run.
    if (m_stockTableView) {
        m_stockTableView->setDataSource(nullptr);
        m_stockTableView->setDelegate(nullptr);
    }
    if (m_shareBtn)
        m_shareBtn->setWbsbDelegate(nullptr);
    removeModelDictionaryFromParamDictionary(VoteMsgParams);
    removeModelDictionaryFromParamDictionary(ShareToWeiboOrWeixin::SinaShareDict);
}

void PickDetailViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_bReqFinished = true;
    // Must be reset before readEntry, which may set it to true from the page model.
    m_bIsReloadMain = false;
    readEntry();

    const int w = ui::metrics::screenWidth;
    const int top = ui::metrics::titleBarHeight;
    auto *head = new QWidget(this);
    head->setObjectName(QStringLiteral("voteHead"));
    head->setAutoFillBackground(true);
    QPalette pal = head->palette();
    pal.setColor(QPalette::Window, Qt::white);
    head->setPalette(pal);
    m_userName = stockpick::plainLabel(head, 14, stockpick::colors::rowText);
    m_userName->setObjectName(QStringLiteral("userName"));
    m_pickTime = stockpick::plainLabel(head, 12, stockpick::colors::rowMeta);
    m_pickTime->setObjectName(QStringLiteral("pickTime"));
    m_pickTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pickTitle = stockpick::plainLabel(head, 16, stockpick::colors::rowTitle, true);
    m_pickTitle->setObjectName(QStringLiteral("pickTitle"));
    m_pickTitle->setWordWrap(true);
    if (m_vote) {
        m_userName->setText(QStringLiteral("%1发起的评比").arg(m_vote->name));
        m_pickTime->setText(m_vote->pickTime);
        m_pickTitle->setText(m_vote->pickTitle);
    }
    // At a width of 320 the name runs from 15 to 180 and the time from 185 to 305, which leaves a
    // gap of 5 between them and a margin of 15 on the right.
    m_userName->setGeometry(15, 10, w - 155, 20);
    m_pickTime->setGeometry(w - 135, 10, 120, 20);
    const int titleHeight = int(std::ceil(getPerfectSizeByText(m_pickTitle->text(), 16, kVoteTitleWidth).height()));
    m_pickTitle->setGeometry(15, 36, kVoteTitleWidth, titleHeight);
    // The title starts at 36 and has 10 below it, so a title 20 high gives a head of 66, and the
    // table begins right under that.
    const int headHeight = 36 + titleHeight + 10;
    head->setGeometry(0, top, w, headHeight);

    const int tableTop = top + headHeight;
    m_stockTableView = new ui::TableView(this);
    m_stockTableView->setObjectName(QStringLiteral("stockTableView"));
    m_stockTableView->setGeometry(0, tableTop, w, std::max(0, height() - tableTop));
    m_stockTableView->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    m_stockTableView->setSeparatorColor(stockpick::colors::separator);
    m_stockTableView->setBackgroundColor(stockpick::colors::page);
    // cellForRowAtIndexPath casts what it dequeues to StockDetailListCell without a check, so the
    // factory under this identifier has to make exactly that type.
    m_stockTableView->registerCellFactory(StockDetailListCell::Identifier, [] { return new StockDetailListCell; });
    m_stockTableView->setDataSource(this);
    m_stockTableView->setDelegate(this);
    m_stockTableView->show();
    m_stockTableView->lower();

    // Two empty ids would compare equal, so a vote without a creator id is ruled out first;
    // otherwise it could pass for the user's own when no user id is set.
    m_shareBtn->setType(m_vote && !m_vote->createUid.isEmpty() && m_vote->createUid == Session::current().userId()
                            ? kCreatorShareType
                            : kVoterShareType);
    m_shareBtn->setWbsbDelegate(this);
    loadStocks();
}

void PickDetailViewController::readEntry()
{
    // Notice parameters take precedence over the page model. m_isGoBack is set as soon as they are
    // present, even if they give no vote, so leaving still returns to the screen below.
    const QVariant params = getValueFromModelDictionary(VoteMsgParams, VoteMsgParams);
    if (params.isValid()) {
        m_isGoBack = true;
        m_vote = stockpick::messageVote(params);
        if (m_vote)
            removeModelDictionaryFromParamDictionary(VoteMsgParams);
        return;
    }
    m_isGoBack = false;
    if (const RoraduroItem vote = roraduro::item(roraduro::ComponentItem)) {
        m_vote = vote;
        // Vote and flag are both read before the model that carries them is dropped. From here on
        // m_bIsReloadMain is the record of the flag until leave puts it back.
        m_bIsReloadMain = roraduro::hasFlag(roraduro::ReloadCurrentData);
        roraduro::dropModel();
    }
}

void PickDetailViewController::loadStocks()
{
    // One request at a time: a call while one is running returns without effect, as does a call
    // without a vote. Both outcomes set the flag back, so the list can be loaded again afterwards.
    if (!m_bReqFinished || !m_vote)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    QPointer<PickDetailViewController> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetVotDetailList(
        this, Session::current().userId(), m_vote->pickId,
        [self](const QVariant &reply) { if (self) self->stocksArrived(reply); },
        [self](const QMXHttpError &) { if (self) self->stocksFailed(); });
    // Without a request object the failure path is run by hand, which ends the progress display
    // and frees the busy flag.
    if (!sent)
        stocksFailed();
}

void PickDetailViewController::stocksArrived(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    m_stocksLoaded = true;
    // The list is replaced before reloadData, since the table's row count and cells come straight
    // from it. A reply without stocks therefore clears the table and shows a toast.
    m_tableData = RoraduroJsonParser().parseStockDetail(reply);
    m_stockTableView->reloadData();
    if (m_tableData.isEmpty())
        showToastCenter(EmptyToast);
}

void PickDetailViewController::stocksFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showToastCenter(FailedToast);
}

ui::TableViewCell *PickDetailViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<StockDetailListCell *>(tableView->dequeueReusableCell(StockDetailListCell::Identifier, indexPath));
    // A row outside the current data gets its cell back unfilled instead of reading past the end
    // of the list.
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->fill(*m_tableData.at(indexPath.row), signedInName());
    return cell;
}

qreal PickDetailViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return StockDetailListCell::kHeight;
}

void PickDetailViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    rowTapped(indexPath.row);
}

void PickDetailViewController::rowTapped(int row)
{
    // Takes a plain row number, so the range is checked here as well; a null entry is treated like
    // a missing row.
    if (row < 0 || row >= m_tableData.size() || !m_tableData.at(row)) {
        showToastCenter(NoRowToast);
        return;
    }
    roraduro::putItem(roraduro::CommentItem, m_tableData.at(row));
    pageToViewControllerForName(CommentScreen);
}

void PickDetailViewController::goBack() { leave(true); }

bool PickDetailViewController::gestureDragBack()
{
    leave(false);
    return true;
}

void PickDetailViewController::leave(bool animated)
{
    // The order decides: a page opened from its own notice goes back one screen, whatever the
    // other flags say. Next comes a vote cast through a notice's invitee page, and the vote list
    // is the remaining case.
    if (m_isGoBack) {
        goBackWithAnimated(animated);
    } else if (roraduro::isMsg()) {
        // Dropped so that it steers this one departure; left in place, it would also send a vote
        // page opened later from the list to the home screen.
        roraduro::dropIsMsg();
        pageToOrBackWithName(QStringLiteral("HomeViewController"), animated);
    } else {
        // readEntry dropped the flag with its model, so it is put again before the page change for
        // the list to find.
        if (m_bIsReloadMain)
            roraduro::putFlag(roraduro::ReloadCurrentData);
        pageToOrBackWithName(QStringLiteral("RoraduroMain"), animated);
    }
}

void PickDetailViewController::WBShareTouchType(int type)
{
    const QString title = m_vote ? m_vote->pickTitle : QString();
    switch (type) {
    case 0:
    case 1:
        // Types 0 and 1 share the same short text and a picture of this page as it is drawn now;
        // they differ in the last argument, which is true for 0. Without a share service nothing
        // happens.
        if (ShareService *service = ShareService::shared())
            service->shareTextAndImage(this, {grab().toImage()}, stockpick::shortShareText(m_tableData, title), true,
                                       type == 0);
        break;
    // This type sends nothing from here; it hands the long text to the share key.
    case 3: m_shareBtn->setDescText(stockpick::longShareText(m_tableData, title)); break;
    // The value given to setType for a creator comes back here as a touch type. Just the vote's id
    // is passed on, put before the page change.
    case kCreatorShareType:
        if (m_vote) {
            roraduro::putText(roraduro::CheckInviteePickId, m_vote->pickId);
            pageToViewControllerForName(InviteeScreen);
        }
        break;
    default: break;
    }
}

// The share key borrows the page's progress display, the same one loadStocks uses.
void PickDetailViewController::WBShareBtnShowHud() { showProgressDefaultText(); }

void PickDetailViewController::WBShareBtnHideHud() { dismissProgress(); }

void PickDetailViewController::WBShareBtnShowToast(const QString &text) { showToastCenter(text); }
