/*
 * Runs a feed of posts with their likes and comments: it shows stored rows first, refreshes from
 * the server at the top, loads older posts at the bottom and handles the taps inside a row. A
 * refresh writes the reply to the store and reads the list back from there, while a load of older
 * posts writes to the store and also appends to m_posts directly. Likes and comments are joined to
 * posts by msgId. m_reqCode selects the store query and decides whether section 0 is an entry row.
 * Cells are wired once and refilled often, so handlers look up their post at the moment of the
 * tap.
 */
#include "friends/NewFriendBaseView.h"

#include "core/QMXBaseViewController.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "friends/FriendsPalette.h"
#include "friends/NewFriendCells.h"
#include "friends/NewFriendSQL.h"
#include "market/KeyboardDB.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"
#include "text/MLEmojiLabelClickView.h"
#include "text/SendMsgAndFaceView.h"
#include "text/WebLink.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "toolkit/ZizidoZiduraShowAllPicture.h"
#include "voice/QMXVoicePlayView.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace {

using namespace newfriendcells;

// Gives null both when no widget has the tag and when the widget is of another type, so a caller
// can skip a part the cell does not have.
template <typename T>
T *feedTagged(QWidget *root, int tag)
{
    return qobject_cast<T *>(ui::viewWithTag(root, tag));
}

// A missing key or a value of another type becomes an empty list, which lets the callers loop
// without a check of their own.
QVariantList feedList(const QVariantMap &reply, const char *key)
{
    const QVariant v = reply.value(QLatin1String(key));
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

// Only objects are entries; anything else in a list is skipped.
int feedCount(const QVariantMap &reply)
{
    // Adds up the raw lengths of the six lists, before any element is checked: 20 posts, 3 likes
    // and 1 deleted comment give 24. The parsers use the sum to decide on a transaction, and their
    // callers use it to tell whether the reply brought anything.
    int n = 0;
    for (const char *key : {"circleList", "goodList", "reviewList", "delGoodList", "delReviewList", "delCircleList"})
        n += int(feedList(reply, key).size());
    return n;
}

// A deleted post's id as the server sends it: any scalar, written as its text.
QString feedIdText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Double: {
        // QString::number on a double keeps six significant digits, so 1234567 would become
        // "1.23457e+06" and match no stored id. Whole numbers below 1e15 therefore go through an
        // integer first.
        const double d = v.toDouble();
        return d == std::floor(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return v.toString();
    // Lists, objects and null have no id text; removeListed skips the empty result.
    default:
        return {};
    }
}

bool isObject(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

} // namespace

NewFriendBaseView::NewFriendBaseView(const QRect &frame, QWidget *parent) : NewFriendBaseView(frame, parent, true)
{
}

NewFriendBaseView::NewFriendBaseView(const QRect &frame, QWidget *parent, bool makeList) : QMXBaseView(frame, parent)
{
    setObjectName(QStringLiteral("NewFriendBaseView"));
    // A subclass makes its own list (in its mode) and then calls initFriendView().
    if (makeList) {
        initFriendViewForTableView();
        initFriendView();
    }
}

NewFriendBaseView::~NewFriendBaseView()
{
    // The observers registered in viewDidApper and the bar's send callback capture this view, so
    // they are taken away before it is gone.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_inputBar) {
        m_inputBar->setDelegate({});
        platform::NotificationCenter::defaultCenter().removeObserver(m_inputBar);
    }
    // The table is a child widget and is destroyed after this destructor has run, so it must not
    // keep this view as its data source or delegate.
    if (ui::TableView *table = tableView()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

// Has to run before initFriendView, which uses m_tvFriend without a check.
void NewFriendBaseView::initFriendViewForTableView()
{
    m_tvFriend = new QMXRefreshTableView(QRect(QPoint(0, 0), size()), QMXRefreshTableView::HeaderAndFooter, this);
    m_tvFriend->tableView()->setBackgroundColor(ui::colors::white);
}

void NewFriendBaseView::initFriendView()
{
    // Read once here. The id selects the user's rows in every store call and decides in
    // fillPostCell whether a post is the user's own.
    m_phoneUserId = Session::current().userId();
    m_tvFriend->setRefreshTableViewDelegate(this);
    ui::TableView *table = m_tvFriend->tableView();
    table->setSeparatorColor(friends::colors::feedSeparator);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setAllowsSelection(false);
    m_tvFriend->bDragDir = true;
    // The bar starts just below the visible area, at y equal to the view's height, and hidden;
    // resizeEvent moves it back there when the height changes.
    m_inputBar = new SendMsgAndFaceView(QRect(0, height(), width(), 48), this);
    m_inputBar->setIsOutOfBottom(true);
    m_inputBar->setMonitorInputStock(true);
    m_inputBar->setShowType(1);
    m_inputBar->hide();
    SendMsgAndFaceViewDelegate bar;
    bar.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        btnSendMsgOnClick(text, isVoice, length);
    };
    m_inputBar->setDelegate(std::move(bar));
}

void NewFriendBaseView::resizeEvent(QResizeEvent *event)
{
    QMXBaseView::resizeEvent(event);
    // A resize can arrive before the list and the bar are made, for instance while a subclass is
    // still being built, hence the two checks.
    if (m_tvFriend)
        m_tvFriend->setGeometry(m_tvFriend->x(), m_tvFriend->y(), width(), height());
    if (m_inputBar)
        m_inputBar->move(0, height());
}

bool NewFriendBaseView::event(QEvent *event)
{
    // Moving into a superview looks the host up at once.
    if (event->type() == QEvent::ParentChange) {
        // The screen found earlier may belong to the old parent, so the cached one is dropped
        // before the new search.
        m_host = nullptr;
        host();
    }
    return QMXBaseView::event(event);
}

QMXBaseViewController *NewFriendBaseView::host()
{
    // Walks up from the parent to the nearest screen and keeps the result. It is null as long as
    // no ancestor is a screen, which callers have to test for.
    if (m_host)
        return m_host;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *screen = qobject_cast<QMXBaseViewController *>(w)) {
            m_host = screen;
            break;
        }
    return m_host;
}

