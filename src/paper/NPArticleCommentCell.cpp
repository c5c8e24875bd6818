#include "paper/NPArticleCommentCell.h"

#include "friends/CappedPictureView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/RCLabel.h"
#include "toolkit/QMXHeadView.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCommentLeft = 58;
constexpr int kBubbleTop = 30;

QLabel *commentCellLabel(QWidget *parent, int tag, int size, const QColor &colour, const QRect &frame)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, colour);
    label->setGeometry(frame);
    ui::setTag(label, tag);
    return label;
}

} // namespace

NPArticleCommentCell::NPArticleCommentCell(bool voice)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, voice ? VoiceIdentifier : TextIdentifier), m_voice(voice)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    m_avatar = new QMXHeadView(QRect(10, 8, 40, 40), content);
    ui::setTag(m_avatar, 101);
    m_name = commentCellLabel(content, 102, 14, ui::colors::textPrimary, QRect(kCommentLeft, 6, 150, 18));
    m_time = commentCellLabel(content, 104, 11, ui::colors::textSecondary, QRect(TimeRight - 110, 6, 110, 18));
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_reply = commentCellLabel(content, 106, 12, ui::colors::actionBlue, QRect(kCommentLeft, 24, 250, 16));
    m_action = new QPushButton(content);
    ui::setTag(m_action, 107);
    m_action->setFlat(true);
    m_action->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    if (voice) {
        m_voiceView = new QMXVoicePlayView(QRect(kCommentLeft, 44, 180, 34), content);
        ui::setTag(m_voiceView, 200);
        m_voiceView->setVoiceViewShowType(2);
        m_voiceView->setViewMaxWidth(180);
        // At least the width its own theme asks for (its left cap and room for the wave and the
        // length): a narrower view draws a short voice's length over its wave.
        m_voiceView->setViewMinWidth(std::max(60.0, m_voiceView->viewMinWidth()));
        m_action->setText(QStringLiteral("···"));
        m_action->setGeometry(260, 44, 50, 34);
    } else {
        // The bubble lies under the action key, which takes the whole bubble; the text lies on top
        // and lets touches through to the key.
        m_bubble = new CappedPictureView(BubbleImage, 21, 25, content);
        ui::setTag(m_bubble, 105);
        m_action->raise();
        m_text = new RCLabel(content);
        ui::setTag(m_text, 103);
        m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void NPArticleCommentCell::fill(const ArticleReviewItem &item)
{
    m_avatar->showImageViewWithURL(item.headurl, true, item.userId, true, item.userLevel);
    m_name->setText(item.userName);
    m_time->setText(item.replyTime);
    // The stamp keeps its whole width at the right edge; the name takes what is left of the line.
    const int timeWidth = std::min(TimeRight - kCommentLeft,
                                   m_time->fontMetrics().horizontalAdvance(item.replyTime) + 2);
    m_time->setGeometry(TimeRight - timeWidth, m_time->y(), timeWidth, m_time->height());
    m_name->setGeometry(kCommentLeft, m_name->y(), std::max(0, m_time->x() - 6 - kCommentLeft), m_name->height());
    m_reply->setText(item.replyFlag);
    if (m_voice) {
        m_voiceView->setVoiceFileUrl(item.fUrl, item.voiceLength.toLongLong());
        return;
    }
    m_text->setComponentsAndPlainText(RCLabel::extractTextStyle(item.htmlContent));
    m_text->setFrame(QRect(kCommentLeft + 10, kBubbleTop + 6, TextWidth, 10));
    const int height = int(std::ceil(m_text->optimumSize().height())) + 5;
    m_text->setFrame(QRect(kCommentLeft + 10, kBubbleTop + 6, TextWidth, height));
    const QRect bubble(kCommentLeft - 3, kBubbleTop, TextWidth + 18, height + 9);
    m_bubble->setGeometry(bubble);
    m_action->setGeometry(bubble);
}
