/*
 * Lays out a header of named labels above a K-line chart and keeps both in step with the stock,
 * the bar cycle and the restoration key. A load stores the stock code and asks the chart for bars;
 * the chart comes back through kLineShowData, which fills the labels, and through request reports,
 * which are handed on to the delegate. Labels are looked up by object name, so one filling routine
 * serves the three variants and skips what a variant lacks. The two buttons exist in the Page
 * variant only and are null in the others.
 */
#include "stock/KLinePage.h"

#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "market/KLine.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/View.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

const QColor kKLineCaption(153, 153, 153);
const QColor kButtonBorder(151, 158, 166);
const QColor kButtonBackground = ui::colors::titleBarDark; // 31, 29, 29
// Background of the restoration key while it is unchecked; checked, it takes kButtonBackground
// like the cycle key.
const QColor kRestorationOff(86, 89, 93);
// Half seen at rest, the restoration key's white title on its grey reads at 3.5:1 only; at 0.7 it
// reads at 5:1 and the keys still let the candles under them show.
constexpr double kButtonRestingAlpha = 0.7;
constexpr double kFadeSeconds = 0.25;
// Height of the three label lines: the last starts at 40 and is 16 high, so it ends at 56, which
// leaves 2 points above the chart.
constexpr int kPageHeaderHeight = 58;
// Largest size of the message header's name; layOutMessageHeader may go down to 11 before it
// shortens the text.
constexpr int kMessageNameFontSize = 13;

// Replaces the label's whole style sheet, so any other rule set on it is lost. A null label is
// accepted.
void setKLineColor(QLabel *label, const QColor &color)
{
    if (label)
        label->setStyleSheet(QStringLiteral("color:%1; background: transparent;").arg(ui::colors::css(color)));
}

// The object name is the key by which KLinePage::label finds the label again, so it must match the
// names used in clearAllKLineData and kLineShowData. The parent owns the label.
QLabel *klineLabel(QWidget *parent, const QString &name, const QRect &frame, int fontSize, bool bold = false,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(fontSize, bold));
    label->setAlignment(alignment);
    setKLineColor(label, ui::colors::white);
    return label;
}

// The page's price, bold: at 20 points, or smaller (down to 14) while its text is wider than its
// place. An index or a price of five figures before the point needs 17; cut at the box's edge it
// would read as another price.
constexpr int kPagePriceFontSize = 20;
constexpr int kPagePriceLeastFontSize = 14;

// A caption has an empty object name, so the routines that clear and fill the header do not reach
// it, and its text and grey colour stay as set here.
QLabel *makeCaption(QWidget *parent, const QString &text, const QRect &frame)
{
    QLabel *caption = klineLabel(parent, QString(), frame, 12);
    caption->setText(text);
    setKLineColor(caption, kKLineCaption);
    return caption;
}

} // namespace

KLinePage::KLinePage(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent)
    : KLinePage(frame, delegate, Variant::Page, parent)
{
}

// The page belongs to the parent; with a null parent the caller has to delete it.
KLinePage *KLinePage::createForMsg(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent)
{
    return new KLinePage(frame, delegate, Variant::Message, parent);
}

KLinePage *KLinePage::createForPaint(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent)
{
    return new KLinePage(frame, delegate, Variant::Picture, parent);
}

// Order matters here: the variant is stored before initKLinePage, which chooses the header by it;
// the chart must exist before the switch sets its options; and the placeholders come last because
// they need both the labels and the chart.
KLinePage::KLinePage(const QRect &frame, QuotationHttpResultDelegate *delegate, Variant variant, QWidget *parent)
    : QMXBaseView(frame, parent)
    , m_variant(variant)
{
    setGeometry(frame);
    setObjectName(QStringLiteral("kLinePage"));
    m_delegate.set(delegate);
    initKLinePage();
    switch (variant) {
    case Variant::Page:
        m_kLineView->setIsCanMoveKLineView(false);
        m_kLineView->setIsShowKLineParameters(true);
        m_cycle = KLineCycleDay;
        // Both keys lie inside the chart's frame and are its siblings, so they have to be above it
        // to be seen and clicked.
        m_btnCycle->raise();
        m_btnRestoration->raise();
        styleButtons();
        break;
    case Variant::Message:
        m_kLineView->setIsCanClickVolume(false);
        m_kLineView->setIsCanShowWhiteLine(false);
        m_kLineView->setIsCanMoveKLineView(false);
        break;
    case Variant::Picture:
        m_kLineView->setIsCanShowWhiteLine(false);
        m_kLineView->setIsCanMoveKLineView(false);
        break;
    }
    clearAllKLineData();
}

