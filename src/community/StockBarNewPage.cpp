/*
 * Shows the topic list for one stock in the dark style. A new stock code becomes a topic name, the
 * refresh flag is put, and viewDidAppear starts the load. The last code loaded is remembered so
 * that the same stock does not load twice.
 */
#include "community/StockBarNewPage.h"

#include "core/CommonUtil.h"
#include "core/ZizidoZiduraKeys.h"
#include "platform/Palette.h"
#include "stock/StockScreenColors.h"

StockBarNewPage::StockBarNewPage(const QRect &frame, QWidget *parent) : ZizidoZiduraMainTopicBaseView(frame, parent)
{
    // The dark style of the stock screen, over the topic list's own set-up.
    m_tvPlaza->setTableViewStyle(QMXRefreshTableView::StyleBlack);
    m_tvPlaza->setAutoFillBackground(true);
    QPalette colours = m_tvPlaza->palette();
    colours.setColor(QPalette::Window, stockcolors::communityBackground);
    m_tvPlaza->setPalette(colours);
    setAutoFillBackground(true);
    setPalette(colours);
    ui::TableView *table = m_tvPlaza->tableView();
    table->setBackgroundColor(stockcolors::communityBackground);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    table->setSeparatorColor(stockcolors::communitySeparator);
    setCardColors(ui::colors::white, stockcolors::communityCaption, stockcolors::communityBackground,
                  stockcolors::communityLink);
}

StockBarNewPage::~StockBarNewPage() = default;

void StockBarNewPage::beganToRefreshWithFullcode(const QString &fullcode, const QString &stockName)
{
    if (fullcode.isEmpty())
        return;
    // Code and name are stored before the comparison, so a repeated code can still bring a new
    // name without a reload.
    m_fullcode = fullcode;
    m_stockName = stockName;
    if (m_pastFullcode == fullcode)
        return;
    // The topic name and the flag must be in place before viewDidAppear, which would otherwise run
    // with the previous stock's topic.
    m_topicName = CommonUtil::getDMFromFullcode(fullcode);
    zizidozidura::put(zizidozidura::PlazaHomeRefreshKey, true);
    viewDidAppear();
    m_pastFullcode = fullcode;
}

void StockBarNewPage::plazaNewFinish(const QVariant &reply)
{
    // The texts are shown in white on the dark page; the reply objects are not kept.
    showPage(reply, false);
}
