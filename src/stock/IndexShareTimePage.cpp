/*
 * Builds the intraday page of an index, chart above and quote header below, and keeps it fed from
 * one refresh cycle. beganToRefresh stores the code, empties the chart and has the cycle send a
 * request; the callbacks given to the cycle in the constructor bring the reply to fullcodeFinish
 * or, for a tick, to fullcodeFinishOnTimer. Both fill the header through showAllDate and then pass
 * the same map to the chart. The request callbacks read m_fullcode and m_macode at the moment of
 * sending, so both must be set before a request starts. The chart's own end of loading comes back
 * through reqReCallFromShareTimeFinish and goes on to the holder.
 */
#include "stock/IndexShareTimePage.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "market/QuoteRefreshCycle.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "stock/MainIndexes.h"
#include "stock/NewKLineView.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor kIndexPageCaption(153, 153, 153);
const QColor kIndexPageSeparator(50, 50, 50);
// The page's vertical sums count on this height. In a page 400 high the chart is 400 - 131 = 269,
// runs from 5 to 274, and the header fills 274 to 340.
constexpr int kIndexHeaderHeight = 66;

// The object name matters as much as the frame: label() finds the header's values by it. Captions
// pass an empty name because nothing looks them up later.
QLabel *indexPageLabel(QWidget *parent, const QString &name, const QRect &frame, int fontSize, bool bold = false,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(fontSize, bold));
    label->setAlignment(alignment);
    ui::setTextColor(label, ui::colors::white);
    return label;
}

// A count as the reply gives it: a number in decimals, a text as it is, nothing else shown.
QString countText(const QVariantMap &reply, const QString &key)
{
    const QVariant value = reply.value(key);
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList)
        return QString();
    return QMXBaseParserJson::stringParser(reply, key);
}

} // namespace

IndexShareTimePage::IndexShareTimePage(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent)
    : IndexShareTimePage(frame, delegate, Layout::Page, parent)
{
}

// Returns a new page that belongs to `parent`; with a null parent the caller has to delete it.
IndexShareTimePage *IndexShareTimePage::createForPaint(const QRect &frame, QuotationHttpResultDelegate *delegate,
                                                       QWidget *parent)
{
    return new IndexShareTimePage(frame, delegate, Layout::Picture, parent);
}

IndexShareTimePage::IndexShareTimePage(const QRect &frame, QuotationHttpResultDelegate *delegate, Layout layout,
                                       QWidget *parent)
    : QMXBaseView(frame, parent)
    , m_layout(layout)
{
    setGeometry(frame);
    setObjectName(QStringLiteral("indexShareTimePage"));
    // Set before the cycle is wired and the views are built, since the callbacks below ask
    // m_delegate for the holder each time they run and skip the report when it is gone.
    m_delegate.set(delegate);

    m_cycle = new QuoteRefreshCycle(this);
    m_cycle->setTickPolicy(QuoteRefreshCycle::TickPolicy::RepeatFlag);
    // The quote views of this library find the socket and the flags in one place.
    m_cycle->setRootProvider([] { return stockquote::root(); });
    // Given as functions rather than pointers, so the socket is looked up when the cycle asks and
    // not fixed at construction.
    m_cycle->setSocketProvider([] { return stockquote::socket(); });
    // Reads the codes when called, so a repeated request follows the index shown by then. Without
    // a code it returns an empty message instead of building a request for no index.
    m_cycle->setSocketRequest([this] {
        return m_fullcode.isEmpty() ? QString()
                                    : QMXStockManager::shareSingleNetWork()->sendIndexShareSK(m_fullcode, m_macode);
    });
    // The bool tells the cycle whether a request object was really created; a null one gives
    // false, and then neither finish nor fail would be called by it.
    m_cycle->setHttpRequest([this](QObject *owner, QuoteRefreshCycle::HttpFinish finish, QuoteRefreshCycle::HttpFail fail) {
        return bool(QMXStockManager::shareSingleNetWork()->sendIndexShareHTTP(m_fullcode, m_macode, owner,
                                                                              std::move(finish), std::move(fail)));
    });
    // Full replies and tick replies go separate ways because only the full one makes the chart ask
    // for its histories again.
    m_cycle->setFinishHandler([this](const QVariantMap &reply) { fullcodeFinish(reply); });
    m_cycle->setTimerHandler([this](const QVariantMap &reply) { fullcodeFinishOnTimer(reply); });
    // Reached when the HTTP request fails; the holder gets the message of the error itself.
    m_cycle->setHttpFailHandler([this](const QMXHttpError &error) {
        if (QuotationHttpResultDelegate *d = m_delegate.get())
            d->quotationHttpFaild(QuotationHttpResultDelegate::ReporterIntraday, error.message);
    });
    m_cycle->setNotAnObjectHandler([this] {
        // No reply still ends the refresh that asked for it.
        closeTimer();
        if (RootController *root = m_cycle->currentRoot())
            root->setRepeat(false);
    });
    m_cycle->setRestartHandler([this] {
        if (QuotationHttpResultDelegate *d = m_delegate.get())
            d->quotationHttpStart(QuotationHttpResultDelegate::ReporterIntraday);
    });

    // Both forms share one builder and differ in two numbers. For a frame 400 high the page gets a
    // chart of 269 at y 5, the picture one of 260 at y 30, which leaves room for the name line at
    // 5 to 25.
    if (layout == Layout::Page)
        initIndexShareTimePageWithHeight(frame.height() - kPageChartShorter, 5);
    else
        initIndexShareTimePageWithHeight(frame.height() - kPictureChartShorter, kPictureChartTop);
    // Must follow the builder, which creates the label. The page form keeps it hidden rather than
    // leaving it out, so showAllDate can set its text in either form.
    m_lbStockName->setVisible(layout == Layout::Picture);
}

