/*
 * Shows one rumour with its comments and lets the user comment, vote, forward, share and delete.
 * viewDidLoad finds the rumour's id, requestDetail fetches the head with a page of comments, and
 * the reply fills m_itemList: entry 0 is the head, the rest are comments, and m_textHeights runs
 * parallel to it. Comment row r therefore stands for entry r + 1. The head row and the actions
 * work on m_theGVItem, while m_mainGVItem keeps the record the list handed over and decides what
 * goes back to it. Actions lower m_requestsOut again however their request ends.
 */
#include "news/GrapevineDetail.h"

#include "news/GrapevineDetailCells.h"
#include "news/GrapevineIndex.h"
#include "news/GrapevineJsonParser.h"
#include "news/GrapevineSQLModel.h"
#include "news/NewsPalette.h"
#include "news/NewsScreenChrome.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/UIImageSize.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/EditMenu.h"
#include "platform/Palette.h"
#include "text/HPGrowingTextView.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/ProgressView.h"
#include "toolkit/ShareService.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

namespace {

const QString kDetailMsgParams = QStringLiteral("msg_params");
const QString kShareText = QStringLiteral("刚看到这条%1的猛料，炒股的朋友们可以悄悄关注下~ ");
const QString kShareDescText = QStringLiteral("刚看到这条%1的猛料，炒股的朋友们可以悄悄关注下~ [嘘] "
                                              "想看更多股票小道消息、有兴趣和我交流投资的可以朋友看看这个“溪石港”手机app。");
// Compared by pullUpPage with the number of entries, which includes the head.
constexpr int kPageEntries = 20;

// An id from a server message: a number, or a text of digits; anything else counts as absent.
QString messageId(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::ULongLong) {
        // A number must be whole and at least 1: 42.0 gives "42", while 0, -3, 12.5 and NaN give
        // an empty id.
        const double d = value.toDouble();
        return d >= 1 && d == std::floor(d) ? QString::number(qint64(d)) : QString();
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    // A text stays a text, so a long id does not lose digits by passing through a double.
    const QString text = value.toString().trimmed();
    return digits.match(text).hasMatch() ? text : QString();
}

} // namespace

GrapevineDetail::GrapevineDetail(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = newschrome::setUp(this, QStringLiteral("小道消息"));
    m_gobackBtn = bar.back;
    m_gobackBtn->setObjectName(QStringLiteral("gobackBtn"));
    connect(m_gobackBtn, &QPushButton::clicked, this, [this] { goBackPressed(); });
    m_shareBtn = bar.addShareButton();
    // Hidden until the first good reply, because its type depends on whose rumour it is.
    m_shareBtn->hide();
    const int top = ui::metrics::titleBarHeight;
    m_gvTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height() - 112),
                                            QMXRefreshTableView::FooterOnly, this);
    m_gvTableView->setObjectName(QStringLiteral("gvTableView"));
    ui::TableView *table = m_gvTableView->tableView();
    table->setBackgroundColor(news::colors::rumourDetailPage);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The factory runs when a cell is made, not when it is reused, so the vote buttons are
    // connected once per cell. Connecting them while filling the row would add a further vote call
    // with each reuse.
    table->registerCellFactory(GrapevineDetailCell::Identifier, [this] {
        auto *cell = new GrapevineDetailCell;
        connect(cell->trueBtn(), &QPushButton::clicked, this, [this] { trueBtnPressed(); });
        connect(cell->falseBtn(), &QPushButton::clicked, this, [this] { falseBtnPressed(); });
        return cell;
    });
    table->registerCellFactory(GrapevineParticipator::Identifier, [] { return new GrapevineParticipator; });
    // A chat cell gets its side in the constructor. One identifier per side keeps a reused cell
    // from turning up on the wrong side.
    for (const bool right : {false, true}) {
        table->registerCellFactory(right ? GrapevineChatCell::RightIdentifier : GrapevineChatCell::LeftIdentifier, [this, right] {
            auto *cell = new GrapevineChatCell(right);
            cell->setLongPressHandler([this](GrapevineChatCell *pressed) { longPressWebView(pressed); });
            return cell;
        });
    }
    // Puts the list beneath its sibling widgets, so the title bar stays on top of it.
    m_gvTableView->lower();
    m_bottomView = new SendMsgAndFaceView(QRect(0, height() - kInputHeight, ui::metrics::screenWidth, kInputHeight), this);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->hideRecordButton(true);
    SendMsgAndFaceViewDelegate d;
    // Voice messages are ignored; a comment is text.
    d.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        if (!isVoice)
            btnSendMsgOnClick(text, length);
    };
    m_bottomView->setDelegate(std::move(d));
}

