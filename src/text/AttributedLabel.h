#pragma once

#include "text/TextLayoutCore.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

namespace ui {
class LongPressGestureRecognizer;
}

namespace richtext {

// A picture held inside a line (a face): its character is U+FFFC.
struct TextFace {
    qsizetype position = 0;
    QString imageName; // "QMXFace_" + code
    QString faceText;  // as written, brackets included
    qreal faceSize = 0;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

// Text with formats over ranges and faces at single characters.
struct AttributedString {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QList<TextFace> faces;

    bool isEmpty() const { return text.isEmpty(); }
    // The stretch [from, from + length) with its formats and faces, positions from 0.
    AttributedString mid(qsizetype from, qsizetype length) const;
    void append(const AttributedString &other);
    void appendPlain(const QString &plain);
    void addFormat(qsizetype start, qsizetype length, const QTextCharFormat &format);
};

// A tappable stretch of the text and the data handed over when it is tapped.
struct TextLink {
    qsizetype location = 0;
    qsizetype length = 0;
    QVariantMap components;
    bool operator==(const TextLink &) const = default;
};

// How links look: text colour, underline, background while pressed.
struct LinkStyle {
    QColor color;
    bool underline = false;
    QColor background; // invalid: none
};

// A multi-line label that draws an attributed text on the shared layout core, colours its links
// from three styles (normal, pressed, inactive), finds the link under a press, reports a tap that
// ends on the link it began on, and lets subclasses draw over the text (drawFramePostText).
// Presses outside links are passed on to the views behind.
class AttributedLabel : public QWidget {
    Q_OBJECT
public:
    explicit AttributedLabel(QWidget *parent = nullptr);
    ~AttributedLabel() override;

    void setAttributedText(const AttributedString &text);
    const AttributedString &attributedText() const { return m_text; }
    void clearText();
    QString plainText() const { return m_text.text; }

    QFont labelFont() const { return m_font; }
    void setLabelFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);
    qreal lineHeightMultiple() const { return m_lineHeightMultiple; }
    void setLineHeightMultiple(qreal multiple);
    QMargins textInsets() const { return m_insets; }
    void setTextInsets(const QMargins &insets);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines); // 0: unlimited
    // Whether text the line limit leaves out is marked by "…" at the end of the last line.
    bool truncatesTail() const { return m_truncatesTail; }
    void setTruncatesTail(bool truncates);
    // Whether the last layout left text out (and, truncating the tail, shows "…").
    bool isTruncated() const;
    // Whether a line never breaks inside a link (a name moves whole to the next line) unless the
    // link alone is wider than a line.
    bool keepsLinksWhole() const { return m_keepsLinksWhole; }
    void setKeepsLinksWhole(bool whole);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    std::optional<LinkStyle> linkAttributes() const { return m_linkStyle; }
    void setLinkAttributes(std::optional<LinkStyle> style);
    std::optional<LinkStyle> activeLinkAttributes() const { return m_activeLinkStyle; }
    void setActiveLinkAttributes(std::optional<LinkStyle> style);
    std::optional<LinkStyle> inactiveLinkAttributes() const { return m_inactiveLinkStyle; }
    void setInactiveLinkAttributes(std::optional<LinkStyle> style);

    const QList<TextLink> &links() const { return m_links; }
    void addLink(const TextLink &link);
    void clearLinks();
    // The link under a point of the label, or -1.
    qsizetype linkIndexAt(QPointF point) const;
    qsizetype activeLinkIndex() const { return m_activeLink; }

    // The size the text needs within `size` (its width), insets included.
    virtual QSize sizeThatFits(const QSize &size) const;

    // Called when a tap ends on the link it began on.
    void setLinkHandler(std::function<void(const TextLink &)> handler) { m_linkHandler = std::move(handler); }

    // Lays the text out at the label's width (tests; painting does it too).
    const TextLayoutCore &layoutNow() const;
    // The top left of the laid-out text in the label.
    QPointF textOrigin() const;

protected:
    // Runs after the text has been drawn, in the text's coordinates (origin at textOrigin()).
    virtual void drawFramePostText(QPainter &painter, const TextLayoutCore &layout, const QRectF &rect);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild() const;
    void noteLinks(QPainter &painter);

    AttributedString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    qreal m_lineSpacing = 0;
    qreal m_lineHeightMultiple = 1.0;
    QMargins m_insets;
    int m_numberOfLines = 0;
    bool m_truncatesTail = false;
    bool m_keepsLinksWhole = false;
    QColor m_background = Qt::transparent;
    std::optional<LinkStyle> m_linkStyle;
    std::optional<LinkStyle> m_activeLinkStyle;
    std::optional<LinkStyle> m_inactiveLinkStyle;
    QList<TextLink> m_links;
    qsizetype m_activeLink = -1;
    std::function<void(const TextLink &)> m_linkHandler;
    mutable TextLayoutCore m_core;
    mutable bool m_dirty = true;
    // The link drawn invisible while the readability check takes a picture without it, or -1.
    qsizetype m_linkLeftOut = -1;
    mutable qreal m_laidOutWidth = -1;
};

} // namespace richtext
