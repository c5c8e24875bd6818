/*
 * Builds and fills the contest row of a team PK room from a room record and a detail reply. The
 * constructor lays out fixed widgets once, with makePlace building each of the four places, and
 * later calls change what those widgets show. setCellInfoData stores the room and sends each place
 * through slotState and fillPlace. setDetailDic has to come after it, because setPersonDetailInfo
 * finds the records by the user ids in the stored room. Taps leave through the delegate functions,
 * which are tested at the time of the tap and may be empty.
 */
#include "pk/StockTeamPKCommentTopCell.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKHeadView.h"
#include "pk/StockTeamPKJsonParser.h"

#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The row is laid out for a width of 2 * 160 = 320. Two places of 187 below a top of 100 end at
// 100 + 2 * 187 = 474, just inside the cell's Height of 475, so these numbers and Height have to
// change together.
constexpr int kHalf = 160;
constexpr int kPlacesTop = 100;
constexpr int kPlaceHeight = 187;

QLabel *topLabel(QWidget *parent, const QRect &frame, int size, const QColor &colour, bool bold = false,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(parent);
    // Names come from the room data; plain text keeps QLabel from reading one that contains tags
    // as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    l->setAlignment(align);
    ui::setTextColor(l, colour);
    return l;
}

// A team's glow behind its name while the game runs.
class Highlight : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = pk::colors::teamAccent;
        c.setAlpha(60);
        p.setBrush(c);
        p.setPen(QPen(pk::colors::teamAccent, 1));
        // A pen of width 1 is centred on its path, so the outline is drawn half a pixel inside the
        // widget; on the bare rect its outer half would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// The contest's ground: the two halves and the lines between the places.
class ContestGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), pk::colors::teamGround);
        // Both panels start 4 above the places and are 154 wide, the width the constructor gives a
        // place: the left one runs from x 4, the right one from x 162.
        p.fillRect(QRect(4, kPlacesTop - 4, kHalf - 6, 2 * kPlaceHeight), pk::colors::teamPanel);
        p.fillRect(QRect(kHalf + 2, kPlacesTop - 4, kHalf - 6, 2 * kPlaceHeight), pk::colors::teamPanel);
        p.setPen(pk::colors::teamPanelLine);
        // The dividing lines lie at y = 100 + 187 - 4 = 283, between the upper and the lower place
        // of each team.
        p.drawLine(8, kPlacesTop + kPlaceHeight - 4, kHalf - 6, kPlacesTop + kPlaceHeight - 4);
        p.drawLine(kHalf + 6, kPlacesTop + kPlaceHeight - 4, 2 * kHalf - 8, kPlacesTop + kPlaceHeight - 4);
    }
};

// Takes the picture and the icon size from the button's current size, so the button needs its
// geometry first. The name is also kept as a property on the button.
void setButtonPicture(QPushButton *button, const QString &name)
{
    button->setProperty("backgroundImage", name);
    button->setIcon(QIcon(platform::Bundle::image(name, button->size())));
    button->setIconSize(button->size());
}

} // namespace

StockTeamPKCommentTopCell::SlotState StockTeamPKCommentTopCell::slotState(const VsGameSlot &slot, bool team1,
                                                                           const QString &myUserId)
{
    // Vacancy is tested before the team, so an empty place of team 2 is Vacant and not WithStock.
    if (slot.isVacant())
        return SlotState::Vacant;
    if (!team1 || slot.hasStock())
        return SlotState::WithStock;
    return slot.userId == myUserId ? SlotState::Accept : SlotState::Remind;
}

// With 0 reminders the key invites a first one, with 1 it offers a second, and from 2 on it reads
// as done and `enabled` becomes false. A caller that needs just the title may leave `enabled`
// null.
QString StockTeamPKCommentTopCell::remindTitle(qint64 remindcount, bool *enabled)
{
    if (enabled)
        *enabled = remindcount < 2;
    if (remindcount == 1)
        return QStringLiteral("再次提醒Ta");
    if (remindcount >= 2)
        return QStringLiteral("已提醒Ta");
    return QStringLiteral("提醒Ta应战");
}