GrapevineDetail::~GrapevineDetail()
{
    // The list outlives this part of the screen while its children go: it must not call back.
    m_gvTableView->setRefreshTableViewDelegate(nullptr);
    removeModelDictionaryFromParamDictionary(QStringLiteral("SinaShareDict"));
    // The picker may still exist, and must not hand its choice to a screen that is gone.
    if (m_friendSelector)
        m_friendSelector->setSelectorDelegate(nullptr);
}

// There are two ways in. A message brings JSON with just the id; a list brings the whole record,
// which is then kept in m_mainGVItem. Without that record, voting stores no local mark and leaving
// hands nothing back. Either parameter is removed once read, so a later detail screen does not
// open the same rumour by mistake.
void GrapevineDetail::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_gvTableView->setRefreshTableViewDelegate(this);
    m_isMarketOrNamed = false;
    m_itemList.clear();
    m_textHeights.clear();
    m_pageCount = 1;
    const QVariant params = getValueFromModelDictionary(kDetailMsgParams, kDetailMsgParams);
    if (params.isValid()) {
        m_gvId = messageId(CommonUtil::jsonValue(params.toString()).toMap().value(QStringLiteral("gvId")));
        removeModelDictionaryFromParamDictionary(kDetailMsgParams);
    } else {
        const QVariant handed = getValueFromModelDictionary(GrapevineIndex::GrapevineDict, GrapevineIndex::ComponentKey);
        if (handed.canConvert<GrapevineComponent>()) {
            m_mainGVItem = handed.value<GrapevineComponent>();
            // Holds until the reply arrives, whose own "isNamed" then replaces it.
            m_isMarketOrNamed = m_mainGVItem->isMarket || m_mainGVItem->isNamed;
            m_gvId = m_mainGVItem->gvId;
            m_theGVItem = *m_mainGVItem;
            removeParamFromModelDictionary(GrapevineIndex::GrapevineDict, GrapevineIndex::ComponentKey);
        }
    }
    if (m_gvId.isEmpty()) {
        showToastCenter(QStringLiteral("数据有误！"));
        // The screen leaves by itself after the toast; a press of back in the meantime would go
        // back twice.
        m_gobackBtn->setEnabled(false);
        leaveLater(1000);
        return;
    }
    requestDetail();
}

void GrapevineDetail::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Observed just while the screen is showing, so a keyboard opened on another screen does not
    // move this input bar.
    m_bottomView->addKeyboardObserver();
}

void GrapevineDetail::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    m_bottomView->removeKeyboardObserver();
}

void GrapevineDetail::leaveLater(int ms)
{
    // Calls goBack directly and not goBackPressed, so no record is handed back on this way out.
    // The timer is bound to this screen and lapses with it.
    QTimer::singleShot(ms, this, [this] { goBack(); });
}

bool GrapevineDetail::ownRumour() const
{
    const QString me = Session::current().userId();
    // The empty test comes first: without a signed-in user, a rumour that carries no poster id
    // would otherwise compare equal and count as the user's own.
    return !me.isEmpty() && m_theGVItem.userId == me;
}

bool GrapevineDetail::ownComment(const GrapevineComponent &comment) const
{
    const QString me = Session::current().userId();
    return !me.isEmpty() && comment.userId == me;
}

// ---- the detail ----

void GrapevineDetail::requestDetail()
{
    showProgressDefaultText();
    // Raised before the call and lowered on each way out: a reply, a transport error, or no
    // request at all. The other senders below follow the same pattern, and a new one has to as
    // well.
    ++m_requestsOut;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGrapevineDetail(
        this, Session::current().userId(), m_gvId, QString::number(m_pageCount),
        [this](const QVariant &reply) { --m_requestsOut; reqGrapevineDataFinished(reply); },
        [this](const QMXHttpError &) { --m_requestsOut; reqGrapevineDataFailed(); });
    if (!sent) {
        --m_requestsOut;
        reqGrapevineDataFailed();
    }
}

