/*
 * Draws two picture buttons and reports their use to a delegate. A press on the 50:50 runs through
 * halfToolCanUse(false), which changes flag and picture and then reports type 0; a press on the
 * skip reports type 1 directly. The owner drives the rest: it lifts or lowers the cover, marks the
 * skip as spent and may make the 50:50 available again.
 */
#include "quiz/RuzevodovirToolView.h"

#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"

#include <QPushButton>

namespace {

QPushButton *makeToolButton(QWidget *parent, const QRect &frame, QuizImageView **image, const QString &picture)
{
    auto *button = new QPushButton(parent);
    button->setGeometry(frame);
    button->setFlat(true);
    // The cover only stops the mouse; without focus the button cannot be pressed from the keyboard
    // beneath it either.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none}"));
    *image = new QuizImageView(button);
    (*image)->setGeometry(button->rect());
    (*image)->setImage(picture);
    return button;
}

} // namespace

RuzevodovirToolView::RuzevodovirToolView(QWidget *parent) : QWidget(parent)
{
    setGeometry(0, 0, 320, Height);
    m_halfBtn = makeToolButton(this, QRect(70, 5, 80, 40), &m_halfImage, QStringLiteral("ruzevodovir_unuse50"));
    m_skipBtn = makeToolButton(this, QRect(170, 5, 80, 40), &m_skipImage, QStringLiteral("ruzevodovir_skip"));
    m_halfBtn->setAccessibleName(QStringLiteral("50:50"));
    m_skipBtn->setAccessibleName(QStringLiteral("跳过"));
    QObject::connect(m_halfBtn, &QPushButton::clicked, this, [this] { halfBtnPressed(); });
    QObject::connect(m_skipBtn, &QPushButton::clicked, this, [this] { skipBtnPressed(); });
    m_maskView = new QWidget(this);
    m_maskView->setGeometry(rect());
    m_maskView->setAttribute(Qt::WA_StyledBackground);
    m_maskView->setStyleSheet(QStringLiteral("background:%1").arg(ui::colors::css(quiz::colors::cover)));
    // Above both buttons and not hidden, so the tools start covered until toolCanTouch(true).
    m_maskView->raise();
}

QString RuzevodovirToolView::halfPicture() const
{
    return m_halfImage->imageName();
}

QString RuzevodovirToolView::skipPicture() const
{
    return m_skipImage->imageName();
}

void RuzevodovirToolView::halfBtnPressed()
{
    // A second press after the 50:50 is spent is dropped here, so one use is reported once.
    if (m_halfBtnEnable)
        halfToolCanUse(false);
}

void RuzevodovirToolView::halfToolCanUse(bool canUse)
{
    // Flag and picture are set before the delegate is called, so it already finds the tool spent.
    // Passing true reports nothing.
    m_halfBtnEnable = canUse;
    m_halfImage->setImage(canUse ? QStringLiteral("ruzevodovir_unuse50") : QStringLiteral("ruzevodovir_use50"));
    if (!canUse && m_delegate)
        m_delegate->MToolViewTypeSelect(0);
}

void RuzevodovirToolView::skipBtnPressed()
{
    // The skip's flag and picture stay as they are; only skipToolCanNotUse changes them.
    if (m_delegate)
        m_delegate->MToolViewTypeSelect(1);
}

void RuzevodovirToolView::skipToolCanNotUse()
{
    if (!m_skipBtnEnable)
        return;
    m_skipBtnEnable = false;
    m_skipImage->setImage(QStringLiteral("ruzevodovir_useskip"));
}

void RuzevodovirToolView::toolCanTouch(bool canTouch)
{
    m_maskView->setVisible(!canTouch);
    if (!canTouch)
        m_maskView->raise();
}

void RuzevodovirToolView::setIsSingleMode(bool single)
{
    m_isSingleMode = single;
    if (single) {
        m_skipBtn->hide();
        // Centres the button in the 320 wide view: 160 - 80 / 2 gives x = 120.
        m_halfBtn->move(160 - m_halfBtn->width() / 2, m_halfBtn->y());
    }
}
