/*
 * Builds the list row for one team PK room and refills it for each room it is given. The
 * constructor lays out fixed child widgets and numbers them with tags. setRoom then stores the
 * room, clears the logos and action keys left from before, sets the state and has fillPlace fill
 * the four places; an ended room gets its result logo last. fillPlace reads the stored room and
 * list, so both must be set before it runs. Taps on an action key leave through one of two
 * callbacks, chosen by a property that fillPlace puts on the key.
 */
#include "pk/StockTeamPKIndexCell.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKHeadView.h"
#include "pk/TeamPkViews.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"
#include "platform/View.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

using teampkviews::label;

// The row's card, with a line between the teams' halves.
class RoomCard : public teampkviews::Panel {
public:
    using teampkviews::Panel::Panel;

protected:
    // The base panel paints first, or it would cover the line. At the row's size of 320 by 178 the
    // line stands at x 160 and runs from y 56, below the names and sums, to y 168.
    void paintEvent(QPaintEvent *event) override
    {
        teampkviews::Panel::paintEvent(event);
        QPainter p(this);
        p.setPen(pk::colors::teamPanelLine);
        p.drawLine(QPointF(width() / 2.0, 56), QPointF(width() / 2.0, height() - 10));
    }
};

} // namespace

// Writes *state only when it returns true, so the caller must not use it after false. Flags -1 and
// 2 share picture and colour and differ in the text alone.
bool StockTeamPKIndexCell::stateOf(int flag, State *state)
{
    switch (flag) {
    case -1:
        *state = {QStringLiteral("StockTeamPK_index_cell_top_vs_over.png"), QStringLiteral("人数不足,比赛过期"),
                  pk::colors::teamNoValue};
        return true;
    case 0:
        *state = {QStringLiteral("StockTeamPK_index_cell_top_vs_ready.png"), QStringLiteral("比赛准备中"),
                  pk::colors::teamRoomLive};
        return true;
    case 1:
        *state = {QStringLiteral("StockTeamPK_index_cell_top_vs_going.png"), QStringLiteral("比赛进行中"),
                  pk::colors::teamRoomLive};
        return true;
    case 2:
        *state = {QStringLiteral("StockTeamPK_index_cell_top_vs_over.png"), QStringLiteral("比赛已结束"),
                  pk::colors::teamNoValue};
        return true;
    default:
        return false;
    }
}

// For the user himself the count plays no part and the key stays enabled. For others a count of 0
// or less gives the first reminder, 1 and 2 the repeated one, and from 3 on the key is disabled.
// Pass null for enabled when only the title is wanted.
QString StockTeamPKIndexCell::actionTitle(bool isMe, qint64 remindcount, bool *enabled)
{
    if (enabled)
        *enabled = isMe || remindcount < 3;
    if (isMe)
        return QStringLiteral("我要应战");
    if (remindcount <= 0)
        return QStringLiteral("提醒Ta应战");
    return remindcount < 3 ? QStringLiteral("再次提醒Ta") : QStringLiteral("已提醒Ta");
}

