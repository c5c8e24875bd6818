/*
 * Shows the team ranking under three tabs that share one table and one row list. Choosing a tab
 * empties the rows, marks the tab, sets m_tabIndex and sends a request for rankUserId; the reply's
 * teams are then appended. The first request comes from viewDidLoad, or from viewDidAppear when a
 * server message waits. Each request carries a number from m_asked, and only the reply to the
 * latest one is used.
 */
#include "pk/StockTeamPKRankingVC.h"

#include "pk/PkPalette.h"
#include "pk/StockTeamPKJsonParser.h"
#include "pk/StockTeamPKRankingCell.h"

#include "core/QMXBaseParserJson.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QPushButton>

StockTeamPKRankingVC::StockTeamPKRankingVC(QWidget *parent) : StockTeamPKRankBaseVC(QStringLiteral("战队排行"), parent)
{
}

StockTeamPKRankingVC::~StockTeamPKRankingVC()
{
    // The table is null if the screen never loaded. Otherwise it must stop asking this object for
    // rows before its members are destroyed.
    if (m_tvRanking) {
        m_tvRanking->setDataSource(nullptr);
        m_tvRanking->setDelegate(nullptr);
    }
}

QString StockTeamPKRankingVC::shareText()
{
    return TeamPkSharer::frameText(QStringLiteral("炒股app上玩\"ruve\"双人队制PK游戏，这里炒股高手很多，附图是现在的战队排名，快来和我组队并肩"
                                                  "作战吧！过来看看高手们推荐的股票，也能有助炒股赚钱哦！"));
}

void StockTeamPKRankingVC::viewDidLoad()
{
    StockTeamPKRankBaseVC::viewDidLoad();
    m_bCheckOthers = false;
    m_tabIndex = 1;
    const int top = ui::metrics::titleBarHeight;
    m_tabs = new QWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setGeometry(0, top, width(), TabHeight);
    const QString titles[] = {QStringLiteral("胜场榜"), QStringLiteral("胜率榜"), QStringLiteral("积分榜")};
    const int w = width() / 3;
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(titles[i], m_tabs);
        // The last tab takes what the division leaves over: at a width of 320 the first two are
        // 106 wide and the third 108, so no gap remains at the right.
        button->setGeometry(i * w, 0, i == 2 ? width() - 2 * w : w, TabHeight);
        button->setFont(ui::systemFont(14, true));
        button->setFlat(true);
        // Tags run from 100 to 102 and tab types from 1 to 3, so a type is its tag minus 99; tab,
        // selectTab and tabButtonPressed all rely on this.
        ui::setTag(button, 100 + i);
        connect(button, &QPushButton::clicked, this, [this, button] { tabButtonPressed(button); });
    }
    selectTab(100);
    m_tvRanking = makeTable(top + TabHeight);
    m_tvRanking->setObjectName(QStringLiteral("tvRanking"));
    // With a message waiting, the request is left to viewDidAppear, which knows by then whose
    // ranking to ask for.
    if (!hasMsgParams())
        requestRanking();
}

void StockTeamPKRankingVC::viewDidAppear(bool animated)
{
    StockTeamPKRankBaseVC::viewDidAppear(animated);
    if (!takeMsgParams())
        return;
    // Runs for any message taken, even one that names no user: the screen goes back to the first
    // tab and loads again.
    m_tableData.clear();
    m_tvRanking->reloadData();
    selectTab(100);
    m_tabIndex = 1;
    requestRanking();
}

QPushButton *StockTeamPKRankingVC::tab(int type) const
{
    return m_tabs ? qobject_cast<QPushButton *>(ui::viewWithTag(m_tabs, 99 + type)) : nullptr;
}

void StockTeamPKRankingVC::selectTab(int tag)
{
    for (int type = 1; type <= 3; ++type) {
        QPushButton *button = tab(type);
        const bool selected = 99 + type == tag;
        const QString picture = selected ? SelectedTab : UnselectedTab;
        const QColor title = selected ? SelectedTitle : UnselectedTitle;
        button->setProperty("pictureName", picture);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-image: url(\":/bundle/pk/%1@2x.png\"); color: %2; }")
                                  .arg(picture, title.name()));
    }
}

void StockTeamPKRankingVC::tabButtonPressed(QPushButton *button)
{
    const int tag = button ? ui::tag(button) : 0;
    // A null button has tag 0 and is turned away here. A tap on the current tab does nothing, so
    // its rows are neither cleared nor asked for again.
    if (tag < 100 || tag > 102 || tag - 99 == m_tabIndex)
        return;
    // The table is reloaded right after the rows are cleared, so that it does not ask
    // cellForRowAtIndexPath for a row that no longer exists.
    m_tableData.clear();
    m_tvRanking->reloadData();
    selectTab(tag);
    m_tabIndex = tag - 99;
    requestRanking();
}

void StockTeamPKRankingVC::requestRanking()
{
    showProgressDefaultText();
    // If request 4 is still running when a tab tap sends request 5, the reply to 4 is ignored. Its
    // rows would otherwise be added to the new tab's, and its end would dismiss the progress
    // display that now belongs to 5.
    const quint64 asked = ++m_asked;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStoCkTeamPKRanking(
        this, rankUserId(), QString::number(m_tabIndex),
        [this, asked](const QVariant &reply) {
            if (asked == m_asked)
                rankingFinished(reply);
        },
        [this, asked](const QMXHttpError &) {
            if (asked == m_asked)
                rankingFailed();
        });
    if (!sent)
        rankingFailed();
}

void StockTeamPKRankingVC::rankingFinished(const QVariant &reply)
{
    dismissProgress();
    // A refused reply only shows a toast; the table stays as it was when the request went out.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showToast(QStringLiteral("请求数据异常！"));
        return;
    }
    StockTeamPKJsonParser parser;
    // Appending relies on the list being empty when the request is sent, which is why a tab change
    // and a message both clear it first.
    m_tableData += parser.parserVsGameTeamList(reply);
    m_tvRanking->reloadData();
}

void StockTeamPKRankingVC::rankingFailed()
{
    dismissProgress();
    showToast(QStringLiteral("网络异常,请检查网络"));
}

ui::TableViewCell *StockTeamPKRankingVC::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast holds as long as only StockTeamPKRankingCell objects are registered under this
    // identifier, which their constructor passes on.
    auto *cell = static_cast<StockTeamPKRankingCell *>(table->dequeueReusableCell(StockTeamPKRankingCell::Identifier));
    if (!cell)
        cell = new StockTeamPKRankingCell;
    cell->setGameTeam(m_tableData.at(indexPath.row));
    return cell;
}

qreal StockTeamPKRankingVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return StockTeamPKRankingCell::Height;
}

void StockTeamPKRankingVC::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    openTeamRecord(m_tableData.at(indexPath.row));
}
