#pragma once

#include "core/UserInfo.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <memory>

// The investor game's records, read from the game server's replies by the parsers of
// InvestorParsers.h. They are shared (std::shared_ptr) because the game's screens hand the very
// same record to each other and change it in place: a quote refresh rewrites a position's price
// and profit where every holder sees it. No widget header here.

// One game account: the stock account and the fund account have the same shape.
class MyAccount {
public:
    qint64 accountId = 0; // sent with orders
    qint64 fundId = 0;
    double cash = 0;       // available cash, yuan
    double freezeCash = 0; // frozen cash, yuan: counted in the assets, not available for orders
    QString createTime;
    double tolAssets = 0; // the server's own total; the screens count their own
    qint64 userId = 0;
};

// One stock position of a stock account. sfdm is the quote key ("s_" + fullcode); ljValue and
// ljRate are computed by the position rules (InvestorPositions.h).
class StockList {
public:
    QString fullcode;
    QString sfdm;
    qint64 accountId = 0;
    QString createTime;
    qint64 orderId = 0;
    QString stockName;
    qint64 stockNum = 0;  // shares available for sale
    qint64 freezeNum = 0; // frozen shares: held, not for sale
    qint64 userId = 0;
    double zjcj = 0; // last price, replaced by every quote refresh
    double zrsp = 0; // previous close
    double rate = 0; // change in percent, replaced by every quote refresh
    double bprice = 0; // everything paid for this stock, yuan
    double nprice = 0; // cost price per share
    double sprice = 0; // everything received from its sales, yuan
    double ljValue = 0;
    double ljRate = 0;
};

// A player's fund as another player sees it, or a player in a ranking. The holding fields are the
// holding a list is about (the signed-in player's in this fund, or a holder's in a fund's list).
class UserFund : public UserInfo {
public:
    bool viewRate = false;
    bool type = false; // the player runs a fund in the game
    double fundAssets = 0;
    double stockAssets = 0;
    double tolAssets = 0;
    double holdCash = 0;
    double freezeCash = 0;
    double losses = 0;
    double rate = 0;
    QString fundNum;   // decimal text, as sent
    QString fundValue; // decimal text, as sent

    // Sort helpers, largest amount first (missing amounts read as 0): true when `a` goes first.
    static bool compareTolAssetsByDes(const std::shared_ptr<UserFund> &a, const std::shared_ptr<UserFund> &b);
    static bool compareStockAssetsByDes(const std::shared_ptr<UserFund> &a, const std::shared_ptr<UserFund> &b);
    static bool compareFundAssetsByDes(const std::shared_ptr<UserFund> &a, const std::shared_ptr<UserFund> &b);
};

// One point of a fund's net-value history. The net-value chart reuses it for its plotted points,
// with coordinateX the x and fundValue the y in view points.
class NetValue {
public:
    float coordinateX = 0;
    float fundValue = 0;
    qint64 userId = 0;
    qint64 NetValueId = 0;
    QString fundDate; // yyyyMMdd

    // Sort helpers over the day text: true when `a` goes first.
    static bool compareKeysByDes(const std::shared_ptr<NetValue> &a, const std::shared_ptr<NetValue> &b); // oldest first
    static bool compareKeysByAsc(const std::shared_ptr<NetValue> &a, const std::shared_ptr<NetValue> &b); // newest first
};

// One entry of a player's operation records.
class OperationalRecord {
public:
    qint32 opp = 0; // the operation's state code, as sent
    QString createTime; // yyyyMMddHHmmss
    QString fullcode;
    qint64 recordId = 0;
    qint64 orderId = 0;
    qint64 userId = 0;
    QString msg;
    QString tip;
};

// A comment on a fund, a board post or a reply to a post; text or voice.
class Comment : public UserInfo {
public:
    qint32 dcount = 0;
    QString commentId;
    QString content; // a voice comment's "[语音]" placeholder removed
    QString faceString; // content as label markup
    QString createTime; // yyyyMMddHHmmss
    QString fid;
    double rowHeight = 0;
    QString discussId;
    QString fUrl;        // voice file address; empty for a text comment
    QString voiceLength; // seconds, as text
    qint64 fileType = 0; // 0 text, 1 voice
};

Q_DECLARE_METATYPE(std::shared_ptr<StockList>)
Q_DECLARE_METATYPE(std::shared_ptr<UserFund>)
Q_DECLARE_METATYPE(std::shared_ptr<Comment>)
Q_DECLARE_METATYPE(std::shared_ptr<QList<std::shared_ptr<Comment>>>)