// ---- appearance -------------------------------------------------------------------------------

void NewFriendBaseView::viewDidApper()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    m_inputBar->addKeyboardObserver();
    // Removing before adding keeps a single registration even if the view appears twice without
    // disappearing in between; otherwise each notification would be handled twice.
    center.removeObserver(m_inputBar, DragBackBegan);
    center.addObserver(m_inputBar, DragBackBegan, [bar = QPointer<SendMsgAndFaceView>(m_inputBar)](const auto &) {
        if (bar)
            bar->hideFaceViewAndKeyboard();
    });
    center.removeObserver(this, SendMsgAndFaceHideEndNotification);
    center.removeObserver(this, SendMsgAndFaceDidChangeFrameNotification);
    center.addObserver(this, SendMsgAndFaceHideEndNotification, [this](const platform::Notification &n) {
        // Only this view's own bar closing clears its comment.
        const QObject *bar = n.userInfo.value(SendMsgAndFaceViewKey).value<QObject *>();
        // A notification that names no bar is accepted as well; one that names another view's bar
        // is ignored.
        if (!bar || bar == m_inputBar)
            clearMsgData();
    });
    center.addObserver(this, SendMsgAndFaceDidChangeFrameNotification, [this](const platform::Notification &n) {
        sendMsgAndFaceViewFrameChange(n.userInfo.value(SendMsgAndFaceViewKey).value<QObject *>(),
                                      n.userInfo.value(SendMsgAndFaceFrameEndUserInfoKey).toRect());
    });
    // The store is read on the first appearance only. Coming back to the view keeps the posts and
    // pages already in m_posts.
    if (!m_firstRead) {
        m_firstRead = true;
        loadSQLMessageDataWithCreateTime(NewestCursor);
    }
    // The badge and the automatic refresh below belong to the whole feed; the other modes are done
    // at this point.
    if (m_reqCode != WholeFeed)
        return;
    QMXBaseViewController *screen = host();
    if (!screen)
        return;
    // parserJsonForAllTag sets this flag in the friends-only mode. It clears the badge here and is
    // removed at once so that it acts a single time; the reloaded row is the entry row that shows
    // the badge.
    if (screen->getValueFromModelDictionary(FriendNewMsgParam, FriendNewMsgParamForCleanNew).toBool()) {
        m_hasSendCount = 0;
        screen->removeParamFromModelDictionary(FriendNewMsgParam, FriendNewMsgParamForCleanNew);
        tableView()->reloadRows({ui::IndexPath{0, 0}});
    }
    const QVariant refresh = screen->getValueFromModelDictionary(RefreshHeader, RefreshHeader);
    // A stored true refreshes in any case, a stored false only when the list is empty, and no
    // stored value behaves like false. The value is removed after use, so the next appearance does
    // not refresh again because of it.
    if (refresh.isValid()) {
        if (refresh.toBool() || m_posts.isEmpty())
            didNoDragForLoading();
        screen->removeParamFromModelDictionary(RefreshHeader, RefreshHeader);
    } else if (m_posts.isEmpty()) {
        didNoDragForLoading();
    }
}

// Takes back what viewDidApper registered. The destructor covers the case that the view is freed
// without this call.
void NewFriendBaseView::viewWillDisappear()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    m_inputBar->hideFaceViewAndKeyboard();
    m_inputBar->removeKeyboardObserver();
    center.removeObserver(m_inputBar, DragBackBegan);
    center.removeObserver(this, SendMsgAndFaceHideEndNotification);
    center.removeObserver(this, SendMsgAndFaceDidChangeFrameNotification);
}

void NewFriendBaseView::didNoDragForLoading()
{
    m_tvFriend->didNoDragForLoading();
}

// ---- store ------------------------------------------------------------------------------------

bool NewFriendBaseView::beginStoreTransaction()
{
    return NewFriendSQL::beginTransaction();
}

bool NewFriendBaseView::commitStore()
{
    return NewFriendSQL::commit();
}

void NewFriendBaseView::loadSQLMessageDataWithCreateTime(const QString &)
{
    // With a mode none of the cases knows, the result stays empty and the list is reloaded
    // unchanged.
    NewFriendSQL::Result r;
    switch (m_reqCode) {
    case WholeFeed:
        r = NewFriendSQL::queryFrMsgWithUserId(m_phoneUserId, QStringLiteral("20"));
        break;
    case FriendsOnly:
        r = NewFriendSQL::queryFrMsgForFriendWithUserId(m_phoneUserId, QStringLiteral("20"));
        break;
    case OneUser:
        r = NewFriendSQL::queryFrMsgForMeWithUserId(m_userId, m_phoneUserId, QStringLiteral("20"));
        break;
    default:
        break;
    }
    // The rows are appended, not replaced, so a caller that wants a fresh list clears m_posts
    // first, as headerHttpFinish does.
    if (r.infos && !r.infos->isEmpty()) {
        m_posts.append(*r.infos);
        // A query that returned no comments or likes is treated as one with empty maps, so each
        // post still passes through the same three calls.
        const FriendMsgNewEntityMap comments = r.comments.value_or(FriendMsgNewEntityMap());
        const FriendMsgNewEntityMap goods = r.goods.value_or(FriendMsgNewEntityMap());
        for (const FriendMsgNewEntityPtr &post : std::as_const(m_posts)) {
            post->addCommentItemWithDictionary(comments);
            post->addGoodItemWithDictionary(goods);
            post->createGoodHtmlString();
        }
    }
    // Separator lines are switched off while there are no posts, so an empty table shows none.
    tableView()->setSeparatorStyle(m_posts.isEmpty() ? ui::TableView::SeparatorStyle::None
                                                     : ui::TableView::SeparatorStyle::SingleLine);
    m_tvFriend->reloadData();
}

