/*
 * Keeps a list of the signed-in user's notices on screen, fed by the local store, by requests for
 * newer notices and by requests for older ones. A reply with newer notices is written to the store
 * first and the list is then read back from it, while older notices are appended straight to
 * m_tableData. Each direction has its own request pointer, which blocks a second request while one
 * is out, and its own loading flag on the table view, which the end of that request has to clear.
 * m_isNoValue carries the parser's result to the reply handler. The table view then asks back for
 * heights and cells, and both draw on one cache of parsed texts.
 */
#include "chat/MessageController.h"

#include "chat/ChatTitleBar.h"
#include "chat/MessageSQL.h"
#include "chat/MsgParser.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/SqlQuery.h"
#include "market/QuotationSkip.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// Must stay the same text as kNoticeParams in the row actions: the destructor drops the dictionary
// that they fill.
const QString kCentreParams = QStringLiteral("msg_params");
// Serves both as the name of a dictionary and as the key inside it. A true value there asks for a
// refresh the next time the screen appears.
const QString kCentreRefreshHeader = QStringLiteral("RefreshHeader");

} // namespace

MessageController::MessageController() = default;

MessageController::~MessageController()
{
    // The observer callback captures this, so it has to be gone before the object is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    removeModelDictionaryFromParamDictionary(kCentreParams);
    QuotationSkip::quotationSkipRelease();
    // The table view is null when viewDidLoad never ran. Otherwise its inner table is cut off from
    // this object here, so that it cannot call back into a half-destroyed controller.
    if (m_tableView) {
        m_tableView->tableView()->setDataSource(nullptr);
        m_tableView->tableView()->setDelegate(nullptr);
    }
}

// Gives an empty text when nobody is signed in; the loading methods take that as the signal to
// stop before touching the store or the network.
QString MessageController::userId() const
{
    const QMXUser *me = user();
    return me ? me->userId : QString();
}

// The order matters: the refresh table, its delegate and the measuring label are set up before the
// stored notices are loaded, because reloading makes the table ask for row heights, and those need
// m_measure.
void MessageController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    const ChatTitleBar bar = ChatTitleBar::create(this, QStringLiteral("消息中心"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });
    // A tap on the caption brings the list back to its top.
    m_topButton = new QPushButton(bar.title->parentWidget());
    m_topButton->setObjectName(QStringLiteral("topButton"));
    // The button covers the caption exactly and is transparent, so the caption stays readable
    // while the button takes the taps.
    m_topButton->setGeometry(bar.title->geometry());
    m_topButton->setFlat(true);
    m_topButton->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    connect(m_topButton, &QPushButton::clicked, this, [this] { topButtonClicked(); });

    m_tableData.clear();
    const int top = ui::metrics::titleBarHeight;
    m_tableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height() - top),
                                          QMXRefreshTableView::HeaderAndFooter, this);
    m_tableView->setObjectName(QStringLiteral("refreshTableView"));
    m_tableView->setRefreshTableViewDelegate(this);
    m_tableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_measure = new MLEmojiLabel(this);
    // This label is never shown; it parses texts and measures them for contentOf and rowHeightFor.
    m_measure->hide();

    loadSQLMessageData();
    // A refresh already asked for will be started by viewDidAppear, so the delayed first load
    // below is left out in that case. With an empty store and the flag set, one load starts
    // instead of two.
    const bool refreshWaits = QMXBaseParserJson::boolParser(
        QVariantMap{{kCentreRefreshHeader, getValueFromModelDictionary(kCentreRefreshHeader, kCentreRefreshHeader)}}, kCentreRefreshHeader);
    if (m_tableData.isEmpty() && !refreshWaits) {
        // Passing this as the timer's context drops the call if the controller is destroyed within
        // the delay.
        QTimer::singleShot(FirstLoadDelayMs, this, [this] { didNoDragForLoading(); });
    }
    m_observing = true;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ReceiveRemoteNotification, [this](const platform::Notification &) { receiveRemoteNotification(); });
}