KLinePage::~KLinePage()
{
    // The alert was created with the window as its parent, not the page, so it would stay on
    // screen after the page is gone. m_alert is a QPointer and reads null if the alert has already
    // been destroyed.
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(0, false);
}

// The cases must agree with the order used in alertViewClicked, which computes a cycle from a
// button's index. An unknown cycle gives a null string.
QString KLinePage::cycleName(qint64 cycle)
{
    switch (cycle) {
    case KLineCycle5Minutes: return QStringLiteral("5分钟线");
    case KLineCycle10Minutes: return QStringLiteral("10分钟线");
    case KLineCycle15Minutes: return QStringLiteral("15分钟线");
    case KLineCycle30Minutes: return QStringLiteral("30分钟线");
    case KLineCycle60Minutes: return QStringLiteral("60分钟线");
    case KLineCycleDay: return QStringLiteral("日线");
    case KLineCycleWeek: return QStringLiteral("周线");
    case KLineCycleMonth: return QStringLiteral("月线");
    default: return QString();
    }
}

// ---- layout -------------------------------------------------------------------------------------

void KLinePage::initKLinePage()
{
    m_allView = new QWidget(this);
    m_allView->setObjectName(QStringLiteral("allView"));
    m_allView->setGeometry(0, 0, width(), height());
    m_allView->setAutoFillBackground(true);
    QPalette palette = m_allView->palette();
    palette.setColor(QPalette::Window, klinecolors::background());
    m_allView->setPalette(palette);

    int chartTop = 0;
    // Each header is built before the chart because the chart takes the height that is left. In
    // the picture variant the name line adds 24 to the 58 of the page header, so the chart starts
    // at 82.
    switch (m_variant) {
    case Variant::Page:
        buildPageHeader();
        chartTop = kPageHeaderHeight;
        break;
    case Variant::Message:
        buildMessageHeader();
        chartTop = 24;
        break;
    case Variant::Picture:
        buildPictureHeader();
        chartTop = 24 + kPageHeaderHeight;
        break;
    }
    // The height is held at 0 or more, for a frame lower than its header.
    m_kLineView = new KLineViewAndNetData(QRect(0, chartTop, width(), std::max(0, height() - chartTop)), m_allView);
    m_kLineView->setObjectName(QStringLiteral("kLineView"));
    if (m_variant == Variant::Page) {
        m_btnCycle = new QPushButton(m_allView);
        m_btnCycle->setObjectName(QStringLiteral("btnCycle"));
        m_btnCycle->setGeometry(width() - 64, chartTop + 6, 58, 24);
        m_btnRestoration = new QPushButton(QStringLiteral("复权"), m_allView);
        m_btnRestoration->setObjectName(QStringLiteral("btnRestoration"));
        m_btnRestoration->setCheckable(true);
        m_btnRestoration->setGeometry(width() - 64, chartTop + 36, 58, 24);
        connect(m_btnCycle, &QPushButton::clicked, this, &KLinePage::cycleAction);
        // Qt has already flipped the key when clicked arrives, so without undoing that the two
        // flips would cancel out. From unchecked: Qt checks it, this unchecks it, and
        // restorationAction reads unchecked and turns restoration on.
        connect(m_btnRestoration, &QPushButton::clicked, this, [this] {
            // A checkable button flips itself on a click; restorationAction does the flip here.
            m_btnRestoration->setChecked(!m_btnRestoration->isChecked());
            restorationAction();
        });
    }
    // On a tall screen the cycle key of the Page variant goes from y 64 to 116 and the restoration
    // key from 94 to 146. The other variants reach this loop with two null pointers.
    if (phoneRectScreen().height() > kShortScreenHeight) {
        for (QPushButton *button : {m_btnCycle, m_btnRestoration}) {
            if (button)
                button->move(button->x(), button->y() + kTallScreenButtonShift);
        }
    }
    m_klineNumber = kDefaultKLineNumber;
    // Request reports go through the page, so they reach whichever delegate it has then.
    m_kLineView->setHttpDelegate(this);
    m_kLineView->setDelegate(this);
    m_kLineView->setMaxKLineNumber(kMaxKLineNumber);
    m_allView->show();
}

