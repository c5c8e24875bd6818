/*
 * Builds the three kinds of row for the comments on one stock: the stock itself with a strip of
 * its voters, a text comment in a bubble, and a voice comment with a player. Each constructor
 * creates the widgets and their fixed geometry once, and fill then puts one record into them. The
 * two comment rows share the avatar, name and time helpers, so their heads line up. Only the text
 * comment changes its geometry in fill, because its bubble follows the height of the text.
 */
#include "vote/StockCommentCells.h"

#include "vote/StockPickPalette.h"
#include "vote/StockPickViews.h"
#include "vote/VoterTile.h"

#include "core/QMXScrollView.h"
#include "friends/CappedPictureView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/RCLabel.h"
#include "toolkit/QMXHeadView.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kInfoStripTop = 80;
constexpr int kInfoStripHeight = 66;
constexpr int kAvatarSize = 40;
constexpr int kNameLeft = 62;
constexpr int kBubbleLeft = 54;
constexpr int kBubbleTop = 18;
// The text starts after the bubble's tail and sits 17 points under the bubble's top.
constexpr int kTextLeft = kBubbleLeft + 14;
// Used above and below the text: fill makes the bubble 34 points, twice this inset, taller than
// its text.
constexpr int kTextInset = 17;
const QString kVoiceMark = QStringLiteral("[语音]");

// The name box is 60 wide, so its centre is at 30; the 35-point avatar starting at 12 has its
// centre at 29.5.
VoterTile::Style stripTileStyle()
{
    VoterTile::Style s;
    s.size = QSize(VoteCommentInfoCell::kStripTileWidth, VoteCommentInfoCell::kStripTileWidth);
    // Centred over the name (12.5 on the phone; widgets sit on whole points).
    s.avatar = QRect(12, 2, 35, 35);
    s.name = QRect(0, 37, 60, 21);
    s.fontSize = 13;
    s.minimumFontSize = 7;
    s.color = stockpick::colors::stripName;
    return s;
}

// Name over time on the comment rows: the name from the left, the time to the right edge.
void addNameAndTime(QWidget *content, QLabel *&name, QLabel *&time)
{
    name = stockpick::plainLabel(content, 13, stockpick::colors::commentName, false, 102);
    name->setGeometry(kNameLeft, 2, 140, 16);
    time = stockpick::plainLabel(content, 11, stockpick::colors::rowMeta, false, 104);
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    time->setGeometry(200, 2, 110, 16);
}

// The avatar ends at 48 from the left, short of the bubble at 54 and the name at 62.
QMXHeadView *addAvatar(QWidget *content)
{
    auto *avatar = new QMXHeadView(QRect(8, 8, kAvatarSize, kAvatarSize), content);
    ui::setTag(avatar, 101);
    return avatar;
}

} // namespace

// ---- the stock ----

VoteCommentInfoCell::VoteCommentInfoCell() : ui::TableViewCell(Identifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    QWidget *content = contentView();
    const int w = ui::metrics::screenWidth;
    m_title = stockpick::plainLabel(content, 17, stockpick::colors::rowTitle, true, 50);
    m_title->setGeometry(15, 10, w - 30, 24);
    auto *caption = stockpick::plainLabel(content, 13, stockpick::colors::rowMeta);
    caption->setText(QStringLiteral("得票"));
    caption->setGeometry(15, 44, 30, 22);
    m_count = stockpick::plainLabel(content, 15, stockpick::colors::count, true, 51);
    m_count->setGeometry(47, 44, 100, 22);
    m_more = new QPushButton(QStringLiteral("更多投票者"), content);
    m_more->setObjectName(QStringLiteral("moreVoters"));
    ui::setTag(m_more, 53);
    m_more->setFlat(true);
    m_more->setFocusPolicy(Qt::NoFocus);
    m_more->setFont(ui::systemFont(13));
    m_more->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;text-align:right;}")
                              .arg(ui::colors::css(stockpick::colors::count)));
    // Ends 15 points from the right edge, in line with the end of the title above.
    m_more->setGeometry(w - 105, 43, 90, 24);
    m_strip = new QMXScrollView(QRect(0, kInfoStripTop, w, kInfoStripHeight), content);
    m_strip->setObjectName(QStringLiteral("votersStrip"));
    ui::setTag(m_strip, 52);
    m_strip->setBackgroundColor(Qt::white);
    m_strip->setAlwaysBounceHorizontal(true);
    // Stays hidden until fill brings voters, so a stock without any shows no empty strip.
    m_strip->hide();
}

