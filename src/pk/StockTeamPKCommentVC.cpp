// The room's shell: entry, the contest and its result, following, stock links and sharing. The
// comment board is in StockTeamPKCommentVCComments.cpp.
#include "pk/StockTeamPKCommentVC.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockTeamPKCommentCell.h"
#include "pk/StockTeamPKCommentResultCell.h"
#include "pk/StockTeamPKJsonParser.h"
#include "pk/StockTeamPKSQLManager.h"
#include "pk/TeamPkSharing.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "friends/FindMainController.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <utility>

namespace {

// Holds the one share road used by all rooms. As a local static it is made on first use, so it
// does not depend on the order in which other statics are set up.
StockTeamPKCommentVC::ShareRoad &shareRoad()
{
    static StockTeamPKCommentVC::ShareRoad road;
    return road;
}

// A room id from a notice: a whole number, or a text of digits; anything else is none.
QString roomIdFrom(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        // A number may also arrive as a double. It counts when it is whole and not negative: 12.0
        // gives "12", while 12.5 and -1.0 give no id.
        const double d = value.toDouble();
        return d >= 0 && d == double(qint64(d)) ? QString::number(qint64(d)) : QString();
    }
    case QMetaType::QString: {
        // The pattern has to cover the whole text, so "12a" is refused. An accepted text is
        // returned as it stands, with any leading zeros.
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QString text = value.toString();
        return digits.match(text).hasMatch() ? text : QString();
    }
    default:
        return {};
    }
}

} // namespace

// Returns the road that was set before, so a caller can put it back when it is done.
StockTeamPKCommentVC::ShareRoad StockTeamPKCommentVC::setShareRoad(ShareRoad road)
{
    return std::exchange(shareRoad(), std::move(road));
}

const StockTeamPKCommentVC::ShareRoad &StockTeamPKCommentVC::currentShareRoad()
{
    return shareRoad();
}

StockTeamPKCommentVC::StockTeamPKCommentVC(QWidget *parent) : StockTeamPKBaseVC(parent), m_sharer(this)
{
    const StockArticleTitleBar bar = pkchrome::setUp(this, QStringLiteral("荐股2v2"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pk::colors::teamGround);
    setPalette(pal);
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_rightBtn = bar.addShareButton();
    m_indicatorView = new QMXActivityIndicator(bar.bar);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView->setColor(Qt::white);
    // The 20 by 20 indicator is centred on the share button, because showProgressDefaultText hides
    // the button and spins the indicator in its place.
    const QRect share = m_rightBtn->geometry();
    m_indicatorView->setGeometry(share.center().x() - 10, share.center().y() - 10, 20, 20);
}

// The child widgets outlive this body and are deleted later by the QWidget base. Clearing their
// delegates keeps them from calling a controller that is already partly destroyed. The list is
// tested because it does not exist before viewDidLoad.
StockTeamPKCommentVC::~StockTeamPKCommentVC()
{
    if (m_rightBtn)
        m_rightBtn->setWbsbDelegate(nullptr);
    if (m_rftvComment)
        m_rftvComment->setRefreshTableViewDelegate(nullptr);
    // The observer's function captures `this`; a controller destroyed without having disappeared
    // would otherwise leave it registered.
    platform::NotificationCenter::defaultCenter().removeObserver(this, SendMsgAndFaceHideEndNotification);
}

QString StockTeamPKCommentVC::myUserId() const
{
    // Read from the session at each call and not stored, so a change of user takes effect with the
    // next request or redraw.
    return Session::current().userId();
}

ui::TableView *StockTeamPKCommentVC::tableView() const
{
    // Null until viewDidLoad has built the list; topCell relies on this test.
    return m_rftvComment ? m_rftvComment->tableView() : nullptr;
}

void StockTeamPKCommentVC::viewDidLoad()
{
    StockTeamPKBaseVC::viewDidLoad();
    m_bSendFinish = true;
    m_bIsReply = m_bIsGetLastComment = m_bIsEnd = false;
    m_rightBtn->setType(3);
    m_rightBtn->setWbsbDelegate(this);
    const int top = ui::metrics::titleBarHeight;
    // The list fills the space between the title bar and the input, which takes the lowest
    // InputHeight pixels. Both use the same constant, so they meet without a gap.
    m_rftvComment = new QMXRefreshTableView(QRect(0, top, width(), height() - top - InputHeight),
                                            QMXRefreshTableView::HeaderAndFooter, this);
    m_rftvComment->setObjectName(QStringLiteral("rftvComment"));
    m_rftvComment->setRefreshTableViewDelegate(this);
    m_rftvComment->setBBGTouch(true);
    ui::TableView *table = m_rftvComment->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(pk::colors::teamGround);
    m_rftvComment->setTableViewStyle(QMXRefreshTableView::StyleClear);
    m_rftvComment->bDragDir = true;
    m_rftvComment->show();
    m_smfvInputView = new SendMsgAndFaceView(QRect(0, height() - InputHeight, width(), InputHeight), this);
    m_smfvInputView->setObjectName(QStringLiteral("smfvInputView"));
    pkchrome::setPicture(m_smfvInputView->msgBackgroundImageView(), QStringLiteral("StockTeamPK_comment_inputView_bg"));
    SendMsgAndFaceViewDelegate input;
    input.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        btnSendMsgOnClick(text, isVoice, length);
    };
    m_smfvInputView->setDelegate(std::move(input));
    // Keeps the input above the list where the two overlap.
    m_smfvInputView->raise();
    const QVariant fromList = getValueFromModelDictionary(teampk::Dict, teampk::RoomIdKey);
    if (fromList.isValid()) {
        // The id left by the page before is taken once and removed, so that a room opened later
        // does not pick up this one.
        m_roomId = fromList.toString();
        QMXCache::shareQMXCache().removeParamFromModelDictionary(teampk::Dict, teampk::RoomIdKey);
    }
}