void GrapevineDetail::reqGrapevineDataFinished(const QVariant &reply)
{
    dismissProgress();
    // An explicit refusal means there is nothing to show, so the screen announces it and leaves. A
    // reply without the key is read as a detail.
    if (QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("success"))
        && !QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        m_gvTableView->footerViewNoData();
        showToastCenter(QStringLiteral("页面不存在!"));
        m_gobackBtn->setEnabled(false);
        leaveLater(1000);
        return;
    }
    const GrapevineJsonParser parser;
    GrapevineComponent head = parser.parseGrapevineDetailInfo(reply);
    // Votes, forwards and deletion send the head's id, so a head without one takes the id that was
    // asked for.
    if (head.gvId.isEmpty())
        head.gvId = m_gvId;
    const QList<GrapevineComponent> comments = parser.parseGrapevineDetailComment(reply);
    m_isMarketOrNamed = QMXBaseParserJson::boolParser(reply, QStringLiteral("isNamed"));
    m_theGVItem = head;
    // The first page replaces the whole list, which is also how a new comment gets in; later pages
    // are added at the end.
    if (m_pageCount == 1 || m_itemList.isEmpty()) {
        m_itemList = {head};
        m_itemList.append(comments);
        measureFrom(0);
    } else {
        // The head comes with each page, so its counts are renewed in place.
        m_itemList[0] = head;
        if (comments.isEmpty())
            m_pageCount = std::max<qint64>(1, m_pageCount - 1);
        // The old size, taken before appending, is the index of the first new comment. Only the
        // comments from there on are measured, and the earlier heights stay.
        const qsizetype first = m_itemList.size();
        m_itemList.append(comments);
        measureFrom(first);
    }
    m_gvTableView->footerViewNoData();
    m_gvTableView->reloadData();
    // Runs once, on the first good reply, since ownRumour needs the poster's id that comes with
    // it.
    if (!m_shareShown) {
        m_shareShown = true;
        m_shareBtn->setType(ownRumour() ? 14 : 15);
        m_shareBtn->setWbsbDelegate(this);
        m_shareBtn->show();
    }
}

// Shared by the detail, comment, delete and forward requests. A vote has its own failure path,
// because it must also give the vote back.
void GrapevineDetail::reqGrapevineDataFailed()
{
    dismissProgress();
    m_gvTableView->footerViewNoData();
    showToastCenter(FailedToast);
}

qint64 GrapevineDetail::pullUpPage(qint64 pageCount, qsizetype entries)
{
    // The head counts as an entry. With 21 entries (20 comments) page 1 is full and the next pull
    // asks for page 2; with 20 entries (19 comments) the page is not full yet and the same one is
    // asked for again.
    return entries > kPageEntries ? pageCount + 1 : pageCount;
}

void GrapevineDetail::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_gvTableView->bNDLoading = true;
    m_gvTableView->bDragDir = false;
    // Set before the request, as requestDetail reads m_pageCount.
    m_pageCount = pullUpPage(m_pageCount, m_itemList.size());
    requestDetail();
}

// ---- rows ----

int GrapevineDetail::numberOfRowsInSection(ui::TableView *, int section)
{
    // Before the first reply there is no head to show, and the subtraction below would give -1
    // rows.
    if (m_itemList.isEmpty())
        return 0;
    // The second row lists the voters, and is left out where names are hidden.
    if (section == 0)
        return m_isMarketOrNamed ? 1 : 2;
    return int(m_itemList.size()) - 1;
}

QString GrapevineDetail::titleForHeaderInSection(ui::TableView *, int section)
{
    // Uses the same test as the header's height below. If one changes alone, the header loses its
    // room or leaves an empty strip.
    return section == 1 && m_itemList.size() > 1 ? QStringLiteral("评论区:") : QString();
}

qreal GrapevineDetail::heightForHeaderInSection(ui::TableView *, int section)
{
    return section == 1 && m_itemList.size() > 1 ? 28 : 0;
}