// The frames are fixed and end at x 314 whatever the page's width. The three averages get the
// colours of the chart's lines once, here; later updates change their text only.
void KLinePage::buildPageHeader()
{
    QWidget *v = m_allView;
    klineLabel(v, QStringLiteral("lbRealprice"), QRect(6, 2, 76, 22), kPagePriceFontSize, true);
    klineLabel(v, QStringLiteral("lbRate"), QRect(84, 4, 62, 20), 13);
    klineLabel(v, QStringLiteral("lbAmt"), QRect(148, 4, 56, 20), 13);
    klineLabel(v, QStringLiteral("lbDate"), QRect(204, 4, 110, 20), 13, false, Qt::AlignRight | Qt::AlignVCenter);
    makeCaption(v, QStringLiteral("开"), QRect(6, 24, 14, 16));
    klineLabel(v, QStringLiteral("lbOpen"), QRect(22, 24, 80, 16), 12);
    makeCaption(v, QStringLiteral("高"), QRect(110, 24, 14, 16));
    klineLabel(v, QStringLiteral("lbMax"), QRect(126, 24, 80, 16), 12);
    makeCaption(v, QStringLiteral("低"), QRect(214, 24, 14, 16));
    klineLabel(v, QStringLiteral("lbMin"), QRect(230, 24, 84, 16), 12);
    setKLineColor(klineLabel(v, QStringLiteral("lbM5"), QRect(6, 40, 100, 16), 12), klinecolors::line1());
    setKLineColor(klineLabel(v, QStringLiteral("lbM10"), QRect(110, 40, 100, 16), 12), klinecolors::line2());
    setKLineColor(klineLabel(v, QStringLiteral("lbM20"), QRect(214, 40, 100, 16), 12), klinecolors::line3());
}

void KLinePage::buildMessageHeader()
{
    QWidget *v = m_allView;
    klineLabel(v, QStringLiteral("lbStockName"), QRect(6, 2, 132, 20), kMessageNameFontSize);
    klineLabel(v, QStringLiteral("lbRealprice"), QRect(140, 2, 52, 20), 13, true);
    klineLabel(v, QStringLiteral("lbRate"), QRect(192, 2, 52, 20), 13);
    klineLabel(v, QStringLiteral("lbDate"), QRect(236, 2, width() - 240, 20), 12, false,
              Qt::AlignRight | Qt::AlignVCenter);
}

// Reuses the page header and moves it down by the height of the name line.
void KLinePage::buildPictureHeader()
{
    klineLabel(m_allView, QStringLiteral("lbStockName"), QRect(6, 2, width() - 12, 20), 15);
    buildPageHeader();
    // Below the name line.
    for (QWidget *child : m_allView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName() != QLatin1String("lbStockName"))
            child->move(child->x(), child->y() + 24);
    }
}

// Uses both buttons without a null test, so it may be called for the Page variant only.
void KLinePage::styleButtons()
{
    const QString border = ui::colors::css(kButtonBorder);
    const QString base = QStringLiteral("QPushButton { color: white; border: 1px solid %1; border-radius: 4px; "
                                        "background: %2; padding: 0; }");
    m_btnCycle->setStyleSheet(base.arg(border, ui::colors::css(kButtonBackground)));
    // The :checked rule is more specific than the base rule and overrides its background, so the
    // key changes colour with its state and no code has to restyle it.
    m_btnRestoration->setStyleSheet(base.arg(border, ui::colors::css(kRestorationOff))
                                    + QStringLiteral("QPushButton:checked { background: %1; }")
                                          .arg(ui::colors::css(kButtonBackground)));
    for (QPushButton *button : {m_btnCycle, m_btnRestoration}) {
        button->setFont(ui::systemFont(12));
        // Without this a click would take the keyboard focus away from the widget that has it.
        button->setFocusPolicy(Qt::NoFocus);
        ui::setAlpha(button, kButtonRestingAlpha);
    }
}

