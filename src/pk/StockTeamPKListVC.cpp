/*
 * Builds the transparent refreshing list that team PK screens share and keeps its loading state. A
 * pull goes through beginPull, which records the direction and raises the flag of one edge; when
 * the load is over, endLoadingWithRows or endLoadingNoMore lowers it and closes the edge. The
 * header and footer read the same flags through the two loading methods. makeList has to run
 * before any of this, since the pull, ending and scroll methods use the list without a null check.
 */
#include "pk/StockTeamPKListVC.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"

#include "core/Session.h"

#include <QPushButton>

StockTeamPKListVC::StockTeamPKListVC(const QString &caption, QWidget *parent) : StockTeamPKBaseVC(parent)
{
    m_titleBar = pkchrome::setUp(this, caption);
    const StockArticleTitleBar &bar = m_titleBar;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pk::colors::teamGround);
    setPalette(pal);
    m_leftBtn = bar.back;
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

StockTeamPKListVC::~StockTeamPKListVC() = default;

void StockTeamPKListVC::detachList()
{
    // The list is still null if makeList never ran, for instance on a screen destroyed before it
    // loaded.
    if (m_refreshTableView)
        m_refreshTableView->setRefreshTableViewDelegate(nullptr);
}

QString StockTeamPKListVC::myUserId() const
{
    return Session::current().userId();
}

ui::TableView *StockTeamPKListVC::tableView() const
{
    return m_refreshTableView ? m_refreshTableView->tableView() : nullptr;
}

void StockTeamPKListVC::openRoomOf(const VsGameRoom &room)
{
    const QString me = myUserId();
    // The user's own missing stock is tested first, so he is told to answer himself before the
    // next test can point at a friend.
    if ((room.t1One.userId == me && !room.t1One.hasStock()) || (room.t1Two.userId == me && !room.t1Two.hasStock())) {
        showProgressHUDCompleteMessage(QStringLiteral("你尚未应战"), QStringLiteral("请先应战"), ErrorPicture);
        return;
    }
    // A vacant seat does not block the room: with a stock named by t1One and t1Two vacant, the tap
    // goes on to the room id.
    if ((!room.t1One.isVacant() && !room.t1One.hasStock()) || (!room.t1Two.isVacant() && !room.t1Two.hasStock())) {
        showProgressHUDCompleteMessage(QStringLiteral("好友尚未应战"), QStringLiteral("提醒ta应战吧"), ErrorPicture);
        return;
    }
    if (room.roomId.isEmpty() || room.roomId == QLatin1String("0"))
        return;
    // The id is stored before the page switch, so it is already in the dictionary when the room
    // page opens.
    putValueToParamDictionary(teampk::Dict, room.roomId, teampk::RoomIdKey);
    pageToOrBackWithName(QStringLiteral("StockTeamPKCommentVC"));
}

void StockTeamPKListVC::makeList(const QRect &frame)
{
    m_refreshTableView = new QMXRefreshTableView(frame, QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setRefreshTableViewDelegate(this);
    ui::TableView *table = m_refreshTableView->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(Qt::transparent);
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleClear);
    m_refreshTableView->show();
}

qint64 StockTeamPKListVC::beginPull(bool refresh)
{
    QMXRefreshTableView *list = m_refreshTableView;
    // The direction outlives the request: endLoadingWithRows reads it to choose the edge to end
    // and to tell the caller whether to replace its rows.
    list->bDragDir = refresh;
    if (refresh) {
        list->bRDLoading = true;
        list->setPageCount(1);
    } else {
        list->bNDLoading = true;
        // With page 1 loaded, the counter becomes 2 and page 2 is asked for.
        list->setPageCount(list->pageCount() + 1);
    }
    return list->pageCount();
}

void StockTeamPKListVC::endLoadingNoMore()
{
    m_refreshTableView->bRDLoading = m_refreshTableView->bNDLoading = false;
    m_refreshTableView->headerViewFinish();
    m_refreshTableView->footerViewNoData();
}

bool StockTeamPKListVC::endLoadingWithRows()
{
    if (m_refreshTableView->bDragDir) {
        m_refreshTableView->bRDLoading = false;
        m_refreshTableView->headerViewFinish();
        m_refreshTableView->setPageCount(1);
        return true;
    }
    m_refreshTableView->bNDLoading = false;
    m_refreshTableView->footerViewFinish();
    return false;
}

bool StockTeamPKListVC::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

bool StockTeamPKListVC::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void StockTeamPKListVC::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void StockTeamPKListVC::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
