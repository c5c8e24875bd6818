#pragma once

// A speech bubble: a stretchable rounded body with an arrow on one of its edges. The style picks
// the edge and the place along it:
//   0 1 2   left edge (near the top, centred, near the bottom)
//   3 4 5   top edge (near the left, centred, near the right)
//   6       right edge, near the top
//   9 10 11 bottom edge (near the left, centred, near the right)
// Any other style has no arrow and gives the body the whole bubble.
#include <QImage>
#include <QMarginsF>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace ui {
class TableView;
class TableViewCell;
} // namespace ui

// A picture view for the bubble's parts: the picture fills the view (stretched with cap insets
// when they are given) and turns with the rotation of the view's transform (ui::setTransform).
// A rotation by a quarter turn lays the picture across the view, so that a left-pointing arrow
// turned by 90 degrees fills a view as wide as the arrow is tall.
class AirBubbleImageView : public QWidget {
    Q_OBJECT
public:
    explicit AirBubbleImageView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    // Without caps the picture is scaled to the view.
    void setImage(const QImage &image, const QMarginsF &capInsets = {}, bool stretchable = false);
    bool isStretchable() const { return m_stretchable; }
    QMarginsF capInsets() const { return m_caps; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QMarginsF m_caps;
    bool m_stretchable = false;
};

class AirBubbleView : public QWidget {
    Q_OBJECT
public:
    static inline const QString HandleImageName = QStringLiteral("air_bubble_left_arrow.png");
    static inline const QString RoundRectImageName = QStringLiteral("air_bubble_round_rectangle.png");
    static constexpr QSize DefaultHandleSize = QSize(10, 14);
    static constexpr int CapSize = 30; // left and top caps of the body picture
    static constexpr int EdgeOffset = 16; // how far an arrow "near" a corner sits from it

    AirBubbleView(const QRect &frame, int style, QWidget *parent = nullptr);
    ~AirBubbleView() override;

    int airBubbleStyle() const { return m_style; }
    // Stores the style; the next setHandleSize or setCrlFrame lays it out.
    void setAirBubbleStyle(int style) { m_style = style; }
    // The arrow's width and height as for an arrow pointing left.
    QSize handleSize() const { return m_handleSize; }
    // Stores the arrow size and lays out arrow and body for the current style.
    void setHandleSize(const QSize &size);
    // Moves and sizes the bubble, then lays it out again with the default arrow size.
    void setCrlFrame(const QRect &frame);
    // Turns the arrow by `degrees` (from its unturned picture).
    void rotateHandleImgView(float degrees);
    // The body's frame as last laid out.
    QRect getRoundRectImgVwRect() const { return m_roundRectImgVwRect; }

    AirBubbleImageView *handleImgView() const { return m_handleImgView; }
    AirBubbleImageView *roundRectImgView() const { return m_roundRectImgView; }

    // The arrow frame, its turn in degrees and the body frame of a bubble of `size`.
    struct Layout {
        QRect handle;
        int rotation = 0;
        QRect body;
    };
    static Layout layoutFor(int style, const QSize &size, const QSize &handle);

    // The lists that the bubble menus put in a bubble: see-through, with their separator colour,
    // over the body less its bottom edge; and their rows, white centred titles in the system font
    // of `fontSize` on a see-through cell (reused under "cellIdentifier").
    static void styleMenuTable(ui::TableView *table);
    void placeMenuTable(ui::TableView *table) const;
    static ui::TableViewCell *menuCell(ui::TableView *table, int fontSize, const QString &title);

private:
    int m_style = 0;
    QSize m_handleSize = DefaultHandleSize;
    AirBubbleImageView *m_handleImgView = nullptr;
    AirBubbleImageView *m_roundRectImgView = nullptr;
    QRect m_roundRectImgVwRect;
};
