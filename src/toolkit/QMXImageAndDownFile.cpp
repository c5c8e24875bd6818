/*
 * Shows a remote picture with a placeholder, opens a user's page on a tap, fetches files for a
 * delegate and shows chart thumbnails. The picture overloads store user id, touch flag and corner
 * rule, then end in the one taking a URL and a placeholder, which sets up the tap and takes the
 * picture from memory or downloads it. Replies come later, when the view may already show
 * something else, so picture replies are compared with m_urlPath and chart replies with
 * m_klingKey. The page opener and the chart renderer are shared by all instances.
 */
#include "toolkit/QMXImageAndDownFile.h"

#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "net/BaseUrls.h"
#include "net/HttpBase.h"
#include "net/QMXStockManager.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Gestures.h"
#include "toolkit/QMXImageDownloader.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// One opener for the whole process, built at first use, so it can be set before any view exists.
QMXImageAndDownFile::PageOpener &pageOpener()
{
    static QMXImageAndDownFile::PageOpener opener;
    return opener;
}
void openPage(const QMXImageAndDownFile::PageRequest &request)
{
    // An opener that is set replaces the app's own navigation completely.
    if (pageOpener()) {
        pageOpener()(request);
        return;
    }
    auto *app = QMXAppDelegate::instance();
    ui::NavigationController *navigation = app ? app->navigation() : nullptr;
    auto *top = navigation ? qobject_cast<QMXBaseViewController *>(navigation->topViewController()) : nullptr;
    // Without an app, a navigation or a top page of the base class, the tap has no effect.
    if (!top)
        return;
    // The values are stored before the page change, so they are in place when the page opens.
    for (const auto &[key, value] : request.values)
        top->putValueToParamDictionary(request.model, value, key);
    if (request.notOnlyOne)
        top->pageToNotOnlyOnePageWithName(request.page);
    else
        top->pageToOrBackWithName(request.page);
}

// Views bigger than 64 x 64 points letterbox a picture still on its way; small ones fill.
QMXImageAndDownFile::ContentMode modeForArea(const QWidget *view)
{
    // The area decides, not the sides: 100 x 40 is 4000 and fills, 100 x 50 is 5000 and
    // letterboxes; exactly 4096 still fills.
    return double(view->width()) * view->height() > 4096 ? QMXImageAndDownFile::ContentMode::AspectFit
                                                         : QMXImageAndDownFile::ContentMode::ScaleToFill;
}
} // namespace

QMXImageAndDownFile::QMXImageAndDownFile(QWidget *parent) : QMXBaseView(parent)
{
    initilization();
}

QMXImageAndDownFile::QMXImageAndDownFile(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    initilization();
}

QMXImageAndDownFile::~QMXImageAndDownFile()
{
    // The picture and file callbacks hold a bare this, so no request may call back once the view
    // is gone.
    removeAllQMXHttpRequest();
}

void QMXImageAndDownFile::initilization()
{
    // Stays in force until an overload with a touch flag, or one that turns taps off, changes it.
    m_canGoFriendPage = true;
}

void QMXImageAndDownFile::setUserInteractionEnabled(bool enabled)
{
    // Switched off, touches go through to the view below, as on the phone.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    // The recognizer exists only after addHeadmImageTap has run once; it is switched together with
    // the attribute because tapEnabled needs both.
    if (m_tap)
        m_tap->setEnabled(enabled);
}

void QMXImageAndDownFile::setPageOpener(PageOpener opener)
{
    // Setting an empty opener brings the app's navigation back into use.
    pageOpener() = std::move(opener);
}

void QMXImageAndDownFile::setQmxDelegate(QObject *context, QMXImageAndDownFileDelegate delegate)
{
    // The callbacks below are called only while delegateAlive() holds, so the context has to be
    // kept along with them.
    m_delegateContext = context;
    m_delegate = std::move(delegate);
}

void QMXImageAndDownFile::setImage(const QImage &image)
{
    m_image = image;
    // A name is kept only while a named picture is shown.
    m_imageName.clear();
    update();
}

void QMXImageAndDownFile::setImageNamed(const QString &name)
{
    // Asked for at the view's present size, so the view should have its size before this call.
    m_image = platform::Bundle::image(name, size()).toImage();
    m_imageName = name;
    update();
}

