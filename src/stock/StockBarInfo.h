#pragma once

#include "core/QMXBaseParserJson.h"

#include <QString>

// One version of a stock's theme, one comment under it or one entry of its edit history.
struct StockBarInfo {
    qint64 barId = 0;
    qint64 cmmtId = 0;  // the comment's id, the key of its deletion
    qint64 ruserId = 0; // the user a comment answers
    QString content;
    QString createTime; // yyyyMMddHHmmss
    QString headUrl;
    QString userId;
    QString userName;
};

// Reads one theme, comment or history object; each field is set only when its key is present.
class StockBarInfoParser : public QMXBaseParserJson {
public:
    StockBarInfo parser(const QVariant &json);
};
