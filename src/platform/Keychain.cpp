/*
 * Keeps text under a (service, account) pair in one of three places: memory, a private JSON file,
 * or the desktop's keyring through QtKeychain. The process-wide object is picked on first use by
 * probing the keyring, with the file as fallback, and sits behind one mutex-guarded pointer that
 * can be swapped. The file store reads its whole file for each operation and rewrites it whole on
 * a change. The keyring store turns asynchronous jobs into blocking calls by running a local event
 * loop. Failures come back as KeychainResult values.
 */
#include "platform/Keychain.h"

#include "platform/ProcessState.h"

#include "platform/Paths.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace platform {

// ---------------------------------------------------------------------------------------------
// The process-wide instance

namespace {
// Guards the pointer below, not the calls made through it: each store looks after its own state.
QMutex g_instanceMutex;
std::unique_ptr<Keychain> g_instance;
} // namespace

// The reference is good only while the object stays alive: after setInstance() swaps it out, its
// lifetime is up to whoever holds the returned pointer.
Keychain &Keychain::instance()
{
    {
        QMutexLocker lock(&g_instanceMutex);
        if (g_instance)
            return *g_instance;
    }
    // Made outside the lock: the secret service's probe waits in an event loop of its own, where
    // the window's events (the application becoming active, a timer) may ask for the keychain again.
    std::unique_ptr<Keychain> made = createDesktop();
    QMutexLocker lock(&g_instanceMutex);
    // Another caller may have filled the slot during the probe. The first one in wins, and the
    // spare object is destroyed after the lock is released, because `made` is declared before
    // `lock`.
    if (!g_instance) {
        g_instance = std::move(made);
        processstate::add([] { setInstance(nullptr); });
    }
    return *g_instance;
}

// The previous object is handed out rather than destroyed here, so its destructor does not run
// under the mutex.
std::unique_ptr<Keychain> Keychain::setInstance(std::unique_ptr<Keychain> keychain)
{
    QMutexLocker lock(&g_instanceMutex);
    std::swap(g_instance, keychain);
    return keychain;
}

std::unique_ptr<Keychain> Keychain::createDesktop()
{
    // One probe decides for the whole process: a machine without a session bus or keyring
    // (headless, or the bus switched off) keeps its items in the private file instead.
    auto secretService = std::make_unique<SecretServiceKeychain>();
    // This can block for the probe's whole timeout, 3000 ms by default, before the file is chosen.
    if (secretService->probe())
        return secretService;
    return std::make_unique<FileKeychain>();
}

// ---------------------------------------------------------------------------------------------
// MemoryKeychain

KeychainResult MemoryKeychain::scripted() const
{
    return KeychainResult::failure(m_failure, QStringLiteral("scripted keychain failure"));
}

KeychainResult MemoryKeychain::get(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    if (m_failure != KeychainError::NoError)
        return scripted();
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return KeychainResult::failure(KeychainError::NotFound, QStringLiteral("no such item"));
    // The iterator points into the hash, so the value is copied into the result while the mutex is
    // still held.
    return KeychainResult::success(*it);
}

KeychainResult MemoryKeychain::set(const QString &service, const QString &account, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    if (m_failure != KeychainError::NoError)
        return scripted();
    // An existing item for the same pair is overwritten, so setting it twice leaves one item.
    m_items.insert({service, account}, value);
    return KeychainResult::success();
}

KeychainResult MemoryKeychain::remove(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    if (m_failure != KeychainError::NoError)
        return scripted();
    if (!m_items.remove({service, account}))
        return KeychainResult::failure(KeychainError::NotFound, QStringLiteral("no such item"));
    return KeychainResult::success();
}

int MemoryKeychain::itemCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_items.size());
}

// ---------------------------------------------------------------------------------------------
// FileKeychain
//
// File layout: {"version": 1, "items": [{"service": s, "account": a, "value": v}, ...]}

QString FileKeychain::defaultFilePath()
{
    return appDataPath() + QStringLiteral("/keychain.json");
}

FileKeychain::FileKeychain(const QString &filePath) : m_path(filePath) {}

// Takes no lock itself: callers hold m_mutex, which is not recursive. A missing file counts as an
// empty store, and `damaged` separates content that cannot be parsed from a file that cannot be
// opened, since both answer StorageFailed.
KeychainResult FileKeychain::load(Items *items, bool *damaged) const
{
    items->clear();
    if (damaged)
        *damaged = false;
    QFile f(m_path);
    if (!f.exists())
        return KeychainResult::success();
    if (!f.open(QIODevice::ReadOnly))
        return KeychainResult::failure(KeychainError::StorageFailed, f.errorString());
    // Tighten a file that someone made readable to others before reading secrets from it.
    const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt can report the current user's rights as User flags beside the Owner ones, so both pairs
    // are masked out. Mode 0600 leaves nothing and is kept; 0644 leaves the group and other read
    // bits, so the mode is reset.
    if ((f.permissions() & ~(privateMode | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0)
        f.setPermissions(privateMode);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        if (damaged)
            *damaged = true;
        return KeychainResult::failure(KeychainError::StorageFailed, QStringLiteral("keychain file is damaged"));
    }
    // An object without an "items" array gives an empty list here, hence an empty store rather
    // than a damaged one. If a pair appears twice, the later entry wins.
    for (const QJsonValue &v : doc.object().value(QStringLiteral("items")).toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue value = o.value(QStringLiteral("value"));
        // An entry without a text value is skipped, and as save() writes only what was loaded, the
        // next change drops it from the file.
        if (!value.isString())
            continue;
        items->insert({o.value(QStringLiteral("service")).toString(), o.value(QStringLiteral("account")).toString()},
                      value.toString());
    }
    return KeychainResult::success();
}

KeychainResult FileKeychain::save(const Items &items) const
{
    QJsonArray list;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        list.append(QJsonObject{{QStringLiteral("service"), it.key().first},
                                {QStringLiteral("account"), it.key().second},
                                {QStringLiteral("value"), it.value()}});
    }
    const QByteArray content =
        QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("items"), list}}).toJson();

    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(dir))
        return KeychainResult::failure(KeychainError::StorageFailed, QStringLiteral("cannot create ") + dir);
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so each
    // early return below leaves the old content in place.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return KeychainResult::failure(KeychainError::StorageFailed, f.errorString());
    // The mode is set on the new file before any secret is written into it.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return KeychainResult::failure(KeychainError::StorageFailed, QStringLiteral("cannot make the file private"));
    }
    // A short write skips commit(), and the temporary file is then discarded.
    if (f.write(content) != content.size() || !f.commit())
        return KeychainResult::failure(KeychainError::StorageFailed, f.errorString());
    return KeychainResult::success();
}