bool QMXImageAndDownFile::tapEnabled() const
{
    return m_tap && m_tap->isEnabled() && !testAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---- showing ----

void QMXImageAndDownFile::showImageViewWithURL(const QString &url, const QString &defaultImage)
{
    m_type = TypePicture;
    // Goes in before anything is loaded, so a reused view does not keep its former picture during
    // the download. An empty name leaves the current picture in place.
    if (!defaultImage.isEmpty())
        setImageNamed(defaultImage);
    // Must be set before getUserIdFromUrlPath, which reads it; onPictureReply later compares it
    // with the URL of the reply.
    m_urlPath = url;
    // An id that is already set wins over the one in the URL, which is why the overloads without
    // an id clear m_userId first.
    if (m_userId.isEmpty())
        m_userId = getUserIdFromUrlPath();
    // The final word on touches: it overrides what getUserIdFromUrlPath may have switched off. The
    // id "0" counts as no user.
    if (m_canGoFriendPage && !m_userId.isEmpty() && m_userId != QLatin1String("0"))
        addHeadmImageTap();
    else
        setUserInteractionEnabled(false);
    // The placeholder stays. As m_urlPath is now empty, the reply to an earlier download no longer
    // replaces it.
    if (url.isEmpty())
        return;
    // The word "null" in place of a URL counts as no picture. Setting the image again matters when
    // no placeholder was given: LoadingImage is shown then.
    if (url == QLatin1String("null")) {
        setImageNamed(defaultImage.isEmpty() ? LoadingImage : defaultImage);
        return;
    }
    // Rows reused while a list scrolls show the same pictures again: decoded once, kept in memory.
    const QImage picture = QMXCacheManager::decodedImageForURL(url);
    // A picture from memory appears at once, without the fade and without a call to the delegate.
    if (!picture.isNull()) {
        setImage(m_isFitImageView ? extrudeAndInterceptionImage(picture) : picture);
        return;
    }
    QMXImageDownloader::get(
        url, this, this, [this](QMXImageRequest *r, const QByteArray &data) { onPictureReply(r, data); },
        [this](QMXImageRequest *r) { onPictureFail(r); });
    m_contentMode = modeForArea(this);
}

void QMXImageAndDownFile::showImageViewWithURL(const QString &url)
{
    m_userId.clear();
    showImageViewWithURL(url, LoadingImage);
}

void QMXImageAndDownFile::showHeadImageViewWithURL(const QString &url)
{
    m_userId.clear();
    showImageViewWithURL(url, HeadPlaceholderImage);
}

void QMXImageAndDownFile::showImageViewWithURL(const QString &url, bool canTouch)
{
    // Set before the show call, which reads it to decide about the tap.
    m_canGoFriendPage = canTouch;
    showImageViewWithURL(url);
}

void QMXImageAndDownFile::showHeadImageViewWithURL(const QString &url, bool canTouch)
{
    m_canGoFriendPage = canTouch;
    showHeadImageViewWithURL(url);
}

void QMXImageAndDownFile::showHeadImageViewWithURL(const QString &url, bool canTouch, bool isCornerRadius)
{
    m_userId.clear();
    m_canGoFriendPage = canTouch;
    applyCornerRule(isCornerRadius);
    showImageViewWithURL(url, HeadPlaceholderImage);
}

void QMXImageAndDownFile::showImageViewWithNoAnimation(const QString &url)
{
    m_canGoFriendPage = false;
    showImageViewWithURL(url);
}

void QMXImageAndDownFile::showImageViewWithURL(const QString &url, bool canTouch, bool isCornerRadius)
{
    m_canGoFriendPage = canTouch;
    applyCornerRule(isCornerRadius);
    showImageViewWithURL(url);
}

void QMXImageAndDownFile::showImageViewWithURL(const QString &url, bool canTouch, const QString &userId,
                                               bool isCornerRadius)
{
    // A non-empty id is used as given; with an empty one the show call looks for an id in the URL.
    m_userId = userId;
    m_canGoFriendPage = canTouch;
    applyCornerRule(isCornerRadius);
    showImageViewWithURL(url, HeadPlaceholderImage);
}

void QMXImageAndDownFile::showImageViewWithURL(const QString &url, const QString &userId, int showType)
{
    // Types 0 and 1 are plain pictures that differ in their placeholder and take no taps. Types 2,
    // 3 and 4 name the page and parameter for a tap, but 3 passes false for touch, so its tap
    // stays off. Any other number changes nothing.
    switch (showType) {
    case 0:
        m_canGoFriendPage = false;
        showImageViewWithURL(url, QStringLiteral("Placeholder"));
        break;
    case 1:
        m_canGoFriendPage = false;
        showImageViewWithURL(url, QStringLiteral("KLinearenaPublic_icon_no_body"));
        break;
    case 2:
        setCustomTarget(ZizidoZiduraDic, QStringLiteral("ZizidoZiduraPlazaUserId"),
                        QStringLiteral("ZizidoZiduraUserProfileViewController"));
        m_pageIsNotOnly = true;
        showImageViewWithURL(url, true, userId, true);
        break;
    case 3:
        setCustomTarget(QStringLiteral("ZizidoZidura"), QStringLiteral("ZizidoZiduraPlazaUserId"),
                        QStringLiteral("ZizidoZiduraPlazaAllCreateViewController"));
        showImageViewWithURL(url, false, userId, true);
        break;
    case 4:
        setCustomTarget(QStringLiteral("FriendNewMsgParam"), QStringLiteral("FriendNewMsgParamForUserId"),
                        QStringLiteral("NewFriendForSomeBodySayViewController"));
        showImageViewWithURL(url, true, userId, true);
        break;
    default:
        break;
    }
}

void QMXImageAndDownFile::showImageViewWithURL(const QString &url, const QString &userId,
                                               const QString &userName, int showType)
{
    // Only type 4 carries a user name; other numbers leave the view as it is.
    if (showType != 4)
        return;
    m_paramKeyForUserName = QStringLiteral("FriendNewMsgParam");
    m_userName = userName;
    // The name is not used yet: headImageOntouchesEnd adds it to the page's values when the tap
    // comes.
    showImageViewWithURL(url, userId, 4);
}

int QMXImageAndDownFile::cornerRadiusForSize(double width, double height)
{
    // The limits are the areas of squares with sides 50, 40, 30 and 20, and each belongs to the
    // smaller radius: 50 x 50 is 2500 and gives 3, 51 x 50 is 2550 and gives 4.
    const float area = float(width) * float(height);
    if (area > 2500.f)
        return 4;
    if (area > 1600.f)
        return 3;
    if (area > 900.f)
        return 2;
    if (area > 400.f)
        return 1;
    return 0;
}

void QMXImageAndDownFile::applyCornerRule(bool isCornerRadius)
{
    m_isCornerRadius = isCornerRadius;
    // Taken from the size at this moment, so the view needs its final size first. With the rule
    // off the old radius remains stored, but paintEvent checks the flag before using it.
    if (isCornerRadius)
        m_cornerRadius = cornerRadiusForSize(width(), height());
    update();
}

// Cuts the picture to the view's proportions without scaling it, keeping the top left corner. In a
// view of 100 x 50 a picture of 300 x 300 keeps its upper 300 x 150; in one of 50 x 100 it keeps
// its left 150 x 300.
QImage QMXImageAndDownFile::extrudeAndInterceptionImage(const QImage &image) const
{
    // A view without height would mean a division by zero below.
    if (image.isNull() || height() <= 0 || width() <= 0)
        return image;
    const double r = double(width()) / height();
    const double w = image.width();
    const double h = image.height();
    double outW = w, outH = h;
    if (r > w / h)
        outH = w / r;
    else if (r < w / h)
        outW = h * r;
    return image.copy(0, 0, qRound(outW), qRound(outH));
}

QString QMXImageAndDownFile::getUserIdFromUrlPath()
{
    // Only pictures below this folder of the API server carry a user id in their name.
    const QString prefix = BaseUrls::current().url(BaseUrls::ApiBaseUrl) + QStringLiteral("images/user/");
    const int at = m_urlPath.indexOf(prefix);
    if (at < 0 || m_urlPath.contains(QLatin1String("default"))) {
        setUserInteractionEnabled(false);
        return {};
    }
    // The id lies between the first underscore and the first dot after it: "12_345.png" becomes
    // "345.png" and then "345". Without an underscore the name counts from its start. A name with
    // "smallsecretary" is handed on whole, with its extension.
    QString rest = m_urlPath.mid(at + prefix.size());
    if (!rest.contains(QLatin1String("smallsecretary"))) {
        const int underscore = rest.indexOf(QLatin1Char('_'));
        if (underscore >= 0)
            rest = rest.mid(underscore + 1);
        const int dot = rest.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            rest = rest.left(dot);
    }
    return CommonUtil::getDMFromFullcode(rest);
}

// ---- taps ----

void QMXImageAndDownFile::addHeadmImageTap()
{
    // Comes before the early return, because an earlier picture may have switched touches off
    // while the recognizer was kept. One recognizer serves the view for its whole life.
    setUserInteractionEnabled(true);
    if (m_tap)
        return;
    m_tap = new ui::TapGestureRecognizer(this);
    m_tap->setCancelsTouchesInView(false);
    m_tap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Recognized)
            headImageOntouchesEnd();
    });
    m_tap->addTo(this);
}