StockTeamPKCommentTopCell::StockTeamPKCommentTopCell(QWidget *parent)
    : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget *c = contentView();
    // The ground is created first so that it lies at the bottom: sibling widgets stack in the
    // order of their creation. For the same reason the highlights below come before the team
    // names.
    auto *ground = new ContestGround(c);
    ground->setGeometry(0, 0, 2 * kHalf, Height);
    m_lbCompetitionTime = topLabel(c, QRect(10, 6, 230, 22), 13, pk::colors::teamMeta);
    m_btnFocus = new QPushButton(c);
    m_btnFocus->setGeometry(250, 5, 62, 24);
    m_btnFocus->setFlat(true);
    m_btnFocus->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Hidden until setDetailDic brings the follow state.
    m_btnFocus->hide();
    connect(m_btnFocus, &QPushButton::clicked, this, [this] {
        // The delegate gets the state before the tap: true means the room is followed now and the
        // tap asks to unfollow. The state itself changes in setFocusState, not here.
        if (m_delegate.focusCompetitionButtonPressed)
            m_delegate.focusCompetitionButtonPressed(this, m_bIsfocus);
    });
    m_igTeam1Highlight = new Highlight(c);
    m_igTeam1Highlight->setGeometry(6, 34, kHalf - 10, 58);
    m_igTeam2Highlight = new Highlight(c);
    m_igTeam2Highlight->setGeometry(kHalf + 4, 34, kHalf - 10, 58);
    m_lbTeam1Name = topLabel(c, QRect(12, 38, kHalf - 22, 22), 16, pk::colors::teamZero, true, Qt::AlignCenter);
    m_lbTeam2Name = topLabel(c, QRect(kHalf + 10, 38, kHalf - 22, 22), 16, pk::colors::teamZero, true, Qt::AlignCenter);
    m_lbTeam1Score = topLabel(c, QRect(12, 62, kHalf - 22, 26), 20, pk::colors::teamZero, true, Qt::AlignCenter);
    m_lbTeam2Score = topLabel(c, QRect(kHalf + 10, 62, kHalf - 22, 26), 20, pk::colors::teamZero, true, Qt::AlignCenter);
    auto *vs = topLabel(c, QRect(kHalf - 16, 50, 32, 24), 15, pk::colors::teamLevel3, true, Qt::AlignCenter);
    vs->setText(QStringLiteral("VS"));
    // Places 0 and 1 are team 1's in the left column, 2 and 3 team 2's in the right. Place 3, for
    // example, gets x = 160 + 2 = 162 and y = 100 + 1 * 187 = 287.
    for (int i = 0; i < 4; ++i) {
        const int x = i < 2 ? 4 : kHalf + 2;
        const int y = kPlacesTop + (i % 2) * kPlaceHeight;
        m_places[i] = makePlace(i, QRect(x, y, kHalf - 6, kPlaceHeight));
    }
}

// Creates the widgets of one place inside `area` and returns plain pointers to them; their Qt
// parents own them. Places 2 and 3 come back with a null `remind`, which fillPlace has to test
// for.
StockTeamPKCommentTopCell::Place StockTeamPKCommentTopCell::makePlace(int index, const QRect &area)
{
    QWidget *c = contentView();
    const int x = area.x() + 8;
    const int y = area.y();
    const int w = area.width() - 16;
    Place p;
    p.head = new StockTeamPKHeadView(QRect(x, y + 6, 48, 48), c);
    p.name = topLabel(c, QRect(x + 56, y + 8, w - 56, 20), 14, pk::colors::teamZero, true);
    p.level = new QLabel(c);
    p.level->setGeometry(x + 56, y + 34, 36, 16);
    p.stockButton = new QPushButton(c);
    p.stockButton->setGeometry(x, y + 60, w, 22);
    p.stockButton->setFlat(true);
    p.stockButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    p.stockName = topLabel(p.stockButton, QRect(0, 0, w, 22), 14, pk::colors::teamAccent);
    // The label covers the whole button it sits in; without this it could take the taps meant for
    // the button. As the button's child it is also shown and hidden with it.
    p.stockName->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(p.stockButton, &QPushButton::clicked, this, [this, index] {
        if (m_delegate.stockButtonPressed)
            m_delegate.stockButtonPressed(index);
    });
    p.score = topLabel(c, QRect(x, y + 84, w, 26), 20, pk::colors::teamZero, true);
    p.rate = topLabel(c, QRect(x, y + 114, w, 18), 12, pk::colors::teamMeta);
    p.win = topLabel(c, QRect(x, y + 134, w / 2, 18), 12, pk::colors::teamMeta);
    p.lost = topLabel(c, QRect(x + w / 2, y + 134, w / 2, 18), 12, pk::colors::teamMeta);
    if (index < 2) {
        p.remind = new QPushButton(c);
        // The key starts at the same height as the gain label, so fillPlace shows at most one of
        // the two.
        p.remind->setGeometry(x + 10, y + 84, w - 20, 28);
        p.remind->setFont(ui::systemFont(14, true));
        p.remind->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: rgb(214,70,56); border-radius: 5px; }"
            "QPushButton:disabled { color: rgb(200,200,200); background: rgb(90,96,104); }"));
        p.remind->hide();
        QPushButton *button = p.remind;
        connect(button, &QPushButton::clicked, this, [this, button] {
            // One button serves both actions; fillPlace sets "acceptKey" to say which. An unset
            // property reads as false, which means a reminder.
            if (button->property("acceptKey").toBool()) {
                if (m_delegate.joinTeamPKButtonClicked)
                    m_delegate.joinTeamPKButtonClicked(this, button);
            } else if (m_delegate.remindButtonClicked) {
                m_delegate.remindButtonClicked(this, button);
            }
        });
    }
    return p;
}

const VsGameSlot &StockTeamPKCommentTopCell::slotAt(int index) const
{
    switch (index) {
    case 0: return m_cellInfo.t1One;
    case 1: return m_cellInfo.t1Two;
    case 2: return m_cellInfo.t2One;
    default: return m_cellInfo.t2Two;
    }
}

