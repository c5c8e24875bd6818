/*
 * Paints a scaled picture and lays two layers over it, one for brush strokes and one for movable
 * stamps and text bubbles, each made when first needed. Panel buttons carry tags counted from
 * FirstButtonTag, and a click turns its tag into a colour, stamp, bubble or command. Strokes and
 * pieces share one history in the order they were made, and undo takes from its end. The panels
 * are children of a host view, so setSuperView must run before they exist. Export captures the
 * canvas, cut to the picture when it is aspect-fitted.
 */
#include "text/QMXPaintView.h"

#include "core/UIImageSize.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/DrawingView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/ViewController.h"
#include "text/HPGrowingTextView.h"

#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPaintColourPanelHeight = 44;
constexpr int kPaintPicturePanelHeight = 64;
constexpr int kPaintTextChoiceHeight = 40;
constexpr int kPaintSwatchSide = 30;
// The tool bar's titles, in button order, and the text choice's two.
const char *const kPaintToolTitles[] = {"画笔", "图章", "文字", "撤销", "清除"};
const char *const kPaintTextChoiceTitles[] = {"气泡", "颜色"};
// The property that names the selection picture a colour button shows ("" for none).
constexpr const char *kSelectionImageProperty = "selectionImage";

QString toolButtonStyle()
{
    return QStringLiteral("QToolButton{color:%1;background:transparent;border:none;}"
                          "QToolButton:checked{color:%2;}")
        .arg(ui::colors::css(ui::colors::paintToolTitle), ui::colors::css(ui::colors::paintToolSelected));
}

} // namespace

// ---- PaintImageView ---------------------------------------------------------------------------

PaintImageView::PaintImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Dropping m_scaled forces a new scaling: paintEvent compares sizes only, so a new picture with
// the same target size would otherwise show the old pixels.
void PaintImageView::setImage(const QImage &image)
{
    m_image = image;
    m_scaled = QImage();
    update();
}

void PaintImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    m_scaled = QImage();
    update();
}

// Where the picture lands in widget coordinates; an empty picture gives an empty rectangle, which
// paintEvent skips. The aspect modes differ only in scale: fit takes the smaller ratio, fill the
// larger. A 640 x 480 picture in a 320 x 460 widget has ratios 0.5 and about 0.958, so fit gives
// 320 x 240 at (0, 110), while fill gives about 613 x 460 starting near x -147, with the overhang
// clipped.
QRectF PaintImageView::targetRect() const
{
    const QSizeF bounds = size();
    const QSizeF picture = m_image.size();
    if (picture.isEmpty())
        return {};
    switch (m_mode) {
    case ContentMode::ScaleToFill: return QRectF(QPointF(0, 0), bounds);
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        const double sx = bounds.width() / picture.width(), sy = bounds.height() / picture.height();
        const double s = m_mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF fitted = picture * s;
        return QRectF(QPointF((bounds.width() - fitted.width()) / 2, (bounds.height() - fitted.height()) / 2), fitted);
    }
    case ContentMode::Center:
        return QRectF(QPointF((bounds.width() - picture.width()) / 2, (bounds.height() - picture.height()) / 2), picture);
    case ContentMode::Top:
        return QRectF(QPointF((bounds.width() - picture.width()) / 2, 0), picture);
    }
    return {};
}

void PaintImageView::paintEvent(QPaintEvent *)
{
    const QRectF target = targetRect();
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (target.size() * ratio).toSize();
    if (pixels.isEmpty())
        return;
    // The scaled copy is held in device pixels, so a target of 320 x 240 at ratio 2 needs 640 x
    // 480. It is made again only when that size changes or a setter has dropped it, which keeps
    // smooth scaling out of ordinary repaints.
    if (m_scaled.size() != pixels)
        m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(this);
    p.drawImage(target, m_scaled);
}

// ---- QMXPaintView: tables ---------------------------------------------------------------------

QColor QMXPaintView::brushColour(int tag)
{
    static const QColor colours[ColourCount] = {QColor(255, 255, 255), QColor(255, 255, 0),  QColor(243, 152, 0),
                                                QColor(232, 121, 171), QColor(143, 195, 31), QColor(89, 189, 228),
                                                QColor(137, 87, 161)};
    // Tags start at FirstButtonTag, the table at 0. A tag outside the table gives an invalid
    // colour, and the colour click handlers test for that before they change anything.
    const int i = tag - FirstButtonTag;
    return i >= 0 && i < ColourCount ? colours[i] : QColor();
}

