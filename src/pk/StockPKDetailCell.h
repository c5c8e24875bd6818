#pragma once

// The rows of a contest's page, one cell class laid out by kind (each kind its own reuse
// identifier): the challenger, the period, the award, the accept key and the invited players of a
// challenge; the date row and the players of a running contest; the ranked players, the result
// and the fold row of an ended one. Views by tag as the page reads them (101 avatar or first text,
// 102 name, 103 and 104 texts, 105 trend picture or place text, 100 the medal).
#include "pk/StockPKRecords.h"

#include "platform/TableViewCell.h"

class QLabel;
class QMXImageAndDownFile;
class QPushButton;

class StockPKDetailCell : public ui::TableViewCell {
    Q_OBJECT
public:
    enum class Kind { Challenge, Time, Award, AcceptWar, NoBeginPlayer, FightDate, FightPlayer, ResultRank, Result, Spread };
    static QString identifier(Kind kind);
    static int height(Kind kind);
    // The cell kind of a row element by contest status and level; nothing outside the table.
    static bool kindOf(int status, int level, Kind *kind);

    explicit StockPKDetailCell(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // Shows a row element; `beginTime` for the date row; medal and place for a ranked player
    // ("first", "loser" or a place text).
    void fill(const StockPKDetailItem &item, const QString &beginTime = QString(), const QString &place = QString());
    // The fold row's label and arrow (a quarter turn while unfolded; `animated` turns it in 0.25 s).
    void setFolded(bool folded, bool animated = false);

    QPushButton *acceptButton() const { return m_accept; }
    QLabel *text(int tag) const;
    QLabel *picture() const { return m_picture; }
    QWidget *arrow() const { return m_arrow; }
    QLabel *medal() const { return m_medal; }
    QMXImageAndDownFile *avatar() const { return m_avatar; }

    // The gain text and colour of a running or an ended contest's player.
    static QString gainText(double score);

private:
    QLabel *label(int tag, const QRect &frame, int size, bool bold = false);

    Kind m_kind;
    QMXImageAndDownFile *m_avatar = nullptr;
    QPushButton *m_accept = nullptr;
    QLabel *m_picture = nullptr; // the trend picture or the fold arrow
    QLabel *m_medal = nullptr;
    QWidget *m_arrow = nullptr; // the fold row's
};
