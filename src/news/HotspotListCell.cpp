/*
 * Builds and fills the two row layouts of the hot-spot list and computes their heights. The flag
 * given at construction fixes the layout, and the constructor creates the sub-views with their
 * fonts. fill() then works downwards from the measured title, whose height places what lies below
 * it. It sets the texts, picture and title colour anew each time, so a reused cell does not keep
 * the former article's. rowHeight() needs no cell, but must get the same flag as the cell that
 * will show the article.
 */
#include "news/HotspotListCell.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 10;
constexpr int kPictureWidth = 75;
constexpr int kPictureHeight = 60;
// The picture ends at 10 + 75 = 85, which leaves a gap of 3.
constexpr int kTextLeft = 88;
// The marker is 22 wide from 10, so it ends at 32 and leaves a gap of 5.
constexpr int kHotTitleLeft = 37;
constexpr int kTitleTop = 8;

QLabel *label(QWidget *parent, const QFont &font, const QColor &color, int tag)
{
    auto *l = new QLabel(parent);
    // Markup in a server text is shown as typed instead of being interpreted.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTextColor(l, color);
    ui::setTag(l, tag);
    return l;
}

int measure(const QString &text, const QFont &font, int width)
{
    // Lines may break at any character. The box height does not limit the result, hence the cap
    // below.
    const QRect r = QFontMetrics(font).boundingRect(QRect(0, 0, width, 20000), Qt::TextWrapAnywhere | Qt::AlignLeft, text);
    return std::min(r.height(), 20000);
}

// Shared by the label and titleHeight(), so a title is measured in the font it is drawn in.
QFont titleFont(bool hot) { return ui::systemFont(hot ? 17 : 16, true); }

} // namespace

// Each layout has its own reuse identifier, so a leading cell, which alone has a marker, is not
// handed out for an ordinary row.
HotspotListCell::HotspotListCell(bool hot, QWidget *parent)
    : ui::TableViewCell(Style::Default, hot ? HotIdentifier : ImgIdentifier, parent), m_hot(hot)
{
    setBackgroundColor(ui::colors::screenBackground);
    QWidget *content = contentView();
    m_picture = new QMXImageAndDownFile(QRect(kMargin, kMargin, kPictureWidth, kPictureHeight), content);
    m_picture->setCanGoFriendPage(false);
    ui::setTag(m_picture, PictureTag);
    m_title = label(content, titleFont(hot), ui::colors::textPrimary, TitleTag);
    m_lead = label(content, ui::systemFont(14), ui::colors::textSubdued, LeadTag);
    m_count = label(content, ui::systemFont(11), ui::colors::cellDetailText, CountTag);
    m_count->setWordWrap(false);
    m_count->setAlignment(Qt::AlignCenter);
    if (hot) {
        m_marker = new QLabel(QStringLiteral("热"), content);
        auto *marker = static_cast<QLabel *>(m_marker);
        marker->setAlignment(Qt::AlignCenter);
        marker->setFont(ui::systemFont(12, true));
        marker->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:3px;}")
                                  .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::quoteUpStrong)));
        ui::setTag(m_marker, MarkerTag);
    }
}

QString HotspotListCell::cut(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    // Counts UTF-16 units. With limit 27 and an emoji in units 26 and 27, the last kept unit would
    // be its first half, so 26 units are kept. The dots come on top of the limit.
    int end = limit;
    // Never between the two halves of a surrogate pair.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QStringLiteral("...");
}

QString HotspotListCell::shownLead(const QString &lead, bool hot) { return cut(lead, hot ? kHotLeadLimit : kImgLeadLimit); }

QString HotspotListCell::commentText(const QString &commentNum)
{
    // The parsed number only decides whether a count is shown; the formatter gets the original
    // text.
    if (commentNum.isEmpty() || QMXBaseParserJson::scanLongLong(commentNum) <= 0)
        return QString();
    return CommonUtil::formatDataForString(commentNum) + QStringLiteral("评论");
}

int HotspotListCell::titleHeight(const QString &title, bool hot)
{
    return measure(title, titleFont(hot), hot ? kHotTitleWidth : kImgTitleWidth);
}

int HotspotListCell::rowHeight(const HotspotArticle &article, bool hot)
{
    // The fixed height holds until the title passes 35 (110 - 75) in the leading cell or 25 (80 -
    // 55) in an ordinary one. A title 42 high gives 117 or 97.
    return hot ? std::max(kHotCellHeight, titleHeight(article.title, true) + 75)
               : std::max(kImgCellHeight, titleHeight(article.title, false) + 55);
}

void HotspotListCell::fill(const HotspotArticle &article)
{
    const int titleW = m_hot ? kHotTitleWidth : kImgTitleWidth;
    const int titleX = m_hot ? kHotTitleLeft : kTextLeft;
    const int titleH = titleHeight(article.title, m_hot);
    m_title->setText(article.title);
    m_title->setGeometry(titleX, kTitleTop, titleW, titleH);
    ui::setTextColor(m_title, article.isRead ? ui::colors::textSecondary : ui::colors::textPrimary);

    if (article.pic.isEmpty())
        m_picture->setImageNamed(DefaultPicture);
    else
        m_picture->showImageViewWithURL(article.pic, DefaultPicture);
    const int below = kTitleTop + titleH;
    // Only the leading picture follows the title: a title 42 high puts it at 8 + 42 + 3 = 53. The
    // ordinary one stays where the constructor put it.
    if (m_hot)
        m_picture->move(kMargin, below + 3);

    const QString lead = shownLead(article.lead, m_hot);
    m_lead->setText(lead);
    // Measures the cut text, in the same font size the constructor gives the lead label; change
    // both together.
    const int leadH = measure(lead, ui::systemFont(14), kLeadWidth);
    m_lead->setGeometry(kTextLeft, below + (m_hot ? 3 : 5), kLeadWidth, leadH);

    // The count stands under the picture, clear of the lead.
    m_count->setText(commentText(article.commentNum));
    // Reads the picture's position, so it must follow the move above. bottom() is the last row
    // inside the rectangle, hence the 1: a picture at 53, 60 high, has bottom 112 and the count
    // starts at 113.
    m_count->setGeometry(kMargin - 4, m_picture->geometry().bottom() + 1, kPictureWidth + 8, 14);
    // Centres the 18-high marker on the title: for a title 42 high, 8 + 21 - 9 = 20. Ordinary
    // cells have no marker.
    if (m_marker)
        m_marker->setGeometry(kMargin, kTitleTop + titleH / 2 - 9, 22, 18);
}