// Returns null for a label this variant was not built with; callers test for that instead of
// asking for the variant.
QLabel *KLinePage::label(const QString &name) const { return m_allView->findChild<QLabel *>(name); }

// ---- loads --------------------------------------------------------------------------------------

void KLinePage::request(const QString &date)
{
    // Loads of a stock ask for day bars; a chosen cycle is asked for by changeCycleSendHttp.
    m_kLineView->klineDataForHttp(m_fullcode, KLineCycleDay, date, m_klineNumber, KLineDAndX_XD);
}

// The load that starts a stock afresh. A second call with the code that is already in
// m_pastFullcode changes nothing on screen and sends no request.
void KLinePage::beganToRefresh(const QString &fullcode)
{
    m_fullcode = fullcode;
    // A null QString equals an empty one, so the isNull test lets the first load through even if
    // its code is empty.
    if (!m_pastFullcode.isNull() && fullcode == m_pastFullcode)
        return;
    // The old stock's figures go first. This also unchecks the restoration key, but the chart's
    // own flag is only brought back by setRestoration(false) below.
    clearAllKLineData();
    m_pastFullcode = fullcode;
    // Set before the request, so that bars shown for the new stock are formatted with its number
    // of decimals.
    m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(fullcode);
    m_cycle = KLineCycleDay;
    setRestoration(false);
    if (m_btnRestoration)
        m_btnRestoration->setVisible(true);
    if (m_btnCycle)
        m_btnCycle->setText(cycleName(KLineCycleDay));
    request(QString());
}

// Loads a stock for a given date, with the same skip for a repeated code as beganToRefresh. Labels
// and restoration are left as they are, and a skipped call does not store its date either.
void KLinePage::beganToRefreshWithDate(const QString &date, const QString &fullcode)
{
    m_fullcode = fullcode;
    if (!m_pastFullcode.isNull() && fullcode == m_pastFullcode)
        return;
    m_stockDate = date;
    quotationHttpStart(QuotationHttpResultDelegate::ReporterKLine);
    m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(fullcode);
    request(date);
    m_pastFullcode = fullcode;
}

// Neither reads nor updates m_pastFullcode, so repeated calls with one code each send a request.
void KLinePage::beganToRefreshNoCache(const QString &fullcode)
{
    m_fullcode = fullcode;
    quotationHttpStart(QuotationHttpResultDelegate::ReporterKLine);
    m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(fullcode);
    request(QString());
}

void KLinePage::beganToRefreshWithDateNoCache(const QString &date, const QString &fullcode)
{
    m_fullcode = fullcode;
    m_stockDate = date;
    quotationHttpStart(QuotationHttpResultDelegate::ReporterKLine);
    m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(fullcode);
    request(date);
}

void KLinePage::setVolumeType(int type)
{
    m_kLineView->setVolumeType(type);
    m_kLineView->calculationCoordinate();
}

// Puts the placeholders back and empties the chart. It unchecks the key without telling the chart,
// so a caller that may have restoration on must also call setRestoration(false).
void KLinePage::clearAllKLineData()
{
    m_kLineView->cleanDraw();
    if (m_btnRestoration)
        m_btnRestoration->setChecked(false);
    for (const char *name : {"lbStockName", "lbRealprice", "lbOpen", "lbRate", "lbAmt", "lbMax", "lbMin", "lbDate"}) {
        if (QLabel *l = label(QString::fromLatin1(name))) {
            l->setText(QStringLiteral("----"));
            setKLineColor(l, ui::colors::white);
        }
    }
    const struct {
        const char *name;
        const char *text;
    } averages[] = {{"lbM5", "M5:----"}, {"lbM10", "M10:----"}, {"lbM20", "M20:----"}};
    // Only the text is reset: the averages keep the colours of their lines.
    for (const auto &a : averages) {
        if (QLabel *l = label(QString::fromLatin1(a.name)))
            l->setText(QString::fromLatin1(a.text));
    }
}

