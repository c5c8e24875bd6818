// The home screen's header strip: the first watch-list stocks with their quotes and the index
// mini chart, refreshed on the quote refresh cycle while the market is open.
#include "home/HomeViewController.h"

#include "core/CommonUtil.h"
#include "core/MTADataStatistics.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "home/HomeIndexShareTimeView.h"
#include "home/HomepageHeaderCell.h"
#include "market/QuotationSkip.h"
#include "market/QuoteRefreshCycle.h"
#include "market/WatchList.h"
#include "market/WatchListFetch.h"
#include "net/QMXStockManager.h"
#include "platform/AwaitedContent.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The labels of a slot by tag (0: the slot has none).
struct StripSlotTags {
    int name, code, rate, price, addStock, button;
};
// Row i describes slot i + 1, so lookups use slot - 1. The fourth and fifth slots have no code,
// price or button, which is why the filling and emptying code tests such a tag for 0 before using
// it.
constexpr StripSlotTags kStripSlotTags[HomeViewController::StripSlots] = {
    {1, 10, 11, 12, 13, 100}, {2, 20, 21, 22, 23, 101}, {3, 30, 31, 32, 33, 102}, {4, 0, 40, 0, 43, 0}, {41, 0, 42, 0, 0, 0},
};

// A short-quote key of a plain code ("s_" followed by letters and digits) may take a slot.
bool isStripShowableKey(const QString &part)
{
    static const QRegularExpression plain(QStringLiteral("^s_[A-Za-z0-9]+$"));
    // The parts tested here have been percent-encoded by buildCodeList, so a code with an unusual
    // character contains "%" and is refused: "s_ab12" passes, "s_a%2Fb" does not.
    return plain.match(part).hasMatch();
}

} // namespace

QString HomeViewController::userFullcodesKey(const QString &userId)
{
    // The user id in the key keeps the stored lists of two accounts on one device apart.
    return QStringLiteral("%1_%2").arg(QLatin1String("UserFullcodes"), userId);
}

QString HomeViewController::buildCodeList(const QList<MyStock> &stocks)
{
    QString text;
    int n = 0;
    for (const MyStock &stock : stocks) {
        // At most StripCodes stocks are taken, but the index key is added whatever the list holds.
        // Fullcodes "ab1" and "cd2" without stockreals give "s_ab1,s_cd2," and then the index key;
        // an empty list gives the index key by itself.
        if (n++ >= StripCodes)
            break;
        const QString key = stock.stockreals.isEmpty() ? QStringLiteral("s_") + stock.fullcode : stock.stockreals;
        // Nothing in a code can add or split a field of the request.
        text += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char(',');
    }
    return text + IndexQuoteKey;
}

QString HomeViewController::slotFullcode(int slot) const
{
    return slot >= 1 && slot <= m_slotCodes.size() ? m_slotCodes.at(slot - 1) : QString();
}

void HomeViewController::buildHeaderStrip()
{
    // Sized to StripSlots at once, since fillSlot and emptySlot write by index. The codes start
    // empty, so a tap on a strip not yet filled finds no stock.
    m_slotCodes = QStringList(StripSlots);
    // Until the first full quote reply has filled the strip and, with the day's minutes, the chart,
    // and the list has its first page.
    if (!m_quoteCycle)
        ui::setAwaitingContent(this, true);
    // On a rebuild just the cell is made anew. The fetch and the cycle stay, and their callbacks
    // keep working because they go through this object's members rather than holding the old cell.
    if (m_quoteCycle) {
        buildHeaderCell();
        return;
    }
    m_watchListFetch = std::make_unique<WatchListFetch>(this, [this] { getMyStockForHttp(); });
    m_watchListFetch->setRetryWithoutLimit(WatchListRetryMaxMs);

    m_quoteCycle = new QuoteRefreshCycle(this);
    m_quoteCycle->setTickPolicy(QuoteRefreshCycle::TickPolicy::ShortRequest);
    // A reply without "isRun" (an empty one) changes no flag.
    m_quoteCycle->setCopyIsRunOnlyWhenPresent(true);
    // The callbacks read m_myStockFullcodes when they run, not now, so a request carries the list
    // as it stands at that moment.
    m_quoteCycle->setSocketRequest(
        [this] { return QMXStockManager::shareSingleNetWork()->sendHomeAllSK(m_myStockFullcodes, IndexCode); });
    m_quoteCycle->setHttpRequest([this](QObject *owner, QuoteRefreshCycle::HttpFinish finish, QuoteRefreshCycle::HttpFail fail) {
        // Without a watch list in memory the list is fetched first; its reply sends the request.
        const std::shared_ptr<WatchList> list = WatchList::cached();
        if (!list) {
            getMyStockForHttp();
            return false;
        }
        m_myStockFullcodes = buildCodeList(list->stocks);
        return bool(QMXStockManager::shareSingleNetWork()->sendHomeAllHTTP(m_myStockFullcodes, IndexCode, owner,
                                                                           std::move(finish), std::move(fail)));
    });
    // The tick requests do without IndexCode, though the code list they send still ends with the
    // index's quote key.
    m_quoteCycle->setTickSocketRequest(
        [this] { return QMXStockManager::shareSingleNetWork()->sendHomeStockSK(m_myStockFullcodes); });
    m_quoteCycle->setTickHttpRequest([this](QObject *owner, QuoteRefreshCycle::HttpFinish finish, QuoteRefreshCycle::HttpFail fail) {
        return bool(QMXStockManager::shareSingleNetWork()->sendHomeStockHTTP(m_myStockFullcodes, owner, std::move(finish),
                                                                             std::move(fail)));
    });
    m_quoteCycle->setRepeatTask([this] { startGetMystockDateAndIndexDateTaskIsOnTimer(); });
    m_quoteCycle->setFinishHandler([this](const QVariantMap &reply) { stockListAndIndexFinish(reply); });
    buildHeaderCell();
}

