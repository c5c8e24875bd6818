#include "platform/Bundle.h"
#include "platform/BundlePreload.h"

#include "platform/Palette.h"
#include "platform/Paths.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSet>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcBundle, "qmx.platform.bundle", QtWarningMsg)

namespace platform {

namespace {

struct BundleState {
    QMutex mutex;
    QStringList folders;
    bool foldersKnown = false;
    QHash<QString, QPixmap> images; // GUI thread only
    QSet<QString> warned;           // GUI thread only
    // Pictures being looked up and decoded by preload(), by name. The look-up is the worker's too:
    // the first picture format query loads the image plugins, which takes the GUI thread tens of
    // milliseconds at start.
    struct Found {
        QString path;
        QImage image;
    };
    struct Pending {
        std::shared_future<std::shared_ptr<Found>> found;
        // clearCache() calls made before the preload: while unchanged, the worker's path is the
        // one imagePath() would give.
        quint64 generation = 0;
    };
    QHash<QString, Pending> pending;
    quint64 generation = 0;
    // The threads decoding them; the program's end waits for them.
    std::vector<std::future<void>> decoders;
};

BundleState &state()
{
    static BundleState s;
    return s;
}

QStringList foldersLocked(BundleState &s)
{
    if (!s.foldersKnown) {
        const QString root = bundlePath();
        s.folders = {root, root + QStringLiteral("/images")};
        const QStringList subs = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &sub : subs) {
            const QString folder = root + QLatin1Char('/') + sub;
            if (!s.folders.contains(folder))
                s.folders << folder;
        }
        s.foldersKnown = true;
    }
    return s.folders;
}

// The first existing file among `fileNames`, trying every folder for each name in turn.
QString find(const QStringList &fileNames)
{
    const QStringList folders = Bundle::searchFolders();
    for (const QString &fileName : fileNames) {
        // Names from the code are plain file names; a name that climbs out of the bundle is none.
        if (fileName.isEmpty() || fileName.contains(QLatin1String("..")))
            continue;
        for (const QString &folder : folders) {
            const QString p = folder + QLatin1Char('/') + fileName;
            const QFileInfo fi(p);
            if (fi.exists() && fi.isFile())
                return p;
        }
    }
    return {};
}

QStringList imageCandidates(const QString &name)
{
    QStringList names{name, name + QStringLiteral(".png"), name + QStringLiteral("@2x.png"), name + QStringLiteral(".jpg")};
    // A name given with its extension ("a.png"), as the phone finds "a@2x.png" for it.
    for (const QLatin1String ext : {QLatin1String(".png"), QLatin1String(".jpg")})
        if (name.endsWith(ext, Qt::CaseInsensitive) && name.size() > ext.size())
            names << name.chopped(ext.size()) + QStringLiteral("@2x") + name.right(ext.size());
    return names;
}

} // namespace

QStringList Bundle::searchFolders()
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    return foldersLocked(s);
}

void Bundle::clearCache()
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    s.folders.clear();
    s.foldersKnown = false;
    s.images.clear();
    s.warned.clear();
    ++s.generation;
    // Pictures still being decoded stay: image() takes one only while its name still finds the
    // same file.
}

QString Bundle::path(const QString &name, const QString &type)
{
    if (name.isEmpty())
        return {};
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    return find({fileName});
}

