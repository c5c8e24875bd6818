/*
 * Loads, shows, saves and restores one of the plaza's two post lists, using the table and loading
 * state of the base view. Both load directions go through one request, which notes the direction
 * in m_isLoadHeader; the reply handler reads that flag to replace or extend the arrays. The saved
 * copy takes the same path, posing as a refresh. New items, removals and thread hand-backs raise
 * m_isValueChange, without which saveJsonData writes nothing.
 */
#include "community/ZizidoZiduraPlazaListView.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/Palette.h"
#include "platform/UserDefaults.h"

ZizidoZiduraPlazaListView::ZizidoZiduraPlazaListView(Kind kind, const QRect &frame, QWidget *parent)
    : ZizidoZiduraMainBaseView(frame, parent), m_kind(kind)
{
    buildTable(ui::colors::white, true);
    m_tagStr = QString();
    m_plazaType = 1; // the update time
    m_avatarShowType = 2;
    m_measuredTopMargin = 5;
}

ZizidoZiduraPlazaListView::~ZizidoZiduraPlazaListView() = default;

QString ZizidoZiduraPlazaListView::saveKey() const
{
    // The user id keeps accounts apart: user 42 gets "NewTabSaveJsonKey_42" for the new posts and
    // "MyStockTabSaveJsonKey_42" for the stock list.
    return QStringLiteral("%1_%2").arg(m_kind == Kind::NewPosts ? NewSaveKey : MyStockSaveKey, m_userId);
}

QString ZizidoZiduraPlazaListView::lastTimeKey() const { return QStringLiteral("%1_%2").arg(LastTimeKey, m_userId); }

QString ZizidoZiduraPlazaListView::loadMoreCursor() const
{
    // Pages are appended, so the last record is the end of the latest page. An empty list has no
    // such record and asks from the newest cursor, as a refresh does.
    return m_recordArray.isEmpty() ? NewestCursor : m_recordArray.last().updateTime;
}

QString ZizidoZiduraPlazaListView::loadMoreBeginTime() const
{
    return m_kind == Kind::NewPosts ? QString() : QStringLiteral("0");
}

void ZizidoZiduraPlazaListView::loadHeaderRefresh() { request(true); }

void ZizidoZiduraPlazaListView::loadFootRefresh() { request(false); }

void ZizidoZiduraPlazaListView::request(bool refresh)
{
    // Must be set before sending: plazaFinish has no other way to tell a refresh from a load-more.
    m_isLoadHeader = refresh;
    const QString updateTime = refresh ? NewestCursor : loadMoreCursor();
    const QString beginTime = refresh ? QStringLiteral("0") : loadMoreBeginTime();
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    // plazaFinish does not look at "success" itself, so server replies pass through listReply
    // first; restoreJson calls plazaFinish directly.
    const auto finish = listReply([this](const QVariant &reply) { plazaFinish(reply); });
    const auto fail = [this](const QMXHttpError &) { plazaHotAndNewFalid(); };
    const QString me = Session::current().userId();
    const QPointer<QMXHttpRequest> sent =
        m_kind == Kind::NewPosts ? net->talkieGetMainSquare(this, me, updateTime, beginTime, PageSize, finish, fail)
                                 : net->talkieGetUserStockSquare(this, me, updateTime, beginTime, PageSize, finish, fail);
    // No request object counts as a failed page and takes the same route as a network error.
    if (!sent)
        plazaHotAndNewFalid();
}

void ZizidoZiduraPlazaListView::plazaFinish(const QVariant &reply)
{
    if (m_kind == Kind::MyStock)
        ++m_refreshTimes;
    // A refresh empties the arrays before the posts are parsed, so the new page replaces the old
    // one even when it is empty. A load-more keeps them and appends.
    if (m_isLoadHeader) {
        m_recordArray.clear();
        if (m_kind == Kind::NewPosts)
            m_topArray.clear();
    }
    if (m_kind == Kind::NewPosts) {
        const QVariantList tops = QMXBaseParserJson::arrayParser(reply, QStringLiteral("topList"));
        if (!tops.isEmpty())
            m_isValueChange = true;
        for (const QVariant &top : tops)
            if (top.metaType().id() == QMetaType::QVariantMap)
                m_topArray << m_talkieParser.parserPlazaTop(top);
    }
    QList<ZizidoZiduraPlazaRecord> posts = parsedPosts(reply, true);
    if (!posts.isEmpty()) {
        m_isValueChange = true;
        // Marked before the append, which copies the records into m_recordArray.
        for (ZizidoZiduraPlazaRecord &post : posts)
            post.isFromNewTab = m_kind == Kind::NewPosts;
        m_recordArray += posts;
        // The posts are not empty here, so first() exists, and after the clear it belongs to the
        // new page. A restored copy also gets here, because restoreJson sets m_isLoadHeader.
        if (m_isLoadHeader && m_kind == Kind::NewPosts) {
            platform::UserDefaults &defaults = platform::UserDefaults::standard();
            defaults.setString(lastTimeKey(), m_recordArray.first().updateTime);
            defaults.synchronize();
        }
    }
    if (!m_isLoadHeader)
        hideHostProgress();
    // True only for a load-more that brought posts; a refresh passes false whatever it brought.
    endLoading(!m_isLoadHeader && !posts.isEmpty());
    m_tvPlaza->reloadData();
}

