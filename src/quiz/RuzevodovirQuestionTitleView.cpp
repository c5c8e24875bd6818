/*
 * Shows a numbered question and works out how tall the view must be for it. The text is measured
 * with font metrics and put on the label at once, while the view's own frame is only computed: the
 * constructor applies it directly, and updateQuestion() returns it and animates towards it for
 * type 3. Two background pictures take turns at the flip, and resizeEvent() leaves the turning one
 * alone until its flip ends.
 */
#include "quiz/RuzevodovirQuestionTitleView.h"

#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/LineBreaks.h"
#include "platform/Transition.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

namespace {

const QString kTitleBackground = QStringLiteral("ruzevodovir_question_bg");

QuizImageView *makeTitleBackground(QWidget *parent)
{
    auto *bg = new QuizImageView(parent);
    bg->setImage(kTitleBackground, 300, 50);
    bg->setGeometry(parent->rect());
    bg->lower();
    return bg;
}

} // namespace

RuzevodovirQuestionTitleView::RuzevodovirQuestionTitleView(const QString &question, qint64 index, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(0, 0, 320, 50);
    m_bgImageView1 = makeTitleBackground(this);
    m_bgImageView2 = makeTitleBackground(this);
    m_label = new QLabel(this);
    m_label->setGeometry(10, 5, width() - 10, height() - 10);
    m_label->setWordWrap(true);
    m_label->setFont(ui::systemFont(16));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(ui::colors::css(quiz::colors::text)));
    setQuestionString(question, index);
    setGeometry(setQuestionLabelGetViewRect());
}

void RuzevodovirQuestionTitleView::setQuestionString(const QString &question, qint64 index)
{
    // Positions count from 0, so index 0 reads "1.". The question is filled in last, which keeps a
    // "%1" inside its own text as written.
    m_questionString = QStringLiteral("%1.%2").arg(index + 1).arg(question);
}

QRect RuzevodovirQuestionTitleView::setQuestionLabelGetViewRect()
{
    const QFontMetrics metrics(ui::systemFont(16));
    const QRect measured =
        metrics.boundingRect(QRect(0, 0, 310, 20000), Qt::AlignLeft | Qt::TextWrapAnywhere, m_questionString);
    // A label wraps by word where it can; breaking anywhere (but before a closing mark) keeps it to
    // the measured lines.
    m_label->setText(ui::breakableAnywhere(m_questionString));
    m_label->setGeometry(m_label->x(), m_label->y(), 310, measured.height());
    const QRect viewFrame = ui::frame(this);
    // A text measured 40 high gives a view 50 high: the label starts at 5, which leaves 5 below
    // it.
    return QRect(viewFrame.x(), viewFrame.y(), viewFrame.width(), measured.height() + 10);
}

QRect RuzevodovirQuestionTitleView::updateQuestion(const QString &question, qint64 index, int animationType)
{
    setQuestionString(question, index);
    const QRect target = setQuestionLabelGetViewRect();
    if (animationType == 3) {
        QuizImageView *bg = m_isChange ? m_bgImageView2 : m_bgImageView1;
        m_isChange = !m_isChange;
        QPointer<QuizImageView> guard(bg);
        // The picture is this view's child and goes with it, so one guard covers `this` as well.
        // resizeEvent() passed over the picture during the turn, so it takes the view's current
        // size here.
        ui::transitionFlipFromBottom(bg, 1.0, {}, [this, guard](bool) {
            if (!guard)
                return;
            guard->setGeometry(0, 0, width(), height());
            guard->lower();
        });
        ui::animate(0.5, 0.5, [this, target] { ui::setFrame(this, target); });
    }
    // The view may still have its old height at this point, so what lies below the title must be
    // placed by this rectangle.
    return target;
}

void RuzevodovirQuestionTitleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The backgrounds follow the view, except one that is turning over (it takes its place when
    // the turn ends).
    for (QuizImageView *bg : {m_bgImageView1, m_bgImageView2}) {
        // The pointers are null until the constructor has made the pictures.
        if (bg && !ui::isTransitioning(bg))
            bg->setGeometry(rect());
    }
}
