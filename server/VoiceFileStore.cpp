/*
 * Holds files by name in memory, with an optional folder as the lasting copy, and serves them
 * through the download routes. A name can stand for a maker not yet run, bytes in memory or a file
 * in the folder; file() turns the first and the last into bytes in memory on demand. Uploads come
 * in through keepPart(), which ends in put(). The voices and the picture are computed here from
 * formulas. One mutex guards the hashes, and since it is not recursive, nothing that runs under it
 * may call a locking method of the same store.
 */
#include "VoiceFileStore.h"

#include "core/ChinaTime.h"

#include "StandinServer.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStringList>

extern "C" {
#include <opencore-amrnb/interf_enc.h>
}
#include <lame/lame.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

const QStringList &VoiceFileStore::routes()
{
    static const QStringList list{QStringLiteral("getChatFile"), QStringLiteral("getTalkFile"),
                                  QStringLiteral("getVoteFile"), QStringLiteral("getComponentFile"),
                                  QStringLiteral("getVoice")};
    return list;
}

VoiceFileStore::VoiceFileStore(const QString &folder) : m_folder(folder)
{
    // These calls register makers and run none, so construction encodes nothing. m_folder has to
    // be set by now, because putMade() looks there for an upload of the same name.
    putMade(Mp3Short, [] { return makeMp3(3.0); });
    putMade(Mp3Long, [] { return makeMp3(25.0); });
    putMade(AmrShort, [] { return makeAmr(5.0); });
    putMade(Showreel, &VoiceFileStore::drawShowreel);
}

QByteArray VoiceFileStore::drawShowreel()
{
    // A rising candle chart over a dark gradient with a volume strip: the program's look.
    QImage picture(480, 320, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, QColor(18, 34, 64));
    sky.setColorAt(1, QColor(8, 12, 24));
    p.fillRect(picture.rect(), sky);
    p.setPen(QPen(QColor(60, 80, 110), 1, Qt::DotLine));
    for (int y = 60; y < 260; y += 50)
        p.drawLine(20, y, 460, y);
    double price = 200;
    for (int i = 0; i < 30; ++i) {
        const double open = price;
        // Image y grows downwards, so a smaller close is a higher price. The step is (i * 37) % 17
        // - 8.5: candle 0 goes from 200 to 191.5, and over the 30 candles the steps add up to -21,
        // so the chart ends at y = 179, higher than it began. Nothing random goes in, so the
        // drawing is the same at every start.
        const double close = open - 6 + ((i * 37) % 17) - 2.5;
        price = close;
        const double high = qMax(open, close) + 4 + (i % 3) * 2;
        const double low = qMin(open, close) - 4 - (i % 4);
        // close <= open is a rise here, because y is turned over; rises are orange-red and falls
        // green, as Chinese charts have them.
        const QColor colour = close <= open ? QColor(255, 86, 40) : QColor(46, 213, 93);
        const double x = 30 + i * 14.5;
        p.setPen(QPen(colour, 1.2));
        p.drawLine(QPointF(x + 4, high), QPointF(x + 4, low));
        p.fillRect(QRectF(x, qMin(open, close), 8, qMax(2.0, qAbs(close - open))), colour);
        p.fillRect(QRectF(x, 300 - (10 + (i * 13) % 30), 8, 10 + (i * 13) % 30), colour.darker(140));
    }
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 85);
    return jpeg;
}

QString VoiceFileStore::keepPart(const StandinPart &part)
{
    QString name = part.fileName.isEmpty() ? part.name : part.fileName;
    // The ending goes before the name is checked: "a.amr.bm" is kept as "a.amr", and a bare ".bm"
    // becomes empty and is refused below.
    if (name.endsWith(QStringLiteral(".bm")))
        name.chop(3);
    if (!isSafeName(name) || part.data.isEmpty())
        return QString();
    put(name, part.data);
    return name;
}

QString VoiceFileStore::keptPath(const QString &name) const
{
    // The same conditions as in put(), so a name that is never written to the folder is never
    // looked for there either. It takes no lock, which lets putMade(), file() and contains() call
    // it while they hold the mutex.
    if (m_folder.isEmpty() || !isSafeName(name) || name.startsWith(QLatin1Char('.')))
        return QString();
    const QString path = m_folder + QLatin1Char('/') + name;
    return QFileInfo(path).isFile() ? path : QString();
}

