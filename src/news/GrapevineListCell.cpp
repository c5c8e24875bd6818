/*
 * Draws one rumour of a list, and the search row with its field and two keys. The height comes
 * from one measurement: contentHeight measures the wrapped text, rowHeight adds the fixed parts,
 * and fill uses both again to place the labels, the keys and the card. The table has to give the
 * row the height rowHeight returns for the same item, or the card and the row won't match.
 */
#include "news/GrapevineListCell.h"

#include "news/NewsPalette.h"

#include "core/VeDateUtil.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kLeft = 62;
// Top to bottom the row holds the name, the stock, the content, the counts and the vote keys, all
// on the card, which leaves 4 points free above and below: the row's extra height over the
// content is just enough for them.
constexpr int kNameTop = 10;
constexpr int kStockTop = 31;
constexpr int kContentTop = 50;
// Below a text of height h come the counts and the keys, which end at 50 + h + 4 + 18 + 4 + 30 = h
// + 106. Another 8 points keep them clear of the card's lower edge, so a row of at least h + 114
// has the full margin.
constexpr int kCountsGap = 4;
constexpr int kCountsHeight = 18;
constexpr int kButtonsGap = 4;
constexpr int kButtonHeight = 30;
constexpr int kCardInset = 4;
constexpr int kMaxContentHeight = 20000;

// Plain text is set explicitly because a QLabel otherwise guesses, and a user's text that looks
// like markup would be rendered instead of shown as typed.
QLabel *rowLabel(QWidget *parent, const QFont &font, const QColor &color, int tag)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::setTextColor(l, color);
    ui::setTag(l, tag);
    return l;
}

} // namespace

// Makes a vote key without position or click handler; both are up to the caller. Disabling it
// greys the text and the border through the style sheet, while the background stays.
QPushButton *grapevine::voteButton(QWidget *parent, const QString &title, const QColor &color, int tag)
{
    auto *b = new QPushButton(title, parent);
    b->setFont(ui::systemFont(14));
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:4px;}"
                                    "QPushButton:disabled{color:%4;border-color:%4;}")
                         .arg(ui::colors::css(color), ui::colors::css(news::colors::rumourCard),
                              ui::colors::css(color), ui::colors::css(news::colors::rumourVoteOff)));
    ui::setTag(b, tag);
    return b;
}

namespace {

// The card behind a rumour: the bundle's picture, or a white rounded card where it has none.
class RumourCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect card = rect().adjusted(6, kCardInset, -6, -kCardInset);
        if (platform::Bundle::hasImage(GrapevineListCell::BackgroundPicture)) {
            p.drawPixmap(card, platform::Bundle::image(GrapevineListCell::BackgroundPicture, card.size()));
            return;
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(news::colors::rumourCardEdge);
        p.setBrush(news::colors::rumourCard);
        // Moved in by half a point so that the one-point outline falls on whole pixels and stays
        // inside the card.
        p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
};

} // namespace

GrapevineListCell::GrapevineListCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(news::colors::rumourPage);
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    // Created before its siblings, so it is stacked behind them.
    m_card = new RumourCard(content);
    m_avatar = new QMXImageAndDownFile(QRect(12, 12, 40, 40), content);
    ui::setTag(m_avatar, AvatarTag);
    m_name = rowLabel(content, ui::systemFont(15, true), ui::colors::textPrimary, NameTag);
    m_name->setGeometry(kLeft, kNameTop, 140, 20);
    m_time = rowLabel(content, ui::systemFont(12), news::colors::rumourCount, TimeTag);
    m_time->setGeometry(196, kNameTop, 109, 20);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stock = rowLabel(content, ui::systemFont(14), news::colors::rumourStock, StockTag);
    m_stock->setGeometry(kLeft, kStockTop, kContentWidth, 18);
    m_content = rowLabel(content, ui::systemFont(kContentFontSize), ui::colors::textPrimary, ContentTag);
    m_content->setWordWrap(true);
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_true = rowLabel(content, ui::systemFont(13), news::colors::rumourTrue, TrueTag);
    m_false = rowLabel(content, ui::systemFont(13), news::colors::rumourFalse, FalseTag);
    m_forward = rowLabel(content, ui::systemFont(13), news::colors::rumourCount, ForwardTag);
    // Comes after the avatar to lie over it: the dot covers x 46 to 56 and the avatar ends at 52,
    // so it overlaps the upper right corner.
    m_unread = new QWidget(content);
    m_unread->setGeometry(46, 8, 10, 10);
    m_unread->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;").arg(ui::colors::css(news::colors::rumourUnread)));
    ui::setTag(m_unread, UnreadTag);
    m_believe = grapevine::voteButton(content, QStringLiteral("可信"), news::colors::rumourTrue, BelieveTag);
    m_doubt = grapevine::voteButton(content, QStringLiteral("不可信"), news::colors::rumourFalse, DoubtTag);
}

