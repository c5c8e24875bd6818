#pragma once

#include "quiz/RuzevodovirRecords.h"

#include <QRect>
#include <QWidget>

class QLabel;
class QPushButton;
class QuizImageView;

// What an option view tells the round; each call may be left as it is.
class RuzevodovirQuestionOptionViewDelegate {
public:
    virtual ~RuzevodovirQuestionOptionViewDelegate() = default;
    virtual void MQOptionViewTouch(const RuzevodovirAnswer &answer) { Q_UNUSED(answer); }
    virtual void MQOptionViewDidMoveIn() {}
    virtual void MQOptionViewDidFlip() {}
};

// One answer option of a round: "A." to "D." and the answer's text on the picture of its column
// (left for even positions, right for odd ones). It moves out beyond its screen edge and back in,
// and turns over to a new answer; it reports a tap (unless locked) and the end of its animations.
class RuzevodovirQuestionOptionView : public QWidget {
public:
    // A view of 150 x 50 at position `index` (0 to 3), showing the answer; it counts as moved out.
    RuzevodovirQuestionOptionView(const RuzevodovirAnswer &answer, qint64 index, QWidget *parent = nullptr);

    // Shows the answer and unlocks the option with its normal picture.
    void setAnswer(const RuzevodovirAnswer &answer);
    // A question with fewer options than four: this one shows nothing and stays locked.
    void setNoAnswer();
    bool hasAnswer() const { return m_hasAnswer; }
    const RuzevodovirAnswer &answer() const { return m_answer; }

    // The button's action: ignored while locked; else the pressed picture and a report.
    void btnPressed();
    // Locks (true) with the pressed picture, or unlocks with the normal one.
    void setBtnBGIsSelect(bool selected);
    // Locks or unlocks without changing the picture.
    void setIsSelected(bool selected) { m_isSelected = selected; }
    bool isSelected() const { return m_isSelected; }
    bool isOut() const { return m_isOut; }
    qint64 index() const { return m_index; }
    bool isLeft() const { return m_isLeft; }

    // Brought to the front, then: 0 moves out, 1 moves in, 3 turns over to `answer` (when given).
    void animationByType(int type, const RuzevodovirAnswer *answer = nullptr);
    // Out beyond the column's screen edge (true) or in to originRect() (false), over 1.0 s;
    // nothing when already there. A finished move in is reported.
    void moveOutOrInByIsOut(bool out);
    // Turns over to the answer, or to an empty locked option for null (back in place first when
    // out), then reports the flip.
    void filpView(const RuzevodovirAnswer *answer);

    QRect originRect() const { return m_originRect; }
    void setOriginRect(const QRect &rect) { m_originRect = rect; }
    void setDelegate(RuzevodovirQuestionOptionViewDelegate *delegate) { m_delegate = delegate; }

    QLabel *label() const { return m_label; }
    QPushButton *button() const { return m_button; }
    // The picture shown now (for tests and the look of a pressed option).
    QString backgroundName() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QuizImageView *makeBackground();
    void setLabelText(const QString &text);
    QString pictureName(bool pressed) const;

    qint64 m_index = 0;
    bool m_isLeft = true;
    QLabel *m_label = nullptr;
    QPushButton *m_button = nullptr;
    QuizImageView *m_bgImageView1 = nullptr;
    QuizImageView *m_bgImageView2 = nullptr;
    bool m_isChange = false;
    QRect m_originRect;
    bool m_isOut = true;
    bool m_isSelected = false;
    bool m_hasAnswer = true;
    RuzevodovirAnswer m_answer;
    RuzevodovirQuestionOptionViewDelegate *m_delegate = nullptr;
};
