/*
 * Lays out one review row in either of two forms fixed at construction: a text label inside a
 * painted bubble, or a voice player with the bubble hidden. Heights are worked out twice, by the
 * static rowHeight without a cell and by fill for the bubble, so both paths take the font and link
 * flags from extracted and the wrap width from kTextWidth. If one of them measured differently,
 * the text would no longer fit its row. A reused cell needs reviews of its own kind, since fill
 * goes by the view that was built and not by the record.
 */
#include "pk/StockPKReviewCell.h"

#include "pk/PkPalette.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kLeft = 62;
constexpr int kFontSize = 16;

// The text with its links, as every review row shows it.
std::optional<MLEmojiLabelDictionary> extracted(MLEmojiLabel &label, const QString &text)
{
    return label.extractEmojiText(text, ui::systemFont(kFontSize), true, true, true, true, true, true, false);
}

// The speech bubble behind a review: light with a border and a small tail at the top left.
class Bubble : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pk::colors::hairline);
        p.setBrush(pk::colors::card);
        // The body starts 6.5 in from the left, which leaves a strip for the tail. The half-point
        // insets keep the outline inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(6.5, 0.5, -0.5, -0.5), 6, 6);
        p.drawPolygon(QPolygonF({QPointF(7, 8), QPointF(0.5, 12), QPointF(7, 16)}));
    }
};

int textHeight(const QString &text)
{
    if (text.isEmpty())
        return 0;
    MLEmojiLabel measure;
    measure.setEmojiTextWithDictionary(extracted(measure, text));
    return measure.sizeThatFits(QSize(StockPKReviewCell::kTextWidth, 20000)).height() + 2;
}

} // namespace

StockPKReviewCell::StockPKReviewCell(bool voice, QWidget *parent)
    : ui::TableViewCell(Style::Default, voice ? VoiceIdentifier : TextIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_avatar = new QMXImageAndDownFile(QRect(12, 8, 40, 40), contentView());
    m_name = new QLabel(contentView());
    m_name->setTextFormat(Qt::PlainText);
    m_name->setGeometry(kLeft, 4, 150, 20);
    m_name->setFont(ui::systemFont(13, true));
    ui::setTextColor(m_name, pk::colors::fighting);
    m_time = new QLabel(contentView());
    m_time->setTextFormat(Qt::PlainText);
    m_time->setGeometry(200, 4, 108, 20);
    m_time->setFont(ui::systemFont(12));
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(m_time, pk::colors::rowMeta);
    m_bubble = new Bubble(contentView());
    if (voice) {
        m_voice = new QMXVoicePlayView(QRect(kLeft + 10, 28, 65, 26), contentView());
        m_voice->setVoiceViewShowType(3);
        m_voice->setViewMinWidth(65);
        m_voice->setViewMaxWidth(180);
        ui::setTag(m_voice, VoiceTag);
    } else {
        m_text = new MLEmojiLabel(m_bubble);
        m_text->setFont(ui::systemFont(kFontSize));
    }
}

int StockPKReviewCell::rowHeight(const StockPKDetailItem &review)
{
    // Text laid out 40 high gives 42 from textHeight, so the row is 42 + 2 + 30 = 74. A voice row
    // counts 0 and falls back to the minimum of 60.
    return std::max(kMinHeight, (review.isVoice() ? 0 : textHeight(review.desc)) + 2 + 30);
}

void StockPKReviewCell::fill(const StockPKDetailItem &review)
{
    m_avatar->showImageViewWithURL(review.headurl, true, review.userId, true);
    m_name->setText(review.name);
    m_time->setText(review.time);
    // m_text is null in a voice cell, so this branch has to return before the text steps below.
    if (m_voice) {
        m_bubble->hide();
        m_voice->setVoiceFileUrl(review.fUrl, review.voiceLength.toLongLong());
        return;
    }
    m_text->setEmojiTextWithDictionary(extracted(*m_text, review.desc));
    const int h = review.desc.isEmpty() ? 0 : m_text->sizeThatFits(QSize(kTextWidth, 20000)).height() + 2;
    // The label is a child of the bubble, so its place counts from there: 56 + 10 = 66 across and
    // 26 + 2 = 28 down in the row.
    m_bubble->setGeometry(kLeft - 6, 26, kTextWidth + 16, std::max(24, h + 4));
    m_text->setGeometry(10, 2, kTextWidth, h);
    m_bubble->show();
}