// Stores the room first, because slotAt and the reminder count in fillPlace read the stored copy
// and not the argument.
void StockTeamPKCommentTopCell::setCellInfoData(const VsGameRoom &room, bool isEnd, const QString &myUserId)
{
    m_cellInfo = room;
    m_bIsEnd = isEnd;
    m_lbCompetitionTime->setText(QStringLiteral("比赛时段: %1 - %2")
                                     .arg(VeDateUtil::getLongDateToMMDDWithStr(room.createDay),
                                          VeDateUtil::getLongDateToMMDDWithStr(room.closeDay)));
    m_lbTeam1Name->setText(room.t1Name);
    m_lbTeam2Name->setText(room.t2Name);
    m_igTeam1Highlight->setVisible(!isEnd);
    m_igTeam2Highlight->setVisible(!isEnd);
    StockTeamPKBaseVC::setLabelValue(m_lbTeam1Score, float(room.team1Sum()));
    StockTeamPKBaseVC::setLabelValue(m_lbTeam2Score, float(room.team2Sum()));
    for (int i = 0; i < 4; ++i)
        fillPlace(i, slotAt(i), i < 2, myUserId);
}

void StockTeamPKCommentTopCell::fillPlace(int index, const VsGameSlot &slot, bool team1, const QString &myUserId)
{
    Place &p = m_places[index];
    const SlotState state = slotState(slot, team1, myUserId);
    if (state == SlotState::Vacant) {
        // The cell may have shown a player here before, so the avatar, name and level are all
        // reset, and the stock line, gain and key are hidden.
        p.head->pkImageView()->showImageViewWithURL(QString(), false, QString(), QString(), true);
        p.head->pkImageView()->setImageNamed(UnknownImage);
        p.head->setIsHiddenAccordingToUserLevel(0);
        p.name->setText(QStringLiteral("尚未匹配"));
        ui::setTextColor(p.name, pk::colors::teamMeta);
        pkchrome::setPicture(p.level, QString());
        p.stockButton->hide();
        p.score->hide();
        if (p.remind)
            p.remind->hide();
        return;
    }
    p.head->showImageViewWithURL(slot.url, true, slot.userId, slot.name, true, slot.isVip);
    StockTeamPKBaseVC::setLabelName(p.name, p.level, slot.name, slot.cl);
    const bool withStock = state == SlotState::WithStock;
    p.stockButton->setVisible(withStock);
    p.score->setVisible(withStock);
    if (withStock) {
        // Both values go into one arg call, so a "%2" inside the first is not taken for a
        // placeholder.
        p.stockName->setText(QStringLiteral("%1 %2").arg(slot.jc, CommonUtil::getDMFromFullcode(slot.fdm)));
        StockTeamPKBaseVC::setLabelValue(p.score, slot.score);
    }
    if (!p.remind)
        return;
    if (withStock) {
        p.remind->hide();
        return;
    }
    p.remind->show();
    if (state == SlotState::Accept) {
        p.remind->setProperty("acceptKey", true);
        p.remind->setText(QStringLiteral("应 战"));
        // Needed when the cell is filled again: the key may still be disabled from a place whose
        // reminders were used up.
        p.remind->setEnabled(true);
        return;
    }
    bool enabled = true;
    p.remind->setProperty("acceptKey", false);
    // The count belongs to the room and not to the place, so two teammates without a stock would
    // get the same title.
    p.remind->setText(remindTitle(m_cellInfo.remindcount, &enabled));
    p.remind->setEnabled(enabled);
}

void StockTeamPKCommentTopCell::setDetailDic(const QVariantMap &detail)
{
    m_detailDic = detail;
    m_btnFocus->show();
    setFocusState(QMXBaseParserJson::boolParser(detail, QStringLiteral("isAtt")));
    setPersonDetailInfo();
}

void StockTeamPKCommentTopCell::setFocusState(bool isFocus)
{
    m_bIsfocus = isFocus;
    // The picture shows what a tap will do, so a followed room gets the unfollow picture.
    setButtonPicture(m_btnFocus, isFocus ? UnfocusImage : FocusImage);
}

void StockTeamPKCommentTopCell::setPersonDetailInfo()
{
    StockTeamPKJsonParser parser;
    for (int i = 0; i < 4; ++i) {
        const VsGameSlot &slot = slotAt(i);
        // A user id of 42 is looked up as "VsGameUser42". A vacant place, or a reply that yields
        // no record, falls back to a default VsGameUser, which overwrites the figures of an
        // earlier player.
        const QVariant object = slot.isVacant() ? QVariant()
                                                : m_detailDic.value(QStringLiteral("VsGameUser") + slot.userId);
        const VsGameUser user = parser.parserVsGameUser(object).value_or(VsGameUser());
        Place &p = m_places[i];
        // The doubled percent sign prints one: a rate of 3.5 becomes "平均收益率:3.50%".
        p.rate->setText(QString::asprintf("平均收益率:%.2f%%", double(user.rate)));
        p.win->setText(QStringLiteral("胜:%1").arg(user.win));
        p.lost->setText(QStringLiteral("负:%1").arg(user.lost));
    }
}
