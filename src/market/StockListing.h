#pragma once

#include "core/PinyinLetters.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// The committed list of stocks, indexes, plates and shortcut codes (data/stocks.csv): the source of
// the bundled stock database and of the stand-in's simulated market. Header-only, so that the
// bundle tool and the stand-in read it without linking this library.
//
// Format: UTF-8, one entry a line, "#" lines are comments, the first other line names the columns;
// the columns are found by name, so their order is free. Known columns: stockId, stockPlateId, dm,
// fdm, jc, sfdm, py, type, time, close.
struct StockListingEntry {
    QString stockId;
    QString stockPlateId;
    QString dm;
    QString fdm;
    QString jc;
    QString sfdm;
    QString py;
    QString type;
    QString time;
    double close = 0.0; // an approximate price level
};

namespace StockListing {

// Upper-case pinyin initials of a name: a Chinese character gives the first letter of its common
// reading, a Latin letter or digit stays (upper case), anything else is left out.
inline QString pinyinInitials(const QString &name)
{
    QString initials;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x4E00 && u <= 0x9FA5)
            initials += QChar(pinyinFirstLetter(u)).toUpper();
        else if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            initials += c.toUpper();
    }
    return initials;
}

// The entries of a list; an entry without fdm is left out, an empty py is derived from the name.
// On a malformed list (no header, a line with another number of fields) answers what it read
// before and sets `error`.
inline QList<StockListingEntry> parse(const QByteArray &utf8, QString *error = nullptr)
{
    QList<StockListingEntry> entries;
    QStringList header;
    int lineNumber = 0;
    for (const QByteArray &raw : utf8.split('\n')) {
        ++lineNumber;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (header.isEmpty()) {
            header = fields;
            continue;
        }
        if (fields.size() != header.size()) {
            if (error)
                *error = QStringLiteral("line %1: %2 fields, the header has %3").arg(lineNumber).arg(fields.size()).arg(header.size());
            return entries;
        }
        StockListingEntry e;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString &name = header.at(i);
            const QString value = fields.at(i).trimmed();
            if (name == QLatin1String("stockId")) e.stockId = value;
            else if (name == QLatin1String("stockPlateId")) e.stockPlateId = value;
            else if (name == QLatin1String("dm")) e.dm = value;
            else if (name == QLatin1String("fdm")) e.fdm = value;
            else if (name == QLatin1String("jc")) e.jc = value;
            else if (name == QLatin1String("sfdm")) e.sfdm = value;
            else if (name == QLatin1String("py")) e.py = value;
            else if (name == QLatin1String("type")) e.type = value;
            else if (name == QLatin1String("time")) e.time = value;
            else if (name == QLatin1String("close")) e.close = value.toDouble();
        }
        if (e.fdm.isEmpty())
            continue;
        if (e.py.isEmpty())
            e.py = pinyinInitials(e.jc);
        entries.append(e);
    }
    if (header.isEmpty() && error)
        *error = QStringLiteral("no header line");
    return entries;
}

inline QList<StockListingEntry> readFile(const QString &path, QString *error = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return parse(file.readAll(), error);
}

} // namespace StockListing