IndexShareTimePage::~IndexShareTimePage()
{
    // The cycle and the chart are children, deleted by the base destructor after this body, so
    // both can still be used here. The chart's delegate is cleared so that it cannot call back
    // into a page whose own part is already gone.
    closeTimer();
    if (m_indexShareTimeView)
        m_indexShareTimeView->setDelegate(nullptr);
}

// Needs to run once, from the constructor. The order counts: m_allView is the parent of what
// follows, and the header can be placed only after the chart has its geometry.
void IndexShareTimePage::initIndexShareTimePageWithHeight(int chartHeight, int y)
{
    m_allView = new QWidget(this);
    m_allView->setObjectName(QStringLiteral("allView"));
    m_allView->setGeometry(0, 0, width(), height());
    m_allView->setAutoFillBackground(true);
    QPalette palette = m_allView->palette();
    palette.setColor(QPalette::Window, klinecolors::background());
    m_allView->setPalette(palette);
    m_lbStockName = indexPageLabel(m_allView, QStringLiteral("lbStockName"), QRect(10, 5, 300, 20), 15, true);
    if (!m_indexShareTimeView)
        m_indexShareTimeView = new IndexShareTimeView(QRect(5, y, 310, std::max(0, chartHeight)), m_allView);
    // Without this the chart's finished or failed load would not reach
    // reqReCallFromShareTimeFinish, and the holder would not hear quotationHttpFinish.
    m_indexShareTimeView->setDelegate(this);
    buildHeader();
    // The header starts right at the chart's bottom.
    const QRect chart = m_indexShareTimeView->geometry();
    // y + height is used because QRect::bottom() is one less: a chart at y 5 with height 269 ends
    // at 274, while bottom() gives 273.
    m_headerView->move(m_headerView->x(), chart.y() + chart.height());
}

