/*
 * Shows one stock's candlestick chart in landscape with a text header and keys for cycle,
 * restoration, search and the intraday screen. On appearing, the screen decides whether to take
 * the stock from the shared parameter model; if so it applies the daily cycle and requests the
 * bars. The chart answers through the delegate methods: kLineShowData() fills the header and ends
 * the progress display that getNetData() started. A cycle choice passes through one or two menus
 * to cycleChangeWithKLineDataType(), which applies the new cycle and loads again. The current
 * cycle, the restoration key's checked state and the chart's ex-rights setting have to stay in
 * step.
 */
#include "stock/KLineLandscape.h"

#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "market/KLine.h"
#include "market/QuotationSkip.h"
#include "market/StockInformation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/KLineViewAndNetData.h"
#include "toolkit/NewbieHelpView.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

const QColor kKLineLandscapeCaption(153, 153, 153);

// The object name is how label() finds the field later, so it must match the names used by the
// header methods. The parent owns the label.
QLabel *landscapeKLineLabel(QWidget *parent, const QString &name, const QRect &frame, int size, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(size, bold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::setTextColor(label, ui::colors::white);
    return label;
}

} // namespace

// The list is indexed by cycle code, so its order must follow the codes: index 5 is daily, the
// cycle a new screen starts with.
QStringList KLineLandscape::cycleTitles()
{
    return {QStringLiteral("5分钟线"), QStringLiteral("10分钟线"), QStringLiteral("15分钟线"),
            QStringLiteral("30分钟线"), QStringLiteral("60分钟线"), QStringLiteral("日 线 "),
            QStringLiteral("周 线 "),   QStringLiteral("月 线")};
}

KLineLandscape::KLineLandscape(QWidget *parent) : StockLandscapeScreen(parent) { buildViews(); }

KLineLandscape::~KLineLandscape()
{
    // The menu is created on the window, not on this screen, so it would not go away with the
    // screen's own children.
    if (m_menu)
        m_menu->dismissWithClickedButtonIndex(0, false);
    if (m_klineView) {
        // The chart is a child and is destroyed after this destructor body; without its delegates
        // it can't call back into a screen that is already partly gone.
        m_klineView->setDelegate(nullptr);
        m_klineView->setHttpDelegate(nullptr);
    }
}

// Gives null for an unknown name, and the callers here use the result unchecked.
QLabel *KLineLandscape::label(const QString &name) const { return findChild<QLabel *>(name); }

