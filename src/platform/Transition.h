#pragma once

#include <QWidget>

#include <functional>

// View transitions: the picture of a view changes with an animation over the whole view instead of
// at once. `changes` runs at the start (after the old picture was taken); what it leaves is shown
// when the transition ends. completion(true) follows the end; with animations disabled (or a view
// that is not visible) the changes apply at once and completion(true) runs on the next turn of the
// event loop. A view destroyed during the transition takes the animation with it and its
// completion is not called.
namespace ui {

// The old picture turns about the view's horizontal axis, bottom edge first (away from the
// viewer), and the new picture turns in behind it, over `durationSeconds`.
void transitionFlipFromBottom(QWidget *view, double durationSeconds, std::function<void()> changes,
                              std::function<void(bool finished)> completion = {});

// Whether a transition is running on the view now.
bool isTransitioning(const QWidget *view);

} // namespace ui
