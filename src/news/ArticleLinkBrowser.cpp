/*
 * Shows one link as a modal page. The constructor builds the title bar and web view, but loading
 * waits for viewDidLoad(). A title chosen in the action sheet is turned into an Action and run by
 * performAction(); done() stops the page before dismissing the screen.
 */
#include "news/ArticleLinkBrowser.h"

#include "news/NewsScreenChrome.h"

#include "platform/ActionSheet.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/WebView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

ArticleLinkBrowser::ArticleLinkBrowser(const QUrl &url, QWidget *parent) : QMXBaseViewController(parent), m_url(url)
{
    const StockArticleTitleBar bar = newschrome::setUp(this, url.host());
    bar.back->setText(QStringLiteral("完成"));
    connect(bar.back, &QPushButton::clicked, this, [this] { done(); });
    QPushButton *actions = bar.addRightButton(QStringLiteral("操作"));
    actions->setObjectName(QStringLiteral("actionButton"));
    connect(actions, &QPushButton::clicked, this, [this] { showActions(); });
    m_webView = new ui::WebView(this);
    // The page takes the height left below the title bar.
    m_webView->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, height() - ui::metrics::titleBarHeight);
}

ArticleLinkBrowser::~ArticleLinkBrowser() = default;

void ArticleLinkBrowser::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // ui::WebView refuses every scheme but http and https.
    m_webView->loadRequest(m_url);
}

void ArticleLinkBrowser::showActions()
{
    auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(), ActionTitles, this);
    sheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
        // The index in ActionTitles is the Action value, so list and enum must keep the same
        // order: "复制链接" is at 2, which is CopyLink. A key not in the list gives -1 and is ignored.
        const int action = int(ActionTitles.indexOf(key));
        if (action >= 0)
            performAction(action);
    });
    sheet->show();
}

void ArticleLinkBrowser::performAction(int action)
{
    switch (action) {
    case OpenInBrowser:
        platform::Services::urlOpener().openUrl(m_url);
        break;
    case MailLink: {
        QUrl mail(QStringLiteral("mailto:"));
        QUrlQuery query;
        // Going through QUrlQuery keeps the link one value: an "&" inside it is escaped instead of
        // starting another mail field.
        query.addQueryItem(QStringLiteral("body"), QString::fromUtf8(m_url.toEncoded()));
        mail.setQuery(query);
        platform::Services::urlOpener().openUrl(mail);
        break;
    }
    case CopyLink:
        // toString() gives the readable form, while the mail body carries the percent-encoded one.
        QGuiApplication::clipboard()->setText(m_url.toString());
        break;
    default:
        break;
    }
}

void ArticleLinkBrowser::done()
{
    m_webView->stop();
    dismissViewController(true);
}
