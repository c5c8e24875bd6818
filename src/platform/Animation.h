#pragma once

#include <QRect>
#include <QTransform>
#include <QWidget>

#include <functional>

// Block-style view animations: the changes made inside `changes` through setFrame, setAlpha and
// setTransform are recorded and then animated from the current values, ease-in-out, over the
// duration, after the delay; outside an animation block the same calls apply at once.
//
// Rules worth knowing:
// - A new animation (or an immediate change) of a property that is still animating replaces the
//   running animation; the replaced transaction ends with finished == false.
// - completion(true) runs once every recorded change has reached its value. A block that records
//   nothing, a zero-length animation and every animation while animations are disabled apply at
//   once and call completion(true) on the next turn of the event loop.
// - A widget destroyed while it animates counts as not finished. When every widget of a
//   transaction was destroyed before its completion was due, the completion is not called at all
//   (whatever it captured is most likely gone with them).
// - frame(), alpha() and transform() answer the value a running animation is heading for, so code
//   may read back what it has just set, as on the phone.
namespace ui {

void animate(double durationSeconds, double delaySeconds, std::function<void()> changes,
             std::function<void(bool finished)> completion = {});
inline void animate(double durationSeconds, std::function<void()> changes,
                    std::function<void(bool finished)> completion = {})
{
    animate(durationSeconds, 0.0, std::move(changes), std::move(completion));
}

// The frame in the parent's coordinates, without the translation of the transform.
void setFrame(QWidget *widget, const QRect &frame);
QRect frame(const QWidget *widget);

// Opacity through a QGraphicsOpacityEffect, created on demand and removed again at alpha 1.
void setAlpha(QWidget *widget, qreal alpha);
qreal alpha(const QWidget *widget);

// The transform is kept as a property of the widget. Its translation moves the widget; scale and
// rotation are only stored (and the widget repainted) for widgets that paint themselves and read
// transform() in their paintEvent.
void setTransform(QWidget *widget, const QTransform &transform);
QTransform transform(const QWidget *widget);

// Stops every animation of the widget; the properties jump to their targets and the transactions
// end with finished == false.
void removeAllAnimations(QWidget *widget);
bool isAnimating(const QWidget *widget);

// With animations disabled (tests, reduced motion) every change applies at once.
void setAnimationsEnabled(bool enabled);
bool animationsEnabled();

} // namespace ui
