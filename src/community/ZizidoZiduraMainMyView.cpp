/*
 * Pages through one user's posts by turning each pull into a request whose cursor comes from the
 * rows already held. Both directions share plazaMyFinish for the reply and plazaHotAndNewFalid for
 * a failure, so m_isLoadHeader, set before sending, has to tell which end of m_recordArray the
 * page belongs to. The author names in a reply are offered to the hosting screen on the way.
 */
#include "community/ZizidoZiduraMainMyView.h"

#include "core/QMXBaseViewController.h"
#include "net/NetWorkManage.h"
#include "platform/Palette.h"

ZizidoZiduraMainMyView::ZizidoZiduraMainMyView(const QRect &frame, QWidget *parent)
    : ZizidoZiduraMainBaseView(frame, parent)
{
    initPlazaView();
}

ZizidoZiduraMainMyView::~ZizidoZiduraMainMyView() = default;

void ZizidoZiduraMainMyView::initPlazaView()
{
    buildTable(ui::colors::white, true);
    m_tagStr = QStringLiteral("创建: ");
    m_plazaType = 2;
    m_isFirst = true;
}

void ZizidoZiduraMainMyView::showTitleUserName(const QString &name)
{
    // The first non-empty name wins: with authors "A", "A", "B" the second and third calls stop
    // here, until a header reply clears m_userName.
    if (!m_userName.isEmpty())
        return;
    m_userName = name;
    getViewControllerWithTodo([this, name](bool found) {
        // The posts page answers to showUserName (a slot) with "%@的贴子".
        if (!found)
            return;
        // The host is called by name through its meta-object, so this view needs no header of that
        // screen. The class name must match exactly; any other host is left alone.
        const QMetaObject *meta = hostScreen()->metaObject();
        if (qstrcmp(meta->className(), "ZizidoZiduraPlazaAllCreateViewController") == 0
            && meta->indexOfMethod("showUserName(QString)") >= 0)
            QMetaObject::invokeMethod(hostScreen(), "showUserName", Q_ARG(QString, name));
    });
}

void ZizidoZiduraMainMyView::clearAllData()
{
    m_recordArray.clear();
    m_tvPlaza->reloadData();
}

void ZizidoZiduraMainMyView::viewDidAppear()
{
    ZizidoZiduraMainBaseView::viewDidAppear();
    if (m_isFirst) {
        didNoDragForLoading();
        m_isFirst = false;
    }
}

void ZizidoZiduraMainMyView::loadHeaderRefresh()
{
    m_isLoadHeader = true;
    const QString beginTime = m_recordArray.isEmpty() ? QStringLiteral("0") : m_recordArray.first().createTime;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetUserSquare(
        this, m_userId, NewestCursor, beginTime, PageSize,
        listReply([this](const QVariant &reply) { plazaMyFinish(reply); }),
        [this](const QMXHttpError &) { plazaHotAndNewFalid(); });
    // Without a request object the loading state is closed here, by the same path as a failed
    // reply.
    if (!sent)
        plazaHotAndNewFalid();
}

void ZizidoZiduraMainMyView::loadFootRefresh()
{
    showHostProgress();
    m_isLoadHeader = false;
    const QString cursor = m_recordArray.isEmpty() ? NewestCursor : m_recordArray.last().createTime;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetUserSquare(
        this, m_userId, cursor, QString(), PageSize,
        listReply([this](const QVariant &reply) { plazaMyFinish(reply); }),
        [this](const QMXHttpError &) { plazaHotAndNewFalid(); });
    if (!sent)
        plazaHotAndNewFalid();
}

void ZizidoZiduraMainMyView::plazaMyFinish(const QVariant &reply)
{
    hideHostProgress();
    if (m_isLoadHeader)
        m_userName.clear();
    const QList<ZizidoZiduraPlazaRecord> posts = parsedPosts(reply, true);
    for (const ZizidoZiduraPlazaRecord &post : posts)
        showTitleUserName(post.userName);
    // Both ends serve as cursors, so order matters: held [c, b] plus a newer page [e, d] must
    // become [e, d, c, b].
    if (m_isLoadHeader)
        m_recordArray = posts + m_recordArray;
    else
        m_recordArray += posts;
    endLoading(!m_isLoadHeader && !posts.isEmpty());
    m_tvPlaza->reloadData();
}
