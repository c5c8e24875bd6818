/*
 * Draws one message row of the home screen in one of two layouts, with or without a picture on the
 * left. The constructor fixes the layout and the matching reuse identifier, creates the labels and
 * the divider, and places them once. After that setItem refills the same widgets for each message,
 * passing the content through rowText, which shortens or flattens it to suit the layout.
 */
#include "home/NewHomeMessageCell.h"

#include "core/VeDateUtil.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>

namespace {

constexpr QColor kTitleText(34, 34, 34);
constexpr QColor kDivider(236, 236, 236);

// Font and palette are copied from the label, changed and set back, so the attributes not named
// here keep the values the label already had.
QLabel *label(QWidget *parent, int tag, int pixelSize, const QColor &colour, bool bold = false, bool elided = false)
{
    // Texts end in "…" rather than being cut inside a character or below a line.
    auto *l = elided ? new ElidedLabel(parent) : new QLabel(parent);
    ui::setTag(l, tag);
    // Server texts are shown as they are, never read as markup.
    l->setTextFormat(Qt::PlainText);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

} // namespace

NewHomeMessageCell::NewHomeMessageCell(bool headline, QWidget *parent)
    : ui::TableViewCell(Style::Default, headline ? HotspotIdentifier : DefaultIdentifier, parent), m_headline(headline)
{
    setSelectionStyle(SelectionStyle::Gray);
    // The cell brings its own one-pixel divider, which setItem can hide for a single row.
    setSeparatorVisible(false);
    QWidget *content = contentView();
    // The headline texts start at 95 to leave room for the 70 wide picture; otherwise they begin
    // at the normal margin.
    const int left = headline ? 95 : ui::metrics::cellMargin;
    const int width = ui::metrics::screenWidth - left - ui::metrics::cellMargin;

    m_title = label(content, TitleTag, 15, kTitleText, true, true);
    m_time = label(content, TimeTag, 11, ui::colors::textSecondary, false, true);
    // As many lines as the row holds, the last one ending in "…" when the text goes on.
    m_content = label(content, ContentTag, 13, ui::colors::textSubdued, false, true);
    m_content->setWordWrap(true);
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (headline) {
        // Created for headlines alone, which is why setItem tests the pointer before loading a
        // picture.
        m_picture = new QMXImageAndDownFile(QRect(ui::metrics::cellMargin, 13, 70, 70), content);
        ui::setTag(m_picture, PictureTag);
        m_title->setGeometry(left, 10, width, 20);
        m_content->setGeometry(left, 34, width, 38);
        m_time->setGeometry(left, 74, width, 14);
    } else {
        // The time column as wide as a time ("03-13 15:30"), the title the rest but a gap.
        const int timeWidth = m_time->fontMetrics().horizontalAdvance(QStringLiteral("00-00 00:00")) + 2;
        m_title->setGeometry(left, 10, width - timeWidth - 8, 20);
        m_time->setGeometry(ui::metrics::screenWidth - ui::metrics::cellMargin - timeWidth, 12, timeWidth, 16);
        m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_content->setGeometry(left, 36, width, 46);
    }
    m_divider = new QWidget(content);
    ui::setTag(m_divider, DividerTag);
    // A plain QWidget does not paint its palette's window colour unless this is on, and the
    // divider would be invisible.
    m_divider->setAutoFillBackground(true);
    QPalette pal = m_divider->palette();
    pal.setColor(QPalette::Window, kDivider);
    m_divider->setPalette(pal);
    m_divider->setGeometry(ui::metrics::cellMargin, Height - 1, ui::metrics::screenWidth - ui::metrics::cellMargin, 1);
}

QString NewHomeMessageCell::rowText(bool headline, const QString &content)
{
    // A text of exactly HeadlineTextLimit characters stays whole; one more and it is cut to the
    // limit, with three dots added.
    if (headline)
        return content.size() > HeadlineTextLimit ? content.left(HeadlineTextLimit) + QStringLiteral("...") : content;
    QString text = content;
    text.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    // Tags and real line breaks both end as spaces, so "a<br/>b" becomes "a b" and the label's
    // lines are filled by wrapping alone.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void NewHomeMessageCell::setItem(const Msg &item, int row)
{
    m_title->setText(item.title);
    m_time->setText(VeDateUtil::getStringDateToMMDDHHMM(item.msgTime));
    m_content->setText(rowText(m_headline, item.content));
    if (m_picture)
        m_picture->showImageViewWithURL(item.headOrLogo, false);
    // The row with index 2, the third, has no divider. The state is set on each call, so a cell
    // reused for another row shows its divider again.
    m_divider->setHidden(row == 2);
}