void VoteCommentInfoCell::fill(const QString &title, qint64 voteCount, const RoraduroList &voters)
{
    m_title->setText(title);
    m_count->setText(QString::number(voteCount));
    m_strip->setVisible(!voters.isEmpty());
    // The tiles are built by the first fill that brings voters. The check on m_tiles keeps a
    // repeated fill from adding the same people again; later fills change only the title, the
    // count and whether the strip is visible.
    if (!voters.isEmpty() && m_tiles.isEmpty())
        addVotePeopleHeadImageToView(voters);
}

void VoteCommentInfoCell::addVotePeopleHeadImageToView(const RoraduroList &voters)
{
    QWidget *content = m_strip->contentView();
    for (const RoraduroItem &voter : voters) {
        if (!voter)
            continue;
        // Counted from the tiles made, not from the loop, so a null entry leaves no gap: with
        // voters A, null, B the tiles sit at 0 and at one kStripTileStep, and the content is two
        // steps wide.
        const int index = int(m_tiles.size());
        auto *tile = new VoterTile(stripTileStyle(), *voter, QPoint(kStripTileStep * index, 3), content);
        tile->setObjectName(QStringLiteral("stripTile"));
        tile->show();
        // A page of voters at most: every avatar is asked for at once.
        tile->loadAvatar();
        m_tiles.append(tile);
    }
    m_strip->setContentSize(QSizeF(kStripTileStep * m_tiles.size(), kInfoStripHeight));
}

// ---- a text comment ----

StockCommentListCell::StockCommentListCell() : ui::TableViewCell(Identifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    QWidget *content = contentView();
    m_avatar = addAvatar(content);
    addNameAndTime(content, m_name, m_time);
    // Created before the text, because later siblings are stacked on top in Qt and the words must
    // lie over the bubble.
    m_bubble = new CappedPictureView(BubbleImage, kBubbleLeftCap, kBubbleTopCap, content);
    ui::setTag(m_bubble, 105);
    m_text = new RCLabel(QRect(kTextLeft, kBubbleTop + kTextInset, kTextWidth, 19), content);
    ui::setTag(m_text, 103);
    // Mouse events pass through the text to what lies beneath it.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StockCommentListCell::fill(const RoraduroComponent &comment, qreal optimum)
{
    m_avatar->showImageViewWithURL(comment.headUrl, true, comment.userId, false, comment.userLevel);
    m_name->setText(comment.name);
    m_time->setText(comment.sendTime);
    // The text is not measured here: the row relies on the optimum passed in by the caller. For a
    // height of 19 the text runs from 35 to 54 and the bubble from 18 to 71, with 17 points free
    // on both sides.
    const int height = labelHeight(optimum);
    m_bubble->setGeometry(kBubbleLeft, kBubbleTop, ui::metrics::screenWidth - kBubbleLeft - 8, height + 34);
    m_text->setComponentsAndPlainText(RCLabel::extractTextStyle(comment.faceString));
    m_text->setFrame(QRect(kTextLeft, kBubbleTop + kTextInset, kTextWidth, height));
}

// ---- a voice comment ----

StockCommentVoiceListCell::StockCommentVoiceListCell() : ui::TableViewCell(Identifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    QWidget *content = contentView();
    m_avatar = addAvatar(content);
    addNameAndTime(content, m_name, m_time);
    m_msg = stockpick::plainLabel(content, 13, stockpick::colors::commentWords, false, 103);
    m_msg->setGeometry(kNameLeft, 19, ui::metrics::screenWidth - kNameLeft - 10, 16);
    m_voice = new QMXVoicePlayView(QRect(kNameLeft - 2, 37, 220, 34), content);
    ui::setTag(m_voice, 106);
    // Once per cell; each row then gives only its file and length.
    m_voice->setVoiceViewShowType(2);
    m_voice->setViewMinWidth(80);
    m_voice->setViewMaxWidth(220);
}

void StockCommentVoiceListCell::fill(const RoraduroComponent &comment)
{
    m_avatar->showImageViewWithURL(comment.headUrl, true, comment.userId, false, comment.userLevel);
    m_name->setText(comment.name);
    m_time->setText(comment.sendTime);
    // Works on a copy, so the comment record keeps its mark. Every occurrence is removed; a
    // message that is nothing but the mark leaves the line empty.
    m_msg->setText(QString(comment.msg).remove(kVoiceMark));
    // A length that is not a number converts to 0.
    m_voice->setVoiceFileUrl(comment.fUrl, comment.voiceLength.toLongLong());
}