// Lays the header out at y 0; the caller moves it below the chart. The object names given here are
// the ones showAllDate asks label() for, so a rename has to be made in both.
void IndexShareTimePage::buildHeader()
{
    m_headerView = new QWidget(m_allView);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    ui::setTag(m_headerView, kHeaderTag);
    m_headerView->setGeometry(5, 0, 310, kIndexHeaderHeight);
    QWidget *h = m_headerView;
    auto *line = new QWidget(h);
    line->setGeometry(0, 0, 310, 1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, kIndexPageSeparator);
    line->setPalette(linePalette);

    indexPageLabel(h, QStringLiteral("lbIndexPrice"), QRect(4, 6, 120, 30), 26, true);
    indexPageLabel(h, QStringLiteral("lbIndexAmt"), QRect(128, 6, 80, 15), 13);
    indexPageLabel(h, QStringLiteral("lbIndexRate"), QRect(128, 22, 80, 15), 13);
    QLabel *amountCaption = indexPageLabel(h, QString(), QRect(212, 6, 40, 15), 12);
    amountCaption->setText(QStringLiteral("成交额"));
    ui::setTextColor(amountCaption, kIndexPageCaption);
    indexPageLabel(h, QStringLiteral("lbIndexAmount"), QRect(212, 22, 96, 15), 13);

    const struct {
        const char *caption;
        const char *name;
        QColor color;
        int x;
    } counts[] = {{"涨", "lbIndexUp", ui::colors::quoteUp, 4},
                  {"平", "lbIndexPing", ui::colors::quoteFlat, 108},
                  {"跌", "lbIndexDown", ui::colors::quoteDown, 212}};
    // Each entry makes a grey caption and, 20 to its right, a coloured value: the first caption at
    // x 4 has its value at x 24. The value's colour is fixed here, unlike the price colours, which
    // change with the quote.
    for (const auto &c : counts) {
        QLabel *caption = indexPageLabel(h, QString(), QRect(c.x, 44, 18, 16), 12);
        caption->setText(QString::fromUtf8(c.caption));
        ui::setTextColor(caption, kIndexPageCaption);
        QLabel *value = indexPageLabel(h, QString::fromLatin1(c.name), QRect(c.x + 20, 44, 70, 16), 13);
        ui::setTextColor(value, c.color);
    }
    // Placeholders until the first quote. The three counts are not in the list and stay blank
    // until a reply fills them.
    for (const char *name : {"lbIndexPrice", "lbIndexAmt", "lbIndexRate", "lbIndexAmount"})
        label(QString::fromLatin1(name))->setText(QStringLiteral("--"));

    // The whole header opens the index details.
    auto *tap = new QPushButton(h);
    tap->setObjectName(QStringLiteral("btnIndexDetail"));
    // Created after the labels, so it lies above them and takes the clicks. It spans y 0 to 40,
    // over price, change and turnover; the counts begin at y 44.
    tap->setGeometry(0, 0, 310, 40);
    tap->setFlat(true);
    tap->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    connect(tap, &QPushButton::clicked, this, &IndexShareTimePage::showIndexDetailAction);
}

// Searches the children by object name at every call and gives null for an unknown name.
// showAllDate uses the result directly, so it must ask for names that were really built.
QLabel *IndexShareTimePage::label(const QString &name) const { return findChild<QLabel *>(name); }

// ---- loading ------------------------------------------------------------------------------------

void IndexShareTimePage::beganToRefresh(const QString &fullcode)
{
    // The same code again is ignored, so callers may repeat the call freely. To force a reload the
    // stored code has to be cleared with setFullcode first.
    if (fullcode.isEmpty() || fullcode == m_fullcode)
        return;
    m_fullcode = fullcode;
    // Comes before the request because the chart drops replies while it has no code, and because
    // the old index's line should be gone while the new one loads.
    m_indexShareTimeView->drawIndexChar(fullcode);
    if (QuotationHttpResultDelegate *d = m_delegate.get())
        d->quotationHttpStart(QuotationHttpResultDelegate::ReporterIntraday);
    // A code outside the four keeps the average line set before.
    const int at = mainindexes::positionOf(fullcode);
    // This code goes into the request, while the chart picks the average record by its own
    // averageCodeFor. The two tables have to be kept in step.
    if (at >= 0)
        m_macode = mainindexes::averageCodes().at(at);
    // The timer starts with the first reply.
    m_cycle->sendFullRequest();
}

