/*
 * Shows panels side by side in a paging scroll view and tells the delegate which one is in view
 * and how the introduction ended. Scrolling only adjusts the fade; once the scroll view comes to
 * rest, settle rounds the offset to a page and calls either panelChanged or finish. The skip
 * button goes straight to finish. m_finished is set once and not cleared here, and it blocks later
 * panel changes, fades and a second finish.
 */
#include "account/IntroductionView.h"

#include "account/IntroductionPanel.h"
#include "platform/Animation.h"
#include "platform/Palette.h"

#include <QPainter>
#include <QPushButton>

#include <cmath>

IntroductionView::IntroductionView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("introductionScrollView"));
    m_scrollView->setGeometry(rect());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBounces(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(this);

    m_skipButton = new QPushButton(QStringLiteral("跳过"), this);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_skipButton->setCursor(Qt::PointingHandCursor);
    // At a width of 320 the button runs from x 236 to 306, leaving 14 free at the right edge.
    m_skipButton->setGeometry(width() - 84, height() - SkipBand, 70, SkipButtonHeight);
    m_skipButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                       " border-radius: 16px; font-size: 14px; }"
                       "QPushButton:pressed { color: %2; border-color: %2; }")
            .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::textPressedOnDark)));
    connect(m_skipButton, &QPushButton::clicked, this, &IntroductionView::didPressSkipButton);
}

IntroductionView::~IntroductionView()
{
    // The scroll view is a child and is deleted after this destructor has run, so it must not keep
    // a delegate that is already gone.
    m_scrollView->setDelegate(nullptr);
}

void IntroductionView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void IntroductionView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

// Panels destroyed in the meantime are left out here but keep their slot in m_panels, so a
// position in this list can differ from the panel index.
QList<IntroductionPanel *> IntroductionView::panels() const
{
    QList<IntroductionPanel *> out;
    for (const auto &panel : m_panels)
        if (panel)
            out << panel.data();
    return out;
}

void IntroductionView::buildIntroductionWithPanels(const QList<IntroductionPanel *> &panels)
{
    const int w = width();
    const int h = height();
    QWidget *content = m_scrollView->contentView();
    int i = 0;
    for (IntroductionPanel *panel : panels) {
        if (!panel)
            continue;
        panel->setParent(content);
        panel->move(i * w, 0);
        panel->show();
        m_panels << panel;
        // Counts only real panels, so a null entry leaves no blank page and the page number
        // matches the index in m_panels.
        ++i;
    }
    // One empty page past the last panel: swiping onto it ends the introduction.
    m_scrollView->setContentSize(QSizeF(qreal(i + 1) * w, h));
    m_scrollView->setContentOffset(QPointF(0, 0));
    m_skipButton->raise();
    // Set to 0 before panelChanged(0), which then sees no change of index and sends the first
    // panel an appearance without a disappearance.
    m_currentPanelIndex = 0;
    if (!m_panels.isEmpty())
        panelChanged(0);
}

void IntroductionView::changeToPanelAtIndex(int index)
{
    // The empty last page is out of range too, so this call cannot end the introduction.
    if (index < 0 || index >= m_panels.size())
        return;
    // An animated move settles when scrollViewDidEndScrollingAnimation arrives; without animation,
    // settle is called directly below.
    m_scrollView->setContentOffset(QPointF(qreal(index) * width(), 0), ui::animationsEnabled());
    if (!ui::animationsEnabled())
        settle();
}

void IntroductionView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Sliding towards the empty page lets what lies below show through.
    const double x = scrollView->contentOffset().x() / std::max(1, width());
    // With three panels of width 320, last is 2. An offset of 640 gives x = 2 and full opacity;
    // 800 gives x = 2.5 and an alpha of 0.5.
    const double last = double(m_panels.size()) - 1.0;
    if (!m_finished && x > last)
        ui::setAlpha(this, std::clamp(1.0 - (x - last), 0.0, 1.0));
    else if (!m_finished)
        ui::setAlpha(this, 1.0);
}

void IntroductionView::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    settle();
}

void IntroductionView::scrollViewDidEndScrollingAnimation(ui::ScrollView *)
{
    settle();
}

void IntroductionView::settle()
{
    // Rounding absorbs an offset slightly off the page edge: 950 / 320 is 2.97, so page 3, which
    // with three panels is the empty one and ends the introduction. The max avoids dividing by a
    // zero width.
    const int index = int(std::lround(m_scrollView->contentOffset().x() / std::max(1, width())));
    if (index >= m_panels.size()) {
        finish(IntroductionViewDelegate::FinishType::Finished);
        return;
    }
    if (index != m_currentPanelIndex)
        panelChanged(index);
}

void IntroductionView::panelChanged(int index)
{
    if (m_finished)
        return;
    // The old panel hears that it left before the new one hears that it appeared, and the delegate
    // is told last. A panel destroyed meanwhile reads as null and is passed over.
    if (index != m_currentPanelIndex && m_currentPanelIndex < m_panels.size())
        if (IntroductionPanel *before = m_panels.at(m_currentPanelIndex))
            before->panelDidDisappear();
    m_currentPanelIndex = index;
    IntroductionPanel *panel = m_panels.at(index);
    if (panel)
        panel->panelDidAppear();
    if (m_delegate)
        m_delegate->introductionDidChangeToPanel(panel, index);
}

void IntroductionView::didPressSkipButton()
{
    finish(IntroductionViewDelegate::FinishType::Skipped);
}

void IntroductionView::finish(IntroductionViewDelegate::FinishType type)
{
    // A skip pressed during the closing swipe, or the reverse, gets no further, so the delegate
    // hears of one ending only, with the type that came first.
    if (m_finished)
        return;
    m_finished = true;
    QPointer<IntroductionView> self(this);
    // The view is hidden after the fade because a fully transparent widget would still cover what
    // lies below and take its clicks. The delegate is told without waiting for that completion
    // callback.
    ui::animate(FadeOutSeconds, [this] { ui::setAlpha(this, 0.0); },
                [self](bool) {
                    if (self)
                        self->hide();
                });
    if (m_delegate)
        m_delegate->introductionDidFinish(this, type);
}
