/*
 * Shows a user's picture, name and score in a fixed header. The constructor places the labels with
 * starting texts, and showUser replaces them for each user. Since a score varies in length,
 * showUser measures it, chooses font and width, and only then moves the unit label, whose place
 * depends on the final width of the score.
 */
#include "quiz/RuzevodovirUserInfoView.h"

#include "quiz/QuizPalette.h"
#include "quiz/RuzevodovirOptionMarkView.h"

#include "platform/Fonts.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace {

QLabel *headerLabel(QWidget *parent, const QString &text, int size, bool bold, const QColor &colour, const QRect &frame)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::systemFont(size, bold));
    ui::setTextColor(l, colour);
    l->setGeometry(frame);
    return l;
}

} // namespace

RuzevodovirUserInfoView::RuzevodovirUserInfoView(QWidget *parent)
    : QMXBaseView(QRect(0, 0, Width, Height), parent)
{
    setObjectName(QStringLiteral("userInfoView"));
    auto *panel = new QWidget(this);
    panel->setGeometry(10, 0, Width - 20, Height);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("background:rgba(255,255,255,28);border-radius:10px"));
    m_head = new QMXHeadView(QRect(26, 18, 64, 64), this);
    m_name = headerLabel(this, QStringLiteral("我"), 18, true, quiz::colors::text, QRect(104, 22, 196, 26));
    m_name->setObjectName(QStringLiteral("nameLabel"));
    headerLabel(this, QStringLiteral("积分："), 14, false, quiz::colors::text, QRect(104, 56, 44, 20));
    m_score = headerLabel(this, QStringLiteral("0"), ScoreFontSize, false, quiz::colors::award, QRect(148, 56, 12, 20));
    m_score->setObjectName(QStringLiteral("scoreLabel"));
    m_fen = headerLabel(this, QStringLiteral("分"), 14, false, quiz::colors::text, QRect(162, 55, 20, 20));
    m_fen->setObjectName(QStringLiteral("fenLabel"));
}

void RuzevodovirUserInfoView::showUser(const RuzevodovirUser &user)
{
    m_head->showImageViewWithURL(user.headurl, false, false, user.userLevel);
    m_name->setText(user.name);
    m_score->setText(user.score);
    // The score takes the width of its text, up to ScoreMaxWidth; a longer score is set smaller
    // to fit there, and one too long even at the least size takes the room it needs beside the
    // unit. A score is never cut or broken over two lines.
    m_score->setWordWrap(false);
    // Measured at the full size every time, whatever font the label was left with, so a short
    // score after a long one returns to size 14.
    const QFont font = ui::systemFont(ScoreFontSize);
    const QSize size = RuzevodovirOptionMarkView::getPerfectSizeByText(user.score, font, ScoreMaxWidth);
    const int oneLine = QFontMetrics(font).height();
    // More than one line's height means the score did not fit in ScoreMaxWidth.
    if (size.height() <= oneLine) {
        m_score->setFont(font);
        m_score->resize(size);
    } else {
        // The width is set first because fitTextToWidth is given only the label and the two font
        // sizes.
        m_score->resize(ScoreMaxWidth, oneLine);
        ui::fitTextToWidth(m_score, ScoreFontSize, ScoreLeastFontSize);
        // Measured with the font chosen by the fitting above, so this must come after it.
        const int needed = m_score->fontMetrics().horizontalAdvance(user.score) + 1;
        // With the score at x = 148 and a unit 20 wide, this is 320 - 20 - 20 - 2 - 148 = 130.
        const int room = Width - ScoreRightMargin - m_fen->width() - 2 - m_score->x();
        // A need of 28 gives 35, 50 gives 50 and 200 gives 130. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp requires.
        m_score->resize(std::clamp(needed, ScoreMaxWidth, std::max(ScoreMaxWidth, room)), oneLine);
    }
    const QRect s = m_score->geometry();
    // A score 35 wide puts the unit at 148 + 35 + 2 = 185, one pixel higher than the score.
    m_fen->move(s.x() + s.width() + 2, s.y() - 1);
}