void HomeViewController::buildHeaderCell()
{
    m_headerCell = new HomepageHeaderCell(this);
    m_headerCell->hide();
    m_homeIndexShareTimeView = new HomeIndexShareTimeView(HomepageHeaderCell::ChartFrame, m_headerCell->contentView());
    m_homeIndexShareTimeView->setObjectName(QStringLiteral("homeIndexShareTimeView"));
    m_homeIndexShareTimeView->setStyleSheet(QStringLiteral("border-radius:2px;"));
    auto *chartTap = new ui::TapGestureRecognizer(m_homeIndexShareTimeView);
    chartTap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Recognized)
            indexShareTimeOnClick();
    });
    chartTap->addTo(m_homeIndexShareTimeView);
    for (int tag = 100; tag <= HomepageHeaderCell::WatchListButtonTag; ++tag) {
        // A tag in the range without a button is passed over. The tag is captured by value, as the
        // loop variable is gone when a click comes.
        if (QPushButton *b = m_headerCell->buttonWithTag(tag))
            connect(b, &QPushButton::clicked, this, [this, tag] { myStockbuttonPressed(tag); });
    }
    // A new strip must be filled by the next appear.
    if (RootController *root = QuoteRefreshCycle::root())
        root->setHomeRefresh(true);
}

// ---- the tasks -----------------------------------------------------------------------------------

void HomeViewController::startGetMystockDateAndIndexDateTaskIsOnTimer()
{
    RootController *root = QuoteRefreshCycle::root();
    if (!root)
        return;
    // Taken back before the early return below, so a run that fetches nothing does not leave the
    // mark set.
    root->setRepeat(false);
    // After hours the strip and the chart are still fetched once, showing the last session.
    if (!root->isRun() && !root->homeRefresh() && m_stripFetched)
        return;
    // Without the chart view nothing is fetched and m_stripFetched is left as it was, so a strip
    // not fetched yet still gets its turn after hours.
    if (m_homeIndexShareTimeView) {
        m_homeIndexShareTimeView->drawIndexChar(IndexCode);
        root->setHomeRefresh(false);
        m_stripFetched = true;
        startMystocksDateTask();
    }
    root->setHomeRefresh(false);
}

// Takes the watch list from memory, else from the codes stored for the signed-in user, else from
// the server. Stored codes let the quotes be asked for at once while the list is fetched as well;
// getMyStockFinish then sends again with the fresh one.
void HomeViewController::startMystocksDateTask()
{
    std::shared_ptr<WatchList> list = WatchList::cached();
    QList<MyStock> stocks;
    bool have = bool(list);
    if (list) {
        stocks = list->stocks;
    } else {
        const QString userId = signedInUserId();
        const QVariant stored = userId.isEmpty() ? QVariant() : platform::UserDefaults::standard().value(userFullcodesKey(userId));
        if (stored.isValid() && !stored.isNull()) {
            have = true;
            for (const QVariant &code : stored.toList()) {
                if (std::optional<MyStock> stock = MyStock::createMyStockForFullcode(code.toString()))
                    stocks.append(*stock);
            }
            getMyStockForHttp();
        }
    }
    // An empty list still counts as a list: the request then carries the index key as its one
    // code, and the index is still asked for.
    if (have)
        sendMyStockFulcodeSocket(stocks);
    else
        getMyStockForHttp();
}

void HomeViewController::sendMyStockFulcodeSocket(const QList<MyStock> &stocks)
{
    // Set before sendFullRequest, because the request callbacks given to the cycle read this
    // member.
    m_myStockFullcodes = buildCodeList(stocks);
    m_quoteCycle->sendFullRequest();
    startTimer();
}

