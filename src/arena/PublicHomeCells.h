#pragma once

#include "arena/KLineArenaPublicRecords.h"
#include "platform/TableViewCell.h"

#include <QString>

#include <optional>

class QLabel;
class QMXHeadView;

// The rows of the public arena's home, laid out in code: the session card above the king list,
// the ranked players and the notices. Subviews carry the tags the home's data source fills.
namespace publichome {

inline const QString FirstCellId = QStringLiteral("KLineArenaPubkicMainFirstCell");
inline const QString RankCellId = QStringLiteral("KLineArenaPubkicMainRankCell");
inline const QString PlacardCellId = QStringLiteral("KLineArenaPublicMainPlacareCell");

// The texts the rows show, by rule.
QString hoursText(const KLineArenaPublicSes &ses);     // "每天比赛时间段:9:00--15:59"
QString lastDayText(const KLineArenaPublicSes &ses);   // "到03月07日结束本次比赛", empty without an end
QString lastMatchText(const KLineArenaPublicRank &rank); // "击败…", "被…击败", "和…打平"; empty without an opponent
QString medalPicture(qint64 rankNum);                 // ranks 1 to 3; empty for the others
QString placardTitle(const KLineArenaPublicPlacard &placard); // six spaces for the badge, then the title

// Row 0 of the king list: 2 the daily hours, 1 the session's last day.
class FirstCell : public ui::TableViewCell {
public:
    explicit FirstCell(int width);
    void fill(const std::optional<KLineArenaPublicSes> &ses);
    QLabel *hours;
    QLabel *lastDay;
};

// A ranked player: 1 medal, 7 rank number, 2 avatar, 3 name, 4 wins, 5 time, 6 last match.
class RankCell : public ui::TableViewCell {
public:
    explicit RankCell(int width);
    void fill(const KLineArenaPublicRank &rank);
    QLabel *medal;
    QLabel *number;
    QMXHeadView *avatar;
    QLabel *name;
    QLabel *wins;
    QLabel *time;
    QLabel *lastMatch;
};

// A notice: 1 the kind's badge, 2 the title.
class PlacardCell : public ui::TableViewCell {
public:
    explicit PlacardCell(int width);
    void fill(const KLineArenaPublicPlacard &placard);
    QLabel *badge;
    QLabel *title;
};

} // namespace publichome
