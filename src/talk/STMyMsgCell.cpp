/*
 * Shows one message as a table row with time, title and content, in a layout with or without an
 * avatar that is fixed when the cell is built. The static height functions measure an item without
 * needing a cell, and fill uses the same measurements, so row height and label frames agree. A
 * cell must therefore be filled with items of its own kind, as the text width is chosen from the
 * item when measuring but from the constructor when placing. Filling also decides whether the
 * voice key shows.
 */
#include "talk/STMyMsgCell.h"

#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "talk/TalkPalette.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Wrapping and top alignment suit the title and content, whose height varies; the time label
// overrides both. Plain format shows message text literally.
QLabel *makeLabel(QWidget *parent, int tag, qreal size, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setFont(ui::systemFont(size));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTextColor(label, colour);
    ui::setTag(label, tag);
    return label;
}

} // namespace

STMyMsgCell::STMyMsgCell(bool withAvatar)
    : ui::TableViewCell(withAvatar ? AvatarIdentifier : PlainIdentifier)
    , m_withAvatar(withAvatar)
{
    setSelectionStyle(SelectionStyle::Gray);
    setBackgroundColor(Qt::transparent);
    setSeparatorVisible(false);
    // The two layouts use separate tag ranges: time, title, content and, where present, avatar
    // count up from 100 or from 1100.
    const int base = withAvatar ? 100 : 1100;
    const int x = withAvatar ? 62 : 16;
    const int width = int(withAvatar ? AvatarTextWidth : PlainTextWidth);
    QWidget *content = contentView();
    m_time = makeLabel(content, base, 11, talk::colors::caption);
    m_time->setObjectName(QStringLiteral("timeLabel"));
    m_time->setWordWrap(false);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ends at the right edge of the text column, whatever the layout.
    m_time->setGeometry(x + width - 120, 4, 120, 14);
    m_title = makeLabel(content, base + 1, TitleFont, talk::colors::messageTitle);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setGeometry(x, 18, width, int(LeastLine));
    m_content = makeLabel(content, base + 2, ContentFont, QColor(225, 225, 225));
    m_content->setObjectName(QStringLiteral("contentLabel"));
    // A provisional place; fill moves the content to follow the measured title.
    m_content->setGeometry(x, 18 + int(LeastLine) + 25, width, int(LeastLine));
    if (withAvatar) {
        m_avatar = new QMXImageAndDownFile(QRect(10, 14, 42, 42), content);
        m_avatar->setObjectName(QStringLiteral("avatar"));
        ui::setTag(m_avatar, base + 3);
    }
    m_voiceKey = new QPushButton(content);
    m_voiceKey->setObjectName(QStringLiteral("voiceKey"));
    m_voiceKey->setFont(ui::systemFont(11));
    m_voiceKey->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; "
                                             "border-radius: 8px; padding: 0 4px; }")
                                  .arg(ui::colors::css(talk::colors::voiceKey)));
    ui::setTag(m_voiceKey, VoiceKeyTag);
    m_voiceKey->hide();
}

// Used for both measuring and display, so the line breaks counted in the height are the ones
// shown.
QString STMyMsgCell::contentText(const StockTalkMyMsgItem &item)
{
    QString text = item.content;
    return text.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
}

// The result is a pair of heights, not a size: width() holds the title's height and height() the
// content's, neither below LeastLine.
QSizeF STMyMsgCell::textHeights(const StockTalkMyMsgItem &item)
{
    const qreal width = hasAvatar(item) ? AvatarTextWidth : PlainTextWidth;
    const qreal title = CommonUtil::getPerfectSizeByText(item.title, TitleFont, width).height();
    const qreal content = CommonUtil::getPerfectSizeByText(contentText(item), ContentFont, width).height();
    return QSizeF(std::max(title, LeastLine), std::max(content, LeastLine));
}

qreal STMyMsgCell::rowHeight(const StockTalkMyMsgItem &item)
{
    const QSizeF heights = textHeights(item);
    // With heights of 40 and 60 the row is 138. The title runs from 18 to 58 and the content from
    // 65 to 125, which leaves 13 at the bottom.
    return heights.width() + heights.height() + 38;
}

void STMyMsgCell::fill(const StockTalkMyMsgItem &item)
{
    const QSizeF heights = textHeights(item);
    m_title->setGeometry(m_title->x(), m_title->y(), m_title->width(), int(std::ceil(heights.width())));
    m_content->setGeometry(m_content->x(), int(heights.width()) + 25, m_content->width(),
                           int(std::ceil(heights.height())));
    m_time->setText(VeDateUtil::dateFormatter(item.msgTime));
    m_title->setText(item.title);
    m_content->setText(contentText(item));
    if (m_avatar) {
        if (!item.fromUid.isEmpty() && item.fromUid != QLatin1String("0")) {
            m_avatar->showImageViewWithURL(item.headOrLogo, true, item.fromUid, true);
        } else {
            // A sender id that is empty or "0" counts as no user. The id is cleared because the
            // same cell may have been filled before with a message that had a sender.
            m_avatar->setUserId(QString());
            m_avatar->showImageViewWithURL(item.headOrLogo, true, true);
        }
    }
    // A replied voice: the key says what a tap does now.
    const bool voice = item.msgLevel.toInt() == 3;
    // Text that is not a number converts to 0 and so hides the key. Visibility is set both ways,
    // since an earlier fill may have shown it.
    m_voiceKey->setVisible(voice);
    if (voice) {
        // Loading is tested first, so it wins if both flags are set.
        m_voiceKey->setText(item.isDownloading ? QStringLiteral("加载中")
                            : item.isPlaying   ? QStringLiteral("停止")
                                               : QStringLiteral("听语音"));
        // Under the avatar, or in the free top left corner of a plain row.
        if (m_avatar)
            m_voiceKey->setGeometry(4, 60, 54, 18);
        else
            m_voiceKey->setGeometry(m_title->x(), 1, 64, 16);
    }
}