void NewFriendBaseView::attachMaps()
{
    // Goes through the whole list, not just the posts added last, because a reply can bring likes
    // or comments for a post of an earlier page.
    for (const FriendMsgNewEntityPtr &post : std::as_const(m_posts)) {
        // Determined from this reply's maps alone, so posts it does not mention keep their
        // measured height and need no new layout.
        const bool changed = m_commentMap.contains(post->msgId) || m_goodMap.contains(post->msgId);
        post->addCommentItemWithDictionary(m_commentMap);
        post->addGoodItemWithDictionary(m_goodMap);
        post->createGoodHtmlString();
        // New likes or comments change the row: measure it again.
        if (changed)
            post->rowHeight = 0;
    }
}

// ---- refresh ----------------------------------------------------------------------------------

void NewFriendBaseView::requestHeaderData()
{
    // The first post is the newest one shown, and its createTime tells the server where the list
    // stands; "0" is sent when there is no post yet.
    const QString cursor = m_posts.isEmpty() ? QStringLiteral("0") : m_posts.constFirst()->createTime;
    m_headerRequest = NetWorkManage::shareSingleNetWork()->newFriendFindMyFriendsCircleList(
        this, m_userId, cursor, QString::number(m_reqCode), [this](const QVariant &reply) { headerHttpFinish(reply); },
        [this](const QMXHttpError &) { headerHttpFalid(); });
    // Without a handle no reply is expected, so the failure path runs here and ends the header's
    // loading state.
    if (!m_headerRequest)
        headerHttpFalid();
}

int NewFriendBaseView::parserJsonForAllTag(const QVariant &reply)
{
    if (!isObject(reply))
        return 0;
    const QVariantMap map = reply.toMap();
    const int count = feedCount(map);
    // The threshold is tested first, so a small reply never opens a transaction. If opening one
    // fails, the rows are still written one by one and the commit below is skipped.
    const bool transaction = count >= TransactionThreshold && beginStoreTransaction();
    for (const QVariant &v : feedList(map, "circleList"))
        if (isObject(v))
            NewFriendSQL::insertFrMsgInfoWithUserId(m_phoneUserId, *m_parser.parserJson(v));
    for (const QVariant &v : feedList(map, "goodList"))
        if (isObject(v))
            NewFriendSQL::insertFrMsgGoodWithUserId(m_phoneUserId, *m_parser.parserGoodJson(v));
    // Deletions follow the insertions of the same kind. A like that the reply both adds and
    // deletes therefore ends up deleted, and the same holds for comments and posts.
    removeListed(map, "delGoodList");
    for (const QVariant &v : feedList(map, "reviewList"))
        if (isObject(v)) {
            FriendMsgNewEntityPtr comment = m_parser.parserCommentJson(v);
            FriendMsgNewEntityParser::frMsgFormatCommentData(comment.get());
            NewFriendSQL::insertFrMsgCommentWithUserId(m_phoneUserId, *comment);
        }
    removeListed(map, "delReviewList");
    removeListed(map, "delCircleList");
    if (transaction)
        commitStore();
    // Tells the whole feed that the friends' posts have been fetched; its viewDidApper reads the
    // flag and sets the badge to zero.
    if (m_reqCode == FriendsOnly)
        if (QMXBaseViewController *screen = host())
            screen->putValueToParamDictionary(FriendNewMsgParam, true, FriendNewMsgParamForCleanNew);
    // The raw count, not the number of rows written. Zero tells headerHttpFinish that the store
    // need not be read again.
    return count;
}

void NewFriendBaseView::removeListed(const QVariantMap &reply, const char *list)
{
    const QLatin1String key(list);
    for (const QVariant &v : feedList(reply, list)) {
        // Deleted posts arrive as bare ids, while deleted likes and comments arrive as objects
        // that go through the parser. The object test must therefore come after this branch, or
        // every post id would be skipped.
        if (key == QLatin1String("delCircleList")) {
            // Posts go by id, any scalar.
            FriendMsgNewEntity post;
            post.msgId = feedIdText(v);
            if (!post.msgId.isEmpty())
                NewFriendSQL::deleteFrMsgInfo(post, m_phoneUserId);
        } else if (!isObject(v)) {
            continue;
        } else if (key == QLatin1String("delGoodList")) {
            NewFriendSQL::deleteFrMsgGood(*m_parser.parserGoodJson(v), m_phoneUserId);
        } else {
            NewFriendSQL::deleteFrMsgComment(*m_parser.parserCommentJson(v), m_phoneUserId);
        }
    }
}

void NewFriendBaseView::headerHttpFinish(const QVariant &reply)
{
    m_headerRequest = nullptr;
    const int applied = parserJsonForAllTag(reply);
    // Reset on every reply: one that is no object, or has no "hasSendCount", sets the badge number
    // to 0.
    m_hasSendCount = isObject(reply) ? reply.toMap().value(QStringLiteral("hasSendCount")).toInt() : 0;
    m_tvFriend->headerViewFinish();
    // The list is rebuilt from the store only if the reply held something. Pages loaded at the
    // bottom are dropped then, and the list is again what the store query returns. A reply with
    // nothing in it leaves list and scroll content alone.
    if (applied != 0) {
        m_posts.clear();
        loadSQLMessageDataWithCreateTime(NewestCursor);
    }
    // The answer is optional for a screen: the cast gives null for one that does not implement
    // NewFriendBaseViewHost, and also when there is no host at all.
    if (auto *answer = dynamic_cast<NewFriendBaseViewHost *>(host()))
        answer->resultCount(int(m_posts.size()));
}

// The header has to be finished on failure too, and the posts already shown stay as they are.
void NewFriendBaseView::headerHttpFalid()
{
    m_headerRequest = nullptr;
    if (QMXBaseViewController *screen = host())
        screen->httpBaseFalid();
    m_tvFriend->headerViewFinish();
}

// ---- load more --------------------------------------------------------------------------------

void NewFriendBaseView::requestFooterData()
{
    // Older posts are asked for relative to the last one shown, so with an empty list there is
    // nothing to ask for.
    if (m_posts.isEmpty()) {
        m_tvFriend->footerViewNoData();
        return;
    }
    // The cursor is the createTime of the last post in the list, which is why appended posts must
    // keep the server's order. An empty time is sent as "0".
    const QString last = m_posts.constLast()->createTime;
    m_footerRequest = NetWorkManage::shareSingleNetWork()->newFriendFindMyFriendsCircleMoreList(
        this, m_userId, last.isEmpty() ? QStringLiteral("0") : last, QString::number(m_reqCode),
        [this](const QVariant &reply) { moreListFinish(reply); }, [this](const QMXHttpError &) { moreListFalid(); });
    if (!m_footerRequest)
        moreListFalid();
}

