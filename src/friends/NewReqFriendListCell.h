#pragma once

// A friend request's row: the avatar (100), the name (101), the note (102, wrapped), and the key
// (103) or the status label (104) that its status gives.
#include "friends/FriendRecord.h"
#include "platform/TableViewCell.h"

class QPushButton;

class NewReqFriendListCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("NewReqFriendListCellIdentifier");
    static constexpr int AvatarTag = 100;
    static constexpr int NameTag = 101;
    static constexpr int NoteTag = 102;
    static constexpr int ButtonTag = 103;
    static constexpr int StatusTag = 104;

    NewReqFriendListCell();
    void fill(const FriendRecord &record, qreal rowHeight);
    QPushButton *button() const;
};
