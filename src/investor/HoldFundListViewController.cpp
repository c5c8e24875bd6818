/*
 * Shows the holders of one player's fund in a list that can grow by a page when the footer is
 * pulled. viewDidLoad() settles whose fund it is and builds the title and the list; the first
 * viewDidAppear() starts the paging through sendHttp(). A pull reaches the same sendHttp() after a
 * short delay. A reply adds its records to m_fundArray, from which the table takes its rows and
 * the share texts take the first holder's name. m_page and m_isEnd carry the paging state from one
 * request to the next.
 */
#include "investor/HoldFundListViewController.h"

#include "arena/GameClock.h"
#include "core/QMXUser.h"
#include "investor/InvestorFundPage.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorMessageTarget.h"
#include "investor/InvestorPalette.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kHolderCellId = QStringLiteral("HoldFundListCell");

// A holder's row: avatar (1), name (2), the amount held (3), his profit on it (4).
class HoldFundListCell : public ui::TableViewCell {
public:
    // Builds the fixed views once; cellForRowAtIndexPath() later finds them by tag and fills in
    // the holder's values. Tag 5 is the caption above the profit, whose text stays the same for
    // every holder.
    HoldFundListCell() : ui::TableViewCell(Style::Default, kHolderCellId)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *c = contentView();
        auto *head = new QMXHeadView(QRect(12, 14, 52, 52), c);
        ui::setTag(head, 1);
        head->setObjectName(QStringLiteral("tag1"));
        InvestorFundPage::taggedLabel(c, 2, QRect(76, 14, 150, 24), 16, investor::colors::rowTitle);
        InvestorFundPage::taggedLabel(c, 3, QRect(76, 42, 150, 22), 13, investor::colors::rowCaption);
        InvestorFundPage::taggedLabel(c, 5, QRect(205, 14, 100, 20), 12, investor::colors::rowCaption,
                                      Qt::AlignRight | Qt::AlignVCenter)
            ->setText(QStringLiteral("盈亏(元)"));
        InvestorFundPage::taggedLabel(c, 4, QRect(185, 36, 120, 28), 18, investor::colors::flat,
                                      Qt::AlignRight | Qt::AlignVCenter);
        // The rule takes the last pixel line of the row: with a RowHeight of 80 it lies at y = 79.
        InvestorShareScreen::addRowRule(c, QRect(12, HoldFundListViewController::RowHeight - 1, 308, 1));
    }
};

} // namespace

HoldFundListViewController::HoldFundListViewController(QWidget *parent) : InvestorShareScreen(parent) {}

HoldFundListViewController::~HoldFundListViewController()
{
    // The list holds this screen as its delegate and must not call back into it while it is being
    // destroyed. The pointer is still null if viewDidLoad() never ran.
    if (m_refreshTableView)
        m_refreshTableView->setRefreshTableViewDelegate(nullptr);
}

void HoldFundListViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // A second call stops here, so the title bar and the list are not built twice and the owner is
    // not read again.
    if (m_loaded)
        return;
    m_loaded = true;
    buildChrome(QString());
    if (const auto target = InvestorMessageTarget::take(this)) {
        m_name = target->name;
        m_userId = target->userId;
    } else {
        m_name = investorgame::text(investorgame::UserName);
        m_userId = investorgame::text(investorgame::FUserId);
    }
    // The title names the player: smaller (down to 14) while it is wider than its place, so that a
    // name of five characters shows whole; a longer one ends in "…".
    m_lbTitle->setText(QStringLiteral("%1基金的持有人").arg(m_name));
    ui::fitTextToWidth(m_lbTitle, m_lbTitle->font().pixelSize(), 14);
    m_refreshTableView =
        makeFooterList(this, QRect(0, ListTop, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - ListTop), this);
    const QMXUser *u = user();
    // Two empty ids would compare equal, so an empty m_userId is ruled out before the comparison.
    if (u && !m_userId.isEmpty() && u->userId == m_userId)
        enableSharing();
    else
        m_shareBtn->hide();
}

void HoldFundListViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Only the first appearance loads. Coming back to the screen keeps the rows and the page
    // reached, where another sendHttp() would ask for the next page unasked.
    if (m_isShow)
        return;
    m_isShow = true;
    m_page = 0;
    sendHttp();
}

