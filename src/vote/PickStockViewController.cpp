/*
 * Shows a vote's stocks in pairs and lets the voter knock them out. Loading is a chain:
 * loadStocks() asks for the list, listArrived() asks for the quotes, and quotesArrived() writes
 * them into the stock records, starts the knockout and shows the first pair. From then on each key
 * goes through m_knockout, and afterAction() turns the outcome into a new pair, a toast or the
 * confirm screen. m_bReqFinished stays false over the whole chain, and m_pairShown decides whether
 * the cards are visible and react to taps.
 */
#include "vote/PickStockViewController.h"

#include "vote/LookStockViewController.h"
#include "vote/RoraduroDict.h"
#include "vote/RoraduroJsonParser.h"
#include "vote/StockPickPalette.h"
#include "vote/StockPickViews.h"
#include "vote/StockPickTexts.h"
#include "vote/VoteChrome.h"

#include "core/Session.h"
#include "market/StockRateAndAmt.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "toolkit/ProgressView.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace {

const QString QuotationStockModel = QStringLiteral("QuotationStock");
constexpr int kPairTop = 132;
constexpr int kCardWidth = 145;
constexpr int kCardHeight = 150;

// The cards' labels let taps through to the card.
QLabel *pickLabel(QWidget *parent, int size, const QColor &colour, bool bold = false)
{
    QLabel *l = stockpick::plainLabel(parent, size, colour, bold);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// A flat 8 by 8 swatch, used as the picture for each of the progress bar's two parts.
QPixmap solid(const QColor &colour)
{
    QPixmap p(8, 8);
    p.fill(colour);
    return p;
}

} // namespace

PickStockViewController::PickStockViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    // The title starts empty because the vote's owner is known only in viewDidLoad(), which fills
    // in m_topTitle.
    const StockArticleTitleBar bar = votechrome::setUp(this, QString());
    m_topTitle = bar.caption;
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    QPalette pal = palette();
    pal.setColor(QPalette::Window, stockpick::colors::pickPage);
    setPalette(pal);
}

PickStockViewController::~PickStockViewController() = default;

// Builds one card of the pair. The labels are children of the card, so their coordinates count
// from its corner and they hide and show with it. The returned Side only points at widgets that
// Qt's parent chain owns.
PickStockViewController::Side PickStockViewController::makeSide(int x, bool left)
{
    Side side;
    side.card = new QPushButton(this);
    side.card->setObjectName(left ? QStringLiteral("leftStock") : QStringLiteral("rightStock"));
    side.card->setFocusPolicy(Qt::NoFocus);
    side.card->setGeometry(x, kPairTop, kCardWidth, kCardHeight);
    side.card->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:6px;}")
                                 .arg(ui::colors::css(stockpick::colors::pickCard)));
    // `left` is captured by value, so the tap looks up whichever stock is on that side at that
    // moment, not the one shown when the card was built.
    connect(side.card, &QPushButton::clicked, this, [this, left] { stockTapped(left); });
    side.name = pickLabel(side.card, 18, Qt::white, true);
    side.name->setAlignment(Qt::AlignCenter);
    side.name->setGeometry(5, 14, kCardWidth - 10, 26);
    side.code = pickLabel(side.card, 13, stockpick::colors::pickCaption);
    side.code->setAlignment(Qt::AlignCenter);
    side.code->setGeometry(5, 42, kCardWidth - 10, 18);
    side.value = pickLabel(side.card, 24, Qt::white, true);
    side.value->setAlignment(Qt::AlignCenter);
    side.value->setGeometry(5, 70, kCardWidth - 10, 32);
    side.arrow = pickLabel(side.card, 12, Qt::white);
    side.arrow->setGeometry(34, 114, 12, 14);
    side.rate = pickLabel(side.card, 16, Qt::white);
    side.rate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    side.rate->setGeometry(50, 110, kCardWidth - 55, 22);
    return side;
}

void PickStockViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // loadStocks() at the end of this method refuses to run while this is false.
    m_bReqFinished = true;
    const int w = ui::metrics::screenWidth;
    const int top = ui::metrics::titleBarHeight;
    m_userName = pickLabel(this, 14, stockpick::colors::pickCaption);
    m_userName->setObjectName(QStringLiteral("userName"));
    m_userName->setGeometry(15, top + 10, w - 30, 20);
    m_pickTitle = pickLabel(this, 17, Qt::white, true);
    m_pickTitle->setObjectName(QStringLiteral("pickTitle"));
    m_pickTitle->setGeometry(15, top + 34, w - 30, 26);
    m_left = makeSide(10, true);
    m_right = makeSide(w - 10 - kCardWidth, false);

    // The rows hang from the cards: 132 + 150 + 14 puts the keep keys at 296, the reject key at
    // 346 and the progress bar at 424.
    const int keysTop = kPairTop + kCardHeight + 14;
    auto *keepLeft = votechrome::actionKey(QStringLiteral("选左边"), this, QRect(10, keysTop, kCardWidth, 40));
    keepLeft->setObjectName(QStringLiteral("keepLeft"));
    connect(keepLeft, &QPushButton::clicked, this, [this] { keepLeftPressed(); });
    auto *keepRight = votechrome::actionKey(QStringLiteral("选右边"), this, QRect(w - 10 - kCardWidth, keysTop, kCardWidth, 40));
    keepRight->setObjectName(QStringLiteral("keepRight"));
    connect(keepRight, &QPushButton::clicked, this, [this] { keepRightPressed(); });
    auto *reject = votechrome::outlineKey(QStringLiteral("两个都不要"), this, QRect(10, keysTop + 50, w - 20, 40));
    reject->setObjectName(QStringLiteral("rejectBoth"));
    connect(reject, &QPushButton::clicked, this, [this] { rejectBothPressed(); });

    const int barTop = keysTop + 128;
    auto *caption = pickLabel(this, 13, stockpick::colors::pickCaption);
    caption->setText(QStringLiteral("选股进度"));
    caption->setGeometry(15, barTop - 24, 120, 18);
    m_pickProgress = new ProgressView(QRect(15, barTop, w - 80, 12), this);
    m_pickProgress->setObjectName(QStringLiteral("pickProgress"));
    m_pickProgress->setLeftImage(solid(stockpick::colors::pickProgress), solid(Qt::white));
    m_pickProgress->setLeftNum(0, 1, false);
    m_progressRateLabel = pickLabel(this, 14, Qt::white, true);
    m_progressRateLabel->setObjectName(QStringLiteral("progressRateLabel"));
    m_progressRateLabel->setGeometry(w - 60, barTop - 5, 50, 22);
    m_progressRateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progressRateLabel->setText(QStringLiteral("0%"));
    // The cards stay hidden until the quotes are in. The keys below them are visible already, but
    // without a pair the knockout answers Nothing and a press has no effect.
    for (Side *side : {&m_left, &m_right})
        side->card->hide();

    // The vote is handed over through the shared roraduro store. It is kept in m_vote before the
    // store is dropped, and afterAction() puts it back for the confirm screen.
    if (const RoraduroItem vote = roraduro::item(roraduro::ComponentItem)) {
        m_vote = vote;
        roraduro::dropModel();
    }
    if (m_vote) {
        m_topTitle->setText(QStringLiteral("%1发起的投票").arg(m_vote->name));
        m_userName->setText(m_vote->name);
        m_pickTitle->setText(m_vote->pickTitle);
    }
    // Without a vote this returns at once and the page stays without cards.
    loadStocks();
}

void PickStockViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    if (!roraduro::hasFlag(roraduro::ReloadStockData))
        return;
    // The flag is used up here; left in place, it would restart the picking each time the screen
    // appears.
    roraduro::remove(roraduro::ReloadStockData);
    // Reset by hand, because showProgress() would still read the previous knockout's count until
    // quotesArrived() starts a new one.
    m_progressRateLabel->setText(QStringLiteral("0%"));
    m_pickProgress->setLeftNum(0, 1, false);
    loadStocks();
}

void PickStockViewController::loadStocks()
{
    // One load at a time: a call made while the list or its quotes are still on the way is
    // dropped, not queued.
    if (!m_bReqFinished || !m_vote)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // The callbacks hold a guarded pointer, so a reply that comes after the screen is destroyed is
    // ignored.
    QPointer<PickStockViewController> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetVotDetailList(
        this, Session::current().userId(), m_vote->pickId,
        [self](const QVariant &reply) { if (self) self->listArrived(reply); },
        [self](const QMXHttpError &) { if (self) self->listFailed(); });
    // No request object counts as a failure at once. Otherwise the progress display could stay up
    // and m_bReqFinished stay false, which would block later loads.
    if (!sent)
        listFailed();
}

// Second link of the chain: the progress display and the busy flag are left as they are, since the
// quotes are still to come. The new list is a separate object, so m_knockout goes on holding the
// old one until quotesArrived() hands it over.
void PickStockViewController::listArrived(const QVariant &reply)
{
    // A fresh list: the knockout starts over with new records.
    m_voteStockList = std::make_shared<RoraduroList>(RoraduroJsonParser().parseStockDetail(reply));
    QPointer<PickStockViewController> self(this);
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getFullcodes(
        this, stockpick::quoteCodes(*m_voteStockList),
        [self](const QVariant &quotes) { if (self) self->quotesArrived(quotes); },
        [self](const QMXHttpError &) { if (self) self->quotesFailed(); });
    if (!sent)
        quotesFailed();
}

void PickStockViewController::listFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showToastCenter(ListFailedToast);
}

