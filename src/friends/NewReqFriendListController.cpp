/*
 * Shows the friend requests the user received and lets them be accepted, ignored or followed to
 * the sender's page. Pages come from the server newest first on a pull down and older on a pull
 * up; m_tableData holds the rows and bDragDir tells the reply handler whether to replace or
 * append. One flag, m_bReqFinished, is shared by page loads and row answers, so only one of these
 * requests runs at a time and the remembered row index stays valid until its reply. Each request
 * ends in a finished or failed handler that reopens the flag.
 */
#include "friends/NewReqFriendListController.h"

#include "chat/MessageSQL.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "friends/FriendListJonsParser.h"
#include "friends/FriendsTitleBar.h"
#include "friends/NewReqFriendListCell.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Used both as the dictionary's name and as the key inside it.
const QString kRequestMsgParams = QStringLiteral("msg_params");

} // namespace

NewReqFriendListController::NewReqFriendListController() = default;

NewReqFriendListController::~NewReqFriendListController()
{
    // Child widgets are destroyed by the QWidget base, after this class's part is gone, so the
    // table must stop pointing here first. The view is null if viewDidLoad never ran.
    if (m_refreshTableView) {
        m_refreshTableView->tableView()->setDataSource(nullptr);
        m_refreshTableView->tableView()->setDelegate(nullptr);
    }
}

qreal NewReqFriendListController::rowHeightFor(const QString &note)
{
    // The 50 is room for the name line and the margins around the note: a note 40 high asks for
    // 90, while a short one falls back to CellHeight.
    const qreal noteHeight = CommonUtil::getPerfectSizeByText(note, NoteFontSize, NoteWidth).height();
    return std::max(CellHeight, noteHeight + 50);
}

void NewReqFriendListController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::groupedTableBackground);
    setPalette(pal);
    const FriendsTitleBar bar = FriendsTitleBar::create(this, Title);
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });

    const int top = ui::metrics::titleBarHeight;
    const QRect frame(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    // The tips label takes the same frame as the table. Both start hidden, and a page reply
    // decides which one shows.
    m_tipsView = new QLabel(TipsText, this);
    m_tipsView->setObjectName(QStringLiteral("tipsView"));
    m_tipsView->setAlignment(Qt::AlignCenter);
    m_tipsView->setFont(ui::systemFont(15));
    ui::setTextColor(m_tipsView, ui::colors::textSecondary);
    m_tipsView->setGeometry(frame);
    m_tipsView->hide();

    m_tableData.clear();
    m_refreshTableView = new QMXRefreshTableView(frame, QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleLightGrey);
    m_refreshTableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The click is connected when a cell is created, not when it is filled, so reuse does not add
    // a second connection. The lambda keeps the key rather than a row, as the cell's row changes
    // over time.
    m_refreshTableView->tableView()->registerCellFactory(NewReqFriendListCell::Identifier, [this] {
        auto *cell = new NewReqFriendListCell;
        QPushButton *key = cell->button();
        connect(key, &QPushButton::clicked, this, [this, key] { cellButtonClicked(key); });
        return cell;
    });
    // Must be true before the first request below, since requestPage refuses to start while it is
    // false.
    m_bReqFinished = true;
    m_refreshTableView->bDragDir = true;
    m_refreshTableView->hide();
    setCanDragBack(false);
    requestArticleLastData(QStringLiteral("0"));
}

void NewReqFriendListController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    const QVariant params = getValueFromModelDictionary(kRequestMsgParams, kRequestMsgParams);
    if (!params.isValid())
        return;
    // A server message opened (or reopened) the screen: its newest requests replace the rows.
    if (CommonUtil::jsonValue(params.toString()).isValid()) {
        // Marks the reply as a replacement of the rows. If another request is still running,
        // requestPage drops this call.
        m_refreshTableView->bDragDir = true;
        requestArticleLastData(QStringLiteral("0"));
    }
    // Removed even if the text was not valid JSON, so the same message is not handled again at the
    // next appearance.
    removeModelDictionaryFromParamDictionary(kRequestMsgParams);
}

void NewReqFriendListController::requestArticleLastData(const QString &updateTime)
{
    requestPage(updateTime, true);
}

void NewReqFriendListController::requestArticleHisData(const QString &updateTime)
{
    requestPage(updateTime, false);
}

void NewReqFriendListController::requestPage(const QString &updateTime, bool newest)
{
    // An empty time gives the server no position to read from, and a running request, whether a
    // page or a row answer, must end first.
    if (updateTime.isEmpty() || !m_bReqFinished)
        return;
    m_bReqFinished = false;
    // The progress display is for a first load with nothing on screen; with rows present the list
    // stays in view without it.
    if (newest && m_tableData.isEmpty())
        showProgressDefaultText();
    const QMXUser *me = user();
    const QString userId = me ? me->userId : QString();
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    const auto finished = [this](const QVariant &reply) { reqDataFinished(reply); };
    const auto failed = [this](const QMXHttpError &) { reqDataFailed(); };
    const QPointer<QMXHttpRequest> sent = newest ? net->reqFriendRecordLast(this, userId, updateTime, finished, failed)
                                                 : net->reqFriendRecordHis(this, userId, updateTime, finished, failed);
    // If no request was created no callback can be relied on, so the failure path is run by hand;
    // otherwise m_bReqFinished would stay false and block every later request.
    if (!sent)
        reqDataFailed();
}

