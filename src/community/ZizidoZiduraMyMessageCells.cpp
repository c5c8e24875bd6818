/*
 * Chooses, measures and fills the rows of two notice lists, messages and comments, which differ in
 * their text area and share the box that quotes the post. The kind of post decides the cell
 * identifier, the fixed part of the row height and the contents of the box, so these have to
 * agree. measure() stores its heights in the entity and show() lays out from them, so an item must
 * be measured before it is shown.
 */
#include "community/ZizidoZiduraMyMessageCells.h"

#include "community/CommunityColors.h"
#include "community/ZizidoZiduraFollowCell.h"
#include "community/ZizidoZiduraFollowEntity.h"
#include "community/ZizidoZiduraPlazaCells.h"
#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>

#include <cmath>

namespace mynotice {

namespace {

constexpr int kLeft = 54;
constexpr int kTextTop = 30;
constexpr int kMessageTextHeight = 20;
constexpr int kCommentWidth = 255;
const QColor kNameColor = communitycolors::userName;
const QColor kCaption = communitycolors::caption;

enum Tag { Avatar = 801, Name = 802, Time = 803, Text = 804, Box = 805 };

// A follow notice has no post to quote. It exists only in the message list, and an entity that is
// not a message entity fails the cast and counts as an ordinary notice.
bool isFollowNotice(const ZizidoZiduraFollowEntity &item, bool comments)
{
    if (comments)
        return false;
    const auto *message = dynamic_cast<const ZizidoZiduraMyMessageEntity *>(&item);
    return message && message->msgType == 3;
}

QLabel *label(QWidget *parent, int tag, const QRect &frame, qreal fontSize, const QColor &color)
{
    auto *l = new QLabel(parent);
    ui::setTag(l, tag);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(fontSize));
    l->setTextFormat(Qt::PlainText);
    ui::setTextColor(l, color);
    return l;
}

} // namespace

quint64 postKind(const ZizidoZiduraFollowEntity &item)
{
    // Anything other than 2 or 3 falls back to 1, the text kind: a squareType of 0 or 7 still gets
    // a valid cell and height.
    return item.squareType == 2 || item.squareType == 3 ? item.squareType : 1;
}

QString cellIdentifier(const ZizidoZiduraFollowEntity &item, bool comments)
{
    if (isFollowNotice(item, comments))
        return MessageFollowCell;
    switch (postKind(item)) {
    case 2: return comments ? CommentImgCell : MessageImgCell;
    case 3: return comments ? CommentShareCell : MessageShareCell;
    default: return comments ? CommentTextCell : MessageTextCell;
    }
}

double measure(ZizidoZiduraFollowEntity &item, bool comments, MLEmojiLabel *label)
{
    // The height is kept in the entity, with 0 meaning not yet measured. Code that changes the
    // text of a measured item has to reset rowHeight to 0, or the old height stays.
    if (item.rowHeight != 0)
        return item.rowHeight;
    if (isFollowNotice(item, comments)) {
        item.rowHeight = 60;
        return item.rowHeight;
    }
    const quint64 kind = postKind(item);
    const qreal say = followfeed::measureText(label, item.squareSay, followfeed::kSayWidth, 14, 3, item.sayDictionary);
    // Only a text post adds its own words to the height. A measured 34.2 becomes 35 + 3 = 38;
    // kinds 2 and 3 add 0.
    item.squareSayHeight = kind == 1 ? std::ceil(say) + 3 : 0;
    if (!comments) {
        // For a text post with squareSayHeight 38 the row is 120 + 38 = 158; show() then gives the
        // box 158 - 55 - 10 = 93.
        item.rowHeight = (kind == 1 ? 120 : kind == 3 ? 195 : 180) + item.squareSayHeight;
        return item.rowHeight;
    }
    const qreal content = followfeed::measureText(label, item.content, kCommentWidth, 15, 0, item.componentsDictionary);
    item.contentHeight = std::ceil(content) + 3;
    // The 40 covers the 30 above the comment and the 10 below the box, so the rest is the box
    // itself. With contentHeight 40 and an image post the row is 40 + 40 + 110 = 190 and the box
    // 110 high.
    item.rowHeight = item.contentHeight + 40 + (kind == 1 ? 50 : kind == 3 ? 125 : 110) + item.squareSayHeight;
    return item.rowHeight;
}

