#pragma once

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QString>

#include <memory>

namespace platform {

// Generic-password items of a keychain: (service, account) -> text. The device identifier lives
// under the service "DriverUUID". Every operation answers a result; none throws.
enum class KeychainError {
    NoError,
    NotFound,      // no item for this service and account
    AccessDenied,  // the store refused (locked, denied by the user)
    NoBackend,     // no keychain service answered
    Timeout,       // the service did not answer in time
    StorageFailed, // the store could not be read or written
    OtherError,
};

struct KeychainResult {
    KeychainError error = KeychainError::NoError;
    QString value;        // the item's text for a successful get
    QString errorMessage; // for logs and diagnostics; never holds the secret

    bool ok() const { return error == KeychainError::NoError; }
    static KeychainResult success(const QString &value = {}) { return {KeychainError::NoError, value, {}}; }
    static KeychainResult failure(KeychainError e, const QString &message) { return {e, {}, message}; }
};

// A keychain. Implementations: the desktop's Secret Service, a private file, and memory.
// Calls are synchronous (the Secret Service ones wait a bounded time) and made on the main thread
// or any thread with an event dispatcher.
class Keychain {
public:
    virtual ~Keychain() = default;

    virtual KeychainResult get(const QString &service, const QString &account) = 0;
    virtual KeychainResult set(const QString &service, const QString &account, const QString &value) = 0;
    // Removing an item that does not exist answers NotFound.
    virtual KeychainResult remove(const QString &service, const QString &account) = 0;

    // "secret-service", "file" or "memory".
    virtual QString backendName() const = 0;

    // The process-wide keychain. The first call picks it: the one installed with setInstance(),
    // else the Secret Service when it answers a probe, else the private file.
    static Keychain &instance();
    // Installs `keychain` as the process-wide one (tests install a MemoryKeychain); passing null
    // makes the next instance() pick again. Answers the previous one.
    static std::unique_ptr<Keychain> setInstance(std::unique_ptr<Keychain> keychain);
    // The desktop choice without installing it: Secret Service if it answers, else the file.
    static std::unique_ptr<Keychain> createDesktop();
};

// Items kept in memory for the life of the object. A scripted error makes every call fail.
class MemoryKeychain : public Keychain {
public:
    KeychainResult get(const QString &service, const QString &account) override;
    KeychainResult set(const QString &service, const QString &account, const QString &value) override;
    KeychainResult remove(const QString &service, const QString &account) override;
    QString backendName() const override { return QStringLiteral("memory"); }

    void setFailure(KeychainError error) { m_failure = error; }
    int itemCount() const;

private:
    KeychainResult scripted() const;

    mutable QMutex m_mutex;
    QHash<QPair<QString, QString>, QString> m_items;
    KeychainError m_failure = KeychainError::NoError;
};

// Items in a JSON file readable only by the user (mode 0600), for machines without a keychain
// service. Written atomically: a failed write leaves the previous file whole.
class FileKeychain : public Keychain {
public:
    // <appDataPath()>/keychain.json
    static QString defaultFilePath();

    explicit FileKeychain(const QString &filePath = defaultFilePath());

    KeychainResult get(const QString &service, const QString &account) override;
    KeychainResult set(const QString &service, const QString &account, const QString &value) override;
    KeychainResult remove(const QString &service, const QString &account) override;
    QString backendName() const override { return QStringLiteral("file"); }

    QString filePath() const { return m_path; }

private:
    using Items = QHash<QPair<QString, QString>, QString>;
    KeychainResult load(Items *items, bool *damaged = nullptr) const;
    KeychainResult save(const Items &items) const;

    QString m_path;
    mutable QMutex m_mutex;
};

// The desktop's Secret Service (through QtKeychain). Each call waits at most `timeoutMs`.
class SecretServiceKeychain : public Keychain {
public:
    explicit SecretServiceKeychain(int timeoutMs = 3000);

    KeychainResult get(const QString &service, const QString &account) override;
    KeychainResult set(const QString &service, const QString &account, const QString &value) override;
    KeychainResult remove(const QString &service, const QString &account) override;
    QString backendName() const override { return QStringLiteral("secret-service"); }

    // Asks for an item that does not exist: true when the service answers at all.
    bool probe();

private:
    int m_timeoutMs;
};

} // namespace platform
