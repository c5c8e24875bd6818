/*
 * Reads and writes typed values through one QSettings object, with a mutex around each use of it.
 * The typed getters fetch a variant through value() and convert it once the lock is released, and
 * the typed setters end in setValue(). The mutex is not recursive, so a method holding it must not
 * call another one that takes it. The shared suite adds a watch on its file: an event starts a
 * short delay, then the content is compared with the last one seen, and a difference leads to a
 * re-read and a signal.
 */
#include "platform/UserDefaults.h"

#include "platform/ProcessState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// The phone reads a number from the start of a text and ignores what follows ("12abc" is 12).
bool leadingNumber(const QString &text, double *out)
{
    // Scans a sign, digits, a dot and more digits, then converts that prefix alone: "-3.7kg" stops
    // with end at 4 and gives -3.7. Exponents are not scanned, so "1e3" reads as 1.
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('+') || t[end] == QLatin1Char('-')))
        ++end;
    const int digitsStart = end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    if (end < t.size() && t[end] == QLatin1Char('.')) {
        ++end;
        while (end < t.size() && t[end].isDigit())
            ++end;
    }
    // A bare sign or a lone dot is no number: "-." has digitsStart 1 and end 2. ".5" passes, as
    // its end is 2 with digitsStart 0.
    if (end == digitsStart || (end == digitsStart + 1 && t[digitsStart] == QLatin1Char('.')))
        return false;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    if (ok)
        *out = v;
    return ok;
}

UserDefaults *g_standard = nullptr;

void destroyStandard()
{
    delete g_standard; // writes pending changes while the application object still exists
    g_standard = nullptr;
}

} // namespace

UserDefaults &UserDefaults::standard()
{
    static QMutex creation;
    QMutexLocker lock(&creation);
    // destroyStandard() clears the pointer, so a later call builds a new object; references handed
    // out before that must not be kept.
    if (!g_standard) {
        g_standard = new UserDefaults;
        static const bool atExit = (qAddPostRoutine(destroyStandard), true);
        Q_UNUSED(atExit)
        processstate::add(destroyStandard);
    }
    return *g_standard;
}

// QSettings takes the organisation and application names when it is constructed, so they must be
// set before the first call of standard().
UserDefaults::UserDefaults() : m_settings(std::make_unique<QSettings>()) {}

UserDefaults::UserDefaults(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
}

QVariant UserDefaults::value(const QString &key, const QVariant &defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key, defaultValue);
}

QString UserDefaults::string(const QString &key, const QString &defaultValue) const
{
    // Asked without the default, so that a missing key shows as an invalid variant.
    const QVariant v = value(key);
    if (!v.isValid())
        return defaultValue;
    // Lists are turned away by type because a one-element QStringList would otherwise convert to a
    // text.
    switch (v.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QStringList:
        return defaultValue;
    default:
        return v.canConvert<QString>() ? v.toString() : defaultValue;
    }
}

int UserDefaults::integer(const QString &key, int defaultValue) const
{
    return int(toInteger(value(key), defaultValue));
}

qint64 UserDefaults::integer64(const QString &key, qint64 defaultValue) const
{
    return toInteger(value(key), defaultValue);
}

bool UserDefaults::boolean(const QString &key, bool defaultValue) const
{
    return toBoolean(value(key), defaultValue);
}

double UserDefaults::doubleValue(const QString &key, double defaultValue) const
{
    return toDouble(value(key), defaultValue);
}

QVariantList UserDefaults::list(const QString &key) const
{
    const QVariant v = value(key);
    // A list read back from INI text can arrive as texts, so both kinds are taken; a stored 3 may
    // then be "3".
    switch (v.typeId()) {
    case QMetaType::QVariantList:
        return v.toList();
    case QMetaType::QStringList: {
        QVariantList out;
        for (const QString &s : v.toStringList())
            out << s;
        return out;
    }
    default:
        return {};
    }
}

QStringList UserDefaults::stringList(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::QStringList:
        return v.toStringList();
    case QMetaType::QVariantList: {
        QStringList out;
        // An element with no text form becomes an empty text, which keeps the count and the
        // positions.
        for (const QVariant &e : v.toList())
            out << e.toString();
        return out;
    }
    case QMetaType::QString:
        // The INI file writes a one-element text list as a plain text.
        return {v.toString()};
    default:
        return {};
    }
}

QVariantMap UserDefaults::map(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QByteArray UserDefaults::data(const QString &key) const
{
    const QVariant v = value(key);
    // The type must match exactly: a plain text under the key gives an empty array, not its
    // characters.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void UserDefaults::setValue(const QString &key, const QVariant &v)
{
    QMutexLocker lock(&m_mutex);
    // An invalid variant deletes the key, so the getters fall back to their defaults afterwards.
    if (!v.isValid())
        m_settings->remove(key);
    else
        m_settings->setValue(key, v);
}

void UserDefaults::setList(const QString &key, const QVariantList &value)
{
    setValue(key, QVariant(value));
}

void UserDefaults::setStringList(const QString &key, const QStringList &value)
{
    // Stored as a variant list: a one-element QStringList would come back as a plain text.
    QVariantList l;
    l.reserve(value.size());
    for (const QString &s : value)
        l << s;
    setValue(key, QVariant(l));
}

void UserDefaults::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // QSettings removes the keys below this one too: removing "a" also drops "a/b". An empty key
    // clears everything.
    m_settings->remove(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

QStringList UserDefaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->allKeys();
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    // Both calls share one lock, so no other call on this object comes between the write and its
    // status.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString UserDefaults::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}

bool UserDefaults::toBoolean(const QVariant &v, bool defaultValue)
{
    if (!v.isValid())
        return defaultValue;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // As the phone reads a text: "Y", "y", "T", "t" or a non-zero digit after optional
        // blanks, sign and zeros count as true; anything else as false.
        const QString t = v.toString().trimmed();
        // "-007" skips the sign and the zeros and is true by its 7; "000" runs to the end and is
        // false. A text never yields defaultValue, so "maybe" is false even when the default is
        // true.
        int i = 0;
        while (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        while (i < t.size() && t[i] == QLatin1Char('0'))
            ++i;
        if (i >= t.size())
            return false;
        const QChar c = t[i];
        return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T')
            || c == QLatin1Char('t') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    }
    default:
        if (v.canConvert<double>()) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok)
                return d != 0.0;
        }
        return defaultValue;
    }
}