void KLineLandscape::buildViews()
{
    const QSize size = landscapeSize();
    // The header: the bar in focus on two lines.
    landscapeKLineLabel(this, QStringLiteral("lbStockName"), QRect(8, 2, 90, 20), 15, true);
    const struct {
        const char *caption;
        const char *name;
        int x;
        int y;
        int width;
    } fields[] = {
        // Room for an index's seven-digit values, with a gap before the next caption.
        {nullptr, "lbRealprice", 100, 2, 60},  {nullptr, "lbRate", 162, 2, 58},     {"开", "lbTodayOpen", 222, 2, 74},
        {"高", "lbMax", 300, 2, 74},           {"低", "lbMin", 378, 2, 74},          {nullptr, "lbStockdate", 8, 21, 90},
        {"量", "lbVolume", 100, 21, 84},        {nullptr, "lbM5", 188, 21, 84},       {nullptr, "lbM10", 276, 21, 84},
        {nullptr, "lbM20", 364, 21, 84},
    };
    // The fields end short of the two keys at the right (452 on the 568-wide window); a narrower
    // window draws them closer and narrower in proportion, the captions keeping their size.
    const int headerEnd = size.width() - 2 * (kKeyWidth + 5) - 6;
    // At a width of 568 headerEnd is 452 and the scale is 1; wider windows stay at 1. At 480
    // headerEnd is 364 and the scale about 0.80, so the price field moves from x = 100 to 81 and
    // narrows from 60 to 48.
    const double scale = std::min(1.0, double(headerEnd - 8) / (452 - 8));
    const auto scaled = [scale](int length) { return int(std::floor(length * scale)); };
    label(QStringLiteral("lbStockName"))->resize(scaled(90), 20);
    for (const auto &f : fields) {
        int x = 8 + scaled(f.x - 8);
        // The right edge is fixed before the caption takes its 14 points, so a caption shortens
        // its value instead of pushing it into the next field. At full scale the open price starts
        // at 236 and still ends at 296.
        const int end = x + scaled(f.width);
        if (f.caption) {
            QLabel *caption = landscapeKLineLabel(this, QString(), QRect(x, f.y, 14, 18), 12);
            caption->setText(QString::fromUtf8(f.caption));
            ui::setTextColor(caption, kKLineLandscapeCaption);
            x += 14;
        }
        landscapeKLineLabel(this, QString::fromLatin1(f.name), QRect(x, f.y, end - x, 18), 12);
    }
    for (QLabel *m : {label(QStringLiteral("lbM5")), label(QStringLiteral("lbM10")), label(QStringLiteral("lbM20"))})
        m->setFont(ui::systemFont(11));
    ui::setTextColor(label(QStringLiteral("lbM5")), klinecolors::line1());
    ui::setTextColor(label(QStringLiteral("lbM10")), klinecolors::line2());
    ui::setTextColor(label(QStringLiteral("lbM20")), klinecolors::line3());

    m_klineView = new KLineViewAndNetData(QRect(0, kHeaderHeight, size.width(), size.height() - kHeaderHeight), this);
    m_klineView->setObjectName(QStringLiteral("klineView"));
    m_klineView->setFrame(QRect(0, kHeaderHeight, size.width(), size.height() - kHeaderHeight));

    const auto key = [this](const QString &name, const QString &title, bool toggle) {
        auto *button = new QPushButton(title, this);
        button->setObjectName(name);
        button->setFont(ui::systemFont(12));
        styleKey(button, toggle);
        return button;
    };
    m_btnShareTime = key(QStringLiteral("btnShareTime"), QStringLiteral("分时"), false);
    m_btnShareTime->setGeometry(size.width() - 2 * (kKeyWidth + 5), 6, kKeyWidth, 28);
    connect(m_btnShareTime, &QPushButton::clicked, this, &KLineLandscape::shareTimeAction);
    m_btnSearch = key(QStringLiteral("btnSearch"), QStringLiteral("搜索"), false);
    m_btnSearch->setGeometry(size.width() - (kKeyWidth + 5), 6, kKeyWidth, 28);
    connect(m_btnSearch, &QPushButton::clicked, this, &KLineLandscape::keyboardAction);
    m_btnCycle = key(QStringLiteral("btnCycle"), QString(), false);
    // The y and height are provisional, for this key and the next; viewDidLoad() moves both into
    // the caption band.
    m_btnCycle->setGeometry(m_klineView->width() - kKeyWidth - 5, 0, kKeyWidth, 16);
    connect(m_btnCycle, &QPushButton::clicked, this, &KLineLandscape::cycleAction);
    m_btnRestoration = key(QStringLiteral("btnRestoration"), QStringLiteral("复权"), true);
    m_btnRestoration->setGeometry(m_btnCycle->x() - kKeyWidth - 5, 0, kKeyWidth, 16);
    // Qt flips a checkable key before it emits clicked. Starting from off, the click turns it on,
    // the handler turns it back off, and restorationBeforeAction() turns it on and updates the
    // chart, so one tap makes one change.
    connect(m_btnRestoration, &QPushButton::clicked, this, [this] {
        // The key's own toggle is undone: restorationBeforeAction() turns it.
        m_btnRestoration->setChecked(!m_btnRestoration->isChecked());
        restorationBeforeAction();
    });
}

void KLineLandscape::viewDidLoad()
{
    StockLandscapeScreen::viewDidLoad();
    // Once the screen has appeared, a repeated call must not wire the chart or offer the help
    // again.
    if (m_isShow)
        return;
    m_cycleArray = cycleTitles();
    m_klineView->setDelegate(this);
    m_klineView->setHttpDelegate(this);
    m_klineView->setIsShowKLineParameters(true);
    // The cycle and restoration keys sit in the chart's caption band.
    const int bandY = m_klineView->y() + m_klineView->getKLineHeight();
    // At least 14 high, so the keys stay usable where the chart reports a lower caption band.
    const int bandHeight = std::max(m_klineView->getVolumeTextHeight(), 14);
    for (QPushButton *k : {m_btnCycle, m_btnRestoration}) {
        k->setGeometry(k->x(), bandY, k->width(), bandHeight);
        k->raise();
    }
    // Needs m_cycleArray filled above, because at() requires a valid index.
    m_btnCycle->setText(m_cycleArray.at(m_cycle));
    if (NewbieHelpView::checkIsNewbieWithNHType(NewbieHelpView::LandscapeKLine)) {
        auto *help = new NewbieHelpView;
        help->ShowNewbieHelpByNHType(NewbieHelpView::LandscapeKLine, this, false);
    }
}

