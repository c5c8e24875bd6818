/*
 * Runs one stock's comment page: a voters' header and paged comments above an input bar, with
 * replying and deleting. Loading reads which stock and vote the page is for, asks for the voters
 * and, once that reply is in, for the first comments; pulls, further pages and sent comments go
 * through the same comment request. The table's bDragDir tells the reply whether to replace the
 * list or extend it. m_stockCommentList and m_optimum run in parallel and must change together.
 * Row 0 is the header, so comment i stands at row i + 1.
 */
#include "vote/VoteCommentViewController.h"

#include "vote/RoraduroDict.h"
#include "vote/RoraduroJsonParser.h"
#include "vote/StockCommentCells.h"
#include "vote/StockPickTexts.h"
#include "vote/VoteChrome.h"

#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/Palette.h"
#include "text/HPGrowingTextView.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "voice/QMXVoice.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kVoiceWords = QStringLiteral("[语音]");

QString signedInUserId()
{
    return Session::current().userId();
}

// Decides the marker's removal, the row height and the cell class alike, so that these agree about
// a row.
bool isVoiceComment(const RoraduroComponent &comment)
{
    return !comment.type.isEmpty() && comment.type == QMXVoice;
}

} // namespace

VoteCommentViewController::VoteCommentViewController(QWidget *parent) : QMXBaseViewController(parent) {}

VoteCommentViewController::~VoteCommentViewController()
{
    // viewWillDisappear clears m_observing, so this acts only when the page is destroyed while
    // still observing.
    if (m_observing && m_bottomView)
        m_bottomView->removeKeyboardObserver();
    // Made without a parent in viewDidLoad, so the page has to delete it itself.
    delete m_measure;
}

void VoteCommentViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const StockArticleTitleBar bar = votechrome::setUp(this, QString());
    m_topTitle = bar.caption;
    m_topTitle->setObjectName(QStringLiteral("topTitle"));
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backButtonPress(); });

    // Read before the title is set and the requests go out: the title needs the stock's name and
    // code, the requests its code and the pick id.
    readEntry();
    m_topTitle->setText(titleText());

    const int top = ui::metrics::titleBarHeight;
    const int bottom = phoneRectScreen().height() - kInputHeight;
    // The table takes the space between title bar and input bar; the max keeps its height from
    // going negative on a very low screen.
    m_refreshTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, std::max(0, bottom - top)),
                                                 QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setRefreshTableViewDelegate(this);
    // The first comments arrive without a pull, so the direction is set here for their reply to
    // count as page 1.
    m_refreshTableView->bDragDir = true;
    ui::TableView *table = m_refreshTableView->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(Qt::white);
    // Each identifier is tied to one class here; the static casts in cellForRowAtIndexPath rely on
    // these pairs.
    table->registerCellFactory(VoteCommentInfoCell::Identifier, [] { return new VoteCommentInfoCell; });
    table->registerCellFactory(StockCommentListCell::Identifier, [] { return new StockCommentListCell; });
    table->registerCellFactory(StockCommentVoiceListCell::Identifier, [] { return new StockCommentVoiceListCell; });
    m_refreshTableView->lower();

    m_bottomView = new SendMsgAndFaceView(QRect(0, bottom, ui::metrics::screenWidth, kInputHeight), this);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    SendMsgAndFaceViewDelegate d;
    d.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool voice, quint64 length) {
        btnSendMsgOnClick(text, voice, length);
    };
    m_bottomView->setDelegate(std::move(d));
    m_measure = new RCLabel;

    // Sent last, because the reply handlers use the table, and its text rows use m_measure.
    reqFriendsVote();
}

void VoteCommentViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // m_observing keeps adding and removing the observer in pairs, even if the page is told twice
    // that it appears.
    if (m_bottomView && !m_observing) {
        m_observing = true;
        m_bottomView->addKeyboardObserver();
    }
}

void VoteCommentViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    if (m_bottomView && m_observing) {
        m_observing = false;
        m_bottomView->removeKeyboardObserver();
    }
}

void VoteCommentViewController::readEntry()
{
    // A message takes precedence: while one is present, the comment item is not read and dropModel
    // is not called. A message that decodes is removed once its values are copied.
    const QVariant message = getValueFromModelDictionary(MsgParams, MsgParams);
    if (message.isValid()) {
        // A message's parameters that are no object leave the page without a stock, and the
        // message where it was.
        if (const RoraduroItem item = stockpick::messageVote(message)) {
            m_stockName = item->stockName;
            m_fullcode = item->fullCode;
            m_pickId = item->pickId;
            removeModelDictionaryFromParamDictionary(MsgParams);
        }
        return;
    }
    if (const RoraduroItem item = roraduro::item(roraduro::CommentItem)) {
        m_stockName = item->stockName;
        m_fullcode = item->fullCode;
        m_pickId = item->pickId;
    }
    roraduro::dropModel();
}

QString VoteCommentViewController::titleText() const
{
    return m_stockName + m_fullcode;
}

// ---- loading ----

void VoteCommentViewController::reqFriendsVote()
{
    // Lets one voter request run at a time. The guard opens again on failure, on a reply that is
    // no map, or when the comments that follow have arrived or failed.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetVoteStockPic(
        this, m_fullcode, signedInUserId(), m_pickId, QString(),
        [this](const QVariant &reply) { reqFriendsVoteFinished(reply); },
        [this](const QMXHttpError &) { reqFriendsVoteFailed(); });
    // A null request counts as a failure, so that the progress display and the guard are released
    // here too.
    if (!sent)
        reqFriendsVoteFailed();
}

void VoteCommentViewController::reqFriendsVoteFinished(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap) {
        // No voters to show; the comments still come, and nothing waits on this reply.
        m_bReqFinished = true;
        dismissProgress();
        reqCommentData(1);
        return;
    }
    m_voteFriendsList = RoraduroJsonParser().parseVoteStockFriend(reply);
    // The guard stays closed until the comments are in.
    reqCommentData(1);
}

// This path does not go on to the comments; pulling the list down asks for them.
void VoteCommentViewController::reqFriendsVoteFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showToast(VotersFailedToast);
}

// bDragDir must fit the page before the call: true for page 1, false for a following page. The
// reply handler goes by that flag and does not see the number asked for.
void VoteCommentViewController::reqCommentData(qint64 page)
{
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetStockComment(
        this, signedInUserId(), m_pickId, m_fullcode, QString::number(page),
        [this](const QVariant &reply) { reqCommentDataFinished(reply); },
        [this](const QMXHttpError &) { reqCommentDataFailed(); });
    if (!sent)
        reqCommentDataFailed();
}

void VoteCommentViewController::reqCommentDataFinished(const QVariant &reply)
{
    if (!reply.isValid()) {
        reqCommentDataFailed(); // an empty body: nothing came
        return;
    }
    QMXRefreshTableView *list = m_refreshTableView;
    // Taken from the reply to any page, so the header's count is renewed by further pages as well
    // as by a refresh.
    m_voteCount = QMXBaseParserJson::longlongParser(reply, QStringLiteral("stockCount"));
    m_bReqFinished = true;
    const RoraduroList page = RoraduroJsonParser().parseStockComment(reply);
    if (page.isEmpty())
        showToastCenter(NoCommentsToast);
    // A replaced list starts at page 1 again, so the footer next asks for page 2. Only a reply
    // with comments moves the number to 2; an empty one leaves it at 1.
    if (list->bDragDir) {
        list->headerViewFinish();
        m_stockCommentList.clear();
        m_optimum.clear();
        list->footerView()->setPageNum(1);
    } else if (!page.isEmpty()) {
        list->footerView()->setPageNum(list->footerView()->pageNum() + 1);
        list->footerViewFinish();
    } else {
        list->footerViewNoData();
    }
    for (const RoraduroItem &comment : page) {
        // A voice row shows only the words beside the voice (a reply's prefix).
        if (isVoiceComment(*comment))
            comment->msg.remove(kVoiceWords);
        m_stockCommentList.append(comment);
        // -1 marks a height not measured yet; optimumHeight fills it in when the row first needs
        // it.
        m_optimum.append(-1);
    }
    // Both flags fall whichever direction was loading, since the data source methods answer from
    // them. They are cleared before the table reloads.
    list->bRDLoading = false;
    list->bNDLoading = false;
    list->reloadData();
    dismissProgress();
}

