#pragma once

#include "text/QMXPaintController.h"

// The picture step of a share: the user draws on the share picture ("ScreenImage" of the share
// dictionary) before it goes into the composer. The picture editor with "返回" and "完成": complete
// puts the drawn picture back under "ScreenImage" and goes to the share composer (back to it when
// it is on the stack); back clears the drawing and closes. Swipe-back is off.
class WBEditImageViewController : public QMXPaintController {
    Q_OBJECT
public:
    explicit WBEditImageViewController(QWidget *parent = nullptr);

    void viewWillAppear(bool animated) override;
    // "完成" and "返回".
    void complete();
    void back();
};
