#pragma once

// The records of the market-direction vote, with the server's field names. Texts hold what the
// reply held, numbers as their decimal text; a text the reply lacked is "" except where a record
// says otherwise. No record has behaviour: the parser fills them, the screens show them.
#include <QString>

// The head of a day's result. Without "topInfo" in the reply only viewType is set ("-10"); the
// counts, the rates and the date then stay null (isNull()), which the screens tell apart from "".
struct VoteResultTopComponent {
    QString upCount;
    QString upRate;   // percent, without the sign
    QString downCount;
    QString downRate;
    QString viewType; // the reader's own vote: "1" rise, "0" drop, "2" invited, "-1" none, "-10" no head
    QString date;     // "openDate", yyyy-MM-dd
};

// One view (a vote with its reason) in a day's list.
struct ViewMessageComponent {
    QString userId;
    QString viewType; // "1" rise; anything else drop
    QString viewID;
    QString upNumber;
    QString downNumber;
    QString commentNumber;
    QString headUrl;
    QString name;
    QString viewMessage;
    QString viewMessageSendTime;
    int userLevel = 0;
};

// One view fetched by its id.
struct ViewIdInfoComponent {
    QString upNumber;
    QString downNumber;
    QString userId;
    QString viewType;
    QString headUrl;
    QString name;
    QString viewMessage;
    QString date;
};

// One comment on a view. A voice comment has type QMXVoice, fUrl the file's address and
// voiceLength its seconds; other comments leave type null.
struct CommentComponent {
    QString desc;
    QString faceString; // desc as label markup
    QString headUrl;
    QString name;
    QString time;
    QString reviewId;
    QString userId;
    QString vType;
    int userLevel = 0;
    QString fUrl;
    QString type;
    QString voiceLength;
};

// One day of the bullish-rate history.
struct OutlineComponent {
    QString upRate;
    QString date;
};

// One row of the billboard.
struct BillboardComponent {
    QString userId;
    QString headUrl;
    QString name;
    QString count;
    QString rcount;
    QString rate;
    int userLevel = 0;
};