int NewFriendBaseView::parserJsonForMoreList(const QVariant &reply)
{
    if (!isObject(reply))
        return 0;
    // The maps hold the likes and comments of this reply alone. Entries left from the page before
    // would be attached to their posts a second time by attachMaps.
    m_commentMap.clear();
    m_goodMap.clear();
    const QVariantMap map = reply.toMap();
    const int count = feedCount(map);
    const bool transaction = count >= TransactionThreshold && beginStoreTransaction();
    // The ids already listed, kept as a set so that each new post needs one lookup and not a pass
    // through m_posts.
    QSet<QString> listed;
    for (const FriendMsgNewEntityPtr &post : std::as_const(m_posts))
        listed.insert(post->msgId);
    for (const QVariant &v : feedList(map, "circleList")) {
        if (!isObject(v))
            continue;
        FriendMsgNewEntityPtr post = m_parser.parserJson(v);
        // These objects go into the list directly, without being read back from the store as after
        // a refresh, so they are formatted here.
        FriendMsgNewEntityParser::frMsgFormatInfoData(post.get());
        // Written before the duplicate test, so the store receives the reply's copy even when the
        // list keeps the object it has. With A and B listed and a reply of B and C, both are
        // stored and only C is appended.
        NewFriendSQL::insertFrMsgInfoWithUserId(m_phoneUserId, *post);
        // A post that is listed already (it moved while the user read) is not listed twice.
        if (listed.contains(post->msgId))
            continue;
        listed.insert(post->msgId);
        m_posts.append(post);
    }
    for (const QVariant &v : feedList(map, "goodList")) {
        if (!isObject(v))
            continue;
        FriendMsgNewEntityPtr good = m_parser.parserGoodJson(v);
        FriendMsgNewEntityParser::frMsgFormatGoodData(good.get());
        NewFriendSQL::insertFrMsgGoodWithUserId(m_phoneUserId, *good);
        // Grouped by the id of the post, the key attachMaps looks up; several likes of one post
        // share an entry.
        m_goodMap[good->msgId].append(good);
    }
    for (const QVariant &v : feedList(map, "reviewList")) {
        if (!isObject(v))
            continue;
        FriendMsgNewEntityPtr comment = m_parser.parserCommentJson(v);
        FriendMsgNewEntityParser::frMsgFormatCommentData(comment.get());
        NewFriendSQL::insertFrMsgCommentWithUserId(m_phoneUserId, *comment);
        m_commentMap[comment->msgId].append(comment);
    }
    // All insertions are done by now, so an entry that is both listed and deleted in one reply is
    // gone from the store afterwards.
    removeListed(map, "delReviewList");
    removeListed(map, "delCircleList");
    removeListed(map, "delGoodList");
    if (transaction)
        commitStore();
    return count;
}

void NewFriendBaseView::moreListFinish(const QVariant &reply)
{
    m_footerRequest = nullptr;
    // Below 1 means that the reply was no object or its lists were empty, which is taken as the
    // end of the feed.
    if (parserJsonForMoreList(reply) < 1) {
        m_tvFriend->footerViewNoData();
        if (QMXBaseViewController *screen = host())
            screen->showToastWithGravity(NoMoreText, QMXToastGravityBottom, 1500);
        return;
    }
    // Comes before the reload so that rows are measured with their new likes and comments.
    attachMaps();
    m_tvFriend->footerViewFinish();
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    m_tvFriend->reloadData();
}

void NewFriendBaseView::moreListFalid()
{
    m_footerRequest = nullptr;
    m_tvFriend->footerViewNoData();
    if (QMXBaseViewController *screen = host())
        screen->httpBaseFalid();
}

// ---- list edges -------------------------------------------------------------------------------

void NewFriendBaseView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Set before the request starts: the header asks for this flag through
    // refreshTableHeaderDataSourceIsLoading.
    m_tvFriend->bRDLoading = true;
    m_tvFriend->bDragDir = true;
    if (QMXRefreshTableFooterView *footer = m_tvFriend->footerView())
        footer->setPageNum(0);
    requestHeaderData();
}

bool NewFriendBaseView::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_tvFriend->bRDLoading;
}

void NewFriendBaseView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_tvFriend->bNDLoading = true;
    m_tvFriend->bDragDir = false;
    // The page number is only counted on the footer. The request itself goes by the time of the
    // last post and does not use it.
    if (footer)
        footer->setPageNum(footer->pageNum() + 1);
    requestFooterData();
}

bool NewFriendBaseView::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_tvFriend->bNDLoading;
}

void NewFriendBaseView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_tvFriend->scrollViewDidScroll(scrollView);
}

void NewFriendBaseView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvFriend->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void NewFriendBaseView::scrollViewWillBeginDragging(ui::ScrollView *)
{
    // Dragging the list closes the keyboard or the face panel, so neither covers the rows being
    // read.
    if (m_inputBar)
        m_inputBar->hideFaceViewAndKeyboard();
}

// ---- rows -------------------------------------------------------------------------------------

int NewFriendBaseView::numberOfRowsInSection(ui::TableView *, int section)
{
    // In the whole feed section 0 holds just the entry row and the posts follow in the next
    // section; in the other modes every section asked for is a section of posts.
    if (m_reqCode == WholeFeed && section == 0)
        return 1;
    return int(m_posts.size());
}

qreal NewFriendBaseView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (m_reqCode == WholeFeed && indexPath.section == 0)
        return newfriendrows::HeaderRowHeight;
    // A row outside the list gets height 0 instead of an access out of range.
    if (indexPath.row < 0 || indexPath.row >= m_posts.size())
        return 0;
    return newfriendrows::rowHeight(*m_posts.at(indexPath.row), m_measure);
}

