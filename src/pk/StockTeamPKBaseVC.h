#pragma once

// The base of every team PK screen, and the feature's one look for three recurring things: a gain
// with its rise or fall colour, a player's name coloured by his level, and the level's badge.
//
// Levels 0 to 4 show as LV.1 to LV.5; any value outside 1..4 counts as 0 (white, the first badge).
#include "core/QMXBaseViewController.h"

#include <QColor>
#include <QString>

class QLabel;
struct VsGameTeam;

class StockTeamPKBaseVC : public QMXBaseViewController {
    Q_OBJECT
public:
    using QMXBaseViewController::QMXBaseViewController;

    // A gain in percent: below 0 "-1.50%" in the fall colour, 9999 and more "--.--%" in grey,
    // above 0 "+2.35%" in the rise colour, 0 "0.00%" in white (tested in that order).
    static void setLabelValue(QLabel *label, float value);
    static QString valueText(double value);
    static QColor valueColor(double value);
    // The name in the level's colour; the second also puts the level's badge into the image view.
    static void setLabelName(QLabel *label, const QString &name, int level);
    static void setLabelName(QLabel *label, QLabel *imageView, const QString &name, int level);
    static QColor levelColor(int level);
    static QString levelBadge(int level);
    // "LV.n" of a level value (n = level + 1, as it is written everywhere in the feature).
    static QString levelText(int level);

    // Opens the record of games of a team with both member ids ("uid1", "uid2" and "teamName"
    // under "StockTeamPKDict"); false, and nothing opened, when an id is missing.
    bool openTeamRecord(const VsGameTeam &team);
};
