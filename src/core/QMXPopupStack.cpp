/*
 * Opens and closes pop-ups over the top screen. A static list holds one record per pop-up, with
 * its view, mask, effect and callbacks, and a close acts on the last record. showView builds the
 * mask and the record, then starts a chain of animateStep calls; closing runs a similar chain that
 * ends in finishHide, which calls the hide block before it removes the widgets and the record.
 * Each chain takes a new run number, so a close that interrupts an opening stops the opening's
 * remaining steps. Widgets are held through QPointer because the screen that parents them may
 * delete them.
 */
#include "core/QMXPopupStack.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXRootNavigationController.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/ProcessState.h"
#include "platform/ScrollSupport.h"

#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace {

// Draws the pop-up's view scaled about its centre, so that it can open from a line or a point
// without its own layout changing.
class PopupScaleEffect : public QGraphicsEffect {
public:
    explicit PopupScaleEffect(QObject *parent) : QGraphicsEffect(parent) {}

    QSizeF scale() const { return m_scale; }
    void setScale(const QSizeF &scale)
    {
        m_scale = scale;
        update();
    }

    // Popping peaks at scale 1.05, which about the centre needs 2.5% more on each side. For a
    // 300-point width that is 7.5 points, and 15 are reserved.
    QRectF boundingRectFor(const QRectF &rect) const override
    {
        // Room for the spring's overshoot past full size.
        return rect.adjusted(-rect.width() * 0.05, -rect.height() * 0.05, rect.width() * 0.05, rect.height() * 0.05);
    }

protected:
    void draw(QPainter *painter) override
    {
        if (qFuzzyCompare(m_scale.width(), 1.0) && qFuzzyCompare(m_scale.height(), 1.0)) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        // The size is taken in logical units, so a 600-pixel pixmap with ratio 2 counts as 300
        // points and the centre matches the painter's coordinates.
        const QPointF centre = QRectF(offset, pixmap.deviceIndependentSize()).center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the centre to the origin, scaling and moving back keeps the centre fixed: with
        // the centre at x = 150 and scale 0.5, the left edge goes from 0 to 75.
        painter->translate(centre);
        painter->scale(m_scale.width(), m_scale.height());
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    QSizeF m_scale{1.0, 1.0};
};

// The black dimming mask; a tap (press and release on it) closes the top pop-up when allowed.
class PopupMask : public QWidget {
public:
    explicit PopupMask(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("popupMask"));
        setAttribute(Qt::WA_StyledBackground);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ui::colors::shadeMask);
        setPalette(pal);
    }

    // Blocks taps only; a close called from code still works, and the mask goes on swallowing
    // mouse events.
    bool canTouch = true;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = true;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // After a press the mask also receives a release outside itself, so the position has to be
        // checked.
        const bool inside = rect().contains(event->position().toPoint());
        const bool tapped = m_pressed && inside;
        m_pressed = false;
        if (tapped && canTouch)
            QMXPopupStack::maskViewTouch();
    }

private:
    bool m_pressed = false;
};

// The list owns the record; animation callbacks hold it weakly, so they do nothing once it is
// gone.
struct ViewInfo {
    // Chooses the closing animation too, so hideViewByType can make it differ from the opening
    // one.
    int aType = 0;
    QPointer<QWidget> displayView;
    QRect displayRect;
    QPointer<PopupMask> maskView;
    QMXPopupStack::Block showBlock;
    QMXPopupStack::Block hideBlock;

    // Owned by the view once installed; stays null when the view already had a graphics effect of
    // its own.
    QPointer<PopupScaleEffect> effect;
    // Lives on the mask: it goes when the screen (and the pop-up with it) goes.
    QPointer<ui::ProgressAnimation> animation;
    // Each opening or closing run; a newer one takes over from an older one that still runs.
    int run = 0;
};
using InfoPtr = std::shared_ptr<ViewInfo>;
using WeakInfo = std::weak_ptr<ViewInfo>;

// Every access first drops records whose view and mask are both gone. A record with one of them
// left stays, so that it can still be closed.
QList<InfoPtr> &popups()
{
    static QList<InfoPtr> stack;
    // A static initialiser runs once, so the clearing callback is registered once however often
    // this is called.
    static const bool droppable = (platform::processstate::add([] { popups().clear(); }), true);
    Q_UNUSED(droppable)
    // A pop-up whose screen went away (and took the pop-up and its mask with it) is no longer open.
    stack.removeIf([](const InfoPtr &info) { return !info->displayView && !info->maskView; });
    return stack;
}

InfoPtr topInfo()
{
    return popups().isEmpty() ? InfoPtr() : popups().constLast();
}

qreal maskAlpha(const ViewInfo &info)
{
    return info.maskView ? ui::alpha(info.maskView) : 0.0;
}

QSizeF currentScale(const ViewInfo &info)
{
    return info.effect ? info.effect->scale() : QSizeF(1.0, 1.0);
}

