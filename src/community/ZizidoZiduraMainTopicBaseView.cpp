/*
 * Loads one topic's posts through a single request method, where the cursor alone separates a
 * refresh from a load-more. The reply goes to the virtual plazaNewFinish, so a derived page can
 * handle it differently. The topic name has to be set before the first appearance, or that load
 * ends without a request.
 */
#include "community/ZizidoZiduraMainTopicBaseView.h"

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
    buildTable(ui::colors::white, false);
    m_tagStr = QStringLiteral("更新: ");
    m_plazaType = 1;
    m_isFirst = true;
}

void ZizidoZiduraMainTopicBaseView::viewDidAppear()
{
    ZizidoZiduraMainBaseView::viewDidAppear();
    if (m_isFirst) {
        didNoDragForLoading();
        m_isFirst = false;
    }
}

void ZizidoZiduraMainTopicBaseView::loadHeaderRefresh()
{
    m_isLoadHeader = true;
    if (m_topicName.isEmpty()) {
        // No request goes out, so no reply will close the header; the loading flag and the header
        // are reset here instead.
        m_tvPlaza->bRDLoading = false;
        m_tvPlaza->headerViewFinish();
        return;
    }
    request(NewestCursor);
}

void ZizidoZiduraMainTopicBaseView::loadFootRefresh()
{
    if (m_topicName.isEmpty()) {
        m_tvPlaza->bNDLoading = false;
        m_tvPlaza->footerViewNoData();
        return;
    }
    showHostProgress();
    m_isLoadHeader = false;
    // An empty list has no last row to continue from, so it falls back to the cursor of a refresh.
    request(m_recordArray.isEmpty() ? NewestCursor : m_recordArray.last().updateTime);
}

void ZizidoZiduraMainTopicBaseView::request(const QString &updateTime)
{
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetTopicSquare(
        this, m_userId, updateTime, QStringLiteral("0"), PageSize, m_topicName,
        listReply([this](const QVariant &reply) { plazaNewFinish(reply); }),
        [this](const QMXHttpError &) { plazaHotAndNewFalid(); });
    if (!sent)
        plazaHotAndNewFalid();
}

void ZizidoZiduraMainTopicBaseView::plazaNewFinish(const QVariant &reply)
{
    showPage(reply, true);
}
