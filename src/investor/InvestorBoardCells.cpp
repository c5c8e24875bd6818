/*
 * Builds and fills the two kinds of board rows and works out how high they are. A cell's
 * constructor creates its views once at fixed places; fill() then sets a record's values, measures
 * the text and moves whatever lies below or around it. The static rowHeight() methods measure the
 * same text on a label passed in, so the table can learn a height without a cell. Both ways go
 * through optimumHeight() with the same text width, which keeps the line breaks, and so the
 * heights, in step.
 */
#include "investor/InvestorBoardCells.h"

#include "investor/InvestorPalette.h"

#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Plain text is forced because QLabel would otherwise guess the format, and a name that looks like
// markup would be rendered instead of shown as written.
QLabel *rowLabel(QWidget *parent, int tag, int size, const QColor &colour, const QRect &frame)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, colour);
    label->setGeometry(frame);
    ui::setTag(label, tag);
    return label;
}

RCLabel *rowText(QWidget *parent)
{
    auto *text = new RCLabel(parent);
    ui::setTag(text, 4);
    return text;
}

// Measuring also loads the label: the frame and the styled text stay in it. fill() relies on this
// and afterwards changes only the frame of its own text view; with a separate measuring label the
// leftovers do not matter.
double optimumHeight(RCLabel &label, const Comment &c, const QRect &frame)
{
    label.setFrame(frame);
    label.setComponentsAndPlainText(RCLabel::extractTextStyle(c.faceString));
    return label.optimumSize().height();
}

constexpr int kPointerWidth = 7;

} // namespace

InvestorBoardBubble::InvestorBoardBubble(const QColor &fill, const QColor &border, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_border(border)
{
    // Mouse events pass through the bubble, so a tap on it reaches what lies beneath, as if the
    // bubble were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InvestorBoardBubble::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixels put the 1-pixel border on pixel centres and keep it inside the widget. The
    // card starts at x = 7.5, which leaves the strip on the left for the pointer.
    const QRectF card = QRectF(rect()).adjusted(kPointerWidth + 0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 6, 6);
    // The pointer towards the avatar, level with the name.
    QPainterPath pointer;
    pointer.moveTo(card.left() + 1, 12);
    pointer.lineTo(0.5, 18);
    pointer.lineTo(card.left() + 1, 24);
    pointer.closeSubpath();
    // The pointer's base lies one pixel inside the card, so the union is a single outline and no
    // border line is drawn between the two.
    path = path.united(pointer);
    p.setPen(QPen(m_border, 1));
    p.setBrush(m_fill);
    p.drawPath(path);
}

// ---- a comment ----

InvestorCommentCell::InvestorCommentCell() : ui::TableViewCell(Identifier)
{
    QWidget *content = contentView();
    avatar = new QMXHeadView(QRect(10, 10, 45, 45), content);
    ui::setTag(avatar, 1);
    bubble = new InvestorBoardBubble(investor::colors::boardBubble, investor::colors::boardBubbleBorder, content);
    // The bubble is created before the texts and therefore lies behind them. It starts at x = 73 -
    // 10 - 7 = 56 and ends 5 pixels short of the right screen edge; the height of 40 lasts only
    // until fill().
    bubble->setGeometry(kTextX - 10 - kPointerWidth, kBubbleTop, ui::metrics::screenWidth - kTextX + 10 + kPointerWidth - 5,
                        40);
    ui::setTag(bubble, 5);
    name = rowLabel(content, 2, 13, investor::colors::boardName, QRect(kTextX, 2, 150, 17));
    time = rowLabel(content, 3, 11, investor::colors::rowCaption, QRect(200, 2, 112, 17));
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text = rowText(content);
    voice = new QMXVoicePlayView(QRect(kTextX + 4, 0, 80, 30), content);
    ui::setTag(voice, kVoiceTag);
    // Set once per cell; a row gives only its address and length.
    voice->setViewHeight(30);
    voice->setViewMinWidth(80);
    voice->setViewMaxWidth(190);
    voice->setVoiceViewShowType(0);
    voice->hide();
}

void InvestorCommentCell::fill(const Comment &c, bool avatarTaps, bool download)
{
    avatar->showImageViewWithURL(c.headurl, avatarTaps, c.userId, false, c.userLevel);
    name->setText(c.name);
    time->setText(VeDateUtil::getStringDateToMMDDHHMM(c.createTime));
    const double optimum = optimumHeight(*text, c, QRect(kTextX, kBubbleTop + 10, kTextWidth, 68));
    const bool isVoice = c.fileType != 0;
    // With an optimum of 17.2 the text takes 18 rounded up, so the label is 23 high, or 48 with
    // room for the voice. The bubble adds 20 and, from y = 20, ends at 63 for a plain text, which
    // is the row height 18 + 45.
    const int labelHeight = int(std::ceil(optimum)) + (isVoice ? 30 : 5);
    text->setFrame(QRect(kTextX, kBubbleTop + 10, kTextWidth, labelHeight));
    bubble->resize(bubble->width(), labelHeight + 20);
    if (isVoice) {
        voice->move(kTextX + 4, kBubbleTop + 10 + int(std::ceil(optimum)) - 3);
        voice->show();
        voice->raise();
        if (download)
            voice->downloadVoiceFileWithUrl(c.fUrl, c.voiceLength.toLongLong());
        else
            voice->setVoiceFileUrl(c.fUrl, c.voiceLength.toLongLong());
    } else {
        // Cells are reused, so a voice view left visible by an earlier record has to be hidden
        // again.
        voice->hide();
    }
}

// A height of 0 or less means not measured yet. The kept value is not tied to the text, so code
// that changes a record's text must also reset its rowHeight.
double InvestorCommentCell::rowHeight(Comment &c, RCLabel &measure)
{
    if (c.rowHeight <= 0)
        c.rowHeight = std::ceil(optimumHeight(measure, c, QRect(73, 37, 241, 68))) + 45 + (c.fileType == 1 ? 30 : 0);
    return c.rowHeight;
}

// ---- a post ----

DiscussListCell::DiscussListCell() : ui::TableViewCell(Identifier)
{
    QWidget *content = contentView();
    // A widget does not paint its palette's window colour by itself; without this the row colour
    // set below would not show.
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, investor::colors::discussRow);
    content->setPalette(pal);
    avatar = new QMXHeadView(QRect(10, 10, 45, 45), content);
    ui::setTag(avatar, 1);
    bubble = new InvestorBoardBubble(investor::colors::boardBubble, investor::colors::boardBubbleBorder, content);
    bubble->setGeometry(kTextX - 12 - kPointerWidth, 6, ui::metrics::screenWidth - kTextX + 12 + kPointerWidth - 6, 80);
    ui::setTag(bubble, 7);
    name = rowLabel(content, 2, 13, investor::colors::boardName, QRect(kTextX, 14, 140, 18));
    time = rowLabel(content, 3, 11, investor::colors::rowCaption, QRect(190, 14, 100, 18));
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text = rowText(content);
    count = rowLabel(content, 5, 12, investor::colors::rowCaption, QRect(kTextX, 0, kTextWidth, 18));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    arrow = rowLabel(content, 6, 18, investor::colors::rowCaption, QRect(296, 0, 14, 24));
    arrow->setText(QStringLiteral("›"));
}