qint64 UserDefaults::toInteger(const QVariant &v, qint64 defaultValue)
{
    // NaN marks "no number here", which keeps a real 0 apart from a missing value. A stored NaN
    // therefore also gives the default.
    const double d = toDouble(v, std::nan(""));
    if (std::isnan(d))
        return defaultValue;
    // Casting a double of 2^63 (about 9.223e18) or more to qint64 is undefined, so the result
    // saturates a little earlier; infinities end here as well.
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    // Integers beyond double precision keep their exact value when stored as integers.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong)
        return v.toLongLong();
    // "9007199254740993" (2^53 + 1) would lose its last unit as a double, so a whole text is
    // parsed directly. "12abc" and "3.9" fail that parse and fall through to 12 and 3.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 exact = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return exact;
    }
    return qint64(d); // truncated toward zero, as the phone's intValue does
}

double UserDefaults::toDouble(const QVariant &v, double defaultValue)
{
    if (!v.isValid())
        return defaultValue;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        double d = 0;
        // A text without a leading number is 0, not the default, whereas lists and maps below give
        // the default.
        return leadingNumber(v.toString(), &d) ? d : 0.0;
    }
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QStringList:
        return defaultValue;
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? d : defaultValue;
    }
    }
}

// ---------------------------------------------------------------------------------------------

namespace {
SharedDefaults *g_sharedDefaults = nullptr;
void destroySharedDefaults()
{
    delete g_sharedDefaults;
    g_sharedDefaults = nullptr;
}
} // namespace

SharedDefaults &SharedDefaults::shared()
{
    // No lock guards this creation, unlike standard(). The creating thread must also run an event
    // loop, or the watcher and the delayed check never fire.
    if (!g_sharedDefaults) {
        g_sharedDefaults = new SharedDefaults;
        static const bool atExit = (qAddPostRoutine(destroySharedDefaults), true);
        Q_UNUSED(atExit)
        processstate::add(destroySharedDefaults);
    }
    return *g_sharedDefaults;
}

QString SharedDefaults::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/QMXquillmarsh/") + QLatin1String(kSuiteName) + QStringLiteral(".ini");
}

SharedDefaults::SharedDefaults(const QString &filePath, QObject *parent)
    : QObject(parent), UserDefaults(filePath)
{
    // The folder has to exist before watch() runs, because a missing path cannot be watched.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QFile f(filePath);
    // This is the baseline for later comparisons. Without a file it stays empty, so the first
    // content written counts as a change.
    if (f.open(QIODevice::ReadOnly))
        m_lastContent = f.readAll();
    // An atomic replace (write a new file, rename it over the old) removes the watched file:
    // the folder's change brings the new file back under watch.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SharedDefaults::checkForChange);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SharedDefaults::checkForChange);
    watch();
}

// The watcher is destroyed before the UserDefaults base writes its pending changes, so that last
// write raises no signal here.
SharedDefaults::~SharedDefaults() = default;

void SharedDefaults::watch()
{
    const QString file = UserDefaults::filePath();
    const QString dir = QFileInfo(file).absolutePath();
    // Only paths not yet watched are added, so this can run after every event. A missing file is
    // left out until a folder event leads back here.
    if (!m_watcher.directories().contains(dir))
        m_watcher.addPath(dir);
    if (QFileInfo::exists(file) && !m_watcher.files().contains(file))
        m_watcher.addPath(file);
}

void SharedDefaults::checkForChange()
{
    // A writer produces several events (lock file, temporary file, rename): look once they settle.
    if (m_checkPending)
        return;
    m_checkPending = true;
    // Events at 0, 5 and 12 ms share the one check at 20 ms. With this object as context, the
    // check is dropped if the object is destroyed first.
    QTimer::singleShot(20, this, [this] {
        // Cleared before the file is read, so a change arriving from here on gets a check of its
        // own.
        m_checkPending = false;
        // Watching again before reading means a write between the two still raises an event.
        watch();
        QByteArray content;
        QFile f(UserDefaults::filePath());
        // A file that cannot be opened counts as empty, so deleting one that had content is
        // reported as a change.
        if (f.open(QIODevice::ReadOnly))
            content = f.readAll();
        if (content == m_lastContent)
            return; // another file of the folder changed, or the same content was written again
        m_lastContent = content;
        // This also writes the object's own pending values; if that alters the file, the next
        // event finds new bytes and signals again.
        synchronize();
        emit changed();
    });
}

} // namespace platform