KeychainResult FileKeychain::get(const QString &service, const QString &account)
{
    // Held across load and lookup; set() and remove() hold it through save() too, so two threads
    // using this object cannot lose each other's changes.
    QMutexLocker lock(&m_mutex);
    Items items;
    const KeychainResult r = load(&items);
    if (!r.ok())
        return r;
    const auto it = items.constFind({service, account});
    if (it == items.constEnd())
        return KeychainResult::failure(KeychainError::NotFound, QStringLiteral("no such item"));
    return KeychainResult::success(*it);
}

KeychainResult FileKeychain::set(const QString &service, const QString &account, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    Items items;
    bool damaged = false;
    // A damaged file holds nothing that can be read back: it is replaced by a good one. A file
    // that cannot be opened is left alone.
    const KeychainResult r = load(&items, &damaged);
    if (!r.ok() && !damaged)
        return r;
    items.insert({service, account}, value);
    return save(items);
}

KeychainResult FileKeychain::remove(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    Items items;
    // No damage flag is passed, so unlike set(), a removal from a damaged file fails and leaves
    // that file untouched.
    const KeychainResult r = load(&items);
    if (!r.ok())
        return r;
    if (!items.remove({service, account}))
        return KeychainResult::failure(KeychainError::NotFound, QStringLiteral("no such item"));
    return save(items);
}

// ---------------------------------------------------------------------------------------------
// SecretServiceKeychain

namespace {

// NotFound must stay distinct from the other errors, because probe() reads it as a sign of a
// working service. Values not listed fall through to OtherError.
KeychainError mapError(QKeychain::Error e)
{
    switch (e) {
    case QKeychain::NoError:
        return KeychainError::NoError;
    case QKeychain::EntryNotFound:
        return KeychainError::NotFound;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return KeychainError::AccessDenied;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeychainError::NoBackend;
    case QKeychain::CouldNotDeleteEntry:
        return KeychainError::StorageFailed;
    case QKeychain::OtherError:
        break;
    }
    return KeychainError::OtherError;
}

// Runs `job` and waits for its end, at most `timeoutMs`. The job deletes itself when it ends,
// also after a timeout (the connection below dies with the local loop, so a late end is harmless).
KeychainResult runJob(QKeychain::Job *job, int timeoutMs, QString *text = nullptr)
{
    job->setAutoDelete(true);
    QEventLoop loop;
    bool finished = false;
    KeychainResult result;
    // `loop` is the context object, which ties this connection to the lifetime of the locals
    // captured by reference.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
        finished = true;
        result.error = mapError(j->error());
        if (!result.ok())
            result.errorMessage = j->errorString();
        else if (text)
            *text = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(). Its quit() would then come before exec() and have no
    // effect, so entering the loop would wait out the whole timeout.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The job and the timer both end the loop, so only the flag tells them apart. A timeout does
    // not cancel the job: a write reported as Timeout may still take effect later.
    if (!finished)
        return KeychainResult::failure(KeychainError::Timeout, QStringLiteral("the keychain service did not answer"));
    return result;
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(int timeoutMs) : m_timeoutMs(timeoutMs) {}

KeychainResult SecretServiceKeychain::get(const QString &service, const QString &account)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    QString text;
    KeychainResult r = runJob(job, m_timeoutMs, &text);
    // The text is passed on only after success; a failed read carries just its error and message.
    if (r.ok())
        r.value = text;
    return r;
}

KeychainResult SecretServiceKeychain::set(const QString &service, const QString &account, const QString &value)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(value);
    return runJob(job, m_timeoutMs);
}

KeychainResult SecretServiceKeychain::remove(const QString &service, const QString &account)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    return runJob(job, m_timeoutMs);
}

bool SecretServiceKeychain::probe()
{
    const KeychainResult r = get(QStringLiteral("QMXquillmarsh.probe"), QStringLiteral("probe"));
    // NotFound proves that the service looked and answered. A timeout, a refusal or a missing
    // backend gives false, which sends createDesktop() to the file.
    return r.ok() || r.error == KeychainError::NotFound;
}

} // namespace platform
