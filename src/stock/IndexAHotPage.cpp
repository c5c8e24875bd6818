/*
 * Keeps a page of three ranked lists up to date: gainers and five-minute risers side by side,
 * industry plates below. beganAHot starts a fetch through m_cycle, which holds a socket and an
 * HTTP way of asking; a reply ends in hotPageFinish, which refills and sorts the three lists and
 * reloads the tables. The tables read the page's own lists through pointers, so the lists are
 * changed in place. Both outcomes pass through dismissProgress, which tells the delegate and
 * starts or stops the timer by m_isRun. Taps on headers and rows are handed to the delegate.
 */
#include "stock/IndexAHotPage.h"

#include "core/QMXBaseParserJson.h"
#include "market/QuoteRefreshCycle.h"
#include "market/StockInformation.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/QuotationHttpResultDelegate.h"

#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kHotHeaderHeight = 30;
constexpr int kHotTallScreen = 480;

// Stable sort by a three-way comparison, the first going first.
void sortHotRows(QList<StockMaxChangeAmt> &rows, StockMaxChangeAmt::Comparator compare)
{
    // A comparison of 0 puts neither row before the other, and the stable sort then leaves the two
    // in the order the server sent them. The comparator must be consistent both ways round, as
    // std::stable_sort requires a strict ordering.
    std::stable_sort(rows.begin(), rows.end(),
                     [compare](const StockMaxChangeAmt &a, const StockMaxChangeAmt &b) { return compare(a, b) < 0; });
}

} // namespace

IndexAHotPage::RowCounts IndexAHotPage::rowCountsForScreenHeight(int height)
{
    // The limit itself belongs to the short screens: a height of 480 gets the smaller counts, 481
    // the larger ones. The constructor uses the same limit to make room for the extra stock row,
    // so the two tests must stay in step.
    if (height > kHotTallScreen)
        return {6, 6, 5, 4};
    return {5, 5, 3, 3};
}

IndexAHotPage::IndexAHotPage(QuotationHttpResultDelegate *delegate, QWidget *parent) : QMXBaseView(parent)
{
    const QRect phone = phoneRectScreen();
    const int pageHeight = phone.height() - kBarsHeight;
    setGeometry(kPageX, 0, 320, pageHeight);
    // A child widget paints no background of its own by default; the palette colour set below
    // shows because of this flag.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::gridBackground);
    setPalette(pal);
    setDelegate(delegate);
    m_counts = rowCountsForScreenHeight(phone.height());

    // The two stock lists side by side under their headers, the plates below across the width.
    m_allView = new QWidget(this);
    m_allView->setGeometry(0, 0, 320, pageHeight);
    makeHeader(QStringLiteral("涨幅榜"), 0, &IndexAHotPage::rateAction)->setGeometry(0, 0, 160, kHotHeaderHeight);
    makeHeader(QStringLiteral("5分钟涨速"), 0, &IndexAHotPage::speedAction)
        ->setGeometry(160, 0, 160, kHotHeaderHeight);
    // Room for five rows, the stock count asked for on a short screen.
    const int stockTableHeight = 5 * IndexAHotTableView::kStockRowHeight;
    m_tvRate = new IndexAHotTableView(IndexAHotTableView::kGainersTag, m_allView);
    m_tvRate->setGeometry(0, kHotHeaderHeight, 160, stockTableHeight);
    m_tvSpeed = new IndexAHotTableView(IndexAHotTableView::kRisersTag, m_allView);
    m_tvSpeed->setGeometry(160, kHotHeaderHeight, 160, stockTableHeight);
    m_plateView = new QWidget(m_allView);
    m_plateView->setGeometry(0, kHotHeaderHeight + stockTableHeight, 320,
                             pageHeight - kHotHeaderHeight - stockTableHeight);
    QPushButton *plateHeader = makeHeader(QStringLiteral("行业板块"), 0, &IndexAHotPage::plateAction);
    // makeHeader places its button in m_allView. Moving it to m_plateView resets its position, so
    // the geometry is set afterwards.
    plateHeader->setParent(m_plateView);
    plateHeader->setGeometry(0, 0, 320, kHotHeaderHeight);
    m_tvPlate = new IndexAHotTableView(1, m_plateView);
    m_tvPlate->setGeometry(0, kHotHeaderHeight, 320, m_plateView->height() - kHotHeaderHeight);

    // The tables receive the addresses of the page's lists, not rows of their own. The lists must
    // therefore stay the same objects while the tables use them, and a change needs reloadData to
    // be seen.
    const std::pair<IndexAHotTableView *, const QList<StockMaxChangeAmt> *> tables[] = {
        {m_tvRate, &m_rateArray}, {m_tvSpeed, &m_speedArray}, {m_tvPlate, &m_plateArray}};
    for (const auto &[table, rows] : tables) {
        table->setAHotTableViewDelegate(this);
        table->setDataSourceArray(rows);
    }

    if (phone.height() > kHotTallScreen) {
        // A taller screen shows one more stock row in each of the first two lists.
        for (IndexAHotTableView *t : {m_tvRate, m_tvSpeed})
            t->setGeometry(t->x(), t->y(), t->width(), t->height() + IndexAHotTableView::kStockRowHeight);
        // The plates start where the longer stock tables end and lose the height of that one row,
        // so the page keeps its total height.
        const int plateY = m_tvRate->y() + m_tvRate->height();
        m_plateView->setGeometry(0, plateY, 320, pageHeight - m_tvRate->height() - kHotHeaderHeight);
        m_tvPlate->setGeometry(0, kHotHeaderHeight, 320, m_plateView->height() - kHotHeaderHeight);
    }

    m_cycle = new QuoteRefreshCycle(this);
    m_cycle->setRunFlag(QuoteRefreshCycle::RunFlag::Own);
    m_cycle->setTickPolicy(QuoteRefreshCycle::TickPolicy::Full);
    // Both requests read m_counts when they are called, not when they are set up. The stock counts
    // are the same for either way; the number of plates has a value of its own for each.
    m_cycle->setSocketRequest([this] {
        return QMXStockManager::shareSingleNetWork()->sendIndexAHotSK(m_counts.rate, m_counts.rate5m,
                                                                        m_counts.plateSocket);
    });
    m_cycle->setHttpRequest([this](QObject *owner, QuoteRefreshCycle::HttpFinish finish,
                                   QuoteRefreshCycle::HttpFail fail) {
        return bool(QMXStockManager::shareSingleNetWork()->sendIndexAHotHTTP(
            m_counts.rate, m_counts.rate5m, m_counts.plateHttp, owner, std::move(finish), std::move(fail)));
    });
    m_cycle->setFinishHandler([this](const QVariantMap &reply) { hotPageFinish(reply); });
    m_cycle->setHttpFailHandler([this](const QMXHttpError &error) { httpFalid(error); });
    // A reply that is no object shows nothing: the fetch ends as a failed one.
    m_cycle->setNotAnObjectHandler([this] { dismissProgress(true); });
}