void VoiceFileStore::put(const QString &name, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    // An upload replaces a maker still waiting under this name; if the maker stayed, the next
    // file() would run it and overwrite the uploaded bytes.
    m_makers.remove(name);
    m_files.insert(name, data);
    // Kept in the folder as well, so that it is there after a restart.
    if (m_folder.isEmpty() || !isSafeName(name) || name.startsWith(QLatin1Char('.')))
        return;
    QDir().mkpath(m_folder);
    // QSaveFile writes to a temporary file and renames it on commit(), so a stop halfway leaves an
    // earlier file of this name whole. When the folder cannot be written, the bytes are still
    // served from memory for this run.
    QSaveFile file(m_folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(data);
    file.commit();
}

void VoiceFileStore::putMade(const QString &name, std::function<QByteArray()> make)
{
    QMutexLocker lock(&m_mutex);
    // What a user uploaded under this name is kept, not made over.
    if (!keptPath(name).isEmpty())
        return;
    // Bytes already in memory under this name go, so that the next file() runs the new maker.
    m_files.remove(name);
    m_makers.insert(name, std::move(make));
}

QByteArray VoiceFileStore::file(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    // Made under the lock: a second download of the same name waits for the first to be made.
    if (const auto maker = m_makers.find(name); maker != m_makers.end()) {
        // The maker is taken out of the hash before it runs, so it runs at most once. It runs with
        // the mutex held and so must not call back into the store. An empty result is stored like
        // any other, so a failed encoding is not tried again in this run.
        const std::function<QByteArray()> make = std::move(maker.value());
        m_makers.erase(maker);
        m_files.insert(name, make());
    }
    if (const auto held = m_files.constFind(name); held != m_files.constEnd())
        return *held;
    // An upload of an earlier run, read once from the folder.
    QFile kept(keptPath(name));
    if (kept.fileName().isEmpty() || !kept.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = kept.readAll();
    // From here on the bytes come from memory; a later change of the file on disk is not seen
    // until a restart.
    m_files.insert(name, data);
    return data;
}

bool VoiceFileStore::contains(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    // Answers for a maker without running it, so asking whether a name exists costs no encoding.
    return m_files.contains(name) || m_makers.contains(name) || !keptPath(name).isEmpty();
}

void VoiceFileStore::setDelay(const QString &route, int ms)
{
    QMutexLocker lock(&m_mutex);
    // The empty route writes the delay into each known route, so a later call for a single route
    // still overrides it.
    if (route.isEmpty()) {
        for (const QString &r : routes())
            m_delays.insert(r, ms);
    } else {
        m_delays.insert(route, ms);
    }
}

int VoiceFileStore::delay(const QString &route) const
{
    QMutexLocker lock(&m_mutex);
    return m_delays.value(route, kDefaultDelayMs);
}

bool VoiceFileStore::isSafeName(const QString &name)
{
    // ".." is refused anywhere in the name, so "a..b" fails too. A lone "." passes here and is
    // stopped by the leading-dot checks in put() and keptPath().
    return !name.isEmpty() && name.size() <= 255 && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QStringLiteral(".."));
}

QByteArray VoiceFileStore::tone(double seconds, int rate, int channels)
{
    // Sizes for 3 seconds at 11025 Hz in stereo: 33075 frames of 2 channels with 2 bytes each,
    // 132300 bytes. A fraction of a frame is cut off.
    const qint64 frames = qint64(seconds * rate);
    QByteArray pcm(frames * channels * 2, '\0');
    auto *out = reinterpret_cast<qint16 *>(pcm.data());
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // Syllables: a voiced tone with a few harmonics, swelling four times a second.
        const double envelope = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 4 * t);
        const double f = 180 + 40 * std::sin(2 * std::numbers::pi * 0.5 * t);
        double v = 0;
        for (int h = 1; h <= 4; ++h)
            v += std::sin(2 * std::numbers::pi * f * h * t) / h;
        // The sum of the four harmonics stays below 1 + 1/2 + 1/3 + 1/4 = 2.09 and the envelope is
        // at most 1, so a sample stays under about 12500 and fits 16 bits without clipping.
        const auto s = qint16(std::lround(6000 * envelope * v));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = s;
    }
    return pcm;
}

