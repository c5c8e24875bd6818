#pragma once

// The one record of the stock-pick vote: a vote, a stock of a vote with its counts, a voter or an
// invitee, or a comment on a stock, depending on the reply it came from; the fields another reply
// does not carry stay empty. Screens hand records to one another by reference (RoraduroItem), so
// the knockout's `status` changes are seen by every screen that holds the same stock.
//
// A text field is null (isNull()) when it was never set, "" when the reply had the key without a
// value or the list operation found no key; parseBaseItem leaves a missing key null.
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

struct RoraduroComponent {
    QString createUid;
    QString userId;
    QString ispart; // vote list: "1" voted (or raised), "0" invited and not voted
    QString name;
    QString friendNames;
    QString stockName;
    QString fullCode;
    QString pcount;       // vote: participants; stock of a vote: its votes
    QString friendsCount;
    QString stockCount;   // a comment's own count
    QString pickId;
    QString pickTime;
    QString sendTime;
    QString pickTitle;
    QString msg;
    QString headUrl;
    QString stockValue; // written by the picking screen
    QString stockRate;  // written by the picking screen
    int status = 0;     // knockout: 0 running, 2 drawn or out
    QString vid;
    QString faceString;
    int userLevel = 0;
    QString fUrl;
    QString type;
    QString voiceLength;

    // Every field back to nothing (texts null, numbers 0).
    void setAllValueNil() { *this = RoraduroComponent(); }
};

using RoraduroItem = std::shared_ptr<RoraduroComponent>;
using RoraduroList = QList<RoraduroItem>;

Q_DECLARE_METATYPE(RoraduroItem)
Q_DECLARE_METATYPE(RoraduroList)
