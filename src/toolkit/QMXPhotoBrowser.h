#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class MWPhoto;
class QMXZoomingImageView;
class QPushButton;
namespace ui {
class ActionSheet;
class PageControl;
}

// The full-screen photo browser: one page per photo, swiped sideways with a drag, each picture
// zoomable (double click, Ctrl+wheel); the photo on show and its neighbours are loaded, the others
// let go. The caption and the page dots sit at the bottom.
//
// With tapToClose a tap (a press and release without a drag, not the first half of a double
// click) closes it, and a long press offers "保存到手机" (through the photo library service),
// "复制到剪切板" and "取消" for the photo on show. Closing reports the photo shown last and its
// index (closedOnPhoto) before dismissed().
// With the action button shown, a bar along the bottom holds a back key (leaving the browser, as
// Escape does) and the action key, whose sheet offers the edit entry when that is shown; picking it
// reports editRequested() with the page on show. Without it the browser looks as it always did.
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

    static inline const QString EditTitle = QStringLiteral("编辑");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static constexpr int ToolBarHeight = 44;

    void setDisplayActionButton(bool display);
    bool displayActionButton() const { return m_displayActionButton; }
    void setDisplayEditButton(bool display) { m_displayEditButton = display; }
    bool displayEditButton() const { return m_displayEditButton; }
    QWidget *toolBar() const { return m_toolBar; }
    QPushButton *actionButton() const { return m_actionButton; }
    QPushButton *backButton() const { return m_backButton; }
    // The action key's sheet while it shows.
    ui::ActionSheet *actionSheet() const;
    void actionButtonPressed();

    // A drag farther than this (points) turns the page.
    static constexpr int SwipeDistance = 50;
    // A press that moves less than this (points) is a tap or a long press.
    static constexpr int TapSlop = 10;
    static constexpr int LongPressMs = 800;

    void setTapToClose(bool on) { m_tapToClose = on; }
    bool tapToClose() const { return m_tapToClose; }
    // The long press's sheet, and what its two buttons do.
    void showActionSheet();
    void saveCurrentPhoto();
    void copyCurrentPhoto();

signals:
    void dismissed();
    // The photo shown last (its picture, null when it never loaded) and its index.
    void closedOnPhoto(const QImage &image, int index);
    // The edit entry of the action sheet, with the index of the page on show.
    void editRequested(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPages();
    void loadAround(int index);
    void refreshPage(int index);

    QList<QPointer<MWPhoto>> m_photos;
    QList<QMXZoomingImageView *> m_pages;
    ui::PageControl *m_pageControl = nullptr;
    QLabel *m_caption = nullptr;
    QWidget *m_toolBar = nullptr;
    QPushButton *m_actionButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QPointer<ui::ActionSheet> m_actionSheet;
    bool m_displayActionButton = false;
    bool m_displayEditButton = false;
    int m_current = 0;
    double m_dragDx = 0;
    QPointF m_pressPos;
    bool m_pressed = false;
    bool m_tapToClose = false;
    bool m_longPressed = false;
    bool m_dismissing = false;
    QTimer m_longPress;
    QTimer m_tapClose;
};
