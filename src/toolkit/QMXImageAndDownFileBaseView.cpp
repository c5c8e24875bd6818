/*
 * Fetches pictures and AMR voices by URL for a view, reports the bytes to a delegate, and paints a
 * still or animated pixmap. A request first looks in the cache and goes to the downloader only on
 * a miss. Picture bytes are reported as they are, while AMR bytes pass through convertVoice, which
 * reports WAV data instead. The last accepted URL and type are kept as shared state, and onReply
 * uses them to drop replies for an earlier URL and to choose between reporting and converting.
 * Painting is independent of the downloads: it depends only on the pixmap, frames, insets and half
 * turn set from outside.
 */
#include "toolkit/QMXImageAndDownFileBaseView.h"

#include "core/QMXCacheManager.h"
#include "toolkit/QMXImageDownloader.h"

#include <QDir>
#include <qdrawutil.h>
#include <QFile>
#include <QPainter>

namespace {

// One hook shared by all views; being a function-local static, it is constructed on first use and
// stays empty until setVoiceConverter fills it.
QMXImageAndDownFileBaseView::VoiceConverterHook &converter()
{
    static QMXImageAndDownFileBaseView::VoiceConverterHook hook;
    return hook;
}

// Replaces the extension of the last path component, or appends one. For "/a/x.amr" the dot is at
// 4 and the slash at 2, so the result is "/a/x.wav". A dot in a folder name, or one that starts
// the file name as in "/a/.amr", does not count as an extension.
QString withExtension(const QString &path, const QString &extension)
{
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    if (dot <= slash + 1)
        return path + QLatin1Char('.') + extension;
    return path.left(dot + 1) + extension;
}

} // namespace

void QMXImageAndDownFileBaseView::setVoiceConverter(VoiceConverterHook hook) { converter() = std::move(hook); }

bool QMXImageAndDownFileBaseView::hasVoiceConverter() { return bool(converter()); }

bool QMXImageAndDownFileBaseView::convertAmrToWav(const QString &amrPath, const QString &wavPath)
{
    // An empty hook gives false, so without a converter every conversion ends as a failure.
    return converter() && converter()(amrPath, wavPath);
}

QMXImageAndDownFileBaseView::QMXImageAndDownFileBaseView(QWidget *parent) : QMXBaseView(parent)
{
    connect(&m_animation, &QTimer::timeout, this, [this] {
        // Also keeps the modulo below from dividing by zero.
        if (m_frames.isEmpty())
            return;
        m_frame = (m_frame + 1) % int(m_frames.size());
        update();
    });
}

QMXImageAndDownFileBaseView::~QMXImageAndDownFileBaseView() { clearQmxDicRequest(); }

void QMXImageAndDownFileBaseView::setDelegate(QObject *context, QMXImageAndDownFileBaseViewDelegate delegate)
{
    m_delegateContext = context;
    m_delegate = std::move(delegate);
}

void QMXImageAndDownFileBaseView::clearQmxDicRequest() { clearQMXHttpRequest(); }

QString QMXImageAndDownFileBaseView::getVoiceNameFormUrl(const QString &url)
{
    return getVoiceNameFormUrl(url, QString());
}

// Returns what follows the marker, or an empty text without it. With voiceType "wav",
// "f?getVoice=12.amr" gives "12.wav"; a name without exactly one dot, such as "a.b.amr", comes
// back unchanged.
QString QMXImageAndDownFileBaseView::getVoiceNameFormUrl(const QString &url, const QString &voiceType)
{
    static const QString marker = QStringLiteral("?getVoice=");
    const qsizetype at = url.indexOf(marker);
    if (url.isEmpty() || at < 0)
        return QString();
    const QString name = url.mid(at + marker.size());
    if (!name.isEmpty() && !voiceType.isEmpty()) {
        const QStringList parts = name.split(QLatin1Char('.'));
        if (parts.size() == 2)
            return QStringLiteral("%1.%2").arg(parts.first(), voiceType);
    }
    return name;
}

