/*
 * Shows numbered face buttons on a paged scroll view, with a magnifying glass over the face being
 * pressed. A subclass creates the scroll view and page control, computes a layout and calls
 * buildFaces(); it also supplies the page width and receives the chosen text in faceText(). Scroll
 * view and page control keep each other in step through pageChanged() and scrollViewDidScroll().
 * Presses take two paths: the event filter drives the glass, while the button's own click selects
 * the face.
 */
#include "share/WBFaceGridView.h"

#include "platform/Bundle.h"
#include "platform/PageControl.h"
#include "platform/View.h"
#include "share/ShareResources.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

WBFaceGridView::WBFaceGridView(const SinaFaceList &faces, QWidget *parent) : QWidget(parent), m_faces(faces)
{
    initShareResources();
}

WBFaceGridView::~WBFaceGridView()
{
    // The child scroll view is deleted later, by the QWidget destructor, when this part of the
    // object is already gone; it must not call back then.
    if (m_scroll)
        m_scroll->setDelegate(nullptr);
}

// Needs m_scroll and m_pageControl to exist, and is meant to run once: another run would append
// further buttons and connect pageChanged again.
void WBFaceGridView::buildFaces(const Layout &layout)
{
    m_layout = layout;
    m_scroll->setContentSize(layout.contentSize);
    m_scroll->setPagingEnabled(true);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setDelegate(this);
    m_pageControl->setNumberOfPages(layout.pages);
    m_pageControl->setCurrentPage(0);
    connect(m_pageControl, &ui::PageControl::valueChanged, this, &WBFaceGridView::pageChanged);
    for (int i = 0; i < layout.frames.size(); ++i) {
        // Face numbers start at 1 and list positions at 0; faceButton() reverses this with number
        // - 1.
        const int number = i + 1;
        auto *button = new QPushButton(m_scroll->contentView());
        button->setGeometry(layout.frames.at(i));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        button->setIconSize(QSize(FaceSize, FaceSize));
        // A face the list lacks keeps a blank button.
        if (!m_faces.text(number).isEmpty() && platform::Bundle::hasImage(SinaFaceList::pictureName(number)))
            button->setIcon(platform::Bundle::image(SinaFaceList::pictureName(number), QSize(FaceSize, FaceSize)));
        ui::setTag(button, number);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, number] { faceSelected(number); });
        m_buttons.append(button);
    }
}

QPushButton *WBFaceGridView::faceButton(int number) const
{
    return number >= 1 && number <= m_buttons.size() ? m_buttons.at(number - 1) : nullptr;
}

void WBFaceGridView::pageChanged(int page)
{
    m_scroll->setContentOffset(QPointF(page * pageWidth(), 0), true);
}

void WBFaceGridView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    const int width = pageWidth();
    // The division is cut to a whole page, so at a width of 320 an offset of 300 is still page 0
    // and 320 is page 1. A width of 0 is skipped to avoid dividing by it.
    if (width > 0)
        m_pageControl->setCurrentPage(int(scrollView->contentOffset().x() / width));
}

void WBFaceGridView::faceSelected(int number)
{
    if (number < 1 || number > m_buttons.size())
        return;
    // A blank button can still be clicked, but its text is empty and nothing is passed on.
    const QString text = m_faces.text(number);
    if (!text.isEmpty())
        faceText(text);
}

// ---- the magnifier --------------------------------------------------------------------------------

QWidget *WBFaceGridView::magnifierHost() const
{
    // The view holding the panel, so that the glass can stand above the panel's top row; a panel
    // on its own carries it itself.
    return parentWidget() ? parentWidget() : const_cast<WBFaceGridView *>(this);
}

// The glass is made on first use, then only moved and shown again. It does not set the face
// picture; faceTouchDown does.
void WBFaceGridView::showMagnifier(QPushButton *button)
{
    QWidget *host = magnifierHost();
    if (!m_magnifier) {
        auto *glass = new QLabel(host);
        glass->setPixmap(platform::Bundle::image(QStringLiteral("sina_face_glass.png"),
                                                 QSize(MagnifierWidth, MagnifierHeight)));
        glass->setScaledContents(true);
        glass->resize(MagnifierWidth, MagnifierHeight);
        // Keeps the glass from taking mouse events meant for the widgets beneath it.
        glass->setAttribute(Qt::WA_TransparentForMouseEvents);
        ui::setTag(glass, MagnifierTag);
        m_magnifierFace = new QLabel(glass);
        m_magnifierFace->setGeometry(10, 10, FaceSize, FaceSize);
        m_magnifierFace->setScaledContents(true);
        ui::setTag(m_magnifierFace, MagnifierFaceTag);
        m_magnifier = glass;
    }
    const QPoint centre = button->mapTo(host, button->rect().center());
    // Stands the glass above the finger: a button centred at (100, 200) puts its top left corner
    // at (73, 120).
    m_magnifier->move(centre.x() - 27, centre.y() - 80);
    m_magnifier->raise();
    m_magnifier->show();
}

void WBFaceGridView::faceTouchDown(QPushButton *button)
{
    showMagnifier(button);
    if (m_magnifierFace)
        m_magnifierFace->setPixmap(button->icon().pixmap(QSize(FaceSize, FaceSize)));
}

// Coming back inside needs no new face picture, as the moves belong to the button that was pressed
// first.
void WBFaceGridView::faceTouchInside(QPushButton *button, bool inside)
{
    if (inside)
        showMagnifier(button);
    else
        faceTouchEnd();
}

void WBFaceGridView::faceTouchEnd()
{
    if (m_magnifier)
        m_magnifier->hide();
}

bool WBFaceGridView::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QPushButton *>(watched);
    if (!button || !m_buttons.contains(button))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            faceTouchDown(button);
        break;
    case QEvent::MouseMove:
        // Qt keeps sending moves to the pressed button after the pointer leaves it, so its
        // rectangle decides whether the glass shows.
        if (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)
            faceTouchInside(button, button->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()));
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchCancel:
    // A button hidden during a press may get no release, so hiding must put the glass away too.
    case QEvent::Hide:
        faceTouchEnd();
        break;
    default:
        break;
    }
    // The base filter does not consume the event, so the button still handles it and emits
    // clicked.
    return QWidget::eventFilter(watched, event);
}
