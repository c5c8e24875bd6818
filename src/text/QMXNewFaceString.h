#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class KeyboardDB;
class FaceTable;

// Turns user text into the markup RCLabel shows. User text follows the program's conventions:
//   face            "[name]" as the face table lists it (any letter case)
//   stock mention   "$" short name "(" code ")" "$"
//   topic           "#" topic "#"
//   web address     http:// or https:// and a host with a dot (ftp:// and www:// stay text)
//   bare code       six digits in plain text with no digit next to them
// The text is cut into pieces (formatRCString) and each piece written as one element: text runs in
// a `font` element (neighbouring texts share one), faces as `img` elements, addresses as `a href`,
// stocks and topics as `a fullcode` / `a qmxTopic`. Every text and attribute value is escaped, so
// what a user typed comes back from the parser exactly as typed.
//
// All state of a conversion (pieces, bare-code count, whether the last element was text) belongs to
// that call. Bare codes are looked up in the stock database (the shared KeyboardDB unless another
// is set); a text with more than 100 bare codes links none of them.
//
// Main thread only (the stock database is).
class QMXNewFaceString {
public:
    struct Piece {
        enum Kind { Text, Face, Url, Topic, StockMention, BareCode };
        Kind kind = Text;
        // Text: the run; Face: the face text as written; Url: the address; Topic: the topic with
        // both "#"; StockMention: the whole mention without blanks; BareCode: the six digits.
        QString text;
        QString fullcode;  // StockMention: the code group
        QString stockName; // StockMention: the name group
        bool operator==(const Piece &) const = default;
    };

    // The pieces of a text, in order; no two text pieces follow each other. *bareCodes (when given)
    // receives the number of bare-code pieces.
    static QList<Piece> formatRCString(const QString &text, bool isFormatTopic, bool isFormatFullcode,
                                       int *bareCodes = nullptr);

    // The text as a one-line preview shows it (a conversation's newest message in a list): a stock
    // mention reads as the stock's name, as it does in the conversation; the rest as written.
    static QString previewText(const QString &text);

    // The full conversion; "" for an empty text. Colours are "#" and six hexadecimal digits.
    static QString spliceAllStringForHtmlWithString(const QString &text, int textSize, QSizeF imageSize,
                                                    QPointF imagePaddingPoint, const QString &textColor,
                                                    int urlSize, const QString &urlColor, bool isSpliceTopic,
                                                    int topicSize, const QString &topicColor,
                                                    bool isSpliceFullcode, int fullcodeSize,
                                                    const QString &fullcodeColor);
    // Faces of (textSize + 12) square with offset (2, 8); topics and stocks off.
    static QString spliceAllStringForHtmlWithString(const QString &text, int textSize, const QString &textColor,
                                                    int urlSize, const QString &urlColor);
    // Topics and stocks off.
    static QString spliceAllStringForHtmlWithString(const QString &text, int textSize, QSizeF imageSize,
                                                    QPointF imagePaddingPoint, const QString &textColor,
                                                    int urlSize, const QString &urlColor);

    // The element writers (texts are escaped here).
    static QString faceTextHtml(const QString &text, const QString &color, int textSize);
    static QString faceUrlHtml(const QString &url, const QString &color, int textSize);
    static QString faceFullcodeHtml(const QString &shown, const QString &data, const QString &color, int textSize);
    static QString faceTopicHtml(const QString &shown, const QString &data, const QString &color, int textSize);
    static QString faceImageHtmlWithImageSizeAndPadding(const QString &faceCode, QSizeF imageSize, QPointF padding);
    // Offset (320, 320): none given.
    static QString faceImageHtmlWithImageSize(const QString &faceCode, QSizeF imageSize);

    // Presets: faces 33 x 33 with offset (2, 5), addresses 16 in #6f6f6f, topics #40b5ff, stocks
    // #6daad1.
    static QString faceStringForZizidoZiduraPlazaForDetail(const QString &text, const QString &textColor);
    static QString faceStringForZizidoZiduraPlaza(const QString &text, bool isCutHeader, bool isSpliceFullcode,
                                                  const QString &textColor);
    static QString faceStringForZizidoZiduraPlazaComment(const QString &text);
    static QString faceStringForNewFriend(const QString &text);
    static QString faceStringForNewFriendComment(const QString &text);

    // The stock database bare codes are looked up in; nullptr: the shared one. Answers the previous.
    static KeyboardDB *setKeyboardDB(KeyboardDB *db);

    // The most bare codes a text may hold and still have them linked.
    static constexpr int kMaxBareCodes = 100;
};