QByteArray Bundle::data(const QString &name, const QString &type)
{
    const QString p = path(name, type);
    if (p.isEmpty())
        return {};
    QFile f(p);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool Bundle::exists(const QString &name, const QString &type)
{
    return !path(name, type).isEmpty();
}

QString Bundle::imagePath(const QString &name)
{
    if (name.isEmpty())
        return {};
    // A candidate must also be a readable picture: a name without extension can match a
    // non-picture resource of the same name.
    const QStringList folders = searchFolders();
    for (const QString &fileName : imageCandidates(name)) {
        if (fileName.contains(QLatin1String("..")))
            continue;
        for (const QString &folder : folders) {
            const QString p = folder + QLatin1Char('/') + fileName;
            if (QFileInfo(p).isFile() && !QImageReader::imageFormat(p).isEmpty())
                return p;
        }
    }
    return {};
}

void Bundle::preload(const QStringList &names)
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    // One thread decodes them in the order given, so that the first picture a screen asks for is
    // ready first and the decoding takes one core beside the GUI thread, not all of them.
    std::vector<std::pair<QString, std::shared_ptr<std::promise<std::shared_ptr<BundleState::Found>>>>> jobs;
    for (const QString &name : names) {
        if (name.isEmpty() || s.pending.contains(name))
            continue;
        auto promise = std::make_shared<std::promise<std::shared_ptr<BundleState::Found>>>();
        s.pending.insert(name, {promise->get_future().share(), s.generation});
        jobs.emplace_back(name, std::move(promise));
    }
    if (jobs.empty())
        return;
    std::erase_if(s.decoders, [](const std::future<void> &f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    s.decoders.push_back(std::async(std::launch::async, [jobs = std::move(jobs)] {
        for (const auto &[name, promise] : jobs) {
            auto f = std::make_shared<BundleState::Found>();
            f->path = imagePath(name);
            if (!f->path.isEmpty()) {
                QImageReader(f->path).read(&f->image);
                // The form a picture is drawn from, made here too.
                if (!f->image.isNull() && f->image.hasAlphaChannel())
                    f->image.convertTo(QImage::Format_ARGB32_Premultiplied);
            }
            promise->set_value(std::move(f));
        }
    }));
}

void waitForBundlePreloads()
{
    BundleState &s = state();
    std::vector<std::future<void>> decoders;
    {
        QMutexLocker lock(&s.mutex);
        decoders.swap(s.decoders);
    }
    for (std::future<void> &decoder : decoders)
        decoder.wait();
}

bool Bundle::hasImage(const QString &name)
{
    return !imagePath(name).isEmpty();
}

QPixmap Bundle::placeholder(QSize size)
{
    if (!size.isValid() || size.isEmpty())
        size = QSize(kDefaultPlaceholderSide, kDefaultPlaceholderSide);
    QPixmap pm(size);
    pm.fill(ui::colors::placeholderFill);
    QPainter p(&pm);
    p.setPen(ui::colors::placeholderBorder);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return pm;
}

QPixmap Bundle::image(const QString &name, QSize requested)
{
    BundleState &s = state();
    const QString key = name + QLatin1Char('|') + QString::number(requested.width()) + QLatin1Char('x')
        + QString::number(requested.height());
    {
        QMutexLocker lock(&s.mutex);
        const auto it = s.images.constFind(key);
        if (it != s.images.constEnd())
            return *it;
    }

    std::optional<BundleState::Pending> preloaded;
    bool sameFolders = false;
    {
        QMutexLocker lock(&s.mutex);
        const auto it = s.pending.find(name);
        if (it != s.pending.end()) {
            preloaded = *it;
            sameFolders = it->generation == s.generation;
            s.pending.erase(it);
        }
    }

    QPixmap pm;
    QString p;
    if (preloaded) {
        // The entry left the table above, so this is the decoded picture's only user: the pixmap
        // takes its pixels over instead of copying a screen-sized picture on the GUI thread.
        BundleState::Found &found = *preloaded->found.get();
        p = sameFolders ? found.path : imagePath(name);
        if (!p.isEmpty() && found.path == p && !found.image.isNull())
            pm = QPixmap::fromImage(std::move(found.image));
    } else {
        p = imagePath(name);
    }
    if (!p.isEmpty() && (!pm.isNull() || pm.load(p))) {
        if (QFileInfo(p).completeBaseName().endsWith(QLatin1String("@2x")))
            pm.setDevicePixelRatio(2.0);
    } else {
        pm = placeholder(requested);
        QMutexLocker lock(&s.mutex);
        if (!s.warned.contains(name)) {
            s.warned.insert(name);
            qCInfo(lcBundle) << "no bundle picture named" << name;
        }
    }

    QMutexLocker lock(&s.mutex);
    s.images.insert(key, pm);
    return pm;
}

} // namespace platform