void MessageController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    const QVariant waiting = getValueFromModelDictionary(kCentreRefreshHeader, kCentreRefreshHeader);
    if (QMXBaseParserJson::boolParser(QVariantMap{{kCentreRefreshHeader, waiting}}, kCentreRefreshHeader)) {
        // The flag is removed before the load starts, so coming back to the screen later does not
        // refresh again for the same request.
        removeModelDictionaryFromParamDictionary(kCentreRefreshHeader);
        didNoDragForLoading();
    }
}

void MessageController::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    // Pushes are only followed until the screen is first left.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_observing = false;
}

void MessageController::receiveRemoteNotification()
{
    // A push starts a refresh only while the root controller reports the background state; in any
    // other state the list stays as it is until the user pulls it.
    const RootController *root = getRootController();
    if (m_observing && root && root->isBackgroud())
        didNoDragForLoading();
}

void MessageController::backAction() { goBack(); }

void MessageController::topButtonClicked()
{
    // An empty list has no row 0 to scroll to.
    if (!m_tableData.isEmpty())
        m_tableView->tableView()->scrollToRowAtIndexPath({0, 0}, ui::TableView::ScrollPosition::Top, true);
}

// ---- pull-down ----

void MessageController::didNoDragForLoading()
{
    // Assumes that nothing new will come; pareserMsgListJsons clears this once it has stored a
    // notice.
    m_isNoValue = true;
    m_tableView->didNoDragForLoading();
}

void MessageController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_tableView->bRDLoading = true;
    // True marks a pull-down and false a pull-up; the footer handler sets the opposite value.
    m_tableView->bDragDir = true;
    // The list starts over, so the footer's page count does too: 0 here, then 1, 2 and so on with
    // each pull-up. The request for older notices does not use this number but the time of the
    // last row.
    if (QMXRefreshTableFooterView *footer = m_tableView->footerView())
        footer->setPageNum(0);
    loadHeaderRefresh();
}

void MessageController::loadHeaderRefresh()
{
    m_isNoValue = true;
    loadMyMsgDateOnTask();
}

void MessageController::loadMyMsgDateOnTask()
{
    // A second call while a request is out simply returns; the handlers of the first one clear the
    // loading state for both.
    if (m_newRequest)
        return;
    const QString me = userId();
    // Without a user no reply will ever come to end the refresh, so the header and its flag are
    // reset here.
    if (me.isEmpty()) {
        m_tableView->headerViewFinish();
        m_tableView->bRDLoading = false;
        return;
    }
    const std::optional<Msg> newest = MessageSQL::getLastMsgByUserId(me);
    // The time of the newest stored notice tells the server where to go on from. An empty store
    // sends the fixed NoStoredTime instead.
    const QString cursor = newest ? newest->msgTime : NoStoredTime;
    m_newRequest = NetWorkManage::shareSingleNetWork()->getAllMsgFromServer(
        this, me, cursor, [this](const QVariant &reply) { requestMsgDataFinished(reply); },
        [this](const QMXHttpError &) { httpRequestMsgDataFaild(); });
    // No request object means no callback to wait for, so the failure path runs at once and closes
    // the header.
    if (!m_newRequest)
        httpRequestMsgDataFaild();
}

void MessageController::requestMsgDataFinished(const QVariant &reply)
{
    // Cleared first, as loadMyMsgDateOnTask refuses to send while this pointer is set.
    m_newRequest = nullptr;
    pareserMsgListJsons(reply);
    // The flag is still true when no notice was stored, which covers an empty list, a reply of the
    // wrong shape and notices addressed to somebody else.
    if (m_isNoValue)
        showToastOnTop(NoNewText);
    else
        loadSQLMessageData();
    m_tableView->headerViewFinish();
    m_tableView->bRDLoading = false;
    // Back to the resting value, since the parser only ever clears it.
    m_isNoValue = true;
}

void MessageController::httpRequestMsgDataFaild()
{
    m_newRequest = nullptr;
    m_tableView->headerViewFinish();
    m_tableView->bRDLoading = false;
    m_isNoValue = true;
    showToastCenter(FailedText);
}

