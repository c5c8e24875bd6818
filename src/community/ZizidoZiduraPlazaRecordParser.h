#pragma once

#include "community/ZizidoZiduraPlazaRecord.h"
#include "core/QMXBaseParserJson.h"

// Reads one object of a community reply (an element of "topList" or "squareList", a follow with its
// comments, a comment, a like) into a ZizidoZiduraPlazaRecord. Every screen that shows community
// items owns one parser and calls it once per element; the parser keeps nothing between calls.
//
// Nothing here fails: an object that is no dictionary, a missing key or a value of another kind
// reads as "" or 0, and numbers may arrive as texts. Every "'" of "say", "title" and "content" is
// shown as "“"; nothing else of the text changes.
//
//     ZizidoZiduraPlazaRecordParser parser;
//     for (const QVariant &item : QMXBaseParserJson::arrayParser(reply, "squareList"))
//         posts << parser.parserPlazaLandlord(item, true);
class ZizidoZiduraPlazaRecordParser : public QMXBaseParserJson {
public:
    // The marker that opens a voice item's "fUrl": "[qmx_voice]=<file>,<seconds>".
    static inline const QString VoiceMarker = QStringLiteral("[qmx_voice]");

    ZizidoZiduraPlazaRecord parserPlazaTop(const QVariant &object);
    // A post, with the object kept in jsonDic (for the lists that save their posts).
    ZizidoZiduraPlazaRecord parserPlazaLandlord(const QVariant &object, bool isCutHeader);
    // The same post without jsonDic. The colour and the two flags do not change the record: the
    // list that shows it picks the text colour.
    ZizidoZiduraPlazaRecord parserPlazaLandlord(const QVariant &object, const QString &textColor, bool isCutHeader,
                                                bool isDetail);
    ZizidoZiduraPlazaRecord parserPlazaLandlordForDetail(const QVariant &object);
    // A follow and, in reply order, its comments.
    ZizidoZiduraPlazaRecord parserPlazaFollow(const QVariant &object);
    ZizidoZiduraPlazaRecord parserComment(const QVariant &object);
    // A like; its time is the like object's "updateTime".
    ZizidoZiduraPlazaRecord parserGood(const QVariant &object);

    // The user-mention markup "@(name){id}": "" without a name, the bare name without an id.
    static QString appendUserName(const QString &userName, const QString &userId);
    // A comment's line: the author's mention, " 回复 " and the target's mention when it replies,
    // then ": " and the text. "" for no record.
    static QString userCommentForHtmlWithRecord(const ZizidoZiduraPlazaRecord *record, int textSize = 0);

    // "'" shown as "“".
    static QString quoteCleaned(const QString &text);
    // Splits a voice "fUrl" into its file and seconds; false (outputs untouched) for any other shape.
    static bool splitVoice(const QString &fUrl, QString *file, QString *seconds);

private:
    ZizidoZiduraPlazaRecord parsePost(const QVariant &object);
    static QString commentPrefix(const ZizidoZiduraPlazaRecord &record);
};
