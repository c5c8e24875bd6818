/*
 * Lists the past games of one team, page by page. viewDidLoad takes the two member ids and the
 * team name from the parameter cache and asks for page 1; pulls ask for further pages through the
 * same requestTeamRecord. m_bReqFinished admits one request at a time: it closes when a request is
 * made and opens again in requestListFinished or requestListFailed. Those two also end the
 * progress display and the table's loading state.
 */
#include "pk/StockTeamPKTeamRecordVC.h"

#include "pk/PkPalette.h"
#include "pk/StockTeamPKIndexCell.h"
#include "pk/StockTeamPKJsonParser.h"
#include "pk/TeamPkViews.h"

#include "core/QMXCache.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"

#include <QLabel>

StockTeamPKTeamRecordVC::StockTeamPKTeamRecordVC(QWidget *parent) : StockTeamPKListVC(QStringLiteral("比赛概况"), parent)
{
}

StockTeamPKTeamRecordVC::~StockTeamPKTeamRecordVC()
{
    // Must happen in this body, while m_tableData and this class's table methods still exist; both
    // are gone once it has finished.
    detachList();
}

void StockTeamPKTeamRecordVC::viewDidLoad()
{
    StockTeamPKListVC::viewDidLoad();
    const int top = ui::metrics::titleBarHeight;
    makeList(QRect(0, top, width(), height() - top));
    m_tipLabel = teampkviews::label(this, 0, QRect(20, top + 80, width() - 40, 60), 15, pk::colors::teamMeta, false,
                                    Qt::AlignCenter);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setText(QStringLiteral("这支战队还没有比赛记录"));
    m_tipLabel->hide();
    // Reads a value and removes it from the cache, so that a later visit cannot pick up this
    // team's values by mistake.
    const auto take = [this](const QString &key) {
        const QString value = getValueFromModelDictionary(teampk::Dict, key).toString();
        removeParamFromModelDictionary(teampk::Dict, key);
        return value;
    };
    m_uid1 = take(QStringLiteral("uid1"));
    m_uid2 = take(QStringLiteral("uid2"));
    m_titleBar.caption->setText(QStringLiteral("%1 的比赛概况").arg(take(QStringLiteral("teamName"))));
    // Without a team no request is sent, and the tip stays hidden because nothing is known about
    // any records.
    if (!hasTeam())
        return;
    m_bReqFinished = true;
    // Treats the first load like a pull from the top, so an empty answer takes the branch that
    // clears the list.
    m_refreshTableView->bDragDir = true;
    m_refreshTableView->setPageCount(1);
    requestTeamRecord(1);
}

void StockTeamPKTeamRecordVC::requestTeamRecord(qint64 page)
{
    // A call made during a running request is dropped, not queued. Unlike the team list's pulls,
    // the pulls here do not override this.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqVsGameGetTeamGame(
        this, myUserId(), m_uid1, m_uid2, QString::number(page),
        [this](const QVariant &reply) { requestListFinished(reply); }, [this](const QMXHttpError &) { requestListFailed(); });
    // Neither callback can be counted on without a request, so the failure path is run by hand to
    // reopen the gate and end the progress display.
    if (!sent)
        requestListFailed();
}

void StockTeamPKTeamRecordVC::requestListFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    StockTeamPKJsonParser parser;
    const QList<VsGameRoom> rooms = parser.parserVsGameRoomList(reply);
    if (!rooms.isEmpty()) {
        // The result decides between replacing and appending: with 20 rows held and 10 arriving,
        // true leaves 10 and false leaves 30.
        if (endLoadingWithRows())
            m_tableData.clear();
        m_tableData += rooms;
        m_refreshTableView->reloadData();
    } else {
        // An empty answer to a pull from the top means the team has no games, so old rows go. For
        // a later page it just means the end, and the rows stay.
        if (m_refreshTableView->bDragDir) {
            m_tableData.clear();
            m_refreshTableView->setPageCount(1);
            m_refreshTableView->reloadData();
        }
        endLoadingNoMore();
    }
    // Tip and table trade places: one of them is visible after an answer, depending on the rows
    // now held and not on the size of this reply.
    m_tipLabel->setVisible(m_tableData.isEmpty());
    m_refreshTableView->setVisible(!m_tableData.isEmpty());
}

// Keeps the rows already loaded and leaves the tip alone, since a failed request does not show
// that the team has no games.
void StockTeamPKTeamRecordVC::requestListFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showToast(QStringLiteral("请求列表失败"));
    endLoadingNoMore();
}

ui::TableViewCell *StockTeamPKTeamRecordVC::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<StockTeamPKIndexCell *>(table->dequeueReusableCell(StockTeamPKIndexCell::Identifier));
    if (!cell)
        cell = new StockTeamPKIndexCell;
    cell->setRoom(m_tableData.at(indexPath.row), StockTeamPKIndexCell::List::Record, myUserId());
    return cell;
}

qreal StockTeamPKTeamRecordVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return StockTeamPKIndexCell::Height;
}

void StockTeamPKTeamRecordVC::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    // The row is checked against the current list before at(), which requires a valid index.
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        openRoomOf(m_tableData.at(indexPath.row));
}

void StockTeamPKTeamRecordVC::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    const qint64 page = beginPull(true);
    if (hasTeam())
        requestTeamRecord(page);
}

void StockTeamPKTeamRecordVC::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    const qint64 page = beginPull(false);
    if (hasTeam())
        requestTeamRecord(page);
}