// The text colours are the brush colours with black in place of the first one, white; the range
// check is still brushColour's.
QColor QMXPaintView::textColour(int tag)
{
    if (tag == FirstButtonTag)
        return QColor(0, 0, 0);
    return brushColour(tag);
}

// A stamp's position here is its button's tag less FirstButtonTag. The list must not become
// shorter than StampCount, which stampClicked uses as its bound before it calls at().
const QStringList &QMXPaintView::stampNames()
{
    static const QStringList names{QStringLiteral("line.png"), QStringLiteral("point.png"),
                                   QStringLiteral("twowaypoint.png"), QStringLiteral("round.png"),
                                   QStringLiteral("warning.png")};
    return names;
}

const QStringList &QMXPaintView::bubbleNames()
{
    static const QStringList names{QStringLiteral("say_dialog1_b.png"), QStringLiteral("say_dialog2_b.png"),
                                   QStringLiteral("say_dialog3_b.png"), QStringLiteral("say_dialog4_b.png"),
                                   QStringLiteral("say_dialog5_b.png")};
    return names;
}

const QStringList &QMXPaintView::toolBarImageNames()
{
    static const QStringList names{QStringLiteral("paint_tool_brush"), QStringLiteral("paint_tool_stamp"),
                                   QStringLiteral("paint_tool_text"), QStringLiteral("paint_tool_undo"),
                                   QStringLiteral("paint_tool_clear")};
    return names;
}

// Works out where a fitted, centred picture sits, so the export leaves out the empty margins. A
// 300 x 200 picture in bounds of 320 x 460 has s = 320 / 300, about 1.067, giving 320 x 213.3 at y
// 123.3, rounded to (0, 123, 320, 213). The arithmetic repeats the AspectFit case of targetRect
// and has to change with it.
QRect QMXPaintView::exportRect(QSizeF picture, QSizeF bounds, ContentMode mode, QSizeF canvas)
{
    // A missing or empty picture leaves nothing to fit: the whole canvas, as in any other mode.
    if (mode != ContentMode::AspectFit || picture.width() <= 0 || picture.height() <= 0)
        return QRect(0, 0, int(canvas.width()), int(canvas.height()));
    const float w = float(picture.width()), h = float(picture.height());
    const float W = float(bounds.width()), H = float(bounds.height());
    const float s = std::min(W / w, H / h);
    const float fw = w * s, fh = h * s;
    const float x = (W - fw) / 2, y = (H - fh) / 2;
    return QRect(int(std::round(x)), int(std::round(y)), int(std::round(fw)), int(std::round(fh)));
}

// ---- QMXPaintView ---------------------------------------------------------------------------

QMXPaintView::QMXPaintView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::paintCanvas);
    setPalette(pal);
    m_imageView = new PaintImageView(this);
    m_imageView->setGeometry(0, 1, width(), height());
    m_imageView->show();
}

QMXPaintView::~QMXPaintView()
{
    // The panels live in the host view; they go with the canvas.
    for (QWidget *panel : {m_toolBar.data(), m_brushPanel.data(), m_textColourPanel.data(), m_bubblePanel.data(),
                           m_textChoicePanel.data(), m_stampPanel.data()})
        delete panel;
    // The editor is created without a parent, so this view has to delete it.
    delete m_editor.data();
}

void QMXPaintView::setImage(const QImage &image) { m_imageView->setImage(image); }

int QMXPaintView::screenHeight() const
{
    // The host is the editor's screen, which covers the whole screen.
    return m_host ? m_host->height() : window()->height();
}

// The layer is made on first use and again after removeDrawing has deleted it, so code that adds
// pieces asks here instead of reading m_dragView.
DragPhotoView *QMXPaintView::ensureDragView()
{
    if (!m_dragView) {
        m_dragView = new DragPhotoView(QRect(QPoint(0, 0), size()), this);
        m_dragView->setDelegate(this);
        m_dragView->show();
        // Above the picture, below the drawing.
        if (m_drawingView)
            m_dragView->stackUnder(m_drawingView);
        else
            m_dragView->raise();
    }
    return m_dragView;
}