// The parameters are read unless the flag is nonzero and the screen has already appeared once. A
// first appearance thus reads them even with "1", and a missing or non-numeric flag counts as 0
// and reads them too.
void KLineLandscape::didAppearInLandscape()
{
    m_notFromParamDictionary =
        getValueFromModelDictionary(paramModel(), NoGetParamerAgainKey).toString().toInt() != 0;
    getSelfFullcodeWithParmer(m_notFromParamDictionary ? !m_isShow : true);
    m_isShow = true;
}

// ---- parameters and loading ---------------------------------------------------------------------

void KLineLandscape::getSelfFullcodeWithParmer(bool read)
{
    if (!read)
        return;
    // Marks the parameters as taken, so returning to this screen keeps its chart until someone
    // writes "0" again.
    putValueToParamDictionary(paramModel(), QStringLiteral("1"), NoGetParamerAgainKey);
    // Saved before m_fullcode is overwritten, because quotationHttpFaild() copies it back.
    m_pastFullcode = m_fullcode;
    m_fullcode = getValueFromModelDictionary(paramModel(), FullcodeKey).toString();
    m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(m_fullcode);
    m_stockName = getValueFromModelDictionary(paramModel(), StockNameKey).toString();
    // A new stock starts on the daily cycle, with the whole of that cycle's look.
    applyCycle(KLineCycleDay);
    // Comes after applyCycle(), since the request uses the m_cycle set there.
    getNetData();
}

// Requests the bars for the current stock and cycle. The chart is put back to ex-rights prices and
// the restoration key unchecked together, so a fresh load starts with the two in agreement. The
// header shows dashes until a bar arrives.
void KLineLandscape::getNetData()
{
    showProgressDefaultText();
    m_klineView->setIsStockExRights(true);
    m_btnRestoration->setChecked(false);
    clearAllShowDataWithVolumeType(0);
    m_klineView->klineDataForHttp(m_fullcode, m_cycle, QString(), kBarCount, KLineDAndX_XD);
}

void KLineLandscape::quotationHttpFinish(int) { m_klineView->setIsShowLine(false); }

void KLineLandscape::quotationHttpFaild(int, const QString &)
{
    httpBaseFalid();
    m_fullcode = m_pastFullcode;
}

// ---- cycles -------------------------------------------------------------------------------------

void KLineLandscape::showMenu(int tag, const QStringList &entries)
{
    // At most one menu is open at a time; an earlier one is dismissed before m_menu points to the
    // new one.
    if (m_menu)
        m_menu->dismissWithClickedButtonIndex(0, false);
    auto *alert = new ui::AlertView(QStringLiteral("K线周期"), QString(), QStringLiteral("取消"), entries, window());
    alert->setTag(tag);
    // The alert belongs to the window and may outlive this screen, so the callback checks a
    // guarded pointer instead of relying on this.
    QPointer<KLineLandscape> self(this);
    alert->setClickedCallback([self, tag](ui::AlertView &, int index) {
        if (!self)
            return;
        // Cleared before the answer is handled, so a menu opened as a result does not try to
        // dismiss the one that is just closing.
        self->m_menu = nullptr;
        self->alertViewClicked(tag, index);
    });
    m_menu = alert;
    alert->show();
}

void KLineLandscape::cycleAction()
{
    // The order of the entries is fixed by alertViewClicked(), which takes button 1 as the minute
    // menu and 2 to 4 as day, week and month.
    showMenu(kCycleMenuTag, {QStringLiteral("分钟线"), QStringLiteral("日线"), QStringLiteral("周线"), QStringLiteral("月线")});
}

