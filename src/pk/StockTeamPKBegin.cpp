/*
 * Runs the steps that lead into a game: it pages in the user's teams, takes a random match or a
 * teammate, and sends the room request once the overlay reports a stock. m_frId carries the choice
 * between those steps; empty means a random room, otherwise it is the teammate's id.
 * m_bReqFinished is one gate shared by the team list and the room request, so a request asked for
 * while another runs is dropped, and the finish and failure handlers of both open it again. The
 * NeedRefreshKey entry in the shared dictionary makes the list load afresh when the screen
 * appears.
 */
#include "pk/StockTeamPKBegin.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockTeamPKCommentVC.h"
#include "pk/StockTeamPKJsonParser.h"
#include "pk/StockTeamPKSelectView.h"
#include "pk/StockTeamPKTeamCell.h"

#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "share/ShareToWeiboOrWeixin.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

StockTeamPKBegin::StockTeamPKBegin(QWidget *parent) : StockTeamPKTeamListVC(QStringLiteral("开始比赛"), parent)
{
}

StockTeamPKBegin::~StockTeamPKBegin()
{
    // The overlay is a child widget and is destroyed after this body has run, while its callbacks
    // hold this screen. They are cleared here so that a late call cannot reach a half-destroyed
    // object. The pointer is still null if viewDidLoad did not run.
    detachList();
    if (m_topView)
        m_topView->clearDelegate();
}

void StockTeamPKBegin::viewDidLoad()
{
    StockTeamPKTeamListVC::viewDidLoad();
    const int top = ui::metrics::titleBarHeight;
    makeList(QRect(0, top, width(), height() - top));
    buildFooter();
    m_topView = new StockTeamPKSelectView(QRect(0, top, width(), height() - top), this);
    StockTeamPKSelectViewDelegate overlay;
    overlay.startButtonResult = [this](const QString &fdm, const QString &jc) { startButtonResult(fdm, jc); };
    // After a room was entered the screen stays until it leaves by itself.
    overlay.handleTapForRemoveView = [this] { setCanDragBack(m_leftBtn->isEnabled()); };
    m_topView->setDelegate(std::move(overlay));
    // The gate has to be open before requestTeams, which returns at once while it is closed.
    m_bReqFinished = true;
    m_refreshTableView->bDragDir = true;
    m_refreshTableView->setPageCount(1);
    requestTeams(1);
}

void StockTeamPKBegin::viewDidAppear(bool animated)
{
    StockTeamPKTeamListVC::viewDidAppear(animated);
    // The test is for presence, not for the stored value. The entry is removed at the end, or each
    // later appearance would load the list again.
    if (!getValueFromModelDictionary(teampk::Dict, teampk::NeedRefreshKey).isValid())
        return;
    m_bReqFinished = true;
    m_refreshTableView->bDragDir = true;
    m_refreshTableView->setPageCount(1);
    requestTeams(1);
    removeParamFromModelDictionary(teampk::Dict, teampk::NeedRefreshKey);
}

void StockTeamPKBegin::buildFooter()
{
    m_footerView = new QWidget(this);
    m_footerView->setObjectName(QStringLiteral("footerView"));
    m_footerView->resize(width(), FooterHeight);
    m_footerView->hide();
    const auto key = [this](const char *name, const QString &title, const QRect &frame, const QString &style) {
        auto *b = new QPushButton(title, m_footerView);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(frame);
        b->setFont(ui::systemFont(16, true));
        b->setStyleSheet(style);
        return b;
    };
    const QString red = QStringLiteral("QPushButton { color: white; background: rgb(200,55,42); border-radius: 5px; }");
    const QString blue = QStringLiteral("QPushButton { color: white; background: rgb(40,64,84); border-radius: 5px; }");
    const QString green = QStringLiteral("QPushButton { color: white; background: rgb(25,130,65); border-radius: 5px; }");
    QPushButton *random = key("ramdonButton", QStringLiteral("随机匹配"), QRect(14, 12, width() - 28, 40), red);
    // The half widths leave 36 for two margins of 14 and a gap of 8. At a width of 320 each half
    // is 142: the left button spans 14 to 156 and the right one 164 to 306.
    QPushButton *create = key("createTeamButton", QStringLiteral("创建战队"), QRect(14, 60, (width() - 36) / 2, 38), blue);
    QPushButton *weixin = key("weixinButton", QStringLiteral("邀请微信好友"), QRect(22 + (width() - 36) / 2, 60, (width() - 36) / 2, 38), green);
    connect(random, &QPushButton::clicked, this, [this] { ramdonButtonClicked(); });
    connect(create, &QPushButton::clicked, this, [this] { createTeamButtonClicked(); });
    connect(weixin, &QPushButton::clicked, this, [this] { weixinButtonClicked(); });
    auto *caption = new QLabel(QStringLiteral("我的战队（点击战队，与队友一起出战）"), m_footerView);
    caption->setGeometry(14, 112, width() - 28, 30);
    caption->setFont(ui::systemFont(13));
    ui::setTextColor(caption, pk::colors::teamMeta);
}