// Sends the full request over HTTP past the cycle, so a reply goes straight to
// stockListAndIndexFinish and a failure has no handler here.
void HomeViewController::sendMyStockFulcodeHttp(const QList<MyStock> &stocks)
{
    m_myStockFullcodes = buildCodeList(stocks);
    QMXStockManager::shareSingleNetWork()->sendHomeAllHTTP(
        m_myStockFullcodes, IndexCode, this, [this](const QVariant &reply) {
            if (reply.typeId() == QMetaType::QVariantMap)
                stockListAndIndexFinish(reply.toMap());
        },
        nullptr);
    startTimer();
}

void HomeViewController::getMyStockForHttp()
{
    const QString userId = signedInUserId();
    if (userId.isEmpty())
        return;
    m_watchListFetch->send(
        userId, [this](const QVariant &reply) { getMyStockFinish(reply); }, [this] { getMyStockFalid(); });
}

void HomeViewController::getMyStockFalid()
{
    // Asked again after 1, 2, 4 ... up to 60 s; the retry ends with this screen.
    m_watchListFetch->failed();
}

void HomeViewController::getMyStockFinish(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap || !QMXBaseParserJson::parseBaseIsOk(reply)) {
        // A refused reply keeps the list in memory: asked again like a failure.
        getMyStockFalid();
        return;
    }
    const std::shared_ptr<WatchList> list = m_watchListFetch->takeReply(reply);
    QStringList codes;
    for (const MyStock &stock : list->stocks)
        codes << stock.fullcode;
    saveUserFullcodes(codes);
    const QString userId = signedInUserId();
    if (!userId.isEmpty()) {
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        // Read back by startMystocksDateTask when no list is in memory; the order is kept, since
        // the slots are filled in it.
        defaults.setStringList(userFullcodesKey(userId), codes);
        defaults.synchronize();
    }
    sendMyStockFulcodeSocket(list->stocks);
}

// ---- the timer -----------------------------------------------------------------------------------

void HomeViewController::startTimer()
{
    // Needs buildHeaderStrip to have made the cycle, as do resetHomepageHeaderCellRefresh and
    // sendMyStockFulcodeSocket; closeTimer and isTimerRunning may come earlier.
    m_quoteCycle->startTimer();
}

void HomeViewController::closeTimer()
{
    if (m_quoteCycle)
        m_quoteCycle->closeTimer();
}

bool HomeViewController::isTimerRunning() const
{
    return m_quoteCycle && m_quoteCycle->isTimerRunning();
}

void HomeViewController::resetHomepageHeaderCellRefresh()
{
    m_quoteCycle->tick();
}

// ---- the reply -----------------------------------------------------------------------------------

void HomeViewController::emptySlot(int slot)
{
    const StripSlotTags &t = kStripSlotTags[slot - 1];
    QLabel *name = m_headerCell->labelWithTag(t.name);
    // Cleared before the early return, so that a tap cannot open the stock the slot held before,
    // even if its labels are hidden already.
    m_slotCodes[slot - 1].clear();
    if (!name || name->isHidden())
        return;
    for (int tag : {t.name, t.code, t.rate, t.price})
        if (QLabel *label = tag ? m_headerCell->labelWithTag(tag) : nullptr)
            label->hide();
    if (t.addStock)
        HomepageHeaderCell::setAddStockText(m_headerCell->labelWithTag(t.addStock), AddStockText);
}

void HomeViewController::fillSlot(int slot, const QString &fullcode, const QVariantMap &entry)
{
    const StripSlotTags &t = kStripSlotTags[slot - 1];
    m_slotCodes[slot - 1] = fullcode;
    const QString name = QMXBaseParserJson::stringParser(entry, QStringLiteral("jc"));
    const float last = QMXBaseParserJson::floatParser(entry, QStringLiteral("zjcj"));
    // Without a "zjcj" above 0 the price falls back to "zrsp": 0 and 10.5 show 10.5, with as many
    // decimals as the code calls for.
    const float price = last > 0 ? last : QMXBaseParserJson::floatParser(entry, QStringLiteral("zrsp"));
    const float rate = QMXBaseParserJson::floatParser(entry, QStringLiteral("rate"));
    const qint64 volume = QMXBaseParserJson::longlongParser(entry, QStringLiteral("cjsl"));
    QString rateText = QStringLiteral("----");
    // Without a volume above 0 the rate stays "----". Otherwise 1.234 shows as "1.23%" and a rate
    // below -99, such as -99.5, as "----%"; -99 itself still shows as a number.
    if (volume > 0)
        rateText = rate < -99 ? QStringLiteral("----%") : QString::asprintf("%.2f%%", double(rate));

    QLabel *nameLabel = m_headerCell->labelWithTag(t.name);
    // isHidden gives the label's own state, while isVisible would also be false with the whole
    // strip hidden. The labels are shown again just when the slot was empty before.
    const bool wasHidden = nameLabel->isHidden();
    nameLabel->setText(name);
    QLabel *rateLabel = m_headerCell->labelWithTag(t.rate);
    rateLabel->setText(rateText);
    ui::setTextColor(rateLabel, CommonUtil::getRateColor(rate));
    if (t.code)
        m_headerCell->labelWithTag(t.code)->setText(CommonUtil::getDMFromFullcode(fullcode));
    if (t.price) {
        const int places = CommonUtil::quotationKeepDecimalPlacesWithFullcode(fullcode);
        m_headerCell->labelWithTag(t.price)->setText(QString::number(double(price), 'f', places));
        m_headerCell->fitPriceAndRate(slot);
    }
    if (wasHidden) {
        for (int tag : {t.name, t.code, t.rate, t.price})
            if (QLabel *label = tag ? m_headerCell->labelWithTag(tag) : nullptr)
                label->show();
        if (t.addStock)
            HomepageHeaderCell::setAddStockText(m_headerCell->labelWithTag(t.addStock), QString());
    }
}