void NewReqFriendListController::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    m_refreshTableView->show();
    const QList<FriendRecord> records = FriendListJonsParser().parserFriendRecordList(reply);
    QMXRefreshTableView *list = m_refreshTableView;
    if (!records.isEmpty()) {
        // A newest page replaces the rows and an older one is added below them. The old rows are
        // cleared only here, once new ones have arrived, so an empty reply leaves the list as it
        // was.
        if (list->bDragDir) {
            list->headerViewFinish();
            m_tableData.clear();
        } else {
            list->footerViewFinish();
        }
        m_tableData.append(records);
        list->reloadData();
    } else {
        list->headerViewFinish();
        list->footerViewNoData();
    }
    // A page size that is missing, no number or not positive names none: the last one stays.
    const qint64 size = QMXBaseParserJson::integerParser(reply, QStringLiteral("pageSize"));
    if (size > 0)
        m_pageSize = size;
    // A page shorter than the page size is taken as the last: with a size of 20, 12 records mean
    // there is nothing older. The size from this reply is stored first, so the comparison uses the
    // current one.
    m_noMoreData = records.isEmpty() || records.size() < m_pageSize;
    if (records.size() < m_pageSize)
        list->footerViewNoData();
    // The header and footer ask for these flags through the two IsLoading methods, so they have to
    // be cleared on success as well as on failure.
    list->bRDLoading = false;
    list->bNDLoading = false;
    showListOrTips();
}

// Rows already listed stay. The footer is set to its no-data state, and with the flags cleared a
// pull down can start a new request.
void NewReqFriendListController::reqDataFailed()
{
    dismissProgress();
    m_refreshTableView->headerViewFinish();
    m_refreshTableView->footerViewNoData();
    m_noMoreData = true;
    m_refreshTableView->bRDLoading = false;
    m_refreshTableView->bNDLoading = false;
    m_bReqFinished = true;
    showToast(PageFailedText);
}

void NewReqFriendListController::showListOrTips()
{
    // Exactly one of the two is visible. Call this after a change that may empty or fill
    // m_tableData.
    m_tipsView->setVisible(m_tableData.isEmpty());
    m_refreshTableView->setVisible(!m_tableData.isEmpty());
}

QString NewReqFriendListController::messageOf(const QVariant &reply)
{
    return QMXBaseParserJson::stringParser(reply, QStringLiteral("message"));
}

void NewReqFriendListController::cellButtonClicked(QAbstractButton *button)
{
    // The row is worked out from the key's cell at the time of the click, because removals and
    // reloads move rows. The range check covers a cell that no longer matches a record.
    const auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(button));
    if (!cell)
        return;
    const ui::IndexPath path = m_refreshTableView->tableView()->indexPathForCell(cell);
    const int row = path.row;
    if (!path.isValid() || row < 0 || row >= m_tableData.size())
        return;
    const FriendRecord &record = m_tableData.at(row);
    // Only these two statuses do anything, matching the two for which the cell shows a key.
    if (record.status == FriendRecord::Received) {
        requestAcceptFriend(row);
    } else if (record.status == FriendRecord::FormerFriend) {
        const QMXUser *me = user();
        // A record can carry the signed-in user's own id; that one gets a message instead of the
        // add screen.
        if (me && record.userId == me->userId) {
            showToastCenter(SelfText);
            return;
        }
        // The next screen is opened by name and takes no arguments, so the id is left in the
        // shared parameters before the page change.
        putValueToParamDictionary(ChatDict, record.userId, QStringLiteral("userId"));
        pageToOrBackWithName(QStringLiteral("RAAddFriendText"));
    }
}

void NewReqFriendListController::requestAcceptFriend(int row)
{
    sendRowRequest(row, true);
}

void NewReqFriendListController::requestForgetFriend(int row)
{
    sendRowRequest(row, false);
}

void NewReqFriendListController::sendRowRequest(int row, bool accept)
{
    if (!m_bReqFinished || row < 0 || row >= m_tableData.size())
        return;
    // The reply handler finds its record by this index. The list cannot shift meanwhile, because
    // page loads and other row answers wait for m_bReqFinished.
    m_indexRow = row;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QMXUser *me = user();
    const QString userId = me ? me->userId : QString();
    const QString other = m_tableData.at(row).userId;
    const auto finished = [this, accept](const QVariant &reply) { rowRequestFinished(reply, accept); };
    const auto failed = [this, accept](const QMXHttpError &) { rowRequestFailed(accept); };
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    const QPointer<QMXHttpRequest> sent = accept ? net->reqFriendAccept(this, userId, other, finished, failed)
                                                 : net->reqFriendForget(this, userId, other, finished, failed);
    // As with pages, a request that could not be created is treated as failed, which closes the
    // progress display and reopens the flag.
    if (!sent)
        rowRequestFailed(accept);
}

