/*
 * Builds the three kinds of table cell for a rumour's detail page: the head with its vote strip,
 * the list of participants, and a comment bubble on the left or right. Constructors create the
 * child views once and set whatever does not depend on the data; fill then writes the texts and
 * places what depends on the text height. The static height functions measure the same text with
 * the same font size and width as fill, so a row's height and its contents agree only while both
 * sides use the same numbers. Cells carry reuse identifiers, so fill sets both branches of each
 * choice and leaves nothing from an earlier row.
 */
#include "news/GrapevineDetailCells.h"

#include "news/GrapevineListCell.h"
#include "news/NewsPalette.h"

#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/RCLabel.h"
#include "toolkit/ProgressView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Bounds both the layout rectangle and the returned height, so an extremely long text is cut off
// instead of producing an unbounded row.
constexpr int kMaxHeight = 20000;

// Lays the text out in a rectangle of the given width and takes the height it needs. Breaking
// anywhere lets a long run without spaces wrap instead of running past the width. The size and
// width must match the label that shows the text.
int measureText(const QString &text, double size, int width)
{
    const QRect r = QFontMetrics(ui::systemFont(size)).boundingRect(QRect(0, 0, width, kMaxHeight),
                                                                     Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
    return std::min(r.height(), kMaxHeight);
}

QLabel *detailLabel(QWidget *parent, double size, const QColor &color, int tag, bool wrap = false)
{
    auto *l = new QLabel(parent);
    // Names and rumour texts come from data; without this QLabel would guess the format and could
    // render markup in them.
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::systemFont(size));
    l->setWordWrap(wrap);
    // Wrapped text starts at the top, because its label is given the measured height; single lines
    // are centred in their fixed height.
    l->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    ui::setTextColor(l, color);
    ui::setTag(l, tag);
    return l;
}

QLabel *voteBadge(QWidget *parent, const QString &text, const QColor &color, int tag)
{
    auto *l = new QLabel(text, parent);
    l->setFont(ui::systemFont(11));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel{color:white;background:%1;border-radius:3px;}").arg(ui::colors::css(color)));
    ui::setTag(l, tag);
    return l;
}

void setCardColour(ui::TableViewCell *cell)
{
    cell->setBackgroundColor(news::colors::rumourDetailPage);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
}

} // namespace

// ---- the head ----

GrapevineDetailCell::GrapevineDetailCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setCardColour(this);
    QWidget *content = contentView();
    auto *card = new QWidget(content);
    // The name serves twice: the style sheet selects by it, which keeps the border off other
    // widgets, and fill finds the card through it.
    card->setObjectName(QStringLiteral("card"));
    card->setStyleSheet(QStringLiteral("#card{background:%1;border:1px solid %2;border-radius:5px;}")
                            .arg(ui::colors::css(news::colors::rumourCard), ui::colors::css(news::colors::rumourCardEdge)));
    // The height is provisional until fill sets the real one. The card is created before its
    // siblings, so they are drawn above it.
    card->setGeometry(6, 4, ui::metrics::screenWidth - 12, 2000);
    m_avatar = new QMXImageAndDownFile(QRect(14, 12, 44, 44), content);
    ui::setTag(m_avatar, AvatarTag);
    m_name = detailLabel(content, 15, ui::colors::textPrimary, NameTag);
    m_name->setGeometry(68, 12, 140, 20);
    m_time = detailLabel(content, 12, news::colors::rumourCount, TimeTag);
    m_time->setGeometry(200, 12, 105, 20);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stock = detailLabel(content, 14, news::colors::rumourStock, StockTag);
    m_stock->setGeometry(68, 34, kContentWidth, 18);
    m_content = detailLabel(content, 14, ui::colors::textPrimary, ContentTag, true);
    // The bar, the result and both buttons are placed relative to this strip, so fill only has to
    // move the strip below the text.
    m_strip = new QWidget(content);
    ui::setTag(m_strip, StripTag);
    m_bar = new ProgressView(QRect(0, 0, kContentWidth, 10), m_strip);
    ui::setTag(m_bar, BarTag);
    m_result = detailLabel(m_strip, 13, news::colors::rumourCount, ResultTag);
    m_result->setGeometry(0, 14, kContentWidth, 18);
    m_true = grapevine::voteButton(m_strip, QStringLiteral("可信"), news::colors::rumourTrue, BelieveTag);
    m_true->setGeometry(0, 36, 108, 28);
    m_false = grapevine::voteButton(m_strip, QStringLiteral("不可信"), news::colors::rumourFalse, DoubtTag);
    m_false->setGeometry(kContentWidth - 108, 36, 108, 28);
}

