/*
 * Fetches one http or https page at a time and shows it as rich text. A load lives in m_reply:
 * loadRequest() sets it, and stop() or replyFinished() clears it before the closing signal goes
 * out, so a handler of that signal may start the next load. The time-out and the size check end a
 * load through fail(), the network through replyFinished(). Whichever comes first clears m_reply,
 * and the others then find no load to end.
 */
#include "platform/WebView.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ui {

namespace {

// A text browser that fetches nothing by itself: pictures, style sheets and linked files of a
// page would otherwise be looked up on the local disk.
class SealedTextBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *browser = new SealedTextBrowser(this);
    // With link opening off, a tap only emits anchorClicked, and the handler below decides whether
    // anything is loaded.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setFrameShape(QFrame::NoFrame);
    browser->setReadOnly(true);
    // A web page is dark text on white unless it says otherwise, whatever the screen around it.
    QPalette pal = browser->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    browser->setPalette(pal);
    browser->setAutoFillBackground(true);
    layout->addWidget(browser);
    m_browser = browser;
    connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        // Relative links are completed from the address asked for: "c.html" on a page at /a/b.html
        // becomes /a/c.html.
        const QUrl target = m_url.resolved(link);
        if (isLoadableUrl(target))
            loadRequest(target);
    });
    m_network = new QNetworkAccessManager(this);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fail(QStringLiteral("timed out")); });
}

WebView::~WebView()
{
    if (m_reply) {
        // abort() emits finished at once; disconnecting first keeps that from reaching
        // replyFinished() while the view is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool WebView::isLoadableUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

void WebView::loadRequest(const QUrl &url)
{
    // Runs before the address is checked, so a refused address also ends the load in progress.
    stop();
    m_url = url;
    if (!isLoadableUrl(url)) {
        emit didFailLoad(QStringLiteral("refused address"));
        return;
    }
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    m_reply = m_network->get(request);
    // The handlers keep the reply they were made for and compare it with m_reply, which tells a
    // signal of an earlier load from one of the current load.
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (reply == m_reply && received > kMaxBytes)
            fail(QStringLiteral("page too large"));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    // Limits the whole load: progress does not restart it, so a page still arriving when it runs
    // out fails too.
    m_timeout.start(m_timeoutMs);
    emit didStartLoad();
}

void WebView::stop()
{
    m_timeout.stop();
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        // Freed later, not here, because fail() can bring us here from the reply's own
        // downloadProgress signal.
        reply->deleteLater();
    }
}

QString WebView::pageText() const { return m_browser->toPlainText(); }

void WebView::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_timeout.stop();
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        emit didFailLoad(reply->errorString());
        return;
    }
    // A redirect may only lead to another web address.
    if (!isLoadableUrl(reply->url())) {
        emit didFailLoad(QStringLiteral("refused address"));
        return;
    }
    // One byte more than the limit is asked for: a body of exactly 4194304 bytes passes, while
    // 4194305 bytes read means it is too large.
    const QByteArray body = reply->read(kMaxBytes + 1);
    if (body.size() > kMaxBytes) {
        emit didFailLoad(QStringLiteral("page too large"));
        return;
    }
    // A byte order mark or the page's meta charset picks the decoder; an encoding Qt cannot decode
    // leaves it invalid, and the text is read as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    const QString html = decoder.isValid() ? decoder.decode(body) : QString::fromUtf8(body);
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    if (contentType.startsWith(QLatin1String("text/plain")))
        m_browser->setPlainText(html);
    else
        m_browser->setHtml(html);
    emit didFinishLoad();
}

void WebView::fail(const QString &error)
{
    // Without a running load there is nothing to fail, which keeps a load from reporting its end
    // twice.
    if (!m_reply)
        return;
    stop();
    emit didFailLoad(error);
}

} // namespace ui
