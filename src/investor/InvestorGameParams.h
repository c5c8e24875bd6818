#pragma once

#include "investor/InvestorRecords.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// The page dictionary of the investor game: the parameter-cache model "InvestorGame" through which
// a game screen hands the next one what it needs. A screen writes a key just before it opens the
// next screen; the opened screen reads it when it loads. Records are held as shared pointers, so the
// reader sees (and may change) the writer's very record. Main thread only.
namespace investorgame {

inline const QString Model = QStringLiteral("InvestorGame");

// The keys.
inline const QString Fullcode = QStringLiteral("fullcode");         // text, full stock code
inline const QString Dm = QStringLiteral("dm");                     // text, six digits
inline const QString StockName = QStringLiteral("stockName");       // text
inline const QString StockInfo = QStringLiteral("stockInfo");       // StockList
inline const QString IsShowKline = QStringLiteral("isShowKline");   // boolean number: K-line or intraday
inline const QString FUserId = QStringLiteral("fUserId");           // the fund owner's user id
inline const QString UserName = QStringLiteral("userName");         // a player's name
inline const QString FriendFund = QStringLiteral("friendFund");     // UserFund
inline const QString DiscussList = QStringLiteral("discussList");   // the board's shared list of posts
inline const QString DiscussEntity = QStringLiteral("discussEntity"); // Comment, the tapped post
inline const QString SendFinish = QStringLiteral("sendFinish");     // boolean number YES

using CommentList = QList<std::shared_ptr<Comment>>;

// A full stock code as the chart pages and the quote socket may carry it: "sh" or "sz" and six
// digits. A code from a reply or from the dictionary is checked with this before it goes into a
// socket line, which sends it as it is.
bool isStockCode(const QString &code);

void put(const QString &key, const QVariant &value);
void remove(const QString &key);
// Drops the whole dictionary (leaving the game).
void removeAll();
bool contains(const QString &key);

QString text(const QString &key);
// isShowKline and sendFinish: stored as the numbers 1 and 0.
void putFlag(const QString &key, bool on);
bool flag(const QString &key);

void putStockInfo(std::shared_ptr<StockList> stock);
std::shared_ptr<StockList> stockInfo();
void putFriendFund(std::shared_ptr<UserFund> fund);
std::shared_ptr<UserFund> friendFund();
void putDiscussEntity(std::shared_ptr<Comment> post);
std::shared_ptr<Comment> discussEntity();
void putDiscussList(std::shared_ptr<CommentList> posts);
std::shared_ptr<CommentList> discussList();

} // namespace investorgame