StockTeamPKIndexCell::StockTeamPKIndexCell(int tagBase, QWidget *parent)
    : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(Qt::transparent);
    setSeparatorVisible(false);
    CommonUtil::cellSelectedColorWichCell(this, pk::colors::teamRowSelected);
    QWidget *root = contentView();
    auto *c = new RoomCard(root);
    c->setGeometry(0, 0, 320, Height);
    const int b = tagBase;
    m_team1Name = label(c, b, QRect(12, 8, 104, 20), 14, pk::colors::teamZero, true, Qt::AlignLeft | Qt::AlignVCenter);
    m_team2Name = label(c, b + 1, QRect(204, 8, 104, 20), 14, pk::colors::teamZero, true, Qt::AlignRight | Qt::AlignVCenter);
    m_team1Score = label(c, b + 2, QRect(12, 30, 90, 22), 17, pk::colors::teamZero, true, Qt::AlignLeft | Qt::AlignVCenter);
    m_team2Score = label(c, b + 3, QRect(218, 30, 90, 22), 17, pk::colors::teamZero, true, Qt::AlignRight | Qt::AlignVCenter);
    m_statePicture = new QLabel(c);
    m_statePicture->setGeometry(140, 8, 40, 22);
    ui::setTag(m_statePicture, b + 4);
    m_stateText = label(c, b + 5, QRect(104, 32, 112, 18), 12, pk::colors::teamMeta, false, Qt::AlignCenter);
    m_logo1 = new QLabel(c);
    m_logo1->setGeometry(112, 8, 22, 22);
    ui::setTag(m_logo1, b + 6);
    m_logo2 = new QLabel(c);
    m_logo2->setGeometry(186, 8, 22, 22);
    ui::setTag(m_logo2, b + 7);
    m_drawLogo = new QLabel(c);
    m_drawLogo->setGeometry(149, 56, 22, 22);
    ui::setTag(m_drawLogo, b + 8);
    for (int i = 0; i < 4; ++i) {
        // Place tags keep the base's last two digits and step the hundreds. With base 100 the
        // places get 200, 300, 400 and 500; with base 1150 they get 1200 + 50 = 1250, then 1350
        // and so on.
        const int s = (b / 100 + 1 + i) * 100 + (b % 100);
        // Four columns of 78 start at x 4, 82, 160 and 238, which leaves 4 free at the right edge
        // of 320.
        const int x = 4 + i * 78;
        Place &p = m_places[i];
        p.head = new StockTeamPKHeadView(QRect(x + 21, 58, 36, 36), c);
        ui::setTag(p.head, s);
        p.badge = new QLabel(c);
        p.badge->setGeometry(x + 21, 96, 36, 16);
        ui::setTag(p.badge, s + 6);
        p.name = label(c, s + 1, QRect(x, 112, 78, 16), 12, pk::colors::teamZero, false, Qt::AlignCenter);
        p.stockName = label(c, s + 2, QRect(x, 128, 78, 15), 12, pk::colors::teamAccent, false, Qt::AlignCenter);
        p.code = label(c, s + 3, QRect(x, 143, 78, 12), 10, pk::colors::teamMeta, false, Qt::AlignCenter);
        p.score = label(c, s + 4, QRect(x, 155, 78, 17), 13, pk::colors::teamZero, true, Qt::AlignCenter);
        // Only team 1's places get a key; for places 2 and 3 the action pointer stays null and
        // must be checked. The key covers the same area as the stock labels, so fillPlace shows
        // either the key or the labels.
        if (i < 2) {
            p.action = new QPushButton(c);
            p.action->setGeometry(x + 5, 134, 68, 26);
            p.action->setFont(ui::systemFont(12, true));
            p.action->setStyleSheet(QStringLiteral(
                "QPushButton { color: white; background: rgb(196,52,40); border-radius: 4px; }"
                "QPushButton:disabled { color: rgb(200,200,200); background: rgb(90,96,104); }"));
            ui::setTag(p.action, s + 5);
            p.action->hide();
            QPushButton *key = p.action;
            // The property is read at the time of the tap, so one connection serves the key
            // through every refill of the row.
            connect(key, &QPushButton::clicked, this, [this, key] {
                if (key->property("acceptKey").toBool()) {
                    if (joinTeamPKButtonClicked)
                        joinTeamPKButtonClicked(this, key);
                } else if (remindButtonClicked) {
                    remindButtonClicked(this, key);
                }
            });
        }
    }
}

