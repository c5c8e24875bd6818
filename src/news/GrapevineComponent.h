#pragma once

// A stock rumour ("小道消息") as a list shows it, the head of a rumour's detail, or a comment on a
// rumour: one record for the three (see GrapevineJsonParser for which keys fill which fields).
#include <QMetaType>
#include <QString>

struct GrapevineComponent {
    QString gvId;     // the rumour's id (a comment: the rumour commented on)
    QString userId;   // poster or commenter
    QString userName;
    QString headurl;
    QString content;
    QString faceString; // a comment's text as label markup
    QString stock;      // the stock's name
    QString time;       // "yyyyMMddHHmmss"
    bool isNamed = false; // the poster is hidden: "匿名" and the placeholder avatar
    qint64 isTrue = 0;    // a comment: the commenter's vote (1 believable, 0 not, 2 none)
    quint64 trueNum = 0;  // "可信"
    quint64 falseNum = 0; // "不可信"
    quint64 tcount = 0;   // forwards
    quint64 FRate = 0;
    quint64 TRate = 0;
    bool isClick = false; // the detail: the user may still vote
    QString CId;          // a comment's id
    QString voters;
    bool isMarket = false; // opened from the market tab
    bool isRead = false;
};

// Carried between the rumour screens in the parameter cache (QVariant::fromValue).
Q_DECLARE_METATYPE(GrapevineComponent)