QByteArray VoiceFileStore::makeMp3(double seconds)
{
    lame_global_flags *gf = lame_init();
    if (!gf)
        return {};
    lame_set_in_samplerate(gf, 11025);
    lame_set_num_channels(gf, 2);
    lame_set_VBR(gf, vbr_default);
    lame_set_VBR_max_bitrate_kbps(gf, 16);
    // The settings above take effect with this call, so it has to come after them and before any
    // encoding.
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return {};
    }
    const QByteArray pcm = tone(seconds, 11025, 2);
    const int frames = int(pcm.size() / 4);
    // LAME's worst case for one call is 1.25 bytes a sample plus 7200; the rest is headroom. For 3
    // seconds that makes 41343 + 7200 + 8192 = 56735 bytes. The buffer can be used again for the
    // flush and the tag because its content is appended to mp3 first.
    std::vector<unsigned char> out(size_t(frames) * 5 / 4 + 7200 + 8192);
    QByteArray mp3;
    int n = lame_encode_buffer_interleaved(gf, reinterpret_cast<short *>(const_cast<char *>(pcm.constData())), frames,
                                           out.data(), int(out.size()));
    if (n > 0)
        mp3.append(reinterpret_cast<const char *>(out.data()), n);
    n = lame_encode_flush(gf, out.data(), int(out.size()));
    if (n > 0)
        mp3.append(reinterpret_cast<const char *>(out.data()), n);
    // With VBR the stream begins with a placeholder frame. Its real content, with the frame count
    // players take the length from, is known only after the flush, so it is copied over the start
    // now. The size check keeps the copy inside mp3.
    const size_t tag = lame_get_lametag_frame(gf, out.data(), out.size());
    if (tag > 0 && tag <= size_t(mp3.size()))
        std::copy(out.begin(), out.begin() + qsizetype(tag), mp3.begin());
    lame_close(gf);
    return mp3;
}

QByteArray VoiceFileStore::makeAmr(double seconds)
{
    void *encoder = Encoder_Interface_init(0);
    if (!encoder)
        return {};
    const QByteArray pcm = tone(seconds, 8000, 1);
    const auto *samples = reinterpret_cast<const short *>(pcm.constData());
    // A block is 160 samples of 2 bytes, 20 ms at 8000 Hz, which is the frame AMR-NB encodes. 5
    // seconds give 80000 / 320 = 250 blocks; a remainder shorter than a block is left out.
    const qsizetype blocks = pcm.size() / 320;
    // The magic line that opens an AMR file; the frames follow it directly. An MR122 frame takes
    // 32 bytes with its header byte, so 5 seconds come to 6 + 250 * 32 = 8006 bytes.
    QByteArray amr("#!AMR\n");
    unsigned char frame[64];
    for (qsizetype b = 0; b < blocks; ++b) {
        const int n = Encoder_Interface_Encode(encoder, MR122, samples + b * 160, frame, 0);
        if (n > 0)
            amr.append(reinterpret_cast<const char *>(frame), n);
    }
    Encoder_Interface_exit(encoder);
    return amr;
}

