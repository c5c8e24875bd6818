/*
 * Builds the issue row and the new-issue row with fixed frames for a width of 320. An issue row is
 * laid out once, in its constructor, and fill() then replaces only texts and the mark's picture,
 * so one cell can serve many issues in turn. The labels have no fields of their own: they are
 * found by tag, and each tag that fill() uses must be in the constructor's table. Only the
 * background follows the row's real size.
 */
#include "talk/StockTalkInfoTableViewCell.h"

#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "platform/Bundle.h"
#include "platform/View.h"
#include "talk/StockTalkSubscribedCell.h"
#include "talk/StretchBackground.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"

#include <QLabel>

namespace {

const QString kAddPicture = QStringLiteral("stock_talk_add_cell_bg");
const QString kPlusPicture = QStringLiteral("stock_talk_plus_icon");

} // namespace

StockTalkInfoTableViewCell::StockTalkInfoTableViewCell()
    : ui::TableViewCell(Identifier)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    setSeparatorVisible(false);
    resize(320, int(StockTalkSubscribedCell::Height));
    QWidget *content = contentView();
    // Made first, so the siblings created after it are drawn on top of it.
    m_background = new StretchBackground(content);
    m_background->setPicture(StockTalkSubscribedCell::BackgroundPicture, 20, 20);
    ui::setTag(m_background, BackgroundTag);
    m_mark = new QLabel(content);
    m_mark->setGeometry(16, 23, 44, 44);
    m_mark->setScaledContents(true);
    ui::setTag(m_mark, MarkTag);
    struct Place {
        int tag;
        QRect frame;
        double size;
        QColor colour;
        Qt::Alignment align;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The texts form two columns, 70 to 180 and 180 to 306. From the title down the lines touch
    // without a gap: 29 + 22 = 51, 51 + 16 = 67. Making one taller means moving those below it.
    const Place places[] = {
        {DayTag, QRect(70, 10, 110, 18), 12, talk::colors::caption, left},
        {UpdateTag, QRect(180, 10, 126, 18), 12, talk::colors::caption, Qt::AlignRight | Qt::AlignVCenter},
        {TitleTag, QRect(70, 29, 236, 22), 16, talk::colors::rowText, left},
        {GuestsTag, QRect(70, 51, 236, 16), 12, talk::colors::rowDetail, left},
        {PlaysTag, QRect(70, 67, 110, 16), 12, talk::colors::count, left},
        {CommentsTag, QRect(180, 67, 126, 16), 12, talk::colors::count, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (const Place &p : places) {
        QLabel *l = makeTalkRuledLabel(content, p.frame, p.size, p.colour, p.align);
        // Names and titles are shown letter for letter, even where they look like markup.
        l->setTextFormat(Qt::PlainText);
        ui::setTag(l, p.tag);
    }
}

// Answers null when no label carries the tag. fill() uses the result unchecked, so it may ask only
// for tags from the constructor's table.
QLabel *StockTalkInfoTableViewCell::label(int tag) const
{
    return qobject_cast<QLabel *>(ui::viewWithTag(contentView(), tag));
}

void StockTalkInfoTableViewCell::fill(const StockTalkIssueItem &issue)
{
    // Cuts the text to the label's own width and ends it with an ellipsis. The label then holds
    // the shortened text, so the full title cannot be read back from it.
    const auto elided = [this](int tag, const QString &text) {
        QLabel *l = label(tag);
        l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, l->width()));
    };
    elided(DayTag, VeDateUtil::dateFormatterToSimpleDay(issue.issueTime));
    elided(TitleTag, issue.issueTitle);
    // The prefix is part of what is measured, so a long list of names loses its end and never the
    // prefix.
    elided(GuestsTag, QStringLiteral("嘉宾:%1").arg(issue.guestNames));
    elided(UpdateTag, QStringLiteral("更新:%1").arg(VeDateUtil::dateFormatter(issue.lastUpdateTime)));
    elided(PlaysTag, QStringLiteral("点播:%1").arg(CommonUtil::formatDateForLong(issue.playNum)));
    elided(CommentsTag, QStringLiteral("评论:%1").arg(CommonUtil::formatDateForLong(issue.commentNum)));
    // Set for either state on each fill, since a reused cell still carries the previous issue's
    // mark.
    m_markPicture = issue.isUpdate ? NewMark : OldMark;
    m_mark->setPixmap(platform::Bundle::image(m_markPicture, QSize(44, 44)));
}

void StockTalkInfoTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Inset by 6 at the sides and 4 above and below, after the base class has done its own layout:
    // a content area of 320 by 56 gives a background of 308 by 48.
    m_background->setGeometry(contentView()->rect().adjusted(6, 4, -6, -4));
}

StockTalkSubscribedAddCell::StockTalkSubscribedAddCell()
    : ui::TableViewCell(Identifier)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    setSeparatorVisible(false);
    resize(320, int(Height));
    QWidget *content = contentView();
    m_background = new StretchBackground(content);
    m_background->setPicture(kAddPicture, 10, 10);
    ui::setTag(m_background, BackgroundTag);
    auto *plus = new QLabel(content);
    plus->setObjectName(QStringLiteral("plus"));
    // Centred in the row's height of 56: (56 - 28) / 2 = 14. The text has the same top and height,
    // so both share one middle line, and it begins 8 past the icon's right edge at 114.
    plus->setGeometry(86, 14, 28, 28);
    plus->setScaledContents(true);
    plus->setPixmap(platform::Bundle::image(kPlusPicture, QSize(28, 28)));
    QLabel *text = makeTalkRuledLabel(content, QRect(122, 14, 170, 28), 16, talk::colors::rowText);
    text->setObjectName(QStringLiteral("addText"));
    text->setText(Text);
}

// The icon and the text stay where the constructor put them; only the background is resized.
void StockTalkSubscribedAddCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    m_background->setGeometry(contentView()->rect().adjusted(6, 4, -6, -4));
}