// Goes through the reply's msgList and either updates a stored row or inserts a new one. Replies
// that are not a map, or have no list under msgList, are turned down before a transaction is
// opened.
bool MessageController::pareserMsgListJsons(const QVariant &reply)
{
    const QString me = userId();
    if (me.isEmpty() || reply.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariant list = reply.toMap().value(QStringLiteral("msgList"));
    if (list.typeId() != QMetaType::QVariantList)
        return false;
    bool stored = false;
    MsgParser parser;
    // One transaction for the whole reply: a long list is stored at once.
    SqlTransaction transaction;
    for (const QVariant &element : list.toList()) {
        const std::optional<Msg> msg = parser.parser(element);
        // Elements the parser rejects and notices for another user are skipped one by one; the
        // rest of the list is still stored.
        if (!msg || msg->userId != me)
            continue;
        // The look-up asks for level 1 with the same params. A suggestion stored under another
        // level is not matched here and goes on to the msgId check below.
        if (msg->msgType == QLatin1String("ff")) {
            // A suggestion sent again moves the stored one up and shows its keys again.
            if (const std::optional<Msg> old =
                    MessageSQL::getMsgByUserIdWihtTypeAndLevelAndParams(me, msg->msgType, 1, msg->params)) {
                MessageSQL::updateMsgByTableId(old->tableId, 0, msg->msgTime, nullptr);
                stored = true;
                continue;
            }
        }
        // A notice handed out again has changed since it was stored (a request answered, here or
        // in another program of the account): the stored row takes its new state and time.
        if (!msg->msgId.isEmpty()) {
            if (const std::optional<Msg> old = MessageSQL::getMsgByUserIdAndMsgId(me, msg->msgId)) {
                MessageSQL::updateMsgByTableIdForAll(old->tableId, *msg);
                stored = true;
                continue;
            }
        }
        // Reached by notices without an id and by those whose id is not yet stored.
        MessageSQL::insertMsg(*msg, me);
        stored = true;
    }
    // Has to come before the caller reads the store again through loadSQLMessageData.
    transaction.commit();
    if (stored)
        m_isNoValue = false;
    return stored;
}

void MessageController::loadSQLMessageData()
{
    const QString me = userId();
    if (me.isEmpty())
        return;
    // Replaces the whole list with the first page, at most 20 rows. Older notices appended by
    // pull-ups drop out: a list of 45 rows shrinks to 20, and the next pull-up goes on from the
    // last of these.
    m_tableData = MessageSQL::getMsgListByPage(me, 0, PageSize);
    m_tableView->reloadData();
}

// ---- pull-up ----

void MessageController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_tableView->bNDLoading = true;
    m_tableView->bDragDir = false;
    // The footer may be null; the load itself does not depend on it.
    if (footer)
        footer->setPageNum(footer->pageNum() + 1);
    loadFootRefresh();
}

void MessageController::loadFootRefresh() { loadMsgMoreData(); }

void MessageController::loadMsgMoreData()
{
    if (m_moreRequest)
        return;
    const QString me = userId();
    // The last row's time is the starting point for older notices, so an empty list has nothing to
    // ask with, and constLast must not be called on it.
    if (m_tableData.isEmpty() || me.isEmpty()) {
        m_tableView->footerViewFinish();
        m_tableView->bNDLoading = false;
        return;
    }
    m_moreRequest = NetWorkManage::shareSingleNetWork()->getMoreMsgFromServer(
        this, me, m_tableData.constLast().msgTime, [this](const QVariant &reply) { requestHttpMoreDataFinished(reply); },
        [this](const QMXHttpError &) { requestHttpMoreDataFailed(); });
    if (!m_moreRequest)
        requestHttpMoreDataFailed();
}

