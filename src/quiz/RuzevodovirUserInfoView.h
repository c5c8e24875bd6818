#pragma once

#include "core/QMXBaseView.h"
#include "quiz/RuzevodovirRecords.h"

class QLabel;
class QMXHeadView;

// The quiz home's header: the user's avatar, name and quiz score with its unit. The score label
// keeps its place and takes the width of the score, set smaller when it is long; the unit follows
// it.
class RuzevodovirUserInfoView : public QMXBaseView {
    Q_OBJECT
public:
    static constexpr int Width = 320;
    static constexpr int Height = 100;
    static constexpr int ScoreFontSize = 14;
    static constexpr int ScoreMaxWidth = 35;
    // The least size a long score is set in, and the room the unit keeps from the panel's right
    // edge when such a score needs more than ScoreMaxWidth.
    static constexpr int ScoreLeastFontSize = 10;
    static constexpr int ScoreRightMargin = 20;

    explicit RuzevodovirUserInfoView(QWidget *parent = nullptr);

    void showUser(const RuzevodovirUser &user);

    QMXHeadView *headImageView() const { return m_head; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *scoreLabel() const { return m_score; }
    QLabel *fenLabel() const { return m_fen; }

private:
    QMXHeadView *m_head;
    QLabel *m_name;
    QLabel *m_score;
    QLabel *m_fen;
};