// Turns a menu answer into a cycle code, which works because the codes run consecutively in menu
// order. Button 3 of the first menu gives KLineCycleDay + 1, weekly; button 4 of the minute menu
// gives KLineCycle5Minutes + 3, the 30-minute bars.
void KLineLandscape::alertViewClicked(int tag, int buttonIndex)
{
    // Cancel and the step to the minute menu leave -1, which cycleChangeWithKLineDataType()
    // rejects as out of range, so neither starts a load.
    int code = -1;
    if (tag == kCycleMenuTag) {
        if (buttonIndex == 1) {
            // The minute menu, once this one has gone.
            QPointer<KLineLandscape> self(this);
            // Queued, so the second menu opens from the event loop after the first one's callback
            // has returned. The screen may be gone by then, hence the check inside.
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self)
                        self->showMenu(kMinuteMenuTag, {QStringLiteral("5分钟线"), QStringLiteral("10分钟线"),
                                                        QStringLiteral("15分钟线"), QStringLiteral("30分钟线"),
                                                        QStringLiteral("60分钟线")});
                },
                Qt::QueuedConnection);
        } else if (buttonIndex >= 2 && buttonIndex <= 4) {
            code = KLineCycleDay + (buttonIndex - 2);
        }
    } else if (tag == kMinuteMenuTag && buttonIndex >= 1 && buttonIndex <= 5) {
        code = KLineCycle5Minutes + (buttonIndex - 1);
    }
    cycleChangeWithKLineDataType(code);
}

// Resets candle width, spacing and zoom to the same starting values for whichever cycle is chosen.
// It does not request bars, so both callers follow it with getNetData().
void KLineLandscape::applyCycle(int code)
{
    // The minute titles are longer and need 70 points instead of 50. The wider key reaches 15
    // points into the restoration key's place, which works because that key is hidden on the
    // minute cycles.
    const int width = code <= KLineCycle60Minutes ? kMinuteKeyWidth : kKeyWidth;
    m_btnCycle->setGeometry(m_klineView->width() - width - 5, m_btnCycle->y(), width, m_btnCycle->height());
    m_cycle = code;
    m_klineView->setCandlesWidth(4);
    m_klineView->setSpacing(4);
    m_klineView->setZoomLevel(7);
    // With restoration on, the series' restoration array is emptied first; the toggle then
    // unchecks the key and sets the chart back to ex-rights prices.
    if (m_btnRestoration->isChecked()) {
        m_klineView->series().setRestorationArray({});
        restorationBeforeAction();
    }
    m_klineView->setCycle(code);
    // Before viewDidLoad() m_cycleArray is still empty, and value() then falls back to the static
    // titles instead of failing.
    m_btnCycle->setText(m_cycleArray.value(code, cycleTitles().value(code)));
    m_klineView->series().setShowRange(m_klineView->series().defaultShowRange());
    // A subclass can withhold the key altogether through offersRestoration().
    m_btnRestoration->setVisible(offersRestoration() && code > KLineCycle60Minutes);
}

// Picking the current cycle again does nothing, so it neither reloads nor loses the zoom.
void KLineLandscape::cycleChangeWithKLineDataType(int code)
{
    if (code == m_cycle || code < KLineCycle5Minutes || code > KLineCycleMonth)
        return;
    applyCycle(code);
    getNetData();
}

// Flips the key and gives the chart the opposite value: key checked means ex-rights off. Call it
// only for a change of state, as calling it twice returns to the start.
void KLineLandscape::restorationBeforeAction()
{
    const bool selected = !m_btnRestoration->isChecked();
    m_btnRestoration->setChecked(selected);
    m_klineView->setIsStockExRights(!selected);
}

// ---- header -------------------------------------------------------------------------------------

void KLineLandscape::clearAllShowDataWithVolumeType(int)
{
    for (const char *name : {"lbRealprice", "lbRate", "lbTodayOpen", "lbMax", "lbMin"})
        ui::setTextColor(label(QString::fromLatin1(name)), ui::colors::white);
    for (const char *name : {"lbRealprice", "lbTodayOpen", "lbRate", "lbVolume", "lbMax", "lbMin", "lbStockdate",
                             "lbM5", "lbM10", "lbM20"})
        label(QString::fromLatin1(name))->setText(QStringLiteral("------"));
    fitHeaderTexts();
}

