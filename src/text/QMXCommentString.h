#pragma once

#include <QHash>
#include <QString>

// Links the names of the stocks attached to an article inside a text and undoes the text's HTML
// entities, for RCLabel. The text is unescaped first; then each name is linked at its first
// occurrence, longest names first and never inside a link already made (so "万科A" and "万科" both
// link, whatever order the map lists them in), and everything else is escaped again for the markup.
// Holds no state between calls.
class QMXCommentString {
public:
    // {"fdm":"<full code>","jc":"<short name>"}, compact.
    static QString convertStringWithFdm(const QString &fdm, const QString &jc);

    // Each name of `stocks` (name -> link data) linked as
    // <a fullcode='data'><font underline='3'>name</font></a>. "" for an empty text.
    static QString spliceAllStringForHtmlWithString(const QString &text, const QHash<QString, QString> &stocks);
    // The same with a chosen font size (0: none), colour ("#" and six hexadecimal digits; empty:
    // none) and underline number (1 single, 2 double, 3 dashed, other none). `underLine` is not used.
    static QString spliceAllStringForHtmlWithString(const QString &text, const QHash<QString, QString> &stocks,
                                                    int fontSize, const QString &textColor, int underLine,
                                                    int strokeRough);

    // "&amp;" -> "&", "&lt;" -> "<", "&gt;" -> ">", "&quot;" -> '"', "&#039;" -> "'", "<3" -> "♥",
    // each over the whole text in this order.
    static QString htmlToText(const QString &text);
};
