/*
 * Switches between child pages that are built on demand and kept in slots indexed by menu number.
 * changeF10Number() cancels and hides the page being left, finds or creates the new one, shows it
 * and then passes on the stock code. The last number and code are remembered, so an unchanged pair
 * ends early. The slots are QPointers: a page destroyed elsewhere reads as null and is built again
 * at the next switch to it.
 */
#include "stock/F10Page.h"

#include "core/Session.h"
#include "platform/Palette.h"
#include "stock/F10ArticleListView.h"
#include "stock/F10CompanyDividend.h"
#include "stock/F10CompanyFinanceInfo.h"
#include "stock/F10CompanyMember.h"
#include "stock/F10CompanyProfileInfo.h"
#include "stock/F10CompanyStockHolder.h"
#include "stock/StockBarPage.h"

F10Page::F10Page(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent)
    : QWidget(parent), m_delegate(delegate)
{
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::f10Background);
    setPalette(pal);
}

F10Page::~F10Page()
{
    // Reports are cut before the deletes, so a page that dies with a load open cannot call the
    // holder. Deleting a page also takes it out of this widget's child list, so QWidget does not
    // delete it a second time.
    clearAllDelegate();
    for (QPointer<F10SubPage> &page : m_pages)
        delete page.data();
}

QStringList F10Page::menuTitles()
{
    return {QStringLiteral("  新 闻  "), QStringLiteral("  公 告  "), QStringLiteral("  研 报  "),
            QStringLiteral("  概 况  "), QStringLiteral("  财 务  "), QStringLiteral("  分 红  "),
            QStringLiteral("  股 东  "), QStringLiteral("  高 管  "),
            QStringLiteral("  题 材  ")};
}

F10SubPage *F10Page::subPage(int number) const
{
    return number >= 0 && number < kSubPages ? m_pages[number].data() : nullptr;
}

F10SubPage *F10Page::createSubPage(int number)
{
    // The case numbers follow the order of menuTitles(); an entry moved in one must move in the
    // other, or a menu entry opens the wrong page.
    switch (number) {
    case 0: return new F10StockNews(m_delegate, this);
    case 1: return new F10StockPlacard(m_delegate, this);
    case 2: return new F10StockReport(m_delegate, this);
    case 3: return new F10CompanyProfileInfo(m_delegate, this);
    case 4: return new F10CompanyFinanceInfo(m_delegate, this);
    case 5: return new F10CompanyDividend(m_delegate, this);
    case 6: return new F10CompanyStockHolder(m_delegate, this);
    case 7: return new F10CompanyMember(m_delegate, this);
    case kThemeSubPage: return new StockBarPage(m_delegate, Session::current().userId(), this);
    default: return nullptr;
    }
}

void F10Page::changeF10Number(int number, const QString &code)
{
    const bool known = number >= 0 && number < kSubPages;
    if (m_pastNumber < 0 || number != m_pastNumber) {
        // With an unknown number `page` stays on the former view, which is hidden and then shown
        // again without a load.
        F10SubPage *page = m_pastView.data();
        if (page) {
            page->cancelLoads();
            page->hide();
        }
        if (known) {
            if (!m_pages[number])
                m_pages[number] = createSubPage(number);
            page = m_pages[number];
        }
        if (page) {
            page->move(0, 0);
            page->show();
            page->raise();
        }
        m_pastView = page;
        m_pastNumber = number;
        m_pastFullcode.clear();
    } else if (m_pastFullcode == code) {
        return;
    }
    if (known && m_pages[number])
        m_pages[number]->loadFullcode(code);
    m_pastFullcode = code;
}

void F10Page::clearAllDelegate()
{
    for (const QPointer<F10SubPage> &page : m_pages) {
        if (page)
            page->setDelegate(nullptr);
    }
}