NoticeCell::NoticeCell(const QString &identifier, bool comments) : ui::TableViewCell(identifier), m_comments(comments)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    auto *head = new QMXHeadView(QRect(10, 10, 36, 36), content);
    ui::setTag(head, Avatar);
    label(content, Name, QRect(kLeft, 8, 150, 18), 14, kNameColor);
    label(content, Time, QRect(205, 8, 105, 18), 11, kCaption)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A comment wraps over several lines with emoji and gets its geometry in show(); a message is
    // one line of fixed size, so a plain label is enough.
    if (comments) {
        auto *text = new MLEmojiLabel(content);
        ui::setTag(text, Text);
        text->setLabelFont(ui::systemFont(15));
    } else {
        label(content, Text, QRect(kLeft, kTextTop, kCommentWidth, kMessageTextHeight), 15, ui::colors::black);
    }
    // Follow notices end here without a box, which show() later recognises by finding no view
    // under that tag.
    if (identifier == MessageFollowCell)
        return;
    // The border is the box's own, not its labels' (a type selector would reach them too).
    auto *box = new QWidget(content);
    ui::setTag(box, Box);
    box->setObjectName(QStringLiteral("noticeBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#noticeBox{border:1px solid %1;background:rgb(250,250,250);}")
                           .arg(ui::colors::css(communitycolors::postBoxBorder)));
    // The box is built once per cell, so its kind is derived from the identifier. cellIdentifier()
    // uses the same postKind() as show(), which keeps a reused cell's box fitting its item.
    const quint64 kind = identifier == MessageImgCell || identifier == CommentImgCell       ? 2
                       : identifier == MessageShareCell || identifier == CommentShareCell ? 3
                                                                                          : 1;
    followfeed::buildPostBox(box, kind);
}

void NoticeCell::show(const ZizidoZiduraFollowEntity &item)
{
    QWidget *content = contentView();
    static_cast<QMXHeadView *>(ui::viewWithTag(content, Avatar))
        ->showImageViewWithURL(plazacells::safeImageUrl(item.headUrl), item.userId, qint64(item.isVip), 2);
    auto *name = static_cast<QLabel *>(ui::viewWithTag(content, Name));
    name->setText(name->fontMetrics().elidedText(item.userName, Qt::ElideRight, name->width()));
    static_cast<QLabel *>(ui::viewWithTag(content, Time))->setText(VeDateUtil::dateFormatter(item.createTime));
    int boxTop = 0;
    if (m_comments) {
        auto *text = static_cast<MLEmojiLabel *>(ui::viewWithTag(content, Text));
        text->setGeometry(kLeft, kTextTop, kCommentWidth, int(item.contentHeight));
        text->setEmojiTextWithDictionary(item.componentsDictionary ? std::optional(*item.componentsDictionary)
                                                                   : std::nullopt);
        boxTop = kTextTop + int(item.contentHeight);
    } else {
        auto *text = static_cast<QLabel *>(ui::viewWithTag(content, Text));
        text->setText(text->fontMetrics().elidedText(item.content, Qt::ElideRight, text->width()));
        boxTop = kTextTop + kMessageTextHeight + 5;
    }
    QWidget *box = ui::viewWithTag(content, Box);
    if (!box)
        return;
    // What remains of the row under the text, less a margin of 10. The minimum of 30 keeps the box
    // from collapsing when the stored height is too small, such as 0 for an unmeasured item.
    const int boxHeight = std::max(30, int(item.rowHeight) - boxTop - 10);
    box->setGeometry(kLeft, boxTop, kCommentWidth, boxHeight);
    followfeed::showPostBox(box, postKind(item), item, boxHeight, false);
}

} // namespace mynotice