namespace {

QByteArray typeFor(const QString &name)
{
    if (name.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive))
        return "audio/mpeg";
    if (name.endsWith(QStringLiteral(".amr"), Qt::CaseInsensitive))
        return "audio/amr";
    if (name.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        return "audio/wav";
    return "image/jpeg";
}

// Keeps the file parts of an upload; true when one was kept.
bool keepParts(VoiceFileStore &store, const StandinRequest &request)
{
    bool kept = false;
    // keepPart() stands before the ||, so it runs for the parts after a kept one as well; the
    // other way round they would be skipped.
    for (const StandinPart &part : request.parts)
        kept = !store.keepPart(part).isEmpty() || kept;
    return kept;
}

// A comment on a post of the friends' feed: the new comment comes back under "msgInfoFrReview". A
// voice comment keeps its file and names it in "fUrl" as "[qmx_voice]=<file URL>,<seconds>"; a
// voice comment without a file is refused, so that the client keeps it for a retry.
StandinReply friendsReview(VoiceFileStore &store, const StandinRequest &request)
{
    // Shared by all stores of the process and starting over at 9001 with each run. A refused voice
    // comment uses up a number too, because the comment is built before its file is checked.
    static std::atomic<qint64> nextReviewId{9001};
    QVariantMap comment{
        {QStringLiteral("reviewId"), QString::number(nextReviewId++)},
        {QStringLiteral("msgId"), request.field(QStringLiteral("msgId"))},
        {QStringLiteral("userId"), request.field(QStringLiteral("userId"))},
        {QStringLiteral("name"), QString()},
        {QStringLiteral("replyUserId"), request.field(QStringLiteral("replyUserId"))},
        {QStringLiteral("replayName"), QString()},
        {QStringLiteral("content"), request.field(QStringLiteral("content"))},
        {QStringLiteral("createTime"), ChinaTime::now().toString(QStringLiteral("yyyyMMddHHmmss"))},
    };
    if (request.field(QStringLiteral("type")) == QLatin1String("voice")) {
        QString kept;
        for (const StandinPart &part : request.parts) {
            if (const QString name = store.keepPart(part); !name.isEmpty())
                kept = name;
        }
        if (kept.isEmpty())
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), false},
                                                  {QStringLiteral("msg"), QStringLiteral("no file")}});
        const QString url = QStringLiteral("http://127.0.0.1:%1%2?getVoice=%3")
                                .arg(request.port)
                                .arg(request.basePath.isEmpty() ? QStringLiteral("/") : request.basePath, kept);
        comment.insert(QStringLiteral("fUrl"),
                       QStringLiteral("[qmx_voice]=%1,%2").arg(url, request.field(QStringLiteral("second"))));
    }
    return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                          {QStringLiteral("msgInfoFrReview"), comment}});
}

} // namespace

QString VoiceFileStore::keepUpload(const StandinRequest &request)
{
    QString kept;
    for (const StandinPart &part : request.parts) {
        // A part without a file name is passed over here, although keepPart() by itself would fall
        // back to the field name.
        if (!part.data.isEmpty() && !part.fileName.isEmpty())
            kept = keepPart(part);
    }
    return kept;
}

void installVoiceFileStore(StandinServer &server, std::shared_ptr<VoiceFileStore> store)
{
    // The operation's name is also the field that carries the file name, as in "?getVoice=a.mp3",
    // so one handler serves all routes. Each handler holds the shared pointer and keeps the store
    // alive as long as the server has the route.
    for (const QString &route : VoiceFileStore::routes()) {
        server.addRoute(route, [store, route](const StandinRequest &request) {
            const QString name = request.field(route);
            StandinReply reply;
            if (!VoiceFileStore::isSafeName(name)) {
                reply = StandinReply::json(QVariantMap{{QStringLiteral("success"), false}}, 400);
            } else if (!store->contains(name)) {
                reply = StandinReply::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
            } else {
                reply = StandinReply::raw(store->file(name), typeFor(name));
            }
            // Set on refusals as well, so a 400 or 404 comes as late as a file does.
            reply.delayMs = store->delay(route);
            return reply;
        });
    }
    // A chat message with a file, and the voice comments: their file is kept for the downloads. The
    // chat service (ChatStandin), where it is installed, takes "chat/chatsend" over.
    server.addRoute(QStringLiteral("chat/chatsend"), [store](const StandinRequest &request) {
        // The parts are looked at only when isFile is "1"; a plain text message succeeds whatever
        // it carries.
        if (request.field(QStringLiteral("isFile")) == QStringLiteral("1") && !keepParts(*store, request))
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), false},
                                                  {QStringLiteral("msg"), QStringLiteral("no file")}});
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });
    for (const char *operation : {"addComment", "addDiscussComment", "addReview", "addFollow"}) {
        server.addRoute(QString::fromLatin1(operation), [store](const StandinRequest &request) {
            if (request.servlet == QLatin1String("friendsReview"))
                return friendsReview(*store, request);
            // The result is not used: outside the friends' feed a comment without a file is an
            // ordinary text comment and succeeds.
            keepParts(*store, request);
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
        });
    }
}