void MessageController::requestHttpMoreDataFinished(const QVariant &reply)
{
    m_moreRequest = nullptr;
    const QString me = userId();
    QList<Msg> older;
    MsgParser parser;
    // A reply of the wrong shape turns into an empty list here and ends in the same branch as a
    // reply without older notices.
    for (const QVariant &element : reply.toMap().value(QStringLiteral("msgList")).toList()) {
        // Only notices addressed to the user are shown, as only those are stored.
        const std::optional<Msg> msg = parser.parser(element);
        if (msg && msg->userId == me)
            older.append(*msg);
    }
    if (!older.isEmpty()) {
        // These rows go to the end and are not stored, so the next loadSQLMessageData removes them
        // from the list.
        m_tableData.append(older);
        m_tableView->footerViewFinish();
        m_tableView->reloadData();
    } else {
        showLastRecordTextToast();
        m_tableView->footerViewNoData();
    }
    m_tableView->bNDLoading = false;
}

void MessageController::requestHttpMoreDataFailed()
{
    // Unlike a failed pull-down, this shows no toast; the footer just goes to its no-data state.
    m_moreRequest = nullptr;
    m_tableView->footerViewNoData();
    m_tableView->bNDLoading = false;
}

bool MessageController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_tableView->bRDLoading;
}

bool MessageController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_tableView->bNDLoading;
}

void MessageController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_tableView->scrollViewDidScroll(scrollView);
}

void MessageController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- rows ----

std::shared_ptr<const MLEmojiLabelDictionary> MessageController::contentOf(const Msg &msg)
{
    // The text itself is the key, so rows with equal content share one parse, and a row whose
    // content is rewritten gets a new entry without any clearing.
    auto it = m_contents.constFind(msg.content);
    if (it != m_contents.cend())
        return *it;
    // Web addresses, digit runs, #topics# and stock mentions are links; e-mail and mentions not.
    std::optional<MLEmojiLabelDictionary> pieces =
        m_measure->extractEmojiText(msg.content, ui::systemFont(MSGTableViewCell::ContentFontSize), true, true, false,
                                    false, true, true, false);
    auto dictionary = pieces ? std::make_shared<const MLEmojiLabelDictionary>(std::move(*pieces)) : nullptr;
    // A text that could not be parsed is kept as a null entry, which the look-up above finds, so
    // it is not parsed again on each reload.
    m_contents.insert(msg.content, dictionary);
    return dictionary;
}

qreal MessageController::titleHeightOf(const QString &title) const
{
    // Rounded up so that a fractional height does not cut off the last line: 33.2 becomes 34.
    return std::ceil(getPerfectSizeByText(title, MSGTableViewCell::TitleFontSize, MSGTableViewCell::TextWidth).height());
}

qreal MessageController::rowHeightFor(Msg &msg)
{
    // Zero stands for not yet measured. Whoever changes a record's content or tpType must set
    // rowHeight back to 0, as rowRequestFinished does.
    if (msg.rowHeight > 0)
        return msg.rowHeight;
    const MSGTableViewCell::Layout layout = MSGTableViewCell::layoutFor(msg.tpType);
    const std::shared_ptr<const MLEmojiLabelDictionary> content = contentOf(msg);
    m_measure->setEmojiTextWithDictionary(content ? std::optional(*content) : std::nullopt);
    // The width is fixed and 35000 merely leaves room for long texts. Content without a parse
    // result counts as height 0.
    const qreal contentHeight = content ? m_measure->sizeThatFits(QSize(MSGTableViewCell::TextWidth, 35000)).height() : 0;
    const qreal h = titleHeightOf(msg.title) + contentHeight + MSGTableViewCell::extraHeight(layout);
    // The sum counts unless the layout's minimum is larger. A title of 17, content of 40 and an
    // extra of 60 give 117; with a minimum of 130 the row would be 130 high.
    msg.rowHeight = float(std::max<qreal>(h, MSGTableViewCell::minimumHeight(layout)));
    return msg.rowHeight;
}

qreal MessageController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return 0;
    // Hands over the record itself, not a copy, so the measured height is kept in the list.
    return rowHeightFor(m_tableData[indexPath.row]);
}

