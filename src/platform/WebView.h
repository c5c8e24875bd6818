#pragma once

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;
class QTextBrowser;

namespace ui {

// The phone's web view, as far as this program needs one: it fetches an http or https page and
// shows its HTML as rich text. It runs no scripts and fetches nothing else: no pictures, style
// sheets or frames, and never a local file. Any other scheme (file:, javascript:, data:, an address
// without a scheme) is refused with didFailLoad and nothing is fetched.
//
// Each load ends in exactly one didFinishLoad or didFailLoad (a slow page fails after the time-out,
// an answer larger than kMaxBytes fails), unless stop() or a newer load ends it first; stop() ends
// it silently. A tapped link of the page loads in the view when it is http or https.
class WebView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static constexpr int kDefaultTimeoutMs = 20000;

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // Whether a load may fetch this address (http or https with a host).
    static bool isLoadableUrl(const QUrl &url);

    void loadRequest(const QUrl &url);
    void stop();
    bool isLoading() const { return m_reply != nullptr; }
    // The address of the last load asked for.
    QUrl url() const { return m_url; }
    // The shown page as plain text (what a reader sees).
    QString pageText() const;
    QTextBrowser *browser() const { return m_browser; }

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

signals:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad(const QString &error);

private:
    void replyFinished(QNetworkReply *reply);
    void fail(const QString &error);

    QTextBrowser *m_browser = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timeout;
    QUrl m_url;
    int m_timeoutMs = kDefaultTimeoutMs;
};

} // namespace ui
