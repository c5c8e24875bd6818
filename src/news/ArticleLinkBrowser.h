#pragma once

// The modal browser of a link tapped in an article body: the page (ui::WebView: http and https
// only, no scripts, no pictures), "完成" to close, and "操作" with three actions on the link: open it
// in the desktop's browser, send it by mail, copy it.
#include "core/QMXBaseViewController.h"

#include <QUrl>

class QPushButton;
namespace ui {
class WebView;
}

class ArticleLinkBrowser : public QMXBaseViewController {
    Q_OBJECT
public:
    enum Action { OpenInBrowser = 0, MailLink = 1, CopyLink = 2 };
    static inline const QStringList ActionTitles = {QStringLiteral("在浏览器中打开"), QStringLiteral("邮件发送链接"),
                                                    QStringLiteral("复制链接")};

    explicit ArticleLinkBrowser(const QUrl &url, QWidget *parent = nullptr);
    ~ArticleLinkBrowser() override;

    void viewDidLoad() override;

    QUrl url() const { return m_url; }
    ui::WebView *webView() const { return m_webView; }
    // Shows the action sheet; performAction runs one action.
    void showActions();
    void performAction(int action);
    void done();

private:
    QUrl m_url;
    ui::WebView *m_webView = nullptr;
};