void QMXImageAndDownFile::headImageOntouchesEnd()
{
    if (m_userId.isEmpty() || m_userId == QLatin1String("0")) {
        setUserInteractionEnabled(false);
        return;
    }
    // A custom page counts only when model, key and page name are all set; with one of them
    // missing another user's picture leads to the friend home page.
    const bool custom = !m_paramKey.isEmpty() && !m_paramDictionary.isEmpty() && !m_pageToName.isEmpty();
    const bool withName = !m_paramKeyForUserName.isEmpty() && !m_userName.isEmpty();
    PageRequest request;
    request.notOnlyOne = m_pageIsNotOnly;
    // The signed-in user's own picture opens nothing unless a custom page was set.
    if (m_userId == Session::current().userId()) {
        if (!custom)
            return;
        request.model = m_paramDictionary;
        request.page = m_pageToName;
        request.values.append({m_paramKey, m_userId});
        if (withName)
            request.values.append({m_paramKeyForUserName, m_userName});
    } else {
        request.model = custom ? m_paramDictionary : FriendHomeDict;
        request.page = custom ? m_pageToName : QStringLiteral("FriendHomeViewController");
        const QString key = custom ? m_paramKey : QStringLiteral("FriendHeadUserId");
        if (withName)
            request.values.append({m_paramKeyForUserName, m_userName});
        request.values.append({key, m_userId});
    }
    openPage(request);
}

