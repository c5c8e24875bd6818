/*
 * Lays out one ranking row and fills it from a user record. The constructor creates the child
 * widgets once at fixed places; setUser then replaces only their contents, so a reused row must be
 * given its new user each time.
 */
#include "quiz/RuzevodovirRankCell.h"

#include "quiz/QuizPalette.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>

RuzevodovirRankCell::RuzevodovirRankCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(ui::colors::clear);
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    m_head = new QMXHeadView(QRect(16, 8, 48, 48), content);
    ui::setTag(m_head, HeadTag);
    m_name = new QLabel(content);
    // A name that looks like HTML is shown as typed; by default QLabel would detect the markup and
    // render it.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(ui::systemFont(16));
    m_name->setGeometry(76, 8, 150, 48);
    quiz::setRowTextColour(m_name, quiz::colors::text);
    ui::setTag(m_name, NameTag);
    m_score = new QLabel(content);
    m_score->setTextFormat(Qt::PlainText);
    m_score->setFont(ui::systemFont(16, true));
    m_score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_score->setGeometry(226, 8, 80, 48);
    quiz::setRowTextColour(m_score, quiz::colors::award);
    ui::setTag(m_score, ScoreTag);
    auto *line = new QWidget(content);
    // The last pixel row of the cell: y is 64 - 1 = 63, and x runs from 16 to 304.
    line->setGeometry(16, Height - 1, 288, 1);
    quiz::setGroundColour(line, quiz::colors::separator);
}

void RuzevodovirRankCell::setUser(const RuzevodovirUser &user)
{
    m_name->setText(user.name);
    m_score->setText(QStringLiteral("%1分").arg(user.score));
    m_head->showImageViewWithURL(user.headurl, false, false, user.userLevel);
}