ui::TableViewCell *GrapevineDetail::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 0) {
        auto *cell = static_cast<GrapevineDetailCell *>(tableView->dequeueReusableCell(GrapevineDetailCell::Identifier, indexPath));
        // The vote buttons are offered while the vote is open and the rumour is someone else's,
        // the same two conditions that vote() checks.
        cell->fill(m_theGVItem, m_isMarketOrNamed, m_theGVItem.isClick && !ownRumour());
        return cell;
    }
    if (indexPath.section == 0) {
        auto *cell = static_cast<GrapevineParticipator *>(tableView->dequeueReusableCell(GrapevineParticipator::Identifier, indexPath));
        cell->fill(m_theGVItem.voters);
        return cell;
    }
    // Skips the head, which is entry 0 and belongs to section 0.
    const GrapevineComponent &comment = m_itemList.at(indexPath.row + 1);
    const bool right = ownComment(comment);
    auto *cell = static_cast<GrapevineChatCell *>(
        tableView->dequeueReusableCell(right ? GrapevineChatCell::RightIdentifier : GrapevineChatCell::LeftIdentifier, indexPath));
    const int index = indexPath.row + 1;
    // Passes the height measured when the comment arrived, or -1 if none is kept, so that
    // scrolling need not lay out the text again.
    cell->fill(comment, m_isMarketOrNamed, index < m_textHeights.size() ? m_textHeights.at(index) : -1);
    return cell;
}

qreal GrapevineDetail::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 0)
        return GrapevineDetailCell::rowHeight(m_theGVItem);
    if (indexPath.section == 0)
        return GrapevineParticipator::rowHeight(m_theGVItem.voters);
    const int index = indexPath.row + 1;
    if (index >= m_itemList.size())
        return 80;
    // The row is 65 higher than the text, but at least 80: a text height of 10 gives 80, one of 40
    // gives 105. An entry without a stored height is measured here.
    return index < m_textHeights.size() ? std::max(80, m_textHeights.at(index) + 65) : GrapevineChatCell::rowHeight(m_itemList.at(index));
}

void GrapevineDetail::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.section == 1) {
        // With the input bar raised only the keyboard goes.
        if (m_bottomView->y() > 300)
            showCommentMenu(indexPath.row + 1);
    }
    // Has to follow the test of the bar's position: hiding the keyboard first could lower the bar,
    // and the tap meant to close the keyboard would open the menu too.
    m_bottomView->hideFaceViewAndKeyboard();
}

// ---- comments ----

void GrapevineDetail::measureFrom(qsizetype first)
{
    // Cuts the heights off at `first` before measuring from there, so the two lists keep equal
    // length; 0 measures everything anew. The list must already hold heights for the entries
    // before `first`. The head gets 0 as a filler, since its row has a height of its own.
    m_textHeights.resize(first);
    for (qsizetype i = first; i < m_itemList.size(); ++i)
        m_textHeights.append(i == 0 ? 0 : GrapevineChatCell::textHeight(m_itemList.at(i)));
}

QStringList GrapevineDetail::chooseComment(int index)
{
    // The index is one into m_itemList, so 0, the head, is refused along with anything past the
    // end.
    if (index < 1 || index >= m_itemList.size())
        return {};
    // Keeps a copy, so the choice still refers to this comment if the list changes while the menu
    // is open. It also stays after the menu closes, and cuserIdFor uses it when the comment is
    // sent.
    m_selectedUser = m_itemList.at(index);
    QStringList rows{QStringLiteral("回复")};
    if (ownComment(*m_selectedUser))
        rows << QStringLiteral("删除");
    return rows;
}

// Tells the choices apart by their titles, which must match those in chooseComment. Any other
// title does nothing.
void GrapevineDetail::commentChoice(const QString &title)
{
    if (title == QStringLiteral("删除"))
        deleteSelectedMessage();
    else if (title == QStringLiteral("回复"))
        replySelectedMessage();
}

