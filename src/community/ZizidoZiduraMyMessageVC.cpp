/*
 * Runs one paged list of records, either notices or own comments, chosen by m_comments at
 * construction. The saved copy, a refresh and a load-more all end in httpDataFinish, which turns
 * the JSON into records, places them in m_recordArray and reloads the table. Server replies first
 * pass isUsableReply; what it refuses goes to requestFailed, which leaves the records alone.
 * m_isLoadHeader tells httpDataFinish where new records go, so it has to be set before that call.
 * m_isValueChange marks records not yet saved and is spent by saveJsonData when the screen
 * disappears.
 */
#include "community/ZizidoZiduraMyMessageVC.h"

#include "community/CommunityColors.h"
#include "community/CommunityTitleBar.h"
#include "community/FollowResultPopup.h"
#include "community/RefreshEdges.h"
#include "community/ZizidoZiduraMyMessageCells.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/Palette.h"
#include "platform/UserDefaults.h"
#include "text/MLEmojiLabel.h"

#include <QPushButton>

namespace {

const QString kNoticeNewestCursor = QStringLiteral("99999999999999");

} // namespace

ZizidoZiduraMyNoticeListVC::ZizidoZiduraMyNoticeListVC(bool comments, QWidget *parent)
    : QMXBaseViewController(parent), m_comments(comments)
{
    // Made here because viewDidLoad hands it to makeRefreshList.
    m_edges = new RefreshEdges([this] { loadHeaderRefresh(); }, [this] { loadFootRefresh(); }, this);
}

ZizidoZiduraMyNoticeListVC::~ZizidoZiduraMyNoticeListVC()
{
    // The request callbacks hold a bare this, so the requests go before anything else is torn
    // down.
    removeAllQMXHttpRequest();
    community::releaseRefreshList(m_edges, m_tvResult);
}

QString ZizidoZiduraMyNoticeListVC::listKey() const
{
    return m_comments ? QStringLiteral("commentList") : QStringLiteral("messageList");
}

QString ZizidoZiduraMyNoticeListVC::saveKey() const
{
    // The user id is read on each call, so each account has its own entry: for user 42 the
    // messages lie under "SaveMyMessagesJsonKey_42".
    return QStringLiteral("%1_%2").arg(m_comments ? ZizidoZiduraMyCommentVC::SaveKeyName : ZizidoZiduraMyMessageVC::SaveKeyName,
                                       Session::current().userId());
}

void ZizidoZiduraMyNoticeListVC::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar bar = CommunityTitleBar::create(this, m_comments ? QStringLiteral("我的评论") : QStringLiteral("我的消息"));
    connect(bar.back, &QPushButton::clicked, this, &ZizidoZiduraMyNoticeListVC::backAction);
    // Stays hidden: it only lends itself to mynotice::measure for working out row heights.
    m_measureLabel = new MLEmojiLabel(this);
    m_measureLabel->hide();
    m_tvResult = community::makeRefreshList(this, this, m_edges);
    ui::TableView *table = m_tvResult->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    table->setSeparatorColor(m_comments ? communitycolors::commentSeparator : communitycolors::messageSeparator);
}

void ZizidoZiduraMyNoticeListVC::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // The list is sized on the first appearance only, and is at least 100 high even if the page is
    // shorter than that below the title bar.
    if (!m_sized) {
        m_sized = true;
        const int top = ui::metrics::titleBarHeight;
        m_tvResult->setGeometry(0, top, ui::metrics::screenWidth, std::max(100, height() - top));
    }
    if (m_recordArray.isEmpty())
        restoreSavedCopy();
}

void ZizidoZiduraMyNoticeListVC::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Set once and not reset, so coming back from a profile or a thread keeps the list as it
    // stands instead of refreshing again.
    if (!m_isShow) {
        m_isShow = true;
        m_tvResult->didNoDragForLoading();
    }
}

void ZizidoZiduraMyNoticeListVC::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    saveJsonData();
}

void ZizidoZiduraMyNoticeListVC::backAction() { goBack(); }

