#pragma once

// Readable failure messages for Qt values in the tests of this folder.
#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QVariant>

#include <ostream>

static inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

static inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}

static inline void PrintTo(const QVariant &v, std::ostream *os)
{
    const QJsonDocument doc = QJsonDocument::fromVariant(v);
    *os << v.typeName() << ' '
        << (doc.isNull() ? v.toString().toStdString() : doc.toJson(QJsonDocument::Compact).toStdString());
}
