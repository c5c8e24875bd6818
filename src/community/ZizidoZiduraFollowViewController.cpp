/*
 * Shows the follow feed, pages through it by createTime and keeps its first items between visits.
 * On appearing, an empty feed is filled from the saved copy or, failing that, by a refresh. Server
 * replies and the saved copy both end in httpDataFinish, which reads m_isLoadHeader to choose
 * between the front and the back of the feed, so the flag has to be set before it runs.
 * m_refreshTimes picks the cursor and decides whether a reply replaces the rows. m_isValueChange
 * marks a feed that differs from the saved copy and is written when the screen disappears.
 */
#include "community/ZizidoZiduraFollowViewController.h"

#include "community/CommunityTitleBar.h"
#include "community/RefreshEdges.h"
#include "community/ZizidoZiduraFollowCell.h"
#include "community/ZizidoZiduraViewController.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/UserDefaults.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXTabBarController.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kMsgParams = QStringLiteral("msg_params");
const QColor kRefreshBackground(247, 247, 247);

// A reply that can be shown: "success" true and "list" a list (an empty one is an empty page).
bool isFeedReply(const QVariant &reply)
{
    // A missing "list" reads as an invalid variant and fails the type test, so {"success":true}
    // alone is refused while the same object with an empty list passes.
    return reply.metaType().id() == QMetaType::QVariantMap && QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))
        && reply.toMap().value(QStringLiteral("list")).metaType().id() == QMetaType::QVariantList;
}

} // namespace

ZizidoZiduraFollowViewController::ZizidoZiduraFollowViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    // The table's header and footer events go to this helper, which calls back into the two load
    // methods.
    m_edges = new RefreshEdges([this] { loadHeaderRefresh(); }, [this] { loadFootRefresh(); }, this);
}

ZizidoZiduraFollowViewController::~ZizidoZiduraFollowViewController()
{
    // The helper and the requests hold callbacks that use this object and the list, so both are
    // stopped before the list is deleted. The delegate is cleared first so that the dying list
    // cannot call into a controller that is itself being destroyed.
    m_edges->stop();
    removeAllQMXHttpRequest();
    if (m_tvResult) {
        m_tvResult->setRefreshTableViewDelegate(nullptr);
        delete m_tvResult;
        m_tvResult = nullptr;
    }
}

QString ZizidoZiduraFollowViewController::saveKey() const
{
    // The user id is read on each call, so accounts sharing a device keep separate copies: user 42
    // gets "SaveFollowJsonKey_42".
    return QStringLiteral("%1_%2").arg(SaveKey, Session::current().userId());
}

QString ZizidoZiduraFollowViewController::lastTimeKey() const
{
    return QStringLiteral("%1_%2").arg(LastTimeKey, Session::current().userId());
}

void ZizidoZiduraFollowViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar title = CommunityTitleBar::create(this, QStringLiteral("关注"));
    connect(title.back, &QPushButton::clicked, this, &ZizidoZiduraFollowViewController::backAction);
    // This label stays hidden; the row methods use it only to measure text.
    m_measureLabel = new MLEmojiLabel(this);
    m_measureLabel->hide();
    // The height of 100 is provisional; layoutList sets the real one when the screen first
    // appears.
    m_tvResult = new QMXRefreshTableView(QRect(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, 100),
                                         QMXRefreshTableView::HeaderAndFooter, this);
    m_tvResult->setObjectName(QStringLiteral("tvResult"));
    m_tvResult->setRefreshTableViewDelegate(this);
    m_edges->setList(m_tvResult);
    ui::TableView *table = m_tvResult->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setSeparatorColor(ui::colors::clear);
    table->setBackgroundColor(ui::colors::white);
    table->setAlwaysBounceVertical(true);
    if (QWidget *header = m_tvResult->headerView())
        community::setScreenBackground(header, kRefreshBackground);
    if (QWidget *footer = m_tvResult->footerView())
        community::setScreenBackground(footer, kRefreshBackground);
    auto *empty = new QLabel(QStringLiteral("你关注的人还没有动态，\n去广场看看，关注感兴趣的人吧"), this);
    empty->setObjectName(QStringLiteral("noDataView"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setFont(ui::systemFont(14));
    QPalette palette = empty->palette();
    palette.setColor(QPalette::WindowText, ui::colors::textHint);
    empty->setPalette(palette);
    // The hint lies over the list, so it lets touches through; otherwise it would block the pull
    // that refreshes an empty feed.
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty->hide();
    m_noDataView = empty;
}

void ZizidoZiduraFollowViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Layout waits for the first appearance. Until this flag is set resizeEvent leaves the widgets
    // alone, which matters because a resize can arrive before viewDidLoad has created them.
    if (!m_sized) {
        m_sized = true;
        layoutList();
    }
}

