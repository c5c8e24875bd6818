#pragma once

#include "core/QMXBaseViewController.h"
#include "platform/ScrollView.h"

#include <QStringList>
#include <QVariant>

namespace ui {
class PageControl;
}

// The design pictures of components to come: full-width pages of 320 with a page control. The
// page shown follows the same rule as the component pictures' pager (the page whose middle the
// offset has passed).
class AppMoreViewController : public QMXBaseViewController, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageWidth = 320;
    static constexpr int kPageControlHeight = 24;

    explicit AppMoreViewController(QWidget *parent = nullptr);
    ~AppMoreViewController() override;

    void viewDidLoad() override;

    const QStringList &imageArray() const { return m_imageArray; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::PageControl *pageControl() const { return m_pageControl; }

    void requestImages();
    void appPageControlValueChanged(int page);
    void gobackPressed();

    void scrollViewDidScroll(ui::ScrollView *scrollView) override;

private:
    void imagesFinished(const QVariant &reply);
    void layoutPictures();

    QStringList m_imageArray;
    ui::ScrollView *m_scrollView = nullptr;
    ui::PageControl *m_pageControl = nullptr;
};