ui::DrawingView *QMXPaintView::ensureDrawingView()
{
    if (!m_drawingView) {
        m_drawingView = new ui::DrawingView(QRect(QPoint(0, 0), size()), this);
        // A tool tag serves as a colour tag here, since both count from FirstButtonTag. A drawing
        // view made after a clear starts with this colour, not with the last one picked.
        m_drawingView->setLineColor(brushColour(ToolBrush));
        m_drawingView->setLineWidth(DrawingLineWidth);
        m_drawingView->setWillBeginDrawUsingTool(
            [this](ui::DrawingView *view, ui::DrawingTool *tool) { drawingViewWillBeginDrawUsingTool(view, tool); });
        m_drawingView->show();
        m_drawingView->raise();
    }
    return m_drawingView;
}

void QMXPaintView::removeDrawing()
{
    delete m_dragView.data();
    delete m_drawingView.data();
    // The history goes with the drawing: nothing removed stays reachable through undo.
    m_history.clear();
    // Tag 0 means no bubble, as bubbleWithTag rejects it. m_lastBubbleTag is left alone, so a
    // bubble added after a clear does not reuse an old tag.
    m_selectedBubbleTag = 0;
}

void QMXPaintView::cleanPaint() { removeDrawing(); }

QRect QMXPaintView::exportRect() const
{
    return exportRect(m_imageView->image().size(), m_imageView->size(), m_imageView->contentMode(), size());
}

QImage QMXPaintView::getPaintViewImage() const
{
    return UIImageSize::screenShotByView(const_cast<QMXPaintView *>(this), QRectF(exportRect()));
}

// ---- panels -----------------------------------------------------------------------------------

QWidget *QMXPaintView::makePanel(int height)
{
    auto *panel = new QWidget(m_host);
    panel->resize(ui::metrics::screenWidth, height);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, ui::colors::paintPanel);
    panel->setPalette(pal);
    auto *line = new QWidget(panel);
    line->setGeometry(0, 0, ui::metrics::screenWidth, 1);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, ui::colors::paintPanelLine);
    line->setPalette(linePal);
    placeBelowScreen(panel);
    return panel; // shown by buildPanels once its buttons are in

}

// The top lies below the screen by the panel's own height: a 44 high panel on a 480 high screen
// starts at 524. isPanelHidden reads this position as hidden.
void QMXPaintView::placeBelowScreen(QWidget *panel)
{
    ui::setFrame(panel, QRect(0, screenHeight() + panel->height(), panel->width(), panel->height()));
}