void HomeViewController::stockListAndIndexFinish(const QVariantMap &reply)
{
    if (reply.isEmpty())
        return;
    if (m_headerCell && !m_myStockFullcodes.isEmpty()) {
        const QStringList parts = m_myStockFullcodes.split(QLatin1Char(','));
        const int c = int(parts.size());
        // The parts include the index key, so two stocks give c = 3 and emptying starts at slot 3,
        // the first without a stock; no stocks give c = 1 and empty every slot. With c above
        // StripSlots nothing is emptied.
        for (int slot = std::max(c, 1); c <= StripSlots && slot <= StripSlots; ++slot)
            emptySlot(slot);
        int slot = 0;
        for (const QString &part : parts) {
            if (slot >= StripSlots)
                break;
            if (part == IndexQuoteKey || !isStripShowableKey(part))
                continue;
            const QVariant entry = reply.value(part);
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            // The slot number moves on just for a part that is shown, so a skipped one leaves no
            // gap and the next stock takes its place. Dropping two characters turns "s_ab12" into
            // "ab12".
            fillSlot(++slot, part.mid(2), entry.toMap());
        }
    }
    if (m_homeIndexShareTimeView) {
        if (reply.contains(HomeIndexShareTimeView::HistoryKeyPrefix + IndexCode))
            m_homeIndexShareTimeView->parsertFullcodesAndMaResultFinish(reply);
        else
            m_homeIndexShareTimeView->parserFullcodesAndMaResultForRefreshFinishOnTimer(reply);
    }
    // The cycle copies "isRun" to the root controller and stops the timer when it is false; the
    // next appear runs the full task exactly while the market is open.
    if (reply.contains(QStringLiteral("isRun"))) {
        if (RootController *root = QuoteRefreshCycle::root())
            root->setHomeRefresh(QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun")));
    }
    // Comes last, so the strip and the chart have taken the reply before the waiting state can
    // end.
    endAwaitingContentOnceShown();
}

// ---- taps ----------------------------------------------------------------------------------------

void HomeViewController::myStockbuttonPressed(int tag)
{
    const int i = tag - 100;
    // Tags 100 to 102 stand for slots 1 to 3: 101 gives i = 1, slot 2 and row 1 of the tag table.
    // Another tag, or a slot without a stock, gives an empty code and opens the watch list
    // instead.
    const QString code = i >= 0 && i <= 2 ? slotFullcode(i + 1) : QString();
    if (!code.isEmpty()) {
        const StripSlotTags &t = kStripSlotTags[i];
        const QLabel *name = m_headerCell ? m_headerCell->labelWithTag(t.name) : nullptr;
        // Stored before the page change, so the values are in place when the stock page opens.
        putValueToParamDictionary(QStringLiteral("QuotationStock"), code, FullcodeKey);
        putValueToParamDictionary(QStringLiteral("QuotationStock"), name ? name->text() : QString(), StockNameKey);
        putValueToParamDictionary(QStringLiteral("QuotationStock"), QStringLiteral("0"), NoGetParamerAgainKey);
        pageToOrBackWithName(QStringLiteral("StockViewController"));
        return;
    }
    MTADataStatistics::trackCustomKeyValueEvent(QStringLiteral("HomeMyStock"),
                                                QVariantMap{{QStringLiteral("ClickType"), QStringLiteral("Normal")}});
    pageToViewControllerForName(QStringLiteral("MyStockListController"));
}

void HomeViewController::indexShareTimeOnClick()
{
    MTADataStatistics::trackCustomKeyValueEvent(QStringLiteral("HomeIndex"),
                                                QVariantMap{{QStringLiteral("ClickType"), QStringLiteral("Normal")}});
    pageToViewControllerForName(QStringLiteral("IndexViewController"));
}
