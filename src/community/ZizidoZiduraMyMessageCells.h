#pragma once

#include "platform/TableViewCell.h"

class MLEmojiLabel;
class ZizidoZiduraFollowEntity;

// The rows of "我的消息" and "我的评论", laid out in code on the 320-point row. Each shows the other
// user's avatar (a tap opens his profile), name and time, then the notice as plain text (my
// messages) or my comment with its faces and links (my comments), and below it a box with the
// post concerned: text, picture or shared item, with its like and follow counts. A new follower
// ("ZizidoZiduraMyMessageFollowCell") has no box.
//
// Heights (computed once per record into rowHeight; the text measure is followfeed's, replaceable):
// - my messages: a new follower 60; else the post's text at 250 wide in the 14-point font (text
//   posts: at most 3 lines, + 3) and 120 (text), 195 (shared item) or 180 (picture) + that height;
// - my comments: the comment at 255 wide in the 15-point font + 3, + 40, + 50 (text), 125 (shared
//   item) or 110 (picture) + the post text's height.
namespace mynotice {

inline const QString MessageFollowCell = QStringLiteral("ZizidoZiduraMyMessageFollowCell");
inline const QString MessageTextCell = QStringLiteral("ZizidoZiduraMyMessageTextCell");
inline const QString MessageImgCell = QStringLiteral("ZizidoZiduraMyMessageImgCell");
inline const QString MessageShareCell = QStringLiteral("ZizidoZiduraMyMessageShareCell");
inline const QString CommentTextCell = QStringLiteral("ZizidoZiduraMyCommentTextCell");
inline const QString CommentImgCell = QStringLiteral("ZizidoZiduraMyCommentImgCell");
inline const QString CommentShareCell = QStringLiteral("ZizidoZiduraMyCommentShareCell");

// The post kind a row shows: 1 text (also for an unknown kind), 2 picture, 3 shared item.
quint64 postKind(const ZizidoZiduraFollowEntity &item);
// The identifier of a record's row; `comments` for my comments.
QString cellIdentifier(const ZizidoZiduraFollowEntity &item, bool comments);
// Measures the record once (dictionaries, squareSayHeight, contentHeight, rowHeight).
double measure(ZizidoZiduraFollowEntity &item, bool comments, MLEmojiLabel *label);

class NoticeCell : public ui::TableViewCell {
public:
    NoticeCell(const QString &identifier, bool comments);
    // Shows a measured record.
    void show(const ZizidoZiduraFollowEntity &item);

private:
    bool m_comments = false;
};

} // namespace mynotice
