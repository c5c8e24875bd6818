/*
 * Draws one answer option that can be pressed, slid off and back on, and flipped to another
 * answer. Its owner drives it through setAnswer, setNoAnswer and animationByType, and hears of
 * presses, arrivals and finished flips through the delegate. m_isSelected both chooses the picture
 * and blocks further presses, while m_isOut records where the option is or is heading. Two
 * backgrounds take turns in the flips, and the second is made only when the first flip needs it.
 */
#include "quiz/RuzevodovirQuestionOptionView.h"

#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/LineBreaks.h"
#include "platform/Transition.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

// Even indexes are left-hand options and odd ones right-hand: 0 and 2 stand left, 1 and 3 right.
RuzevodovirQuestionOptionView::RuzevodovirQuestionOptionView(const RuzevodovirAnswer &answer, qint64 index,
                                                             QWidget *parent)
    : QWidget(parent), m_index(index), m_isLeft(index % 2 == 0)
{
    setGeometry(0, 0, 150, 50);
    m_bgImageView1 = makeBackground();
    m_button = new QPushButton(this);
    m_button->setFlat(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none}"));
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(ui::colors::css(quiz::colors::text)));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (m_isLeft) {
        // The label's width must be fixed before setAnswer below, because setLabelText measures
        // its line wrapping against it.
        m_button->setGeometry(53, 0, 97, height());
        m_label->setGeometry(53, 0, 97, height());
    } else {
        m_button->setGeometry(0, 0, 97, height());
        m_label->setGeometry(10, 0, 90, height());
    }
    QObject::connect(m_button, &QPushButton::clicked, this, [this] { btnPressed(); });
    setAnswer(answer);
    // Counts as out from the start, so the first slide accepted is the one in; a request to slide
    // out is ignored until then.
    m_isOut = true;
}

// Used for both backgrounds. Lowering keeps each one behind the button and label, and show() is
// needed for the one added after the option is already visible.
QuizImageView *RuzevodovirQuestionOptionView::makeBackground()
{
    auto *bg = new QuizImageView(this);
    bg->setImage(pictureName(m_isSelected));
    bg->setGeometry(rect());
    bg->lower();
    bg->show();
    return bg;
}

QString RuzevodovirQuestionOptionView::pictureName(bool pressed) const
{
    if (m_isLeft)
        return pressed ? QStringLiteral("ruzevodovir_left_blue_option_btn_down")
                       : QStringLiteral("ruzevodovir_left_blur_option_btn");
    return pressed ? QStringLiteral("ruzevodovir_right_blue_option_btn_down")
                   : QStringLiteral("ruzevodovir_right_blue_option_btn");
}

QString RuzevodovirQuestionOptionView::backgroundName() const
{
    return m_bgImageView1->imageName();
}

void RuzevodovirQuestionOptionView::setLabelText(const QString &text)
{
    // Two lines at 14 points; a longer text shrinks down to 10 points (and is cut beyond that).
    // The lines are counted as the label paints them (its text with its break opportunities,
    // wrapped at its width): a height compared with the primary font's line spacing takes two
    // lines of Chinese, whose fallback font has taller lines, for more than two.
    const QString shown = ui::breakableAnywhere(text);
    double size = 14;
    // Tries 14, 13, 12 and 11 points; if none gives two lines or fewer, the loop ends with 10,
    // which is not measured.
    for (; size > 10; size -= 1) {
        if (ui::wrappedLineCount(shown, ui::systemFont(size), m_label->width()) <= 2)
            break;
    }
    m_label->setFont(ui::systemFont(size));
    // The label breaks between any two characters, as counted, but not before a closing mark.
    m_label->setText(shown);
}

// Also makes the option pressable again, since it clears the selected state.
void RuzevodovirQuestionOptionView::setAnswer(const RuzevodovirAnswer &answer)
{
    setBtnBGIsSelect(false);
    m_hasAnswer = true;
    m_answer = answer;
    // Index 2 gives "C." before the answer. The answer is inserted last, so a "%1" in its text is
    // not taken for a placeholder.
    setLabelText(QStringLiteral("%1.%2").arg(QChar(char16_t(u'A' + m_index))).arg(answer.answer));
}