// The prices are written into the records before the knockout starts, because showPair() reads
// them from the same shared records.
void PickStockViewController::quotesArrived(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    QList<StockRateAndAmt> quotes;
    // One quote per stock, carrying its code. The results are matched back by code and not by
    // position, so stocks with the same code get the same quote.
    for (const RoraduroItem &stock : std::as_const(*m_voteStockList)) {
        StockRateAndAmt quote;
        quote.fdm = stock->fullCode;
        quotes << quote;
    }
    RoraduroJsonParser::parseFullcodes_s_fullcode(reply, quotes);
    for (const StockRateAndAmt &quote : std::as_const(quotes))
        for (const RoraduroItem &stock : std::as_const(*m_voteStockList))
            if (stock->fullCode == quote.fdm) {
                // Stored as text with six decimals, so 12.5 becomes "12.500000"; pairLook() takes
                // these strings and supplies the text to display.
                stock->stockValue = QString::asprintf("%f", quote.zjcj);
                stock->stockRate = QString::asprintf("%f", double(quote.rate));
            }
    // False with fewer than two stocks to draw, which hides the cards. start() has also reset the
    // elimination count, so showProgress() goes back to 0%.
    m_pairShown = m_knockout.start(m_voteStockList);
    showPair();
    showProgress(false);
}

// Ends the chain like listFailed(), but also hides the cards, so no pair is shown without its
// prices.
void PickStockViewController::quotesFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    m_pairShown = false;
    showPair();
    showToastCenter(QuotesFailedToast);
}

void PickStockViewController::showPair()
{
    m_left.card->setVisible(m_pairShown);
    m_right.card->setVisible(m_pairShown);
    // Hidden cards keep their old texts; they are filled again before the next pair can be seen,
    // as both happen in this one call.
    if (!m_pairShown)
        return;
    showSide(m_left, m_knockout.leftItem());
    showSide(m_right, m_knockout.rightItem());
}

void PickStockViewController::showSide(Side &side, const RoraduroItem &stock)
{
    if (!stock)
        return;
    side.name->setText(stock->stockName);
    side.code->setText(stock->fullCode);
    const stockpick::PairLook look = stockpick::pairLook(stock->stockValue, stock->stockRate);
    side.value->setText(look.value);
    side.rate->setText(look.rate);
    // Inside the styled card a palette change alone is not repainted: the style sheet carries it.
    for (QLabel *label : {side.value, side.rate}) {
        ui::setTextColor(label, look.colour);
        label->setStyleSheet(QStringLiteral("color:%1;").arg(ui::colors::css(look.colour)));
    }
    // At exactly 0 the arrow stays as it was.
    if (!look.arrow.isEmpty()) {
        side.arrowName = look.arrow;
        side.arrow->setPixmap(platform::Bundle::image(look.arrow, QSize(12, 14)));
    }
}

void PickStockViewController::showProgress(bool animated)
{
    const float ratio = m_knockout.ratio();
    // The two parts add up to 1: a ratio of 0.25 fills a quarter of the bar, leaves 0.75 for the
    // rest and reads "25%".
    m_pickProgress->setLeftNum(ratio, 1.0 - ratio, animated);
    m_progressRateLabel->setText(PickStockKnockout::progressText(ratio));
}

// The one place where a key press reaches the screen. A refused rejection shows its toast and
// redraws the same progress. The final keep leaves the last pair in place while the bar goes to
// 100%, since n stocks need exactly n - 1 eliminations.
void PickStockViewController::afterAction(PickStockKnockout::Outcome outcome)
{
    using Outcome = PickStockKnockout::Outcome;
    if (outcome == Outcome::Nothing)
        return;
    if (outcome == Outcome::LastPair)
        showToastCenter(PickStockKnockout::LastPairToast);
    if (outcome == Outcome::NextPair)
        showPair();
    showProgress(true);
    if (outcome == Outcome::Finished) {
        // Both items go into the store before the page change, so that they are there when the
        // confirm screen opens. The vote has to be put again because viewDidLoad() dropped the
        // store.
        roraduro::putItem(roraduro::ConfirmItem, m_knockout.selectItem());
        roraduro::putItem(roraduro::ComponentItem, m_vote);
        pageToViewControllerForName(ConfirmScreen);
    }
}

void PickStockViewController::keepLeftPressed() { afterAction(m_knockout.keepLeft()); }

void PickStockViewController::keepRightPressed() { afterAction(m_knockout.keepRight()); }

void PickStockViewController::rejectBothPressed() { afterAction(m_knockout.rejectBoth()); }

void PickStockViewController::stockTapped(bool left)
{
    // A tap only looks: it opens the quote screen and leaves the pair and the knockout's count
    // unchanged.
    const RoraduroItem stock = left ? m_knockout.leftItem() : m_knockout.rightItem();
    // Only a market code reaches the quote screen.
    if (!m_pairShown || !stock || !LookStockViewController::isStockCode(stock->fullCode))
        return;
    // The code and the name are filed under the same model name, one key each, before the quote
    // screen is opened.
    putValueToParamDictionary(QuotationStockModel, stock->fullCode, QStringLiteral("fullcode"));
    putValueToParamDictionary(QuotationStockModel, stock->stockName, QStringLiteral("stockName"));
    pageToViewControllerForName(QStringLiteral("StockViewController"));
}
