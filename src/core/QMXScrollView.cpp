/*
 * Decides, when a drag starts inside the scroll view, whether the content scrolls or the touched
 * widget keeps the drag. canBeginScrollAt finds the widget under the touch and climbs to the
 * nearest enclosing control. touchesShouldCancelInContentView then lets button-like widgets scroll
 * and leaves the rest to the static default.
 */
#include "core/QMXScrollView.h"

#include "core/QMXBaseView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool isButtonLike(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QMXBaseView *>(w);
}

bool isInputControl(const QWidget *w)
{
    return qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

} // namespace

QMXScrollView::QMXScrollView(QWidget *parent) : ui::ScrollView(parent) {}

QMXScrollView::QMXScrollView(const QRect &frame, QWidget *parent) : ui::ScrollView(parent)
{
    setGeometry(frame);
}

bool QMXScrollView::defaultTouchesShouldCancelInContentView(QWidget *view)
{
    return !(view && (qobject_cast<QAbstractButton *>(view) || isInputControl(view)));
}

bool QMXScrollView::touchesShouldCancelInContentView(QWidget *view) const
{
    // Must come before the default, which refuses every QAbstractButton and would pin a drag to
    // the button it began on.
    if (isButtonLike(view))
        return true;
    return defaultTouchesShouldCancelInContentView(view);
}

bool QMXScrollView::canBeginScrollAt(const QPointF &viewportPos) const
{
    QWidget *hit = viewport()->childAt(viewportPos.toPoint());
    // A touch on a part of a control (a spin box's field, a label inside a button) goes to the
    // control.
    QWidget *touched = hit;
    // The nearest control wins, and the viewport ends the climb. With no control on the way the
    // hit widget itself is judged; a null hit counts as plain content and scrolls.
    for (QWidget *w = hit; w && w != viewport(); w = w->parentWidget()) {
        if (isButtonLike(w) || isInputControl(w)) {
            touched = w;
            break;
        }
    }
    return touchesShouldCancelInContentView(touched);
}
