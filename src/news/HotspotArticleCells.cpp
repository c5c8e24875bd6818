/*
 * Builds two views of an article page, a reader tile and a comment row for text or voice. Their
 * child views are made once in the constructors, and fill changes content and geometry alone. A
 * text row needs two steps in order: rowHeight makes the comment's dictionary with a measuring
 * label and keeps it in the comment, then fill shows that dictionary. Both steps fit the text to
 * the same width, so the measured row has room for what is drawn.
 */
#include "news/HotspotArticleCells.h"

#include "news/NewsPalette.h"

#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXHeadView.h"
#include "voice/QMXVoicePlayView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

QLabel *articlePlainLabel(QWidget *parent, const QFont &font, const QColor &color, int tag)
{
    auto *l = new QLabel(parent);
    // Names and times come from other users: never markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    ui::setTextColor(l, color);
    ui::setTag(l, tag);
    return l;
}

} // namespace

// ---- the reader --------------------------------------------------------------------------------

HotspotArticleReaderView::HotspotArticleReaderView(QWidget *parent) : QWidget(parent)
{
    resize(kWidth, kHeight);
    m_avatar = new QMXHeadView(QRect(15, 0, 60, 60), this);
    ui::setTag(m_avatar, AvatarTag);
    m_name = articlePlainLabel(this, ui::systemFont(13), ui::colors::textSubdued, NameTag);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setGeometry(0, 62, kWidth, 18);
    m_chat = new QPushButton(QStringLiteral("私聊"), this);
    m_chat->setObjectName(QStringLiteral("readerChat"));
    m_chat->setFont(ui::systemFont(12));
    m_chat->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:3px;}"
                                         "QPushButton:pressed{background:%3;}")
                              .arg(ui::colors::css(news::colors::bottomBarText), ui::colors::css(ui::colors::white),
                                   ui::colors::css(news::colors::hairline)));
    m_chat->setGeometry(20, 84, 50, 22);
    ui::setTag(m_chat, ChatTag);
}

void HotspotArticleReaderView::fill(const QString &headurl, const QString &userId, qint64 level, const QString &name,
                                    bool canChat)
{
    m_avatar->showImageViewWithURL(headurl, false, userId, true, level);
    // Elided by the label's own font to the tile width, so a long name ends in an ellipsis instead
    // of being cut at both sides of the centred label.
    m_name->setText(QFontMetrics(m_name->font()).elidedText(name, Qt::ElideRight, kWidth));
    m_chat->setVisible(canChat);
}

// ---- the comment row -----------------------------------------------------------------------------

HotspotArticleCommentCell::HotspotArticleCommentCell(bool voice, QWidget *parent)
    : ui::TableViewCell(Style::Default, voice ? VoiceIdentifier : TextIdentifier, parent), m_voice(voice)
{
    setBackgroundColor(news::colors::pageGrey);
    setSelectionStyle(SelectionStyle::Gray);
    QWidget *content = contentView();
    m_avatar = new QMXHeadView(QRect(12, 10, 40, 40), content);
    ui::setTag(m_avatar, AvatarTag);
    m_name = articlePlainLabel(content, ui::systemFont(14), news::colors::commenterName, NameTag);
    m_reply = articlePlainLabel(content, ui::systemFont(14), ui::colors::textSubdued, ReplyTag);
    m_time = articlePlainLabel(content, ui::systemFont(11), news::colors::commentTime, TimeTag);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_time->setGeometry(200, 10, 110, 18);
    // The kind is fixed for the life of the cell: one of m_voiceView and m_text is made and the
    // other stays null. The identifier chosen above differs by kind too, so a text row is not
    // reused for a voice comment.
    if (voice) {
        m_voiceView = new QMXVoicePlayView(QRect(kContentLeft, kContentTop, 60, 34), content);
        m_voiceView->setVoiceViewShowType(0);
        m_voiceView->setViewMaxWidth(180);
        m_voiceView->setViewMinWidth(60);
        ui::setTag(m_voiceView, ContentTag);
    } else {
        m_text = new MLEmojiLabel(content);
        m_text->setGeometry(kContentLeft, kContentTop, kLabelWidth, 20);
        ui::setTag(m_text, ContentTag);
    }
    auto *line = new QWidget(content);
    line->setObjectName(QStringLiteral("hairline"));
    // A plain QWidget does not paint its palette's window colour unless this is set; the line
    // would be invisible.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, news::colors::hairline);
    line->setPalette(pal);
    line->setGeometry(kContentLeft, 0, ui::metrics::screenWidth - kContentLeft, 1);
}