// Must use the font and width of m_content, or the label would cut the text or leave a gap. The
// wrap-anywhere flag also breaks long runs without spaces, and the height is capped at 20000.
int GrapevineListCell::contentHeight(const QString &content)
{
    const QFontMetrics fm(ui::systemFont(kContentFontSize));
    const QRect r = fm.boundingRect(QRect(0, 0, kContentWidth, kMaxContentHeight), Qt::TextWordWrap | Qt::TextWrapAnywhere, content);
    return std::min(r.height(), kMaxContentHeight);
}

int GrapevineListCell::rowHeight(const GrapevineComponent &item)
{
    return std::max(kMinHeight, contentHeight(item.content) + kExtraHeight);
}

// Sets everything that depends on the item at each call, so a cell used before keeps nothing of
// its former rumour. The flag isNamed works against its name: true hides the poster behind
// AnonymousName and the placeholder picture.
void GrapevineListCell::fill(const GrapevineComponent &item, bool votable)
{
    if (item.isNamed) {
        m_name->setText(AnonymousName);
        m_avatar->showImageViewWithURL(QString(), QMXImageAndDownFile::HeadPlaceholderImage);
    } else {
        m_name->setText(item.userName);
        m_avatar->showHeadImageViewWithURL(item.headurl, true, true);
    }
    m_stock->setText(item.stock.isEmpty() ? QString() : QStringLiteral("【%1】").arg(item.stock));
    const int h = contentHeight(item.content);
    m_content->setText(item.content);
    m_content->setGeometry(kLeft, kContentTop, kContentWidth, h);
    m_time->setText(VeDateUtil::dateFormatter(item.time));
    const int row = rowHeight(item);
    // The keys sit low on the card of a short rumour, right under the counts of a long one.
    const int buttonsTop = std::max(kContentTop + h + kCountsGap + kCountsHeight + kButtonsGap,
                                    row - kCardInset - kButtonsGap - kButtonHeight);
    // The counts stay 4 points above the keys wherever those land. With h = 20 and a row of 140,
    // the keys start at max(96, 102) = 102 and the counts at max(74, 80) = 80.
    const int countsTop = std::max(kContentTop + h + kCountsGap, buttonsTop - kButtonsGap - kCountsHeight);
    m_true->setText(QStringLiteral("可信%1").arg(item.trueNum));
    m_true->setGeometry(kLeft, countsTop, 80, kCountsHeight);
    m_false->setText(QStringLiteral("不可信%1").arg(item.falseNum));
    m_false->setGeometry(kLeft + 82, countsTop, 90, kCountsHeight);
    m_forward->setText(QStringLiteral("转发%1").arg(item.tcount));
    m_forward->setGeometry(kLeft + 174, countsTop, 69, kCountsHeight);
    m_forward->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The keys cover x 62 to 174 and 193 to 305; the forward count and the time end at 305 too,
    // giving the row one right edge.
    m_believe->setGeometry(kLeft, buttonsTop, 112, kButtonHeight);
    m_doubt->setGeometry(kLeft + 131, buttonsTop, 112, kButtonHeight);
    m_believe->setEnabled(votable);
    m_doubt->setEnabled(votable);
    m_unread->setHidden(item.isRead);
    m_card->setGeometry(0, 0, ui::metrics::screenWidth, row);
}

// Only builds the controls; no signal is connected here, so the owner of the row has to do it.
GrapevineSearchView::GrapevineSearchView(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(news::colors::rumourPage);
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    m_field = new QLineEdit(content);
    m_field->setGeometry(8, 6, 200, 28);
    m_field->setPlaceholderText(QStringLiteral("输入股票名称查找传闻"));
    m_field->setFont(ui::systemFont(14));
    ui::setTag(m_field, FieldTag);
    m_keyboard = new QPushButton(QStringLiteral("选股"), content);
    m_keyboard->setGeometry(212, 6, 48, 28);
    // Without focus of its own, a key leaves the cursor in the text field when it is pressed.
    m_keyboard->setFocusPolicy(Qt::NoFocus);
    ui::setTag(m_keyboard, KeyboardTag);
    m_search = new QPushButton(QStringLiteral("搜索"), content);
    m_search->setGeometry(264, 6, 48, 28);
    m_search->setFocusPolicy(Qt::NoFocus);
    ui::setTag(m_search, SearchTag);
    const QString style = QStringLiteral("QPushButton{color:%1;background:%2;border-radius:4px;}")
                              .arg(ui::colors::css(ui::colors::white), ui::colors::css(news::colors::rumourKey));
    m_keyboard->setStyleSheet(style);
    m_search->setStyleSheet(style);
}
