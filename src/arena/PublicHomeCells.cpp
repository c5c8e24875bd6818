/*
 * Lays out and fills three kinds of table row: the session's hours and last day, a player's
 * ranking, and a news or announcement title. A constructor takes the list's width once and fixes
 * the labels' places from it, so a list of another width needs new cells. The fill methods then
 * write one record into those labels and can run again with another record, because they overwrite
 * or hide what the last one left. The free functions turn records into texts or picture names,
 * with an empty string meaning there is nothing to show.
 */
#include "arena/PublicHomeCells.h"

#include "arena/ArenaViews.h"
#include "arena/PublicHomePalette.h"
#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace publichome {

using namespace arena::publiccolors;

QString hoursText(const KLineArenaPublicSes &ses)
{
    // The closing hour counts in full: openTime 9 and closeTime 14 give "9:00--14:59".
    return QStringLiteral("每天比赛时间段:%1:00--%2:59").arg(ses.openTime).arg(ses.closeTime);
}

QString lastDayText(const KLineArenaPublicSes &ses)
{
    if (ses.endTime.isEmpty())
        return QString();
    return QStringLiteral("到%1结束本次比赛").arg(VeDateUtil::getLongDateToMMDDWithStr(ses.endTime));
}

// Words the last match from this player's side. The outcome is read from wins, while the count
// shown in the row comes from winNum. With failName "A", wins 1 gives "击败A", 0 gives "被A击败" and
// any other value reads as a draw.
QString lastMatchText(const KLineArenaPublicRank &rank)
{
    if (rank.failName.isEmpty())
        return QString();
    if (rank.wins == 1)
        return QStringLiteral("击败%1").arg(rank.failName);
    if (rank.wins == 0)
        return QStringLiteral("被%1击败").arg(rank.failName);
    return QStringLiteral("和%1打平").arg(rank.failName);
}

// Ranks 1 to 3 have a picture; the empty string for any other rank tells RankCell::fill to show
// the number instead.
QString medalPicture(qint64 rankNum)
{
    switch (rankNum) {
    case 1:
        return QStringLiteral("KLinearenaPublic_icon_first");
    case 2:
        return QStringLiteral("KLinearenaPublic_icon_second");
    case 3:
        return QStringLiteral("KLinearenaPublic_icon_third");
    default:
        return QString();
    }
}

// The spaces indent just the first line, where the badge lies; wrapped lines start at the left
// edge. A height measured for the title has to include them, or it can come out a line short.
QString placardTitle(const KLineArenaPublicPlacard &placard)
{
    return QStringLiteral("      %1").arg(placard.ptitle);
}

namespace {

// Every text of these rows comes from the server or other players: shown as it is, never as markup.
using arenaviews::plainLabel;

} // namespace

FirstCell::FirstCell(int width) : ui::TableViewCell(FirstCellId)
{
    setBackgroundColor(rankGround);
    setSelectionStyle(SelectionStyle::None);
    // Both texts share the row: the hours on the left, the last day on the right; on a list
    // narrower than the 568-wide window's they take a line each.
    const bool oneLine = width >= 308;
    hours = plainLabel(contentView(), oneLine ? QRect(6, 0, width / 2 + 12, 32) : QRect(6, 0, width - 12, 16), 11, gold);
    ui::setTag(hours, 2);
    lastDay = plainLabel(contentView(), oneLine ? QRect(width / 2 + 18, 0, width / 2 - 24, 32) : QRect(6, 16, width - 12, 16), 11,
                         dimText, Qt::AlignRight | Qt::AlignVCenter);
    ui::setTag(lastDay, 1);
}

// Without a session both labels are blanked, so no earlier text stays in the row.
void FirstCell::fill(const std::optional<KLineArenaPublicSes> &ses)
{
    hours->setText(ses ? hoursText(*ses) : QString());
    lastDay->setText(ses ? lastDayText(*ses) : QString());
    ui::fitTextToWidth(hours, 11, 8);
    ui::fitTextToWidth(lastDay, 11, 8);
}