// Takes the room id out of a message's parameters, a JSON text. An object whose RoomIdKey holds 42
// sets the room to "42"; a text that is no JSON object, or an id that roomIdFrom refuses, leaves
// the present room as it is. The parameters are removed in each of these cases, so they act once.
void StockTeamPKCommentVC::takeMsgParams()
{
    const QVariant params = getValueFromModelDictionary(MsgParams, MsgParams);
    if (!params.isValid())
        return;
    const QVariant parsed = QJsonDocument::fromJson(params.toString().toUtf8()).toVariant();
    if (parsed.typeId() == QMetaType::QVariantMap) {
        const QString id = roomIdFrom(parsed.toMap().value(teampk::RoomIdKey));
        if (!id.isEmpty())
            m_roomId = id;
    }
    removeModelDictionaryFromParamDictionary(MsgParams);
}

void StockTeamPKCommentVC::viewDidAppear(bool animated)
{
    StockTeamPKBaseVC::viewDidAppear(animated);
    m_smfvInputView->addKeyboardObserver();
    // Runs before the id is tested, so a room named by a message replaces the one from the list
    // before the request goes out.
    takeMsgParams();
    if (!m_roomId.isEmpty())
        requestRoomDetail();
    else
        showToastCenter(NoRoomToast);
    // Guards against a second registration if the page appears twice without a disappearance
    // between; viewDidDisappear clears the flag again.
    if (!m_observing) {
        m_observing = true;
        platform::NotificationCenter::defaultCenter().addObserver(
            this, SendMsgAndFaceHideEndNotification, [this](const platform::Notification &) { clearMsgData(); });
    }
}

void StockTeamPKCommentVC::viewDidDisappear(bool animated)
{
    StockTeamPKBaseVC::viewDidDisappear(animated);
    m_smfvInputView->removeKeyboardObserver();
    platform::NotificationCenter::defaultCenter().removeObserver(this, SendMsgAndFaceHideEndNotification);
    m_observing = false;
}

// A switch and not a counter: a single dismissProgress ends the progress however many times it was
// shown.
void StockTeamPKCommentVC::showProgressDefaultText()
{
    m_progress = true;
    m_indicatorView->startAnimating();
    m_rightBtn->hide();
}

void StockTeamPKCommentVC::dismissProgress()
{
    m_progress = false;
    m_indicatorView->stopAnimating();
    m_rightBtn->show();
}

// ---- the room ----

