/*
 * Shows the signed-in user's game profile above his teams and lets him rename a team. viewDidLoad
 * builds the list and header and asks for page 1; the reply fills the profile labels and then
 * replaces or extends m_tableData, depending on the pull direction. A rename starts at a cell's
 * edit key, goes through one reused input panel and ends by changing the matching rows in place.
 * Loading and renaming share m_bReqFinished, so each has to set it back to true on every outcome,
 * or both stay blocked.
 */
#include "pk/StockTeamPKMyPage.h"

#include "pk/PkPalette.h"
#include "pk/StockTeamPKInputView.h"
#include "pk/StockTeamPKJsonParser.h"
#include "pk/StockTeamPKTeamCell.h"
#include "pk/TeamPkViews.h"

#include "core/QMXBaseParserJson.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

using teampkviews::label;

StockTeamPKMyPage::StockTeamPKMyPage(QWidget *parent) : StockTeamPKTeamListVC(QStringLiteral("我的主页"), parent)
{
}

StockTeamPKMyPage::~StockTeamPKMyPage()
{
    detachList();
    // Between showings the panel has no parent and is this page's to free.
    if (m_createInputView) {
        // The panel's callbacks capture this page, so they are cut before the page goes away. A
        // panel that has a parent at this point is left to it, because Qt deletes children with
        // their parent; deleting only the parentless one avoids both a leak and a double delete.
        m_createInputView->clearDelegate();
        if (!m_createInputView->parent())
            delete m_createInputView.data();
    }
}

StockTeamPKInputView *StockTeamPKMyPage::createInputView() const
{
    return m_createInputView;
}

QString StockTeamPKMyPage::rankText(qint64 rank)
{
    return rank >= 1 ? QStringLiteral("第%1名").arg(rank) : QStringLiteral("未上榜");
}

void StockTeamPKMyPage::viewDidLoad()
{
    StockTeamPKTeamListVC::viewDidLoad();
    const int top = ui::metrics::titleBarHeight;
    makeList(QRect(0, top, width(), height() - top));
    buildHeader();
    // Must be set before the request below, which returns at once while the flag is false.
    m_bReqFinished = true;
    // No pull started this first load, so its direction is set by hand: the reply then counts as a
    // refresh, and endLoadingWithRows ends the header and answers true.
    m_refreshTableView->bDragDir = true;
    m_refreshTableView->setPageCount(1);
    requestUserInfo(1);
}

void StockTeamPKMyPage::buildHeader()
{
    m_headerView = new QWidget(this);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    m_headerView->resize(width(), HeaderHeight);
    m_headerView->hide();
    auto *panel = new teampkviews::Panel(m_headerView);
    // The panel stops 8 short of the header's 132, at 124, which leaves a gap above the first
    // team. The friends key ends at 92 + 26 = 118, still inside it.
    panel->setGeometry(0, 0, width(), HeaderHeight - 8);
    m_avatar = new QMXHeadView(QRect(16, 14, 60, 60), panel);
    ui::setTag(m_avatar, 104);
    m_name = label(panel, 100, QRect(88, 14, 120, 22), 16, pk::colors::teamZero, true);
    m_badge = label(panel, 109, QRect(210, 17, 36, 16), 10, pk::colors::teamZero);
    m_rankLabel = label(panel, 105, QRect(220, 14, 86, 22), 14, pk::colors::teamLevel3, true, Qt::AlignRight | Qt::AlignVCenter);
    m_win = label(panel, 101, QRect(88, 42, 60, 20), 14, pk::colors::teamRise);
    m_lost = label(panel, 102, QRect(150, 42, 60, 20), 14, pk::colors::teamFall);
    m_points = label(panel, 106, QRect(212, 42, 94, 20), 14, pk::colors::teamLevel3, false, Qt::AlignRight | Qt::AlignVCenter);
    label(panel, 0, QRect(88, 68, 80, 20), 13, pk::colors::teamMeta)->setText(QStringLiteral("平均收益率"));
    m_rate = label(panel, 103, QRect(168, 66, 100, 24), 17, pk::colors::teamZero, true);
    // Shows "未上榜" until a reply brings a rank, and keeps it if none does.
    m_rankLabel->setText(rankText(0));
    auto *friends = new QPushButton(QStringLiteral("好友排行 ›"), panel);
    friends->setObjectName(QStringLiteral("friendSortButton"));
    friends->setGeometry(16, 92, width() - 32, 26);
    friends->setFont(ui::systemFont(13, true));
    friends->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(40,64,84); border-radius: 4px; }"));
    connect(friends, &QPushButton::clicked, this, [this] { pageToOrBackWithName(QStringLiteral("StockTeamPKFriendRankVC")); });
}

void StockTeamPKMyPage::showUser(const VsGameUser &user)
{
    m_avatar->showImageViewWithURL(user.headurl, false, myUserId(), true, user.userLevel);
    setLabelName(m_name, m_badge, user.name, user.cl);
    m_win->setText(QStringLiteral("胜:%1").arg(user.win));
    m_lost->setText(QStringLiteral("负:%1").arg(user.lost));
    setLabelValue(m_rate, user.rate);
    m_points->setText(QStringLiteral("积分:%1").arg(user.myPoint));
}