void QMXImageAndDownFile::clearQmxDicRequest()
{
    removeAllQMXHttpRequest();
}

// ---- files ----

void QMXImageAndDownFile::downloadFile(const QString &url, const QString &defaultImage,
                                       const QString &finishImage, const QString &faildImage)
{
    if (!defaultImage.isEmpty())
        setImageNamed(defaultImage);
    // Kept for the reply, which uses them only when the delegate does not take the result.
    m_finishImageName = finishImage;
    m_faildImageName = faildImage;
    if (url.isEmpty())
        return;
    m_type = TypeFile;
    const QByteArray cached = QMXCacheManager::dataForURL(url);
    // Null means not cached; a cached file that is empty still counts as found. The delegate is
    // then called before this method returns.
    if (!cached.isNull()) {
        if (delegateAlive() && m_delegate.downloadFileFinish)
            m_delegate.downloadFileFinish(cached, url);
        return;
    }
    QMXImageDownloader::get(
        url, this, this, [this](QMXImageRequest *r, const QByteArray &data) { onFileReply(r, data); },
        [this](QMXImageRequest *r) { onFileFail(r); });
}

// ---- replies ----

void QMXImageAndDownFile::onPictureReply(QMXImageRequest *request, const QByteArray &data)
{
    // This and the delegate call below also happen for an outdated reply; only the view's own
    // picture is protected by the URL check.
    if (delegateAlive() && m_delegate.voiceHideHud)
        m_delegate.voiceHideHud();
    m_contentMode = ContentMode::ScaleToFill;
    if (delegateAlive() && m_delegate.downloadFileFinish)
        m_delegate.downloadFileFinish(data, request->url());
    if (m_urlPath != request->url())
        return; // an older picture's reply: the newer one stays
    const QImage picture = QImage::fromData(data);
    setImage(m_isFitImageView ? extrudeAndInterceptionImage(picture) : picture);
    if (!m_noAnimation) {
        // Made transparent at once, so the new picture does not flash at full strength before the
        // half-second fade.
        ui::setAlpha(this, 0.0);
        ui::animate(0.5, [this] { ui::setAlpha(this, 1.0); });
    }
}

