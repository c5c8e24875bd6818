#include "chat/ChatWebPage.h"

#include "chat/ChatTitleBar.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXRootNavigationController.h"
#include "platform/Palette.h"
#include "platform/WebView.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPushButton>

ChatWebPage::ChatWebPage(const QUrl &url, QWidget *parent) : QMXBaseViewController(parent), m_url(url)
{
    setObjectName(QStringLiteral("ChatWebPage"));
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    const ChatTitleBar bar = ChatTitleBar::create(this, url.host());
    bar.back->setText(QStringLiteral("关闭"));
    connect(bar.back, &QPushButton::clicked, this, [this] { dismissViewController(true); });
    m_web = new ui::WebView(this);
    m_web->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, height() - ui::metrics::titleBarHeight);
    // A page that cannot be fetched (no network, a closed port, a refused address) would leave the
    // view white: the user is told, as for any other failed request.
    connect(m_web, &ui::WebView::didFailLoad, this, [this] { httpBaseFalid(); });
    m_web->loadRequest(url);
}

ChatWebPage::~ChatWebPage() = default;

bool ChatWebPage::present(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    QMXAppDelegate *app = QMXAppDelegate::instance();
    ui::NavigationController *nav = app ? app->navigation() : nullptr;
    if (!nav)
        return false;
    nav->presentViewController(new ChatWebPage(url), true);
    return true;
}
