// The picture step: it shows the share picture, complete hands the drawn picture on to the
// composer, back clears the drawing and closes.
#include "ShareFixture.h"

#include "platform/DrawingView.h"
#include "share/WBEditImageViewController.h"
#include "share/WBShareIndexViewController.h"
#include "text/QMXPaintView.h"

#include <QPushButton>

using namespace share_test;

namespace {

class PictureStepTest : public ShareFixture {
protected:
    // A share picture of stripes, in the share dictionary, and the step opened on it.
    WBEditImageViewController *openStep()
    {
        QImage picture(320, 568, QImage::Format_RGB32);
        picture.fill(QColor(240, 240, 235));
        for (int i = 0; i < 20; ++i)
            picture.setPixelColor(10 + i, 10 + i, QColor(255, 86, 40));
        QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("SinaShareDict"), picture,
                                                           QStringLiteral("ScreenImage"));
        KeyHost *host = pushHost(5);
        host->pageToViewControllerForName(QStringLiteral("WBEditImageViewController"), false);
        nav()->finishTransition();
        return qobject_cast<WBEditImageViewController *>(nav()->topViewController());
    }
};

TEST_F(PictureStepTest, ItShowsTheSharePictureAndHandsTheDrawnOneToTheComposer)
{
    WBEditImageViewController *step = openStep();
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(step->canDragBack());
    EXPECT_EQ(step->rightBtn()->text(), QStringLiteral("完成"));
    EXPECT_EQ(step->leftBtn()->text(), QStringLiteral("返回"));
    EXPECT_FALSE(step->paintView()->getPaintViewImage().isNull());
    qmxtest::screenshot(m_delegate->window(), QStringLiteral("share_picture_step"));

    // A stroke, then complete.
    step->paintView()->toolBarButtonClicked(QMXPaintView::ToolBrush);
    ui::DrawingView *drawing = step->paintView()->drawingView();
    ASSERT_NE(drawing, nullptr);
    drawing->beginStroke(QPointF(40, 40));
    drawing->moveStroke(QPointF(200, 200));
    drawing->endStroke(QPointF(260, 260));
    const QImage before = shareDictionary().value("ScreenImage").value<QImage>();
    qmxtest::tap(step->rightBtn());
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBShareIndexViewController"); }));
    const QImage after = shareDictionary().value("ScreenImage").value<QImage>();
    EXPECT_FALSE(after.isNull());
    EXPECT_NE(after, before) << "the drawn picture replaces the screenshot";
}

TEST_F(PictureStepTest, CompleteGoesBackToAComposerOnTheStackAndBackClosesTheStep)
{
    // A composer below: complete returns to it instead of pushing another.
    auto *composer = new WBShareIndexViewController;
    nav()->pushViewController(composer, false);
    WBEditImageViewController *step = openStep();
    ASSERT_NE(step, nullptr);
    const int depth = int(nav()->viewControllers().size());
    step->complete();
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), composer);
    EXPECT_LT(int(nav()->viewControllers().size()), depth);

    step = openStep();
    ASSERT_NE(step, nullptr);
    QPointer<WBEditImageViewController> guard(step);
    step->back();
    nav()->finishTransition();
    EXPECT_EQ(topName(), QStringLiteral("share_test::KeyHost"));
}

} // namespace