// The comments already listed and the footer's page number stay, so a later attempt asks for the
// same page again.
void VoteCommentViewController::reqCommentDataFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    QMXRefreshTableView *list = m_refreshTableView;
    if (list->bDragDir)
        list->headerViewFinish();
    else
        list->footerViewNoData();
    list->bRDLoading = false;
    list->bNDLoading = false;
    showToast(CommentsFailedToast);
}

void VoteCommentViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_refreshTableView->bRDLoading = true;
    m_refreshTableView->bDragDir = true;
    reqCommentData(1);
}

bool VoteCommentViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

void VoteCommentViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // The direction is set before the request, and the page number is not raised here but when
    // comments have come, so a failed load skips no page.
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    reqCommentData(m_refreshTableView->footerView()->pageNum() + 1);
}

bool VoteCommentViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void VoteCommentViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Moving the list puts an open face panel or keyboard away; the scroll is then passed on to
    // the refresh view.
    if (m_bottomView && !m_bottomView->isFaceAndKeyboardAllHide())
        m_bottomView->hideFaceViewAndKeyboard();
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void VoteCommentViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- rows ----

RoraduroItem VoteCommentViewController::commentAtRow(int row) const
{
    // With 3 comments, rows 1 to 3 give indexes 0 to 2, while row 0 and row 4 give null. A
    // selected row of -1 gives null too, so callers must check.
    return row >= 1 && row <= m_stockCommentList.size() ? m_stockCommentList.at(row - 1) : nullptr;
}

qreal VoteCommentViewController::optimumHeight(int index)
{
    // A reference, so the measured value lands in the cache. Row height and cell filling both ask
    // for it, and only the first call measures, at the width the cell uses for its text.
    qreal &optimum = m_optimum[index];
    if (optimum < 0) {
        m_measure->setComponentsAndPlainText(RCLabel::extractTextStyle(m_stockCommentList.at(index)->faceString));
        m_measure->setFrame(QRect(0, 0, StockCommentListCell::kTextWidth, 10));
        optimum = m_measure->optimumSize().height();
        ++m_measureCount;
    }
    return optimum;
}

qreal VoteCommentViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row == 0)
        return VoteCommentInfoCell::rowHeight(!m_voteFriendsList.isEmpty());
    const RoraduroItem comment = commentAtRow(indexPath.row);
    // A row past the list still needs a height and gets that of a one-line comment, 72.
    if (!comment)
        return StockCommentListCell::rowHeight(0);
    if (isVoiceComment(*comment))
        return StockCommentVoiceListCell::kHeight;
    // An optimum of 30.2 rounds up to 31, plus 5 is 36, and the row is 89 high. An optimum of 13
    // gives 18, below 19, and so the fixed 72.
    return StockCommentListCell::rowHeight(optimumHeight(indexPath.row - 1));
}