void HoldFundListViewController::sendHttp()
{
    // Once an empty page has come, no request goes out, but the footer still has to be told that
    // the pull is over.
    if (m_isEnd) {
        showToastCenter(LastPageToast);
        m_refreshTableView->footerViewNoData();
        return;
    }
    showProgressDefaultText();
    // m_page is the page last asked for, counted from 1: it starts at 0 and is raised before the
    // request is built.
    ++m_page;
    // The reply may come after the screen is gone; the guarded pointer is then null and the
    // handlers do nothing.
    QPointer<HoldFundListViewController> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->viewHoldMyFund(
        this, m_userId, QString::asprintf("%d", m_page), [self](const QVariant &r) { if (self) self->viewHoldMyFundFinish(r); },
        [self](const QMXHttpError &) { if (self) self->viewHoldMyFundFalid(); });
}

void HoldFundListViewController::viewHoldMyFundFinish(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    // A reply without this key adds no rows and leaves m_isEnd as it was; only a list that is
    // present and empty ends the paging.
    if (map.contains(QStringLiteral("friendFundList"))) {
        const QVariantList items = QMXBaseParserJson::arrayParser(map, QStringLiteral("friendFundList"));
        m_isEnd = items.isEmpty();
        for (const QVariant &v : items) {
            if (v.typeId() == QMetaType::QVariantMap)
                m_fundArray << m_fundParser.parser(v.toMap());
        }
    }
    m_refreshTableView->footerViewNoData();
    m_refreshTableView->reloadData();
    dismissProgress();
}

// Takes back the step sendHttp() made: if page 3 fails, m_page returns to 2 and the next ++m_page
// gives 3 again.
void HoldFundListViewController::viewHoldMyFundFalid()
{
    // The page that failed is asked for again by the next pull.
    if (m_page > 0)
        --m_page;
    m_refreshTableView->footerViewNoData();
    httpBaseFalid();
}

void HoldFundListViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    // Set before the delay starts, so that refreshTableFooterDataSourceIsLoading() already answers
    // true while the request is still waiting to be sent.
    m_refreshTableView->bNDLoading = true;
    if (footer)
        footer->setPageNum(footer->pageNum() + 1);
    QPointer<HoldFundListViewController> self(this);
    GameClock::shared().singleShot(0.1, [self] {
        if (self)
            self->sendHttp();
    });
}

bool HoldFundListViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

QString HoldFundListViewController::firstHolderName() const
{
    return m_fundArray.isEmpty() ? QString() : m_fundArray.first()->name;
}

QString HoldFundListViewController::shortShareText() const
{
    return ShortShareText.arg(firstHolderName());
}

QString HoldFundListViewController::longShareText() const
{
    return LongShareText.arg(firstHolderName());
}

void HoldFundListViewController::WBShareBtnMenuOnClick(int row)
{
    share(row, shortShareText(), longShareText());
}

int HoldFundListViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(m_fundArray.size());
}

qreal HoldFundListViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return RowHeight;
}

ui::TableViewCell *HoldFundListViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kHolderCellId);
    if (!cell)
        cell = new HoldFundListCell;
    // A row outside the records gets the cell as it is, since at() below needs a valid index.
    if (indexPath.row < 0 || indexPath.row >= m_fundArray.size())
        return cell;
    const UserFund &f = *m_fundArray.at(indexPath.row);
    QWidget *c = cell->contentView();
    if (auto *head = qobject_cast<QMXHeadView *>(ui::viewWithTag(c, 1)))
        head->showImageViewWithUserInfo(&f, true);
    // The label casts are used without a null test, so tags 2, 3 and 4 must stay QLabels as the
    // cell's constructor makes them.
    qobject_cast<QLabel *>(ui::viewWithTag(c, 2))->setText(f.name);
    qobject_cast<QLabel *>(ui::viewWithTag(c, 3))->setText(QString::asprintf("持有%.2f元", f.holdCash));
    auto *losses = qobject_cast<QLabel *>(ui::viewWithTag(c, 4));
    losses->setText(QString::asprintf("%.2f", f.losses));
    ui::setTextColor(losses, investor::colors::rateColor(f.losses));
    return cell;
}
