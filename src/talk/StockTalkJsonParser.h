#pragma once

// The one reply parser of the talk-show server operations. Every operation reads through the base
// parser's getters, so nothing fails: a missing key, a null or a value of another kind reads as the
// empty text or 0, a missing list gives an empty list, and a list element that is no object gives a
// record of empty texts and zeros. Callers check the reply's "success" before they parse.
//
// Contents carry a marker that tells voice, text and pictures apart ("[qmx_voice]=<file>",
// "[qmx_text]=<text>", "[qmx_img]=<file>"); file names become their download addresses through
// QMXCacheManager::talkFileURL. A name that is empty after its marker makes no address.
//
// Two lists are also handed to the talk-show store while they are read: the user's own columns,
// which learn from it whether they changed since the user last looked, and the floors of an issue,
// which are kept so the room can play them again without the server.
//
//     StockTalkJsonParser parser;
//     const QList<StockTalkPlayItem> floors = parser.parsePlayItemList(reply, QStringLiteral("speakList"));
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "talk/StockTalkRecords.h"

#include <QList>
#include <QVariant>

class StockTalkJsonParser : public QMXBaseParserJson {
public:
    static inline const QString VoiceMarker = QStringLiteral("[qmx_voice]="); // 12 characters
    static inline const QString TextMarker = QStringLiteral("[qmx_text]=");   // 11 characters
    static inline const QString ImageMarker = QStringLiteral("[qmx_img]=");   // 10 characters

    // The download address of a talk file; empty for an empty name.
    static QString talkFileAddress(const QString &fileName);

    // ---- one record each (the argument is made the current dictionary) ----
    StockTalkAlbumItem parserAlbumItem(const QVariant &dict);
    StockTalkSubscribedItem parserSubscribedItem(const QVariant &dict);
    StockTalkIssueItem parserIssueItem(const QVariant &dict);
    StockTalkAttachItem parserAttachItem(const QVariant &dict);
    StockTalkMyMsgItem parserStockTalkMyMsgItem(const QVariant &dict);
    StockTalkGuestItem parserStockTalkGuestItem(const QVariant &dict);

    // ---- lists, in reply order ----
    // "myOrderList" (subscribed) or "myTalkList" (hosted); each column's isNew comes from the store.
    QList<StockTalkAlbumItem> parserAlbumListByDict(const QVariant &reply, bool isOrder);
    // The list under key ("hotTalk", "recommendTalk", "latestTalk", "friendTalk", "talkList").
    QList<StockTalkSubscribedItem> parserSubscribedJson(const QVariant &reply, const QString &key);
    QList<StockTalkIssueItem> parserIssueJson(const QVariant &list);   // the reply's "issueList"
    QList<StockTalkAttachItem> parserAttachJson(const QVariant &list); // the reply's "attachList"
    // "speakList" (floors, each stored as it is read) or "commentList" (comments); another key
    // reads its list with neither step.
    QList<StockTalkPlayItem> parsePlayItemList(const QVariant &reply, const QString &key);
    QList<StockTalkMyMsgItem> parserStockTalkMyMsgList(const QVariant &list);   // "myMsgList"
    QList<StockTalkGuestItem> parserStockTalkGuestsList(const QVariant &list); // "guestList"
    QList<StockTalkAlbumItem> parserStockTalkBannerList(const QVariant &reply); // "bannerList"
    QList<QMXUser> parserStockTalkListenList(const QVariant &reply);            // "listenList"

private:
    void fillAlbum(StockTalkAlbumItem &item) const;
};