void QMXImageAndDownFile::onPictureFail(QMXImageRequest *request)
{
    if (delegateAlive() && m_delegate.voiceHideHud)
        m_delegate.voiceHideHud();
    m_contentMode = modeForArea(this);
    // The failure of an older picture must not put a placeholder over the newer one.
    if (m_urlPath != request->url())
        return;
    // Here the path alone decides, on whatever server, unlike the id search, which wants the full
    // API prefix.
    setImageNamed(request->url().contains(QLatin1String("/images/user/")) ? HeadPlaceholderImage : LoadingImage);
}

// There is no comparison with m_urlPath, which downloadFile does not set: the delegate gets each
// reply with its own URL and can tell files apart by it.
void QMXImageAndDownFile::onFileReply(QMXImageRequest *request, const QByteArray &data)
{
    if (delegateAlive() && m_delegate.voiceHideHud)
        m_delegate.voiceHideHud();
    m_contentMode = ContentMode::ScaleToFill;
    // A delegate that takes the file decides what is shown; the finish picture is for views
    // without such a callback.
    if (delegateAlive() && m_delegate.downloadFileFinish)
        m_delegate.downloadFileFinish(data, request->url());
    else if (!m_finishImageName.isEmpty())
        setImageNamed(m_finishImageName);
}

void QMXImageAndDownFile::onFileFail(QMXImageRequest *request)
{
    if (delegateAlive() && m_delegate.voiceHideHud)
        m_delegate.voiceHideHud();
    m_contentMode = modeForArea(this);
    if (delegateAlive() && m_delegate.downloadFileFail)
        m_delegate.downloadFileFail(request->url());
    else if (!m_faildImageName.isEmpty())
        setImageNamed(m_faildImageName);
}

// ---- drawing ----

void QMXImageAndDownFile::mousePressEvent(QMouseEvent *event)
{
    // An ignored press would travel on to the parent widget; accepted, it ends here.
    event->accept();
}

void QMXImageAndDownFile::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_isCornerRadius && m_cornerRadius > 0) {
        QPainterPath clip;
        // The clip follows the view's frame, not the picture's: a letterboxed picture is rounded
        // only where it reaches the view's corners.
        clip.addRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
        p.setClipPath(clip);
    }
    // The whole view is the target unless a mode below changes it, so ScaleToFill stretches the
    // picture.
    QRectF target = rect();
    if (m_contentMode == ContentMode::AspectFit) {
        // A picture of 200 x 100 in a view of 100 x 100 becomes 100 x 50 and is drawn at y 25.
        QSizeF s = m_image.size();
        s.scale(target.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    } else if (m_contentMode == ContentMode::Center) {
        // Pixels become points: 60 x 60 pixels at ratio 2 are drawn 30 x 30. A picture larger than
        // the view gets a negative offset and loses its edges evenly.
        const QSizeF s = QSizeF(m_image.size()) / std::max(1.0, m_image.devicePixelRatio());
        target = QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    }
    p.drawImage(target, m_image);
}

// ---- chart thumbnails ---------------------------------------------------------------------------

namespace {

// One renderer for all views, empty until setKlineRenderer is called.
QMXImageAndDownFile::KlineRenderer &klineRenderer()
{
    static QMXImageAndDownFile::KlineRenderer renderer;
    return renderer;
}

void removeSpinner(QWidget *spinner)
{
    if (spinner) {
        spinner->hide();
        spinner->deleteLater();
        // The spinner lives on until the event loop deletes it. Without its tag klineSpinner no
        // longer finds it, so a new chart request makes its own instead of relying on one about to
        // vanish.
        spinner->setProperty("tag", 0);
    }
}

} // namespace

void QMXImageAndDownFile::setKlineRenderer(KlineRenderer renderer) { klineRenderer() = std::move(renderer); }

bool QMXImageAndDownFile::hasKlineRenderer() { return bool(klineRenderer()); }

