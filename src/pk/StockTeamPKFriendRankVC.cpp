/*
 * Loads the friends' ranking and shows it as a table, or a tip when the list is empty. The first
 * request leaves from viewDidLoad, or from viewDidAppear when the screen was opened with message
 * parameters. One flag allows a single request at a time, and both the finished and the failed
 * handler must set it again.
 */
#include "pk/StockTeamPKFriendRankVC.h"

#include "pk/PkPalette.h"
#include "pk/StockTeamPKFriendRankCell.h"
#include "pk/StockTeamPKJsonParser.h"
#include "pk/TeamPkViews.h"

#include "core/QMXBaseParserJson.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"

#include <QLabel>

StockTeamPKFriendRankVC::StockTeamPKFriendRankVC(QWidget *parent)
    : StockTeamPKRankBaseVC(QStringLiteral("好友排行"), parent)
{
}

// Cuts the table's links to this screen first, so that it cannot call back into an object being
// destroyed.
StockTeamPKFriendRankVC::~StockTeamPKFriendRankVC()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

// Looks for the user's own row and puts its points and place into the text; with 1200 points at
// place 5, %1 becomes 1200 and %2 becomes 5. A user who is not in the list gets the general
// invitation.
QString StockTeamPKFriendRankVC::shareText(const QList<VsGameUser> &rows, const QString &myUserId)
{
    const QString game = QStringLiteral("炒股app上玩\"ruve\"");
    for (const VsGameUser &u : rows) {
        // An empty id means no known user and must not match a row whose id is empty too.
        if (!myUserId.isEmpty() && u.userId == myUserId) {
            return TeamPkSharer::frameText(
                game
                + QStringLiteral("双人队制PK游戏，我现在积分已经达到%1分，在好友中排名排第%2名，这里炒股高手很多，快来和我组队并肩作战吧！"
                                 "过来看看高手们推荐的股票，也能有助炒股赚钱哦！")
                      .arg(u.myPoint)
                      .arg(u.rank));
        }
    }
    return TeamPkSharer::frameText(game
                                   + QStringLiteral("双人队制PK游戏，这里炒股高手很多，快来和我组队并肩作战吧！过来看看高手们推荐的股票，"
                                                    "也能有助炒股赚钱哦！"));
}

void StockTeamPKFriendRankVC::viewDidLoad()
{
    StockTeamPKRankBaseVC::viewDidLoad();
    m_bCheckOthers = false;
    // Must be set before the request below, which returns at once while the flag is false.
    m_bReqFinished = true;
    const int top = ui::metrics::titleBarHeight;
    m_tableView = makeTable(top);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tipLabel = teampkviews::label(this, 0, QRect(20, top + 80, width() - 40, 60), 15, pk::colors::teamMeta, false,
                                    Qt::AlignCenter);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setText(QStringLiteral("好友们还没有参加荐股2v2\n快去邀请他们组队吧"));
    m_tipLabel->hide();
    // With message parameters waiting, viewDidAppear takes them and makes the request, so asking
    // here would load twice.
    if (!hasMsgParams())
        requestFriendRank();
}

void StockTeamPKFriendRankVC::viewDidAppear(bool animated)
{
    StockTeamPKRankBaseVC::viewDidAppear(animated);
    if (!takeMsgParams())
        return;
    // The old rows go before the new request, so they are not on view while it runs.
    m_tableData.clear();
    m_tableView->reloadData();
    requestFriendRank();
}

void StockTeamPKFriendRankVC::requestFriendRank()
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockTeamPKFriendRank(
        this, rankUserId(), [this](const QVariant &reply) { friendRankFinished(reply); },
        [this](const QMXHttpError &) { friendRankFailed(); });
    // No request object means neither callback is counted on, so the failure path is run by hand
    // to release the flag and the progress display.
    if (!sent)
        friendRankFailed();
}

void StockTeamPKFriendRankVC::friendRankFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    m_tableData.clear();
    if (QMXBaseParserJson::parseBaseIsOk(reply)) {
        StockTeamPKJsonParser parser;
        m_tableData = parser.parserVsGameFriendsList(reply);
    } else {
        showToast(QStringLiteral("请求数据失败"));
    }
    m_tableView->reloadData();
    // Exactly one of table and tip is visible after a reply, depending on whether there are rows.
    m_tableView->setVisible(!m_tableData.isEmpty());
    m_tipLabel->setVisible(m_tableData.isEmpty());
}

// A failed request does not tell whether friends take part, so the tip is hidden along with the
// table.
void StockTeamPKFriendRankVC::friendRankFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showToast(QStringLiteral("请求数据失败"));
    m_tableView->setVisible(false);
    m_tipLabel->setVisible(false);
}

ui::TableViewCell *StockTeamPKFriendRankVC::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast relies on this identifier being used for this cell class alone. When no cell is
    // free for reuse, a new one is made.
    auto *cell = static_cast<StockTeamPKFriendRankCell *>(table->dequeueReusableCell(StockTeamPKFriendRankCell::Identifier));
    if (!cell)
        cell = new StockTeamPKFriendRankCell;
    cell->setUser(m_tableData.at(indexPath.row));
    return cell;
}

qreal StockTeamPKFriendRankVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return StockTeamPKFriendRankCell::Height;
}

void StockTeamPKFriendRankVC::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // A tap has no further effect here; the row just loses its highlight again.
    table->deselectRowAtIndexPath(indexPath, true);
}
