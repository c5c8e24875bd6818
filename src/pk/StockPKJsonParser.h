#pragma once

// Reads the stock PK's replies into records. Nothing here checks "success" (the callers do where
// it matters), and nothing fails: a missing or odd value reads as the empty text, 0 or false, an
// element that is no object reads as an empty one.
#include "pk/StockPKRecords.h"

#include "core/QMXBaseParserJson.h"

#include <QList>
#include <QVariantMap>

class StockPKJsonParser : public QMXBaseParserJson {
public:
    static inline const QString ItemArrayKey = QStringLiteral("itemArray");
    static inline const QString ReviewsKey = QStringLiteral("vList");

    StockPKIndexItem parseStockPKItem(const QVariant &element) const;
    // One item per element of "list", in reply order; empty without "list".
    QList<StockPKIndexItem> parseStockPKIndexList(const QVariant &reply) const;
    // A review; a voice review ("[qmx_voice]", one character, URL, ",", seconds) gets its type,
    // URL and length, anything else stays a text review with "fUrl" as read.
    StockPKDetailItem parseReviewItem(const QVariant &element) const;
    // The reviews under "vlist".
    QList<StockPKDetailItem> parseReviewList(const QVariant &reply) const;
    // "itemArray": the page's rows for the contest's status (QList<StockPKDetailItem>, empty for an
    // unknown status); "vList": the reviews under "vList", only when there is one.
    QVariantMap parseDetailList(const QVariant &reply, int pkStatus) const;
    // The same rows as parseDetailList's "itemArray".
    QList<StockPKDetailItem> parseDetailRows(const QVariant &reply, int pkStatus) const;

private:
    StockPKDetailItem playerItem(const QVariant &element, int level) const;
};
