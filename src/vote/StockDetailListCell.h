#pragma once

// One stock of a stock-pick vote on the vote page: tag 201 "<name> <code>", 202 "( n 票 )", 203 the
// friends who kept it and 204 their count, as the signed-in user sees them (the user's own name
// is no friend of the user), the row arrow as accessory.
#include "vote/RoraduroComponent.h"

#include "platform/TableViewCell.h"

class QLabel;

class StockDetailListCell : public ui::TableViewCell {
    Q_OBJECT
public:
    // The trailing space is part of the identifier the vote page registers.
    static inline const QString Identifier = QStringLiteral("stockDetailCellIdentifier ");
    static constexpr int kHeight = 72;
    enum Tag { NameTag = 201, VotesTag = 202, FriendsTag = 203, FriendsCountTag = 204 };

    explicit StockDetailListCell(QWidget *parent = nullptr);

    void fill(const RoraduroComponent &stock, const QString &userName);

    QLabel *nameLabel() const { return m_name; }
    QLabel *votesLabel() const { return m_votes; }
    QLabel *friendsLabel() const { return m_friends; }
    QLabel *friendsCountLabel() const { return m_friendsCount; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_name;
    QLabel *m_votes;
    QLabel *m_friendsCaption;
    QLabel *m_friends;
    QLabel *m_friendsCount;
};
