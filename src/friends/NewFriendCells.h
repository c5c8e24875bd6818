#pragma once

// The two rows of the friends' feed, built in code with the subviews the feed view finds by tag:
// the post row ("NewFriendShareCell") and the header row of the whole feed ("NewFriendFirstCell").
// They only hold widgets: the feed view (NewFriendBaseView) wires them once when it makes them and
// fills them for every use.
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

namespace newfriendcells {

inline const QString PostIdentifier = QStringLiteral("NewFriendShareCell");
inline const QString HeaderIdentifier = QStringLiteral("NewFriendFirstCell");

enum PostTag {
    Avatar = 1,
    Name = 2,
    Time = 4,
    Say = 5,
    Pictures = 6,
    Picture1 = 7, // 7, 8, 9
    PictureCount = 10,
    Card = 20,
    CardLogo = 21,
    CardTitle = 22,
    CardContent = 23,
    CardButton = 25,
    GoodButton = 89,
    CommentButton = 90,
    Bar = 99,
    DeleteButton = 502,
    GoodBackground = 510,
    GoodLine = 511,
    Comments = 600,
    BottomLine = 188,
    PictureButton1 = 8180, // 8180, 8181, 8182
};

enum HeaderTag { HeaderAvatar = 1, NewPostButton = 2, FriendsOnlyButton = 3, Badge = 4, HeaderName = 5 };

// Where the parts sit (the rest follows the measured heights).
inline constexpr int ContentLeft = 60;
inline constexpr int SayTop = 32;
inline constexpr int BarHeight = 28;
inline constexpr int PicturesBlockHeight = 85;
inline constexpr int PictureSide = 80;
inline constexpr int CardBlockHeight = 73;
inline constexpr int BlockLeft = 26;

ui::TableViewCell *createPostCell();
ui::TableViewCell *createHeaderCell();

} // namespace newfriendcells
