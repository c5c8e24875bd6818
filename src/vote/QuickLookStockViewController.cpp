/*
 * Hosts a K-line page under a title bar and passes the page's loading events on to the progress
 * display and the failure handling. viewDidLoad() creates the page with this screen as its
 * delegate, then asks the virtual lookCode(), lookTitle() and pageFrame() what to show and where.
 */
#include "vote/QuickLookStockViewController.h"

#include "vote/VoteChrome.h"

#include "stock/KLinePage.h"

#include <QLabel>
#include <QPushButton>

QuickLookStockViewController::QuickLookStockViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QString());
    m_caption = bar.caption;
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

QuickLookStockViewController::~QuickLookStockViewController()
{
    // The page reports to this screen; it goes first so that nothing reaches a half-freed screen.
    if (m_page)
        m_page->setDelegate(nullptr);
    // Deleted here, while this object is still whole, instead of later by the QWidget base as a
    // child.
    delete m_page;
}

void QuickLookStockViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_page = KLinePage::createForMsg(pageFrame(), this, this);
    m_page->setObjectName(QStringLiteral("quickLookKLine"));
    m_page->show();
    const QString code = lookCode();
    m_caption->setText(lookTitle(code));
    if (!code.isEmpty())
        m_page->beganToRefresh(code);
}

QString QuickLookStockViewController::lookTitle(const QString &)
{
    // The code is ignored: an override of lookCode() needs its own lookTitle() too.
    return QStringLiteral("上证指数");
}

QRect QuickLookStockViewController::pageFrame() const
{
    const int top = ui::metrics::titleBarHeight;
    // The phone's rectangle decides the height when it is valid; the widget's own height is the
    // fallback.
    const int screenHeight = phoneRectScreen().isValid() ? phoneRectScreen().height() : height();
    return QRect(0, top, ui::metrics::screenWidth, screenHeight - top);
}

void QuickLookStockViewController::quotationHttpStart(int)
{
    showProgressDefaultText();
}

void QuickLookStockViewController::quotationHttpFinish(int)
{
    dismissProgress();
}

void QuickLookStockViewController::quotationHttpFaild(int, const QString &)
{
    httpBaseFalid();
}