// Makes only the panels that are missing, so a repeated call keeps the existing ones and their
// state. The pointers noted at the start let the end of the method tell new panels from old.
void QMXPaintView::buildPanels()
{
    const QList<QWidget *> before = {m_toolBar.data(), m_brushPanel.data(), m_textColourPanel.data(),
                                     m_bubblePanel.data(), m_textChoicePanel.data(), m_stampPanel.data()};
    const int width = ui::metrics::screenWidth;
    // Divides the width into equal slots and centres one item in each. Five 56 wide buttons on a
    // width of 320 get slots of 64, so index 2 starts at 64 * 2 + 4 = 132.
    const auto spread = [width](int count, int index, int itemWidth) {
        const double slot = double(width) / count;
        return int(std::lround(slot * index + (slot - itemWidth) / 2));
    };
    if (!m_toolBar) {
        m_toolBar = makePanel(ToolBarHeight);
        m_toolBar->setObjectName(QStringLiteral("PaintBottomBar"));
        for (int i = 0; i < 5; ++i) {
            auto *button = new QToolButton(m_toolBar);
            const int tag = FirstButtonTag + i;
            ui::setTag(button, tag);
            // Brush, stamp and text are modes that stay chosen; undo and clear act once and hold
            // no checked state.
            button->setCheckable(tag <= ToolText);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setIcon(QIcon(platform::Bundle::image(toolBarImageNames().at(i), QSize(22, 22))));
            button->setIconSize(QSize(22, 22));
            button->setText(QString::fromUtf8(kPaintToolTitles[i]));
            button->setFont(ui::systemFont(10));
            button->setStyleSheet(toolButtonStyle());
            button->setGeometry(spread(5, i, 56), 1, 56, ToolBarHeight - 1);
            connect(button, &QToolButton::clicked, this, [this, tag] { toolBarButtonClicked(tag); });
        }
    }
    const auto colourPanel = [&](const char *name, auto colourOf, auto onClick) {
        QWidget *panel = makePanel(kPaintColourPanelHeight);
        panel->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < ColourCount; ++i) {
            const int tag = FirstButtonTag + i;
            auto *button = new QToolButton(panel);
            ui::setTag(button, tag);
            const QColor colour = colourOf(tag);
            button->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:1px solid %2;border-radius:4px;}")
                                      .arg(ui::colors::css(colour), ui::colors::css(ui::colors::paintPanelLine)));
            button->setIconSize(QSize(kPaintSwatchSide - 6, kPaintSwatchSide - 6));
            button->setProperty(kSelectionImageProperty, QString());
            // The swatch is centred, then moved down by one for the line along the panel's top
            // edge: (44 - 30) / 2 + 1 = 8.
            button->setGeometry(spread(ColourCount, i, kPaintSwatchSide), (kPaintColourPanelHeight - kPaintSwatchSide) / 2 + 1,
                                kPaintSwatchSide, kPaintSwatchSide);
            connect(button, &QToolButton::clicked, this, [onClick, tag] { onClick(tag); });
        }
        selectColourButton(panel, FirstButtonTag);
        return panel;
    };
    if (!m_brushPanel)
        m_brushPanel = colourPanel("PaintColor", &QMXPaintView::brushColour, [this](int tag) { brushColourClicked(tag); });
    if (!m_textColourPanel)
        m_textColourPanel =
            colourPanel("PaintTextColor", &QMXPaintView::textColour, [this](int tag) { textColourClicked(tag); });
    const auto picturePanel = [&](const char *name, const QStringList &pictures, auto onClick) {
        QWidget *panel = makePanel(kPaintPicturePanelHeight);
        panel->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < int(pictures.size()); ++i) {
            const int tag = FirstButtonTag + i;
            auto *button = new QToolButton(panel);
            ui::setTag(button, tag);
            button->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:none;border-radius:6px;}"
                                                 "QToolButton:pressed{background:%2;}")
                                      .arg(ui::colors::css(ui::colors::paintCanvas), ui::colors::css(ui::colors::paintToolTitle)));
            button->setIcon(QIcon(platform::Bundle::image(pictures.at(i))));
            button->setIconSize(QSize(44, 44));
            button->setGeometry(spread(int(pictures.size()), i, 54), 6, 54, 54);
            connect(button, &QToolButton::clicked, this, [onClick, tag] { onClick(tag); });
        }
        return panel;
    };
    if (!m_bubblePanel)
        m_bubblePanel = picturePanel("PaintDialog", bubbleNames(), [this](int tag) { bubbleClicked(tag); });
    if (!m_stampPanel)
        m_stampPanel = picturePanel("PaintGraphic", stampNames(), [this](int tag) { stampClicked(tag); });
    if (!m_textChoicePanel) {
        m_textChoicePanel = makePanel(kPaintTextChoiceHeight);
        m_textChoicePanel->setObjectName(QStringLiteral("PaintDChoice"));
        for (int i = 0; i < 2; ++i) {
            const int tag = FirstButtonTag + i;
            auto *button = new QToolButton(m_textChoicePanel);
            ui::setTag(button, tag);
            button->setText(QString::fromUtf8(kPaintTextChoiceTitles[i]));
            button->setFont(ui::systemFont(15));
            button->setStyleSheet(toolButtonStyle());
            button->setGeometry(i * width / 2, 1, width / 2, kPaintTextChoiceHeight - 1);
            connect(button, &QToolButton::clicked, this, [this, tag] { textChoiceClicked(tag); });
        }
    }
    const QList<QWidget *> after = {m_toolBar.data(), m_brushPanel.data(), m_textColourPanel.data(),
                                    m_bubblePanel.data(), m_textChoicePanel.data(), m_stampPanel.data()};
    // Qt does not show children added to a parent that is already visible, so new panels need
    // show(). Older panels are skipped, or a hidden one would reappear.
    for (qsizetype i = 0; i < after.size(); ++i)
        if (after.at(i) && after.at(i) != before.at(i))
            after.at(i)->show();
}

