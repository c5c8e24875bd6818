#pragma once

#include "platform/ScrollView.h"

// A scroll view whose buttons stay tappable and whose content still scrolls when a drag starts on a
// button or a QMXBaseView. Other controls (sliders, text fields, spin boxes ...) keep the drags
// that start on them, as they do on the phone.
class QMXScrollView : public ui::ScrollView {
    Q_OBJECT
public:
    explicit QMXScrollView(QWidget *parent = nullptr);
    explicit QMXScrollView(const QRect &frame, QWidget *parent = nullptr);

    // Whether a drag that starts on `view` (the control the touch went to, or the plain view it
    // hit) scrolls the content instead of staying with the view.
    virtual bool touchesShouldCancelInContentView(QWidget *view) const;

    // The platform's answer for a view: a control keeps its drags, anything else scrolls.
    static bool defaultTouchesShouldCancelInContentView(QWidget *view);

protected:
    bool canBeginScrollAt(const QPointF &viewportPos) const override;
};