void DiscussListCell::fill(const Comment &post, const QString &countFormat)
{
    avatar->showImageViewWithURL(post.headurl, false, post.userId, false, post.userLevel);
    name->setText(post.name);
    time->setText(VeDateUtil::getStringDateToMMDDHHMM(post.createTime));
    const int top = 40;
    const double optimum = optimumHeight(*text, post, QRect(kTextX, top, kTextWidth, 71));
    // With an optimum of 18 the label is 23 high, the count line moves to y = 63 and the bubble
    // becomes 100 high. It starts at y = 6, so the 24-pixel arrow is centred at y = 6 + 38 = 44.
    const int labelHeight = int(std::ceil(optimum)) + 5;
    text->setFrame(QRect(kTextX, top, kTextWidth, labelHeight));
    count->move(kTextX, top + labelHeight);
    count->setText(countFormat.arg(post.dcount));
    bubble->resize(bubble->width(), labelHeight + 77);
    arrow->move(arrow->x(), bubble->y() + (bubble->height() - arrow->height()) / 2);
}

// Both states are set in full, so the call can also turn a head row back into a list row.
void DiscussListCell::setAsThreadHead(bool head)
{
    setSelectionStyle(head ? SelectionStyle::None : SelectionStyle::Default);
    bubble->setVisible(!head);
    arrow->setVisible(!head);
}

double DiscussListCell::rowHeight(Comment &post, RCLabel &measure)
{
    if (post.rowHeight <= 0)
        post.rowHeight = std::ceil(optimumHeight(measure, post, QRect(0, 0, 215, 71))) + 100;
    return post.rowHeight;
}
