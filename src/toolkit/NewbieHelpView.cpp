/*
 * Lays a dark layer over a screen, with an optional hole, a gesture picture and a caption, and
 * leads through one or more such marks by taps. The show methods store the type, then placeOver
 * sizes the view, fills it for that type and attaches it. A left press goes to userDidTap, which
 * moves to the next mark or, after the last, records the type in NewbieGuide, tells the delegate
 * and fades the view out until it deletes itself. checkIsNewbieWithNHType reads that record; the
 * show methods do not ask it themselves.
 */
#include "toolkit/NewbieHelpView.h"

#include "core/SqlQuery.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/ScrollSupport.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {


// A gesture picture of the bundle; a missing one leaves the picture view empty.
QPixmap guidePicture(const QString &name)
{
    return platform::Bundle::hasImage(name) ? platform::Bundle::image(name) : QPixmap();
}

// Size in layout units: 200 pixels at a device pixel ratio of 2 count as 100. Without a picture it
// is 0 by 0, so the label takes no room.
QSizeF pointSize(const QPixmap &pixmap)
{
    return pixmap.isNull() ? QSizeF(0, 0) : pixmap.deviceIndependentSize();
}

// Position and size are rounded separately, so a size comes out the same wherever the rectangle
// stands.
QRect toFrame(const QRectF &r)
{
    return QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

// The screen the overlay covers: the window the superview lives in (turned as it is now), or the
// program's phone window, or the default phone screen.
QSize screenSize(QWidget *superView)
{
    if (superView && superView->window())
        return superView->window()->size();
    if (ui::Window *main = ui::Window::mainWindow())
        return main->size();
    return ui::Window::mainScreenBounds().size();
}

// The caption of the stock keyboard: the shortcut codes line up under the first example.
QString keyboardCaption()
{
    return QStringList{
        QStringLiteral("支持传统股票快捷代码:"),
        QStringLiteral("例如: 03 上证指数"),
        QString(6, QLatin1Char(' ')) + QStringLiteral("06 自选股"),
        QString(13, QLatin1Char(' ')) + QStringLiteral("60 泸深涨幅榜"),
        QString(17, QLatin1Char(' ')) + QStringLiteral("80 五分钟涨速榜"),
        QString(10, QLatin1Char(' ')) + QStringLiteral("88 板块排名"),
    }.join(QLatin1Char('\n'));
}

// Builds one step of a guide. A mark is given no corner radius; a rounded hole takes the view's
// own m_cutoutRadius.
CoachMarksArrayItem mark(int shape, const QString &picture, QPointF picturePos, QRectF cutout,
                         const QString &caption, QRectF captionFrame)
{
    CoachMarksArrayItem item = CoachMarksArrayItem::coachMarksArrayItem();
    item.setCutoutShape(shape);
    item.setGuideImage(guidePicture(picture));
    item.setGuideImagePos(picturePos);
    item.setCutoutFrame(cutout);
    item.setCaptionText(caption);
    item.setCaptionTextFrame(captionFrame);
    return item;
}

} // namespace

NewbieHelpView::NewbieHelpView(QWidget *parent) : QWidget(parent)
{
    setup();
}

NewbieHelpView::~NewbieHelpView() = default;