// The 130 is made up of 58 above the text, 64 for the vote strip, 4 to the card's edge and 4 below
// the card. A text 40 high gives a row of 170, with the strip from 98 to 162 and the card ending
// at 166.
int GrapevineDetailCell::rowHeight(const GrapevineComponent &head)
{
    return std::max(88, measureText(head.content, 14, kContentWidth) + 130);
}

void GrapevineDetailCell::fill(const GrapevineComponent &head, bool hidden, bool votable)
{
    // A hidden poster gets neither his name nor his picture address passed to the views.
    if (hidden) {
        m_name->setText(QStringLiteral("匿名"));
        m_avatar->showImageViewWithURL(QString(), QMXImageAndDownFile::HeadPlaceholderImage);
    } else {
        m_name->setText(head.userName);
        m_avatar->showHeadImageViewWithURL(head.headurl, true, true);
    }
    m_time->setText(VeDateUtil::dateFormatter(head.time));
    m_stock->setText(head.stock.isEmpty() ? QString() : QStringLiteral("【%1】").arg(head.stock));
    const int h = measureText(head.content, 14, kContentWidth);
    m_content->setText(head.content);
    m_content->setGeometry(68, 58, kContentWidth, h);
    // A little below the text's bottom − 6, so that the bar clears the last line and the buttons
    // end inside the card (row height h + 130, card from 4 to h + 126).
    m_strip->setGeometry(68, m_content->geometry().bottom() + 1 - 6 + 6, kContentWidth, 64);
    m_true->setEnabled(votable);
    m_false->setEnabled(votable);
    // Filling a row shows the counts at once, without moving the bar.
    showCounts(head, false);
    if (QWidget *card = contentView()->findChild<QWidget *>(QStringLiteral("card")))
        card->setGeometry(6, 4, ui::metrics::screenWidth - 12, rowHeight(head) - 8);
}

// Changes only the result line and the bar, so new counts can be shown without measuring or
// placing anything again.
void GrapevineDetailCell::showCounts(const GrapevineComponent &head, bool animated)
{
    m_result->setText(QStringLiteral("可信%1/不可信%2").arg(head.trueNum).arg(head.falseNum));
    m_bar->setLeftNum(double(head.trueNum), double(head.falseNum), animated);
}

// ---- the participants ----

GrapevineParticipator::GrapevineParticipator(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setCardColour(this);
    m_voters = detailLabel(contentView(), 14, news::colors::rumourCount, 101, true);
}

// The text starts 3 down, which leaves 4 below it. A list 34 high gives 41; one 17 high would give
// 24 and is raised to 27.
int GrapevineParticipator::rowHeight(const QString &voters)
{
    return std::max(27, measureText(voters, 14, kTextWidth) + 7);
}

void GrapevineParticipator::fill(const QString &voters)
{
    m_voters->setText(voters);
    m_voters->setGeometry(68, 3, kTextWidth, measureText(voters, 14, kTextWidth));
}

// ---- a comment ----

