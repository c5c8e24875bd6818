#pragma once

#include "home/AppInfoPicItem.h"
#include "platform/ScrollView.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace ui {
class PageControl;
}
class QMXImageAndDownFile;

// Receives the picture pager's scrolls; each method is optional (the defaults do nothing).
class AppInfoPicViewDelegate {
public:
    virtual ~AppInfoPicViewDelegate() = default;
    virtual void appInfoPicViewScrollViewDidScroll(ui::ScrollView *) {}
    virtual void appInfoPicViewScrollViewDidEndDecelerating(ui::ScrollView *) {}
};

// The pager of a component's pictures on its detail screen: one 240 x 360 shadowed picture per
// page of 320, a page control below, on a light grey ground. A reused cell sets new pictures with
// setPicFrame(), which reuses the picture views by their tag (400 + page). When a drag begins the
// pager first snaps back to the current page, so a drag always starts from a whole page.
class AppInfoPicView : public QWidget, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageWidth = 320;
    static constexpr int kPictureTag = 400;

    AppInfoPicView(const QRect &frame, const QList<AppInfoPicItem> &picArray, QWidget *parent = nullptr);
    ~AppInfoPicView() override;

    void setPicFrame(const QRect &frame, const QList<AppInfoPicItem> &picArray);
    void setDelegate(AppInfoPicViewDelegate *delegate) { m_delegate = delegate; }

    // The page shown at a horizontal offset: the page whose middle the offset has passed.
    static int pageForOffset(double offsetX, double pageWidth);

    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::PageControl *pageControl() const { return m_pageControl; }
    QMXImageAndDownFile *pictureView(int index) const;

    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;

private:
    void showPictures(const QList<AppInfoPicItem> &picArray);

    ui::ScrollView *m_scrollView = nullptr;
    ui::PageControl *m_pageControl = nullptr;
    AppInfoPicViewDelegate *m_delegate = nullptr; // not owned
};