// ---- the header ---------------------------------------------------------------------------------

void KLinePage::kLineShowData(const KLine *bar, int)
{
    if (!bar)
        return;
    const int places = int(m_decimalPlaces);
    if (QLabel *name = label(QStringLiteral("lbStockName")))
        name->setText(QStringLiteral("%1 %2").arg(bar->fullcode.toUpper(), bar->stockname));
    const QColor rateColor = CommonUtil::getRateColor(bar->rate);
    const struct {
        const char *name;
        QString text;
        QColor color;
    } values[] = {
        {"lbRealprice", CommonUtil::keeepDecimalPlaces(places, bar->realprice), rateColor},
        {"lbRate", QString::asprintf("%.2f%%", double(bar->rate)), rateColor},
        {"lbAmt", CommonUtil::keeepDecimalPlaces(places, bar->amt), rateColor},
        {"lbOpen", CommonUtil::keeepDecimalPlaces(places, bar->todayopen),
         CommonUtil::getRateColorWithTodayOpen(bar->todayopen, bar->yesterday)},
        {"lbMax", CommonUtil::keeepDecimalPlaces(places, bar->maximum),
         CommonUtil::getRateColorWithTodayOpen(bar->maximum, bar->yesterday)},
        {"lbMin", CommonUtil::keeepDecimalPlaces(places, bar->minimum),
         CommonUtil::getRateColorWithTodayOpen(bar->minimum, bar->yesterday)},
    };
    for (const auto &v : values) {
        if (QLabel *l = label(QString::fromLatin1(v.name))) {
            l->setText(v.text);
            setKLineColor(l, v.color);
        }
    }
    if (QLabel *date = label(QStringLiteral("lbDate"))) {
        // The minute cycles come before the day cycle in the numbering, so anything above 60
        // minutes is a day, week or month bar and shows its date; minute bars show month, day and
        // time.
        date->setText(m_cycle > KLineCycle60Minutes
                          ? VeDateUtil::getStringIntToDate(int(bar->stockdate), QStringLiteral("/"), true)
                          : VeDateUtil::dateFormatterWithyyyyMMddHHmmToMM_dd_HH_mm(bar->stocktime));
    }
    const struct {
        const char *name;
        const char *prefix;
        double value;
    } averages[] = {{"lbM5", "M5:", bar->m5}, {"lbM10", "M10:", bar->m10}, {"lbM20", "M20:", bar->m20}};
    for (const auto &a : averages) {
        if (QLabel *l = label(QString::fromLatin1(a.name)))
            l->setText(QString::fromLatin1(a.prefix) + CommonUtil::keeepDecimalPlaces(places, a.value));
    }
    // Both ways measure the texts, so they have to run after the labels are filled.
    if (m_variant == Variant::Message)
        layOutMessageHeader();
    else if (QLabel *price = label(QStringLiteral("lbRealprice")))
        ui::fitTextToWidth(price, kPagePriceFontSize, kPagePriceLeastFontSize);
}