void NewReqFriendListController::rowRequestFinished(const QVariant &reply, bool accept)
{
    dismissProgress();
    m_bReqFinished = true;
    // The server can answer and still refuse. Its own message is preferred, with a fixed text for
    // the action when it sends none, and the row stays unchanged.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        const QString message = messageOf(reply);
        showToast(!message.isEmpty() ? message : accept ? AcceptFailedText : IgnoreFailedText);
        return;
    }
    showToast(accept ? AcceptedText : IgnoredText);
    if (m_indexRow < 0 || m_indexRow >= m_tableData.size())
        return;
    // The message centre keeps the same request as a notice: it shows it answered too.
    if (const QMXUser *me = user())
        MessageSQL::answerFriendRequestsFrom(me->userId, m_tableData.at(m_indexRow).userId, accept);
    if (accept) {
        // The friend list syncs again when it next shows.
        putValueToParamDictionary(FriendHomeDict, QStringLiteral("Yes"), QStringLiteral("friendHomeRefreshFriendList"));
        // An accepted request stays in the list; its new status makes the cell swap the accept key
        // for the "已添加" label on reload.
        m_tableData[m_indexRow].status = FriendRecord::Added;
        m_refreshTableView->reloadData();
        return;
    }
    // The record goes before the table is told, so whatever the table asks during the animation is
    // answered from the shortened list. The notice above was updated first because it needs the
    // record's user id.
    m_tableData.removeAt(m_indexRow);
    m_refreshTableView->tableView()->deleteRows({ui::IndexPath(0, m_indexRow)}, ui::TableView::RowAnimation::Right);
    // Removing the last row has to bring up the tips label.
    showListOrTips();
}

void NewReqFriendListController::rowRequestFailed(bool accept)
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(accept ? AcceptFailedText : IgnoreFailedText);
}

ui::TableViewCell *NewReqFriendListController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                     const ui::IndexPath &indexPath)
{
    // The static cast relies on the factory in viewDidLoad creating only this cell type for the
    // identifier.
    auto *cell = static_cast<NewReqFriendListCell *>(tableView->dequeueReusableCell(NewReqFriendListCell::Identifier, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size()) {
        const FriendRecord &record = m_tableData.at(indexPath.row);
        // The same height function answers heightForRowAtIndexPath, so the note label is sized for
        // the row the table really gives.
        cell->fill(record, rowHeightFor(record.content));
    }
    return cell;
}

qreal NewReqFriendListController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // An index outside the rows gets the plain height instead of reading past the list.
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return CellHeight;
    return rowHeightFor(m_tableData.at(indexPath.row).content);
}

void NewReqFriendListController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The highlight is cleared first, so the row is not still selected when the user returns from
    // the sender's page.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    putValueToParamDictionary(FriendHomeDict, m_tableData.at(indexPath.row).userId, QStringLiteral("FriendHeadUserId"));
    pageToViewControllerForName(QStringLiteral("FriendHomeViewController"));
}

void NewReqFriendListController::commitEditingStyle(ui::TableView *, ui::TableViewEditingStyle style,
                                                    const ui::IndexPath &indexPath)
{
    // Deleting a row means ignoring the request. The row is not removed here but in
    // rowRequestFinished, once the server has confirmed.
    if (style == ui::TableViewEditingStyle::Delete)
        requestForgetFriend(indexPath.row);
}

void NewReqFriendListController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Tested before the loading flag is set: requestPage would drop the call, and no reply would
    // then come to clear bRDLoading.
    if (!m_bReqFinished)
        return;
    m_refreshTableView->bRDLoading = true;
    m_refreshTableView->bDragDir = true;
    requestArticleLastData(QStringLiteral("0"));
}

bool NewReqFriendListController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

void NewReqFriendListController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    if (!m_bReqFinished)
        return;
    // Nothing listed: nothing older to ask for.
    if (m_tableData.isEmpty()) {
        m_refreshTableView->footerViewNoData();
        return;
    }
    m_refreshTableView->bNDLoading = true;
    // Tells reqDataFinished to append. The last listed row's time marks where the older page
    // continues.
    m_refreshTableView->bDragDir = false;
    requestArticleHisData(m_tableData.last().updateTime);
}

bool NewReqFriendListController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void NewReqFriendListController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // The controller receives the scroll events, while the refresh view needs them to follow a
    // pull on its header or footer, so both callbacks are passed on unchanged.
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void NewReqFriendListController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
