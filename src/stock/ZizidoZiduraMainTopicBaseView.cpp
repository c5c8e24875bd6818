/*
 * Loads a topic's posts page by page into the base's record list and shows them in the refresh
 * table. Both pull handlers set m_isLoadHeader and go through request, which ends in
 * plazaNewFinish or plazaHotAndNewFalid; the flag then tells plazaNewFinish whether to replace or
 * append. The handlers use the table without a null check, so the constructor builds it.
 */
#include "stock/ZizidoZiduraMainTopicBaseView.h"

#include "core/QMXBaseViewController.h"
#include "net/NetWorkManage.h"
#include "platform/Palette.h"

ZizidoZiduraMainTopicBaseView::ZizidoZiduraMainTopicBaseView(const QRect &frame, QWidget *parent)
    : ZizidoZiduraMainBaseView(frame, parent)
{
    initPlazaView();
}

ZizidoZiduraMainTopicBaseView::~ZizidoZiduraMainTopicBaseView() = default;

void ZizidoZiduraMainTopicBaseView::initPlazaView()
{
    m_tvPlaza = new QMXRefreshTableView(QRect(QPoint(0, 0), size()), QMXRefreshTableView::HeaderAndFooter, this);
    m_tvPlaza->setRefreshTableViewDelegate(this);
    ui::TableView *table = m_tvPlaza->tableView();
    table->setBackgroundColor(ui::colors::white);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // An empty list must still pull down for its first load.
    table->setAlwaysBounceVertical(true);
    m_isFirst = true;
}

void ZizidoZiduraMainTopicBaseView::viewDidAppear()
{
    ZizidoZiduraMainBaseView::viewDidAppear();
    // Coming back to the screen keeps the loaded posts, unless the base's refresh flag asks for a
    // reload.
    if (m_isFirst) {
        didNoDragForLoading();
        m_isFirst = false;
    }
}

void ZizidoZiduraMainTopicBaseView::loadHeaderRefresh()
{
    m_isLoadHeader = true;
    if (m_topicName.isEmpty()) {
        m_tvPlaza->headerViewFinish();
        return;
    }
    // A pull-down starts the paging over, so the footer goes back to page 1.
    if (QMXRefreshTableFooterView *footer = m_tvPlaza->footerView())
        footer->setPageNum(1);
    request(NewestCursor);
}

void ZizidoZiduraMainTopicBaseView::loadFootRefresh()
{
    if (m_topicName.isEmpty()) {
        m_tvPlaza->footerViewNoData();
        return;
    }
    getViewControllerWithTodo([this](bool found) {
        if (found)
            hostScreen()->showProgressDefaultText();
    });
    m_isLoadHeader = false;
    // The last post's updateTime is the cursor of the next page. With no posts, or a last post
    // without a time, NewestCursor stands in: fourteen nines, which as a "yyyyMMddHHmmss" text
    // sorts after every real time.
    const QString cursor = m_recordArray.isEmpty() || m_recordArray.last().updateTime.isEmpty()
                               ? NewestCursor
                               : m_recordArray.last().updateTime;
    request(cursor);
}

void ZizidoZiduraMainTopicBaseView::request(const QString &updateTime)
{
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetTopicSquare(
        this, m_userId, updateTime, QStringLiteral("0"), PageSize, m_topicName,
        [this](const QVariant &reply) {
            // A reply that says no is a failure, never an empty page.
            const QVariantMap map = reply.toMap();
            // The type is tested first, so a reply that is a list or plain text also counts as
            // failed.
            if (reply.metaType().id() != QMetaType::QVariantMap || !QMXBaseParserJson::boolParser(map, QStringLiteral("success")))
                plazaHotAndNewFalid();
            else
                plazaNewFinish(reply);
        },
        [this](const QMXHttpError &) { plazaHotAndNewFalid(); });
    if (!sent)
        plazaHotAndNewFalid();
}

void ZizidoZiduraMainTopicBaseView::plazaNewFinish(const QVariant &reply)
{
    // With 40 posts shown and 20 in the reply, a pull-down leaves 20 and a pull-up 60. Clearing
    // waits for the reply, so a failed pull-down keeps the old posts.
    if (m_isLoadHeader)
        m_recordArray.clear();
    for (const QVariant &item : QMXBaseParserJson::arrayParser(reply, QStringLiteral("squareList")))
        if (item.metaType().id() == QMetaType::QVariantMap)
            m_recordArray << m_talkieParser.parserPlazaLandlord(item, true);
    m_tvPlaza->bRDLoading = false;
    m_tvPlaza->headerViewFinish();
    m_tvPlaza->bNDLoading = false;
    m_tvPlaza->footerViewFinish();
    m_tvPlaza->reloadData();
    getViewControllerWithTodo([this](bool found) {
        if (found)
            hostScreen()->dismissProgress();
    });
}

void ZizidoZiduraMainTopicBaseView::plazaHotAndNewFalid()
{
    getViewControllerWithTodo([this](bool found) {
        if (found)
            hostScreen()->httpBaseFalid();
    });
    m_tvPlaza->bRDLoading = false;
    m_tvPlaza->headerViewFinish();
    m_tvPlaza->bNDLoading = false;
    m_tvPlaza->footerViewNoData();
}
