#pragma once

// A row of a person the user may add as a friend (people you may know, people matched by
// impression tags): avatar (tag 101, not touchable, rounded), name (201), a second line (202), a
// label (203) and the add button (205). The know row is 65 points high with the source as a small
// rounded badge; the impression row is 105 high with "印象:%@" under the signature.
#include "platform/TableViewCell.h"

class FriendImpression;
class KnowUser;
class QPushButton;

class AddFriendRowCell : public ui::TableViewCell {
    Q_OBJECT
public:
    enum class Kind { Know, Impression };
    static constexpr int KnowHeight = 65;
    static constexpr int ImpressionHeight = 105;
    static constexpr int AvatarTag = 101;
    static constexpr int NameTag = 201;
    static constexpr int SecondTag = 202;
    static constexpr int LabelTag = 203;
    static constexpr int AddTag = 205;

    AddFriendRowCell(Kind kind, const QString &reuseIdentifier);

    void fill(const KnowUser &user);
    void fill(const FriendImpression &user);
    QPushButton *addButton() const { return m_add; }

private:
    Kind m_kind;
    QPushButton *m_add = nullptr;
};
