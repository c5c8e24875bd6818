/*
 * Shows one key of the quiz home and folds or unfolds it around a remembered full frame. The owner
 * calls setFullFrame, then fold, and later show, which animates back to that frame.
 */
#include "quiz/RuzevodovirIndexBtnView.h"

#include "quiz/QuizChrome.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"

#include <QPushButton>

RuzevodovirIndexBtnView::RuzevodovirIndexBtnView(QWidget *parent)
    : QMXBaseView(QRect(0, 0, Width, Height), parent), m_full(0, 0, Width, Height)
{
    m_btn = new QPushButton(this);
    m_btn->setObjectName(QStringLiteral("btn"));
    // Centred in the view: 60 + 200 + 60 = 320.
    m_btn->setGeometry(60, 0, 200, Height);
    m_btn->setFont(ui::systemFont(20, true));
    m_btn->setFocusPolicy(Qt::NoFocus);
    m_btn->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;border:2px solid rgba(255,255,255,200);border-radius:12px;"
        // A deep orange, so that the white title reads at 4.5:1 and more over the whole gradient.
        "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #b85c0a,stop:1 #a04e05)}"
        "QPushButton:pressed{background:#8a4204}"));
}

void RuzevodovirIndexBtnView::setBtnTitle(const QString &title)
{
    m_btn->setText(title);
}

void RuzevodovirIndexBtnView::setFullFrame(const QRect &frame)
{
    m_full = frame;
    setGeometry(frame);
}

void RuzevodovirIndexBtnView::fold()
{
    quizchrome::setFolded(this, m_full, true);
}

// Hides QWidget's show(), which is not virtual, so the unfolding runs only when called through
// this type.
void RuzevodovirIndexBtnView::show()
{
    QWidget::show();
    ui::animate(ShowSeconds, [this] { quizchrome::setFolded(this, m_full, false); });
}
