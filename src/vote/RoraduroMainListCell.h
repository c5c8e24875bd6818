#pragma once

// One vote of the stock-pick vote list, 105 points high: tag 103 "<creator>发起的评比", 102 the raise
// time, 106 the title, 104 the participant count, 107 the "not yet voted" mark (shown only when the
// record's `ispart` reads 0), the row arrow as accessory.
#include "vote/RoraduroComponent.h"

#include "platform/TableViewCell.h"

class QLabel;

class RoraduroMainListCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("MainListTCellIdentifier");
    static constexpr int kHeight = 105;
    enum Tag { TimeTag = 102, CreatorTag = 103, CountTag = 104, TitleTag = 106, NotVotedTag = 107 };

    explicit RoraduroMainListCell(QWidget *parent = nullptr);

    void fill(const RoraduroComponent &vote);

    QLabel *creatorLabel() const { return m_creator; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *countLabel() const { return m_count; }
    QLabel *notVotedMark() const { return m_notVoted; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_creator;
    QLabel *m_time;
    QLabel *m_title;
    QLabel *m_countCaption;
    QLabel *m_count;
    QLabel *m_notVoted;
};
