/*
 * Lays the panel's faces out in pages of 28 and passes a chosen face's text to the delegate, if
 * one is set. The constructor makes just the scroll area and the page control; the face buttons
 * come with initialization(), whose repeated calls do nothing.
 */
#include "share/WBFaceView.h"

#include "platform/PageControl.h"
#include "platform/Palette.h"

WBFaceView::WBFaceView(const SinaFaceList &faces, QWidget *parent) : WBFaceGridView(faces, parent)
{
    resize(PageWidth, PanelHeight);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("wbFaceView"));
    setStyleSheet(QStringLiteral("#wbFaceView{background:%1;}").arg(ui::colors::css(ui::colors::panelBackground)));
    m_scroll = new ui::ScrollView(this);
    m_scroll->setGeometry(0, 0, PageWidth, ScrollHeight);
    m_pageControl = new ui::PageControl(this);
    m_pageControl->setGeometry(0, ScrollHeight, PageWidth, PageControlHeight);
    m_pageControl->setPageIndicatorTintColor(ui::colors::checkOffBorder);
    m_pageControl->setCurrentPageIndicatorTintColor(ui::colors::textSubdued);
}

WBFaceGridView::Layout WBFaceView::layoutFaces(int count)
{
    Layout layout;
    // Rounds up: 28 faces give 1 page, 29 give 2; zero or a negative count gives none.
    layout.pages = (qMax(0, count) + FacesPerPage - 1) / FacesPerPage;
    layout.contentSize = QSize(layout.pages * PageWidth, PageHeight);
    layout.frames.reserve(qMax(0, count));
    // Face 30 is column 2, row 0 of page 1: x = 86 + 320 + 15 = 421, y = 14.
    for (int i = 0; i < count; ++i)
        layout.frames.append(QRect((i % 7) * 43 + (i / FacesPerPage) * PageWidth + 15, ((i % FacesPerPage) / 7) * 43 + 14,
                                   FaceSize, FaceSize));
    return layout;
}

void WBFaceView::initialization()
{
    if (m_initialized)
        return;
    m_initialized = true;
    buildFaces(layoutFaces(faceCount()));
}

void WBFaceView::faceText(const QString &text)
{
    if (m_delegate)
        m_delegate->WBFVAddFaceToTextField(text);
}