ui::TableViewCell *VoteCommentViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row == 0) {
        auto *cell = static_cast<VoteCommentInfoCell *>(tableView->dequeueReusableCell(VoteCommentInfoCell::Identifier, indexPath));
        // Cells are reused, so the property marks one already wired. Without it each further
        // dequeue would add a connection, and one tap would open the voters' page several times.
        if (!cell->property("connected").toBool()) {
            cell->setProperty("connected", true);
            connect(cell->moreVotersButton(), &QPushButton::clicked, this, [this] { moreVotersButtonPressed(); });
        }
        cell->fill(m_topTitle ? m_topTitle->text() : titleText(), m_voteCount, m_voteFriendsList);
        return cell;
    }
    const RoraduroItem comment = commentAtRow(indexPath.row);
    if (comment && isVoiceComment(*comment)) {
        auto *cell = static_cast<StockCommentVoiceListCell *>(
            tableView->dequeueReusableCell(StockCommentVoiceListCell::Identifier, indexPath));
        cell->fill(*comment);
        return cell;
    }
    auto *cell = static_cast<StockCommentListCell *>(tableView->dequeueReusableCell(StockCommentListCell::Identifier, indexPath));
    if (comment)
        cell->fill(*comment, optimumHeight(indexPath.row - 1));
    return cell;
}

void VoteCommentViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row == 0 || !commentAtRow(indexPath.row))
        return;
    m_bottomView->hideFaceViewAndKeyboard();
    // Kept for the sheet's answer, which comes later through sheetButtonChosen.
    m_selectRow = indexPath.row;
    tableView->deselectRowAtIndexPath(indexPath, false);
    // One sheet serves every row, so its callback captures no row and the actions look up
    // m_selectRow. The choice is matched by caption: the words compared below must stay the same
    // as those listed here.
    if (!m_fucnSheet) {
        m_fucnSheet = new ui::ActionSheet(QStringLiteral("提示"), QStringLiteral("取消"), QString(),
                                          {QStringLiteral("回复"), QStringLiteral("删除")}, this);
        m_fucnSheet->setObjectName(QStringLiteral("fucnSheet"));
        m_fucnSheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
            if (key == QStringLiteral("回复"))
                sheetButtonChosen(0);
            else if (key == QStringLiteral("删除"))
                sheetButtonChosen(1);
        });
    }
    m_fucnSheet->showInView(this);
}

void VoteCommentViewController::sheetButtonChosen(int index)
{
    if (index == 0)
        replyComment();
    else if (index == 1)
        deleteMyStockView();
}

void VoteCommentViewController::replyComment()
{
    const RoraduroItem comment = commentAtRow(m_selectRow);
    if (!comment)
        return;
    // Only the target is noted here; it goes out with the next comment. It lasts until a comment
    // is accepted or another reply is chosen, so a failed attempt can be repeated.
    m_replyUid = comment->userId;
    m_replyName = comment->name;
    m_bottomView->textView()->setPlaceHolder(ReplyFormat.arg(m_replyName));
}

void VoteCommentViewController::deleteMyStockView()
{
    const RoraduroItem comment = commentAtRow(m_selectRow);
    if (!comment)
        return;
    const QString me = signedInUserId();
    // The empty id is tested on its own, or a user without an id would match a comment whose
    // author id is empty.
    if (me.isEmpty() || comment->userId != me) {
        showToastCenter(NotYoursToast);
        return;
    }
    showProgressDefaultText();
    // Copied for the callback, because the list may be reloaded, and rows may move, before the
    // reply comes.
    const QString vid = comment->vid;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->deleteRoraduroVoteStockView(
        this, me, vid, [this, vid](const QVariant &reply) { deleteMyStockViewFinished(reply, vid); },
        [this](const QMXHttpError &) { deleteMyStockViewFailed(); });
    if (!sent)
        deleteMyStockViewFailed();
}