void QMXImageAndDownFileBaseView::reportFinish(const QByteArray &data, const QString &url)
{
    if (m_delegateContext && m_delegate.downloadFileFinish)
        m_delegate.downloadFileFinish(data, url);
}

void QMXImageAndDownFileBaseView::reportFail(const QString &url, bool conversionFailed)
{
    if (m_delegateContext && m_delegate.downloadFileFail)
        m_delegate.downloadFileFail(url, conversionFailed);
}

void QMXImageAndDownFileBaseView::downloadImageFile(const QString &url)
{
    if (url.isEmpty())
        return;
    m_urlPath = url;
    m_type = TypePicture;
    const QByteArray cached = QMXCacheManager::dataForURL(url);
    // Null means a miss; an entry that is empty but not null still counts as a hit.
    if (!cached.isNull()) {
        reportFinish(cached, url);
        return;
    }
    downloadFile(url, TypePicture);
}

void QMXImageAndDownFileBaseView::downloadVoiceFile(const QString &url, int voiceType, bool isCheckCache)
{
    if (url.isEmpty())
        return;
    // A WAV from an earlier conversion is stored under the voice's name, so finding it saves
    // converting again. Clearing isCheckCache skips only this lookup, not the one by URL below.
    if (voiceType == TypeAmrVoice && isCheckCache) {
        const QString name = getVoiceNameFormUrl(url);
        const QByteArray converted = name.isEmpty() ? QByteArray() : QMXCacheManager::dataForKey(name);
        if (!converted.isNull()) {
            m_urlPath = url;
            m_type = voiceType;
            reportFinish(converted, url);
            return;
        }
    }
    const QByteArray cached = QMXCacheManager::dataForURL(url);
    if (!cached.isNull()) {
        m_urlPath = url;
        m_type = voiceType;
        // The entry under the URL holds the bytes as downloaded, so an AMR voice still has to be
        // converted.
        if (voiceType == TypeAmrVoice)
            convertVoice(cached, url);
        else
            reportFinish(cached, url);
        return;
    }
    downloadFile(url, voiceType);
}

void QMXImageAndDownFileBaseView::downloadFile(const QString &url, int fileType)
{
    // Both fields must be set before the request starts, because onReply compares the URL and
    // branches on the type.
    m_urlPath = url;
    m_type = fileType;
    QMXImageDownloader::get(
        url, this, this, [this](QMXImageRequest *r, const QByteArray &data) { onReply(r, data); },
        [this](QMXImageRequest *r) { reportFail(r->url(), false); });
}

void QMXImageAndDownFileBaseView::onReply(QMXImageRequest *request, const QByteArray &data)
{
    if (m_urlPath != request->url())
        return; // the view shows another file now
    if (m_type == TypeAmrVoice)
        convertVoice(data, request->url());
    else
        reportFinish(data, request->url());
}

// The converter works on paths, so the bytes go out to a work file, the WAV is read back from a
// second one, and the result is cached under the voice's name for downloadVoiceFile to find.
void QMXImageAndDownFileBaseView::convertVoice(const QByteArray &amrData, const QString &voiceUrl)
{
    const QString name = getVoiceNameFormUrl(voiceUrl);
    // Without a name there is no cache key and no work file name, so this counts as a failed
    // conversion.
    if (name.isEmpty()) {
        reportFail(voiceUrl, true);
        return;
    }
    // The name comes from outside: only a safe file name inside the folder "qmx". The work files
    // are named apart from the cache entry the WAV is kept as (which has the voice's own name).
    const QString amrPath = QDir(QMXCacheManager::cacheFolder())
                                .filePath(QStringLiteral("converting_") + QMXCacheManager::safeFileName(name));
    const QString wavPath = withExtension(amrPath, QStringLiteral("wav"));
    QByteArray wav;
    bool ok = false;
    QFile amr(amrPath);
    if (amr.open(QIODevice::WriteOnly) && amr.write(amrData) == amrData.size()) {
        // Closing flushes the buffered bytes, so the converter sees the complete file when it
        // opens the path.
        amr.close();
        if (convertAmrToWav(amrPath, wavPath)) {
            QFile out(wavPath);
            if (out.open(QIODevice::ReadOnly)) {
                wav = out.readAll();
                // Success needs a WAV that is not empty and was also stored; a failed store is
                // reported as a failed conversion.
                ok = !wav.isEmpty() && QMXCacheManager::storeDataForKey(wav, name);
            }
        }
    }
    // Success and failure both come through here, before the delegate is told.
    QFile::remove(amrPath);
    QFile::remove(wavPath);
    if (ok)
        reportFinish(wav, voiceUrl);
    else
        reportFail(voiceUrl, true);
}