// The message page's one header line: the name, the price and the change each as wide as its text
// and a few points apart (a four-figure price with two decimals ran into the change in fixed
// places), the date at the right; a name too long for what is left ends in "…".
void KLinePage::layOutMessageHeader()
{
    // Works from the right edge inwards. The date label keeps its frame and is right-aligned, so
    // its text starts at the frame's right edge less the text's width.
    constexpr int kGap = 4;
    QLabel *name = label(QStringLiteral("lbStockName"));
    QLabel *price = label(QStringLiteral("lbRealprice"));
    QLabel *rate = label(QStringLiteral("lbRate"));
    QLabel *date = label(QStringLiteral("lbDate"));
    if (!name || !price || !rate || !date)
        return;
    const auto textWidth = [](const QLabel *l, const QString &text) {
        return QFontMetrics(l->font()).horizontalAdvance(text) + 2;
    };
    const int dateLeft = date->x() + date->width() - textWidth(date, date->text());
    const int priceWidth = textWidth(price, price->text());
    const int rateWidth = textWidth(rate, rate->text());
    // What is left for the name after the margin of 6 and three gaps. At page width 320 the date's
    // frame ends at 316; with widths of 62, 52 and 48 for date, price and rate, the date starts at
    // 254 and the room is 254-4-48-4-52-4-6 = 136.
    const int room = dateLeft - kGap - rateWidth - kGap - priceWidth - kGap - 6;
    // The name was just set whole (kLineShowData): set a point or two smaller where that makes it
    // fit, and only then shortened.
    QFont nameFont = ui::systemFont(kMessageNameFontSize);
    // Tries 13, then 12, then 11 pixels and stops at the first that fits, or at 11.
    while (nameFont.pixelSize() > kMessageNameFontSize - 2 && QFontMetrics(nameFont).horizontalAdvance(name->text()) > room)
        nameFont = ui::systemFont(nameFont.pixelSize() - 1);
    name->setFont(nameFont);
    const QString shown = QFontMetrics(nameFont).elidedText(name->text(), Qt::ElideRight, std::max(0, room));
    // The label now holds the shortened text, so this method must not be run again before
    // kLineShowData has set the full name; otherwise a shortened name would be measured as the
    // whole.
    name->setText(shown);
    int x = 6;
    // Places the three one after another. With the numbers above and a name that fills its room,
    // the price starts at 146 and the rate at 202; the rate ends at 250, one gap before the date.
    for (auto [l, w] : {std::pair{name, std::min(room, textWidth(name, shown))}, std::pair{price, priceWidth},
                        std::pair{rate, rateWidth}}) {
        l->setGeometry(x, l->y(), w, l->height());
        x += w + kGap;
    }
}

// Fades the keys out while a finger is on the chart, so they don't cover candles, and back to
// their resting alpha afterwards.
void KLinePage::kLineTouch(bool touching, bool)
{
    if (m_btnCycle && m_btnRestoration) {
        const double alpha = touching ? 0.0 : kButtonRestingAlpha;
        // The animation may still be running when the page is destroyed, so it holds guarded
        // pointers to the buttons instead of the page.
        QPointer<QPushButton> cycle(m_btnCycle), restoration(m_btnRestoration);
        ui::animate(kFadeSeconds, [cycle, restoration, alpha] {
            if (cycle)
                ui::setAlpha(cycle, alpha);
            if (restoration)
                ui::setAlpha(restoration, alpha);
        });
    }
    // A drag moves the line, not the pager the page sits in.
    QWidget *parent = parentWidget();
    // The page may sit in the scroll view directly or in its content widget, so the parent and the
    // grandparent are tried.
    auto *scroll = qobject_cast<ui::ScrollView *>(parent);
    if (!scroll && parent)
        scroll = qobject_cast<ui::ScrollView *>(parent->parentWidget());
    if (scroll)
        scroll->setScrollEnabled(!touching);
}

// ---- the chart's request reports ----------------------------------------------------------------

void KLinePage::quotationHttpStart(int reporter)
{
    // The delegate is fetched at each report, since it can be replaced or destroyed while a
    // request is under way; with none set the report is dropped.
    if (QuotationHttpResultDelegate *d = m_delegate.get())
        d->quotationHttpStart(reporter);
}

void KLinePage::quotationHttpFinish(int reporter)
{
    if (QuotationHttpResultDelegate *d = m_delegate.get())
        d->quotationHttpFinish(reporter);
}

void KLinePage::quotationHttpFaild(int reporter, const QString &error)
{
    if (QuotationHttpResultDelegate *d = m_delegate.get())
        d->quotationHttpFaild(reporter, error);
}

// ---- cycle and restoration ----------------------------------------------------------------------

void KLinePage::setRestoration(bool restored)
{
    if (m_btnRestoration)
        m_btnRestoration->setChecked(restored);
    if (m_kLineView->isStockExRights() == restored)
        m_kLineView->setIsStockExRights(!restored);
}