ui::TableViewCell *NewFriendBaseView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (m_reqCode == WholeFeed && indexPath.section == 0) {
        // The two kinds of cell have separate identifiers, so a reused entry cell never comes back
        // as a post cell. Wiring happens only on creation; doing it on each reuse would connect
        // the buttons again and run a handler several times per tap.
        ui::TableViewCell *cell = tableView->dequeueReusableCell(HeaderIdentifier);
        if (!cell) {
            cell = createHeaderCell();
            wireHeaderCell(cell);
        }
        fillHeaderCell(cell);
        return cell;
    }
    ui::TableViewCell *cell = tableView->dequeueReusableCell(PostIdentifier);
    if (!cell) {
        cell = createPostCell();
        wirePostCell(cell);
    }
    if (indexPath.row >= 0 && indexPath.row < m_posts.size())
        fillPostCell(cell, m_posts.at(indexPath.row));
    return cell;
}

void NewFriendBaseView::wireHeaderCell(ui::TableViewCell *cell)
{
    QWidget *content = cell->contentView();
    if (auto *b = feedTagged<QPushButton>(content, NewPostButton))
        connect(b, &QPushButton::clicked, this, [this] { createNewSayForFriendAction(); });
    if (auto *b = feedTagged<QPushButton>(content, FriendsOnlyButton))
        connect(b, &QPushButton::clicked, this, [this] { onlySeeFriendSayAction(); });
}

void NewFriendBaseView::fillHeaderCell(ui::TableViewCell *cell)
{
    QWidget *content = cell->contentView();
    if (auto *avatar = feedTagged<QMXHeadView>(content, HeaderAvatar))
        avatar->showImageViewWithURL(m_headerUrl, m_userId, m_userLevel, 4);
    if (auto *name = feedTagged<QLabel>(content, HeaderName))
        name->setText(m_name);
    if (auto *badge = feedTagged<QPushButton>(content, Badge)) {
        // The number is shown only above zero, and the visibility is set on every fill because the
        // same cell is used again after the count has been cleared.
        badge->setVisible(m_hasSendCount > 0);
        badge->setText(QString::number(m_hasSendCount));
    }
}

void NewFriendBaseView::wirePostCell(ui::TableViewCell *cell)
{
    QWidget *content = cell->contentView();
    // One handler serves the post text and the line of likes. A long press copies only from the
    // post text, told apart by its tag, and does nothing on the likes; other links go to
    // linkSelected.
    const MLEmojiLabelDelegate links{[this](MLEmojiLabel *label, const QString &, const QVariantMap &detail) {
        if (detail.value(QStringLiteral("ClickLinkType")).toInt() == MLEmojiLabel::LongPress) {
            if (ui::tag(label) == Say)
                copyFromPost(label);
            return;
        }
        linkSelected(label, detail);
    }};
    if (auto *say = feedTagged<MLEmojiLabel>(content, Say)) {
        say->setEmojiDelegate(this, links);
        say->setTextColor(ui::colors::black);
    }
    if (auto *good = feedTagged<MLEmojiLabel>(content, GoodLine))
        good->setEmojiDelegate(this, links);
    // The handlers capture the button and not a post, because the cell shows another post after
    // each reuse. The post is found through the button when it is tapped.
    if (auto *b = feedTagged<QPushButton>(content, GoodButton))
        connect(b, &QPushButton::clicked, this, [this, b] { goodBtnAction(b); });
    if (auto *b = feedTagged<QPushButton>(content, CommentButton))
        connect(b, &QPushButton::clicked, this, [this, b] { btnCommentAction(b); });
    if (auto *b = feedTagged<QPushButton>(content, DeleteButton))
        connect(b, &QPushButton::clicked, this, [this, b] { deleteFrMsgInfoAction(b); });
    // The three picture buttons have consecutive tags from PictureButton1 on, which showImageMore
    // relies on to get the picture's position.
    for (int k = 0; k < 3; ++k)
        if (auto *b = feedTagged<QPushButton>(content, PictureButton1 + k))
            connect(b, &QPushButton::clicked, this, [this, b] { showImageMore(b); });
    if (auto *card = feedTagged<QPushButton>(content, CardButton)) {
        QWidget *block = card->parentWidget();
        const auto paint = [block](const QColor &c) {
            QPalette p = block->palette();
            p.setColor(QPalette::Window, c);
            block->setPalette(p);
        };
        connect(card, &QPushButton::pressed, block, [paint] { paint(friends::colors::feedCardHighlight); });
        connect(card, &QPushButton::clicked, this, [this, card] { pageToShareAction(card); });
        // The highlight stays for 200 ms after a click so that a short tap is visible. The timer
        // is bound to the block and does not fire once the block is gone.
        connect(card, &QPushButton::clicked, block, [block, paint] {
            QTimer::singleShot(200, block, [paint] { paint(friends::colors::feedCard); });
        });
        // Letting go outside the card produces no click, so the colour is put back here. Letting
        // go over the card leaves that to the timer above.
        connect(card, &QPushButton::released, block, [card, paint] {
            if (!card->underMouse())
                paint(friends::colors::feedCard);
        });
    }
}

