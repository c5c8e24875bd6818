/*
 * Lays a header over a day chart and keeps the two in step. beganToRefresh asks the chart for
 * bars, and the chart hands back the bar to show through kLineShowData, which rewrites the header.
 * The page hears the bars itself, while the requests are reported to the separate delegate given
 * by the holder. Both links are cut in the destructor, before the chart is destroyed.
 */
#include "stock/IndexKLinePage.h"

#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "market/KLine.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/KLineViewAndNetData.h"
#include "stock/QuotationHttpResultDelegate.h"

#include <QLabel>

namespace {

const QColor kIndexKLineCaption(153, 153, 153);

// The close, bold: at 18 points, or smaller (down to 12) while its text is wider than its place. An
// index above 10,000 needs it; cut at the box's edge it would read as another close.
constexpr int kPriceFontSize = 18;
constexpr int kPriceLeastFontSize = 12;

// The object name is the key label() searches by; captions get an empty one since nobody looks
// them up. The parent owns the label.
QLabel *indexKLineLabel(QWidget *parent, const QString &name, const QRect &frame, int fontSize, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(fontSize, bold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::setTextColor(label, ui::colors::white);
    return label;
}

} // namespace

IndexKLinePage::IndexKLinePage(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent)
    : QMXBaseView(frame, parent)
{
    setGeometry(frame);
    setObjectName(QStringLiteral("indexKLinePage"));
    m_allView = new QWidget(this);
    m_allView->setObjectName(QStringLiteral("allView"));
    m_allView->setGeometry(0, 0, width(), height());
    // A child widget paints no background of its own by default, so without this the palette
    // colour set below would not show.
    m_allView->setAutoFillBackground(true);
    QPalette palette = m_allView->palette();
    palette.setColor(QPalette::Window, klinecolors::background());
    m_allView->setPalette(palette);

    // The header: close, change and rate on the first line with the date; open, high, low and the
    // three averages on the second.
    QWidget *v = m_allView;
    indexKLineLabel(v, QStringLiteral("lbRealprice"), QRect(6, 2, 80, 22), kPriceFontSize, true);
    indexKLineLabel(v, QStringLiteral("lbAmt"), QRect(90, 4, 60, 18), 12);
    indexKLineLabel(v, QStringLiteral("lbRate"), QRect(150, 4, 64, 18), 12);
    indexKLineLabel(v, QStringLiteral("lbDate"), QRect(218, 4, 96, 18), 12);
    const struct {
        const char *caption;
        const char *name;
        int x;
    } prices[] = {{"开", "lbOpen", 6}, {"高", "lbMax", 110}, {"低", "lbMin", 214}};
    // Each column is a 14 wide caption and an 84 wide value that starts 16 further right. The
    // first runs from 6 to 106, which leaves 4 free before the next at 110.
    for (const auto &p : prices) {
        QLabel *caption = indexKLineLabel(v, QString(), QRect(p.x, 24, 14, 18), 12);
        caption->setText(QString::fromUtf8(p.caption));
        ui::setTextColor(caption, kIndexKLineCaption);
        indexKLineLabel(v, QString::fromLatin1(p.name), QRect(p.x + 16, 24, 84, 18), 12);
    }
    const int chartTop = kHeaderHeight;
    // The chart takes what the header leaves: a page 300 high gives it 238. A page lower than the
    // header gives a height of 0, not a negative one.
    m_kLineView = new KLineViewAndNetData(QRect(0, chartTop, width(), std::max(0, height() - chartTop)), m_allView);
    m_kLineView->setObjectName(QStringLiteral("kLineView"));
    // The averages on the header's third line.
    const struct {
        const char *name;
        int x;
        QColor color;
    } averages[] = {{"lbM5", 6, klinecolors::line1()}, {"lbM10", 104, klinecolors::line2()}, {"lbM20", 206, klinecolors::line3()}};
    // These labels end at 60, inside the 62 of the header, so they do not cover the chart.
    for (const auto &a : averages) {
        QLabel *m = indexKLineLabel(v, QString::fromLatin1(a.name), QRect(a.x, 44, 98, 16), 11);
        ui::setTextColor(m, a.color);
    }

    // Both delegates are in place before beganToRefresh can start a load, so the first request is
    // already reported.
    m_kLineView->setHttpDelegate(delegate);
    m_kLineView->setDelegate(this);
    m_kLineView->setIsCanMoveKLineView(false);
    m_kLineView->setIsShowKLineParameters(true);
}

IndexKLinePage::~IndexKLinePage()
{
    // The chart is a child and is deleted only in the base destructor, when this part of the page
    // is already gone. Detaching it here keeps it from calling back into a half destroyed object.
    m_kLineView->setDelegate(nullptr);
    m_kLineView->setHttpDelegate(nullptr);
}

void IndexKLinePage::setDelegate(QuotationHttpResultDelegate *delegate) { m_kLineView->setHttpDelegate(delegate); }

// Gives null for an unknown name. The callers here use the result unchecked, so a label renamed in
// the constructor must be renamed there too.
QLabel *IndexKLinePage::label(const QString &name) const { return m_allView->findChild<QLabel *>(name); }

void IndexKLinePage::beganToRefresh(const QString &fullcode)
{
    m_fullcode = fullcode;
    // An empty code on the very first call equals the still empty m_pastFullcode and loads nothing
    // either.
    if (m_pastFullcode == fullcode)
        return;
    m_kLineView->klineDataForHttp(fullcode, KLineCycleDay, QString(), m_klineNumber, KLineDAndX_XD);
    // Set when the bars are asked for, not when they arrive, so a second call made while the load
    // is on its way does not send it again.
    m_pastFullcode = fullcode;
}

void IndexKLinePage::kLineShowData(const KLine *bar, int)
{
    if (!bar)
        return;
    // Close, change and rate share the colour of the rate; open, high and low are each coloured by
    // their own place against the previous close.
    const QColor rateColor = CommonUtil::getRateColor(bar->rate);
    for (const char *name : {"lbRealprice", "lbRate", "lbAmt"})
        ui::setTextColor(label(QString::fromLatin1(name)), rateColor);
    ui::setTextColor(label(QStringLiteral("lbOpen")), CommonUtil::getRateColorWithTodayOpen(bar->todayopen, bar->yesterday));
    ui::setTextColor(label(QStringLiteral("lbMax")), CommonUtil::getRateColorWithTodayOpen(bar->maximum, bar->yesterday));
    ui::setTextColor(label(QStringLiteral("lbMin")), CommonUtil::getRateColorWithTodayOpen(bar->minimum, bar->yesterday));
    label(QStringLiteral("lbRealprice"))->setText(QString::asprintf("%.2f", double(bar->realprice)));
    label(QStringLiteral("lbOpen"))->setText(QString::asprintf("%.2f", double(bar->todayopen)));
    label(QStringLiteral("lbAmt"))->setText(QString::asprintf("%.2f", double(bar->amt)));
    label(QStringLiteral("lbMax"))->setText(QString::asprintf("%.2f", double(bar->maximum)));
    label(QStringLiteral("lbMin"))->setText(QString::asprintf("%.2f", double(bar->minimum)));
    label(QStringLiteral("lbRate"))->setText(QString::asprintf("%.2f%%", double(bar->rate)));
    label(QStringLiteral("lbDate"))->setText(VeDateUtil::getStringIntToDate(int(bar->stockdate), QStringLiteral("/"), true));
    label(QStringLiteral("lbM5"))->setText(QString::asprintf("M 5:%.2f", double(bar->m5)));
    label(QStringLiteral("lbM10"))->setText(QString::asprintf("M10:%.2f", double(bar->m10)));
    label(QStringLiteral("lbM20"))->setText(QString::asprintf("M20:%.2f", double(bar->m20)));
    // Measured after the text is set, and starting from the full size each time, so a shorter
    // price can grow back to 18 points.
    ui::fitTextToWidth(label(QStringLiteral("lbRealprice")), kPriceFontSize, kPriceLeastFontSize);
}
