/*
 * Loads a column's issues page by page and passes taps on to other screens. A subclass builds the
 * bar with addRightKey, hands the key to createPage and takes the column's id from the shared
 * dictionary before it asks for pages. Each request closes a gate that only openGate or a failure
 * opens again, so the subclass's reply handler has to open it. The footer's page number is the
 * only record of how far the list has come, and showPage keeps it in step with the rows.
 */
#include "talk/StockTalkColumnPage.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "paper/PaperTitleBar.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"

#include <QPushButton>

#include <algorithm>

StockTalkColumnPage::~StockTalkColumnPage()
{
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setInfoViewDelegate(nullptr);
    }
}

// Falls back to the session's id when there is no user record.
QString StockTalkColumnPage::userId() const
{
    const QMXUser *me = user();
    return me ? me->userId : Session::current().userId();
}

// createPage must have run by now, since the table is used without a null check.
void StockTalkColumnPage::viewDidLoad()
{
    StockTalkBaseVC::viewDidLoad();
    m_tableView->setDelegate(this);
    m_tableView->setInfoViewDelegate(this);
}

// A null key is accepted and leaves the page without a right button; the table fills the screen
// below the title bar.
void StockTalkColumnPage::createPage(QPushButton *rightButton)
{
    m_rightButton = rightButton;
    if (m_rightButton) {
        m_rightButton->setObjectName(QStringLiteral("rightButton"));
        connect(m_rightButton, &QPushButton::clicked, this, [this] { rightButtonClicked(); });
    }
    const int top = ui::metrics::titleBarHeight;
    m_tableView = new StockTalkInfoTableView(
        QRect(0, top, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - top), this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
}

// Also sets the title label that takeTalkParams and showPage write to, so it has to come before
// either. The tag on the back key must be set before viewDidLoad, where the base looks for it.
QPushButton *StockTalkColumnPage::addRightKey(const QString &text, const QString &picture)
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    m_titleLabel = bar.title;
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    ui::setTag(bar.back, ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    return picture.isEmpty() ? bar.addRightButton(text) : bar.addRightPictureButton(text, picture);
}

void StockTalkColumnPage::leftButtonClicked() { goBack(); }

// A missing value leaves the present id or title as it was. What is read is removed, so a screen
// opened later does not pick up this column by mistake.
void StockTalkColumnPage::takeTalkParams()
{
    const QVariant id = getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkId"));
    if (id.isValid()) {
        m_talkID = id.toString();
        removeParamFromModelDictionary(StockTalkDict, QStringLiteral("talkId"));
    }
    const QVariant name = getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkName"));
    if (name.isValid()) {
        m_titleLabel->setText(name.toString());
        removeParamFromModelDictionary(StockTalkDict, QStringLiteral("talkName"));
    }
}

// True means the caller now holds the gate and has to see that it is opened again; false means a
// request is already out and nothing was changed.
bool StockTalkColumnPage::closeGate()
{
    if (!m_bReqFinished)
        return false;
    m_bReqFinished = false;
    showProgressDefaultText();
    return true;
}

void StockTalkColumnPage::requestData(qint64 page)
{
    if (!closeGate())
        return;
    // The argument order is page, user, column. A send that is not accepted goes the same way as a
    // failed reply, which opens the gate and ends the list's refresh state.
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetTalkIssue, {page, userId(), m_talkID},
                                              [this](const QVariant &reply) { reqDataFinished(reply); },
                                              [this] { reqDataFailed(); }))
        reqDataFailed();
}

void StockTalkColumnPage::reqDataFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(pageFailedText());
    m_tableView->refreshTableView()->headerViewFinish();
    m_tableView->refreshTableView()->footerViewNoData();
}

// The direction of the drag decides between replacing and appending. After a pull-down the footer
// stands at page 1, so the next load-more asks for 2, and its rows move the footer to 2. An empty
// page leaves the rows and the number alone, so a further load-more would ask for the same page
// again.
void StockTalkColumnPage::showPage(const QVariant &reply, int mode)
{
    StockTalkJsonParser parser;
    const QVariantMap map = reply.toMap();
    m_item = parser.parserSubscribedItem(map.value(QStringLiteral("talk")));
    m_tableView->setMode(mode);
    QList<StockTalkIssueItem> issues = parser.parserIssueJson(map.value(QStringLiteral("issueList")));
    StockTalkSQLManager::insertTalkIssueSQL(issues);
    QMXRefreshTableView *list = m_tableView->refreshTableView();
    if (!issues.isEmpty()) {
        // True after a pull-down: the old rows go only now that new ones have arrived, so an empty
        // reply does not blank the list.
        if (list->bDragDir) {
            list->headerViewFinish();
            m_tableView->tableData().clear();
            list->footerView()->setPageNum(1);
        } else {
            list->footerViewFinish();
            list->footerView()->setPageNum(list->footerView()->pageNum() + 1);
        }
        m_tableView->tableData().append(issues);
    } else {
        list->headerViewFinish();
        list->footerViewNoData();
    }
    // The head is refreshed for an empty page too, as the column's own data came with the reply.
    m_tableView->setStockTalkSubscribedItem(*m_item);
    m_tableView->tableView()->reloadData();
    m_titleLabel->setText(m_item->talkName);
}

// Does nothing until a page has brought the column. Counts below zero are shown as 0, so -1
// becomes 0.
void StockTalkColumnPage::showOrderNum(qint64 orderNum)
{
    if (!m_item)
        return;
    m_item->orderNum = std::max<qint64>(0, orderNum);
    m_tableView->setStockTalkSubscribedItem(*m_item);
    m_tableView->tableView()->reloadData();
}

void StockTalkColumnPage::stockTalkInfoTableViewHeaderDidTriggerRefresh(StockTalkInfoTableView *, QMXRefreshTableHeaderView *)
{
    requestData(1);
}

void StockTalkColumnPage::stockTalkInfoTableViewFooterDidTriggerRefresh(StockTalkInfoTableView *,
                                                                       QMXRefreshTableFooterView *footer)
{
    // The footer holds the last page that brought rows; it moves on in showPage, not here, so a
    // failed request can be repeated for the same page.
    requestData(footer->pageNum() + 1);
}

void StockTalkColumnPage::stockTalkInfoTableViewDidSelectRowAtStockTalkIssueItem(StockTalkInfoTableView *,
                                                                                ui::TableView *tableView,
                                                                                StockTalkIssueItem *issue)
{
    if (!issue)
        return;
    // Clears the row's changed mark as well as giving the id, so it belongs before the room is
    // opened.
    const QString issueId = StockTalkInfoTableView::issueOpened(*issue, tableView);
    putValueToParamDictionary(StockTalkDict, issueId, QStringLiteral("issueId"));
    pageToViewControllerForName(QStringLiteral("StockTalkPlayVC"));
}

void StockTalkColumnPage::stockTalkInfoViewOrderButtonClicked(StockTalkInfoView *, QPushButton *)
{
    if (m_talkID.isEmpty())
        return;
    // The count travels as text, and is "0" while no page of the column has come yet.
    putValueToParamDictionary(StockTalkDict, QString::number(m_item ? m_item->orderNum : 0), QStringLiteral("totalCount"));
    putValueToParamDictionary(StockTalkDict, m_talkID, QStringLiteral("talkId"));
    pageToViewControllerForName(QStringLiteral("StockTalkSubscriberInfo"));
}
