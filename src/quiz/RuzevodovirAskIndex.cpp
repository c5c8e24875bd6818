/*
 * Shows a paged list of quiz questions in a refreshable table and loads it with one request at a
 * time. The first load, a return to the screen and both pulls go through reqMyQuestion, and its
 * outcome lands in questionsFinished or questionsFailed, which both reopen the gate
 * m_bReqMyQstFinished. m_listArray holds the last parsed page, while m_tableData and m_heights
 * grow in step and feed the table's row callbacks. The page count kept by the refresh view decides
 * which page a load-more pull asks for.
 */
#include "quiz/RuzevodovirAskIndex.h"

#include "quiz/QuizChrome.h"
#include "quiz/RuzevodovirJsonParser.h"
#include "quiz/RuzevodovirMyQuestionCell.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include <QPushButton>

#include <utility>

RuzevodovirAskIndex::RuzevodovirAskIndex(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = quizchrome::setUp(this, Title);
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_askBtn = bar.addRightButton(AskTitle);
    m_askBtn->setObjectName(QStringLiteral("askBtn"));
    connect(m_askBtn, &QPushButton::clicked, this, [this] { askBtnPressed(); });
    const int top = ui::metrics::titleBarHeight;
    m_qRefreshTableView = new QMXRefreshTableView(
        QRect(0, top, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - top),
        QMXRefreshTableView::HeaderAndFooter, this);
    m_qRefreshTableView->setObjectName(QStringLiteral("qRefreshTableView"));
    m_qRefreshTableView->tableView()->registerCellFactory(RuzevodovirMyQuestionCell::Identifier,
                                                          [] { return new RuzevodovirMyQuestionCell; });
    m_qRefreshTableView->tableView()->setAllowsSelection(false);
    m_qRefreshTableView->setRefreshTableViewDelegate(this);
    quizchrome::clearList(m_qRefreshTableView);
}

RuzevodovirAskIndex::~RuzevodovirAskIndex()
{
    // The table is a child widget, destroyed only after this body by the QWidget base, so it must
    // stop calling back while this object is still whole.
    m_qRefreshTableView->setRefreshTableViewDelegate(nullptr);
}

void RuzevodovirAskIndex::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_qRefreshTableView->bDragDir = true;
    m_qRefreshTableView->setPageCount(1);
    reqMyQuestion(1, true);
}

void RuzevodovirAskIndex::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // The first appearance follows the load, which asked already.
    if (!std::exchange(m_appeared, true))
        return;
    m_qRefreshTableView->bDragDir = true;
    reqMyQuestion(1, true);
}

void RuzevodovirAskIndex::askBtnPressed()
{
    pageToViewControllerForName(QStringLiteral("RuzevodovirEditQuestion"));
}

void RuzevodovirAskIndex::reqMyQuestion(qint64 page, bool reload)
{
    if (!m_bReqMyQstFinished)
        return;
    // Shut before the request goes out, so that a pull arriving meanwhile finds it shut. Both
    // outcomes have to open it again, or no later page could be asked for.
    m_bReqMyQstFinished = false;
    showProgressDefaultTextSetProgressRange(1);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqRuzevodovirPlayerQuestion(
        this, Session::current().userId(), QString::number(ReqType), QString::number(page),
        [this, reload](const QVariant &reply) { questionsFinished(reload, reply); },
        [this](const QMXHttpError &) { questionsFailed(); });
    // A null request counts as a failure at once; otherwise the gate would stay shut and the
    // progress would stay up.
    if (!sent)
        questionsFailed();
}

void RuzevodovirAskIndex::questionsFinished(bool reload, const QVariant &reply)
{
    m_bReqMyQstFinished = true;
    dismissProgress();
    QMXRefreshTableView *list = m_qRefreshTableView;
    if (!reply.isValid() || reply.isNull()) {
        // Nothing came: the pull that asked ends all the same.
        list->bRDLoading = false;
        list->bNDLoading = false;
        list->headerViewFinish();
        list->footerViewFinish();
        return;
    }
    m_listArray = RuzevodovirJsonParser().parseQuestionLibList(reply);
    if (reload) {
        list->bRDLoading = false;
        list->headerViewFinish();
        // The old rows go only now that a new page is here, so a failed or null reply leaves the
        // earlier list standing. Both lists are cleared together because a height is looked up by
        // its row's index.
        m_tableData.clear();
        m_heights.clear();
        list->setPageCount(1);
    } else {
        list->bNDLoading = false;
        if (!m_listArray.isEmpty()) {
            // With page 1 shown, a page 2 that has rows moves the count from 1 to 2, and the next
            // pull asks for page 3. An empty page leaves the count alone, so a further pull asks
            // for the same page.
            list->setPageCount(list->pageCount() + 1);
            list->footerViewFinish();
        } else {
            list->footerViewNoData();
        }
    }
    for (const RuzevodovirQuestionPtr &q : std::as_const(m_listArray)) {
        // Measured before the append, when the size is still the index the question will get: with
        // 20 rows held, the next is measured as row 20.
        m_heights.append(RuzevodovirMyQuestionCell::heightForQuestion(*q, int(m_tableData.size())));
        m_tableData.append(q);
    }
    list->reloadData();
}

void RuzevodovirAskIndex::questionsFailed()
{
    // The kind of pull is not known here, so both edges are ended. Rows and page count stay, and a
    // retry asks for the same page.
    m_bReqMyQstFinished = true;
    m_qRefreshTableView->bRDLoading = false;
    m_qRefreshTableView->bNDLoading = false;
    m_qRefreshTableView->headerViewFinish();
    m_qRefreshTableView->footerViewNoData();
    dismissProgress();
    showToastCenter(FailedToast);
}

void RuzevodovirAskIndex::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    QMXRefreshTableView *list = m_qRefreshTableView;
    if (!m_bReqMyQstFinished) {
        list->headerViewFinish(); // the page on its way answers
        return;
    }
    // Set before the request, because reqMyQuestion can fail at once and questionsFailed clears
    // the flag; set afterwards it would stay on.
    list->bRDLoading = true;
    list->bDragDir = true;
    reqMyQuestion(1, true);
}

bool RuzevodovirAskIndex::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_qRefreshTableView->bRDLoading;
}

void RuzevodovirAskIndex::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    QMXRefreshTableView *list = m_qRefreshTableView;
    if (!m_bReqMyQstFinished) {
        list->footerViewFinish();
        return;
    }
    list->bNDLoading = true;
    list->bDragDir = false;
    reqMyQuestion(list->pageCount() + 1, false);
}

bool RuzevodovirAskIndex::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_qRefreshTableView->bNDLoading;
}

ui::TableViewCell *RuzevodovirAskIndex::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<RuzevodovirMyQuestionCell *>(
        tableView->dequeueReusableCell(RuzevodovirMyQuestionCell::Identifier, indexPath));
    // A row outside the data still gets a cell back, only without a question put into it.
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->setQuestion(*m_tableData.at(indexPath.row), indexPath.row);
    return cell;
}

qreal RuzevodovirAskIndex::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (m_tableData.isEmpty())
        return RuzevodovirMyQuestionCell::EmptyHeight;
    return indexPath.row >= 0 && indexPath.row < m_heights.size() ? m_heights.at(indexPath.row)
                                                                   : RuzevodovirMyQuestionCell::EmptyHeight;
}