GrapevineChatCell::GrapevineChatCell(bool right, QWidget *parent)
    : ui::TableViewCell(Style::Default, right ? RightIdentifier : LeftIdentifier, parent), m_right(right)
{
    setBackgroundColor(news::colors::rumourPage);
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    // The side is fixed at construction, and each side has its own reuse identifier, so a left
    // cell is not reused for a right comment.
    const int avatarX = right ? ui::metrics::screenWidth - 50 : 10;
    m_avatar = new QMXImageAndDownFile(QRect(avatarX, 10, 40, 40), content);
    ui::setTag(m_avatar, AvatarTag);
    m_name = detailLabel(content, 13, news::colors::rumourCount, NameTag);
    m_name->setGeometry(right ? 120 : 60, 8, 140, 16);
    m_name->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    m_time = detailLabel(content, 11, news::colors::rumourCount, TimeTag);
    m_time->setGeometry(right ? 10 : 210, 8, 100, 16);
    m_time->setAlignment((right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // Created before the text label, so that the text is drawn on top of the bubble.
    m_bubble = new QLabel(content);
    m_bubble->setProperty("pictureName", right ? QStringLiteral("GV_model_right.png") : QStringLiteral("GV_model_left.png"));
    m_bubble->setStyleSheet(QStringLiteral("QLabel{background:%1;border:1px solid %2;border-radius:8px;}")
                                .arg(ui::colors::css(right ? news::colors::rumourOwnBubble : news::colors::rumourCard),
                                     ui::colors::css(news::colors::rumourCardEdge)));
    ui::setTag(m_bubble, BubbleTag);
    m_text = new RCLabel(QRect(0, 0, kTextWidth, 19), content);
    m_text->setLabelFont(ui::systemFont(16));
    ui::setTag(m_text, TextTag);
    m_trueBadge = voteBadge(content, QStringLiteral("可信"), news::colors::rumourTrue, TrueBadgeTag);
    m_falseBadge = voteBadge(content, QStringLiteral("不可信"), news::colors::rumourFalse, FalseBadgeTag);
    // A long press anywhere on the comment offers its menu (reply, and delete on one's own).
    auto *press = new ui::LongPressGestureRecognizer(this);
    // Only the start of the press is reported, so holding on does not repeat it. The callback is
    // checked at that moment, so it may be set after construction or not at all.
    press->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Began && m_longPressed)
            m_longPressed(this);
    });
    press->addTo(content);
}

// Measures with a temporary label set up like the cell's own text label, since the faces in the
// text make plain font metrics unsuitable. The 5 extra is part of the result, after the cap.
int GrapevineChatCell::textHeight(const GrapevineComponent &comment)
{
    RCLabel probe(QRect(0, 0, kTextWidth, 19));
    probe.setLabelFont(ui::systemFont(16));
    probe.setComponentsAndPlainText(RCLabel::extractTextStyle(comment.faceString));
    return std::min(int(std::ceil(probe.optimumSize().height())), kMaxHeight) + 5;
}

// The vote badge ends at 64 plus the text height, so 65 leaves one below it. A height of 24 gives
// a row of 89, with the badge from 72 to 88.
int GrapevineChatCell::rowHeight(const GrapevineComponent &comment)
{
    return std::max(80, textHeight(comment) + 65);
}

void GrapevineChatCell::fill(const GrapevineComponent &comment, bool hidden, int measured)
{
    if (hidden) {
        m_name->setText(QStringLiteral("匿名"));
        m_avatar->showImageViewWithURL(QString(), QMXImageAndDownFile::HeadPlaceholderImage);
    } else {
        m_name->setText(comment.userName);
        m_avatar->showHeadImageViewWithURL(comment.headurl, true, true);
    }
    m_time->setText(VeDateUtil::dateFormatter(comment.time));
    // A height of zero or more is taken as already measured and must come from textHeight, extra 5
    // included; a negative one makes the cell measure for itself.
    const int h = measured >= 0 ? measured : textHeight(comment);
    m_text->setComponentsAndPlainText(RCLabel::extractTextStyle(comment.faceString));
    // On the right the bubble ends 60 before the screen edge, 10 short of the avatar; on the left
    // it starts 6 after it.
    const int bubbleX = m_right ? ui::metrics::screenWidth - 60 - kTextWidth - 20 : 56;
    m_bubble->setGeometry(bubbleX, 28, kTextWidth + 20, h + 28 - 12);
    m_text->setFrame(QRect(bubbleX + 10, 34, kTextWidth, h));
    const int badgeX = m_right ? 10 : ui::metrics::screenWidth - 46;
    m_trueBadge->setGeometry(badgeX, 28 + h + 20, 36, 16);
    m_falseBadge->setGeometry(badgeX, 28 + h + 20, 36, 16);
    // A value other than 1 or 0 shows neither badge. Both share one place, and at most one is
    // visible.
    m_trueBadge->setVisible(comment.isTrue == 1);
    m_falseBadge->setVisible(comment.isTrue == 0);
}