void ZizidoZiduraMyNoticeListVC::restoreSavedCopy()
{
    // The saved object holds just the list and no "success", so its shape is checked here rather
    // than by isUsableReply.
    const QVariant saved = CommonUtil::jsonValue(platform::UserDefaults::standard().string(saveKey()));
    // A damaged copy (no object, or its list no list) is ignored as a whole.
    if (saved.metaType().id() != QMetaType::QVariantMap || saved.toMap().isEmpty()
        || saved.toMap().value(listKey()).metaType().id() != QMetaType::QVariantList)
        return;
    // Shown as the load-more of an empty list would be: it is not news, so the count stays.
    m_isLoadHeader = false;
    httpDataFinish(saved);
    // httpDataFinish has marked the list as changed. Showing the copy is no change, and without
    // this reset leaving the screen would write the same records back.
    m_isValueChange = false;
}

// Writes each record's jsonDic in list order, so that restoreSavedCopy can send the copy through
// httpDataFinish like a reply. Of 45 records, those at 0 to 19 are written.
void ZizidoZiduraMyNoticeListVC::saveJsonData()
{
    if (!m_isValueChange)
        return;
    m_isValueChange = false;
    QVariantMap object;
    if (!m_recordArray.isEmpty()) {
        QVariantList list;
        for (qsizetype i = 0; i < m_recordArray.size() && i < kSavedRecords; ++i)
            list << m_recordArray.at(i)->jsonDic;
        object.insert(listKey(), list);
    }
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setString(saveKey(), CommonUtil::jsonToString(object));
    defaults.synchronize();
}

// Both cursors take the list to be newest first. Nothing here sorts it: the order is the server's,
// kept by the way httpDataFinish joins the parts.
QString ZizidoZiduraMyNoticeListVC::refreshCursor() const
{
    return m_recordArray.isEmpty() ? QStringLiteral("0") : m_recordArray.first()->createTime;
}

QString ZizidoZiduraMyNoticeListVC::loadMoreCursor() const
{
    return m_recordArray.isEmpty() ? kNoticeNewestCursor : m_recordArray.last()->createTime;
}

void ZizidoZiduraMyNoticeListVC::loadHeaderRefresh()
{
    // The reply is placed by this flag as it stands on arrival, not by the argument given to send,
    // so it is set first.
    m_isLoadHeader = true;
    send(refreshCursor(), true);
}

void ZizidoZiduraMyNoticeListVC::loadFootRefresh()
{
    m_isLoadHeader = false;
    send(loadMoreCursor(), false);
}

// An empty list is usable too: it means there is nothing more to show, not that the request
// failed.
bool ZizidoZiduraMyNoticeListVC::isUsableReply(const QVariant &reply) const
{
    return reply.metaType().id() == QMetaType::QVariantMap && QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))
        && reply.toMap().value(listKey()).metaType().id() == QMetaType::QVariantList;
}

void ZizidoZiduraMyNoticeListVC::send(const QString &startTime, bool refresh)
{
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    const QString me = Session::current().userId();
    auto finish = [this](const QVariant &reply) {
        if (isUsableReply(reply))
            httpDataFinish(reply);
        else
            requestFailed(reply);
    };
    auto fail = [this](const QMXHttpError &) { requestFailed({}); };
    const QPointer<QMXHttpRequest> sent = m_comments ? net->talkieFindMyComments(this, me, startTime, refresh, finish, fail)
                                                     : net->talkieFindMyMessages(this, me, startTime, refresh, finish, fail);
    // Without a request object the failure is handled at once, so that the list does not stay in
    // its loading state.
    if (!sent)
        requestFailed({});
}

// Shows the server's own "msg" when the reply has one, else the general failure notice. It serves
// refresh and load-more alike, so both loading flags and both ends of the list are reset.
void ZizidoZiduraMyNoticeListVC::requestFailed(const QVariant &reply)
{
    const QString msg = QMXBaseParserJson::stringParser(reply, QStringLiteral("msg"));
    if (msg.isEmpty()) {
        httpBaseFalid();
    } else {
        dismissProgress();
        showToast(msg);
    }
    m_tvResult->bRDLoading = false;
    m_tvResult->bNDLoading = false;
    m_tvResult->headerViewFinish();
    m_tvResult->footerViewNoData();
}

// The class chosen matters later: didSelectRowAtIndexPath finds the post id by casting to these
// two types.
std::shared_ptr<ZizidoZiduraFollowEntity> ZizidoZiduraMyNoticeListVC::makeRecord(const QVariantMap &json) const
{
    std::shared_ptr<ZizidoZiduraFollowEntity> record;
    if (m_comments)
        record = std::make_shared<ZizidoZiduraMyCommentEntity>();
    else
        record = std::make_shared<ZizidoZiduraMyMessageEntity>();
    record->initWithJson(json);
    return record;
}