void ZizidoZiduraFollowViewController::layoutList()
{
    const int top = ui::metrics::titleBarHeight;
    m_tvResult->setGeometry(0, top, ui::metrics::screenWidth, std::max(100, height() - top));
    m_noDataView->setGeometry(0, top + 80, ui::metrics::screenWidth, 60);
}

void ZizidoZiduraFollowViewController::resizeEvent(QResizeEvent *event)
{
    QMXBaseViewController::resizeEvent(event);
    if (m_sized)
        layoutList();
}

void ZizidoZiduraFollowViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // A feed that already has rows is left as it is when the user comes back to the tab.
    if (m_recordArray.isEmpty()) {
        const QVariant saved = CommonUtil::jsonValue(platform::UserDefaults::standard().string(saveKey()));
        const QVariantMap object = saved.toMap();
        // saveJsonData writes an object without "list" for an empty feed; that fails here and
        // leads to a refresh.
        const bool usable = saved.metaType().id() == QMetaType::QVariantMap && !object.isEmpty()
                         && object.value(QStringLiteral("list")).metaType().id() == QMetaType::QVariantList;
        if (usable) {
            QVariantMap reply = object;
            reply.insert(QStringLiteral("success"), true);
            // The saved copy goes to the front like a refresh reply, but m_refreshTimes is not
            // raised. The next refresh is therefore still counted as the first, asks from "0" and
            // replaces these rows.
            m_isLoadHeader = true;
            httpDataFinish(reply);
            // httpDataFinish has just marked the feed as changed; rows that came from the saved
            // copy need not be written back.
            m_isValueChange = false;
        } else {
            selfAuroRefresh();
        }
    }
    const QVariant change = zizidozidura::value(zizidozidura::FollowChange);
    if (change.isValid()) {
        // The notice is removed as soon as it is read, whatever its value, so one change causes
        // one reload and not one at each appearance.
        zizidozidura::remove(zizidozidura::FollowChange);
        if (change.toBool()) {
            m_isValueChange = true;
            m_noDataView->hide();
            // Back at 0, the next refresh counts as the first: it sends "0" and its reply replaces
            // rows that may belong to users no longer followed.
            m_refreshTimes = 0;
            selfAuroRefresh();
        }
    }
    m_isShow = true;
}

void ZizidoZiduraFollowViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    saveJsonData();
}

void ZizidoZiduraFollowViewController::saveJsonData()
{
    // Without a change the stored text is already current, and the write is saved.
    if (!m_isValueChange)
        return;
    m_isValueChange = false;
    QVariantMap object;
    if (!m_recordArray.isEmpty()) {
        QVariantList list;
        // The items' source objects are stored, so loading them goes through the same initWithJson
        // as a server reply. Of 45 rows only the first 20 are written.
        for (qsizetype i = 0; i < m_recordArray.size() && i < kSavedItems; ++i)
            list << m_recordArray.at(i)->jsonDic;
        object.insert(QStringLiteral("list"), list);
    }
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setString(saveKey(), CommonUtil::jsonToString(object));
    defaults.synchronize();
}

void ZizidoZiduraFollowViewController::selfAuroRefresh()
{
    // As a public slot this can be called before viewDidLoad has made the list.
    if (!m_tvResult)
        return;
    m_tvResult->tableView()->setContentOffset(QPointF(0, 0));
    m_tvResult->didNoDragForLoading();
}

void ZizidoZiduraFollowViewController::backAction() { goBack(); }

// loadHeaderRefresh raises the count before asking for the cursor, so the first refresh sees 1 and
// sends "0", and the second sees 2 and sends the createTime of the top row. An empty feed sends
// "0" at any count.
QString ZizidoZiduraFollowViewController::refreshCursor() const
{
    // The first refresh (and the first after the follow list changed) asks for everything.
    return !m_recordArray.isEmpty() && m_refreshTimes > 1 ? m_recordArray.first()->createTime : QStringLiteral("0");
}