void KLineLandscape::kLineShowData(const KLine *bar, int volumeType)
{
    // Without a bar the method ends here, so the progress display is left running.
    if (!bar) {
        clearAllShowDataWithVolumeType(volumeType);
        return;
    }
    const int decimals = int(m_decimalPlaces);
    label(QStringLiteral("lbStockName"))->setText(bar->stockname);
    // The price and its rate share the colour of the rate, while open, high and low are each
    // coloured by comparison with the previous close. The high can therefore differ in colour from
    // the current price.
    const QColor rateColor = CommonUtil::getRateColor(bar->rate);
    ui::setTextColor(label(QStringLiteral("lbRealprice")), rateColor);
    ui::setTextColor(label(QStringLiteral("lbRate")), rateColor);
    ui::setTextColor(label(QStringLiteral("lbTodayOpen")), CommonUtil::getRateColorWithTodayOpen(bar->todayopen, bar->yesterday));
    ui::setTextColor(label(QStringLiteral("lbMax")), CommonUtil::getRateColorWithTodayOpen(bar->maximum, bar->yesterday));
    ui::setTextColor(label(QStringLiteral("lbMin")), CommonUtil::getRateColorWithTodayOpen(bar->minimum, bar->yesterday));
    label(QStringLiteral("lbRealprice"))->setText(CommonUtil::keeepDecimalPlaces(decimals, bar->realprice));
    label(QStringLiteral("lbTodayOpen"))->setText(CommonUtil::keeepDecimalPlaces(decimals, bar->todayopen));
    label(QStringLiteral("lbMax"))->setText(CommonUtil::keeepDecimalPlaces(decimals, bar->maximum));
    label(QStringLiteral("lbMin"))->setText(CommonUtil::keeepDecimalPlaces(decimals, bar->minimum));
    label(QStringLiteral("lbRate"))->setText(QString::asprintf("%.2f%%", double(bar->rate)));
    label(QStringLiteral("lbVolume"))->setText(CommonUtil::formatVolume(bar->volume));
    // Daily and longer bars show a date from the integer stockdate; minute bars need the time of
    // day as well and take it from stocktime.
    if (m_cycle > KLineCycle60Minutes)
        label(QStringLiteral("lbStockdate"))->setText(VeDateUtil::getStringIntToDate(int(bar->stockdate), QStringLiteral("-"), true));
    else
        label(QStringLiteral("lbStockdate"))->setText(VeDateUtil::dateFormatterWithyyyyMMddHHmmToMM_dd_HH_mm(bar->stocktime));
    label(QStringLiteral("lbM5"))->setText(QStringLiteral("M5:%1").arg(CommonUtil::keeepDecimalPlaces(decimals, bar->m5)));
    label(QStringLiteral("lbM10"))->setText(QStringLiteral("M10:%1").arg(CommonUtil::keeepDecimalPlaces(decimals, bar->m10)));
    label(QStringLiteral("lbM20"))->setText(QStringLiteral("M20:%1").arg(CommonUtil::keeepDecimalPlaces(decimals, bar->m20)));
    // Must come after the texts are set, because the fitting depends on them.
    fitHeaderTexts();
    dismissProgress();
}

// The first number of each call, 15, 12 or 11, is the font size buildViews() gave that label, so a
// change there has to be repeated here. It runs after clearing as well as after filling, so that a
// field shrunk for a long value is fitted again for the dashes.
void KLineLandscape::fitHeaderTexts()
{
    // A value wider than its field shows whole, smaller.
    ui::fitTextToWidth(label(QStringLiteral("lbStockName")), 15, 10);
    for (const char *name : {"lbRealprice", "lbRate", "lbTodayOpen", "lbMax", "lbMin", "lbStockdate", "lbVolume"})
        ui::fitTextToWidth(label(QString::fromLatin1(name)), 12, 8);
    for (const char *name : {"lbM5", "lbM10", "lbM20"})
        ui::fitTextToWidth(label(QString::fromLatin1(name)), 11, 8);
}

// ---- keys ---------------------------------------------------------------------------------------

void KLineLandscape::shareTimeAction()
{
    // Written before leaving, so that if the flag is still "0" at this screen's next appearance,
    // the stock is read again and the chart starts over on the daily cycle.
    putValueToParamDictionary(paramModel(), QStringLiteral("0"), NoGetParamerAgainKey);
    pageToOrBackWithName(intradayScreenName(), false);
}

void KLineLandscape::keyboardAction() { showKeyboard(); }

void KLineLandscape::showKeyboard()
{
    showLandscapeKeyboard(m_keyboard, this);
}

// The new code is not taken from info, which is only compared here: getSelfFullcodeWithParmer()
// reads it from the parameter model, so the model must hold the new stock by then. Choosing the
// stock already shown, or one with an empty code, leaves the chart and its cycle as they are.
void KLineLandscape::keyboardSelectStock(const StockInformation &info, int)
{
    const int result = QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::LandscapeKLine, &info);
    if (!info.fdm.isEmpty() && result == 6 && info.fdm != m_fullcode)
        getSelfFullcodeWithParmer(true);
}
