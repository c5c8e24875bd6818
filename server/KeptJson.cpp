/*
 * Ties one path to one JSON object without caching it: each load() reads the file afresh, each
 * save() replaces it whole.
 */
#include "KeptJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <utility>

KeptJson::KeptJson(QString path) : m_path(std::move(path)) {}

QJsonObject KeptJson::load() const
{
    if (m_path.isEmpty())
        return {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error == QJsonParseError::NoError && document.isObject())
        return document.object();
    const QString aside = m_path + QStringLiteral(".broken");
    // QFile::rename() does not overwrite, so an earlier broken copy has to go first; only the
    // latest one is kept.
    QFile::remove(aside);
    QFile::rename(m_path, aside);
    return {};
}

bool KeptJson::save(const QJsonObject &root) const
{
    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The rights are narrowed before the first byte is written, so the content is not readable by
    // others in the meantime.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