QWidget *QMXImageAndDownFile::klineSpinner() const
{
    // The spinner is known by its tag alone and no pointer to it is stored, so none can go stale.
    // A child without the property reads as 0.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->property("tag").toInt() == SpinnerTag)
            return child;
    return nullptr;
}

void QMXImageAndDownFile::showMsgKlineImage(const QString &fullcode, const QString &time)
{
    setImageNamed(LoadingImage);
    // The code and the date go to the server and the key to the file cache: only a market prefix
    // with six digits, and a time whose first eight characters are a date.
    static const QRegularExpression code(QStringLiteral("^[a-z]{2}[0-9]{6}$"));
    static const QRegularExpression date(QStringLiteral("^[0-9]{8}"));
    if (!code.match(fullcode).hasMatch() || time.size() <= 8 || !date.match(time).hasMatch())
        return;
    // The key holds the full time while the request below sends only the day: "ab123456" at two
    // times of one day makes two cache entries.
    m_klingKey = QStringLiteral("%1_%2_min.png").arg(fullcode, time);
    const QByteArray cached = QMXCacheManager::dataForKey(m_klingKey);
    if (!cached.isEmpty()) {
        const QImage picture = QImage::fromData(cached, "PNG");
        // A cached entry that does not decode is treated as absent, and the chart is requested
        // again.
        if (!picture.isNull()) {
            m_contentMode = ContentMode::ScaleToFill;
            setImage(picture);
            removeSpinner(klineSpinner());
            return;
        }
    }
    // Checked after the cache, so charts stored earlier are shown even without a renderer.
    if (!klineRenderer())
        return; // nothing could draw the reply
    m_contentMode = ContentMode::AspectFit;
    // A spinner left from a request still under way is used again, so two never lie on top of each
    // other.
    if (!klineSpinner()) {
        auto *spinner = new QMXActivityIndicator(this);
        spinner->setProperty("tag", SpinnerTag);
        spinner->resize(20, 20);
        // Centred for the current size: in a view of 100 x 60 it sits at 40, 20.
        spinner->move((width() - 20) / 2, (height() - 20) / 2);
        spinner->show();
        spinner->startAnimating();
    }
    m_type = TypeChart;
    QMXStockManager *manager = QMXStockManager::shareSingleNetWork();
    const QString day = time.left(8);
    const QString query = manager->sendKLineDataHTTP(fullcode, QStringLiteral("15"), day, QStringLiteral("b"));
    // Also makes the reply to an earlier picture download outdated, so onPictureReply will not put
    // that picture over the chart.
    m_urlPath = manager->mApiStockRealUrl() + QLatin1Char('?') + query;
    // Copied for the callback, because m_klingKey may belong to another chart by the time the
    // reply comes.
    const QString key = m_klingKey;
    const QPointer<QMXImageAndDownFile> self(this);
    // A reply for a key that is no longer shown (the cell was reused) is still drawn and cached,
    // but not shown here.
    manager->pellumHttpBase()->doHttpGETForJson(
        manager->mApiStockRealUrl(), query, this,
        [self, key, day](const QVariant &reply) {
            // The renderer is looked up again because it can be changed while the request is under
            // way. A reply that is not a map draws nothing.
            if (reply.typeId() == QMetaType::QVariantMap && klineRenderer()) {
                const QByteArray png = klineRenderer()(reply.toMap(), day);
                if (!png.isEmpty())
                    QMXCacheManager::storeDataForKey(png, key);
            }
            // Drawing and storing above need no view, so the chart is cached even when the view
            // has been destroyed meanwhile.
            if (!self)
                return;
            removeSpinner(self->klineSpinner());
            if (self->m_klingKey != key)
                return;
            // Read back from the cache under the request's key. If nothing could be drawn or
            // stored, this is null and the loading picture stays.
            const QImage picture = QImage::fromData(QMXCacheManager::dataForKey(key), "PNG");
            if (!picture.isNull()) {
                self->m_contentMode = ContentMode::ScaleToFill;
                self->setImage(picture);
            }
        },
        [self](const QMXHttpError &) {
            // The loading picture stays and nothing is cached, so the next call for this chart
            // asks the server again.
            if (self)
                removeSpinner(self->klineSpinner());
        });
}
