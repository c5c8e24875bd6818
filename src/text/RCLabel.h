#pragma once

#include "platform/Palette.h"
#include "text/RTLabelComponent.h"
#include "text/TextLayoutCore.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class RCLabel;
namespace ui {
class LongPressGestureRecognizer;
}

// What an RCLabel reports. Every function is optional; an empty one is not called.
struct RTLabelDelegate {
    // A web address link (http and https only), its address.
    std::function<void(RCLabel *label, const QString &url)> didSelectLinkWithURL;
    // A stock link: the stock data {"jc":...,"fdm":...}.
    std::function<void(RCLabel *label, const QString &fullcode)> didSelectLinkWithFullcode;
    std::function<void(RCLabel *label, const QString &userId)> didSelectLinKWithUserId;
    std::function<void(RCLabel *label, const QString &topic)> didSelectLinKWithTopic;
    // A touch on the label outside links ended (canClickTurn on).
    std::function<void(RCLabel *label, const QVariantMap &clickData)> rtLabelSelectSelf;
    // A long press began (canLongClick on).
    std::function<void(RCLabel *label, const QVariantMap &longClickData)> rtLabelSelfLongPress;
};

// The rich-text label of comment and discussion rows: draws one parse of label markup (see
// extractTextStyle) as styled lines with face pictures inside them, and links that highlight while
// touched and are reported when the touch ends. A row parses its markup once, hands the result to a
// label of the row's width, reads optimumSize() for its height and shows the label.
//
// The styled text is made once per content or style change and laid out again only when that
// changes or the width does (optimumSize() always lays out anew). Pictures hold their place in a
// line without making it taller; a picture's bottom sits yPadding
// below the baseline (2 when none is given). Links are coloured #16387C; when a link carries
// several kinds the first of href, qmxTopic, fullcode, qmxUserId decides. Only http and https
// addresses are handed over; a tap on a picture reports nothing.
//
// Main thread only.
class RCLabel : public QWidget {
    Q_OBJECT
public:
    explicit RCLabel(QWidget *parent = nullptr);
    explicit RCLabel(const QRect &frame, QWidget *parent = nullptr);
    ~RCLabel() override;

    // ---- the parser ----
    // Markup in, its parse out. Never fails: a "<" without ">" ends the text, unknown elements are
    // recorded as written, an end element closes the last open element of exactly its name,
    // entities (&amp; &lt; &gt; &quot; &#39; &#039;) are undone once in texts and attribute values.
    static RTLabelComponentsStructure extractTextStyle(const QString &markup);
    // Blanks, line ends, backslashes and quotes trimmed from both ends.
    static QString stripURL(const QString &url);

    // ---- content and style ----
    // Shows a parse (nothing for null or the same parse): restyles and redraws.
    void setComponentsAndPlainText(std::shared_ptr<const RTLabelComponentsStructure> components);
    void setComponentsAndPlainText(const RTLabelComponentsStructure &components);
    std::shared_ptr<const RTLabelComponentsStructure> componentsAndPlainText() const { return m_components; }
    QString plainText() const { return m_components ? m_components->plainTextData : QString(); }

    QFont labelFont() const { return m_font; }
    // Takes effect at the next restyle.
    void setLabelFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    // 0 left, 1 right, 2 centre, 3 justified.
    int textAlignment() const { return m_textAlignment; }
    void setTextAlignment(int alignment);
    // 0 word wrap, 1 character wrap, 2 clipping, 3-5 truncating (kept to one line each).
    int lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(int mode);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    void setFrame(const QRect &frame);

    // The size the text needs at the label's width, plus 5 each way.
    QSizeF optimumSize();

    static QColor linkColor() { return ui::colors::richTextMarkupLink; }
    static constexpr qreal kLineHeightMultiple = 1.5;

    // ---- touches ----
    void setDelegate(QObject *context, RTLabelDelegate delegate);
    bool canClickTurn() const { return m_canClickTurn; }
    void setCanClickTurn(bool on) { m_canClickTurn = on; }
    bool canLongClick() const { return m_canLongClick; }
    void setCanLongClick(bool on);
    QColor selectColor() const { return m_selectColor; }
    void setSelectColor(const QColor &color) { m_selectColor = color; }

    QVariantMap labelSaveData() const { return m_saveData; }
    void setSaveDataWithObject(const QVariant &object, const QString &key);
    void removeSaveDataObjectForKey(const QString &key);
    void removeAllSaveData();

    // The touch test of a press at `point`: answers whether the label takes the touch (a link or a
    // picture under it, or canClickTurn).
    bool touchesBeganWithTouchPoint(QPointF point);
    // The link or picture under the current touch.
    std::optional<RTLabelComponent> currentLinkComponent() const { return m_currentLink; }
    std::optional<RTLabelComponent> currentImgComponent() const { return m_currentImg; }
    bool isPressed() const { return m_pressed; }
    void dismissBoundRectForTouch();

    // ---- geometry, for tests and owners ----
    // Lays the text out at the label's width when it is not yet.
    const richtext::TextLayoutCore &layoutCore() const;
    // The rounded boxes of the current link's highlight.
    QList<QRectF> highlightRects() const;
    // Where each picture is drawn (key -> rectangle), after the last layout.
    struct PictureSlot {
        qsizetype position;
        QString key;
        QString name;
        QRectF rect;
    };
    QList<PictureSlot> pictureSlots() const;
    // The size a picture of that key gets: given by the markup, else its bundle picture's scaled
    // to at most 172 x 80, else 100 x 80.
    QSizeF pictureSize(const QString &key) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUp();
    void restyle();
    void layoutText() const;
    void grey();
    void restoreBackgroundLater();
    void onLongPress();

    struct Picture {
        qsizetype position;
        QString key;
        QString src;
        qreal xPadding;
        qreal yPadding;
    };

    QFont m_font;
    QColor m_textColor;
    int m_textAlignment = 3;
    int m_lineBreakMode = 1;
    mutable QSizeF m_optimumSize;
    QPointer<QObject> m_delegateContext;
    RTLabelDelegate m_delegate;
    bool m_hasDelegate = false;
    std::shared_ptr<const RTLabelComponentsStructure> m_components;
    mutable richtext::TextLayoutCore m_core;
    QList<Picture> m_pictures;
    mutable bool m_laidOut = false;
    mutable qreal m_laidOutWidth = -1;
    std::optional<RTLabelComponent> m_currentLink;
    std::optional<RTLabelComponent> m_currentImg;
    bool m_pressed = false;
    bool m_touchedOnce = false;
    QColor m_savedBackground;
    QColor m_background = Qt::transparent;
    ui::LongPressGestureRecognizer *m_longPress = nullptr;
    bool m_longPressing = false;
    bool m_canLongClick = false;
    bool m_canClickTurn = false;
    QColor m_selectColor;
    QVariantMap m_saveData;
};