QString ZizidoZiduraFollowViewController::loadMoreCursor() const
{
    // An empty feed has no oldest item, so a row of nines serves as the upper bound.
    return m_recordArray.isEmpty() ? QStringLiteral("99999999999999") : m_recordArray.last()->createTime;
}

void ZizidoZiduraFollowViewController::loadHeaderRefresh()
{
    // The count must go up before refreshCursor reads it; refreshFailed takes it back, so a retry
    // after a failed first refresh still counts as the first.
    ++m_refreshTimes;
    m_isLoadHeader = true;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieFindHomeList(
        this, Session::current().userId(), refreshCursor(), true,
        [this](const QVariant &reply) {
            if (isFeedReply(reply))
                httpDataFinish(reply);
            else
                refreshFailed();
        },
        [this](const QMXHttpError &) { refreshFailed(); });
    // Without a request object there is no reply to wait for, so the loading state is ended here.
    if (!sent)
        refreshFailed();
}

void ZizidoZiduraFollowViewController::loadFootRefresh()
{
    // Makes httpDataFinish append the reply. The refresh count is left alone, as a load-more has
    // no part in choosing the refresh cursor.
    m_isLoadHeader = false;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieFindHomeList(
        this, Session::current().userId(), loadMoreCursor(), false,
        [this](const QVariant &reply) {
            if (isFeedReply(reply))
                httpDataFinish(reply);
            else
                loadMoreFailed();
        },
        [this](const QMXHttpError &) { loadMoreFailed(); });
    if (!sent)
        loadMoreFailed();
}

void ZizidoZiduraFollowViewController::refreshFailed()
{
    // viewDidAppear can set the count to 0 while a refresh is under way; the lower bound keeps a
    // failure of that refresh from making it -1.
    m_refreshTimes = std::max(0, m_refreshTimes - 1);
    httpBaseFalid();
    m_tvResult->bRDLoading = false;
    m_tvResult->headerViewFinish();
}

void ZizidoZiduraFollowViewController::loadMoreFailed()
{
    // The rows stay as they are; only the footer's loading state ends.
    httpBaseFalid();
    m_tvResult->bNDLoading = false;
    m_tvResult->footerViewNoData();
}

void ZizidoZiduraFollowViewController::clearBadge()
{
    // The screen may have no tab controller above it; the stored count is removed in either case.
    if (QMXTabBarController *tabs = qmxTabBarController(this)) {
        const QList<QMXTabBarItem *> items = tabs->tabBarView()->items();
        if (!items.isEmpty())
            items.first()->setBadgeValue(QString());
    }
    zizidozidura::remove(zizidozidura::FollowNewNum);
}

void ZizidoZiduraFollowViewController::httpDataFinish(const QVariant &reply)
{
    if (m_isLoadHeader)
        clearBadge();
    QList<std::shared_ptr<ZizidoZiduraFollowEntity>> items;
    for (const QVariant &v : QMXBaseParserJson::arrayParser(reply, QStringLiteral("list"))) {
        // An entry that is not an object is dropped alone and the rest of the page is kept.
        if (v.metaType().id() != QMetaType::QVariantMap)
            continue;
        auto item = std::make_shared<ZizidoZiduraFollowEntity>();
        item->initWithJson(v.toMap());
        items << item;
    }
    // An empty page changes neither the rows nor the stored newest time, and does not mark the
    // feed for saving.
    if (!items.isEmpty()) {
        m_isValueChange = true;
        if (m_isLoadHeader) {
            // A reply of 20 or more may not reach back to the rows shown, and joining the two
            // could hide a gap; a first refresh asked from "0" and would repeat rows. With 30
            // rows, a later reply of 5 gives 35, while one of 20 leaves just those 20.
            if (items.size() >= kSavedItems || m_refreshTimes <= 1)
                m_recordArray.clear();
            m_recordArray = items + m_recordArray;
            platform::UserDefaults &defaults = platform::UserDefaults::standard();
            defaults.setString(lastTimeKey(), m_recordArray.first()->createTime);
            defaults.synchronize();
        } else {
            m_recordArray += items;
        }
    }
    // True only for a load-more that brought items. A refresh, or a load-more that came back
    // empty, takes the other path.
    endLoading(!m_isLoadHeader && !items.isEmpty());
    m_tvResult->reloadData();
}