// Two ways of being away count: hidePanel ends with hide(), while slideOut and placeBelowScreen
// only move the panel below the bottom edge. A missing panel counts as hidden too.
bool QMXPaintView::isPanelHidden(const QWidget *panel) const
{
    return !panel || panel->isHidden() || ui::frame(panel).top() >= screenHeight();
}

// Slides a panel up until its bottom edge meets toolBarLine(). The tool bar is raised after it, so
// the panel comes out from behind the bar.
void QMXPaintView::showPanel(QWidget *panel)
{
    if (!panel)
        return;
    panel->raise();
    if (m_toolBar)
        m_toolBar->raise();
    panel->show();
    const QRect target(0, toolBarLine() - panel->height(), panel->width(), panel->height());
    ui::animate(PanelSeconds, [panel, target] { ui::setFrame(panel, target); });
}

void QMXPaintView::hidePanel(QWidget *panel)
{
    if (!panel)
        return;
    const QRect target(0, screenHeight() + panel->height(), panel->width(), panel->height());
    // The panel can be deleted before the animation ends, as setSuperView does for a new host, so
    // the completion step checks a guarded pointer.
    QPointer<QWidget> guard(panel);
    ui::animate(PanelSeconds, [panel, target] { ui::setFrame(panel, target); },
                [guard, target](bool) {
                    // Unless it was sent elsewhere meanwhile.
                    if (guard && ui::frame(guard) == target)
                        guard->hide();
                });
}

void QMXPaintView::togglePanel(QWidget *panel)
{
    if (isPanelHidden(panel))
        showPanel(panel);
    else
        hidePanel(panel);
}

// Unlike showPanel, this brings the panel's bottom to the screen edge, where the tool bar stands,
// so textChoiceClicked slides the bar out first. On a 480 high screen a 64 high panel ends at y
// 416.
void QMXPaintView::slideIn(QWidget *panel)
{
    if (!panel)
        return;
    panel->show();
    const QRect target(0, screenHeight() - panel->height(), panel->width(), panel->height());
    ui::animate(PanelSeconds, [panel, target] { ui::setFrame(panel, target); });
    panel->raise();
}

// Does not call hide(); once the panel is below the screen, isPanelHidden goes by its position, so
// a later toggle opens it.
void QMXPaintView::slideOut(QWidget *panel)
{
    if (!panel)
        return;
    const QRect target(0, screenHeight() + panel->height(), panel->width(), panel->height());
    ui::animate(PanelSeconds, [panel, target] { ui::setFrame(panel, target); });
}

// Gives the panels their host and starts the opening sequence: after a delay the tool bar slides
// in, then the brush is chosen. A null host is ignored. The same host keeps its panels, while
// another has them deleted and rebuilt. m_host must be set before buildPanels, because makePanel
// uses it as the parent.
void QMXPaintView::setSuperView(QWidget *host)
{
    if (!host)
        return;
    if (m_host != host) {
        // Panels built for another host are built again here.
        for (QWidget *panel : {m_toolBar.data(), m_brushPanel.data(), m_textColourPanel.data(), m_bubblePanel.data(),
                               m_textChoicePanel.data(), m_stampPanel.data()})
            delete panel;
        m_host = host;
    }
    buildPanels();
    // The brush click at the end of this sequence toggles the panel, so it must start hidden; if
    // it were open, the toggle would close it.
    m_brushPanel->hide();
    placeBelowScreen(m_brushPanel);
    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // during the delay.
    QTimer::singleShot(ToolBarDelayMs, this, [this] {
        if (!m_toolBar)
            return;
        const QRect target(0, screenHeight() - ToolBarHeight, m_toolBar->width(), ToolBarHeight);
        m_toolBar->raise();
        QPointer<QMXPaintView> guard(this);
        ui::animate(ToolBarArrivalSeconds, [this, target] { ui::setFrame(m_toolBar, target); },
                    [guard](bool) {
                        if (!guard)
                            return;
                        // The editor opens with the brush chosen and its colours shown.
                        guard->toolBarButtonClicked(ToolBrush);
                        emit guard->toolBarArrived();
                    });
    });
}

// ---- buttons ----------------------------------------------------------------------------------

