/*
 * Shows article HTML in a web view while its pictures are fetched separately. loadHTMLString swaps
 * each img tag for a numbered comment mark and fills a slot per mark, with a cached file, or with
 * the default picture while a download runs or when none can be made. composePage puts the slots
 * back into the text, and each finished download updates its slots and loads the page again.
 * m_running ties a request key to its URL, and m_dicImg and m_dicTag tie a mark to its URL and
 * original tag. A tap on a picture comes back as a navigation request and opens a photo browser.
 */
#include "news/HtmlTextView.h"

#include "news/ArticleLinkBrowser.h"

#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCacheManager.h"
#include "core/QMXRootNavigationController.h"
#include "platform/Bundle.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXImageDownloader.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QBuffer>
#include <QDir>
#include <QResizeEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextEdit>
#include <QUrl>

#include <cmath>

namespace {

QString one(double v) { return QString::asprintf("%.1f", v); }
// Cuts the fraction off instead of rounding: 299.9 becomes "299".
QString whole(double v) { return QString::number(static_cast<long>(v)); }

// The sizes a tag gives, when they are sizes a page can lay out.
bool saneSizes(QSizeF size)
{
    // NaN and infinity are refused first. Zero and the limit itself are accepted.
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() >= 0 && size.height() >= 0
           && size.width() <= BaseWebView::kMaxPictureSide && size.height() <= BaseWebView::kMaxPictureSide;
}

// The four replacements of a tag's own sizes (w, h) by the scaled ones (W, H), numbers truncated.
QString replaceSizes(QString tag, QSizeF given, QSizeF fit)
{
    // The numbers are searched for together with the attribute name and quotes, so other digits in
    // the tag, such as those in a file name, are left alone. With 800 scaled to 400, both
    // width='800' and width="800" become width="400".
    const QString w = whole(given.width()), h = whole(given.height());
    const QString W = whole(fit.width()), H = whole(fit.height());
    tag.replace(QStringLiteral("width='%1'").arg(w), QStringLiteral("width=\"%1\"").arg(W));
    tag.replace(QStringLiteral("height='%1'").arg(h), QStringLiteral("height=\"%1\"").arg(H));
    tag.replace(QStringLiteral("width=\"%1\"").arg(w), QStringLiteral("width=\"%1\"").arg(W));
    tag.replace(QStringLiteral("height=\"%1\"").arg(h), QStringLiteral("height=\"%1\"").arg(H));
    return tag;
}

QString plainTag(const QString &path) { return QStringLiteral("<img src=\"file://%1\"/>").arg(path); }

QString sizedTag(const QString &path, QSizeF size)
{
    return QStringLiteral("<img width=\"%1\" height=\"%2\" src=\"file://%3\"/>").arg(one(size.width()), one(size.height()), path);
}

// The default picture as a file the page can name: the bundle's, written once into the HTML
// picture folder (a neutral placeholder when the bundle lacks it).
QString writeDefaultImage()
{
    const QString path = QMXCacheManager::htmlFolder() + QStringLiteral("/") + HtmlTextView::DefaultImageName
                         + QStringLiteral(".png");
    QByteArray png = platform::Bundle::data(HtmlTextView::DefaultImageName, QStringLiteral("png"));
    // Without a bundled picture a placeholder of the default size is encoded as PNG in memory, so
    // both cases go through the same write below.
    if (png.isEmpty()) {
        const QImage placeholder = platform::Bundle::placeholder(QSize(HtmlTextView::kDefaultWidth,
                                                                       HtmlTextView::kDefaultHeight)).toImage();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        placeholder.save(&buffer, "PNG");
        png = bytes;
    }
    QFile file(path);
    // Writes only when the file is missing or its length differs from the picture's, so later
    // views reuse the file.
    if (!(file.exists() && file.size() == png.size()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(png);
    return path;
}

} // namespace

HtmlTextView::HtmlTextView(QWidget *parent) : QMXBaseView(parent) { initilization(); }

HtmlTextView::HtmlTextView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent) { initilization(); }

HtmlTextView::~HtmlTextView()
{
    // Running downloads call back into this view, so they are cancelled before it goes away.
    clearQmxDicRequest();
    if (m_browser)
        m_browser->deleteLater();
}

void HtmlTextView::initilization()
{
    // The path must be known before setAllowedPictures, which receives it along with the picture
    // folder.
    m_defaultImagePath = writeDefaultImage();
    m_webView = new BaseWebView(this);
    m_webView->setGeometry(rect());
    m_webView->setDelegate(this);
    m_webView->setAllowedPictures(QMXCacheManager::htmlFolder(), m_defaultImagePath);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString HtmlTextView::placeholder(int index) { return QStringLiteral("<!--IMG#%1-->").arg(index); }

// Shrinks both sides by the same step until the width fits, which keeps the proportions; a width
// already within kFitWidth comes back unchanged. The width must be finite, as an infinite one
// would never get below the limit. That is why sizes taken from a tag go through saneSizes first.
QSizeF HtmlTextView::scaled(QSizeF size)
{
    double w = size.width(), h = size.height();
    while (w > kFitWidth) {
        w *= kScaleStep;
        h *= kScaleStep;
    }
    return QSizeF(w, h);
}

// Requires a host and http or https, so relative paths, data: and file: addresses are turned down.
bool HtmlTextView::isFetchable(const QString &url)
{
    const QUrl u(url);
    return u.isValid() && !u.host().isEmpty()
           && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
}

// Builds the tag for a stored picture. Sizes written in the tag win over the picture's own and are
// scaled to fit; a tag with neither width nor height gets the picture's scaled size added.
QString HtmlTextView::fileTag(const QString &tag, const QString &url, const QString &path, QSizeF picture)
{
    if (tag.isEmpty())
        return plainTag(path);
    const QString file = QStringLiteral("file://") + path;
    if (tag.contains(QLatin1String("width=")) || tag.contains(QLatin1String("height="))) {
        const QSizeF given = CommonUtil::geImgWidthHeightValue(tag).size();
        // Sizes that cannot be laid out are dropped with the rest of the tag, and a new tag is
        // made from the real picture.
        if (!saneSizes(given))
            return sizedTag(path, scaled(picture));
        QString t = tag;
        t.replace(url, file);
        return replaceSizes(t, given, scaled(given));
    }
    const QSizeF fit = scaled(picture);
    QString t = tag;
    t.replace(url, file);
    t.replace(QStringLiteral("<img "), QStringLiteral("<img width=\"%1\" height=\"%2\" ").arg(one(fit.width()), one(fit.height())));
    return t;
}

// Keeps the space the article planned for the picture when the tag gives both width and height.
// With just one of them, or neither, the result is the default picture at its default size.
QString HtmlTextView::defaultTag(const QString &tag, const QString &url) const
{
    const QString fallback = QStringLiteral("<img width=\"%1\" height=\"%2\" src=\"file://%3\"/>")
                                 .arg(kDefaultWidth).arg(kDefaultHeight).arg(m_defaultImagePath);
    if (tag.isEmpty())
        return plainTag(m_defaultImagePath);
    QString t = tag;
    t.replace(url, QStringLiteral("file://") + m_defaultImagePath);
    if (t.contains(QLatin1String("width=")) && t.contains(QLatin1String("height="))) {
        const QSizeF given = CommonUtil::geImgWidthHeightValue(tag).size();
        if (!saneSizes(given))
            return fallback;
        return replaceSizes(t, given, scaled(given));
    }
    return fallback;
}

// Copies the text in one pass, so marks inside inserted tags are not looked at again. For
// "a<!--IMG#0-->b" with a slot for mark 0, the output is "a", the slot's tag, then "b".
QString HtmlTextView::composePage() const
{
    static const QRegularExpression marks(QStringLiteral("<!--IMG#\\d+-->"));
    QString out;
    out.reserve(m_transformHtmlStr.size() + m_slots.size() * 128);
    qsizetype from = 0;
    auto it = marks.globalMatch(m_transformHtmlStr);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const auto slot = m_slots.constFind(m.captured(0));
        // A mark without a slot is not skipped over: from stays put, so the mark is copied with
        // the next stretch of text and remains an HTML comment.
        if (slot == m_slots.constEnd())
            continue;
        out += QStringView(m_transformHtmlStr).mid(from, m.capturedStart() - from);
        out += *slot;
        from = m.capturedEnd();
    }
    out += QStringView(m_transformHtmlStr).mid(from);
    return out;
}

void HtmlTextView::showLoadingPage()
{
    m_loadingString = composePage();
    m_finishString = m_loadingString;
    m_webView->loadHTMLString(m_loadingString);
}

void HtmlTextView::loadHTMLString(const QString &html)
{
    m_htmlStr = html;
    const QStringList tags = CommonUtil::getHtmlImgTagList(html);
    const QStringList urls = CommonUtil::getHtmlImgSrcList(html);
    QString transform = html;
    // Equal tags share a mark: replacing the first one changes every copy, so two identical tags
    // both become mark 0 and the slot of mark 1 goes unused.
    for (int i = 0; i < tags.size(); ++i)
        transform.replace(tags.at(i), placeholder(i));
    m_transformHtmlStr = transform;
    m_loadingString = transform;
    m_finishString = transform;
    m_slots.clear();
    m_sum = int(urls.size());
    // Without pictures there is nothing to fill in, and the original text is shown as it came.
    if (m_sum == 0) {
        setContentToHTMLStr(m_htmlStr);
        return;
    }
    for (int i = 0; i < m_sum; ++i) {
        const QString ph = placeholder(i);
        const QString url = urls.at(i);
        const QString tag = tags.value(i);
        m_dicImg.insert(ph, url);
        m_dicTag.insert(ph, tag);
        // requestDidStartLoad compares this with m_sum to see whether the last picture is being
        // handled. With three pictures it runs 0, 1, 2 and the page is shown at 2, whichever
        // branch that picture takes.
        m_count = i;
        const bool last = i == m_sum - 1;
        if (isFetchable(url)) {
            const QString cached = QMXCacheManager::cacheHtmlPathForURL(url);
            if (!cached.isEmpty() && QFileInfo::exists(cached)) {
                const QSize picture = BaseWebView::pictureSize(cached);
                // A cached file whose size cannot be read is not used; the picture is then
                // downloaded like a new one.
                if (picture.isValid()) {
                    m_slots.insert(ph, fileTag(tag, url, cached, picture));
                    if (last)
                        showLoadingPage();
                    continue;
                }
            }
            // One download per URL: a running one fills every placeholder of its URL.
            if (!m_running.values().contains(url)) {
                const QString key = sendDownload(url);
                if (!key.isEmpty()) {
                    // The key has to be in m_running first, because requestDidStartLoad looks the
                    // URL up there and returns if it finds none.
                    m_running.insert(key, url);
                    requestDidStartLoad(key);
                    continue;
                }
            }
        }
        // Not fetched (another scheme, or it could not be sent), or already downloading.
        m_slots.insert(ph, defaultTag(tag, url));
        if (last)
            showLoadingPage();
    }
}

void HtmlTextView::setContentToHTMLStr(const QString &html) { m_webView->loadHTMLString(html); }

void HtmlTextView::setContentToHTMLStr(QTextEdit *view, const QString &html)
{
    if (view)
        view->setHtml(html);
}

// Puts the default picture into every mark that uses this URL, to be shown until the download
// ends.
void HtmlTextView::requestDidStartLoad(const QString &key)
{
    const QString url = m_running.value(key);
    if (url.isEmpty())
        return;
    for (auto it = m_dicImg.constBegin(); it != m_dicImg.constEnd(); ++it) {
        if (it.value() == url)
            m_slots.insert(it.key(), defaultTag(m_dicTag.value(it.key()), url));
    }
    // Earlier pictures only fill their slots here; loading the page waits for the last one.
    if (m_count == m_sum - 1)
        showLoadingPage();
}

void HtmlTextView::requestDidFinishLoad(const QString &key, const QByteArray &data)
{
    const QString url = m_running.value(key);
    // A key that is no longer registered, for instance after clearQmxDicRequest, is ignored.
    if (url.isEmpty())
        return;
    // Removed before decoding, so a picture that turns out unusable no longer counts as running
    // and its URL can be requested again.
    m_running.remove(key);
    m_requests.remove(key);
    const QImage picture = BaseWebView::decodePicture(data);
    // Too large, undecodable or not storable: a failed download (the default picture stays).
    if (picture.isNull() || !QMXCacheManager::storeHtmlImage(picture, url))
        return;
    const QString path = QMXCacheManager::cacheHtmlPathForURL(url);
    // One download serves every mark with this URL, each keeping the sizes of its own tag.
    for (auto it = m_dicImg.constBegin(); it != m_dicImg.constEnd(); ++it) {
        if (it.value() == url)
            m_slots.insert(it.key(), fileTag(m_dicTag.value(it.key()), url, path, picture.size()));
    }
    m_finishString = composePage();
    m_webView->loadHTMLString(m_finishString);
}

// The slots are left alone, so the default picture set at the start stays on the page.
void HtmlTextView::requestDidFailLoad(const QString &key)
{
    m_running.remove(key);
    m_requests.remove(key);
}

QString HtmlTextView::sendDownload(const QString &url)
{
    QPointer<QMXImageRequest> request = QMXImageDownloader::get(
        url, this, this,
        [this](QMXImageRequest *r, const QByteArray &data) { requestDidFinishLoad(QString::asprintf("%p", static_cast<void *>(r)), data); },
        [this](QMXImageRequest *r) { requestDidFailLoad(QString::asprintf("%p", static_cast<void *>(r))); });
    if (!request)
        return QString();
    // The key is the request's address as text. Both callbacks format it the same way, which is
    // how a reply finds its entry in m_running.
    const QString key = QString::asprintf("%p", static_cast<void *>(request.data()));
    m_requests.insert(key, request);
    return key;
}

void HtmlTextView::cancelDownload(const QString &key)
{
    if (QMXImageRequest *request = m_requests.value(key))
        request->clearCallbackAndCancel();
}

// Each request loses its callbacks before the maps are emptied, so none of them reports back
// afterwards.
void HtmlTextView::clearQmxDicRequest()
{
    const QStringList keys = m_running.keys();
    for (const QString &key : keys)
        cancelDownload(key);
    m_running.clear();
    m_requests.clear();
}

MWPhoto *HtmlTextView::photoAtIndex(int index) const
{
    return index >= 0 && index < m_photos.size() ? m_photos.at(index).data() : nullptr;
}

// Every path answers false, so the page never navigates by itself: links open in their own screen,
// picture taps open the photo browser, and other requests are dropped.
bool HtmlTextView::webViewShouldStartLoad(BaseWebView *, const QUrl &url, NavigationType type)
{
    if (type == NavigationType::LinkClicked) {
        openLink(url);
        return false;
    }
    const QStringList parts = url.toString().split(QLatin1Char(':'));
    if (parts.value(0) == QLatin1String("imageclick")) {
        openPhotoBrowser(parts);
        return false;
    }
    return false;
}

void HtmlTextView::openLink(const QUrl &url)
{
    if (!isFetchable(url.toString()))
        return;
    QMXAppDelegate *app = QMXAppDelegate::instance();
    if (!app || !app->navigation())
        return;
    auto *browser = new ArticleLinkBrowser(url);
    app->navigation()->presentViewController(browser, true);
    // Presenting over a screen that presents another already does nothing: free it then.
    if (app->navigation()->presentedViewController() != browser)
        browser->deleteLater();
}

void HtmlTextView::openPhotoBrowser(const QStringList &parts)
{
    if (m_browser)
        m_browser->deleteLater();
    m_photos.clear();
    // The addresses come from the original text, as the page on screen names local files instead.
    // Their order gives each photo its index and tag.
    const QStringList urls = CommonUtil::getHtmlImgSrcList(m_htmlStr);
    QList<MWPhoto *> photos;
    for (int i = 0; i < urls.size(); ++i) {
        const QString &url = urls.at(i);
        const QString cached = isFetchable(url) ? QMXCacheManager::cacheHtmlPathForURL(url) : QString();
        // A stored picture is used directly, a missing one is given to the photo browser by URL,
        // and an address that cannot be fetched shows the default picture.
        const QImage picture = cached.isEmpty() ? QImage() : BaseWebView::readPicture(cached);
        MWPhoto *photo = nullptr;
        if (!picture.isNull())
            photo = MWPhoto::photoWithImage(picture);
        else if (isFetchable(url))
            photo = MWPhoto::photoWithURL(url);
        else
            photo = MWPhoto::photoWithImage(BaseWebView::readPicture(m_defaultImagePath));
        photo->setCaption(QString());
        photo->setTag(quint64(i));
        photos.append(photo);
    }
    int start = -1;
    if (parts.size() > 2) {
        QString target = parts.at(2);
        target.replace(QStringLiteral("%20"), QStringLiteral(" "));
        for (int i = 0; i < urls.size(); ++i) {
            const QString cached = QMXCacheManager::cacheHtmlPathForURL(urls.at(i));
            if (!cached.isEmpty() && QStringLiteral("//") + cached == target) {
                // The first match wins, so a tap on the second copy of a repeated picture starts
                // at the first copy.
                start = i;
                break;
            }
        }
    }
    m_photos.clear();
    for (MWPhoto *photo : photos)
        m_photos.append(photo);
    m_browserStart = start;
    QWidget *host = window();
    auto *browser = new QMXPhotoBrowser(photos, host);
    m_browser = browser;
    connect(browser, &QMXPhotoBrowser::dismissed, browser, &QObject::deleteLater);
    // When no picture matches, for example after a tap on the default one, m_browserStart keeps -1
    // and the browser opens at the first photo.
    browser->showInWindow(host, start >= 0 ? start : 0);
}

void HtmlTextView::resizeEvent(QResizeEvent *event)
{
    QMXBaseView::resizeEvent(event);
    m_webView->setGeometry(rect());
}

void HtmlTextView::webViewDidFinishLoad(BaseWebView *view)
{
    if (!m_htvDelegate)
        return;
    // Runs for each finished load, so the delegate can get a new content size every time a
    // downloaded picture reloads the page.
    m_htvDelegate->htmlTextViewReloadContent(QSizeF(view->contentWidth(), view->contentHeight()));
}

QMXPhotoBrowser *HtmlTextView::browser() const { return m_browser.data(); }