IndexAHotPage::~IndexAHotPage()
{
    closeTimer();
    // The lists are members and die before the QWidget base deletes the child tables. Clearing the
    // pointers first keeps the tables from reaching into destroyed lists or calling back into a
    // half-destroyed page.
    for (IndexAHotTableView *t : {m_tvRate, m_tvSpeed, m_tvPlate}) {
        t->setDataSourceArray(nullptr);
        t->setAHotTableViewDelegate(nullptr);
    }
    removeAllQMXHttpRequest();
}

QPushButton *IndexAHotPage::makeHeader(const QString &title, int y, void (IndexAHotPage::*action)())
{
    auto *header = new QPushButton(title + QStringLiteral("  >"), m_allView);
    header->setGeometry(0, y, 320, kHotHeaderHeight);
    header->setFont(ui::systemFont(14));
    // The pressed colour is written with its alpha part, which the plain name() would drop.
    header->setStyleSheet(QStringLiteral("QPushButton{border:none;text-align:left;padding-left:8px;color:%1;"
                                         "background:%2;}QPushButton:pressed{background:%3;}")
                              .arg(ui::colors::gridTitleText.name(), ui::colors::gridTitleBackground.name(),
                                   ui::colors::f10RowSelection.name(QColor::HexArgb)));
    connect(header, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    return header;
}

QuotationHttpResultDelegate *IndexAHotPage::delegate() const
{
    // A delegate that is a QObject is forgotten once it is destroyed, because the guarded pointer
    // then turns null. For any other delegate its end cannot be noticed here: it must outlive the
    // page or be replaced through setDelegate.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void IndexAHotPage::setDelegate(QuotationHttpResultDelegate *delegate)
{
    m_delegate = delegate;
    // The cast finds the QObject side of the delegate, if there is one; the flag remembers that it
    // existed, so that "never a QObject" and "destroyed since" can be told apart later.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

void IndexAHotPage::beganAHot()
{
    // The three marks are lowered for the new fetch and raised together in hotPageFinish, so a
    // success is reported for the three lists at once.
    m_isRateFinish = m_isSpeedFinish = m_isPlateFinish = false;
    // The progress display only before the first data.
    if (QuotationHttpResultDelegate *d = delegate();
        d && (m_rateArray.isEmpty() || m_speedArray.isEmpty() || m_plateArray.isEmpty()))
        d->quotationHttpStart(kReporter);
    getNetWork();
}

void IndexAHotPage::getNetWork()
{
    m_cycle->sendFullRequest();
}

void IndexAHotPage::startTimer()
{
    // Replies come through here again and again while m_isRun holds; a timer already running is
    // left alone instead of being started anew.
    if (!m_cycle->isTimerRunning())
        m_cycle->startTimer();
}

void IndexAHotPage::closeTimer()
{
    if (m_cycle)
        m_cycle->closeTimer();
}

bool IndexAHotPage::isTimerRunning() const
{
    return m_cycle->isTimerRunning();
}

void IndexAHotPage::IndexGoBack()
{
    clearQMXHttpRequest();
}

void IndexAHotPage::hotPageFinish(const QVariant &replyValue)
{
    const QVariantMap reply = replyValue.toMap();
    // The lists are emptied before the reply is looked at, so a key that is missing or of another
    // kind leaves its table empty rather than showing old rows.
    m_rateArray.clear();
    m_speedArray.clear();
    m_plateArray.clear();
    const std::pair<const char *, QList<StockMaxChangeAmt> *> lists[] = {
        {"maxList_hzarate", &m_rateArray}, {"maxList_hzarate5m", &m_speedArray}, {"maxList_bkrate", &m_plateArray}};
    for (const auto &[key, rows] : lists) {
        const QVariant list = reply.value(QLatin1String(key));
        if (list.typeId() != QMetaType::QVariantList)
            continue; // null or another kind: the list stays empty
        const QVariantList items = list.toList();
        rows->reserve(items.size());
        for (const QVariant &item : items) {
            if (item.typeId() == QMetaType::QVariantMap)
                rows->append(m_stockParser.parser(item));
        }
    }
    // A reply without the key leaves m_isRun as it was, so the timer keeps following the last
    // state that was sent.
    if (reply.contains(QStringLiteral("isRun")))
        m_isRun = QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun"));
    sortHotRows(m_rateArray, &StockMaxChangeAmt::compareRateByDes);
    sortHotRows(m_plateArray, &StockMaxChangeAmt::compareRateByDes);
    sortHotRows(m_speedArray, &StockMaxChangeAmt::compareRate5mByDes);
    m_tvRate->reloadData();
    m_tvSpeed->reloadData();
    m_tvPlate->reloadData();
    m_isRateFinish = m_isSpeedFinish = m_isPlateFinish = true;
    dismissProgress(false);
}

void IndexAHotPage::httpFalid(const QMXHttpError &)
{
    // The lists are not touched, so the rows of the last good reply stay on the screen.
    dismissProgress(true);
}

void IndexAHotPage::dismissProgress(bool failed)
{
    if (failed || (m_isRateFinish && m_isSpeedFinish && m_isPlateFinish)) {
        // This is also called after refreshes for which beganAHot announced no start, so the
        // delegate has to accept a finish without a start.
        if (QuotationHttpResultDelegate *d = delegate())
            d->quotationHttpFinish(kReporter);
    }
    // Applies after a failure too: while m_isRun is set, one failed fetch does not end the
    // refreshing.
    if (m_isRun)
        startTimer();
    else
        closeTimer();
}

void IndexAHotPage::rateAction()
{
    // A header has no stock behind it, so the map is empty and the number alone names the list: 10
    // here, 16 for the five-minute risers, 15 for the plates. A tap on a row sends 0 with the
    // stock's details.
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationTableViewCellOnClick({}, 10);
}

void IndexAHotPage::speedAction()
{
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationTableViewCellOnClick({}, 16);
}

void IndexAHotPage::plateAction()
{
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationTableViewCellOnClick({}, 15);
}

void IndexAHotPage::indexAHotTableView(IndexAHotTableView *table, const ui::IndexPath &indexPath)
{
    // The row is checked against the list as it is now, since a refresh may have shortened it
    // after the table was drawn.
    const QList<StockMaxChangeAmt> *rows = table ? table->dataSourceArray() : nullptr;
    if (!rows || indexPath.row < 0 || indexPath.row >= rows->size())
        return;
    const StockMaxChangeAmt &row = rows->at(indexPath.row);
    QList<StockInformation> list;
    list.reserve(rows->size());
    for (const StockMaxChangeAmt &r : *rows)
        if (const std::optional<StockInformation> info = StockInformation::createWithStockMaxChangeAmt(&r))
            list.append(*info);
    // The map holds copies of the texts and of the list, so what the delegate receives does not
    // depend on the page's rows, which the next reply clears.
    const QVariantMap params{{QStringLiteral("stockName"), row.jc},
                             {QStringLiteral("fullcode"), row.fdm},
                             {QStringLiteral("dm"), row.dm},
                             {QStringLiteral("noGetParamerAgain"), false},
                             {QStringLiteral("quotationStockIndex"), QString::number(indexPath.row)},
                             {QStringLiteral("quotationStockList"), QVariant::fromValue(list)}};
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationTableViewCellOnClick(params, 0);
}

void IndexAHotPage::indexAHotTableViewCellOnClick(const QVariantMap &params, int number)
{
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationTableViewCellOnClick(params, number);
}
