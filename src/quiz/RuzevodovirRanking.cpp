/*
 * Loads a paged ranking and shows it in a table that grows at its foot. viewDidLoad builds the
 * table and asks for page 1; a pull on the footer raises m_pageCount and asks again through the
 * same requestRanking. Replies append to m_itemArray, from which the table's row callbacks read.
 * The table's bNDLoading flag tells the footer whether a pulled page is still awaited.
 */
#include "quiz/RuzevodovirRanking.h"

#include "quiz/QuizChrome.h"
#include "quiz/RuzevodovirJsonParser.h"
#include "quiz/RuzevodovirRankCell.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include <QPushButton>

RuzevodovirRanking::RuzevodovirRanking(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = quizchrome::setUp(this, QStringLiteral("排行榜"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

RuzevodovirRanking::~RuzevodovirRanking()
{
    // The table is a child widget, deleted by the QWidget destructor after this class's part is
    // gone, so it must let go of its delegate first. It is null when viewDidLoad never ran.
    if (m_tableView)
        m_tableView->setRefreshTableViewDelegate(nullptr);
}

void RuzevodovirRanking::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_pageCount = 1;
    const int top = ui::metrics::titleBarHeight;
    const int height = ui::Window::mainScreenBounds().height() - top;
    m_tableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height), QMXRefreshTableView::FooterOnly, this);
    m_tableView->setObjectName(QStringLiteral("mTableView"));
    m_tableView->tableView()->registerCellFactory(RuzevodovirRankCell::Identifier, [] { return new RuzevodovirRankCell; });
    m_tableView->setRefreshTableViewDelegate(this);
    quizchrome::clearList(m_tableView);
    m_tableView->show();
    requestRanking();
}

void RuzevodovirRanking::requestRanking()
{
    // Sends m_pageCount as it stands, so a caller that wants another page must change it
    // beforehand.
    showProgressDefaultText();
    ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirRankingUserInfo(
        this, Session::current().userId(), m_pageCount, &RuzevodovirRanking::ruzevodovirRankingUserInfoFinished,
        &RuzevodovirRanking::ruzevodovirRankingUserInfoFailed);
}

void RuzevodovirRanking::ruzevodovirRankingUserInfoFinished(const QVariant &reply)
{
    dismissProgress();
    // Cleared before the early returns below, or an empty reply would leave the footer reporting a
    // load that has ended.
    m_tableView->bNDLoading = false;
    m_tableView->footerViewNoData();
    if (!reply.isValid() || reply.isNull())
        return;
    const QVariant rlist = reply.toMap().value(QStringLiteral("rlist"));
    // An "rlist" that is missing or of another type counts as an empty page.
    const QVariantList items = rlist.typeId() == QMetaType::QVariantList ? rlist.toList() : QVariantList();
    if (items.isEmpty()) {
        // Takes back the step made by the pull: if page 3 comes empty the number returns to 2, and
        // the next pull asks for 3 again. Page 1 stays 1.
        if (m_pageCount > 1)
            --m_pageCount;
        return;
    }
    RuzevodovirJsonParser parser;
    for (const QVariant &item : items)
        m_itemArray.append(parser.parseUserInfoItem(item));
    m_tableView->reloadData();
}

void RuzevodovirRanking::ruzevodovirRankingUserInfoFailed()
{
    dismissProgress();
    m_tableView->bNDLoading = false;
    m_tableView->footerViewNoData();
    showToastCenter(FailureToast);
}

ui::TableViewCell *RuzevodovirRanking::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast holds because the factory registered under this identifier in viewDidLoad creates
    // this cell class.
    auto *cell = static_cast<RuzevodovirRankCell *>(tableView->dequeueReusableCell(RuzevodovirRankCell::Identifier, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_itemArray.size())
        cell->setUser(m_itemArray.at(indexPath.row));
    return cell;
}

qreal RuzevodovirRanking::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return RuzevodovirRankCell::Height;
}

void RuzevodovirRanking::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // Raised before the request goes out, and lowered by both of its callbacks.
    m_tableView->bNDLoading = true;
    m_tableView->bDragDir = false;
    ++m_pageCount;
    requestRanking();
}

bool RuzevodovirRanking::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_tableView->bNDLoading;
}