void QMXPaintView::selectColourButton(QWidget *panel, int tag)
{
    if (!panel)
        return;
    for (QToolButton *button : panel->findChildren<QToolButton *>()) {
        const bool chosen = ui::tag(button) == tag;
        const QString picture = chosen ? SelectedColourImage : QString();
        button->setProperty(kSelectionImageProperty, picture);
        button->setIcon(picture.isEmpty() ? QIcon() : QIcon(platform::Bundle::image(picture, button->iconSize())));
    }
}

// Qt flips a checkable button by itself and these buttons are not exclusive, so each click
// unchecks them all and then checks the pressed mode. Pressing the current mode again keeps it
// chosen and only opens or closes its panel.
void QMXPaintView::toolBarButtonClicked(int tag)
{
    if (m_toolBar) {
        for (QToolButton *button : m_toolBar->findChildren<QToolButton *>())
            button->setChecked(false);
    }
    QToolButton *pressed = m_toolBar ? qobject_cast<QToolButton *>(ui::viewWithTag(m_toolBar, tag)) : nullptr;
    switch (tag) {
    case ToolBrush:
        // The two layers cover each other, and the upper one gets the mouse, so choosing a tool
        // raises its layer.
        ensureDrawingView()->raise();
        if (pressed)
            pressed->setChecked(true);
        hidePanel(m_textChoicePanel);
        hidePanel(m_stampPanel);
        togglePanel(m_brushPanel);
        break;
    case ToolStamp:
        ensureDragView()->raise();
        if (pressed)
            pressed->setChecked(true);
        hidePanel(m_textChoicePanel);
        hidePanel(m_brushPanel);
        togglePanel(m_stampPanel);
        break;
    case ToolText:
        ensureDragView()->raise();
        if (pressed)
            pressed->setChecked(true);
        hidePanel(m_stampPanel);
        hidePanel(m_brushPanel);
        togglePanel(m_textChoicePanel);
        break;
    case ToolUndo: {
        hidePanel(m_textChoicePanel);
        hidePanel(m_stampPanel);
        hidePanel(m_brushPanel);
        if (m_history.isEmpty())
            break;
        // The step is used up whatever it holds. A live stamp or bubble is deleted directly, a
        // stroke is left to the drawing view, and a piece that has already gone leaves nothing to
        // do. After stroke, stamp, stroke, three undos remove the last stroke, the stamp and then
        // the first stroke.
        const Step step = m_history.takeLast();
        if (step.layer)
            delete step.layer.data();
        else if (step.stroke && m_drawingView)
            m_drawingView->undoLatestStroke();
        break;
    }
    case ToolClear:
        hidePanel(m_textChoicePanel);
        hidePanel(m_stampPanel);
        hidePanel(m_brushPanel);
        removeDrawing();
        // The next drawing view starts with its initial colour, so the mark goes back to the first
        // swatch.
        selectColourButton(m_brushPanel, FirstButtonTag);
        break;
    default: break;
    }
}

void QMXPaintView::brushColourClicked(int tag)
{
    const QColor colour = brushColour(tag);
    if (!colour.isValid())
        return;
    selectColourButton(m_brushPanel, tag);
    ui::DrawingView *drawing = ensureDrawingView();
    drawing->setLineColor(colour);
    drawing->raise();
}

void QMXPaintView::stampClicked(int tag)
{
    const int index = tag - FirstButtonTag;
    if (index < 0 || index >= StampCount)
        return;
    QPixmap picture = platform::Bundle::image(stampNames().at(index));
    // The logical size becomes the pixel size divided by StampPictureScale; the frame below adds
    // PiecePadding to its width and height.
    picture.setDevicePixelRatio(StampPictureScale);
    const QSizeF size = picture.deviceIndependentSize();
    DragPhotoView *layer = ensureDragView();
    auto *stamp = new LayerImageItem(picture, layer);
    stamp->setFrameRect(QRectF(0, 0, size.width() + PiecePadding, size.height() + PiecePadding));
    m_history.append(Step{nullptr, stamp});
    layer->setDragUIImageView(stamp);
    layer->raise();
}

