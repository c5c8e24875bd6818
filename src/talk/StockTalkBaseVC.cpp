/*
 * Gives the talk-show screens their common look once their views exist, and offers static drawing
 * helpers that any view can be passed to. The styling finds its targets by tag, so a screen has to
 * create and tag them before viewDidLoad runs here. The playing animation and its still picture
 * draw on one naming scheme of four frames. The avatar border is a child widget that watches its
 * view and follows its size, so it is set up once and afterwards only recoloured.
 */
#include "talk/StockTalkBaseVC.h"

#include "core/QMXPopupStack.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int BorderWidth = 2;
constexpr int CornerRadius = 6;

// Frames 0 to 2 are the numbered playing pictures and frame 3 is the still one: right with frame 0
// gives "chat_voice_playing_right1@2x", right with frame 3 gives "chat_voice_right@2x".
QString framePicture(bool right, int frame)
{
    const QString side = right ? QStringLiteral("right") : QStringLiteral("left");
    return frame < 3 ? QStringLiteral("chat_voice_playing_%1%2@2x").arg(side).arg(frame + 1)
                     : QStringLiteral("chat_voice_%1@2x").arg(side);
}

// The border over a framed view: drawn above its contents, never in the way of a touch, and kept
// to the view's size; the view's mask clips the contents to the rounded corners.
class HeadFrame : public QWidget {
public:
    explicit HeadFrame(QWidget *view)
        : QWidget(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("StockTalkHeadFrame"));
        // The filter reports later resizes only, so follow() is also called at once to take the
        // size the view already has.
        view->installEventFilter(this);
        follow();
    }
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            follow();
        // Returning false lets the view go on to handle its own resize.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_color, BorderWidth));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so a 2-wide line needs the path moved in by 1 to stay
        // wholly inside the widget. The radius drops from 6 to 5 with it, which leaves the outer
        // edge of the line at 6, the same curve as the mask.
        const qreal inset = BorderWidth / 2.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), CornerRadius - inset,
                          CornerRadius - inset);
    }

private:
    void follow()
    {
        QWidget *view = parentWidget();
        setGeometry(view->rect());
        // Contents added to the view after the frame would otherwise be stacked above it; each
        // resize brings the border back on top.
        raise();
        QPainterPath path;
        path.addRoundedRect(QRectF(view->rect()), CornerRadius, CornerRadius);
        view->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    QColor m_color;
};

} // namespace

StockTalkBaseVC::StockTalkBaseVC(QWidget *parent)
    : QMXBaseViewController(parent)
{
}

void StockTalkBaseVC::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    if (auto *title = qobject_cast<QLabel *>(ui::viewWithTag(this, TitleTag)))
        title->setFont(ui::systemFont(17));
    // A plain child widget does not paint its palette's window colour unless this is on.
    setAutoFillBackground(true);
    QPalette wall = palette();
    wall.setColor(QPalette::Window, ui::colors::talkBackground);
    setPalette(wall);
    if (auto *button = qobject_cast<QAbstractButton *>(ui::viewWithTag(this, ButtonTag))) {
        // The touch glow: a soft light over the button while a finger is on it.
        button->setProperty("showsTouchWhenHighlighted", true);
        // Added to the button's own sheet, which must then be written as rules.
        button->setStyleSheet(button->styleSheet() + QStringLiteral(" QAbstractButton:pressed { background-color: rgba(%1, %2, %3, %4); "
                                             "border-radius: 6px; }")
                                  .arg(ui::colors::talkTouchGlow.red())
                                  .arg(ui::colors::talkTouchGlow.green())
                                  .arg(ui::colors::talkTouchGlow.blue())
                                  .arg(ui::colors::talkTouchGlow.alpha()));
    }
}

QWidget *StockTalkBaseVC::getTopView() const
{
    return QMXPopupStack::getTopView();
}

void StockTalkBaseVC::setPlayingAnimateIVIsTrue(bool playing, QMXImageAndDownFileBaseView *imageView,
                                                bool isRightDirection)
{
    if (!imageView)
        return;
    if (playing) {
        QList<QPixmap> frames;
        // The still picture is the fourth frame, so each cycle passes through the resting look.
        for (int i = 0; i < 4; ++i)
            frames << platform::Bundle::image(framePicture(isRightDirection, i));
        imageView->setAnimationImages(frames);
        imageView->setAnimationDuration(PlayingCycleSeconds);
        imageView->startAnimating();
        return;
    }
    imageView->stopAnimating();
    imageView->setImage(platform::Bundle::image(framePicture(isRightDirection, 3)));
}

void StockTalkBaseVC::setHeadIVByColor(const QColor &color, QWidget *imageView)
{
    if (!imageView)
        return;
    // HeadFrame has no Q_OBJECT, so the type alone would match other child widgets too; the object
    // name is what tells the frame apart. Direct children only, so the frame of a nested avatar is
    // not taken for this view's own.
    auto *frame = imageView->findChild<HeadFrame *>(QStringLiteral("StockTalkHeadFrame"), Qt::FindDirectChildrenOnly);
    if (!frame)
        frame = new HeadFrame(imageView);
    frame->setColor(color);
    // A child created under a view that is already visible stays hidden until it is shown.
    frame->show();
    imageView->setProperty("borderColor", color);
    imageView->setProperty("borderWidth", BorderWidth);
    imageView->setProperty("cornerRadius", CornerRadius);
}

// Works down from the label's present size in half steps. At 16 pixels and a scale of 0.75 the
// floor is 12: 15.5, 15, 14.5 and so on, ending at 12 even if the text is still too wide. The
// floor is a share of the present size, so a label that is used again needs its full font set
// first.
void StockTalkBaseVC::shrinkToFit(QLabel *label, double minimumScale)
{
    if (!label)
        return;
    QFont font = label->font();
    // A font holds its size in pixels or in points, and the unused one reads as -1.
    const bool pixels = font.pixelSize() > 0;
    const double full = pixels ? font.pixelSize() : font.pointSizeF();
    double size = full;
    while (size > full * minimumScale && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        // The size is kept as a fraction although pixel fonts take whole numbers; otherwise the
        // half steps would be lost in rounding.
        size = qMax(full * minimumScale, size - 0.5);
        if (pixels)
            font.setPixelSize(qMax(1, int(size)));
        else
            font.setPointSizeF(size);
    }
    label->setFont(font);
}
