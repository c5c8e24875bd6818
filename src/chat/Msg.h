#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One server message: a home card or a row of one, or a notice of the message centre. A message
// names the screen a tap opens (`view`, a class name of the screen registry) and the parameters
// handed to it (`params`, JSON text put under "msg_params").
struct Msg {
    qint32 tableId = 0;  // key of the stored row it was read from; 0 straight from a reply
    qint32 msgLevel = 0; // sub-kind within a kind
    qint32 tpType = 0;   // layout kind; the home screen marks its headline cards with 99999
    qint32 flag = 0;     // row state kept by the stores: 0 when stored
    QString userId;      // the user the message is addressed to
    QString msgId;
    QString msgType;     // "ms", "hp", "fr", "home_tl", "home_np", "home_talk", ...
    QString msgTime;     // "yyyyMMddHHmmss"; the stores order by it as text
    QString headOrLogo;  // avatar or logo address
    QString title;
    QString content;     // for a headline card a JSON text with a "list" of rows
    QString htmlContent; // display form, set by a screen that shows it
    QString params;      // JSON text of the target screen's parameters
    QString view;        // class name of the screen a tap opens
    float rowHeight = 0;
    QList<Msg> newsPagerArray; // the rows of a card
    QString fullcode;
    QString stockName;
    QString fromUid;     // the sender; empty or "0" for a system message
    qint64 userLevel = 0; // the sender's level (1 marks a VIP)
    QVariantMap componentsDictionary;

    // The tpType the home screen gives its headline cards.
    static constexpr qint32 HeadlineType = 99999;
};
