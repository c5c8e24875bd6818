#pragma once

// The texts and the voter-grid arithmetic of the stock-pick vote's pages, without widgets, so that
// each rule can be checked alone and the grid can be laid out for any number of voters.
#include "vote/RoraduroComponent.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariant>

namespace stockpick {

// The vote of a notice's parameters (its JSON text, or the object itself); null when they do not
// decode to an object.
RoraduroItem messageVote(const QVariant &params);

// Whether a reply says it failed: "success" present and false. A reply without "success" counts as
// done.
bool replyRefused(const QVariant &reply);

// The real-time quote request's codes: "s_" + each stock's code, joined by "," ("" for none).
QString quoteCodes(const RoraduroList &stocks);

// How one stock of the pair on the picking screen reads: value and rate as "%.2f", red with the
// rising arrow above 0, green with the falling arrow below 0, white at exactly 0 (the arrow then
// stays as it was: `arrow` is empty).
struct PairLook {
    QString value;
    QString rate;
    QColor colour;
    QString arrow;
};
PairLook pairLook(const QString &stockValue, const QString &stockRate);

// A stock row's friends who kept it, as the signed-in user sees them: the user's own name taken
// out as a list item (wherever it stands) and the count one lower only when it was taken out.
struct FriendsShown {
    QString names;
    QString count;
};
FriendsShown friendsWithoutUser(const QString &friendNames, const QString &friendsCount, const QString &userName);

// The share texts of a vote page: the stocks' names joined by "、", the title in straight double
// quotes, a space and the question; the long form adds the product's sentence. "" without stocks.
QString shortShareText(const RoraduroList &stocks, const QString &pickTitle);
QString longShareText(const RoraduroList &stocks, const QString &pickTitle);

// The invitee page's voter grid: five 60-point cells to a row, rows 60 apart under a 38-point top.
QRectF voterCellFrame(int index);
// The grid's content height for `count` cells in a grid `gridHeight` high: the last cell's
// bottom + 1 when it passes the grid, else the grid's height + 10.
qreal voterGridContentHeight(int count, qreal gridHeight);

// The confirm screen's strip of friends: 60-point cells at x = 10 + 65 × position.
QRectF stripCellFrame(int index);

// Whether a drag that ended at `offsetY` over content `contentHeight` high asks for the next voter
// page, on a screen `screenHeight` high.
bool wantsNextVoterPage(qreal offsetY, qreal contentHeight, qreal screenHeight);

// The grid of everybody who kept one stock: 70-point tiles, four to a row, 75 apart across from
// x 10 and 90 apart down from y 20.
QRectF stockVoterTileFrame(int index);
// Its content height: rows × 90 + 60, or 140 without voters.
qreal stockVoterContentHeight(int count);
// Whether a drag that ended at `offsetY` asks for the page after `pageCount`: offset + pageCount ×
// 20 + the screen's height − 100 reaches the content's height.
bool wantsNextStockVoterPage(qreal offsetY, int pageCount, qreal screenHeight, qreal contentHeight);

// The grid of a vote's invitees: 70-point tiles, four to a row, 75 apart across from x 10 and 90
// apart down from y 10.
QRectF inviteeTileFrame(int index);
// The content height the invitee grid needs for `count` invitees in a view `viewHeight` high:
// k + 90 with k = ((count − 1) / 4, truncated) × 90 when the view is lower than k + 80, else -1
// (the content is left as it is).
qreal inviteeContentHeight(int count, qreal viewHeight);

} // namespace stockpick
