/*
 * Shows one chart page, K-line or intraday, under the game's title bar. The constructor builds
 * just the bar; viewDidLoad() reads the choice and the stock code, then creates the one page
 * needed, so the other pointer stays null and has to be tested before use. The page reports its
 * loads back through the quotationHttp methods, which drive the progress display.
 */
#include "investor/InvestorShowQuotationPicture.h"

#include "investor/InvestorGameParams.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorTitleBar.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"

#include <QLabel>
#include <QPushButton>

InvestorShowQuotationPicture::InvestorShowQuotationPicture(QWidget *parent) : QMXBaseViewController(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    setPalette(pal);
    // The title stays empty until viewDidLoad() knows which chart is shown.
    const InvestorTitleBar bar = InvestorTitleBar::create(this, QString());
    m_lbTitle = bar.title;
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

InvestorShowQuotationPicture::~InvestorShowQuotationPicture()
{
    // The pages report to this screen; they go first so that nothing reaches a half-freed screen.
    if (m_klinePage) {
        m_klinePage->setDelegate(nullptr);
        delete m_klinePage;
    }
    if (m_shareTimePage) {
        // Stopped here as well, for a screen that is destroyed without having disappeared first.
        m_shareTimePage->closeTimer();
        m_shareTimePage->setDelegate(nullptr);
        delete m_shareTimePage;
    }
}

KLinePage *InvestorShowQuotationPicture::klinePage() const
{
    return m_klinePage.data();
}

ShareTimePage *InvestorShowQuotationPicture::shareTimePage() const
{
    return m_shareTimePage.data();
}

void InvestorShowQuotationPicture::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // A repeated call must not lay a second page over the first; the flag is set once the page
    // exists.
    if (m_isShow)
        return;
    m_isShowKLine = investorgame::flag(investorgame::IsShowKline);
    m_fullcode = investorgame::text(investorgame::Fullcode);
    const int top = ui::metrics::titleBarHeight;
    // Without a valid phone rectangle the widget's own height counts. The page gets what lies
    // below the bar: a height of 568 and a bar of 64 would give a frame from 64, 504 high.
    const int screenHeight = phoneRectScreen().isValid() ? phoneRectScreen().height() : height();
    const QRect frame(0, top, ui::metrics::screenWidth, screenHeight - top);
    // A failed check skips the load alone; the page and its title still appear.
    const bool valid = investorgame::isStockCode(m_fullcode);
    if (m_isShowKLine) {
        m_lbTitle->setText(QStringLiteral("K线图"));
        m_klinePage = KLinePage::createForMsg(frame, this, this);
        m_klinePage->setObjectName(QStringLiteral("klinePage"));
        m_klinePage->show();
        if (valid)
            m_klinePage->beganToRefresh(m_fullcode);
    } else {
        m_lbTitle->setText(QStringLiteral("分时图"));
        m_shareTimePage = ShareTimePage::createForPaint(frame, this, this);
        m_shareTimePage->setObjectName(QStringLiteral("shareTimePage"));
        m_shareTimePage->show();
        if (valid)
            m_shareTimePage->beganToRefresh(m_fullcode);
    }
    m_isShow = true;
}

void InvestorShowQuotationPicture::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    if (m_shareTimePage)
        m_shareTimePage->closeTimer();
}

void InvestorShowQuotationPicture::quotationHttpStart(int)
{
    showProgressDefaultText();
}

void InvestorShowQuotationPicture::quotationHttpFinish(int)
{
    dismissProgress();
}

// The error text is dropped; a failed load just ends the progress, like a finished one.
void InvestorShowQuotationPicture::quotationHttpFaild(int, const QString &)
{
    dismissProgress();
}
