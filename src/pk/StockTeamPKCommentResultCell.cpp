/*
 * Shows the result of a game as a title over four player columns. outcome decides from the room
 * alone which title and flag to show and who stands in which column. The constructor builds all
 * four columns once, and setCellInfo then shows, hides and fills them, so a reused cell can change
 * between a win with two players and a tie with four.
 */
#include "pk/StockTeamPKCommentResultCell.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"

#include "platform/Fonts.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int kColumn = 80;

class ResultGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The whole area is filled first, since the rounded panel leaves its margin and corners
        // uncovered.
        p.fillRect(rect(), pk::colors::teamGround);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pk::colors::teamLevel3.darker(160));
        p.setBrush(pk::colors::teamPanel);
        p.drawRoundedRect(QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5), 8, 8);
    }
};

} // namespace

// The places point into the room passed in and own nothing, so the result must not outlive that
// room. setCellInfo passes its own stored copy.
StockTeamPKCommentResultCell::Outcome StockTeamPKCommentResultCell::outcome(const VsGameRoom &room)
{
    Outcome o;
    const double team1 = room.team1Sum();
    const double team2 = room.team2Sum();
    if (team1 == team2) {
        o.title = QStringLiteral("打平");
        // A tie fills all four columns, the first team's players on the left and the second team's
        // on the right.
        o.places = {&room.t1One, &room.t1Two, &room.t2One, &room.t2Two};
        return o;
    }
    const bool first = team1 > team2;
    o.flag = true;
    o.title = first ? room.t1Name : room.t2Name;
    // The winners take the two middle columns, and the null outer places tell setCellInfo to hide
    // those columns. With sums of 3.5 and 1.2 the title is t1Name, t1One stands at x 80 and t1Two
    // at x 160.
    o.places = {nullptr, first ? &room.t1One : &room.t2One, first ? &room.t1Two : &room.t2Two, nullptr};
    return o;
}

StockTeamPKCommentResultCell::StockTeamPKCommentResultCell(QWidget *parent)
    : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget *c = contentView();
    auto *ground = new ResultGround(c);
    ground->setGeometry(0, 0, 4 * kColumn, Height);
    m_igWinFlag = pkchrome::pictureView(c, WinFlagImage, QRect(96, 12, 24, 24));
    m_lbWinTeam = new QLabel(c);
    m_lbWinTeam->setTextFormat(Qt::PlainText);
    m_lbWinTeam->setGeometry(124, 12, 180, 24);
    m_lbWinTeam->setFont(ui::systemFont(17, true));
    ui::setTextColor(m_lbWinTeam, pk::colors::teamLevel3);
    for (int i = 0; i < 4; ++i) {
        Place &p = m_places[i];
        const int x = i * kColumn;
        // The head is centred in its column: 19 + 42 + 19 = 80.
        p.head = new QMXHeadView(QRect(x + 19, 42, 42, 42), c);
        p.name = new QLabel(c);
        p.name->setTextFormat(Qt::PlainText);
        p.name->setGeometry(x + 2, 86, kColumn - 4, 18);
        p.name->setAlignment(Qt::AlignCenter);
        p.name->setFont(ui::systemFont(12));
        ui::setTextColor(p.name, pk::colors::teamZero);
        p.scoreIcon = pkchrome::pictureView(c, ScoreIcon, QRect(x + 14, 106, 14, 14));
        p.addScore = new QLabel(c);
        p.addScore->setTextFormat(Qt::PlainText);
        p.addScore->setGeometry(x + 30, 104, kColumn - 32, 18);
        p.addScore->setFont(ui::systemFont(13, true));
        ui::setTextColor(p.addScore, pk::colors::teamRise);
    }
}

void StockTeamPKCommentResultCell::setCellInfo(const VsGameRoom &room)
{
    m_cellInfo = room;
    const Outcome o = outcome(m_cellInfo);
    m_igWinFlag->setVisible(o.flag);
    m_lbWinTeam->setText(o.title);
    // The title sits in the middle, beside the flag when there is one.
    m_lbWinTeam->setAlignment(o.flag ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    // With the flag, which ends at 96 + 24 = 120, the title starts 4 points after it. Without it
    // the title is centred on the 320 wide ground: 60 + 200 + 60.
    m_lbWinTeam->setGeometry(o.flag ? QRect(124, 12, 180, 24) : QRect(60, 12, 200, 24));
    for (int i = 0; i < 4; ++i) {
        Place &p = m_places[i];
        const VsGameSlot *slot = o.places[i];
        // The casts give the four pointers one common type, which the braced list needs.
        // Visibility is set for empty places too, or a player from the cell's previous room would
        // remain on screen.
        for (QWidget *w : {static_cast<QWidget *>(p.head), static_cast<QWidget *>(p.name),
                           static_cast<QWidget *>(p.scoreIcon), static_cast<QWidget *>(p.addScore)})
            w->setVisible(slot != nullptr);
        if (!slot)
            continue;
        p.head->showImageViewWithURL(slot->url, false, slot->userId, true, slot->isVip);
        p.name->setText(slot->name);
        p.addScore->setText(QStringLiteral("+%1").arg(slot->pl));
    }
}