void StockTeamPKCommentVC::requestRoomDetail()
{
    showProgressDefaultText();
    // The answer goes to one of the two functions below: a reply of any content to the finished
    // one, a network error to the failed one.
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockTeamPKCompetitionDetail(
        this, myUserId(), m_roomId, [this](const QVariant &reply) { reqStockTeamPKCompetitionDetailFinished(reply); },
        [this](const QMXHttpError &) { reqStockTeamPKCompetitionDetailFailed(); });
    // No request came back, so this is treated like a network failure; otherwise the progress and
    // the refresh header would stay on screen.
    if (!sent)
        reqStockTeamPKCompetitionDetailFailed();
}

// Takes the room from the reply and then asks for the comments from "0". The comments are
// requested in all cases, even when the reply reports no success or holds no room. The progress is
// not ended here, in contrast to the failure path.
void StockTeamPKCommentVC::reqStockTeamPKCompetitionDetailFinished(const QVariant &reply)
{
    const QVariantMap detail = reply.toMap();
    if (QMXBaseParserJson::boolParser(detail, QStringLiteral("success"))) {
        StockTeamPKJsonParser parser;
        std::optional<VsGameRoom> room = parser.parserVsGameRoom(detail.value(QStringLiteral("VsGameRoom")));
        if (room) {
            // The whole reply is kept, because the top cell later reads the follow state and the
            // players' records from it.
            m_roomInfoDic = detail;
            // The server's id replaces the one at hand unless it is empty. This has to come before
            // the reminder count, which is looked up by m_roomId.
            if (!room->roomId.isEmpty())
                m_roomId = room->roomId;
            // The count comes from the local database and not from the reply, so it is written
            // into the parsed room before the room is stored.
            room->remindcount = StockTeamPKSQLManager::selectRemindCount(m_roomId, myUserId());
            // Read before the move below, which empties the local room. The flag decides whether
            // the result row exists.
            m_bIsEnd = room->isEnded();
            m_gameRoomInfo = std::move(room);
        } else {
            // A reply without a room shows nothing new; the room shown stays.
            showConnectionMsgToastCenter(QString());
        }
    } else {
        showConnectionMsgToastCenter(QMXBaseParserJson::stringParser(detail, QStringLiteral("msg")));
    }
    reqStockTeamPKLastCommentData(QStringLiteral("0"));
}

// Ends the progress and a pull to refresh, if one is running. The room and the comments already
// shown stay, and no comments are requested.
void StockTeamPKCommentVC::reqStockTeamPKCompetitionDetailFailed()
{
    dismissProgress();
    // The flag is cleared before the header is told to finish, since
    // refreshTableHeaderDataSourceIsLoading answers from it.
    m_rftvComment->bRDLoading = false;
    m_rftvComment->headerViewFinish();
    showToastCenter(NetworkToast);
}

// Null when there is no table yet or the table returns no cell for the first row, so callers have
// to test the result.
StockTeamPKCommentTopCell *StockTeamPKCommentVC::topCell() const
{
    ui::TableView *table = tableView();
    return table ? qobject_cast<StockTeamPKCommentTopCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0))) : nullptr;
}

// `isFocus` is the state before the tap: true sends the request to unfollow, false the one to
// follow. The cell changes its picture after an accepted reply and not at the tap, so a failed
// request needs no undoing.
void StockTeamPKCommentVC::focusCompetitionButtonPressed(StockTeamPKCommentTopCell *cell, bool isFocus)
{
    if (m_roomId.isEmpty())
        return;
    showProgressDefaultText();
    // Held until the reply comes, which tests it before use.
    m_focusCell = cell;
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const auto finish = [this](const QVariant &reply) {
        dismissProgress();
        // A refused request ends here with the follow state unchanged; the progress has been
        // dismissed already.
        if (!QMXBaseParserJson::parseBaseIsOk(reply))
            return;
        showToastCenter(QStringLiteral("操作成功"));
        // Leaves a mark in the shared dictionary that the list of rooms is out of date; it is set
        // after an accepted change and not after a failed one.
        putValueToParamDictionary(teampk::Dict, true, teampk::NeedRefreshKey);
        // Flips the cell's own state: a followed room turns to not followed and the other way
        // round.
        if (m_focusCell)
            m_focusCell->setFocusState(!m_focusCell->isFocus());
        // The reply to a detail request keeps the new state until the next one.
        m_roomInfoDic.insert(QStringLiteral("isAtt"), m_focusCell ? m_focusCell->isFocus() : false);
    };
    const auto fail = [this](const QMXHttpError &) {
        dismissProgress();
        showToastCenter(NetworkToast);
    };
    const QPointer<QMXHttpRequest> sent = isFocus
        ? net->reqStockTeamPKCancelFocus(this, myUserId(), m_roomId, finish, fail)
        : net->reqStockTeamPKAddFocus(this, myUserId(), m_roomId, finish, fail);
    // Without a request the failure function is called by hand, so that the progress ends and the
    // user is told.
    if (!sent)
        fail(QMXHttpError());
}