void setScale(ViewInfo &info, const QSizeF &scale)
{
    if (info.effect)
        info.effect->setScale(scale);
}

// One animation step: mask alpha and scale move from where they are to the targets. The view's
// transform says where it is heading, as for any animated view. `then` runs when the step ended,
// unless a newer opening or closing run has taken over.
void animateStep(const InfoPtr &info, double seconds, qreal alpha, QSizeF scale, std::function<void(const InfoPtr &, bool)> then)
{
    // Opening makes run 1 and a close during it makes run 2; the opening step's `then` no longer
    // matches, so its later steps and the show block are skipped.
    const int run = info->run;
    const qreal fromAlpha = maskAlpha(*info);
    const QSizeF fromScale = currentScale(*info);
    if (info->displayView)
        ui::setTransform(info->displayView, QTransform::fromScale(scale.width(), scale.height()));
    WeakInfo weak = info;
    // Halfway (p = 0.5) from alpha 0 to 0.1 and width 0.007 to 1.0, the mask is at 0.05 and the
    // width at 0.5035.
    auto step = [weak, fromAlpha, alpha, fromScale, scale](qreal p) {
        InfoPtr i = weak.lock();
        if (!i)
            return;
        if (i->maskView)
            ui::setAlpha(i->maskView, fromAlpha + (alpha - fromAlpha) * p);
        setScale(*i, fromScale + (scale - fromScale) * p);
    };
    auto done = [weak, run, then = std::move(then)](bool finished) {
        InfoPtr i = weak.lock();
        if (i && i->run == run && then)
            then(i, finished);
    };
    // The animation dies with the mask. Jumping to the end still runs `then`, so a closing chain
    // reaches finishHide, with finished false.
    if (!info->animation) {
        step(1.0);
        done(false);
        return;
    }
    info->animation->start(ui::animationsEnabled() ? seconds : 0.0, QEasingCurve(QEasingCurve::InOutQuad),
                           std::move(step), std::move(done));
}

void placeDisplayView(const InfoPtr &info, QWidget *top)
{
    QWidget *view = info->displayView;
    if (!view || !top)
        return;
    // setParent hides a widget, so show() has to come after it.
    if (view->parentWidget() != top)
        view->setParent(top);
    view->setGeometry(info->displayRect);
    view->show();
    // showView has raised the mask already; the view must go above it, or the mask would take its
    // clicks.
    view->raise();
    // setGraphicsEffect would delete an effect the view already has. Such a view is not scaled;
    // only its mask fades.
    if (!info->effect && !view->graphicsEffect()) {
        info->effect = new PopupScaleEffect(view);
        view->setGraphicsEffect(info->effect);
    }
    ui::setTransform(view, QTransform::fromScale(QMXPopupStack::PointScale, QMXPopupStack::PointScale));
    setScale(*info, QSizeF(QMXPopupStack::PointScale, QMXPopupStack::PointScale));
}

void removeMaskViewAndDisplay(const InfoPtr &info)
{
    if (!popups().contains(info))
        return;
    if (QWidget *view = info->displayView) {
        if (info->aType == 0 || info->aType == 1) {
            setScale(*info, QSizeF(1.0, 1.0));
            ui::setTransform(view, QTransform());
        }
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
    // The animation is the mask's child and may be what is calling this function, so the mask must
    // outlive the call: deleteLater, not delete.
    if (PopupMask *mask = info->maskView) {
        mask->hide();
        mask->deleteLater();
    }
    popups().removeOne(info);
}

void finishHide(const InfoPtr &info, bool finished)
{
    // The block still sees the pop-up in place.
    if (info->hideBlock) {
        // Runs a copy, because the block may itself call hideViewByCompletion and replace
        // hideBlock while it is running.
        const QMXPopupStack::Block block = info->hideBlock;
        block(finished);
    }
    removeMaskViewAndDisplay(info);
}

void runShowBlock(const InfoPtr &info, bool finished)
{
    if (info->showBlock) {
        const QMXPopupStack::Block block = info->showBlock;
        block(finished);
    }
}

// The width opens first while the height stays at 0.007, which gives the line; then the height
// opens. Together 0.5 seconds.
void showTV(const InfoPtr &info)
{
    placeDisplayView(info, QMXPopupStack::getTopView());
    ++info->run;
    animateStep(info, QMXPopupStack::TVFirstStep, 0.1, QSizeF(1.0, QMXPopupStack::PointScale), [](const InfoPtr &i, bool) {
        animateStep(i, QMXPopupStack::TVSecondStep, 0.2, QSizeF(1.0, 1.0), runShowBlock);
    });
}

// Overshoots to 1.05, falls back to 0.95 and settles at 1.0, in 0.3 + 0.2 + 0.2 = 0.7 seconds.
void showPopping(const InfoPtr &info)
{
    placeDisplayView(info, QMXPopupStack::getTopView());
    ++info->run;
    animateStep(info, QMXPopupStack::PoppingFirstStep, 0.2, QSizeF(1.05, 1.05), [](const InfoPtr &i, bool) {
        animateStep(i, QMXPopupStack::PoppingStep, 0.2, QSizeF(0.95, 0.95), [](const InfoPtr &j, bool) {
            animateStep(j, QMXPopupStack::PoppingStep, 0.2, QSizeF(1.0, 1.0), runShowBlock);
        });
    });
}

void hideTV(const InfoPtr &info)
{
    ++info->run;
    // Passing the current alpha as the target holds the mask steady while the view folds to a
    // line; the second step fades it out.
    const qreal alpha = maskAlpha(*info);
    animateStep(info, QMXPopupStack::TVFirstStep, alpha, QSizeF(1.0, QMXPopupStack::PointScale), [](const InfoPtr &i, bool) {
        animateStep(i, QMXPopupStack::TVSecondStep, 0.0, QSizeF(QMXPopupStack::PointScale, QMXPopupStack::PointScale),
                    finishHide);
    });
}

void hidePopping(const InfoPtr &info)
{
    ++info->run;
    animateStep(info, QMXPopupStack::PoppingHide, 0.0, QSizeF(QMXPopupStack::PointScale, QMXPopupStack::PointScale),
                finishHide);
}

} // namespace