void ZizidoZiduraMyNoticeListVC::httpDataFinish(const QVariant &reply)
{
    // Done before the list is looked at, so a refresh that brings no new notice clears the count
    // as well. The saved copy does not get here, as it comes in with m_isLoadHeader false.
    if (!m_comments && m_isLoadHeader) {
        // The notices were read: the me tab and the board drop their count.
        zizidozidura::put(zizidozidura::CleanMyTabMsgNum, true);
        zizidozidura::remove(zizidozidura::MyTabMsgNum);
    }
    QList<std::shared_ptr<ZizidoZiduraFollowEntity>> records;
    // Entries that are not objects are skipped and do not count towards the size compared below.
    for (const QVariant &v : QMXBaseParserJson::arrayParser(reply, listKey()))
        if (v.metaType().id() == QMetaType::QVariantMap)
            records << makeRecord(v.toMap());
    if (!records.isEmpty()) {
        m_isValueChange = true;
        if (m_isLoadHeader) {
            // With this many new records there may be more between them and the old ones. Keeping
            // the old ones could leave a gap that load-more, which starts from the last record,
            // would not fill. So 5 new records on 20 give 25, while 20 new ones on 25 leave just
            // those 20.
            if (records.size() >= kSavedRecords)
                m_recordArray.clear();
            m_recordArray = records + m_recordArray;
        } else {
            m_recordArray += records;
        }
    }
    m_tvResult->bRDLoading = false;
    m_tvResult->bNDLoading = false;
    // A load-more that brought nothing ends like a refresh, with the footer set to no data.
    if (!m_isLoadHeader && !records.isEmpty()) {
        m_tvResult->footerViewFinish();
    } else {
        m_tvResult->headerViewFinish();
        m_tvResult->footerViewNoData();
    }
    m_tvResult->reloadData();
}

// ---- the table ----------------------------------------------------------------------------------

qreal ZizidoZiduraMyNoticeListVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_recordArray.size())
        return 0;
    return mynotice::measure(*m_recordArray[indexPath.row], m_comments, m_measureLabel);
}

ui::TableViewCell *ZizidoZiduraMyNoticeListVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                   const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_recordArray.size()) {
        // A plain cell under its own identifier, so that it can't be dequeued below and cast to
        // NoticeCell.
        ui::TableViewCell *temp = tableView->dequeueReusableCell(QStringLiteral("tempCell"));
        return temp ? temp : new ui::TableViewCell(QStringLiteral("tempCell"));
    }
    ZizidoZiduraFollowEntity &item = *m_recordArray[indexPath.row];
    // The identifier and show() need a measured record, and this doesn't rely on the height having
    // been asked for first. A record already measured is not measured again.
    mynotice::measure(item, m_comments, m_measureLabel);
    const QString identifier = mynotice::cellIdentifier(item, m_comments);
    auto *cell = static_cast<mynotice::NoticeCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new mynotice::NoticeCell(identifier, m_comments);
    cell->show(item);
    return cell;
}

void ZizidoZiduraMyNoticeListVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row < 0 || indexPath.row >= m_recordArray.size())
        return;
    const ZizidoZiduraFollowEntity &item = *m_recordArray.at(indexPath.row);
    // Asks for the same identifier that picked the row's cell, so the tap fits what the row shows.
    if (mynotice::cellIdentifier(item, m_comments) == mynotice::MessageFollowCell) {
        if (!followlook::isUserId(item.userId))
            return;
        // The next screen gets its user through this shared key, so it is put before the page
        // opens.
        zizidozidura::put(zizidozidura::PlazaUserId, item.userId);
        pageToNotOnlyOnePageWithName(ProfileScreen);
        return;
    }
    // Each of the two record types has its own squareId, hence the casts.
    const auto *message = dynamic_cast<const ZizidoZiduraMyMessageEntity *>(&item);
    const auto *comment = dynamic_cast<const ZizidoZiduraMyCommentEntity *>(&item);
    const QString squareId = message ? message->squareId : comment ? comment->squareId : QString();
    // Only a post id opens the thread.
    if (!followlook::isUserId(squareId))
        return;
    zizidozidura::put(zizidozidura::PlazaDetailId, squareId);
    pageToNotOnlyOnePageWithName(DetailScreen);
}
