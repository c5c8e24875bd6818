#pragma once

#include <QRect>
#include <QString>

// The ten layouts of a conversation row, by the name the table reuses cells under: the row's
// height before the message is measured and where each tagged part starts. The cell moves and
// sizes the parts from these by the message (ChatBaseCell). Frames are in the cell (the bubble,
// the spinner, the failure mark, the voice view, the avatar, the time stamp) or in the bubble (the
// texts and the picture); an empty frame leaves the part hidden in that layout.
struct ChatCellLayout {
    QString name;
    qreal height = 0;   // the layout height (the least height of the row)
    int side = 0;       // the bubble's side: 0 left, 1 middle, 2 right
    QRect head;         // 100, the avatar
    QRect time;         // 102, the time stamp (x 120, width 80 for every layout)
    QRect bubble;       // 99
    QRect picture;      // 103, in the bubble: a picture message's picture, a stock card's chart
    QRect voice;        // 104, a voice message's view
    QRect voiceLength;  // 105, its length
    QRect other;        // 106, in the bubble: the title of an unknown kind
    QRect title;        // 107, in the bubble: a card's title
    QRect description;  // 108, in the bubble: a card's description
    QRect text;         // 110, in the bubble: a text message
    QRect spinner;      // 150, the sending spinner
    QRect failure;      // 151, the failure mark

    // The layout of a name; the unknown-kind left layout for a name that is none of the ten.
    static const ChatCellLayout &named(const QString &name);
    // The layout name of a message's kind and side (kinds outside 0-9 and kind 8 use the
    // unknown-kind layouts).
    static QString nameFor(int contentType, bool isMine);

    // Widths and fonts the rows measure with.
    static constexpr int TextWidth = 205;
    static constexpr int TextFontSize = 16;
    static constexpr int CardTitleWidth = 249;
    static constexpr int StockTitleWidth = 247;
    static constexpr int CardFontSize = 15;
    static constexpr int OwnBubbleRight = 313;
    static constexpr int PictureFit = 85;
    // A picture not yet in the file cache: the bubble's fixed frame by side.
    static constexpr QRect OwnUncachedPicture{170, 39, 143, 81};
    static constexpr QRect OtherUncachedPicture{79, 34, 143, 95};
};
