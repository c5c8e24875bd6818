#pragma once

#include "text/AttributedLabel.h"
#include "text/FaceTable.h"

#include <QRegularExpression>

#include <functional>
#include <optional>

class MLEmojiLabel;

// What an MLEmojiLabel reports; an empty function is not called.
struct MLEmojiLabelDelegate {
    // A tapped link (its "ClickLink" text and its components), or a long press (the label's input
    // text and {"ClickLinkType": 7}).
    std::function<void(MLEmojiLabel *label, const QString &link, const QVariantMap &detail)> didSelectLink;
};

// What extract gives and apply takes: a list row extracts once (for its height) and applies the
// same value to every cell that shows the row.
struct MLEmojiLabelDictionary {
    richtext::AttributedString attributedString; // faces as U+FFFC, mentions shortened, links coloured
    QList<richtext::TextLink> linksArray;        // in the order found
    QFont textFont;
    QString emojiText; // the input, unchanged
};

// The multi-line label of user text in chat, the friends' feed, the message centre, community and
// news: faces drawn as pictures inside the line (1.25 line heights wide), and tappable links of the
// kinds the caller asks for, in this order: web addresses (0; http, https and www.), stock
// mentions (5), phone numbers (1), e-mail addresses (2), plain @names (3), #topics# (4); user
// mentions @(name){id} (6) are found first and shown as the bare name. A match that overlaps an
// earlier link is dropped; one that only adjoins it is kept. A long press reports kind 7.
//
// Faces are looked up by their lower-case text in the face table (or a custom pattern and table).
// Main thread only.
class MLEmojiLabel : public richtext::AttributedLabel {
    Q_OBJECT
public:
    enum LinkType {
        Url = 0,
        PhoneNumber = 1,
        Email = 2,
        At = 3,
        PoundSign = 4,
        Fullcode = 5,
        QmxAt = 6,
        LongPress = 7,
    };

    explicit MLEmojiLabel(QWidget *parent = nullptr);
    ~MLEmojiLabel() override;

    // Nothing for an empty text. The font becomes the label's font first; the label's link
    // attributes at the time of the call colour the links.
    std::optional<MLEmojiLabelDictionary> extractEmojiText(const QString &text, const QFont &textFont, bool isNeedUrl,
                                                           bool isNeedPhoneNumber, bool isNeedEmail, bool isNeedAt,
                                                           bool isNeedPoundSign, bool isNeedFullcode,
                                                           bool isNeedQmxAt);
    // Shows a dictionary; none clears the label.
    void setEmojiTextWithDictionary(const std::optional<MLEmojiLabelDictionary> &dictionary);
    QString emojiText() const { return m_emojiText; }

    // The three link styles from one colour; an invalid colour changes nothing.
    void setCommonLinkColor(const QColor &color);

    // The label's size for `size`, 2 points taller when it holds text.
    QSize sizeThatFits(const QSize &size) const override;

    static const FaceTable &emojiDictionary();

    // The face pass: faces of the table replaced by placeholders.
    richtext::AttributedString mutableAttributeStringWithEmojiText(const QString &text) const;
    // The mention pass: "AttributedString" and "ResultArray" (the mention links).
    struct QmxAtResult {
        richtext::AttributedString attributedString;
        QList<richtext::TextLink> resultArray;
    };
    QmxAtResult mutableAttributeStringWithQMXAtText(const richtext::AttributedString &text) const;

    void setCustomEmojiRegex(const QString &pattern);
    QString customEmojiRegex() const { return m_customEmojiRegex; }
    void setCustomEmojiPlistName(const QString &name);
    QString customEmojiPlistName() const { return m_customEmojiPlistName; }

    void setEmojiDelegate(QObject *context, MLEmojiLabelDelegate delegate);

    // The patterns, compiled once (case-insensitive).
    static const QRegularExpression &faceRegularExpression();
    static const QRegularExpression &qmxAtRegularExpression();
    static const QRegularExpression &urlRegularExpression();
    static const QRegularExpression &fullcodeExpression();
    static const QRegularExpression &phoneNumberRegularExpression();
    static const QRegularExpression &emailRegularExpression();
    static const QRegularExpression &atRegularExpression();
    static const QRegularExpression &poundSignRegularExpression();

    // Where each face is drawn, in the label (after a layout).
    QList<QPair<QString, QRectF>> faceRects() const;

protected:
    void drawFramePostText(QPainter &painter, const richtext::TextLayoutCore &layout, const QRectF &rect) override;

private:
    void onLink(const richtext::TextLink &link);
    void onLongPress();
    QString faceCode(const QString &faceText) const;

    QString m_emojiText;
    QString m_customEmojiRegex;
    QRegularExpression m_customEmojiRegularExpression;
    QString m_customEmojiPlistName;
    std::optional<FaceTable> m_customEmojiDictionary;
    QPointer<QObject> m_delegateContext;
    MLEmojiLabelDelegate m_delegate;
    ui::LongPressGestureRecognizer *m_longPress = nullptr;
};
