/*
 * Runs a paged list with one request in flight at a time. The first load, a pull-down and a
 * load-more go through requestData, and its reply ends in reqDataFinished or reqDataFailed, which
 * both reopen the gate m_bReqFinished. The table's bDragDir tells a reply whether to replace the
 * rows or add to them, and the footer's page number records the last page taken in.
 */
#include "talk/StockTalkGuestInfoController.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "paper/PaperTitleBar.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"

#include <QLabel>
#include <QPushButton>

StockTalkGuestInfoController::StockTalkGuestInfoController() = default;

StockTalkGuestInfoController::~StockTalkGuestInfoController()
{
    // The table is a child widget, destroyed only after this body has run, so it must drop its
    // delegate first. It is null if viewDidLoad never ran.
    if (m_tableView)
        m_tableView->setDelegate(nullptr);
}

QString StockTalkGuestInfoController::userId() const
{
    const QMXUser *me = user();
    return me ? me->userId : Session::current().userId();
}

void StockTalkGuestInfoController::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(Title);
    ui::setTag(bar.back, ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    const int top = ui::metrics::titleBarHeight;
    m_tipLabel = makeTalkRuledLabel(this, QRect(0, top + 120, ui::metrics::screenWidth, 30), 16, talk::colors::caption,
                               Qt::AlignCenter);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setText(TipText);
    m_tipLabel->hide();
    m_tableView = new StockTalkInfoTableView(
        QRect(0, top, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - top), this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    StockTalkBaseVC::viewDidLoad();

    m_bReqFinished = true;
    // No drag has happened yet, so bDragDir is set by hand and the first reply replaces the rows,
    // as a pull-down's would. This must precede requestData.
    m_tableView->refreshTableView()->bDragDir = true;
    m_tableView->refreshTableView()->footerView()->setPageNum(1);
    m_tableView->setDelegate(this);
    requestData(1);
}

void StockTalkGuestInfoController::requestData(qint64 page)
{
    // A call made while a page is outstanding is dropped, not queued, so two replies can't both
    // change the rows.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // A false return from send counts as a failure, so the gate closed above opens again.
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetGuestIssue, {page, userId()},
                                              [this](const QVariant &reply) { reqDataFinished(reply); },
                                              [this] { reqDataFailed(); }))
        reqDataFailed();
}

void StockTalkGuestInfoController::stockTalkInfoTableViewHeaderDidTriggerRefresh(StockTalkInfoTableView *,
                                                                                 QMXRefreshTableHeaderView *)
{
    requestData(1);
}

void StockTalkGuestInfoController::stockTalkInfoTableViewFooterDidTriggerRefresh(StockTalkInfoTableView *,
                                                                                 QMXRefreshTableFooterView *footer)
{
    // The number moves only when a page with rows arrives: after page 2 this asks for 3, and if
    // that fails, the next load-more asks for 3 again.
    requestData(footer->pageNum() + 1);
}

void StockTalkGuestInfoController::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    QMXRefreshTableView *list = m_tableView->refreshTableView();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToast(FailedText);
        // The pull or load-more this page answered ends; the rows stay.
        list->headerViewFinish();
        list->footerViewFinish();
        return;
    }
    QList<StockTalkIssueItem> issues = StockTalkJsonParser().parserIssueJson(reply.toMap().value(QStringLiteral("issueList")));
    m_tableView->setMode(StockTalkInfoTableView::GuestIssues);
    StockTalkSQLManager::insertTalkIssueSQL(issues, userId());
    if (!issues.isEmpty()) {
        // A pull-down clears the rows and restarts the count at 1; a load-more keeps them and
        // counts one page up. The new issues are appended in both cases.
        if (list->bDragDir) {
            list->headerViewFinish();
            m_tableView->tableData().clear();
            list->footerView()->setPageNum(1);
        } else {
            list->footerViewFinish();
            list->footerView()->setPageNum(list->footerView()->pageNum() + 1);
        }
        list->tableView()->show();
        m_tableView->tableData().append(issues);
        list->tableView()->reloadData();
    } else {
        // An empty page clears nothing: rows loaded earlier stay, and the tip below appears only
        // when there are none.
        list->headerViewFinish();
        list->footerViewNoData();
    }
    const bool empty = m_tableView->tableData().isEmpty();
    m_tableView->setHidden(empty);
    m_tipLabel->setHidden(!empty);
}

void StockTalkGuestInfoController::reqDataFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(FailedText);
    m_tableView->refreshTableView()->headerViewFinish();
    m_tableView->refreshTableView()->footerViewNoData();
}

void StockTalkGuestInfoController::stockTalkInfoTableViewDidSelectRowAtStockTalkIssueItem(StockTalkInfoTableView *,
                                                                                         ui::TableView *tableView,
                                                                                         StockTalkIssueItem *issue)
{
    if (!issue)
        return;
    // The id must be in StockTalkDict before the play screen is opened.
    const QString issueId = StockTalkInfoTableView::issueOpened(*issue, tableView);
    putValueToParamDictionary(StockTalkDict, issueId, QStringLiteral("issueId"));
    pageToViewControllerForName(QStringLiteral("StockTalkPlayVC"));
}