// `place` counts as in the top cell: 0 and 1 are team 1's, 2 and 3 team 2's. Nothing happens
// before a room has arrived or when the place has no stock code.
void StockTeamPKCommentVC::openStockOfPlace(int place)
{
    if (!m_gameRoomInfo)
        return;
    const VsGameRoom &r = *m_gameRoomInfo;
    const VsGameSlot &slot = place == 0 ? r.t1One : place == 1 ? r.t1Two : place == 2 ? r.t2One : r.t2Two;
    if (slot.fdm.isEmpty())
        return;
    // The code and the name are put into the dictionary before the page is opened, as the page is
    // opened by name and takes no arguments here.
    putValueToParamDictionary(QuotationStock, slot.fdm, QStringLiteral("fullcode"));
    putValueToParamDictionary(QuotationStock, slot.jc, QStringLiteral("stockName"));
    pageToViewControllerForName(QStringLiteral("StockViewController"));
}

// ---- table ----

int StockTeamPKCommentVC::numberOfRowsInSection(ui::TableView *, int section)
{
    // Section 0 is the contest, section 1 the result and section 2 the comments. The contest row
    // exists even before a room has arrived, and the result row appears once the game has ended.
    // heightForRowAtIndexPath has to follow the same division.
    switch (section) {
    case 0: return 1;
    case 1: return m_bIsEnd ? 1 : 0;
    default: return int(m_commentTableData.size());
    }
}

ui::TableViewCell *StockTeamPKCommentVC::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        // The cast is unchecked and relies on each identifier being used for one cell class.
        auto *cell = static_cast<StockTeamPKCommentTopCell *>(table->dequeueReusableCell(StockTeamPKCommentTopCell::Identifier));
        if (!cell) {
            cell = new StockTeamPKCommentTopCell;
            StockTeamPKCommentTopCellDelegate d;
            // The delegate is set when the cell is created; a reused cell keeps it, and its
            // functions still lead to this controller.
            d.focusCompetitionButtonPressed = [this](StockTeamPKCommentTopCell *c, bool isFocus) {
                focusCompetitionButtonPressed(c, isFocus);
            };
            d.stockButtonPressed = [this](int place) { openStockOfPlace(place); };
            // The accept and remind keys show the state only: the home screen accepts and reminds.
            cell->setDelegate(std::move(d));
        }
        if (m_gameRoomInfo) {
            // The room goes in before the detail, since the detail step looks up the records by
            // the user ids of the room just set. Before a room has arrived the cell is returned
            // unfilled.
            cell->setCellInfoData(*m_gameRoomInfo, m_bIsEnd, myUserId());
            cell->setDetailDic(m_roomInfoDic);
        }
        return cell;
    }
    if (indexPath.section == 1) {
        auto *cell = static_cast<StockTeamPKCommentResultCell *>(table->dequeueReusableCell(StockTeamPKCommentResultCell::Identifier));
        if (!cell)
            cell = new StockTeamPKCommentResultCell;
        if (m_gameRoomInfo)
            cell->setCellInfo(*m_gameRoomInfo);
        return cell;
    }
    const VSGameComment &comment = m_commentTableData.at(indexPath.row);
    StockTeamPKCommentCell *cell = nullptr;
    // Voice and text comments have separate identifiers, so a reused voice cell does not come back
    // for a text comment.
    if (comment.isVoice()) {
        cell = static_cast<StockTeamPKCommentCell *>(table->dequeueReusableCell(StockTeamPKCommentVoiceCell::Identifier));
        if (!cell) {
            auto *voice = new StockTeamPKCommentVoiceCell;
            // Done once per new voice cell; a reused one has been set up already.
            voice->setVoicePlayViewInfo();
            cell = voice;
        }
    } else {
        cell = static_cast<StockTeamPKCommentCell *>(table->dequeueReusableCell(StockTeamPKCommentCell::Identifier));
        if (!cell)
            cell = new StockTeamPKCommentCell;
    }
    cell->setCellComment(comment);
    return cell;
}

