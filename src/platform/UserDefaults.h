#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace platform {

// Small persistent values by key, kept in a settings file.
//
// The getters never fail: a missing key, or a value of another kind, reads as the given default.
// Values read leniently, as the phone's defaults do: "3" reads as the integer 3, "YES", "true" and
// "1" read as true. The file is INI text, so scalars inside a list come back as text and an empty
// list reads as missing; maps keep their types (they are stored in Qt's binary variant form).
//
// All operations may be called from any thread.
class UserDefaults {
public:
    // The application's own defaults: the QSettings of the organisation and application names.
    static UserDefaults &standard();

    // A defaults file of its own (INI format) at `filePath`.
    explicit UserDefaults(const QString &filePath);
    virtual ~UserDefaults();

    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    QString string(const QString &key, const QString &defaultValue = {}) const;
    int integer(const QString &key, int defaultValue = 0) const;
    qint64 integer64(const QString &key, qint64 defaultValue = 0) const;
    bool boolean(const QString &key, bool defaultValue = false) const;
    double doubleValue(const QString &key, double defaultValue = 0.0) const;
    QVariantList list(const QString &key) const;
    QStringList stringList(const QString &key) const;
    QVariantMap map(const QString &key) const;
    QByteArray data(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void setString(const QString &key, const QString &value) { setValue(key, value); }
    void setInteger(const QString &key, qint64 value) { setValue(key, value); }
    void setBoolean(const QString &key, bool value) { setValue(key, value); }
    void setDouble(const QString &key, double value) { setValue(key, value); }
    void setList(const QString &key, const QVariantList &value);
    void setStringList(const QString &key, const QStringList &value);
    void setMap(const QString &key, const QVariantMap &value) { setValue(key, value); }
    void setData(const QString &key, const QByteArray &value) { setValue(key, value); }

    void remove(const QString &key);
    bool contains(const QString &key) const;
    QStringList keys() const;

    // Writes pending changes to the file and reads what other processes wrote since.
    // Answers false when the file cannot be written.
    bool synchronize();

    // The settings file in use.
    QString filePath() const;

    // The lenient conversions of the getters, usable on any variant.
    static bool toBoolean(const QVariant &v, bool defaultValue = false);
    static qint64 toInteger(const QVariant &v, qint64 defaultValue = 0);
    static double toDouble(const QVariant &v, double defaultValue = 0.0);

protected:
    UserDefaults(); // the application's settings

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

// The defaults suite shared with the quote widget, a separate program: an INI file at a fixed
// place that both programs know, <GenericConfigLocation>/QMXquillmarsh/group.QMXTodayWidget.ini
// (on Linux ~/.config/QMXquillmarsh/group.QMXTodayWidget.ini). It is deliberately not under the
// application's own folders, which depend on the application name of the process.
//
// changed() is emitted (on the thread that owns the object) when the file's content changes,
// whoever wrote it; before the signal the object has re-read the file.
class SharedDefaults : public QObject, public UserDefaults {
    Q_OBJECT
public:
    static constexpr const char *kSuiteName = "group.QMXTodayWidget";

    // The process-wide suite at defaultFilePath(); first asked for on the main thread.
    static SharedDefaults &shared();
    static QString defaultFilePath();

    explicit SharedDefaults(const QString &filePath = defaultFilePath(), QObject *parent = nullptr);
    ~SharedDefaults() override;

signals:
    void changed();

private:
    void watch();
    void checkForChange();

    QFileSystemWatcher m_watcher;
    QByteArray m_lastContent;
    bool m_checkPending = false;
};

} // namespace platform