void RuzevodovirQuestionOptionView::setNoAnswer()
{
    setBtnBGIsSelect(false);
    m_hasAnswer = false;
    m_answer = RuzevodovirAnswer();
    setLabelText(QString());
    // Set after the picture was chosen: the empty option looks unpressed, yet btnPressed ignores
    // it.
    m_isSelected = true;
}

// Reports one press only, until the selected state is cleared by setAnswer or setBtnBGIsSelect.
// The state is set before the delegate is told, so the delegate can still change it.
void RuzevodovirQuestionOptionView::btnPressed()
{
    if (m_isSelected)
        return;
    setBtnBGIsSelect(true);
    if (m_delegate)
        m_delegate->MQOptionViewTouch(m_answer);
}

void RuzevodovirQuestionOptionView::setBtnBGIsSelect(bool selected)
{
    m_isSelected = selected;
    // Both backgrounds get the same picture, so it does not matter which one is in front; the
    // second is null until the first flip.
    for (QuizImageView *bg : {m_bgImageView1, m_bgImageView2}) {
        if (bg)
            bg->setImage(pictureName(selected));
    }
}

// Type 0 slides out, 1 slides in and 3 flips, the last only with an answer. Any other type merely
// raises the option above its siblings.
void RuzevodovirQuestionOptionView::animationByType(int type, const RuzevodovirAnswer *answer)
{
    raise();
    switch (type) {
    case 0:
        moveOutOrInByIsOut(true);
        break;
    case 1:
        moveOutOrInByIsOut(false);
        break;
    case 3:
        if (answer)
            filpView(answer);
        break;
    default:
        break;
    }
}

void RuzevodovirQuestionOptionView::moveOutOrInByIsOut(bool out)
{
    // Repeating the current direction does nothing; a second slide out would otherwise save the
    // off-screen place as the origin.
    if (m_isOut == out)
        return;
    m_isOut = out;
    QRect target;
    if (out) {
        m_originRect = ui::frame(this);
        const int w = m_originRect.width();
        target = m_originRect;
        // With a width of 150 a left option goes to x = -150 and a right one to x = 470, both
        // outside the 320-wide area.
        target.moveLeft(m_isLeft ? -w : 320 + w);
    } else {
        target = m_originRect;
    }
    QPointer<RuzevodovirQuestionOptionView> guard(this);
    ui::animate(1.0, [this, target] { ui::setFrame(this, target); },
                [guard, out](bool) {
                    // Only a move in that still stands is reported: an option sent out again before
                    // it arrived is not in place.
                    if (guard && !out && !guard->m_isOut && guard->m_delegate)
                        guard->m_delegate->MQOptionViewDidMoveIn();
                });
}

// Sets the new answer before the flip starts, so the turning background already has its unpressed
// picture. A null answer leaves the option empty and unpressable.
void RuzevodovirQuestionOptionView::filpView(const RuzevodovirAnswer *answer)
{
    if (!m_bgImageView2)
        m_bgImageView2 = makeBackground();
    if (answer)
        setAnswer(*answer);
    else
        setNoAnswer();
    // Alternates between the two backgrounds from one flip to the next.
    QuizImageView *bg = m_isChange ? m_bgImageView2 : m_bgImageView1;
    m_isChange = !m_isChange;
    // An option that is out slides home while it flips. This slide has no completion handler, so
    // the delegate hears only of the flip.
    if (m_isOut) {
        m_isOut = false;
        const QRect target = m_originRect;
        ui::animate(1.0, [this, target] { ui::setFrame(this, target); });
    }
    QPointer<RuzevodovirQuestionOptionView> guard(this);
    QPointer<QuizImageView> bgGuard(bg);
    ui::transitionFlipFromBottom(bg, 1.0, {}, [guard, bgGuard](bool) {
        if (!guard)
            return;
        // Sends the flipped background to the bottom again, beneath the button and the label.
        if (bgGuard)
            bgGuard->lower();
        if (guard->m_delegate)
            guard->m_delegate->MQOptionViewDidFlip();
    });
}

void RuzevodovirQuestionOptionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QuizImageView *bg : {m_bgImageView1, m_bgImageView2}) {
        if (bg)
            bg->setGeometry(rect());
    }
    // The button and the label keep their height.
}
