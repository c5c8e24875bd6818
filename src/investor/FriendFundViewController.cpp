/*
 * Fills the shared fund page with one friend's data and keeps it current. The first appearance
 * takes the friend's record from the page dictionary, writes the titles and sends the account and
 * net-value requests; later appearances go through reload instead. Both ways end in
 * viewMainFinish, which rebuilds the positions, the pie and the table from the reply. The friend's
 * record is shared with the order screens, so holdingFinish writes into it rather than replacing
 * it. The keys that open other pages first put what those pages need into the dictionary.
 */
#include "investor/FriendFundViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "core/UIImageSize.h"
#include "investor/DrawNetValue.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorPositions.h"
#include "investor/InvestorShare.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

FriendFundViewController::FriendFundViewController(QWidget *parent) : InvestorFundPage(parent)
{
    buildFundBlock(QStringLiteral("好友基金"), HeadHeight, QStringLiteral("谁持有该基金"));
    QWidget *content = m_svAccount->contentView();

    // Whose fund, the player's holding in it and the two order keys.
    auto *head = new QWidget(content);
    // The head takes 120 of the 126 points of HeadHeight, which leaves a strip of 6 points below
    // it.
    head->setGeometry(0, 0, ScreenWidth, HeadHeight - 6);
    head->setAutoFillBackground(true);
    QPalette headPal = head->palette();
    headPal.setColor(QPalette::Window, ui::colors::white);
    head->setPalette(headPal);
    m_friendHead = new QMXHeadView(QRect(12, 12, 60, 60), head);
    m_friendHead->setObjectName(QStringLiteral("friendHead"));
    m_friendName = label(head, QRect(84, 14, 226, 26), 18, investor::colors::rowTitle, Qt::AlignLeft | Qt::AlignVCenter, true);
    m_friendName->setObjectName(QStringLiteral("friendName"));
    m_youHaveFriendFund = label(head, QRect(84, 46, 226, 20), 13, investor::colors::rowCaption);
    m_youHaveFriendFund->setObjectName(QStringLiteral("youHaveFriendFund"));
    m_btnBuy = textButton(head, QRect(10, 80, 145, 36), QStringLiteral("申购"));
    m_btnBuy->setObjectName(QStringLiteral("btnBuy"));
    m_btnSell = textButton(head, QRect(165, 80, 145, 36), QStringLiteral("赎回"));
    m_btnSell->setObjectName(QStringLiteral("btnSell"));
    connect(m_btnBuy, &QPushButton::clicked, this, [this] { buyAction(); });
    connect(m_btnSell, &QPushButton::clicked, this, [this] { sellAction(); });

    // Under the pie: the records key and the title of the positions.
    m_btnOperational = textButton(m_stockView, QRect(10, PieTop + PieHeight + 2, 300, 36), QStringLiteral("操作记录"));
    m_btnOperational->setObjectName(QStringLiteral("btnOperational"));
    connect(m_btnOperational, &QPushButton::clicked, this, [this] { operationalAction(); });
    m_lbNameFund = label(m_stockView, QRect(15, PieTop + PieHeight + 42, 290, 24), 14, investor::colors::rowTitle);
    m_lbNameFund->setObjectName(QStringLiteral("lbNameFund"));
    connect(m_btnHoldFund, &QPushButton::clicked, this, [this] { holdFundAction(); });
    // Lays the page out for an empty list, so that the scroll height is set before a reply has
    // come.
    setStockViewFram();
}

void FriendFundViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // The flag is set at the end of the first appearance; from then on the block is not set up
    // again.
    if (m_isShow)
        return;
    setUpFundBlock(17);
}

void FriendFundViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Coming back only refreshes. The titles, the friend's record and the net-value history from
    // the first appearance stay.
    if (m_isShow) {
        reload();
        return;
    }
    // Taken at the first appearance only, so that later appearances do not overwrite the frame of
    // the original layout.
    m_netValueDefaultFrame = m_netValueView->geometry();
    showProgressDefaultText();
    m_friendFund = investorgame::friendFund();
    // Without a record in the dictionary an empty one takes its place, since the lines below and
    // showHolding read it without a check. It belongs to this page alone and is not put into the
    // dictionary.
    if (!m_friendFund)
        m_friendFund = std::make_shared<UserFund>();
    const UserFund &f = *m_friendFund;
    m_friendHead->showImageViewWithUserInfo(&f, true);
    m_friendName->setText(QStringLiteral("%1基金").arg(f.name));
    m_lbMyFundTitle->setText(QStringLiteral("%1基金净值走势图").arg(f.name));
    m_lbNameFund->setText(QStringLiteral("%1基金持股一览").arg(f.name));
    showHolding();
    // Both flags are cleared before the requests go out, because each answer sets its own and the
    // progress display waits for the two of them.
    m_viewMainFinish = false;
    m_fundListFinish = false;
    // The guarded pointer turns null when the page is deleted, so an answer that arrives later
    // does nothing.
    QPointer<FriendFundViewController> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->getAllWithFriend(
        this, f.userId, [self](const QVariant &r) { if (self) self->viewMainFinish(r); },
        [self](const QMXHttpError &) { if (self) self->viewMainFalid(); });
    ComponentsNetWorkManage::shareSingleNetWork()->getFundValueList(
        this, f.userId, [self](const QVariant &r) { if (self) self->fundListFinish(r); },
        [self](const QMXHttpError &) { if (self) self->fundListFalid(); });
    m_isShow = true;
}

// Needs the friend's record. It runs at the first appearance and again whenever holdingFinish has
// written a new holding.
void FriendFundViewController::showHolding()
{
    const UserFund &f = *m_friendFund;
    m_youHaveFriendFund->setText(QStringLiteral("您持有%1元%2基金").arg(CommonUtil::formatDateForDouble(f.holdCash), f.name));
}

// Asks for the holding and the account side by side; the answers may come in either order, as each
// one updates its own part of the page. No progress display is started here.
void FriendFundViewController::reload()
{
    if (!m_friendFund)
        return;
    QPointer<FriendFundViewController> self(this);
    ComponentsNetWorkManage &net = *ComponentsNetWorkManage::shareSingleNetWork();
    const QMXUser *u = user();
    // This list belongs to the player, hence the player's own id and not the friend's. If the
    // request fails, the holding shown before simply stays.
    net.findFriendsFund(
        this, u ? u->userId : QString(), [self](const QVariant &r) { if (self) self->holdingFinish(r); },
        [](const QMXHttpError &) {});
    net.getAllWithFriend(
        this, m_friendFund->userId, [self](const QVariant &r) { if (self) self->viewMainFinish(r); },
        [self](const QMXHttpError &) { if (self) self->viewMainFalid(); });
}

void FriendFundViewController::holdingFinish(const QVariant &reply)
{
    if (!m_friendFund)
        return;
    for (const QVariant &v : QMXBaseParserJson::arrayParser(reply, QStringLiteral("fList"))) {
        const auto row = m_userFundParser.parser(v.toMap());
        // The list covers the player's holdings in several funds; rows that cannot be parsed or
        // that belong to another owner are passed over, and the first match ends the search.
        if (!row || row->userId != m_friendFund->userId)
            continue;
        // The record is the one in the page dictionary: the order screens read it too.
        m_friendFund->holdCash = row->holdCash;
        m_friendFund->fundNum = row->fundNum;
        // A row without a net value must not wipe out the one already known.
        if (!row->fundValue.isEmpty())
            m_friendFund->fundValue = row->fundValue;
        showHolding();
        return;
    }
}

QString FriendFundViewController::fundOwnerId() const
{
    // Empty until the first appearance has read the record.
    return m_friendFund ? m_friendFund->userId : QString();
}

void FriendFundViewController::goBack()
{
    // This drops only the dictionary's entry. The page's own shared pointer keeps the record alive
    // for answers still on their way.
    investorgame::remove(investorgame::FriendFund);
    QMXBaseViewController::goBack();
}

// ---- the account reply ----------------------------------------------------------------------

void FriendFundViewController::viewMainFinish(const QVariant &reply)
{
    m_friendAccount = m_accountParser.parser(QMXBaseParserJson::dictionaryParser(reply, QStringLiteral("myAccount")));
    // Each return to the page brings another reply, so the old positions and codes are cleared
    // first; otherwise they would be listed twice.
    m_stockArray.clear();
    m_stockString.clear();
    for (const QVariant &v : QMXBaseParserJson::arrayParser(reply, QStringLiteral("stockList"))) {
        auto s = m_stockListParser.parser(v.toMap());
        // Every code is followed by a comma, the last one too: codes A and B give "A,B,".
        m_stockString += s->sfdm + QLatin1Char(',');
        m_stockArray << s;
    }
    showPositionSlices(m_componentsArray, m_friendAccount->cash, m_stockArray);
    // A friend's slices are drawn without separators, whatever the positions.
    m_pieChart->showSeparator = false;
    // The layout depends on the number of positions, so it comes after the list is filled and
    // before the table is read again.
    setStockViewFram();
    m_tvStock->reloadData();
    // Set before dismissProgress, which is to end the display only once both first requests are
    // done.
    m_viewMainFinish = true;
    dismissProgress();
}

