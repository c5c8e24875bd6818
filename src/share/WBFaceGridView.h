#pragma once

#include "platform/ScrollView.h"
#include "share/SinaFaceList.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QPushButton;

namespace ui {
class PageControl;
}

// What the two face panels share: a paged scroll view of 35 x 35 face buttons (tag = face number)
// with a page control, the magnifier over the touched face, and handing the chosen face's text on.
// The panels differ only in where the faces go (layoutFaces()) and how wide a page is.
//
// The magnifier (tag 99999, "sina_face_glass.png" 55 x 80, the face 35 x 35 at (10, 10), tag 99998)
// is made at the first touch in the view holding the panel and stays there, hidden between touches.
// It shows while a finger is down on a face (pressed, dragged inside or back in) and hides when the
// finger leaves, lifts or the touch is cancelled.
class WBFaceGridView : public QWidget, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int FaceSize = 35;
    static constexpr int MagnifierTag = 99999;
    static constexpr int MagnifierFaceTag = 99998;
    static constexpr int MagnifierWidth = 55;
    static constexpr int MagnifierHeight = 80;

    // Where the faces go: one frame per face in the scroll view's content, the page count and the
    // content size.
    struct Layout {
        QList<QRect> frames;
        int pages = 0;
        QSize contentSize;
    };

    ~WBFaceGridView() override;

    const SinaFaceList &faces() const { return m_faces; }
    int faceCount() const { return m_faces.count(); }
    int pageCount() const { return m_layout.pages; }
    ui::ScrollView *faceScrollView() const { return m_scroll; }
    ui::PageControl *facePageControl() const { return m_pageControl; }
    QPushButton *faceButton(int number) const;
    // The magnifier, once a face was touched.
    QWidget *magnifier() const { return m_magnifier.data(); }

    // The page control was changed: the faces scroll there, animated.
    void pageChanged(int page);
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;

    // A face button's touch, as the button reports it.
    void faceTouchDown(QPushButton *button);
    void faceTouchInside(QPushButton *button, bool inside);
    void faceTouchEnd();
    void faceSelected(int number);

protected:
    WBFaceGridView(const SinaFaceList &faces, QWidget *parent);
    // Builds the buttons for `layout` (once).
    void buildFaces(const Layout &layout);
    // The width of one page of the scroll view.
    virtual int pageWidth() const = 0;
    // Hands a face's text to the panel's delegate.
    virtual void faceText(const QString &text) = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ui::ScrollView *m_scroll = nullptr;
    ui::PageControl *m_pageControl = nullptr;

private:
    QWidget *magnifierHost() const;
    void showMagnifier(QPushButton *button);

    SinaFaceList m_faces;
    Layout m_layout;
    QList<QPushButton *> m_buttons;
    QPointer<QWidget> m_magnifier;
    QLabel *m_magnifierFace = nullptr;
};
