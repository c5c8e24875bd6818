/*
 * Turns a pull at either end of a list into flags set at once and one callback after the delay.
 * Restarting a running timer begins its wait again, so repeated pulls at one end within the delay
 * send a single request. The loading flags are set here but not cleared here.
 */
#include "community/RefreshEdges.h"

#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <utility>

RefreshEdges::RefreshEdges(std::function<void()> loadHeader, std::function<void()> loadFooter, QObject *parent)
    : QObject(parent)
{
    m_headerTimer.setSingleShot(true);
    m_headerTimer.setInterval(kLoadDelayMs);
    connect(&m_headerTimer, &QTimer::timeout, this, std::move(loadHeader));
    m_footerTimer.setSingleShot(true);
    m_footerTimer.setInterval(kLoadDelayMs);
    connect(&m_footerTimer, &QTimer::timeout, this, std::move(loadFooter));
}

RefreshEdges::~RefreshEdges() { stop(); }

void RefreshEdges::stop()
{
    m_headerTimer.stop();
    m_footerTimer.stop();
}

void RefreshEdges::headerTriggered()
{
    if (!m_list)
        return;
    m_list->bRDLoading = true;
    m_list->bDragDir = true;
    if (QMXRefreshTableFooterView *footer = m_list->footerView())
        footer->setPageNum(0);
    m_headerTimer.start();
}

void RefreshEdges::footerTriggered(QMXRefreshTableFooterView *footer)
{
    if (!m_list)
        return;
    m_list->bNDLoading = true;
    m_list->bDragDir = false;
    if (footer)
        footer->setPageNum(footer->pageNum() + 1);
    m_footerTimer.start();
}

bool RefreshEdges::headerLoading() const { return m_list && m_list->bRDLoading; }

// A running refresh also counts as loading for the footer. The reverse does not hold:
// headerLoading ignores bNDLoading.
bool RefreshEdges::footerLoading() const { return m_list && (m_list->bNDLoading || m_list->bRDLoading); }
