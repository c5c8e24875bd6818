#pragma once

#include "platform/DrawingView.h"
#include "text/ChatEditPopView.h"
#include "text/DragPhotoView.h"
#include "text/EditableController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QPushButton;


// The picture under the editor's drawing: painted in one of the phone's content modes, scaled once
// per size (a huge picture is not scaled again at every repaint).
class PaintImageView : public QWidget {
    Q_OBJECT
public:
    // Top: the picture at its own size, centred across and against the top edge.
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, Top };

    explicit PaintImageView(QWidget *parent = nullptr);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF targetRect() const;
    QImage m_image;
    QImage m_scaled; // the picture at its drawn size
    ContentMode m_mode = ContentMode::AspectFit;
};

// The picture editor's canvas: the picture, a layer of stamps and speech bubbles above it and a
// free-hand drawing above that, with the tool bar and its five panels placed in the editor's screen
// (the host view): brush colours, stamps, the text choice, bubble styles and text colours. Every
// stroke, stamp and bubble joins the history in the order made; undo takes the newest away; clear
// (and cleanPaint) removes the whole drawing and empties the history with it. getPaintViewImage
// answers what the user sees inside the picture's area.
class QMXPaintView : public QWidget,
                     public DragPhotoViewDelegate,
                     public ChatEditPopViewDelegate,
                     public EditableDelegate {
    Q_OBJECT
public:
    using ContentMode = PaintImageView::ContentMode;

    // Tags of the tool bar's buttons, and of the first button of every panel.
    enum ToolTag { ToolBrush = 100, ToolStamp = 101, ToolText = 102, ToolUndo = 103, ToolClear = 104 };
    static constexpr int FirstButtonTag = 100;
    static constexpr int ColourCount = 7;
    static constexpr int StampCount = 5;
    static constexpr int BubbleCount = 5;
    static constexpr int ToolBarHeight = 44;
    static constexpr double StampPictureScale = 1.8;
    static constexpr int PiecePadding = 30;
    static constexpr double PanelSeconds = 0.2;
    static constexpr double ToolBarArrivalSeconds = 0.4;
    static constexpr int ToolBarDelayMs = 100;
    static constexpr double DrawingLineWidth = 2.0;
    static inline const QString SelectedColourImage = QStringLiteral("color_selected");

    // The colour of a brush or text colour button (100 to 106); invalid for another tag.
    static QColor brushColour(int tag);
    static QColor textColour(int tag);
    // The pictures of the stamp and bubble buttons, in button order.
    static const QStringList &stampNames();
    static const QStringList &bubbleNames();
    static const QStringList &toolBarImageNames();

    // The rectangle of a picture of `picture` size shown in `bounds` (aspect-fit: the fitted
    // picture, each value rounded half away from zero; any other mode: the whole canvas).
    static QRect exportRect(QSizeF picture, QSizeF bounds, ContentMode mode, QSizeF canvas);

    explicit QMXPaintView(const QRect &frame, QWidget *parent = nullptr);
    ~QMXPaintView() override;

    void setImage(const QImage &image);
    PaintImageView *imageView() const { return m_imageView; }

    void setSuperView(QWidget *host);
    QWidget *superView() const { return m_host; }
    QImage getPaintViewImage() const;
    QRect exportRect() const;
    void cleanPaint();

    // ---- the parts ----
    DragPhotoView *dragView() const { return m_dragView; }
    ui::DrawingView *drawingView() const { return m_drawingView; }
    QWidget *toolBar() const { return m_toolBar; }
    QWidget *brushColourPanel() const { return m_brushPanel; }
    QWidget *textColourPanel() const { return m_textColourPanel; }
    QWidget *bubblePanel() const { return m_bubblePanel; }
    QWidget *textChoicePanel() const { return m_textChoicePanel; }
    QWidget *stampPanel() const { return m_stampPanel; }
    EditableController *editableController() const { return m_editor; }
    // The screen height H and the tool-bar line B = H - 44.
    int screenHeight() const;
    int toolBarLine() const { return screenHeight() - ToolBarHeight; }
    // Whether a panel is (or is going to be) out of sight below the screen.
    bool isPanelHidden(const QWidget *panel) const;

    // ---- the history ----
    struct Step {
        const ui::DrawingTool *stroke = nullptr; // a stroke, or
        QPointer<QWidget> layer;                 // a stamp or bubble
    };
    const QList<Step> &history() const { return m_history; }
    int selectedBubbleTag() const { return m_selectedBubbleTag; }
    int lastBubbleTag() const { return m_lastBubbleTag; }

    // ---- buttons (the panels' buttons call these with their tags) ----
    void toolBarButtonClicked(int tag);
    void brushColourClicked(int tag);
    void stampClicked(int tag);
    void bubbleClicked(int tag);
    void textChoiceClicked(int tag);
    void textColourClicked(int tag);

    // ---- answers to its parts ----
    void drawingViewWillBeginDrawUsingTool(ui::DrawingView *view, ui::DrawingTool *tool);
    void dragViewBackgroundTouched() override;
    void dragViewSubTouched(int tag) override;
    void backgroundDoubleClick(int tag) override;
    void editableControllerSetText(const QString &text) override;

signals:
    // The tool bar has arrived and the brush is selected.
    void toolBarArrived();

private:
    DragPhotoView *ensureDragView();
    ui::DrawingView *ensureDrawingView();
    void buildPanels();
    QWidget *makePanel(int height);
    void placeBelowScreen(QWidget *panel);
    void showPanel(QWidget *panel);
    void hidePanel(QWidget *panel);
    void togglePanel(QWidget *panel);
    void slideIn(QWidget *panel);
    void slideOut(QWidget *panel);
    void selectColourButton(QWidget *panel, int tag);
    ChatEditPopView *bubbleWithTag(int tag) const;
    void removeDrawing();

    QPointer<QWidget> m_host;
    PaintImageView *m_imageView = nullptr;
    QPointer<DragPhotoView> m_dragView;
    QPointer<ui::DrawingView> m_drawingView;
    QList<Step> m_history;
    int m_selectedBubbleTag = 0;
    int m_lastBubbleTag = 0;
    QPointer<QWidget> m_toolBar;
    QPointer<QWidget> m_brushPanel;
    QPointer<QWidget> m_textColourPanel;
    QPointer<QWidget> m_bubblePanel;
    QPointer<QWidget> m_textChoicePanel;
    QPointer<QWidget> m_stampPanel;
    QPointer<EditableController> m_editor;
};
