#pragma once

#include "platform/Palette.h"

#include <QColor>
#include <QWidget>

namespace ui {

// A row of dots, one per page, the current one brighter. A tap on the left half of the control
// goes one page back, on the right half one page on; either emits valueChanged.
class PageControl : public QWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    // Clamped to the pages; setting it does not emit valueChanged (only taps do).
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    // With one page (or none) nothing is drawn and taps do nothing.
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);

    QColor pageIndicatorTintColor() const { return m_dotColor; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentDotColor; }
    void setCurrentPageIndicatorTintColor(const QColor &color);

    // The smallest size that shows `pages` dots.
    static QSize sizeForNumberOfPages(int pages);
    QSize sizeHint() const override;

    // Where the dot of `page` is drawn (its centre), in the control's coordinates.
    QPointF dotCenter(int page) const;

    static constexpr qreal dotDiameter = 7;
    static constexpr qreal dotSpacing = 9;

signals:
    void valueChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool isHiddenForSinglePage() const { return m_hidesForSinglePage && m_numberOfPages <= 1; }

    int m_numberOfPages = 0;
    int m_currentPage = 0;
    bool m_hidesForSinglePage = false;
    bool m_pressed = false;
    QColor m_dotColor = ui::colors::pageDot;
    QColor m_currentDotColor = ui::colors::pageDotCurrent;
};

} // namespace ui