void GrapevineDetail::showCommentMenu(int index)
{
    const QStringList rows = chooseComment(index);
    if (rows.isEmpty())
        return;
    // A sheet still open belongs to an earlier tap and goes first, so there are not two at once.
    if (m_actionSheet)
        m_actionSheet->dismissWithClickedButtonIndex(-1, false);
    m_actionSheet = new ui::ActionSheet(QStringLiteral("提示"), QStringLiteral("取消"), QString(), rows, this);
    m_actionSheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) { commentChoice(key); });
    m_actionSheet->show();
}

void GrapevineDetail::longPressWebView(GrapevineChatCell *cell)
{
    if (!cell)
        return;
    // Asked at the moment of the press, since a cell is reused for other comments and its row
    // shifts when one above it is deleted.
    const ui::IndexPath path = m_gvTableView->tableView()->indexPathForCell(cell);
    if (path.section != 1)
        return;
    const QStringList rows = chooseComment(path.row + 1);
    if (rows.isEmpty())
        return;
    cell->textLabel()->setFocus(Qt::OtherFocusReason);
    std::vector<ui::EditMenu::Item> items;
    for (const QString &title : rows) {
        // The menu may outlast the screen. The guarded pointer turns a late choice into nothing.
        items.push_back({title, [guard = QPointer<GrapevineDetail>(this), title] {
                             if (guard)
                                 guard->commentChoice(title);
                         }});
    }
    QLabel *bubble = cell->bubble();
    // The bubble's geometry is in its parent's coordinates, hence the parent as the reference. The
    // point is the middle of the bubble's top edge.
    ui::EditMenu::showAt(bubble->parentWidget(), QPoint(bubble->geometry().center().x(), bubble->y()), std::move(items));
}

void GrapevineDetail::replySelectedMessage()
{
    if (!m_selectedUser)
        return;
    // Where names are hidden, the prefix must not reveal the commenter. Both forms of it are what
    // cuserIdFor looks for later.
    const QString name = m_isMarketOrNamed ? QStringLiteral("匿名") : m_selectedUser->userName;
    m_bottomView->textView()->setText(QStringLiteral("回复@%1:").arg(name));
    m_bottomView->textView()->becomeFirstResponder();
}

// Finds whom a comment answers by looking for the reply prefix in the text. With "Li" selected,
// "回复@Li: yes" gives Li's id. If the user erased the prefix, or selected nobody, the answer is "0"
// and the comment addresses no one in particular. The hidden-name prefix stands for whichever
// comment is selected.
QString GrapevineDetail::cuserIdFor(const QString &text, const std::optional<GrapevineComponent> &selected)
{
    if (!selected)
        return QStringLiteral("0");
    if (text.contains(QStringLiteral("回复@%1:").arg(selected->userName)) || text.contains(QStringLiteral("回复@匿名:")))
        return selected->userId;
    return QStringLiteral("0");
}

void GrapevineDetail::btnSendMsgOnClick(const QString &text, quint64 length)
{
    // The second test catches a text of blanks, whose length is not 0.
    if (length == 0 || text.trimmed().isEmpty()) {
        showToastCenter(QStringLiteral("请输入文字"));
        return;
    }
    if (length > kLimit) {
        showToastCenter(QStringLiteral("评论字数超过限制"));
        return;
    }
    m_bottomView->hideFaceViewAndKeyboard();
    showProgressDefaultText();
    ++m_requestsOut;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGrapevineReplyComment(
        this, Session::current().userId(), m_gvId, text, cuserIdFor(text, m_selectedUser),
        [this](const QVariant &reply) { --m_requestsOut; sendDone(reply); },
        [this](const QMXHttpError &) { --m_requestsOut; reqGrapevineDataFailed(); });
    if (!sent) {
        --m_requestsOut;
        reqGrapevineDataFailed();
    }
}

void GrapevineDetail::sendDone(const QVariant &reply)
{
    dismissProgress();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToast(QStringLiteral("数据异常"));
        return;
    }
    // Cleared only after success, so a comment that failed can be sent again.
    m_bottomView->textView()->setText(QString());
    showToastCenter(QStringLiteral("发表评论成功"));
    // Back to page 1, so that the reply replaces the list. Asking for a later page would append
    // comments that may be there already.
    m_pageCount = 1;
    requestDetail();
}