ui::TableViewCell *MessageController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return new MSGTableViewCell(MSGTableViewCell::Layout::Zero);
    const Msg &msg = m_tableData.at(indexPath.row);
    const MSGTableViewCell::Layout layout = MSGTableViewCell::layoutFor(msg.tpType);
    // The identifier comes from the layout, so a reused cell already has the parts this row needs
    // and just its data changes.
    auto *cell = qobject_cast<MSGTableViewCell *>(tableView->dequeueReusableCell(MSGTableViewCell::identifierFor(layout)));
    if (!cell) {
        cell = new MSGTableViewCell(layout);
        // Set once when the cell is created. The link handler takes what it needs from the tap's
        // own details, so it stays right when the cell is reused for another row.
        MLEmojiLabelDelegate links;
        links.didSelectLink = [this](MLEmojiLabel *, const QString &link, const QVariantMap &detail) {
            contentLinkTapped(detail.value(QStringLiteral("ClickLinkType")).toInt(), link,
                              detail.value(QStringLiteral("ClickDetail")).toString());
        };
        cell->contentLabel()->setEmojiDelegate(this, std::move(links));
    }
    cell->fill(msg, titleHeightOf(msg.title), contentOf(msg));
    configureButtons(cell, msg);
    return cell;
}

void MessageController::configureButtons(MSGTableViewCell *cell, const Msg &msg)
{
    QPushButton *first = cell->firstButton();
    QPushButton *second = cell->secondButton();
    // Layouts without keys have nothing to set up.
    if (!first || !second)
        return;
    // Removes the connections of the notice this cell showed before; otherwise one press would
    // also run the earlier row's action.
    first->disconnect(this);
    second->disconnect(this);
    // The previous notice may have hidden the keys, so they are shown again before this one
    // decides.
    first->show();
    second->show();
    // Each key finds its row when it is pressed: a reused row shows another notice later.
    const auto bind = [this, cell](QPushButton *button, const QString &title, void (MessageController::*action)(int)) {
        button->setText(title);
        connect(button, &QPushButton::clicked, this, [this, cell, action] {
            const ui::IndexPath path = m_tableView->tableView()->indexPathForCell(cell);
            // A negative row means that the table no longer shows this cell, and the press is
            // dropped.
            if (path.row >= 0)
                (this->*action)(path.row);
        });
    };
    const bool friendRequest = msg.msgType == QLatin1String("fr");
    switch (msg.tpType) {
    case 1:
        // Level 1 is a request still waiting for an answer and level 2 offers the other user's
        // page and a chat. Other levels and other notices of this tpType get no keys.
        if (friendRequest && msg.msgLevel == 1) {
            bind(first, QStringLiteral("同  意"), &MessageController::becomeFriend);
            bind(second, QStringLiteral("忽  略"), &MessageController::forgetFriend);
        } else if (friendRequest && msg.msgLevel == 2) {
            bind(first, QStringLiteral("TA的主页"), &MessageController::viewFriendInfo);
            bind(second, QStringLiteral("与TA私聊"), &MessageController::chatWithFriend);
        } else {
            first->hide();
            second->hide();
        }
        break;
    case 3:
        bind(first, QStringLiteral("TA的自选"), &MessageController::viewFriendStock);
        bind(second, QStringLiteral("与TA私聊"), &MessageController::chatWithFriend);
        if (QMXImageAndDownFile *chart = cell->klineImage()) {
            const QVariantMap params = CommonUtil::jsonValue(msg.params).toMap();
            // Params that are not a JSON object give an empty map and no chart is asked for. The
            // tap stays connected, but viewKlineAction stops when it finds no fullcode.
            if (!params.isEmpty())
                chart->showMsgKlineImage(QMXBaseParserJson::stringParser(params, QStringLiteral("fullcode")), msg.msgTime);
            cell->setKlineTapped([this, cell] {
                const ui::IndexPath path = m_tableView->tableView()->indexPathForCell(cell);
                if (path.row >= 0)
                    viewKlineAction(path.row);
            });
        }
        break;
    case 4:
        // Flag 2 is also what rowRequestFinished writes into a dismissed suggestion.
        if (msg.flag == 2) {
            first->hide();
            second->hide();
        } else {
            bind(first, QStringLiteral("加为好友"), &MessageController::addFriend);
            bind(second, QStringLiteral("不再提示"), &MessageController::forgetFFMsg);
        }
        break;
    default:
        break;
    }
}