void QMXPaintView::bubbleClicked(int tag)
{
    const int index = tag - FirstButtonTag;
    if (index < 0 || index >= BubbleCount)
        return;
    DragPhotoView *layer = ensureDragView();
    auto *bubble = new ChatEditPopView(bubbleNames().at(index), layer);
    m_history.append(Step{nullptr, bubble});
    bubble->setBubbleTag(++m_lastBubbleTag);
    bubble->setDelegate(this);
    bubble->setBoundsSize(bubble->boundsSize() + QSizeF(PiecePadding, PiecePadding));
    layer->setDragUIView(bubble);
    layer->raise();
}

void QMXPaintView::textChoiceClicked(int tag)
{
    if (tag != FirstButtonTag && tag != FirstButtonTag + 1)
        return;
    if (m_textChoicePanel) {
        for (QToolButton *button : m_textChoicePanel->findChildren<QToolButton *>())
            button->setChecked(false);
    }
    // The bubble and text colour panels take the tool bar's place at the bottom edge;
    // dragViewBackgroundTouched brings the bar back.
    slideOut(m_toolBar);
    if (auto *pressed = m_textChoicePanel ? qobject_cast<QToolButton *>(ui::viewWithTag(m_textChoicePanel, tag)) : nullptr) {
        // buildPanels does not make these buttons checkable, and setChecked(true) has no effect on
        // a button that is not, so this call must come first.
        pressed->setCheckable(true);
        pressed->setChecked(true);
    }
    if (tag == FirstButtonTag) {
        slideOut(m_textColourPanel);
        slideIn(m_bubblePanel);
    } else {
        slideOut(m_bubblePanel);
        slideIn(m_textColourPanel);
    }
}

// Looking the bubble up on each use, instead of holding a pointer, means one deleted by undo or
// clear is simply not found. The cast turns away a tagged view of another type.
ChatEditPopView *QMXPaintView::bubbleWithTag(int tag) const
{
    if (!m_dragView || tag <= 0)
        return nullptr;
    return qobject_cast<ChatEditPopView *>(ui::viewWithTag(m_dragView, tag));
}

void QMXPaintView::textColourClicked(int tag)
{
    const QColor colour = textColour(tag);
    if (!colour.isValid())
        return;
    // The mark moves even when no bubble is selected; the colour itself goes only to the selected
    // bubble and is not kept for later ones.
    selectColourButton(m_textColourPanel, tag);
    if (ChatEditPopView *bubble = bubbleWithTag(m_selectedBubbleTag))
        bubble->setTextColor(colour);
    if (m_dragView)
        m_dragView->raise();
}

// ---- answers ----------------------------------------------------------------------------------

void QMXPaintView::drawingViewWillBeginDrawUsingTool(ui::DrawingView *, ui::DrawingTool *tool)
{
    // Strokes enter the same history as stamps and bubbles, at the moment they begin, so the steps
    // follow the order of work. Undo only tests that the stroke pointer is set and has the drawing
    // view remove its latest stroke.
    m_history.append(Step{tool, {}});
}

void QMXPaintView::dragViewBackgroundTouched()
{
    slideOut(m_bubblePanel);
    slideOut(m_brushPanel);
    slideIn(m_toolBar);
}

void QMXPaintView::dragViewSubTouched(int tag) { m_selectedBubbleTag = tag; }

// The tag is stored before the editor opens, because the text comes back later through
// editableControllerSetText, which writes to the selected bubble. While the editor exists it is
// reused, so its text is replaced with the bubble's each time.
void QMXPaintView::backgroundDoubleClick(int tag)
{
    m_selectedBubbleTag = tag;
    if (!m_editor) {
        m_editor = new EditableController;
        m_editor->setDelegate(this);
    }
    if (ChatEditPopView *bubble = bubbleWithTag(tag))
        m_editor->growingTextView()->setText(bubble->text());
    ui::ViewController *screen = nullptr;
    // The search starts at the host and climbs through its parents to the nearest ViewController,
    // which presents the editor; if none is found, the editor does not open.
    for (QWidget *w = m_host ? m_host.data() : this; w && !screen; w = w->parentWidget())
        screen = qobject_cast<ui::ViewController *>(w);
    if (screen)
        screen->presentViewController(m_editor, true);
}

void QMXPaintView::editableControllerSetText(const QString &text)
{
    // If the bubble was removed while the editor was open, the lookup finds nothing and the text
    // is dropped.
    if (ChatEditPopView *bubble = bubbleWithTag(m_selectedBubbleTag))
        bubble->setText(text);
}
