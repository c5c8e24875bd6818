/*
 * Shows a bar that slides into whatever view it is put in, and keeps one such bar for each screen
 * that asks for it. The slide starts from the parent change itself, so callers only add the bar to
 * a view. A screen's bar is held by a hidden child object of the controller, which lets it outlive
 * each showing and be used again.
 */
#include "core/TopWarningView.h"

#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/ViewController.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Keeps a screen's top bar between its showings. The bar is a child of the screen while shown;
// while it is away (no parent) this holder frees it with the screen.
class TopBarHolder : public QObject {
public:
    explicit TopBarHolder(QObject *controller) : QObject(controller) {}
    ~TopBarHolder() override
    {
        // A bar that has a parent is left to that parent to free.
        if (bar && !bar->parent())
            delete bar.data();
    }
    QPointer<TopWarningView> bar;
};

TopBarHolder *holderOf(const ui::ViewController *controller)
{
    if (!controller)
        return nullptr;
    // The holder has no Q_OBJECT macro, so qobject_cast could not tell it apart; hence
    // dynamic_cast.
    for (QObject *child : controller->children())
        if (auto *holder = dynamic_cast<TopBarHolder *>(child))
            return holder;
    return nullptr;
}

} // namespace

TopWarningView::TopWarningView(QWidget *parent) : QWidget(parent), m_parentSeen(parent)
{
    setObjectName(QStringLiteral("TopWarningView"));
    m_constructed = true;
}

TopWarningView::~TopWarningView() = default;

TopWarningView *TopWarningView::initWithView(QWidget *content)
{
    auto *bar = new TopWarningView;
    if (content) {
        bar->setGeometry(0, 0, content->width(), content->height());
        content->setParent(bar);
        content->move(0, 0);
        // Qt hides a widget when its parent changes, so the content has to be shown again.
        content->show();
    }
    return bar;
}

bool TopWarningView::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    // Only a move into another view slides; the content keeps its own frames when laid out.
    if (event->type() == QEvent::ParentChange && m_constructed) {
        QWidget *parent = parentWidget();
        if (parent && parent != m_parentSeen)
            slideIn();
        // Leaving is recorded too, so a bar taken out and put back into the same view slides
        // again.
        m_parentSeen = parent;
    }
    return result;
}

void TopWarningView::slideIn()
{
    // removeView() ends at 0.3, and a reused bar would stay faded.
    ui::setAlpha(this, 1.0);
    const QRect f = ui::frame(this);
    // A bar 44 high starts at y = -44 and ends at 0, whatever its y was before.
    ui::setFrame(this, f.translated(0, -f.height()));
    ui::animate(SlideMs / 1000.0, [this, f] { ui::setFrame(this, QRect(f.x(), 0, f.width(), f.height())); });
}

void TopWarningView::removeView()
{
    const QRect f = ui::frame(this);
    // The bar may be deleted while it slides out.
    QPointer<TopWarningView> self(this);
    ui::animate(
        SlideMs / 1000.0,
        [this, f] {
            ui::setFrame(this, f.translated(0, -f.height()));
            ui::setAlpha(this, 0.3);
        },
        [self](bool) {
            if (!self)
                return;
            self->removeFromSuperview();
            if (self->m_deleteWhenRemoved)
                self->deleteLater();
        });
}

void TopWarningView::removeFromSuperview()
{
    // Stops a running slide from moving the bar after it has left.
    ui::removeAllAnimations(this);
    if (parentWidget())
        setParent(nullptr);
}

TopWarningView *autoTopMessageView(const ui::ViewController *controller)
{
    TopBarHolder *holder = holderOf(controller);
    return holder ? holder->bar.data() : nullptr;
}

void showAutoTopMessage(ui::ViewController *controller)
{
    if (!controller)
        return;
    TopBarHolder *holder = holderOf(controller);
    if (!holder)
        holder = new TopBarHolder(controller);
    const int width = controller->rect().width();
    if (!holder->bar) {
        holder->bar = new TopWarningView;
        holder->bar->setObjectName(QStringLiteral("autoTopMessage"));
        // Otherwise removeView() would free the bar the holder keeps.
        holder->bar->setDeleteWhenRemoved(false);
        holder->bar->setGeometry(0, 0, width, ui::metrics::navigationBarHeight);
    }
    TopWarningView *bar = holder->bar;
    ui::setFrame(bar, QRect(0, 0, width, ui::metrics::navigationBarHeight));
    ui::addSubview(controller, bar);
    QPointer<TopWarningView> guard(bar);
    // With the controller as context, the timer does not fire once the screen is gone.
    QTimer::singleShot(AutoTopMessageMs, controller, [guard] {
        if (guard)
            guard->removeFromSuperview();
    });
}
