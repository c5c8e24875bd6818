#pragma once

#include "core/QMXBaseParserJson.h"
#include "stock/ZizidoZiduraPlazaRecord.h"

// Reads the community's post objects (the elements of a reply's "squareList") into records. A
// missing field or one of another kind reads as empty or 0; nothing here fails.
class ZizidoZiduraPlazaRecordParser : public QMXBaseParserJson {
public:
    // The post, with the reply object kept in jsonDic (for the lists that cache posts).
    ZizidoZiduraPlazaRecord parserPlazaLandlord(const QVariant &object, bool isCutHeader);
    // The post without jsonDic, its display markup built in `textColor` ("white", "#000000"). The
    // header and detail flags do not change the record.
    ZizidoZiduraPlazaRecord parserPlazaLandlord(const QVariant &object, const QString &textColor, bool isCutHeader,
                                                bool isDetail);

    // "'" shown as "“", as every post text is.
    static QString quoteCleaned(const QString &text);
    // The markup a list card shows for a post text, in a colour given by name or "#rrggbb".
    static QString displayMarkup(const QString &say, const QString &textColor);

private:
    ZizidoZiduraPlazaRecord parse(const QVariant &object);
};