void StockTeamPKIndexCell::setRoom(const VsGameRoom &room, List list, const QString &myUserId)
{
    // Stored before the places are filled, because fillPlace takes the reminder count from m_room.
    m_room = room;
    m_team1Name->setText(room.t1Name);
    m_team2Name->setText(room.t2Name);
    const double s1 = room.team1Sum();
    const double s2 = room.team2Sum();
    StockTeamPKBaseVC::setLabelValue(m_team1Score, float(s1));
    StockTeamPKBaseVC::setLabelValue(m_team2Score, float(s2));
    m_logo1->hide();
    m_logo2->hide();
    m_drawLogo->hide();
    State state;
    if (stateOf(room.flag, &state)) {
        pkchrome::setPicture(m_statePicture, state.picture);
        m_stateText->setText(state.text);
        ui::setTextColor(m_stateText, state.colour);
    } else {
        // A state this program does not know keeps the row's own look.
        pkchrome::setPicture(m_statePicture, QStringLiteral("StockTeamPK_index_cell_top_vs_ready.png"));
        m_stateText->clear();
    }
    // fillPlace shows a key but never hides one, so a key from the previous room would stay
    // visible without this loop.
    for (const Place &p : m_places) {
        if (p.action)
            p.action->hide();
    }
    m_list = list;
    // This order fixes the meaning of a place index: 0 and 1 are team 1, 2 and 3 are team 2.
    // fillPlace and the tags depend on it.
    const VsGameSlot *placesOfRoom[] = {&room.t1One, &room.t1Two, &room.t2One, &room.t2Two};
    for (int i = 0; i < 4; ++i)
        fillPlace(i, *placesOfRoom[i], myUserId);
    if (!room.isEnded())
        return;
    // Compares the unrounded doubles, not the floats given to the labels, so two sums can look
    // alike in the row and still have a winner.
    if (s1 == s2) {
        pkchrome::setPicture(m_drawLogo, DrawLogo);
        m_drawLogo->show();
        return;
    }
    const auto mark = [](QLabel *logo, bool won) {
        pkchrome::setPicture(logo, won ? WinLogo : LoseLogo);
        logo->show();
    };
    // With sums 3.5 and 1.2 and the user in team 2, the second logo shows the lose picture. If the
    // user is in neither team, no logo is shown.
    if (list == List::Mine) {
        if (room.t1One.userId == myUserId || room.t1Two.userId == myUserId)
            mark(m_logo1, s1 > s2);
        else if (room.t2One.userId == myUserId || room.t2Two.userId == myUserId)
            mark(m_logo2, s1 < s2);
        return;
    }
    mark(s1 > s2 ? m_logo1 : m_logo2, true);
}

// Fills one place and relies on setRoom having hidden the action keys already. A vacant place
// returns early with its key still hidden.
void StockTeamPKIndexCell::fillPlace(int index, const VsGameSlot &slot, const QString &myUserId)
{
    Place &p = m_places[index];
    if (slot.isVacant()) {
        p.head->pkImageView()->showImageViewWithURL(QString(), false, QString(), QString(), true);
        p.head->pkImageView()->setImageNamed(UnknownImage);
        p.head->setIsHiddenAccordingToUserLevel(0);
        p.name->setText(QStringLiteral("尚未匹配"));
        ui::setTextColor(p.name, pk::colors::teamMeta);
        p.badge->hide();
        p.stockName->clear();
        p.code->clear();
        p.score->hide();
        return;
    }
    p.head->showImageViewWithURL(slot.url, false, slot.userId, slot.name, true, slot.isVip);
    StockTeamPKBaseVC::setLabelName(p.name, p.badge, slot.name, slot.cl);
    p.badge->show();
    const bool team1 = index < 2;
    // Team 2 always takes this branch, even without a stock, which also keeps its null action
    // pointer from being reached below.
    if (slot.hasStock() || !team1) {
        p.stockName->setText(slot.jc);
        p.code->setText(slot.fdm);
        StockTeamPKBaseVC::setLabelValue(p.score, slot.score);
        p.stockName->show();
        p.code->show();
        p.score->show();
        return;
    }
    p.stockName->hide();
    p.code->hide();
    p.score->hide();
    if (m_list == List::Record)
        return;
    const bool isMe = slot.userId == myUserId;
    bool enabled = true;
    // The click handler reads this property to tell accept from remind, so it must be set together
    // with the title.
    p.action->setProperty("acceptKey", isMe);
    p.action->setText(actionTitle(isMe, m_room.remindcount, &enabled));
    p.action->setEnabled(enabled);
    p.action->show();
}