void NewFriendBaseView::fillPostCell(ui::TableViewCell *cell, const FriendMsgNewEntityPtr &post)
{
    QWidget *content = cell->contentView();
    // The returned height is not used. The call makes sure the post has been measured before the
    // layout below reads the heights kept in it.
    newfriendrows::rowHeight(*post, m_measure);
    // Shown only for the signed-in user's own posts with isSend set. The test for an empty id
    // keeps a missing session from matching a post without a user id.
    if (auto *del = feedTagged<QPushButton>(content, DeleteButton))
        del->setVisible(!m_phoneUserId.isEmpty() && m_phoneUserId == post->userId && post->isSend);
    if (auto *name = feedTagged<QLabel>(content, Name))
        name->setText(post->name);
    if (auto *time = feedTagged<QLabel>(content, Time))
        time->setText(VeDateUtil::dateFormatter(post->createTime));
    if (auto *good = feedTagged<QPushButton>(content, GoodButton))
        good->setChecked(post->iSelectGood);
    if (auto *avatar = feedTagged<QMXHeadView>(content, Avatar)) {
        // The form with the user id is used where avatars may be tapped; otherwise the id is left
        // out and the flags are passed instead.
        if (m_headerCanClick)
            avatar->showImageViewWithURL(post->headurl, post->userId, post->userLevel, 4);
        else
            avatar->showImageViewWithURL(post->headurl, false, true, post->userLevel);
    }
    int sayTop = SayTop;
    if (auto *say = feedTagged<MLEmojiLabel>(content, Say)) {
        say->setEmojiTextWithDictionary(post->componentsDictionary ? std::optional(*post->componentsDictionary)
                                                                   : std::nullopt);
        say->setGeometry(ContentLeft, SayTop, newfriendrows::SayWidth, int(post->sayHeight));
        sayTop = say->y();
    }
    // An attachment begins 5 below the text. With the text's top at s and a height of 60, pictures
    // or the card start at s+65; a block 80 tall then puts the button bar at s+145, while a post
    // without one has its bar at s+60.
    const int y = sayTop + int(post->sayHeight) + 5;
    QWidget *pictures = ui::viewWithTag(content, Pictures);
    QWidget *card = ui::viewWithTag(content, Card);
    // Type 2 shows the pictures, type 3 the card, any other type neither. Both are set on every
    // fill, since a reused cell may still show the block of its last post.
    pictures->setVisible(post->itemTp == 2);
    card->setVisible(post->itemTp == 3);
    int barTop = sayTop + int(post->sayHeight);
    if (post->itemTp == 2) {
        pictures->move(ContentLeft, y);
        const newfriendrows::PictureSlots picks = newfriendrows::pictureSlots(*post);
        for (int k = 0; k < 3; ++k) {
            auto *picture = feedTagged<QMXImageAndDownFile>(pictures, Picture1 + k);
            QWidget *button = ui::viewWithTag(pictures, PictureButton1 + k);
            // Slots from picks.shown on are hidden. For ordinary pictures shown must not exceed
            // the number of urls, because the url is read by position without another check.
            const bool shown = k < picks.shown;
            picture->setVisible(shown);
            button->setVisible(shown);
            if (!shown)
                continue;
            // A post with a stock picture has its image drawn from the stock's code and the post's
            // time, not loaded from the url list.
            if (newfriendrows::isStockPicture(*post)) {
                if (const auto stock = newfriendrows::stockOfPost(*post))
                    picture->showMsgKlineImage(stock->fullcode, post->createTime);
            } else {
                picture->showImageViewWithURL(post->imageMaxUrlArray.at(k));
            }
        }
        if (auto *count = feedTagged<QLabel>(pictures, PictureCount)) {
            count->setVisible(picks.countShown);
            count->setText(picks.countText);
        }
        barTop = y + pictures->height();
    } else if (post->itemTp == 3) {
        if (auto *logo = feedTagged<QMXImageAndDownFile>(card, CardLogo))
            logo->showImageViewWithURL(post->logo);
        if (auto *title = feedTagged<QLabel>(card, CardTitle))
            title->setText(post->title);
        if (auto *text = feedTagged<QLabel>(card, CardContent))
            text->setText(post->content);
        card->move(ContentLeft, y);
        barTop = y + card->height();
    }
    QWidget *bar = ui::viewWithTag(content, Bar);
    bar->move(0, barTop);
    // Keeps the lower edge of what has been placed so far, so the likes, and after them the
    // comments, move up when a part above is absent.
    int below = bar->y() + bar->height();
    QWidget *goods = ui::viewWithTag(content, GoodBackground);
    goods->setVisible(post->hasGood);
    if (post->hasGood) {
        auto *line = feedTagged<MLEmojiLabel>(goods, GoodLine);
        line->setEmojiTextWithDictionary(post->goodNameDictionary ? std::optional(*post->goodNameDictionary)
                                                                  : std::nullopt);
        line->setGeometry(line->x(), 5, newfriendrows::GoodWidth, int(post->goodNameHeight));
        // The extra 10 are the 5 above the line of likes, matching its y of 5, and 5 below it.
        goods->setGeometry(BlockLeft, below, newfriendrows::CommentBlockWidth, int(post->goodNameHeight) + 10);
        below = goods->y() + goods->height();
    }
    QWidget *comments = ui::viewWithTag(content, Comments);
    comments->setVisible(post->hasComment);
    if (post->hasComment) {
        // The comments are built before the block is placed; its height comes from the measured
        // commentViewHeight and not from the widgets just made.
        createCommentItem(post, comments);
        comments->setGeometry(BlockLeft, below + 2, newfriendrows::CommentBlockWidth, int(post->commentViewHeight));
    }
    // Lies in the last pixel row of the cell, so it depends on rowHeight being measured for this
    // post.
    if (QWidget *line = ui::viewWithTag(content, BottomLine))
        line->move(0, int(post->rowHeight) - 1);
}