void ZizidoZiduraFollowViewController::endLoading(bool more)
{
    m_tvResult->bRDLoading = false;
    m_tvResult->bNDLoading = false;
    // Items have just been appended here, so the empty hint needs no update.
    if (more) {
        m_tvResult->footerViewFinish();
        return;
    }
    m_tvResult->headerViewFinish();
    m_tvResult->footerViewNoData();
    m_noDataView->setVisible(m_recordArray.isEmpty());
}

// Only a positive JSON number counts: {"squareId":123} gives 123, while "123" as text, -5, a
// missing key or text that is no object give 0, which callers read as no post.
qint64 ZizidoZiduraFollowViewController::squareIdOfParams(const QString &params)
{
    const QVariant object = CommonUtil::jsonValue(params);
    if (object.metaType().id() != QMetaType::QVariantMap)
        return 0;
    const QVariant id = object.toMap().value(QStringLiteral("squareId"));
    const int type = id.metaType().id();
    const bool numeric = type == QMetaType::LongLong || type == QMetaType::ULongLong || type == QMetaType::Int
                      || type == QMetaType::UInt || type == QMetaType::Double;
    if (!numeric)
        return 0;
    const qint64 n = id.toLongLong();
    return n > 0 ? n : 0;
}

// ---- the table ----------------------------------------------------------------------------------

qreal ZizidoZiduraFollowViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // Rows outside the feed take no space.
    if (indexPath.row < 0 || indexPath.row >= m_recordArray.size())
        return 0;
    return followfeed::measure(*m_recordArray[indexPath.row], m_measureLabel);
}

ui::TableViewCell *ZizidoZiduraFollowViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                         const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_recordArray.size()) {
        // The table needs a cell even for a row outside the feed, so it gets a blank one under an
        // identifier of its own.
        ui::TableViewCell *temp = tableView->dequeueReusableCell(QStringLiteral("tempCell"));
        return temp ? temp : new ui::TableViewCell(QStringLiteral("tempCell"));
    }
    ZizidoZiduraFollowEntity &item = *m_recordArray[indexPath.row];
    // Measured again so that the cell does not depend on its height having been asked for first.
    followfeed::measure(item, m_measureLabel);
    const QString identifier = followfeed::cellIdentifier(item);
    // The cast holds because cells under these identifiers are created only as FollowCell; keep
    // "tempCell" apart from them.
    auto *cell = static_cast<followfeed::FollowCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new followfeed::FollowCell(identifier);
    cell->show(item);
    return cell;
}

void ZizidoZiduraFollowViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row < 0 || indexPath.row >= m_recordArray.size())
        return;
    const ZizidoZiduraFollowEntity &item = *m_recordArray.at(indexPath.row);
    if (item.type == 3) {
        if (item.followUserId.isEmpty())
            return;
        // The user id travels through the shared store, so it is put there before the profile
        // opens.
        zizidozidura::put(zizidozidura::PlazaUserId, item.followUserId);
        pageToNotOnlyOnePageWithName(ProfileScreen);
        return;
    }
    // The thread is opened only for parameters that name a post.
    if (squareIdOfParams(item.params) == 0)
        return;
    putValueToParamDictionary(kMsgParams, item.params, kMsgParams);
    pageToNotOnlyOnePageWithName(DetailScreen);
}

void ZizidoZiduraFollowViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Ends in loadHeaderRefresh through the callback given in the constructor; the footer works
    // the same way with loadFootRefresh.
    m_edges->headerTriggered();
}

bool ZizidoZiduraFollowViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_edges->headerLoading();
}

void ZizidoZiduraFollowViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_edges->footerTriggered(footer);
}

bool ZizidoZiduraFollowViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_edges->footerLoading();
}

void ZizidoZiduraFollowViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Scrolling is reported to this delegate, so it has to be handed on to the refresh list.
    m_tvResult->scrollViewDidScroll(scrollView);
}

void ZizidoZiduraFollowViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvResult->scrollViewDidEndDragging(scrollView, willDecelerate);
}