void GrapevineDetail::deleteSelectedMessage()
{
    // The menu offers deletion for the user's own comments alone; the same rule is checked again
    // here because the selection outlives the menu.
    if (!m_selectedUser || !ownComment(*m_selectedUser))
        return;
    // Copied, because another comment may be selected before the reply comes.
    const QString cId = m_selectedUser->CId;
    showProgressDefaultText();
    ++m_requestsOut;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGrapevineDeleteComment(
        this, cId, [this, cId](const QVariant &reply) { --m_requestsOut; deleteCommentDone(reply, cId); },
        [this](const QMXHttpError &) { --m_requestsOut; reqGrapevineDataFailed(); });
    if (!sent) {
        --m_requestsOut;
        reqGrapevineDataFailed();
    }
}

void GrapevineDetail::deleteCommentDone(const QVariant &reply, const QString &cId)
{
    dismissProgress();
    // Only a confirmed deletion removes a row, and the row of the deleted comment.
    if (QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("success"))
        && !QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(FailedToast);
        return;
    }
    // Looks the comment up by id, since the list may have been reloaded in the meantime and its
    // position may have changed. Starts at 1 to pass over the head; if the comment is no longer
    // there, nothing happens.
    for (int i = 1; i < m_itemList.size(); ++i) {
        if (m_itemList.at(i).CId == cId) {
            m_itemList.removeAt(i);
            if (i < m_textHeights.size())
                m_textHeights.removeAt(i);
            // The data and its height go before the row, because the table must find the new row
            // count when it updates. Entry 3, for example, is row 2 of section 1.
            m_gvTableView->tableView()->deleteRows({ui::IndexPath(1, i - 1)}, ui::TableView::RowAnimation::Left);
            break;
        }
    }
}

// ---- votes ----

void GrapevineDetail::vote(bool believe)
{
    if (!m_theGVItem.isClick || ownRumour())
        return;
    // Closed before the request goes out, so a second click stops at the test above; voteDone
    // opens it again if the request fails.
    m_theGVItem.isClick = false;
    m_gvTableView->reloadData();
    showProgressDefaultText();
    ++m_requestsOut;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqBelieveGrapevineOrNot(
        this, Session::current().userId(), m_theGVItem.gvId, believe ? QStringLiteral("1") : QStringLiteral("0"),
        [this, believe](const QVariant &) { --m_requestsOut; voteDone(believe, true); },
        [this, believe](const QMXHttpError &) { --m_requestsOut; voteDone(believe, false); });
    if (!sent) {
        --m_requestsOut;
        voteDone(believe, false);
    }
}

