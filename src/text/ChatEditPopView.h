#pragma once

#include "text/LayerItem.h"

#include <QRectF>
#include <QString>

class QLabel;

namespace ui {
class TapGestureRecognizer;
}

class ChatEditPopView;

// What a speech bubble tells its owner; the method is optional (empty by default).
class ChatEditPopViewDelegate {
public:
    virtual ~ChatEditPopViewDelegate() = default;
    // A double tap on the bubble with that tag.
    virtual void backgroundDoubleClick(int tag) { Q_UNUSED(tag) }
};

// A speech bubble of the picture editor: the bubble picture, stretched with a left cap of 21 and a
// top cap of 15 points, and a centred text over it that widens the bubble with its length (one,
// one and a half or two picture widths for up to 2, 3 to 5, and 6 or more text units) and makes it
// as tall as the wrapped text. The bubble paints picture and text itself so that both turn and
// scale with it; `contentLabel` is the label that holds the text, its font and its colour.
class ChatEditPopView : public LayerItem {
    Q_OBJECT
public:
    static constexpr double LeftCap = 21;
    static constexpr double TopCap = 15;
    static constexpr double FontSize = 15;

    explicit ChatEditPopView(const QString &bgImageName, QWidget *parent = nullptr);
    ~ChatEditPopView() override;

    QString text() const;
    void setText(const QString &text);
    QLabel *contentLabel() const { return m_label; }
    QColor textColor() const;
    void setTextColor(const QColor &color);

    void setDelegate(ChatEditPopViewDelegate *delegate) { m_delegate = delegate; }
    ChatEditPopViewDelegate *delegate() const { return m_delegate; }
    int bubbleTag() const;
    void setBubbleTag(int tag);

    // The bubble size the layout starts from: the picture's width, its height plus 10.
    QSizeF bubbleSize() const { return m_bubbleSize; }
    // The frames of the last layout, in the bubble's own coordinates.
    QRectF labelFrame() const { return m_labelFrame; }
    QRectF pictureFrame() const { return m_pictureFrame; }
    // Runs the layout (at every size change and text change).
    void layoutBubble();

    ui::TapGestureRecognizer *doubleTapRecognizer() const { return m_doubleTap; }

protected:
    void paintContent(QPainter &painter) override;
    void boundsChanged() override;

private:
    QString m_imageName;
    QPixmap m_picture;
    QSizeF m_bubbleSize;
    QLabel *m_label = nullptr;
    QRectF m_labelFrame;
    QRectF m_pictureFrame;
    ChatEditPopViewDelegate *m_delegate = nullptr;
    ui::TapGestureRecognizer *m_doubleTap = nullptr;
    bool m_layingOut = false;
};
