#include "platform/Transition.h"

#include "platform/Animation.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QVariantAnimation>

namespace ui {
namespace {

const char *const kOverlayName = "qmx_flip_overlay";

// Paints the two pictures of a running flip over the view: the old one turning away for the first
// half of the time, the new one turning in for the second.
class FlipOverlay : public QWidget {
public:
    FlipOverlay(QWidget *view, QPixmap before, QPixmap after)
        : QWidget(view), m_before(std::move(before)), m_after(std::move(after))
    {
        setObjectName(QLatin1String(kOverlayName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(view->rect());
    }
    void setProgress(double progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // 0 to 180 degrees about the horizontal axis; the bottom edge leads (positive angles move
        // it away from the viewer), and the new picture comes round mirrored back into place.
        const double angle = m_progress * 180.0;
        const bool firstHalf = angle < 90.0;
        const QPixmap &picture = firstHalf ? m_before : m_after;
        QTransform t;
        t.translate(width() / 2.0, height() / 2.0);
        t.rotate(firstHalf ? angle : angle - 180.0, Qt::XAxis);
        t.translate(-width() / 2.0, -height() / 2.0);
        p.setTransform(t);
        p.drawPixmap(rect(), picture);
    }

private:
    QPixmap m_before;
    QPixmap m_after;
    double m_progress = 0;
};

} // namespace

void transitionFlipFromBottom(QWidget *view, double durationSeconds, std::function<void()> changes,
                              std::function<void(bool finished)> completion)
{
    if (!view)
        return;
    const bool animated = animationsEnabled() && durationSeconds > 0 && view->isVisible() && !view->size().isEmpty();
    if (!animated) {
        if (changes)
            changes();
        if (completion) {
            QPointer<QWidget> guard(view);
            QTimer::singleShot(0, view, [guard, completion] {
                if (guard)
                    completion(true);
            });
        }
        return;
    }
    // A flip already running ends where it is: its overlay goes and the new one starts from what
    // the view shows underneath.
    if (auto *running = view->findChild<QWidget *>(QLatin1String(kOverlayName), Qt::FindDirectChildrenOnly))
        running->hide();
    QPixmap before = view->grab();
    if (changes)
        changes();
    QPixmap after = view->grab();
    auto *overlay = new FlipOverlay(view, std::move(before), std::move(after));
    overlay->raise();
    overlay->show();
    auto *animation = new QVariantAnimation(overlay);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(durationSeconds * 1000));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, overlay,
                     [overlay](const QVariant &v) { overlay->setProgress(v.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, overlay, [overlay, completion] {
        overlay->hide();
        overlay->deleteLater();
        if (completion)
            completion(true);
    });
    animation->start();
}

bool isTransitioning(const QWidget *view)
{
    if (!view)
        return false;
    const auto overlays = view->findChildren<QWidget *>(QLatin1String(kOverlayName), Qt::FindDirectChildrenOnly);
    for (const QWidget *overlay : overlays) {
        if (overlay->isVisible())
            return true;
    }
    return false;
}

} // namespace ui