void GrapevineDetail::voteDone(bool believe, bool ok)
{
    dismissProgress();
    if (ok) {
        // Adds the vote to the local count, because the vote's reply is not read for new numbers.
        ++(believe ? m_theGVItem.trueNum : m_theGVItem.falseNum);
        // The lists know a vote only by their own marks: without one the row would offer its
        // vote keys again once the user is back.
        if (m_mainGVItem)
            GrapevineSQLModel::insertGrapevineHadClickItem(m_theGVItem);
    } else {
        m_theGVItem.isClick = true;
    }
    // Entry 0 is a second copy of the head and is kept in step with it.
    if (!m_itemList.isEmpty())
        m_itemList[0] = m_theGVItem;
    // Null when the head is scrolled out of view. It needs no update then: cellForRowAtIndexPath
    // fills it from m_theGVItem when it returns.
    auto *head = qobject_cast<GrapevineDetailCell *>(m_gvTableView->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    if (head) {
        head->fill(m_theGVItem, m_isMarketOrNamed, m_theGVItem.isClick && !ownRumour());
        head->showCounts(m_theGVItem, ok);
    }
    if (!ok)
        showToastCenter(QStringLiteral("网速不给力，投票失败!"));
}

// ---- sharing, forwarding, deleting ----

void GrapevineDetail::WBShareTouchType(int type)
{
    switch (type) {
    case 0:
    case 1:
        // The page as it shows, into the board's (0) or the feed's (1) composer.
        if (ShareService *share = ShareService::shared())
            share->shareTextAndImage(this, {UIImageSize::screenShotByView(this)}, kShareText.arg(m_theGVItem.stock), true,
                                     type == 0);
        break;
    case 2:
        if (!m_friendSelector) {
            m_friendSelector = new FriendObjsSelector;
            m_friendSelector->setSelectorDelegate(this);
        }
        // Each forward starts with no friend ticked, even though the picker itself is kept.
        m_friendSelector->removeAllObjects();
        pagePresentModalViewController(m_friendSelector);
        break;
    case 3: m_shareBtn->setDescText(kShareDescText.arg(m_theGVItem.stock)); break;
    // The market has no addressees, so "0" goes in place of the friend ids and the names stay
    // empty.
    case 13: transmit(true, QStringLiteral("0"), QString()); break;
    case 14: deleteRumour(); break;
    default: break;
    }
}

void GrapevineDetail::FriendObjsSelectorRightButtonClicked(QAbstractButton *, const QList<FriendBaseItem> &,
                                                           const QString &nameStr, const QString &userIdsStr)
{
    // Confirming the picker without a choice sends nothing.
    if (userIdsStr.isEmpty())
        return;
    transmit(false, userIdsStr, nameStr);
}

// Forwards the rumour's text under its original id, as type "2" to the market or "1" to friends.
void GrapevineDetail::transmit(bool toMarket, const QString &ids, const QString &names)
{
    showProgressDefaultText();
    ++m_requestsOut;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqTransmitGrapeVine(
        this, Session::current().userId(), ids, m_theGVItem.content, toMarket ? QStringLiteral("2") : QStringLiteral("1"),
        m_theGVItem.gvId, names,
        [this, toMarket](const QVariant &reply) {
            --m_requestsOut;
            dismissProgress();
            if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
                showToastCenter(FailedToast);
                return;
            }
            showToastCenter(toMarket ? QStringLiteral("转发小道市场成功!") : QStringLiteral("转发好友成功!"));
            // A forward to friends sets no refresh mark, and neither does one made with no list
            // open to take it.
            if (toMarket && isListOpened())
                putValueToParamDictionary(GrapevineIndex::GrapevineDict, QStringLiteral("1"), GrapevineIndex::RefreshKey);
        },
        [this](const QMXHttpError &) { --m_requestsOut; reqGrapevineDataFailed(); });
    if (!sent) {
        --m_requestsOut;
        reqGrapevineDataFailed();
    }
}

void GrapevineDetail::deleteRumour()
{
    // Checked here again, so that deletion does not depend on which entries the share menu offers.
    if (!ownRumour())
        return;
    showProgressDefaultText();
    ++m_requestsOut;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqDeleteGrapevine(
        this, m_theGVItem.gvId,
        [this](const QVariant &reply) {
            --m_requestsOut;
            dismissProgress();
            if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
                showToastCenter(FailedToast);
                return;
            }
            showToastCenter(QStringLiteral("删除成功"));
            if (isListOpened())
                putValueToParamDictionary(GrapevineIndex::GrapevineDict, QStringLiteral("1"), GrapevineIndex::RefreshKey);
            m_mainGVItem.reset(); // nothing is handed back: the list reloads
            // Keeps the user from going back during the wait, which would leave twice.
            m_gobackBtn->setEnabled(false);
            leaveLater(1100);
        },
        [this](const QMXHttpError &) { --m_requestsOut; reqGrapevineDataFailed(); });
    if (!sent) {
        --m_requestsOut;
        reqGrapevineDataFailed();
    }
}

// Hands the list an updated record when the rumour came from a list. It starts from m_theGVItem,
// so new vote counts and a used vote travel back, and then restores the fields that describe how
// the list showed it. The record is stored before goBack, so that it is there when the list
// returns.
void GrapevineDetail::goBackPressed()
{
    if (m_mainGVItem) {
        GrapevineComponent back = m_theGVItem;
        back.isNamed = m_mainGVItem->isNamed;
        back.isMarket = m_mainGVItem->isMarket;
        // The detail's reply carries no forward count: the list's stays.
        back.tcount = m_mainGVItem->tcount;
        back.isRead = true;
        putValueToParamDictionary(GrapevineIndex::GrapevineDict, QVariant::fromValue(back), GrapevineIndex::ComponentKey);
    }
    goBack();
}
