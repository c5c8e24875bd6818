/*
 * Turns gains and levels into text, colours and badge pictures, and opens a team's record page.
 * valueText and valueColor test the same ranges in the same order, which keeps the text and colour
 * of a label in step; a change to one needs the same change in the other.
 */
#include "pk/StockTeamPKBaseVC.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockTeamPKRecords.h"

#include "platform/Fonts.h"

#include <QLabel>

namespace {

int knownLevel(int level)
{
    return level >= 1 && level <= 4 ? level : 0;
}

} // namespace

QString StockTeamPKBaseVC::valueText(double value)
{
    if (value < 0)
        return QString::asprintf("%.2f%%", value);
    // This test has to stand before the one for plain gains: NoValue is positive too and would
    // otherwise be printed as a gain with a plus.
    if (value >= teampk::NoValue)
        return QStringLiteral("--.--%");
    if (value > 0)
        return QString::asprintf("+%.2f%%", value);
    return QStringLiteral("0.00%");
}

QColor StockTeamPKBaseVC::valueColor(double value)
{
    if (value < 0)
        return pk::colors::teamFall;
    if (value >= teampk::NoValue)
        return pk::colors::teamNoValue;
    if (value > 0)
        return pk::colors::teamRise;
    return pk::colors::teamZero;
}

void StockTeamPKBaseVC::setLabelValue(QLabel *label, float value)
{
    if (!label)
        return;
    label->setText(valueText(value));
    ui::setTextColor(label, valueColor(value));
}

QColor StockTeamPKBaseVC::levelColor(int level)
{
    switch (knownLevel(level)) {
    case 1: return pk::colors::teamLevel1;
    case 2: return pk::colors::teamLevel2;
    case 3: return pk::colors::teamLevel3;
    case 4: return pk::colors::teamLevel4;
    default: return pk::colors::teamZero;
    }
}

QString StockTeamPKBaseVC::levelBadge(int level)
{
    // Badge pictures count from 1: level 4 gives "StockTeamPK_lv5.png", and level 0 or 9 gives
    // "StockTeamPK_lv1.png".
    return QStringLiteral("StockTeamPK_lv%1.png").arg(knownLevel(level) + 1);
}

QString StockTeamPKBaseVC::levelText(int level)
{
    return QStringLiteral("LV.%1").arg(level + 1);
}

void StockTeamPKBaseVC::setLabelName(QLabel *label, const QString &name, int level)
{
    if (!label)
        return;
    // Without this, QLabel's automatic format would draw a name that contains tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(name);
    ui::setTextColor(label, levelColor(level));
}

void StockTeamPKBaseVC::setLabelName(QLabel *label, QLabel *imageView, const QString &name, int level)
{
    setLabelName(label, name, level);
    if (imageView)
        pkchrome::setPicture(imageView, levelBadge(level));
}

bool StockTeamPKBaseVC::openTeamRecord(const VsGameTeam &team)
{
    // Both ids are checked before anything is stored, so a refusal leaves the shared dictionary as
    // it was. The values go in before the page change so that they are ready for the next screen.
    if (team.userOneId.isEmpty() || team.userTwoId.isEmpty())
        return false;
    putValueToParamDictionary(teampk::Dict, team.userOneId, QStringLiteral("uid1"));
    putValueToParamDictionary(teampk::Dict, team.userTwoId, QStringLiteral("uid2"));
    putValueToParamDictionary(teampk::Dict, team.teamName, QStringLiteral("teamName"));
    pageToOrBackWithName(QStringLiteral("StockTeamPKTeamRecordVC"));
    return true;
}