void StockTeamPKMyPage::requestUserInfo(qint64 page)
{
    if (!m_bReqFinished)
        return;
    // Lowered before sending, so a second call made while this request runs is dropped instead of
    // adding the same page twice.
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqVsGameUserInfoWithTeam(
        this, myUserId(), QString::number(page), [this](const QVariant &reply) { requestUserInfoFinished(reply); },
        [this](const QMXHttpError &) { requestUserInfoFailed(); });
    // With no request object the failure path is run by hand; otherwise the flag would stay false
    // and the progress display would stay up.
    if (!sent)
        requestUserInfoFailed();
}

void StockTeamPKMyPage::requestUserInfoFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    const QVariantMap map = reply.toMap();
    StockTeamPKJsonParser parser;
    QList<VsGameTeam> teams;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key() == QLatin1String("list")) {
            // The parser gets the whole reply, not the value of this key. The teams are only
            // collected here and reach the table after the loop, so the order of the keys does not
            // matter.
            teams = parser.parserVsGameTeamList(reply);
        } else if (it.key() == QLatin1String("user")) {
            if (const std::optional<VsGameUser> user = parser.parserVsGameUser(it.value()))
                showUser(*user);
        } else if (it.key() == QLatin1String("rank")) {
            m_rank = QMXBaseParserJson::integerParser(map, it.key());
            m_rankLabel->setText(rankText(m_rank));
        }
    }
    // Without teams the method ends before m_tableData is touched, though the profile and rank
    // from the same reply are already on screen.
    if (teams.isEmpty()) {
        endLoadingNoMore();
        return;
    }
    // The old rows must go before the new ones are added: with 10 rows shown and 10 received, a
    // refresh ends at 10 and a load-more at 20.
    if (endLoadingWithRows())
        m_tableData.clear();
    m_tableData += teams;
    m_refreshTableView->reloadData();
}

void StockTeamPKMyPage::requestUserInfoFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showToast(QStringLiteral("获取数据失败"));
    endLoadingNoMore();
}

void StockTeamPKMyPage::openTeam(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    openTeamRecord(m_tableData.at(row));
}

void StockTeamPKMyPage::editButtonClicked(StockTeamPKTeamCell *cell)
{
    if (!cell)
        return;
    // The panel is made at the first edit and used again afterwards. The QPointer turns null if
    // something else deletes it, and the next edit then builds a new one with its callbacks.
    if (!m_createInputView) {
        m_createInputView = new StockTeamPKInputView(QRect(0, 20, width(), height() - 20), this);
        StockTeamPKInputViewDelegate d;
        d.confirmButtonPressed = [this](const QString &name) { confirmButtonPressed(name); };
        d.cancelButtonPressed = [this] {
            if (m_createInputView)
                m_createInputView->dismissFromSuperView();
        };
        // Dragging back is turned on again only once the dismiss animation is over; it pairs with
        // the setCanDragBack(false) below.
        d.dismissAnimationCompleted = [this] { setCanDragBack(true); };
        d.showMsgToast = [this](const QString &text) { showToastCenter(text); };
        m_createInputView->setDelegate(std::move(d));
    }
    const VsGameTeam &team = cell->team();
    // Kept for confirmButtonPressed, which receives only the new name from the panel.
    m_selectTeamId = team.teamId;
    const QString me = myUserId();
    // The partner is the member who is not the user: if he is userTwoId, nameOne is shown. If he
    // is neither member, the name stays empty.
    const QString partner = team.userOneId == me ? team.nameTwo : team.userTwoId == me ? team.nameOne : QString();
    m_createInputView->showFromSuperView(this, QStringLiteral("你与 %1 的队伍").arg(partner), QStringLiteral("修改"), team.teamName);
    setCanDragBack(false);
}

void StockTeamPKMyPage::confirmButtonPressed(const QString &name)
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    m_selectTeamName = name;
    // The reply works with this copy, since m_selectTeamId changes as soon as another team's edit
    // key is pressed.
    const QString teamId = m_selectTeamId;
    // Shared by the network error and by a request that was never sent. The error callback holds
    // its own copy, because it can run after this method has returned.
    const auto failed = [this] {
        dismissProgress();
        m_bReqFinished = true;
        showProgressHUDCompleteMessage(QStringLiteral("修改失败"), QString(), ErrorPicture);
    };
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqVsGameUpdateStockPKTeam(
        this, teamId, name,
        [this, teamId, name](const QVariant &reply) {
            dismissProgress();
            m_bReqFinished = true;
            const QString msg = QMXBaseParserJson::stringParser(reply.toMap(), QStringLiteral("msg"));
            // A reply can arrive and still refuse the name. The panel then stays open with no row
            // changed, as it does after a network error, so the user can try again.
            if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
                showProgressHUDCompleteMessage(QStringLiteral("修改失败"), msg, ErrorPicture);
                return;
            }
            showProgressHUDCompleteMessage(QStringLiteral("修改成功"), msg, SuccessPicture);
            // Going by reference changes the stored rows themselves. If a refresh has dropped the
            // team meanwhile, nothing matches and only the success message shows.
            for (VsGameTeam &team : m_tableData) {
                if (team.teamId == teamId)
                    team.teamName = name;
            }
            m_refreshTableView->reloadData();
            if (m_createInputView)
                m_createInputView->dismissFromSuperView();
        },
        [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void StockTeamPKMyPage::cellMade(StockTeamPKTeamCell *cell)
{
    // The callback hands over the cell and the team is read from it at the press, so a reused cell
    // edits the team it shows by then.
    cell->setEditable([this](StockTeamPKTeamCell *c) { editButtonClicked(c); });
}