QMXAppDelegate *QMXPopupStack::getQMXAppDelegate()
{
    return QMXAppDelegate::instance();
}

QWidget *QMXPopupStack::getTopView()
{
    QMXAppDelegate *delegate = getQMXAppDelegate();
    ui::NavigationController *navigation = delegate ? delegate->navigation() : nullptr;
    return navigation ? navigation->topViewController() : nullptr;
}

void QMXPopupStack::showView(QWidget *view, int animateType, const QRect &finalRect, Block completion)
{
    QWidget *top = getTopView();
    // Without a view or a top screen nothing is taken over: the view stays with the caller and the
    // completion does not run.
    if (!view || !top)
        return;
    auto info = std::make_shared<ViewInfo>();
    info->aType = animateType;
    info->displayView = view;
    info->displayRect = finalRect;

    auto *mask = new PopupMask(top);
    mask->setGeometry(top->rect());
    ui::setAlpha(mask, 0.0);
    mask->show();
    mask->raise();
    info->maskView = mask;
    info->animation = new ui::ProgressAnimation(mask);

    info->showBlock = std::move(completion);
    // Recorded before the animation starts, because a show block that closes the pop-up finds it
    // through this list.
    popups().append(info);

    // For other types the view is neither placed nor shown, and the completion does not run.
    if (animateType == 1)
        showPopping(info);
    else if (animateType == 0)
        showTV(info);
}

void QMXPopupStack::hideViewByCompletion(Block completion)
{
    // An empty completion leaves a hide block set earlier in place.
    if (InfoPtr info = topInfo(); info && completion)
        info->hideBlock = std::move(completion);
    maskViewTouch();
}

void QMXPopupStack::hideView()
{
    hideViewByCompletion({});
}

void QMXPopupStack::hideViewByType(int animateType, Block completion)
{
    if (InfoPtr info = topInfo()) {
        // A pop-up shown with type 2 closes once this sets 0 or 1; with any other value
        // maskViewTouch starts no animation and the pop-up stays.
        info->aType = animateType;
        if (completion)
            info->hideBlock = std::move(completion);
    }
    maskViewTouch();
}

void QMXPopupStack::setTopMaskViewCanTouch(bool canTouch)
{
    if (InfoPtr info = topInfo(); info && info->maskView)
        info->maskView->canTouch = canTouch;
}

void QMXPopupStack::maskViewTouch()
{
    // A pop-up stays in the list until its closing ends, so a second call meanwhile restarts that
    // closing from the current alpha and scale instead of closing the one below.
    InfoPtr info = topInfo();
    if (!info)
        return;
    if (!info->displayView && !info->maskView) {
        // The screen it was shown on is gone, and the pop-up with it.
        popups().removeOne(info);
        return;
    }
    if (info->aType == 1)
        hidePopping(info);
    else if (info->aType == 0)
        hideTV(info);
}

int QMXPopupStack::count()
{
    // Includes a pop-up that is still closing.
    return int(popups().size());
}

QWidget *QMXPopupStack::topDisplayView()
{
    InfoPtr info = topInfo();
    return info ? info->displayView.data() : nullptr;
}

QWidget *QMXPopupStack::topMaskView()
{
    InfoPtr info = topInfo();
    return info ? static_cast<QWidget *>(info->maskView.data()) : nullptr;
}

int QMXPopupStack::topAnimateType()
{
    InfoPtr info = topInfo();
    return info ? info->aType : -1;
}