// Flips the key itself, so it can be called directly as well as from a click.
void KLinePage::restorationAction()
{
    if (!m_btnRestoration)
        return;
    const bool restored = !m_btnRestoration->isChecked();
    m_btnRestoration->setChecked(restored);
    m_kLineView->setIsStockExRights(!restored);
}

// Shows one picker at a time: an open one is dismissed first. Button 0 is cancel, so the given
// buttons count from 1.
void KLinePage::showAlert(int tag, const QStringList &buttons)
{
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(0, false);
    auto *alert = new ui::AlertView(QStringLiteral("K线周期"), QString(), QStringLiteral("取消"), buttons, window());
    alert->setTag(tag);
    QPointer<KLinePage> self(this);
    // The alert can outlive the page, hence the guarded pointer. m_alert is cleared before the
    // choice is handled, so a second picker opened by that choice finds no alert to dismiss.
    alert->setClickedCallback([self, tag](ui::AlertView &, int index) {
        if (!self)
            return;
        // The alert dismisses itself after the tap.
        self->m_alert = nullptr;
        self->alertViewClicked(tag, index);
    });
    m_alert = alert;
    alert->show();
}

void KLinePage::cycleAction()
{
    showAlert(kCycleAlertTag,
              {QStringLiteral("分钟线"), QStringLiteral("日线"), QStringLiteral("周线"), QStringLiteral("月线")});
}

// Turns a button's index into a cycle, or into the second picker for minute cycles. Indexes beyond
// a picker's buttons are ignored.
void KLinePage::alertViewClicked(int tag, int buttonIndex)
{
    if (buttonIndex <= 0)
        return; // cancel
    if (tag == kCycleAlertTag) {
        if (buttonIndex == 1) {
            // Shown once this alert has gone.
            QPointer<KLinePage> self(this);
            // Queued, so it runs from the event loop after the present callback has returned and
            // the first alert has finished with the tap.
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self)
                        self->showAlert(kMinuteCycleAlertTag,
                                        {QStringLiteral("5分钟线"), QStringLiteral("10分钟线"), QStringLiteral("15分钟线"),
                                         QStringLiteral("30分钟线"), QStringLiteral("60分钟线")});
                },
                Qt::QueuedConnection);
            return;
        }
        // Buttons 2, 3 and 4 become day, week and month by adding 0, 1 or 2, which needs these
        // cycles to be numbered consecutively.
        if (buttonIndex <= 4)
            chooseCycle(KLineCycleDay + (buttonIndex - 2));
    } else if (tag == kMinuteCycleAlertTag && buttonIndex <= 5) {
        // Likewise buttons 1 to 5 run from 5 to 60 minutes; button 3 gives the 15 minute cycle.
        chooseCycle(KLineCycle5Minutes + (buttonIndex - 1));
    }
}

// Choosing the cycle that is already shown only rewrites the key's text and loads nothing.
void KLinePage::chooseCycle(qint64 cycle)
{
    if (m_btnCycle)
        m_btnCycle->setText(cycleName(cycle));
    if (cycle == m_cycle)
        return;
    if (m_btnRestoration && m_btnRestoration->isChecked()) {
        // The restored series must be dropped by hand: calculationRestoration keeps one whose
        // first bar has the same stock code and doesn't look at the cycle, so restored day bars
        // could otherwise stand in for week bars.
        m_kLineView->series().setRestorationArray({});
        setRestoration(false);
    }
    m_cycle = cycle;
    // Restoration is offered for day, week and month bars only.
    if (m_btnRestoration)
        m_btnRestoration->setVisible(cycle >= KLineCycleDay);
    m_kLineView->setCycle(int(cycle));
    // A window scrolled or zoomed in the old cycle means nothing for the new bars, so it returns
    // to the default before they are requested.
    m_kLineView->series().setShowRange(m_kLineView->series().defaultShowRange());
    changeCycleSendHttp();
}

// Clears first, so the old cycle's bars and figures don't stay under the new cycle's name while
// the request runs.
void KLinePage::changeCycleSendHttp()
{
    clearAllKLineData();
    m_kLineView->klineDataForHttp(m_fullcode, m_cycle, QString(), m_klineNumber, KLineDAndX_XD);
}