QFont HotspotArticleCommentCell::textFont() { return ui::systemFont(16); }

void HotspotArticleCommentCell::makeDictionary(HotspotComment &comment, MLEmojiLabel *measure)
{
    // A dictionary already there is kept, so measuring the same comment again costs no second
    // parse. Content changed afterwards would need the pointer reset.
    if (comment.componentsDictionary)
        return;
    const std::optional<MLEmojiLabelDictionary> d =
        measure->extractEmojiText(comment.content, textFont(), true, true, true, true, false, true, false);
    // A failed extraction is stored as an empty dictionary. The pointer is then set in either
    // case, and the text is not parsed again at the next measurement.
    comment.componentsDictionary = std::make_shared<const MLEmojiLabelDictionary>(d.value_or(MLEmojiLabelDictionary{}));
}

int HotspotArticleCommentCell::labelHeight(MLEmojiLabel *label, const HotspotComment &comment)
{
    if (!comment.componentsDictionary || comment.content.isEmpty())
        return 0;
    // This overwrites what the label shows, so the label passed in should be one kept for
    // measuring, not one on screen.
    label->setEmojiTextWithDictionary(*comment.componentsDictionary);
    // The width is fixed and the height is in effect unlimited, so the result is the full wrapped
    // height.
    return label->sizeThatFits(QSize(kLabelWidth, 100000)).height();
}

int HotspotArticleCommentCell::rowHeight(HotspotComment &comment, MLEmojiLabel *measure)
{
    if (comment.isVoice())
        return kVoiceCellHeight;
    makeDictionary(comment, measure);
    // The 50 is the 32 above the text (kContentTop) plus 18 below it. A text 20 high gives exactly
    // the minimum of 70; one 45 high gives 95.
    return std::max(labelHeight(measure, comment) + 50, kTextCellHeight);
}

void HotspotArticleCommentCell::fill(const HotspotComment &comment)
{
    m_avatar->showImageViewWithURL(comment.headurl, true, comment.userId, true, comment.userLevel);
    const QFontMetrics fm(m_name->font());
    const QString name = fm.elidedText(comment.userName, Qt::ElideRight, 150);
    m_name->setText(name);
    m_name->setGeometry(kContentLeft, 10, fm.horizontalAdvance(name) + 2, 18);
    if (comment.replyName.isEmpty()) {
        // A reused cell may still hold the prompt of the comment it showed before.
        m_reply->clear();
    } else {
        // QRect::right() is x + width - 1, hence the + 1 before the gap of 2. A name 80 wide gets
        // a label of 82 from 62, so the prompt starts at 146 and has 54 left up to 200, where the
        // time label begins. A name of the full 150 would start it at 216, and the width is then
        // held at 0 instead of going negative.
        const int left = m_name->geometry().right() + 1 + 2;
        m_reply->setText(fm.elidedText(QStringLiteral("回复@%1:").arg(comment.replyName), Qt::ElideRight,
                                       std::max(0, 200 - left)));
        m_reply->setGeometry(left, 10, std::max(0, 200 - left), 18);
    }
    m_time->setText(VeDateUtil::dateFormatter(comment.updateTime));
    if (m_voice) {
        m_voiceView->setVoiceFileUrl(comment.fUrl, comment.voiceLength.toLongLong());
    } else if (comment.componentsDictionary) {
        m_text->setEmojiTextWithDictionary(*comment.componentsDictionary);
        const int h = m_text->sizeThatFits(QSize(kLabelWidth, 100000)).height();
        m_text->setGeometry(kContentLeft, kContentTop, kLabelWidth, h + 2);
    } else {
        // The comment is const here, so no dictionary can be made; the label is reset so that it
        // does not keep an earlier comment's text.
        m_text->setEmojiTextWithDictionary(std::nullopt);
    }
}
