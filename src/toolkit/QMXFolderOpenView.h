#pragma once

// Opens a panel inside a view the way a folder opens: the view is cut at a point's height, and the
// part below the cut (direction Down) or above it (Up) slides away by the panel's height to
// uncover the panel laid in the gap. A tap on the part that stayed closes the folder again: the
// part slides back and the panel leaves the view (it goes back to the parent it had, hidden).
// While open, the view's picture stands in for it, so nothing under the folder reacts to touches.
//
//     QMXFolderOpenView::openFolderAtPoint(QPoint(140, 69), m_bottomView, view(), QMXFolderOpenView::Down);
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

class QMXFolderOpenView : public QWidget {
    Q_OBJECT
public:
    enum Direction { Up = 0, Down = 1 };
    static constexpr double SlideSeconds = 0.3;

    // Opens `panel` in `baseView` at `point` (baseView's coordinates; only its y is used). `closed`
    // runs when the folder has closed. Answers the folder, a child of baseView that deletes itself
    // once closed.
    static QMXFolderOpenView *openFolderAtPoint(const QPoint &point, QWidget *panel, QWidget *baseView, int direction,
                                                std::function<void()> closed = {});

    void close();
    bool isOpen() const { return m_open; }
    QWidget *panel() const { return m_panel; }
    // The still part a tap closes, and the part that slides.
    QLabel *stillPart() const { return m_still; }
    QLabel *slidingPart() const { return m_sliding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMXFolderOpenView(QWidget *baseView);

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_panelParent;
    QRect m_panelFrame;
    QLabel *m_still = nullptr;
    QLabel *m_sliding = nullptr;
    QRect m_slidingRest;
    bool m_open = false;
    std::function<void()> m_closed;
};