void StockTeamPKBegin::requestTeams(qint64 page)
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqVsGameUserTeam(
        this, myUserId(), QString::number(page), [this](const QVariant &reply) { teamsFinished(reply); },
        [this](const QMXHttpError &) { teamsFailed(); });
    // A null request counts as a failure straight away; otherwise the gate would stay shut and the
    // progress display would keep waiting.
    if (!sent)
        teamsFailed();
}

void StockTeamPKBegin::teamsFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    QList<VsGameTeam> teams;
    if (QMXBaseParserJson::parseBaseIsOk(reply)) {
        StockTeamPKJsonParser parser;
        teams = parser.parserVsGameTeamList(reply);
    } else {
        showToastCenter(QStringLiteral("请求数据失败"));
    }
    // A refused reply leaves the list empty and so ends here as well, like a page without teams.
    // The rows already on screen stay.
    if (teams.isEmpty()) {
        endLoadingNoMore();
        return;
    }
    // Old rows are cleared only when new ones are in hand, so a failed reload does not empty the
    // list. When endLoadingWithRows returns false the new teams are appended as a further page.
    if (endLoadingWithRows())
        m_tableData.clear();
    m_tableData += teams;
    m_refreshTableView->reloadData();
}

void StockTeamPKBegin::teamsFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showToastCenter(QStringLiteral("请求数据失败"));
    endLoadingNoMore();
}

void StockTeamPKBegin::showOverlay()
{
    m_topView->showTopView();
    m_topView->requestTimeInfo(myUserId());
    m_topView->raise();
}

void StockTeamPKBegin::ramdonButtonClicked()
{
    // A teammate left over from an earlier tap on a team would turn the random match into a room
    // with him.
    m_frId.clear();
    showOverlay();
    // Swipe-back stays off until the overlay reports its removal, and then returns only if the
    // back key is enabled.
    setCanDragBack(false);
}

void StockTeamPKBegin::chooseTeam(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    const VsGameTeam &team = m_tableData.at(row);
    const QString me = myUserId();
    // The user can be either member, and the other one is the teammate: in a team of A and B, A's
    // screen stores B and B's screen stores A.
    if (team.userOneId == me)
        m_frId = team.userTwoId;
    else if (team.userTwoId == me)
        m_frId = team.userOneId;
    showOverlay();
}

void StockTeamPKBegin::startButtonResult(const QString &fdm, const QString &)
{
    // Checked before the gate is taken, so that a missing stock does not block the next request.
    if (fdm.isEmpty()) {
        showToastCenter(QStringLiteral("请选择股票"));
        return;
    }
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const auto finish = [this](const QVariant &reply) { enterFinished(reply); };
    const auto fail = [this](const QMXHttpError &) { enterFailed(); };
    const QPointer<QMXHttpRequest> sent = m_frId.isEmpty() ? net->reqVsGameGoToRandRoom(this, myUserId(), fdm, finish, fail)
                                                           : net->reqVsGameGoToFrRoom(this, myUserId(), fdm, m_frId, finish, fail);
    if (!sent)
        enterFailed();
}

void StockTeamPKBegin::enterFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    // Read before the result is judged, because the success and the failure message both show it.
    const QString msg = QMXBaseParserJson::stringParser(reply.toMap(), QStringLiteral("msg"));
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showProgressHUDCompleteMessage(QStringLiteral("进入房间失败"), msg, ErrorPicture);
        return;
    }
    showProgressHUDCompleteMessage(QStringLiteral("进入房间成功"), msg, SuccessPicture);
    m_topView->removeView();
    m_topView->cleanText();
    // Stored before the screen goes back, so the flag is already there when the screen beneath
    // appears.
    putValueToParamDictionary(teampk::Dict, true, teampk::NeedRefreshKey);
    // The overlay's removal callback reads the back key's state to decide on swipe-back, so the
    // key has to be disabled along with it for the lock to hold.
    m_leftBtn->setEnabled(false);
    setCanDragBack(false);
    QPointer<StockTeamPKBegin> self(this);
    // The screen can be destroyed before the delay is over. Passing it as the timer's context
    // drops the call in that case, and the guarded pointer checks the same thing.
    QTimer::singleShot(BackDelayMs, this, [self] {
        if (self)
            self->goBack();
    });
}

// m_frId is left alone, so pressing start again asks for the same kind of room.
void StockTeamPKBegin::enterFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showProgressHUDCompleteMessage(QStringLiteral("进入房间失败"), QStringLiteral("请求数据失败"), ErrorPicture);
}

void StockTeamPKBegin::createTeamButtonClicked()
{
    pageToOrBackWithName(QStringLiteral("StockTeamPKFriendsVC"));
}

void StockTeamPKBegin::weixinButtonClicked()
{
    const StockTeamPKCommentVC::ShareRoad &road = StockTeamPKCommentVC::currentShareRoad();
    // The check and the share below pick their function separately, so a share road may replace
    // just one of them and leave the other to ShareToWeiboOrWeixin.
    const bool can = road.canWeChat ? road.canWeChat() : ShareToWeiboOrWeixin::checkWXCanShare();
    if (!can)
        return;
    const QString app = QStringLiteral("StockPKIndexViewController");
    if (road.weChat)
        road.weChat(this, true, ShareTitle, app, ShareText);
    else
        ShareToWeiboOrWeixin::weiXinFinishShareImageWithViewController(this, true, ShareTitle, app, ShareText);
}
