/*
 * Shows one contest as a row: the state's icon and label at the left, the description, start time
 * and players' text beside them. rowHeight gives the row's height and fill its contents; both
 * measure the players' text with partsHeight, and PartsView paints it with the same font size and
 * wrapping, so the text fits the space reserved for it.
 */
#include "pk/StockPKIndexCell.h"

#include "pk/PkPalette.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTextLeft = 75;
constexpr int kPartsTop = 50;
// Bounds both the rectangle the text is measured in and the height returned for it.
constexpr int kMaxTextHeight = 20000;

// The default also takes in unknown states, but fill asks for a colour only when the state is
// known.
QColor statusColor(int status)
{
    switch (status) {
    case 0: return pk::colors::challenge;
    case 1: return pk::colors::fighting;
    default: return pk::colors::record;
    }
}

QLabel *rowLabel(QWidget *parent, int size, const QColor &color, int tag)
{
    auto *l = new QLabel(parent);
    // Plain text, so that markup characters in a description are shown as written and not
    // interpreted.
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::systemFont(size));
    ui::setTextColor(l, color);
    ui::setTag(l, tag);
    return l;
}

// The players' text, wrapped at any character as the row's height was measured.
class PartsView : public QWidget {
public:
    using QWidget::QWidget;
    QString text;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(pk::colors::rowParts);
        // Wraps at the view's width, which is kPartsWidth, the width partsHeight measures with; a
        // change of font, width or wrapping here has to be made there too, or lines would be cut
        // off.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, text);
    }
};

} // namespace

StockPKIndexCell::StockPKIndexCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(pk::colors::card);
    QWidget *content = contentView();
    m_icon = new QLabel(content);
    ui::setTag(m_icon, IconTag);
    m_icon->setAlignment(Qt::AlignCenter);
    m_status = rowLabel(content, 12, pk::colors::rowMeta, StatusTag);
    m_status->setAlignment(Qt::AlignCenter);
    m_desc = rowLabel(content, 15, pk::colors::rowTitle, DescTag);
    m_times = rowLabel(content, 12, pk::colors::rowMeta, TimesTag);
    auto *parts = new PartsView(content);
    parts->setFont(ui::systemFont(kPartsFontSize));
    ui::setTag(parts, PartsTag);
    m_parts = parts;
}

QString StockPKIndexCell::partsText() const
{
    return static_cast<PartsView *>(m_parts)->text;
}

void StockPKIndexCell::fill(const StockPKIndexItem &item)
{
    const stockpk::StatusInfo info = stockpk::statusInfo(item.status);
    // An unknown state shows neither icon nor label.
    if (stockpk::isKnownStatus(item.status)) {
        m_icon->setPixmap(platform::Bundle::image(info.icon, QSize(30, 30)));
        m_icon->setProperty("pictureName", info.icon);
        m_status->setText(info.label);
        ui::setTextColor(m_status, statusColor(item.status));
    } else {
        // A reused cell still holds its former contest, so this branch has to clear what the other
        // one sets.
        m_icon->clear();
        m_icon->setProperty("pictureName", QString());
        m_status->clear();
    }
    m_desc->setText(item.desc);
    m_times->setText(QStringLiteral("起始时间：%1").arg(item.times));
    static_cast<PartsView *>(m_parts)->text = item.parts;
    // layoutSubviews keeps this height and sets only the place and the width, so the resize has to
    // come first.
    m_parts->resize(kPartsWidth, partsHeight(item.parts));
    m_parts->update();
    layoutSubviews();
}

int StockPKIndexCell::partsHeight(const QString &parts)
{
    if (parts.isEmpty())
        return 0;
    const QFontMetrics fm(ui::systemFont(kPartsFontSize));
    const QRect r = fm.boundingRect(QRect(0, 0, kPartsWidth, kMaxTextHeight), Qt::AlignLeft | Qt::TextWrapAnywhere, parts);
    return std::min(kMaxTextHeight, r.height());
}

int StockPKIndexCell::rowHeight(const StockPKIndexItem &item)
{
    // A short or empty text still gets at least kMinHeight; a longer one makes the row grow by its
    // measured height.
    return std::max(kMinHeight, partsHeight(item.parts) + kExtraHeight);
}

void StockPKIndexCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    m_icon->setGeometry(22, 12, 30, 30);
    m_status->setGeometry(4, 46, 66, 18);
    const int w = kPartsWidth;
    m_desc->setGeometry(kTextLeft, 8, w, 22);
    m_times->setGeometry(kTextLeft, 30, w, 18);
    m_parts->setGeometry(kTextLeft, kPartsTop, w, m_parts->height());
}
