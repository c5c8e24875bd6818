#pragma once

#include "quiz/RuzevodovirRecords.h"

#include "platform/TableViewCell.h"

class QLabel;
class QMXHeadView;

// A row of the quiz's friends ranking: by tag 101 the name, 102 the score ("%@分"), 103 the avatar
// (not tappable).
class RuzevodovirRankCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("RuzevodovirRankCell");
    static constexpr int Height = 64;
    enum Tag { NameTag = 101, ScoreTag = 102, HeadTag = 103 };

    explicit RuzevodovirRankCell(QWidget *parent = nullptr);

    void setUser(const RuzevodovirUser &user);

    QLabel *nameLabel() const { return m_name; }
    QLabel *scoreLabel() const { return m_score; }
    QMXHeadView *headView() const { return m_head; }

private:
    QLabel *m_name;
    QLabel *m_score;
    QMXHeadView *m_head;
};
