#pragma once

#include "core/QMXBaseViewController.h"

#include <QUrl>

namespace ui {
class WebView;
}

// A web address tapped in a chat message, in a web view presented over the navigation; "关闭"
// dismisses it. Only http and https addresses are shown; one that cannot be fetched says so with the
// failure toast "获取数据失败，网络不给力!".
class ChatWebPage : public QMXBaseViewController {
    Q_OBJECT
public:
    explicit ChatWebPage(const QUrl &url, QWidget *parent = nullptr);
    ~ChatWebPage() override;

    QUrl url() const { return m_url; }
    ui::WebView *webView() const { return m_web; }

    // Presents a page for the address on the main navigation; nothing for another scheme or when
    // no navigation is up.
    static bool present(const QUrl &url);

private:
    QUrl m_url;
    ui::WebView *m_web = nullptr;
};
