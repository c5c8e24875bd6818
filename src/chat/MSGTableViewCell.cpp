/*
 * Builds and lays out one notice row. The tpType picks a layout, and the layout fixes the reuse
 * identifier, the row heights and which child widgets the constructor creates. After that a row
 * keeps its set of widgets, and fill moves and refills them from top to bottom for each new
 * notice. The heights reported for a layout and the steps fill takes are separate sums, so a
 * change to one needs a matching change to the other.
 */
#include "chat/MSGTableViewCell.h"

#include "chat/ChatPalette.h"
#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kNoticeAvatar = 45;
// The time, key and chart heights are also counted, as plain numbers, in extraHeight.
constexpr int kNoticeTimeHeight = 16;
constexpr int kNoticeKeyHeight = 30;
constexpr int kNoticeKeyWidth = 105;
constexpr int kNoticeChartWidth = 120;
constexpr int kNoticeChartHeight = 90;

QLabel *noticeLabel(QWidget *parent, int tag, int fontSize, const QColor &color)
{
    auto *l = new QLabel(parent);
    ui::setTag(l, tag);
    l->setFont(ui::systemFont(fontSize));
    ui::setTextColor(l, color);
    return l;
}

QPushButton *makeNoticeKey(QWidget *parent, int tag, bool primary)
{
    auto *b = new QPushButton(parent);
    ui::setTag(b, tag);
    b->setFont(ui::systemFont(14));
    // A click on a key does not take the keyboard focus from the widget that has it.
    b->setFocusPolicy(Qt::NoFocus);
    using namespace chat::colors;
    // The colours go in by position: %1 is the text, %2 the background, %3 the pressed background,
    // which on the second key is the border too.
    b->setStyleSheet(primary ? QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:4px;}"
                                              "QPushButton:pressed{background:%3;}")
                                   .arg(ui::colors::css(ui::colors::white), ui::colors::css(noticeKey),
                                        ui::colors::css(noticeKeyPressed))
                             : QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:4px;}"
                                              "QPushButton:pressed{background:%3;}")
                                   .arg(ui::colors::css(noticeSecondKeyText), ui::colors::css(noticeSecondKey),
                                        ui::colors::css(noticeRule)));
    return b;
}

} // namespace

// Any value other than 1, 3 and 4, including 2, falls back to the text row without keys.
MSGTableViewCell::Layout MSGTableViewCell::layoutFor(qint32 tpType)
{
    switch (tpType) {
    case 1:
        return Layout::One;
    case 3:
        return Layout::Three;
    case 4:
        return Layout::Four;
    default:
        return Layout::Zero;
    }
}

// A row's widgets are fixed when it is built, so two layouts must not share a name: a reused row
// would then lack parts or carry extra ones.
QString MSGTableViewCell::identifierFor(Layout layout)
{
    switch (layout) {
    case Layout::One:
        return QStringLiteral("MSGTableViewOneCell");
    case Layout::Three:
        return QStringLiteral("MSGTableViewThreeCell");
    case Layout::Four:
        return QStringLiteral("MSGTableViewFourCell");
    case Layout::Zero:
        break;
    }
    return QStringLiteral("MSGTableViewZeroCell");
}

// For the text row, 70 leaves room for the avatar, which ends at 10 + 45 = 55 however short the
// text is.
int MSGTableViewCell::minimumHeight(Layout layout)
{
    switch (layout) {
    case Layout::One:
    case Layout::Four:
        return 125;
    case Layout::Three:
        return 220;
    case Layout::Zero:
        break;
    }
    return 70;
}

// Covers the fixed steps of fill plus a margin at the bottom. Without keys the time ends at 10 + 5
// + 2 + 4 + 16 = 37 plus the two text heights, so 47 leaves 10 below it. Keys end at 73, leaving
// 22 of 95; under a chart they end at 171, leaving 19 of 190.
int MSGTableViewCell::extraHeight(Layout layout)
{
    switch (layout) {
    case Layout::One:
    case Layout::Four:
        return 95;
    case Layout::Three:
        return 190;
    case Layout::Zero:
        break;
    }
    return 47;
}

