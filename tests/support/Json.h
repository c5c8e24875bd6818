#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QVariant>

namespace qmxtest {

// A JSON text as the parsers receive it: objects as maps, arrays as lists, null when unreadable.
inline QVariant json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

} // namespace qmxtest
