#pragma once

// How tall a row of the friends' feed is, and the rendered texts it shows: measured once per post
// and kept on the record (rowHeight, sayHeight, componentsDictionary, the likes line, the comments'
// lines), so a row fill only places what was measured. A post whose likes or comments change has
// its rowHeight reset to 0 and is measured again.
//
// Heights: the text (250 wide, at least 30 high when there is one) + 65; + 90 for pictures, + 78
// for a shared item's card; with likes the likes line (232 wide) + 12; with comments every
// comment's line (264 wide; a voice comment 30) + 6, and 5 more. Texts are measured through a
// TextMeasure, so the arithmetic can be checked with a stub.
#include "friends/FriendMsgNewEntity.h"

#include <functional>
#include <memory>

struct MLEmojiLabelDictionary;

namespace newfriendrows {

inline constexpr int HeaderRowHeight = 60;
inline constexpr int SayWidth = 250;
inline constexpr int GoodWidth = 232;
inline constexpr int CommentWidth = 264;
inline constexpr int CommentBlockWidth = 284;
inline constexpr int SayFontSize = 16;
inline constexpr int LineFontSize = 14;
inline constexpr int MinSayHeight = 30;
inline constexpr int BaseHeight = 65;
inline constexpr int PicturesHeight = 90;
inline constexpr int CardHeight = 78;
inline constexpr int GoodPadding = 12;
inline constexpr int VoiceCommentHeight = 30;
inline constexpr int CommentGap = 6;
inline constexpr int CommentsPadding = 5;

// What a text renders to and how high it is within `width` x `maxHeight`. `mentions`: user
// mentions "@(name){id}" are links too (likes and comment lines; a post's text keeps them plain).
struct Measured {
    std::shared_ptr<const MLEmojiLabelDictionary> dictionary;
    qreal height = 0;
};
using TextMeasure = std::function<Measured(const QString &text, int fontSize, int width, int maxHeight, bool mentions)>;

// The program's measure: a rich label in the system font.
Measured labelMeasure(const QString &text, int fontSize, int width, int maxHeight, bool mentions);

// The post's height, measured when its rowHeight is 0 (then kept), else the kept one.
qreal rowHeight(FriendMsgNewEntity &post, const TextMeasure &measure);

// The stock-picture posts, whose picture is a K-line chart of the stock in their params.
bool isStockPicture(const FriendMsgNewEntity &post);
// The "fullcode" and the name ("stockName", else "stockname") of such a post's params; nothing
// when the params are no JSON object or have no full code.
struct StockOfPost {
    QString fullcode;
    QString stockName;
};
std::optional<StockOfPost> stockOfPost(const FriendMsgNewEntity &post);

// Which of the three pictures of a picture post show, and the count label's text ("" hidden).
struct PictureSlots {
    int shown = 0; // pictures 1..shown
    bool countShown = false;
    QString countText;
};
PictureSlots pictureSlots(const FriendMsgNewEntity &post);

} // namespace newfriendrows
