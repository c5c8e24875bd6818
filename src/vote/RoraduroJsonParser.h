#pragma once

// The reply parser of the stock-pick vote. Every list operation reads one decoded reply (a reply
// that is no object reads as an empty one) and answers a fresh list of records in reply order,
// which the caller owns; elements that are null or no object are left out, and a missing array, or
// one that is an object, a text or null, gives an empty list. Fields are read with the base
// parser's never-failing getters: a missing key reads "" (0 for `userLevel`). The reply's "success"
// is the screens' business.
#include "vote/RoraduroComponent.h"

#include "core/QMXBaseParserJson.h"

#include <QList>
#include <QVariant>

struct StockRateAndAmt;

class RoraduroJsonParser : public QMXBaseParserJson {
public:
    // Message parameters (an object): "pickId" and "createUid" as their decimal text (a text taken
    // as it is), "pickTime", "name", "title", "fullcode", "stockName" unchanged; a key that is
    // missing leaves its field null.
    static RoraduroItem parseBaseItem(const QVariantMap &params);

    // "viewAll": array "list".
    RoraduroList parseRoraDuroList(const QVariant &reply) const;
    // "didVote" and "getAllVoteStockPic": array "fList" of voters.
    RoraduroList parseFriendsInfo(const QVariant &reply) const;
    // "viewDetailStock": array "vList" of the vote's stocks, the votes from "stockCount".
    RoraduroList parseStockDetail(const QVariant &reply) const;
    // "getVoteStockPic": array "fList" of the friends who kept one stock.
    RoraduroList parseVoteStockFriend(const QVariant &reply) const;
    // "getVoteStockView": array "vList" of comments, with faces and voice comments.
    RoraduroList parseStockComment(const QVariant &reply) const;
    // "getPartFriend": array "uList" of invitees.
    RoraduroList parseInviteeList(const QVariant &reply) const;

    // Fills every quote record in place from the reply's entry "s_" + its `fdm`; a record without
    // an entry keeps what it had.
    static void parseFullcodes_s_fullcode(const QVariant &reply, QList<StockRateAndAmt> &quotes);

    // A comment's "fUrl": the voice marker, one character, then "url,seconds" makes a voice comment.
    static void splitVoice(RoraduroComponent &comment);
};
