#pragma once

// The pieces of the friend list's table: the entry header above the letters ("FriendListOppCell")
// and a friend's row ("MyFriendCell").
#include "platform/TableViewCell.h"
#include "toolkit/FriendBaseItem.h"

#include <QWidget>

class QLabel;
class QPushButton;

// Four entries (search, new friend requests with the count badge, people you may know,
// invitations), each a picture over its title.
class FriendListOppCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int SearchTag = 100;
    static constexpr int NewFriendTag = 101;
    static constexpr int KnowTag = 102;
    static constexpr int InviteTag = 103;
    static constexpr int BadgeTag = 104;
    static constexpr int Height = 84;

    explicit FriendListOppCell(QWidget *parent = nullptr);

    QPushButton *button(int tag) const;
    QLabel *badge() const { return m_badge; }
    // The badge shows the count: bold 13 points, 10 from two digits on; hidden below 1.
    void setBadgeCount(int count);

private:
    QLabel *m_badge = nullptr;
};

// A friend: the avatar (101), the name (201) and the signature (202), all as plain text.
class MyFriendCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("MyFriendCell");
    static constexpr int AvatarTag = 101;
    static constexpr int NameTag = 201;
    static constexpr int DescriptionTag = 202;
    static constexpr qreal RowHeight = 69;

    MyFriendCell();
    void fill(const FriendBaseItem &item);
};
