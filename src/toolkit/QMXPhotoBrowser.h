#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

class MWPhoto;
class QMXZoomingImageView;
namespace ui {
class PageControl;
}

// The full-screen photo browser: one page per photo, swiped sideways with a drag, each picture
// zoomable (double click, Ctrl+wheel); the photo on show and its neighbours are loaded, the others
// let go. The caption and the page dots sit at the bottom.
class QMXPhotoBrowser : public QWidget {
    Q_OBJECT
public:
    // The browser takes the photos as its children.
    explicit QMXPhotoBrowser(const QList<MWPhoto *> &photos, QWidget *parent = nullptr);
    ~QMXPhotoBrowser() override;

    // Covers `window` (the top-level widget) and shows the photo at `index`.
    void showInWindow(QWidget *window, int index = 0);
    void dismiss();

    int currentPageIndex() const { return m_current; }
    void setCurrentPageIndex(int index);
    int numberOfPhotos() const { return int(m_photos.size()); }
    MWPhoto *photoAtIndex(int index) const;
    QMXZoomingImageView *pageAtIndex(int index) const;
    QLabel *captionLabel() const { return m_caption; }

    // A drag farther than this (points) turns the page.
    static constexpr int SwipeDistance = 50;

signals:
    void dismissed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutPages();
    void loadAround(int index);
    void refreshPage(int index);

    QList<QPointer<MWPhoto>> m_photos;
    QList<QMXZoomingImageView *> m_pages;
    ui::PageControl *m_pageControl = nullptr;
    QLabel *m_caption = nullptr;
    int m_current = 0;
    double m_dragDx = 0;
    QPointF m_pressPos;
    bool m_pressed = false;
};
