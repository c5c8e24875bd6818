#pragma once

// The rows of the three list tabs on a user's home page, built in code with their fixed tags:
// an activity message (99 avatar, 1 time, 2 title, 3 content, 100 the stock's day chart), a
// watch-list stock (10 name, 11 last price, 12 change), a friend (200 avatar, 201 name,
// 202 signature, 203 the disclosure arrow) and the detail row under an opened friend (101 style,
// 102 profession, 103 stock age, 104 the add-friend key). User texts show as plain text.
#include "chat/FriendDetailItem.h"
#include "chat/Msg.h"
#include "friends/ActivityRows.h"
#include "market/StockMaxChangeAmt.h"
#include "platform/TableViewCell.h"

class QPushButton;

class ActivityCell : public ui::TableViewCell {
    Q_OBJECT
public:
    enum Tag { AvatarTag = 99, TimeTag = 1, TitleTag = 2, ContentTag = 3, ChartTag = 100 };
    explicit ActivityCell(ActivityRow::Cell kind);
    void fill(const Msg &msg, const ActivityRow &row);
};

class MyStockCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("myStockIdentifier");
    static constexpr int Height = 44;
    enum Tag { NameTag = 10, PriceTag = 11, RateTag = 12 };
    MyStockCell();
    void fill(const StockMaxChangeAmt &quote);
};

class FriendHomeFriendsMainCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("FriendHomeFriendsMainCellIdentifier");
    static constexpr int Height = 65;
    enum Tag { AvatarTag = 200, NameTag = 201, DescriptionTag = 202, ArrowTag = 203 };
    FriendHomeFriendsMainCell();
    // `expanded` turns the arrow a quarter; `animated` over 0.25 s.
    void fill(const FriendDetailItem &item, bool expanded);
    void setExpanded(bool expanded, bool animated);
    QWidget *arrow() const;
};

class FriendHomeFriendsDetailCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("friendsCellIdentifier");
    static constexpr int Height = 157;
    enum Tag { StyleTag = 101, ProfessionTag = 102, StockAgeTag = 103, AddTag = 104 };
    FriendHomeFriendsDetailCell();
    void fill(const FriendDetailItem &item);
    QPushButton *addButton() const;
};
