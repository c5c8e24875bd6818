/*
 * Builds and fills the rows of the comment board. One protected constructor and fillAuthor serve
 * the author part of both rows; the text row adds a label with links, the voice row a reply line
 * and a player. The static height calculation and setCellComment both measure through
 * commentHeight, so a row and its label grow by the same amount. A voice row has no text label, so
 * its setCellComment replaces the base method and must not call it.
 */
#include "pk/StockTeamPKCommentCell.h"

#include "pk/PkPalette.h"
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKHeadView.h"

#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "text/MLEmojiLabel.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int kCommentFont = 16;

// The text with the links every comment row shows: addresses, phone numbers, e-mail, @names,
// #topics# and stock codes, but no "@(name){id}" mentions.
std::optional<MLEmojiLabelDictionary> commentLinks(MLEmojiLabel &label, const QString &text)
{
    return label.extractEmojiText(text, ui::systemFont(kCommentFont), true, true, true, true, true, true, false);
}

// Measuring also leaves the text in the label. setCellComment depends on this, as it sets no text
// of its own, while getIncreateHeightOfContent uses a scratch label for the same reason.
int commentHeight(MLEmojiLabel &label, const QString &text)
{
    label.setEmojiTextWithDictionary(commentLinks(label, text));
    return label.sizeThatFits(QSize(StockTeamPKCommentCell::ContentWidth, 20000)).height();
}

QLabel *commentLabel(QWidget *parent, const QRect &frame, int size, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    return l;
}

} // namespace

StockTeamPKCommentCell::StockTeamPKCommentCell(QWidget *parent) : StockTeamPKCommentCell(Identifier, true, parent) {}

StockTeamPKCommentCell::StockTeamPKCommentCell(const QString &identifier, bool withText, QWidget *parent)
    : ui::TableViewCell(Style::Default, identifier, parent)
{
    setBackgroundColor(pk::colors::teamGround);
    QWidget *c = contentView();
    m_igdfHead = new StockTeamPKHeadView(QRect(10, 10, 40, 40), c);
    m_lbName = commentLabel(c, QRect(ContentX, 10, 120, 20), 14, true);
    m_lbLevel = commentLabel(c, QRect(ContentX + 122, 10, 44, 20), 12, true);
    m_lbCreateTime = commentLabel(c, QRect(220, 10, 90, 20), 12);
    m_lbCreateTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(m_lbCreateTime, pk::colors::teamMeta);
    // Without text the label stays null, and contentLabel returns null for such a row.
    if (withText) {
        m_rclbContent = new MLEmojiLabel(c);
        m_rclbContent->setFont(ui::systemFont(kCommentFont));
        m_rclbContent->setGeometry(ContentX, ContentY, ContentWidth, OneLine);
        m_rclbContent->setTextColor(pk::colors::teamComment);
        m_rclbContent->setCommonLinkColor(pk::colors::teamAccent);
    }
}

int StockTeamPKCommentCell::getIncreateHeightOfContent(const QString &content)
{
    MLEmojiLabel scratch;
    scratch.setFont(ui::systemFont(kCommentFont));
    scratch.resize(ContentWidth, 39);
    // A laid-out height of 60 gives 60 + 2 - 21 = 41, so the row is 82 + 41 = 123 high. A height
    // of 18 gives 20, which is below one line, so nothing is added.
    return increaseForFittedHeight(commentHeight(scratch, content));
}

QString StockTeamPKCommentCell::replyText(const QString &content)
{
    // QString::remove changes the string in place and drops each occurrence, hence the copy.
    // Content that is just the marker becomes empty, which moves the voice up in setCellComment.
    return QString(content).remove(QStringLiteral("[语音]"));
}

void StockTeamPKCommentCell::fillAuthor(const VSGameComment &comment)
{
    m_cellComment = comment;
    // The head view gets userLevel, while the name and the "LV.n" text below go by cl, a separate
    // field.
    m_igdfHead->showImageViewWithURL(comment.headUrl, true, comment.userId, comment.name, true, comment.userLevel);
    StockTeamPKBaseVC::setLabelName(m_lbName, comment.name, comment.cl);
    StockTeamPKBaseVC::setLabelName(m_lbLevel, StockTeamPKBaseVC::levelText(comment.cl), comment.cl);
    m_lbCreateTime->setText(VeDateUtil::getStringDateToMMDDHHMM(comment.createTime));
}

void StockTeamPKCommentCell::setCellComment(const VSGameComment &comment)
{
    fillAuthor(comment);
    const int h = commentHeight(*m_rclbContent, comment.content);
    // The space under the text stays 21 whatever its length: one line ends at 40 + 21 = 61 in a
    // row of 82, and a text laid out 60 high ends at 40 + 62 = 102 in a row of 123.
    m_rclbContent->setGeometry(ContentX, ContentY, ContentWidth, std::max(OneLine, h + 2));
}

StockTeamPKCommentVoiceCell::StockTeamPKCommentVoiceCell(QWidget *parent)
    : StockTeamPKCommentCell(Identifier, false, parent)
{
    // The reply line ends at 30 + 18 = 48, exactly where VoiceYWithReply puts the player.
    m_lbReply = commentLabel(contentView(), QRect(ContentX, 30, ContentWidth, 18), 14);
    ui::setTextColor(m_lbReply, pk::colors::teamComment);
    m_voicePlayView = new QMXVoicePlayView(QRect(ContentX, VoiceY, 65, 30), contentView());
}

void StockTeamPKCommentVoiceCell::setVoicePlayViewInfo()
{
    m_voicePlayView->setVoiceViewShowType(5);
    m_voicePlayView->setViewMaxWidth(180);
    m_voicePlayView->setViewMinWidth(65);
}

void StockTeamPKCommentVoiceCell::setCellComment(const VSGameComment &comment)
{
    fillAuthor(comment);
    const QString reply = replyText(comment.content);
    m_lbReply->setText(reply);
    // Position is set on each fill, because a reused cell may have held a comment with a reply
    // before. The width is read back from the player so that moving it does not resize it.
    const QRect at = m_voicePlayView->geometry();
    m_voicePlayView->setGeometry(at.x(), reply.isEmpty() ? VoiceY : VoiceYWithReply, at.width(), at.height());
    m_voicePlayView->setVoiceFileUrl(comment.fUrl, comment.voiceLength.toLongLong());
}
