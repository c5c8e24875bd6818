#pragma once
// One store's file in the stand-in's data folder: a JSON object read whole when the store starts
// and written whole after each change a user makes, so that what the users did is still there
// after a restart. A store made without a path keeps everything in memory (the tests' stand-ins).
#include <QJsonObject>
#include <QString>

class KeptJson
{
public:
    KeptJson() = default;
    explicit KeptJson(QString path);

    // False for a store that keeps everything in memory.
    bool isKept() const { return !m_path.isEmpty(); }
    const QString &path() const { return m_path; }

    // The object last saved; empty when there is none yet or memory only. A file that no longer
    // reads as a JSON object is moved aside (beside it, with ".broken" added), so that the next
    // save does not wipe what might still be read out of it by hand.
    QJsonObject load() const;
    // Writes the object whole, in one step (a crash leaves the old file or the new one, never
    // half of it), readable by the owner only. False when memory only or the file could not be
    // written.
    bool save(const QJsonObject &root) const;

private:
    QString m_path;
};
