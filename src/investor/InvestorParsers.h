#pragma once

#include "core/QMXBaseParserJson.h"
#include "investor/InvestorRecords.h"

#include <QVariantMap>

#include <memory>

// One parser per record of the investor game. parser() makes the element its current dictionary
// and returns a new record: a missing key or null reads as "" / 0 / false, numbers may arrive as
// texts, and no parser fails. A screen keeps one of each kind it needs and reuses it.

class MyAccountParser : public QMXBaseParserJson {
public:
    std::shared_ptr<MyAccount> parser(const QVariantMap &json);
};

// sfdm is formed here: "s_" + fullcode.
class StockListParser : public QMXBaseParserJson {
public:
    std::shared_ptr<StockList> parser(const QVariantMap &json);
};

// The avatar arrives as "headUrl" (capital U) and the level as "isVip".
class UserFundParser : public QMXBaseParserJson {
public:
    std::shared_ptr<UserFund> parser(const QVariantMap &json);
};

// NetValueId from "id".
class NetValueParser : public QMXBaseParserJson {
public:
    std::shared_ptr<NetValue> parser(const QVariantMap &json);
};

// recordId from "id".
class OperationalRecordParser : public QMXBaseParserJson {
public:
    std::shared_ptr<OperationalRecord> parser(const QVariantMap &json);
};

// A voice comment's "fUrl" is the voice tag, one separator, the address, "," and the seconds. Only
// when what follows the tag and its separator splits into exactly two pieces is the comment a voice
// (its "[语音]" placeholder dropped from the content); anything else stays a text comment with its
// content whole. faceString is the content as label markup, text and links 16 in "#6f6f6f".
class CommentParser : public QMXBaseParserJson {
public:
    std::shared_ptr<Comment> parser(const QVariantMap &json);
};