void ZizidoZiduraPlazaListView::plazaHotAndNewFalid()
{
    ZizidoZiduraMainBaseView::plazaHotAndNewFalid();
}

void ZizidoZiduraPlazaListView::removePost(qint64 squareId, bool top)
{
    QList<ZizidoZiduraPlazaRecord> &list = top ? m_topArray : m_recordArray;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).squareId != squareId)
            continue;
        // The array shrinks before the table is told, so both agree on the row count. Section 0
        // holds the top posts and section 1 the posts: the third post goes out as section 1, row
        // 2.
        list.removeAt(i);
        m_isValueChange = true;
        m_tvPlaza->tableView()->deleteRows({ui::IndexPath(top ? 0 : 1, int(i))}, ui::TableView::RowAnimation::Fade);
        return;
    }
}

QVariantMap ZizidoZiduraPlazaListView::saveObject() const
{
    QVariantMap object;
    QVariantList posts;
    // With 45 posts loaded the first 20 are saved, with 7 all of them; the top posts have no such
    // limit.
    for (qsizetype i = 0; i < m_recordArray.size() && i < kSavedPosts; ++i)
        posts << m_recordArray.at(i).normalToJson();
    if (!posts.isEmpty())
        object.insert(QStringLiteral("squareList"), posts);
    if (m_kind == Kind::NewPosts) {
        QVariantList tops;
        for (const ZizidoZiduraPlazaRecord &top : m_topArray)
            tops << top.topToJson();
        if (!tops.isEmpty())
            object.insert(QStringLiteral("topList"), tops);
    }
    return object;
}

bool ZizidoZiduraPlazaListView::saveJsonData()
{
    // Without a user id the key would not belong to anyone, so nothing is written and the change
    // flag stays up.
    if (!m_isValueChange || m_userId.isEmpty())
        return false;
    m_isValueChange = false;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setString(saveKey(), CommonUtil::jsonToString(saveObject()));
    defaults.synchronize();
    return true;
}

bool ZizidoZiduraPlazaListView::restoreJson()
{
    if (!m_recordArray.isEmpty() || m_userId.isEmpty())
        return false;
    const QVariant saved = CommonUtil::jsonValue(platform::UserDefaults::standard().string(saveKey()));
    // A copy of another shape (or none) is not shown; its lists must be lists to count.
    if (saved.metaType().id() != QMetaType::QVariantMap || saved.toMap().isEmpty())
        return false;
    const QVariantMap object = saved.toMap();
    // A missing key is accepted, but one of the wrong type rejects the whole copy before the
    // arrays are touched.
    for (const QString &key : {QStringLiteral("squareList"), QStringLiteral("topList")})
        if (object.contains(key) && object.value(key).metaType().id() != QMetaType::QVariantList)
            return false;
    // The flag is borrowed to make plazaFinish treat the copy as a refresh, then put back so that
    // the direction of an earlier request is not lost.
    const bool wasHeader = m_isLoadHeader;
    m_isLoadHeader = true;
    plazaFinish(object);
    m_isLoadHeader = wasHeader;
    // What came from the copy is what the copy holds.
    m_isValueChange = false;
    return true;
}

void ZizidoZiduraPlazaListView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // A top post is handed back by its row among the top posts (the base writes the row only for
    // the posts).
    if (indexPath.section == 0 && indexPath.row >= 0 && indexPath.row < m_topArray.size())
        zizidozidura::put(zizidozidura::PlazaSelectRow, qint64(indexPath.row));
    // Stored before the base handles the tap, for both sections.
    zizidozidura::put(zizidozidura::FromNewTab, m_kind == Kind::NewPosts);
    ZizidoZiduraMainBaseView::didSelectRowAtIndexPath(tableView, indexPath);
}

void ZizidoZiduraPlazaListView::applyThreadHandBack()
{
    // Raised whether or not the hand-back alters a post, so the next saveJsonData writes the list
    // again.
    m_isValueChange = true;
    applyHandBack();
}