qreal StockTeamPKCommentVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    switch (indexPath.section) {
    case 0: return StockTeamPKCommentTopCell::Height;
    case 1: return m_bIsEnd ? StockTeamPKCommentResultCell::Height : 0;
    // The heights are kept in a container of their own, matched to the comments by row. A row
    // without an entry gets BaseHeight.
    default: return m_commentHeights.value(indexPath.row, StockTeamPKCommentCell::BaseHeight);
    }
}

qreal StockTeamPKCommentVC::heightForHeaderInSection(ui::TableView *, int section)
{
    // Section 2 alone has a header; viewForHeaderInSection returns a view for the same section,
    // and the two have to agree.
    return section == 2 ? CommentHeaderHeight : 0;
}

QWidget *StockTeamPKCommentVC::viewForHeaderInSection(ui::TableView *, int section)
{
    if (section != 2)
        return nullptr;
    auto *head = new QLabel;
    head->setObjectName(QStringLiteral("viCommentHead"));
    head->setText(QStringLiteral("  评论"));
    head->setFont(ui::systemFont(12, true));
    // A palette is lost on the table's header; the style sheet keeps the colours.
    head->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }")
                            .arg(pk::colors::teamPanel.name(), pk::colors::teamMeta.name()));
    // Sized to the page's width and to the height that heightForHeaderInSection reports.
    head->resize(width(), CommentHeaderHeight);
    return head;
}

void StockTeamPKCommentVC::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The highlight is removed at once for any row; taps on the contest and the result then have
    // no further effect, while a comment opens its sheet.
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 2)
        showCommentSheet(indexPath.row);
}

void StockTeamPKCommentVC::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Marks the list as loading before the request, because refreshTableHeaderDataSourceIsLoading
    // reports this flag.
    m_rftvComment->bRDLoading = true;
    m_rftvComment->bDragDir = true;
    if (m_roomId.isEmpty()) {
        // With no room there is no request whose end could reset the header, so the loading state
        // is taken back here.
        m_rftvComment->bRDLoading = false;
        m_rftvComment->headerViewFinish();
        showToastCenter(NoRoomToast);
        return;
    }
    requestRoomDetail();
}

bool StockTeamPKCommentVC::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_rftvComment->bRDLoading;
}

bool StockTeamPKCommentVC::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_rftvComment->bNDLoading;
}

void StockTeamPKCommentVC::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Handed on unchanged, like the two drag calls below, so that the refresh view can follow the
    // whole movement of a pull.
    m_rftvComment->scrollViewDidScroll(scrollView);
}

void StockTeamPKCommentVC::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_rftvComment->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void StockTeamPKCommentVC::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    m_rftvComment->scrollViewWillBeginDragging(scrollView);
}

// ---- sharing ----

// The product's page, as the find-friends hub's invitations give it.
QString StockTeamPKCommentVC::productAddress()
{
    return FindMainController::webPageUrl();
}

QString StockTeamPKCommentVC::getStockScore(double score)
{
    // Uses the base class's text for gains, so a shared message writes them in the same form as
    // the other users of valueText.
    return StockTeamPKBaseVC::valueText(score);
}

// Any `team` other than 1 counts as team 2. The unrounded sums are compared: 3.5 against 3.5 gives
// "打平", while 3.5 against -1.2 gives "获胜" for team 1 and "落败" for team 2.
QString StockTeamPKCommentVC::getTeamCompetitionResult(const VsGameRoom &room, int team)
{
    const double mine = team == 1 ? room.team1Sum() : room.team2Sum();
    const double other = team == 1 ? room.team2Sum() : room.team1Sum();
    if (mine == other)
        return QStringLiteral("打平");
    return mine > other ? QStringLiteral("获胜") : QStringLiteral("落败");
}