void VoteCommentViewController::deleteMyStockViewFinished(const QVariant &reply, const QString &vid)
{
    dismissProgress();
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showToastCenter(DeleteRefusedToast);
        return;
    }
    showToastCenter(DeletedToast);
    // The comment of that id, wherever a reload has put it meanwhile; the tapped row stays selected.
    for (qsizetype i = 0; i < m_stockCommentList.size(); ++i) {
        if (m_stockCommentList.at(i)->vid != vid)
            continue;
        // Both lists lose the entry before the table drops its row, so heights asked for
        // afterwards match the comments. Index 2 is row 3.
        m_stockCommentList.removeAt(i);
        m_optimum.removeAt(i);
        m_refreshTableView->tableView()->deleteRows({ui::IndexPath{0, int(i) + 1}}, ui::TableView::RowAnimation::None);
        break;
    }
}

void VoteCommentViewController::deleteMyStockViewFailed()
{
    dismissProgress();
    showToastCenter(DeleteFailedToast);
}

// ---- sending ----

void VoteCommentViewController::btnSendMsgOnClick(const QString &msgOrFileName, bool voice, quint64 length)
{
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const auto finished = [this](const QVariant &reply) { issueCommentFinished(reply); };
    const auto failed = [this](const QMXHttpError &) { issueCommentFailed(); };
    // In a text comment the prefix is joined to the message itself; with a voice it travels as a
    // separate value.
    const QString prefix = m_replyUid.isEmpty() ? QString() : ReplyFormat.arg(m_replyName);
    // For a voice, the first argument names the recording and its length is sent along; the limits
    // below apply to text.
    if (voice) {
        const QPointer<QMXHttpRequest> sent = net->reqRoraduroSendVoiceComment(
            this, signedInUserId(), m_replyUid, m_pickId, m_fullcode, QString::number(length), msgOrFileName, prefix,
            finished, failed);
        if (!sent)
            issueCommentFailed();
        return;
    }
    // Exactly kMaxCount still passes. The length is the one handed in by the input bar, so a
    // reply's prefix is not counted here.
    if (length > kMaxCount) {
        showToastCenter(TooLongToast);
        return;
    }
    if (length == 0) {
        showToastCenter(EmptyToast);
        return;
    }
    // A second tap while a text is on its way is dropped, so it is not published twice.
    // Acceptance, refusal and failure all open the guard again.
    if (!m_bIssueFinished)
        return;
    m_bIssueFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = net->publishTPStockComment(this, signedInUserId(), m_replyUid, m_pickId,
                                                                     m_fullcode, prefix + msgOrFileName, finished, failed);
    if (!sent)
        issueCommentFailed();
}

void VoteCommentViewController::issueCommentFinished(const QVariant &reply)
{
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        // The text, the recording and the reply's target stay for another try.
        showToastCenter(RefusedToast);
        dismissProgress();
        m_bIssueFinished = true;
        return;
    }
    m_bottomView->hideFaceViewAndKeyboard();
    // The reload below may move the rows, so the old selection is dropped. The target is cleared
    // with it, or the next comment would go out as another reply.
    m_selectRow = -1;
    m_replyUid.clear();
    m_replyName.clear();
    m_bottomView->cleanRecordVoiceFileAndText();
    m_bottomView->textView()->setPlaceHolder(QString());
    m_bIssueFinished = true;
    // Makes the reply replace the list with a fresh first page. The progress display stays up
    // until that request ends, as its handlers dismiss it.
    m_refreshTableView->bDragDir = true;
    reqCommentData(1);
    showToastCenter(SentToast);
}

// Serves text and voice alike, and leaves the input and the reply's target in place.
void VoteCommentViewController::issueCommentFailed()
{
    m_bIssueFinished = true;
    dismissProgress();
    showToastCenter(SendFailedToast);
}

// ---- leaving ----

void VoteCommentViewController::moreVotersButtonPressed()
{
    // Both values are stored before the page changes, so that they are there when the voters'
    // screen opens.
    roraduro::putText(roraduro::VotersPageFullcode, m_fullcode);
    roraduro::putText(roraduro::VotersPagePickId, m_pickId);
    pageToOrBackWithName(VotersScreen);
}

void VoteCommentViewController::backButtonPress()
{
    goBack();
}