void NewbieHelpView::setup()
{
    setObjectName(QStringLiteral("NewbieHelpView"));
    // placeOver finds an overlay that is still up by this tag.
    ui::setTag(this, Tag);
    m_animationDuration = DefaultAnimationDuration;
    m_cutoutRadius = DefaultCutoutRadius;
    m_cutoutAnimation = new ui::ProgressAnimation(this);

    // The dark layer is painted by the view itself, below the caption and the picture.
    m_lblCaption = new QLabel(this);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_lblCaption->setGeometry(0, 0, 0, 0);
    m_lblCaption->setAttribute(Qt::WA_TranslucentBackground);
    // Presses on the caption, and on the picture below, must reach the overlay itself, or tapping
    // there would not move the guide on.
    m_lblCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = m_lblCaption->palette();
    pal.setColor(QPalette::WindowText, ui::colors::coachCaption);
    m_lblCaption->setPalette(pal);
    QFont font = m_lblCaption->font();
    font.setPixelSize(20);
    m_lblCaption->setFont(font);
    // Plain text keeps the line breaks and leading spaces that line up the keyboard caption; rich
    // text would collapse them.
    m_lblCaption->setTextFormat(Qt::PlainText);
    m_lblCaption->setWordWrap(true);
    m_lblCaption->setAlignment(Qt::AlignCenter);

    m_guideImageView = new QLabel(this);
    m_guideImageView->setObjectName(QStringLiteral("guideImageView"));
    m_guideImageView->setGeometry(0, 0, 0, 0);
    m_guideImageView->setScaledContents(true);
    m_guideImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---- the record of what has been shown ----------------------------------------------------------

bool NewbieHelpView::checkIsNewbieWithNHType(int type)
{
    // The type is bound as text, the same form in which userDidTap inserts it.
    SqlQuery query(QStringLiteral("select count(*) from NewbieGuide where NHType=?"));
    query.bind(QString::number(type));
    // A failed query counts as not yet shown, so the guide may appear again but is not lost.
    if (!query.exec() || !query.next())
        return true;
    return query.integer(0) == 0;
}

// ---- showing -----------------------------------------------------------------------------------

void NewbieHelpView::ShowNewbieHelpByNHType(int type, QWidget *superView)
{
    if (!superView)
        return;
    // Set before placeOver, which chooses the content by it.
    m_currentType = type;
    placeOver(superView, screenSize(superView));
}

void NewbieHelpView::ShowNewbieHelpByNHType(int type, QWidget *superView, bool isPortrait)
{
    if (!superView)
        return;
    m_currentType = type;
    const QSize screen = screenSize(superView);
    // The requested orientation wins over how the window stands now: 320 by 568 stays so for
    // portrait and becomes 568 by 320 for landscape.
    const int shorter = std::min(screen.width(), screen.height());
    const int longer = std::max(screen.width(), screen.height());
    placeOver(superView, isPortrait ? QSize(shorter, longer) : QSize(longer, shorter));
}

void NewbieHelpView::placeOver(QWidget *superView, QSize size)
{
    // Size first, then content: many positions are worked out from the view's width and height.
    setGeometry(QRect(QPoint(0, 0), size));
    setNewbieHelpComponent();
    // Only one overlay at a time: the one still there goes without being recorded.
    QWidget *previous = ui::viewWithTag(superView, Tag);
    // The search runs before this view is attached, as both overlays carry the same tag. It may
    // still find this view, when shown again in the same place, or the superview; neither may be
    // removed.
    if (previous && previous != this && previous != superView) {
        previous->hide();
        // Detached at once, because deleteLater acts only later and a tag search would find the
        // old overlay until then.
        previous->setParent(nullptr);
        previous->deleteLater();
    }
    ui::addSubview(superView, this);
    raise();
}

void NewbieHelpView::setNewbieHelpComponent()
{
    // This type is laid out for a wide screen, so an upright size is turned: 320 by 568 becomes
    // 568 by 320, even if portrait was asked for. W and H must be read after this.
    if (m_currentType == LandscapeKLine && width() < height())
        setGeometry(0, 0, height(), width());
    const double W = width();
    const double H = height();
    // Fills a guide of one step. It leaves m_coachMarks alone, and with that list empty the first
    // tap ends the guide.
    const auto single = [this](const QString &picture, QPointF picturePos, QRectF cutout, const QString &caption,
                               QRectF captionFrame) {
        setCutoutToRoundedRect(cutout);
        setGuideImage(guidePicture(picture), picturePos);
        setCaptionText(caption, captionFrame);
    };
    const QString &tap = TapPicture;
    const QString &rotation = RotationPicture;
    constexpr int rounded = CoachMarksArrayItem::RoundedRect;
    constexpr int oval = CoachMarksArrayItem::Oval;

    // The status bar lies over the screens on every system this runs on, so the positions below
    // are the screens' own.
    switch (m_currentType) {
    case HomePullDown:
        // A cutout without size leaves the whole layer dark, as maskPath then adds no hole.
        single(PullDownPicture, {141, 164}, {0, 0, 0, 0}, QStringLiteral("下拉刷新"),
               {138, 300, 80, 25});
        break;
    case IndexHotLists:
        single(tap, {160, 42}, {110, 20, 96, 44}, QStringLiteral("更多不同排名"), {130, 118, 130, 25});
        break;
    case IndexIntraday:
        single(tap, {227, 42}, {230, 20, 20, 44}, QStringLiteral("点击箭头\n切换下一个指数"), {160, 130, 160, 50});
        break;
    case KeyboardShortcuts:
        // Measured from the bottom edge: with H = 568 the hole spans 358 to 518 and the caption
        // 158 to 358, so the text ends where the hole begins.
        single(tap, {110, H - 130}, {80, H - 210, 160, 160}, keyboardCaption(), {0, H - 410, 320, 200});
        break;
    case ProfileSave:
        single(tap, {280, 40}, {260, 22, 60, 40}, QStringLiteral("填写修改完记得保存哦"), {210, 50, 100, 200});
        break;
    case WatchListOrder:
        single(UpOrDownPicture, {280, 20}, {0, 64, W, 50},
               QStringLiteral("按住拖动\n调整股票排序"), {100, 100, 120, 100});
        break;
    case StockCompanyData:
        single(tap, {160, 35}, {95, 26, 131, 30}, QStringLiteral("更多详细分类\n点这里吧"), {110, 100, 150, 100});
        break;
    case KLineChart:
        // The second mark's cutout has no size and sits at (165, H - 95), a point inside the first
        // one, so the hole closes within itself instead of wandering off.
        m_coachMarks = {
            mark(oval, tap, {160, H - 100}, {105, H - 120, 120, 70}, QStringLiteral("点击这里\n切换技术指标"),
                 {0, H - 220, W, 100}),
            mark(oval, rotation, {84, 165}, {165, H - 95, 0, 0}, QStringLiteral("横屏可以查看详细K线哦"),
                 {0, 330, W, 20}),
        };
        goToCoachMarkIndexed(0);
        break;
    case StockIntraday:
        // The first two marks show no hole. The second's empty cutout at (80, H - 101) is the
        // exact centre of the third's, which is 160 by 100 from (0, H - 151), so the last hole
        // opens outward from its middle.
        m_coachMarks = {
            mark(rounded, SwipeLeftPicture, {125, 220}, {0, 0, 0, 0},
                 QStringLiteral("滑屏切换K线,资料等"), {0, 315, W, 30}),
            mark(rounded, rotation, {84, 165}, {80, H - 101, 0, 0}, QStringLiteral("横屏有更多个股信息"),
                 {0, 330, W, 20}),
            mark(rounded, tap, {60, H - 111}, {0, H - 151, 160, 100}, QStringLiteral("点击查看交易明细"),
                 {15, H - 185, 160, 30}),
        };
        goToCoachMarkIndexed(0);
        break;
    case LandscapeKLine:
        // All three marks share one cutout, so from step to step only the picture and the caption
        // change.
        m_coachMarks = {
            mark(rounded, tap, {W / 2 + 50, 120}, {0, 20, W, 150}, QStringLiteral("长按可查看某K线详情"),
                 {W / 2 - 30, 200, 200, 30}),
            mark(rounded, PinchPicture, {W / 2 + 25, 120}, {0, 20, W, 150},
                 QStringLiteral("用两根手指缩放K线"), {W / 2 - 20, 200, 180, 30}),
            mark(rounded, DragRightPicture, {W / 2 + 25, 120}, {0, 20, W, 150},
                 QStringLiteral("拖动K线"), {W / 2, 200, 160, 30}),
        };
        goToCoachMarkIndexed(0);
        break;
    default:
        break; // an unknown type shows the dark layer alone
    }
}

// Shows the mark at this index and returns true. Past the end, or with no marks at all, it clears
// the list and returns false, which userDidTap takes as the sign to finish.
bool NewbieHelpView::goToCoachMarkIndexed(unsigned index)
{
    if (index >= unsigned(m_coachMarks.size())) {
        cleanup();
        return false;
    }
    m_markIndex = index;
    const CoachMarksArrayItem &item = m_coachMarks.at(int(index));

    // Hidden before the text changes, so the new caption is not seen until it fades in.
    ui::setAlpha(m_lblCaption, 0);
    m_lblCaption->setGeometry(toFrame(item.captionTextFrame()));
    m_lblCaption->setText(item.captionText());
    ui::animate(CaptionFadeSeconds, [this] { ui::setAlpha(m_lblCaption, 1); });

    // The picture changes at once, while the caption fades and the hole moves.
    setGuideImage(item.guideImage(), item.guideImagePos());
    if (item.cutoutShape() == CoachMarksArrayItem::Oval)
        animateCutoutToOvalInRect(item.cutoutFrame());
    else
        animateCutoutToRoundedRect(item.cutoutFrame());
    return true;
}

// ---- taps and leaving --------------------------------------------------------------------------

void NewbieHelpView::mousePressEvent(QMouseEvent *event)
{
    // The overlay takes every touch: nothing below it reacts while it is up.
    event->accept();
    // Other buttons are swallowed too but do not move the guide on.
    if (event->button() == Qt::LeftButton)
        userDidTap();
}

void NewbieHelpView::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void NewbieHelpView::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

void NewbieHelpView::userDidTap()
{
    // Once it fades out the overlay takes no more taps, so the type is recorded once.
    if (m_dismissing)
        return;
    // With three marks, the first two taps show indexes 1 and 2; the third asks for 3, gets false
    // and goes on to the record below.
    if (!m_coachMarks.isEmpty() && goToCoachMarkIndexed(m_markIndex + 1))
        return;

    // Written before the delegate is told, so after a successful insert a delegate that checks
    // this type already finds it shown. The flag is also set before that call, so a tap arriving
    // during it changes nothing.
    SqlQuery::execute(QStringLiteral("insert into NewbieGuide(NHType) values(?)"), {QString::number(m_currentType)});
    m_dismissing = true;
    if (m_nhDelegate)
        m_nhDelegate->newBieHelpViewWillDisappear(this);
    dismissNewbieHelp();
}

void NewbieHelpView::dismissNewbieHelp()
{
    // Set here as well because a direct call skips userDidTap; such a call ends the guide with no
    // record and no word to the delegate.
    m_dismissing = true;
    // Fading, it is gone for the fingers: taps reach what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The callback ignores its flag: whenever it runs, the view is hidden and deleted. Deletion is
    // deferred so that the callback can return first.
    ui::animate(DismissSeconds, [this] { ui::setAlpha(this, 0); },
                [this](bool) {
                    hide();
                    deleteLater();
                });
}

void NewbieHelpView::cleanup()
{
    // Forgets the marks only; the hole, picture and caption of the last one stay visible during
    // the fade.
    m_coachMarks.clear();
}

// ---- the hole ----------------------------------------------------------------------------------

NewbieHelpView::Cutout NewbieHelpView::roundedCutout(const QRectF &rect) const
{
    return Cutout{rect, QSizeF(m_cutoutRadius, m_cutoutRadius), false};
}

NewbieHelpView::Cutout NewbieHelpView::ovalCutout(const QRectF &rect)
{
    // A hole of 120 by 70 gets radii of 60 and 35.
    return Cutout{rect, QSizeF(rect.width() / 2, rect.height() / 2), true};
}

void NewbieHelpView::setCutout(const Cutout &cutout)
{
    // Stopped before the assignment, or the next step of a running animation would overwrite the
    // new hole.
    m_cutoutAnimation->stop();
    m_cutout = cutout;
    update();
}

void NewbieHelpView::animateCutout(const Cutout &target)
{
    // The hole moves and changes its shape together: an oval is a rectangle whose corner radii are
    // half its sides, so rectangle and radii are eased from where the hole stands now.
    const Cutout from = m_cutout;
    const double seconds = ui::animationsEnabled() ? m_animationDuration : 0.0;
    // The callbacks outlive this call, so they hold copies of both ends. As the start was copied
    // from m_cutout, a hole caught halfway moves on from there without a jump.
    m_cutoutAnimation->start(
        seconds, QEasingCurve(QEasingCurve::OutQuad),
        [this, from, target](qreal t) {
            // Linear between both ends, the easing being left to the curve: at t = 0.5 an x going
            // from 105 to 165 is 135, and a width going from 120 to 0 is 60.
            const auto mix = [t](qreal a, qreal b) { return a + (b - a) * t; };
            m_cutout.rect = QRectF(mix(from.rect.x(), target.rect.x()), mix(from.rect.y(), target.rect.y()),
                                   mix(from.rect.width(), target.rect.width()),
                                   mix(from.rect.height(), target.rect.height()));
            m_cutout.radii = QSizeF(mix(from.radii.width(), target.radii.width()),
                                    mix(from.radii.height(), target.radii.height()));
            // Switches at the first step, not gradually; maskPath ignores it while the animation
            // runs and lets the radii shape the hole.
            m_cutout.oval = target.oval;
            update();
        },
        [this, target](bool finished) {
            // Sets the exact target at the end. An interrupted animation must not, as the hole may
            // already belong to a newer call.
            if (finished) {
                m_cutout = target;
                update();
            }
        });
}

bool NewbieHelpView::isCutoutAnimating() const
{
    return m_cutoutAnimation->isRunning();
}

int NewbieHelpView::cutoutAnimationTimeMs() const
{
    // -1 tells "not running" apart from an animation that stands at 0 ms.
    return m_cutoutAnimation->isRunning() ? m_cutoutAnimation->currentTimeMs() : -1;
}

QPainterPath NewbieHelpView::maskPath() const
{
    QPainterPath path;
    // With this rule an area inside both the outer rectangle and the hole counts as outside, which
    // is what leaves the hole unpainted.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(QRectF(rect()));
    // Turns a negative width or height into a positive one, so the size test below does not reject
    // such a rectangle.
    const QRectF hole = m_cutout.rect.normalized();
    if (hole.width() > 0 && hole.height() > 0) {
        // A resting oval is drawn as a true ellipse; a moving one as a rounded rectangle, so that
        // it can change shape smoothly. Radii are held to half the sides: a hole 20 wide gets at
        // most 10.
        if (m_cutout.oval && !isCutoutAnimating())
            path.addEllipse(hole);
        else
            path.addRoundedRect(hole, std::min(m_cutout.radii.width(), hole.width() / 2),
                                std::min(m_cutout.radii.height(), hole.height() / 2));
    }
    return path;
}

void NewbieHelpView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(maskPath(), ui::colors::coachDim);
}

// ---- picture and caption -----------------------------------------------------------------------

void NewbieHelpView::setGuideImage(const QPixmap &image, const QPointF &position)
{
    // The position is the picture's top left corner and the picture's own size does the rest, so
    // an empty picture also clears the area of the previous one.
    const QSizeF size = pointSize(image);
    m_guideImageView->setPixmap(image);
    m_guideImageView->setGeometry(toFrame(QRectF(position, size)));
}

void NewbieHelpView::setCaptionText(const QString &text, const QRectF &textFrame)
{
    // Shows the text without a fade; goToCoachMarkIndexed places its captions itself because it
    // fades them in.
    m_lblCaption->setGeometry(toFrame(textFrame));
    m_lblCaption->setText(text);
}