void FriendFundViewController::viewMainFalid()
{
    // A failure counts as an end too, or the progress display would stay. Positions from an
    // earlier reply remain on screen.
    m_viewMainFinish = true;
    dismissProgress();
}

void FriendFundViewController::setStockViewFram()
{
    // layoutPositions comes first because the scroll height is taken from the resulting height of
    // the stock view: a view of 600 gives 726.
    layoutPositions(int(m_stockArray.size()));
    m_svAccount->setContentSize(QSizeF(0, HeadHeight + m_stockView->height()));
}

// ---- the positions ----------------------------------------------------------------------------

int FriendFundViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(m_stockArray.size());
}

qreal FriendFundViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return StockRowHeight;
}

ui::TableViewCell *FriendFundViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // A row outside the list gets a cell with a blank record instead of reading past the end.
    if (indexPath.row < 0 || indexPath.row >= m_stockArray.size())
        return positionCell(tableView, StockList(), 0);
    // The friend's shares free for sale: frozen ones are his orders in flight.
    const StockList &s = *m_stockArray.at(indexPath.row);
    return positionCell(tableView, s, s.stockNum);
}

void FriendFundViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_stockArray.size())
        return;
    // The stock's code narrows the records page to this one position; operationalAction opens the
    // same page without it.
    investorgame::put(investorgame::Fullcode, m_stockArray.at(indexPath.row)->fullcode);
    putOwner();
    pageToOrBackWithName(QStringLiteral("OperationalRecordsViewController"));
}

// ---- keys -------------------------------------------------------------------------------------

void FriendFundViewController::putOwner()
{
    // Both entries are written each time, even when empty, so that an owner left by another page
    // does not carry over.
    investorgame::put(investorgame::FUserId, fundOwnerId());
    investorgame::put(investorgame::UserName, m_friendFund ? m_friendFund->name : QString());
}

void FriendFundViewController::holdFundAction()
{
    putOwner();
    pageToOrBackWithName(QStringLiteral("HoldFundListViewController"));
}

void FriendFundViewController::operationalAction()
{
    // All of the fund's stocks: a code left by an earlier row tap must not narrow the records.
    investorgame::remove(investorgame::Fullcode);
    putOwner();
    pageToOrBackWithName(QStringLiteral("OperationalRecordsViewController"));
}

void FriendFundViewController::buyAction()
{
    // Nothing is put here or in sellAction: the order screens read the friend's record that is
    // already in the dictionary. On the way back viewDidAppear asks for the new holding.
    pageToOrBackWithName(QStringLiteral("BuyFundViewController"));
}

void FriendFundViewController::sellAction()
{
    pageToOrBackWithName(QStringLiteral("SellFundViewController"));
}

// ---- sharing ----------------------------------------------------------------------------------

QString FriendFundViewController::shortShareText() const
{
    const QString name = m_friendFund ? m_friendFund->name : QString();
    // All three places are filled in one call, so a percent sign and digit inside a friend's name
    // are not taken for a place to fill. The value keeps the unit shown in its label, as the short
    // template has none.
    return ShortShareText.arg(name, name, m_lbJjjz->text());
}

QString FriendFundViewController::longShareText() const
{
    const QString name = m_friendFund ? m_friendFund->name : QString();
    // The template adds the unit itself.
    QString value = m_lbJjjz->text();
    // A label of "1.234元" gives "1.234"; a text without the unit is passed on as it is.
    if (value.endsWith(QStringLiteral("元")))
        value.chop(1);
    return LongShareText.arg(name, name, value);
}

void FriendFundViewController::WBShareBtnMenuOnClick(int row)
{
    switch (row) {
    case 0:
        // The comment board is given the owner's id alone, without the name that putOwner would
        // add.
        investorgame::put(investorgame::FUserId, fundOwnerId());
        pageToOrBackWithName(QStringLiteral("CommentViewController"));
        break;
    default:
        // The sharing rows follow the comment board's.
        investorshare::share(this, *m_shareToWeibo, row - 1, shortShareText(), longShareText());
        break;
    }
}