// ---- the picture ----

void QMXImageAndDownFileBaseView::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

void QMXImageAndDownFileBaseView::setCapInsets(const QMargins &insets)
{
    m_capInsets = insets;
    update();
}

void QMXImageAndDownFileBaseView::setAnimationImages(const QList<QPixmap> &frames)
{
    m_frames = frames;
    if (frames.isEmpty())
        stopAnimating();
    update();
}

void QMXImageAndDownFileBaseView::startAnimating()
{
    if (m_frames.isEmpty())
        return;
    // Without a duration the frames run at 30 per second: 15 frames make a 0.5 s cycle and a 33 ms
    // interval. The lower bound of 1 ms matters because a zero interval would fire on every pass
    // of the event loop.
    const double cycle = m_duration > 0 ? m_duration : m_frames.size() / 30.0;
    m_frame = 0;
    m_animation.start(std::max(1, int(cycle * 1000 / m_frames.size())));
    update();
}

void QMXImageAndDownFileBaseView::stopAnimating()
{
    m_animation.stop();
    update();
}

void QMXImageAndDownFileBaseView::setHalfTurn(bool turned)
{
    m_halfTurn = turned;
    update();
}

void QMXImageAndDownFileBaseView::paintEvent(QPaintEvent *)
{
    // The modulo keeps the index valid when setAnimationImages has put in a shorter list while
    // m_frame still counts for the old one.
    const QPixmap &shown = isAnimating() && !m_frames.isEmpty() ? m_frames.at(m_frame % m_frames.size()) : m_image;
    if (shown.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_halfTurn) {
        // Rotation turns about the origin, so the origin first moves to the far corner. In a 100 x
        // 40 view the picture's top-left lands at (100, 40) and its bottom-right at (0, 0).
        p.translate(width(), height());
        p.rotate(180);
    }
    if (m_capInsets.isNull()) {
        p.drawPixmap(rect(), shown);
        return;
    }
    // Pictures are drawn at their device pixel ratio: the insets are in points.
    const qreal dpr = shown.devicePixelRatio();
    // A pixmap 200 pixels wide at ratio 2 counts as 100 points.
    const QSize pts = (QSizeF(shown.size()) / dpr).toSize();
    QMargins m = m_capInsets;
    // Left and top take their share first, and right and bottom get what remains, so opposite
    // borders never overlap. With a width of 10 points, insets of 8 and 6 become 8 and 2.
    m.setLeft(std::min(m.left(), pts.width()));
    m.setRight(std::min(m.right(), pts.width() - m.left()));
    m.setTop(std::min(m.top(), pts.height()));
    m.setBottom(std::min(m.bottom(), pts.height() - m.top()));
    // The source is in pixels, the target in points.
    const QMargins source(int(m.left() * dpr), int(m.top() * dpr), int(m.right() * dpr), int(m.bottom() * dpr));
    // The corners keep their size, while the default tile rules stretch the edges and the centre
    // to fill the view.
    qDrawBorderPixmap(&p, rect(), m, shown, shown.rect(), source, QTileRules());
}