void IndexShareTimePage::fullcodeFinish(const QVariantMap &reply)
{
    // A full reply ends the refresh that asked for it: the timer is stopped and the root's repeat
    // flag taken back before the data is shown, so that the same flag does not call for another
    // full load.
    closeTimer();
    if (RootController *root = m_cycle->currentRoot())
        root->setRepeat(false);
    showAllDate(reply);
    // Passed on after the header; from here the chart takes the band values and sends its two
    // history requests.
    m_indexShareTimeView->parsertFullcodesAndMaResultFinish(reply);
}

void IndexShareTimePage::fullcodeFinishOnTimer(const QVariantMap &reply)
{
    // The timer and the repeat flag are left alone here, and the chart adds one live minute
    // instead of loading its histories again.
    showAllDate(reply);
    m_indexShareTimeView->parserFullcodesAndMaResultForRefreshFinishOnTimer(reply);
}

void IndexShareTimePage::showAllDate(const QVariantMap &reply)
{
    // The quote stands under the index code itself. When it is missing or not an object, price,
    // change and turnover keep their last values, while the counts below are still written from
    // this reply.
    const QVariant record = reply.value(m_fullcode);
    if (!m_fullcode.isEmpty() && record.typeId() == QMetaType::QVariantMap) {
        const StockRateAndAmt quote = m_stockRateAndAmtParser.parser(record);
        // One colour, taken from the percentage, serves price, change and percentage, so the three
        // cannot disagree about the direction.
        const QColor color = CommonUtil::getDataColor(quote.rate);
        QLabel *price = label(QStringLiteral("lbIndexPrice"));
        QLabel *rate = label(QStringLiteral("lbIndexRate"));
        QLabel *amt = label(QStringLiteral("lbIndexAmt"));
        for (QLabel *l : {price, rate, amt})
            ui::setTextColor(l, color);
        // Two decimals throughout: a rate of 1.234 shows as "1.23%". The doubled percent sign is
        // how a format string writes one.
        price->setText(QString::asprintf("%.2f", quote.zjcj));
        rate->setText(QString::asprintf("%.2f%%", double(quote.rate)));
        amt->setText(QString::asprintf("%.2f", double(quote.amt)));
        label(QStringLiteral("lbIndexAmount"))->setText(CommonUtil::formatDateForDouble(quote.cjje));
        m_lbStockName->setText(QStringLiteral("%1 %2").arg(quote.fdm, quote.jc));
    }
    label(QStringLiteral("lbIndexUp"))->setText(countText(reply, QStringLiteral("rise")));
    label(QStringLiteral("lbIndexPing"))->setText(countText(reply, QStringLiteral("ping")));
    label(QStringLiteral("lbIndexDown"))->setText(countText(reply, QStringLiteral("down")));
}

void IndexShareTimePage::reqReCallFromShareTimeFinish(bool)
{
    // The flag is ignored on purpose of the interface: a history that could not be had still ends
    // the load, so the holder gets the same finish call for success and failure.
    if (QuotationHttpResultDelegate *d = m_delegate.get())
        d->quotationHttpFinish(QuotationHttpResultDelegate::ReporterIntraday);
}

// ---- the timer ----------------------------------------------------------------------------------

void IndexShareTimePage::setDontStartTimer(bool dont)
{
    // Kept in two places: the member stops startTimer() here, the cycle's switch stops the timers
    // it would schedule itself. Passing false only lifts the ban; it starts nothing.
    m_dontStartTimer = dont;
    m_cycle->setSchedulingOff(dont);
    if (dont)
        closeTimer();
}

void IndexShareTimePage::startTimer()
{
    // Closing first makes a second call a restart. While m_dontStartTimer is set, the call amounts
    // to a plain stop.
    closeTimer();
    if (!m_dontStartTimer)
        m_cycle->startTimer();
}

void IndexShareTimePage::closeTimer() { m_cycle->closeTimer(); }

bool IndexShareTimePage::isTimerRunning() const { return m_cycle->isTimerRunning(); }

void IndexShareTimePage::showIndexDetailAction()
{
    if (QuotationHttpResultDelegate *d = m_delegate.get())
        d->quotationDetailOnClick();
}