void NewFriendBaseView::createCommentItem(const FriendMsgNewEntityPtr &post, QWidget *commentView)
{
    if (!post || !commentView)
        return;
    // The block belongs to a reused cell, so the comments of the post shown before are removed
    // first. This also happens when the new post has no comment list.
    qDeleteAll(commentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    if (!post->commentArray)
        return;
    // The top of the next comment. Two comments with a sayHeight of 20 take 0 to 26 and 27 to 53,
    // with the dividing line at 26.
    int y = 0;
    for (const FriendMsgNewEntityPtr &comment : *post->commentArray) {
        if (!comment)
            continue;
        // At y 0 there is nothing to divide, so the first comment gets no line above it.
        if (y > 10) {
            auto *line = new QWidget(commentView);
            line->setGeometry(0, y, newfriendrows::CommentBlockWidth, 1);
            line->setAutoFillBackground(true);
            QPalette p = line->palette();
            p.setColor(QPalette::Window, ui::colors::white);
            line->setPalette(p);
            line->show();
            y += 1;
        }
        auto *area = new MLEmojiLabelClickView(commentView);
        area->setObjectName(QStringLiteral("feedComment"));
        area->setGeometry(0, y, newfriendrows::CommentBlockWidth, int(comment->sayHeight) + 6);
        // The tap and copy handlers receive only this area, so the ids of post and comment and the
        // text to copy are stored on it.
        area->setSaveDataWithObject(comment->msgId, QStringLiteral("FrMsgInfo"));
        area->setSaveDataWithObject(comment->reviewId, QStringLiteral("FrMsgComment"));
        area->setSaveDataWithObject(comment->sayText(), QStringLiteral("CopyText"));
        area->setDelegate(this, {[this](MLEmojiLabelClickView *v) { MLEmojiLabelClickViewOnClick(v); }});
        auto *label = new MLEmojiLabel(area);
        label->setTextColor(friends::colors::feedCommentText);
        label->setKeepsLinksWhole(true); // as measured: names stay whole
        label->setEmojiDelegate(this, {[this, area](MLEmojiLabel *l, const QString &, const QVariantMap &detail) {
                                    if (detail.value(QStringLiteral("ClickLinkType")).toInt() == MLEmojiLabel::LongPress) {
                                        // Tag 1 marks the author line of a voice comment, set
                                        // further down, for which a long press copies nothing.
                                        if (ui::tag(l) != 1)
                                            copyFromComment(area);
                                        return;
                                    }
                                    linkSelected(l, detail);
                                }});
        label->setEmojiTextWithDictionary(comment->componentsDictionary ? std::optional(*comment->componentsDictionary)
                                                                        : std::nullopt);
        if (comment->fileType == 1) {
            // A voice comment: its author line, then the player.
            ui::setTag(label, 1);
            // The author line keeps its own width up to CommentWidth - 60, so that room is left
            // for the player beside it, and is at least 20 high.
            const QSize fit = label->sizeThatFits(QSize(newfriendrows::CommentWidth - 60, 30));
            label->setGeometry(10, 6, std::min(fit.width() + 2, newfriendrows::CommentWidth - 60), std::max(fit.height(), 20));
            auto *player = new QMXVoicePlayView(QRect(label->x() + label->width() + 3, 4, 190, 25), area);
            player->setViewMaxWidth(std::min(190, newfriendrows::CommentBlockWidth - player->x() - 4));
            player->setViewHeight(25);
            player->setVoiceViewShowType(0);
            player->downloadVoiceFileWithUrl(comment->fUrl, comment->voiceLength.toLongLong());
        } else {
            // The 3 above the text and the 3 below it make up the extra 6 in the area's height.
            label->setGeometry(10, 3, newfriendrows::CommentWidth, int(comment->sayHeight));
        }
        // The widgets are added to a block that may already be on screen, where Qt does not show
        // new children by itself.
        area->show();
        label->show();
        y += area->height();
    }
}

// Climbs from a widget to the cell it lies in, starting with the widget itself; null if it is in
// no cell.
ui::TableViewCell *NewFriendBaseView::getTableViewCellWithView(QWidget *view) const
{
    for (QWidget *w = view; w; w = w->parentWidget())
        if (auto *cell = qobject_cast<ui::TableViewCell *>(w))
            return cell;
    return nullptr;
}

// Turns a tapped widget into the post its cell shows now, by asking the table for the cell's
// place. Null if the widget is in no cell, the cell is in another section or the row is past the
// end of the list, so callers must check before they use it.
FriendMsgNewEntityPtr NewFriendBaseView::getFriendMsgNewEntityWithView(QWidget *view) const
{
    ui::TableViewCell *cell = getTableViewCellWithView(view);
    if (!cell || !tableView())
        return nullptr;
    const ui::IndexPath path = tableView()->indexPathForCell(cell);
    if (path.section != postsSection() || path.row < 0 || path.row >= m_posts.size())
        return nullptr;
    return m_posts.at(path.row);
}

// ---- taps -------------------------------------------------------------------------------------

void NewFriendBaseView::linkSelected(MLEmojiLabel *, const QVariantMap &detail)
{
    if (detail.isEmpty())
        return;
    const QString value = detail.value(QStringLiteral("ClickDetail")).toString();
    // A detail without a type reads as -1 here, where a plain toInt would give 0 and could pass
    // for a real link type.
    switch (detail.value(QStringLiteral("ClickLinkType"), -1).toInt()) {
    case MLEmojiLabel::Url:
        // Only text that webLinkUrl turns into a valid address is opened; anything else is dropped
        // without a message.
        if (const QUrl url = richtext::webLinkUrl(value); url.isValid())
            platform::Services::urlOpener().openUrl(url);
        return;
    case MLEmojiLabel::PhoneNumber:
        phoneNumberLink(value);
        return;
    case MLEmojiLabel::Fullcode:
        fullcodOnClick(value);
        return;
    case MLEmojiLabel::QmxAt:
        if (QMXBaseViewController *screen = host()) {
            // User id and name are stored before the page change, so the screen of that user finds
            // both when it opens.
            screen->putValueToParamDictionary(FriendNewMsgParam, value, FriendNewMsgParamForUserId);
            screen->putValueToParamDictionary(FriendNewMsgParam, detail.value(QStringLiteral("ClickLink")).toString(),
                                              FriendNewMsgParamForUserName);
            screen->pageToOrBackWithName(QStringLiteral("NewFriendForSomeBodySayViewController"));
        }
        return;
    default:
        return;
    }
}

void NewFriendBaseView::phoneNumberLink(const QString &number)
{
    // A run of digits may be a stock code as well as a phone number. The stock table is asked
    // first, and a match opens the stock without offering a call.
    if (KeyboardDB *db = KeyboardDB::createDateBase())
        if (const std::optional<StockInformation> stock = db->queryStockWithInfo(number, 1)) {
            fullcodOnClick(stock->fdm);
            return;
        }
    QString digits;
    // Only digits go into the link, so "010-1234" is called as "tel:0101234", while the question
    // shows the number as written. Text without a digit ends here.
    for (const QChar c : number)
        if (c.isDigit())
            digits += c;
    if (digits.isEmpty())
        return;
    m_phoneLink = QStringLiteral("tel:") + digits;
    auto *alert = new ui::AlertView(QStringLiteral("是否呼叫 %1 ").arg(number), QString(), QStringLiteral("取消"),
                                    {QStringLiteral("呼叫")}, host() ? static_cast<QWidget *>(host()) : window());
    alert->setTag(CallAlertTag);
    // The alert can outlive this view, so the callback holds a guarded pointer. The link is read
    // from the member when the button is pressed, and only index 1 places the call.
    alert->setClickedCallback([guard = QPointer<NewFriendBaseView>(this)](ui::AlertView &, int index) {
        if (guard && index == 1 && !guard->m_phoneLink.isEmpty())
            platform::Services::urlOpener().openUrl(QUrl(guard->m_phoneLink));
    });
    alert->show();
}

void NewFriendBaseView::fullcodOnClick(const QString &code)
{
    if (code.isEmpty())
        return;
    QMXBaseViewController *screen = host();
    if (!screen)
        return;
    // The list of index codes is searched in lower case, and the stock screen also receives the
    // lower-case form.
    const QString lower = code.toLower();
    // An index opens its own screen, which is given the position in IndexCodes as text: the third
    // entry is passed as "2".
    if (const qsizetype index = IndexCodes.indexOf(lower); index >= 0) {
        screen->putValueToParamDictionary(QStringLiteral("IndexStockModel"), QString::number(index),
                                          QStringLiteral("quotationStockIndex"));
        screen->pageToOrBackWithName(QStringLiteral("IndexViewController"));
        return;
    }
    screen->putValueToParamDictionary(QStringLiteral("QuotationStock"), lower, QStringLiteral("fullcode"));
    screen->putValueToParamDictionary(QStringLiteral("QuotationStock"), 0, QStringLiteral("quotationScrollPage"));
    screen->putValueToParamDictionary(QStringLiteral("QuotationStock"), QStringLiteral("0"),
                                      QStringLiteral("noGetParamerAgain"));
    screen->pageToOrBackWithName(QStringLiteral("StockViewController"));
}

void NewFriendBaseView::openStockOfPost(const FriendMsgNewEntityPtr &post)
{
    const std::optional<newfriendrows::StockOfPost> stock = newfriendrows::stockOfPost(*post);
    QMXBaseViewController *screen = host();
    // A post that names no stock, or a view outside a screen, makes the tap do nothing.
    if (!stock || !screen)
        return;
    screen->putValueToParamDictionary(QStringLiteral("QuotationStock"), stock->fullcode, QStringLiteral("fullcode"));
    screen->putValueToParamDictionary(QStringLiteral("QuotationStock"), stock->stockName, QStringLiteral("stockName"));
    screen->pageToViewControllerForName(QStringLiteral("StockViewController"));
}

void NewFriendBaseView::showImageMore(QWidget *button)
{
    const FriendMsgNewEntityPtr post = getFriendMsgNewEntityWithView(button);
    if (!post)
        return;
    // A stock picture has no enlarged form to show; the tap opens the stock itself.
    if (newfriendrows::isStockPicture(*post)) {
        openStockOfPost(post);
        return;
    }
    QMXBaseViewController *screen = host();
    if (!screen)
        return;
    // The remainder gives the picture's position: PictureButton1 + 2 leaves 2. This holds as long
    // as the three tags stay below twice PictureButton1.
    const int index = ui::tag(button) % PictureButton1;
    if (index < 0 || index >= post->imageMaxUrlArray.size())
        return;
    // Made at the first tap and used again for later ones, with the screen passed to it instead of
    // this view.
    if (!m_pictureViewer)
        m_pictureViewer = new ZizidoZiduraShowAllPicture(screen);
    // The third argument is the small picture belonging to the tapped button, found among the
    // button's siblings by the same position.
    m_pictureViewer->showPicViewWithUrlArray(post->imageMaxUrlArray, index,
                                             ui::viewWithTag(button->parentWidget(), Picture1 + index));
}

void NewFriendBaseView::copyFromPost(QWidget *view)
{
    // Cleared before the lookup, so a press that finds no post leaves no earlier text behind to be
    // copied.
    m_copyText.clear();
    const FriendMsgNewEntityPtr post = getFriendMsgNewEntityWithView(view);
    if (!post)
        return;
    m_copyText = post->sayText();
    copyText(m_copyText, QStringLiteral("复制内容"));
}

void NewFriendBaseView::copyFromComment(MLEmojiLabelClickView *area)
{
    m_copyText.clear();
    if (!area)
        return;
    // The text was stored on the area when createCommentItem built it, so no lookup of the comment
    // is needed.
    m_copyText = area->getSaveDataWithKey(QStringLiteral("CopyText")).toString();
    copyText(m_copyText, QStringLiteral("复制内容"));
}

void NewFriendBaseView::copyText(const QString &text, const QString &title)
{
    // The text is kept in the member because the sheet answers later, after this call has
    // returned. Empty text opens no sheet.
    m_copyText = text;
    if (m_copyText.isEmpty())
        return;
    auto *sheet = new ui::ActionSheet(title, QStringLiteral("取消"), QString(), {QStringLiteral("复制")}, this);
    sheet->setTag(CopySheetTag);
    sheet->setChosenCallback([guard = QPointer<NewFriendBaseView>(this)](ui::ActionSheet &, const QString &key) {
        // The choice is recognised by its title, so this text must stay the same as the button's
        // above. The guard covers a view that was freed while the sheet was open.
        if (!guard || key != QStringLiteral("复制"))
            return;
        QApplication::clipboard()->setText(guard->m_copyText);
        if (QMXBaseViewController *screen = guard->host())
            screen->showToastWithGravity(CopiedText, QMXToastGravityCenter, 1500);
        guard->m_copyText.clear();
    });
    sheet->showInView(this);
}

void NewFriendBaseView::createNewSayForFriendAction()
{
    // The view opens no page by itself; outside a screen the tap has no effect.
    if (QMXBaseViewController *screen = host())
        screen->pageToOrBackWithName(QStringLiteral("NewFriendCreateViewController"));
}

void NewFriendBaseView::onlySeeFriendSayAction()
{
    if (QMXBaseViewController *screen = host())
        screen->pageToOrBackWithName(QStringLiteral("NewFriendForFriendSayViewController"));
}
