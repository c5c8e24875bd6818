/*
 * Builds a paged face panel whose grid is worked out from the size of its frame. The constructor
 * places the scroll view above the page control, lets fit() choose the columns, rows and gaps,
 * turns them into one rectangle per face with layoutFaces(), and gives the result to buildFaces()
 * of the base class. That order matters, since fit() measures the scroll view. Tapped faces come
 * back through faceText() and go on to the delegate, if there is one.
 */
#include "share/WBFaceAutoAdaptView.h"

#include "platform/PageControl.h"
#include "platform/Palette.h"

WBFaceAutoAdaptView::WBFaceAutoAdaptView(const QRect &frame, WBFaceAutoAdaptViewDelegate *delegate,
                                         const SinaFaceList &faces, QWidget *parent)
    : WBFaceGridView(faces, parent), m_delegate(delegate)
{
    setGeometry(frame);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("wbFaceAutoAdaptView"));
    setStyleSheet(
        QStringLiteral("#wbFaceAutoAdaptView{background:%1;}").arg(ui::colors::css(ui::colors::panelBackground)));
    m_allView = new QWidget(this);
    m_allView->setGeometry(0, 0, frame.width(), frame.height());
    const int scrollHeight = qMax(0, frame.height() - PageControlHeight);
    m_scroll = new ui::ScrollView(m_allView);
    m_scroll->setGeometry(0, 0, frame.width(), scrollHeight);
    m_pageControl = new ui::PageControl(m_allView);
    m_pageControl->setGeometry(0, scrollHeight, frame.width(), PageControlHeight);
    m_pageControl->setPageIndicatorTintColor(ui::colors::checkOffBorder);
    m_pageControl->setCurrentPageIndicatorTintColor(ui::colors::textSubdued);
    m_fit = fit(m_scroll->width(), m_scroll->height());
    buildFaces(layoutFaces(faceCount(), m_fit, width()));
}

// Counts whole cells of face plus gap, then drops a column if the rest cannot hold the closing
// gap. Were FaceSize 30, a width of 300 would hold 6 cells with nothing left, so 5 remain, with
// gaps of (300 - 150) / 6 = 25.
WBFaceAutoAdaptView::Fit WBFaceAutoAdaptView::fit(int scrollWidth, int scrollHeight, int distance)
{
    Fit f;
    const int cell = distance + FaceSize;
    f.facesPerRow = scrollWidth / cell;
    if (scrollWidth - f.facesPerRow * cell < distance)
        --f.facesPerRow;
    f.rows = scrollHeight / cell;
    // A panel too small for one face has none (and no division by zero below).
    if (f.facesPerRow <= 0 || f.rows <= 0)
        return Fit{0, 0, distance, distance};
    f.horizontalDistance = (scrollWidth - FaceSize * f.facesPerRow) / (f.facesPerRow + 1);
    f.verticalDistance = (scrollHeight - FaceSize * f.rows) / (f.rows + 1);
    return f;
}

WBFaceGridView::Layout WBFaceAutoAdaptView::layoutFaces(int count, const Fit &f, int viewWidth)
{
    Layout layout;
    const int perPage = f.facesPerRow * f.rows;
    if (perPage <= 0 || count <= 0)
        return layout;
    layout.pages = (count + perPage - 1) / perPage;
    const int hStep = f.horizontalDistance + FaceSize;
    const int vStep = f.verticalDistance + FaceSize;
    layout.contentSize = QSize(viewWidth * layout.pages, f.rows * vStep + f.verticalDistance);
    layout.frames.reserve(count);
    // Faces fill a row, then the next row, then the next page. With 6 a row and 2 rows, index 14
    // lands on page 1, row (14 / 6) % 2 = 0, column 2; 45 faces need 4 pages.
    for (int i = 0; i < count; ++i)
        layout.frames.append(QRect(f.horizontalDistance + hStep * (i % f.facesPerRow) + (i / perPage) * viewWidth,
                                   f.verticalDistance + ((i / f.facesPerRow) % f.rows) * vStep, FaceSize, FaceSize));
    return layout;
}

int WBFaceAutoAdaptView::pageWidth() const { return m_scroll ? m_scroll->width() : 0; }

void WBFaceAutoAdaptView::faceText(const QString &text)
{
    if (m_delegate)
        m_delegate->WBFaceAutoAdaptAddFaceForText(text);
}