MSGTableViewCell::MSGTableViewCell(Layout layout, QWidget *parent)
    : ui::TableViewCell(identifierFor(layout), parent), m_layout(layout)
{
    setSelectionStyle(layout == Layout::Zero ? SelectionStyle::Gray : SelectionStyle::None);
    QWidget *content = contentView();
    m_avatar = new QMXHeadView(QRect(10, 10, kNoticeAvatar, kNoticeAvatar), content);
    ui::setTag(m_avatar, 99);
    m_title = noticeLabel(content, 2, TitleFontSize, chat::colors::noticeTitle);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // font() gives a read-only reference, so the bold version is made on a copy and set back.
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_content = new MLEmojiLabel(content);
    ui::setTag(m_content, 3);
    m_content->setTextColor(chat::colors::noticeText);
    m_content->setCommonLinkColor(chat::colors::otherLink);
    m_time = noticeLabel(content, 1, 12, chat::colors::noticeTime);
    // The two keys exist together or not at all; fill relies on this and tests only the first.
    if (layout != Layout::Zero) {
        m_first = makeNoticeKey(content, 10, true);
        m_second = makeNoticeKey(content, 11, false);
    }
    if (layout == Layout::Three) {
        // The y of 0 is provisional, since the chart's place depends on the text heights that fill
        // receives.
        m_kline = new QMXImageAndDownFile(QRect(TextX, 0, kNoticeChartWidth, kNoticeChartHeight), content);
        ui::setTag(m_kline, 100);
        auto *tap = new ui::TapGestureRecognizer;
        // The handler looks up the callback at the moment of the tap, so setKlineTapped may be
        // called, or called again, after the row is built.
        tap->setTarget([this](ui::GestureRecognizer &g) {
            if (g.state() == ui::GestureRecognizer::State::Recognized)
                tapKline();
        });
        tap->addTo(m_kline);
    }
    m_rule = new QWidget(content);
    m_rule->setAutoFillBackground(true);
    QPalette pal = m_rule->palette();
    pal.setColor(QPalette::Window, chat::colors::noticeRule);
    m_rule->setPalette(pal);
}

// The title height is taken as given, so the caller must have measured it for TextWidth and the
// title's bold font.
void MSGTableViewCell::fill(const Msg &msg, qreal titleHeight, const std::shared_ptr<const MLEmojiLabelDictionary> &content)
{
    // An empty or "0" fromUid means no user stands behind the notice, and the avatar is then
    // loaded without a user id.
    const bool hasSender = !msg.fromUid.isEmpty() && msg.fromUid != QLatin1String("0");
    if (hasSender)
        m_avatar->showImageViewWithURL(msg.headOrLogo, true, msg.fromUid, true, msg.userLevel);
    else
        m_avatar->showImageViewWithURL(msg.headOrLogo, true, true, msg.userLevel);

    // Rounded up so that the last line is not cut: 33.4 becomes 34.
    const int titleH = int(std::ceil(titleHeight));
    m_title->setGeometry(TextX, TitleTop, TextWidth, titleH);
    m_title->setText(msg.title);

    m_content->setEmojiTextWithDictionary(content ? std::optional(*content) : std::nullopt);
    // The width is fixed and 35000 serves as a height no notice should reach. Null content counts
    // as 0 high, so the time moves up under the title.
    const int contentH = content ? m_content->sizeThatFits(QSize(TextWidth, 35000)).height() : 0;
    const int contentTop = TitleTop + titleH + 5;
    m_content->setGeometry(TextX, contentTop, TextWidth, contentH + 2);

    // From here y is the top of the next part, and each part present pushes it down by its own
    // height and a gap.
    int y = contentTop + contentH + 2 + 4;
    m_time->setGeometry(TextX, y, TextWidth, kNoticeTimeHeight);
    m_time->setText(VeDateUtil::dateFormatter(msg.msgTime));
    y += kNoticeTimeHeight + 6;
    if (m_kline) {
        m_kline->setGeometry(TextX, y, kNoticeChartWidth, kNoticeChartHeight);
        y += kNoticeChartHeight + 8;
    }
    if (m_first) {
        m_first->setGeometry(TextX, y, kNoticeKeyWidth, kNoticeKeyHeight);
        // The second key starts at 65 + 105 + 15 = 185 and ends at 290, inside the text column,
        // which ends at 295.
        m_second->setGeometry(TextX + kNoticeKeyWidth + 15, y, kNoticeKeyWidth, kNoticeKeyHeight);
    }
}

void MSGTableViewCell::resizeEvent(QResizeEvent *event)
{
    ui::TableViewCell::resizeEvent(event);
    // The hairline between rows sits on the row's own bottom edge.
    m_rule->setGeometry(0, height() - 1, width(), 1);
    // Keeps the line visible above any sibling that reaches the bottom edge.
    m_rule->raise();
}