RankCell::RankCell(int width) : ui::TableViewCell(RankCellId)
{
    setBackgroundColor(rankGround);
    CommonUtil::cellSelectedColorWichCell(this, rowSelected);
    QWidget *content = contentView();
    medal = new QLabel(content);
    medal->setGeometry(6, 10, 26, 26);
    ui::setTag(medal, 1);
    number = plainLabel(content, QRect(4, 10, 30, 26), 15, text, Qt::AlignCenter, true);
    ui::setTag(number, 7);
    avatar = new QMXHeadView(QRect(38, 6, 35, 35), content);
    ui::setTag(avatar, 2);
    // The time at the right gives up half of what a list narrower than 308 lacks, the name the rest.
    const int timeWidth = std::min(110, 110 - (308 - width) / 2);
    // At width 268 the time gets 110 - 20 = 90 and the name 268 - 80 - 90 - 8 = 90, each 20 less
    // than at 308.
    name = plainLabel(content, QRect(80, 4, width - 80 - timeWidth - 8, 22), 14, text, Qt::AlignLeft | Qt::AlignVCenter, true);
    ui::setTag(name, 3);
    // The last match takes what the count of wins leaves of the second line.
    const int winsWidth = std::min(70, width / 2 - 80);
    // The count keeps 70 down to a width of 300 and shrinks below it: at 268 it gets 54, and the
    // last match runs from 134 to 262, ending 6 short of the edge like the time above.
    wins = plainLabel(content, QRect(80, 25, winsWidth, 18), 12, gold);
    ui::setTag(wins, 4);
    time = plainLabel(content, QRect(width - 6 - timeWidth, 4, timeWidth, 22), 11, dimText, Qt::AlignRight | Qt::AlignVCenter);
    ui::setTag(time, 5);
    lastMatch = plainLabel(content, QRect(80 + winsWidth, 25, width - 86 - winsWidth, 18), 12, dimText, Qt::AlignRight | Qt::AlignVCenter);
    ui::setTag(lastMatch, 6);
    auto *line = new QWidget(content);
    line->setAttribute(Qt::WA_StyledBackground);
    // The local widget hides the palette colour of the same name, so the colour needs its full
    // qualification.
    line->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(arena::publiccolors::line)));
    line->setGeometry(38, 46, width - 44, 1);
}

void RankCell::fill(const KLineArenaPublicRank &rank)
{
    const QString picture = medalPicture(rank.rankNum);
    // Medal and number share one spot, so exactly one of them is visible; the hidden one may keep
    // its old content.
    medal->setVisible(!picture.isEmpty());
    number->setHidden(!picture.isEmpty());
    if (!picture.isEmpty()) {
        medal->setPixmap(platform::Bundle::image(picture, QSize(26, 26)));
        medal->setProperty("picture", picture);
    } else {
        number->setText(QString::number(rank.rankNum));
    }
    avatar->showImageViewWithUserInfo(&rank, false);
    name->setText(rank.name);
    ui::fitTextToWidth(name, 14, 10);
    wins->setText(QStringLiteral("%1场").arg(rank.winNum));
    time->setText(VeDateUtil::getStringDateToMMDDHHMM(rank.createTime));
    ui::fitTextToWidth(time, 11, 9);
    const QString last = lastMatchText(rank);
    lastMatch->setVisible(!last.isEmpty());
    lastMatch->setText(last);
    ui::fitTextToWidth(lastMatch, 12, 9);
    ui::fitTextToWidth(name, 14, 10);
}

PlacardCell::PlacardCell(int width) : ui::TableViewCell(PlacardCellId)
{
    setBackgroundColor(placardGround);
    CommonUtil::cellSelectedColorWichCell(this, rowSelected);
    title = plainLabel(contentView(), QRect(6, 6, std::min(124, width - 12), 20), 12, text, Qt::AlignLeft | Qt::AlignTop);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("placardTitle"));
    ui::setTag(title, 2);
    // The badge sits in the room the title's six leading spaces leave.
    const int room = QFontMetrics(ui::systemFont(12)).horizontalAdvance(QStringLiteral("      "));
    badge = plainLabel(contentView(), QRect(6, 8, std::max(20, room - 1), 13), 8, ui::colors::white, Qt::AlignCenter, true);
    ui::setTag(badge, 1);
}

void PlacardCell::fill(const KLineArenaPublicPlacard &placard)
{
    // Any non-zero ptype counts as an announcement, zero as news; the badge's word and its
    // background follow the same flag.
    const bool announcementKind = placard.ptype != 0;
    badge->setText(announcementKind ? QStringLiteral("公告") : QStringLiteral("新闻"));
    arenaviews::setLabelColor(badge, ui::colors::white, announcementKind ? announcement : news);
    title->setText(placardTitle(placard));
    // The height comes ready with the record and loses its fraction here; the width stays, since
    // the wrapping depends on it.
    title->resize(title->width(), int(placard.titleHeight));
}

} // namespace publichome
