#pragma once

#include <QPointer>
#include <QWidget>

class LayerItem;
class LayerImageItem;

// What the layer tells its owner; both methods are optional (empty by default).
class DragPhotoViewDelegate {
public:
    virtual ~DragPhotoViewDelegate() = default;
    // A swipe or tap on the layer itself (not on a piece).
    virtual void dragViewBackgroundTouched() {}
    // A piece is being dragged; stamps carry tag 0, bubbles their number.
    virtual void dragViewSubTouched(int tag) { Q_UNUSED(tag) }
};

// The picture editor's transparent layer of stamps and speech bubbles. Every piece handed to it is
// centred, and then follows the fingers: a drag moves it (and glides on after a quick one, never
// past the layer's edges), two fingers turn and pinch it around themselves (between 0.8 and 2
// times its first size), all at the same time; a green border shows while it is handled, and a
// long press offers "重置", which turns and scales it back without moving it.
class DragPhotoView : public QWidget {
    Q_OBJECT
public:
    static constexpr double MinPieceScale = 0.8;
    static constexpr double MaxPieceScale = 2.0;
    static constexpr double BorderWidth = 2.0;
    static inline const QString ResetTitle = QStringLiteral("重置");

    explicit DragPhotoView(const QRect &frame, QWidget *parent = nullptr);
    ~DragPhotoView() override;

    void setDelegate(DragPhotoViewDelegate *delegate) { m_delegate = delegate; }
    DragPhotoViewDelegate *delegate() const { return m_delegate; }

    // A stamp (kept as pieceView) and any other piece (bubbles); both are centred and added on top.
    void setDragUIImageView(LayerImageItem *stamp);
    void setDragUIView(LayerItem *piece);
    LayerImageItem *pieceView() const;
    // The piece the reset menu acts on (the last long-pressed one).
    LayerItem *resetPiece() const;

    // The piece gestures, fed directly (the recognizers call these; positions in the layer).
    void pieceRotationBegan(LayerItem *piece, QPointF at);
    void pieceRotated(LayerItem *piece, double radians);
    void piecePinchBegan(LayerItem *piece, QPointF at, double gestureScale);
    void piecePinched(LayerItem *piece, double gestureScale);
    void piecePanned(LayerItem *piece, QPointF translation);
    // The glide after a drag with velocity v (points per second).
    void piecePanEnded(LayerItem *piece, QPointF velocity);
    void pieceGestureEnded(LayerItem *piece);
    void pieceLongPressed(LayerItem *piece, QPointF at);
    void resetPieceTransform();

    // The glide of a drag released at `center` with `velocity` inside a layer of `size`: where the
    // piece stops and how long it takes.
    struct Glide {
        QPointF to;
        double seconds;
    };
    static Glide glideFor(QPointF center, QPointF velocity, QSizeF size);
    // The step factor of a pinch: the piece at scale `current`, the gesture from `lastScale` to
    // `gestureScale`.
    static double pinchStep(double current, double lastScale, double gestureScale);

private:
    void addPiece(LayerItem *piece);
    void touchedBackground();

    DragPhotoViewDelegate *m_delegate = nullptr;
    QPointer<LayerImageItem> m_pieceView;
    QPointer<LayerItem> m_resetPiece;
    double m_lastScale = 1;
};