// Builds the message from the user's own side if he plays in the room, or else an invitation to
// watch that names the four players. Each form has one wording for an ended game and one for a
// running game. Without a room the text is empty.
QString StockTeamPKCommentVC::getCompetitionShareText(const std::optional<VsGameRoom> &room, const QString &myUserId)
{
    if (!room)
        return {};
    const VsGameRoom &r = *room;
    const VsGameSlot *mine = nullptr;
    const VsGameSlot *partner = nullptr;
    int team = 0;
    // An empty id would match the first place whose own user id is empty and make a guest look
    // like a player.
    if (!myUserId.isEmpty()) {
        if (r.t1One.userId == myUserId) {
            // The pointers refer into `room` and are not copies, so they hold as long as the
            // argument does. `team` stays 0 for someone who does not play and is not read in that
            // case.
            mine = &r.t1One, partner = &r.t1Two, team = 1;
        } else if (r.t1Two.userId == myUserId) {
            mine = &r.t1Two, partner = &r.t1One, team = 1;
        } else if (r.t2One.userId == myUserId) {
            mine = &r.t2One, partner = &r.t2Two, team = 2;
        } else if (r.t2Two.userId == myUserId) {
            mine = &r.t2Two, partner = &r.t2One, team = 2;
        }
    }
    const bool ended = r.isEnded();
    if (!mine) {
        const QString frame = ended ? QStringLiteral("他们,%1,%2,%3,%4的比赛已经结束，比赛非常好看，你也可以进来看下")
                                    : QStringLiteral("他们,%1,%2,%3,%4的比赛正在进行中，比赛异常激烈，你也可以进来看下");
        // The names are filled in by one call, so a name containing a "%2" does not disturb the
        // others.
        return frame.arg(r.t1One.name, r.t1Two.name, r.t2One.name, r.t2Two.name);
    }
    const QString date = VeDateUtil::getLongDateToMMDDWithStr(r.closeDay);
    const QString teamGain = getStockScore(team == 1 ? r.team1Sum() : r.team2Sum());
    const QString myGain = getStockScore(mine->score);
    QString middle;
    if (ended) {
        // Team 2's first player's text has a blank where the others have "，".
        const QString pause = mine == &r.t2One ? QStringLiteral(" ") : QStringLiteral("，");
        // The pause is the seventh value, standing right behind the user's gain. This wording also
        // tells the team's result, which the one for a running game leaves out.
        middle = QStringLiteral("app上面和%1玩ruve双人制PK游戏,%2结束，我们战队以%3的收益率%4,我推荐的%5目前涨幅%6%7也可以来和我组队并肩作战哦！")
                     .arg(partner->name, date, teamGain, getTeamCompetitionResult(r, team), mine->jc, myGain, pause);
    } else {
        middle = QStringLiteral("app上面和%1玩ruve双人制PK游戏,%2结束，我们战队目前收益为%3,我推荐的%4目前涨幅%5，快来观战为我们加油吧！也可以来和我组队并肩作战哦！")
                     .arg(partner->name, date, teamGain, mine->jc, myGain);
    }
    return TeamPkSharer::frameText(middle);
}

void StockTeamPKCommentVC::WBShareBtnMenuOnClick(int row)
{
    // Text and card are built anew at each tap from the room as it is now. The card also carries
    // m_roomId under RoomIdKey, the key takeMsgParams reads when a message opens a room.
    const QString text = getCompetitionShareText(m_gameRoomInfo, myUserId());
    m_sharer.shareRow(row, text,
                      TeamPkSharer::card(text, QStringLiteral("com.pellum.vsteam.TeamRoomActivity"),
                                         QStringLiteral("StockTeamPKCommentVC"), QVariantMap{{teampk::RoomIdKey, m_roomId}}));
}

void StockTeamPKCommentVC::weiboFriendLoginFinish()
{
    // Both outcomes of the login, this one and the error below, go straight to m_sharer, the
    // object that took the chosen row in WBShareBtnMenuOnClick.
    m_sharer.weiboFriendLoginFinish();
}

void StockTeamPKCommentVC::weiboFriendError(int code)
{
    m_sharer.weiboFriendError(code);
}
