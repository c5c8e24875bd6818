/*
 * Shows the player's account on two tabs, his own stocks and the friends' funds he holds, under
 * three common totals. An account reply fills the shared InvestorCache and the screen's own fund
 * list, rebuilds both tabs and starts the quote timer. Each quote reply then puts new prices into
 * the cached stocks and works out the stock side and the totals again, until a reply reports that
 * nothing is running or the screen disappears. Stock rows, slices and quote requests all read the
 * cache, so its list must be up to date before they are rebuilt. Both tabs share one scroll view,
 * whose content height belongs to the tab in front.
 */
#include "investor/MyAccountViewController.h"

#include "arena/GameClock.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/UIImageSize.h"
#include "investor/DrawNetValue.h"
#include "investor/InvestorCache.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorPositions.h"
#include "investor/InvestorShare.h"
#include "investor/InvestorTitleBar.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/ScrollView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

const QString kFundCell = QStringLiteral("FriendFundCell");
const QString kAccountMsgParams = QStringLiteral("msg_params");
const QString kFundCashTitle = QStringLiteral("基金余额");
constexpr int ScreenWidth = InvestorFundPage::ScreenWidth;
constexpr int PieHeight = InvestorFundPage::PieHeight;

using Page = InvestorFundPage;

// A friend's fund the player holds: avatar (1), fund name (2), holding (3), profit (4), rate (5).
class FriendFundCell : public ui::TableViewCell {
public:
    FriendFundCell() : ui::TableViewCell(Style::Default, kFundCell)
    {
        setAccessoryView(Page::moreArrow());
        QWidget *c = contentView();
        auto *head = new QMXHeadView(QRect(12, 17, 60, 60), c);
        ui::setTag(head, 1);
        head->setObjectName(QStringLiteral("tag1"));
        auto add = [c](int tag, const QRect &frame, double size, const QColor &colour, Qt::Alignment align) {
            Page::taggedLabel(c, tag, frame, size, colour, align);
        };
        add(2, QRect(84, 12, 200, 22), 16, investor::colors::rowTitle, Qt::AlignLeft | Qt::AlignVCenter);
        add(3, QRect(84, 38, 200, 20), 13, investor::colors::rowCaption, Qt::AlignLeft | Qt::AlignVCenter);
        // Profit and rate share one line: x 84 to 183 set to the left, x 184 to 283 set to the
        // right. The flat colour is only a start; cellForRowAtIndexPath recolours both by their
        // value.
        add(4, QRect(84, 62, 100, 20), 13, investor::colors::flat, Qt::AlignLeft | Qt::AlignVCenter);
        add(5, QRect(184, 62, 100, 20), 13, investor::colors::flat, Qt::AlignRight | Qt::AlignVCenter);
    }
};

QLabel *tagged(ui::TableViewCell *cell, int tag)
{
    // Gives null for a view that is not a QLabel, such as the avatar at tag 1. The callers ask for
    // tags 2 to 5 only and use the result unchecked.
    return qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), tag));
}

} // namespace

MyAccountViewController::MyAccountViewController(QWidget *parent) : InvestorFundPage(parent)
{
    // Built in the constructor because viewDidLoad and the reply handlers use the labels, keys and
    // tables without checking for null.
    buildViews();
}

MyAccountViewController::~MyAccountViewController()
{
    // viewWillDisappear closes the timer too; this covers a screen destroyed while it is still
    // showing.
    closeTimer();
}

QString MyAccountViewController::ownUserId() const
{
    const QMXUser *u = user();
    // Without a user the id is empty, so the requests and the game's dictionary get an empty text
    // and no null user is read.
    return u ? u->userId : QString();
}

QString MyAccountViewController::userName() const
{
    const QMXUser *u = user();
    return u ? u->name : QString();
}

void MyAccountViewController::buildViews()
{
    // Comes first: the code below hangs its views on m_svAccount and m_stockView and connects
    // m_btnHoldFund, none of which is made in this method.
    buildFundBlock(QStringLiteral("投资达人"), TabTop, QStringLiteral("谁持有我的基金"));
    QWidget *content = m_svAccount->contentView();

    // The three totals and the tab keys.
    auto *head = new QWidget(content);
    head->setGeometry(0, 0, ScreenWidth, TabTop);
    head->setAutoFillBackground(true);
    QPalette headPal = head->palette();
    headPal.setColor(QPalette::Window, ui::colors::white);
    head->setPalette(headPal);
    label(head, QRect(15, 12, 120, 20), 13, investor::colors::rowCaption)->setText(QStringLiteral("总资产(元)"));
    m_totalAssets = label(head, QRect(15, 34, 290, 40), 30, investor::colors::rise, Qt::AlignLeft | Qt::AlignVCenter, true);
    m_totalAssets->setObjectName(QStringLiteral("totalAssets"));
    label(head, QRect(15, 82, 140, 18), 12, investor::colors::rowCaption)->setText(QStringLiteral("股票资产(元)"));
    m_stockAssets = label(head, QRect(15, 100, 140, 24), 17, investor::colors::rowTitle);
    m_stockAssets->setObjectName(QStringLiteral("stockAssets"));
    label(head, QRect(165, 82, 140, 18), 12, investor::colors::rowCaption)->setText(QStringLiteral("基金资产(元)"));
    m_fundAssets = label(head, QRect(165, 100, 140, 24), 17, investor::colors::rowTitle);
    m_fundAssets->setObjectName(QStringLiteral("fundAssets"));
    m_btnStockAssets = textButton(head, QRect(0, 132, 160, 40), QStringLiteral("股票账户"));
    m_btnStockAssets->setObjectName(QStringLiteral("btnStockAssets"));
    m_btnFundAssets = textButton(head, QRect(160, 132, 160, 40), QStringLiteral("基金账户"));
    m_btnFundAssets->setObjectName(QStringLiteral("btnFundAssets"));
    // Each tab key has a marker strip under it. The strip of the tab in front holds the main_tag
    // picture and the other is empty, so changing tabs means clearing one and filling the other.
    m_ivStockAssets = new QLabel(head);
    m_ivStockAssets->setGeometry(0, 172, 160, 4);
    m_ivFundAssets = new QLabel(head);
    m_ivFundAssets->setGeometry(160, 172, 160, 4);
    // The number tells stockAndFundChangeAction which tab is wanted: 1 is the stock tab, anything
    // else the fund tab.
    connect(m_btnStockAssets, &QPushButton::clicked, this, [this] { stockAndFundChangeAction(1); });
    connect(m_btnFundAssets, &QPushButton::clicked, this, [this] { stockAndFundChangeAction(2); });

    // The stock tab: the own fund's chart, the stock pie, the two amounts, the keys and the list.
    // The stock tab: the own fund's block with the two amounts and the keys under the pie.
    label(m_stockView, QRect(15, PieTop + PieHeight, 60, 24), 13, investor::colors::rowCaption)->setText(QStringLiteral("股票市值"));
    // The amounts and keys are placed from PieTop + PieHeight, the lower edge of the pie, and so
    // move along if either constant changes.
    m_lbGpsz = label(m_stockView, QRect(75, PieTop + PieHeight, 90, 24), 13, investor::colors::rowTitle);
    m_lbGpsz->setObjectName(QStringLiteral("lbGpsz"));
    label(m_stockView, QRect(165, PieTop + PieHeight, 60, 24), 13, investor::colors::rowCaption)->setText(QStringLiteral("现金余额"));
    m_lbXjye = label(m_stockView, QRect(225, PieTop + PieHeight, 90, 24), 13, investor::colors::rowTitle);
    m_lbXjye->setObjectName(QStringLiteral("lbXjye"));
    m_btnTrading = textButton(m_stockView, QRect(10, PieTop + PieHeight + 28, 145, 36), QStringLiteral("买卖股票"));
    m_btnTrading->setObjectName(QStringLiteral("btnTrading"));
    m_btnOperational = textButton(m_stockView, QRect(165, PieTop + PieHeight + 28, 145, 36), QStringLiteral("操作记录"));
    m_btnOperational->setObjectName(QStringLiteral("btnOperational"));
    connect(m_btnTrading, &QPushButton::clicked, this, [this] { tradingStockAction(); });
    connect(m_btnOperational, &QPushButton::clicked, this, [this] { operationalAction(); });
    connect(m_btnHoldFund, &QPushButton::clicked, this, [this] { holdMyFundAction(); });

    // The fund tab: the fund pie, the two amounts, the list of friends' funds held and the key to
    // buy into more.
    m_fundView = new QWidget(content);
    m_fundView->setObjectName(QStringLiteral("fundView"));
    // Waits hidden one screen width to the right, the side from which a change to the fund tab
    // slides it in. The height of 400 is a starting value; setFundViewFram only adds the growth of
    // the list to it.
    m_fundView->setGeometry(ScreenWidth, TabTop, ScreenWidth, 400);
    m_fundView->hide();
    m_fundPieChart = makePie(m_fundView, QRect(0, 0, ScreenWidth, PieHeight));
    m_fundPieChart->setObjectName(QStringLiteral("fundPie"));
    label(m_fundView, QRect(15, PieHeight, 60, 24), 13, investor::colors::rowCaption)->setText(QStringLiteral("基金市值"));
    m_lbJjsz = label(m_fundView, QRect(75, PieHeight, 90, 24), 13, investor::colors::rowTitle);
    m_lbJjsz->setObjectName(QStringLiteral("lbJjsz"));
    label(m_fundView, QRect(165, PieHeight, 60, 24), 13, investor::colors::rowCaption)->setText(QStringLiteral("基金余额"));
    m_lbJjye = label(m_fundView, QRect(225, PieHeight, 90, 24), 13, investor::colors::rowTitle);
    m_lbJjye->setObjectName(QStringLiteral("lbJjye"));
    m_lbNameFund = label(m_fundView, QRect(15, PieHeight + 30, 290, 24), 14, investor::colors::rowTitle);
    m_lbNameFund->setObjectName(QStringLiteral("lbNameFund"));
    const int fundListTop = PieHeight + 58;
    m_tvFund = new ui::TableView(m_fundView);
    m_tvFund->setObjectName(QStringLiteral("tvFund"));
    // Starts at height 0, matching the empty fund list. setFundViewFram reckons the growth from
    // the present height, so a different start here would make the view around it too short or too
    // tall.
    m_tvFund->setGeometry(0, fundListTop, ScreenWidth, 0);
    // The table is made as tall as all its rows and the scroll view around it does the scrolling;
    // a table scrolling by itself would compete with it.
    m_tvFund->setScrollEnabled(false);
    m_tvFund->setDataSource(this);
    m_tvFund->setDelegate(this);
    m_addFundView = new QWidget(m_fundView);
    m_addFundView->setObjectName(QStringLiteral("addFundView"));
    // Same top as the list while that is empty; setFundViewFram moves it down to stay below the
    // last row.
    m_addFundView->setGeometry(0, fundListTop, ScreenWidth, 50);
    m_btnAddFund = textButton(m_addFundView, QRect(10, 7, 300, 36), QStringLiteral("投资好友的基金"));
    m_btnAddFund->setObjectName(QStringLiteral("btnAddFund"));
    connect(m_btnAddFund, &QPushButton::clicked, this, [this] { addFundAction(); });
}

void MyAccountViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // Once the screen has been shown the rest is skipped. A second pass would put another pair of
    // swipe recognizers on the scroll view.
    if (m_isShow)
        return;
    // The keys darken while pressed (their style sheets); the stock tab is marked.
    m_ivStockAssets->setPixmap(picture(QStringLiteral("main_tag"), QSize(160, 4)));
    ui::setTextColor(m_btnStockAssets, investor::colors::tabOn);
    // The colour is changed by replacing its text inside the style sheet, which works only while
    // the sheet holds exactly that text. Here buttonText becomes tabOn for the marked key and
    // tabOff for the other; later tab changes look for those two and swap them.
    m_btnStockAssets->setStyleSheet(m_btnStockAssets->styleSheet().replace(
        ui::colors::css(investor::colors::buttonText), ui::colors::css(investor::colors::tabOn)));
    m_btnFundAssets->setStyleSheet(m_btnFundAssets->styleSheet().replace(
        ui::colors::css(investor::colors::buttonText), ui::colors::css(investor::colors::tabOff)));

    setUpFundBlock(16);

    auto *right = new ui::SwipeGestureRecognizer(this);
    right->setDirection(ui::SwipeGestureRecognizer::Right);
    // Acts only when the gesture has ended, so one swipe asks for one tab change.
    right->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Ended)
            handleSwipeFrom(true);
    });
    right->addTo(m_svAccount);
    auto *left = new ui::SwipeGestureRecognizer(this);
    left->setDirection(ui::SwipeGestureRecognizer::Left);
    left->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Ended)
            handleSwipeFrom(false);
    });
    left->addTo(m_svAccount);

    QMXCache &cache = QMXCache::shareQMXCache();
    // The flag works once: it is removed right after the welcome picture is shown, so the next
    // visit goes without it.
    if (QMXBaseParserJson::boolValue(cache.getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage))) {
        showWelcomeImageWithType(0);
        cache.removeParamFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage);
    }
    removeModelDictionaryFromParamDictionary(kAccountMsgParams);
}

void MyAccountViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    const QString id = ownUserId();
    if (!m_isShow) {
        m_netValueDefaultFrame = m_netValueView->geometry();
        showProgressDefaultText();
        m_lbMyFundTitle->setText(QStringLiteral("%1基金净值走势图").arg(userName()));
        m_lbNameFund->setText(QStringLiteral("%1基金持股一览").arg(userName()));
        // Cleared before the requests go out, because the reply handlers set them: viewMainFinish
        // and viewMainFalid both set the first one again.
        m_viewMainFinish = false;
        m_fundListFinish = false;
        // Replies can outlive the screen; the callbacks then find a null QPointer and do nothing.
        QPointer<MyAccountViewController> self(this);
        ComponentsNetWorkManage::shareSingleNetWork()->viewMain(
            this, id, [self](const QVariant &r) { if (self) self->viewMainFinish(r); },
            [self](const QMXHttpError &) { if (self) self->viewMainFalid(); });
        ComponentsNetWorkManage::shareSingleNetWork()->getFundValueList(
            this, id, [self](const QVariant &r) { if (self) self->fundListFinish(r); },
            [self](const QMXHttpError &) { if (self) self->fundListFalid(); });
        // Marks the first appearance as done without waiting for either reply, so the net value
        // list is requested only once even if that request fails.
        m_isShow = true;
        return;
    }
    // Later appearances refresh the account alone. The reply takes the same way through
    // viewMainFinish, which also starts the timer again after viewWillDisappear has closed it.
    QPointer<MyAccountViewController> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->getAllWithMe(
        this, id, [self](const QVariant &r) { if (self) self->viewMainFinish(r); },
        [self](const QMXHttpError &) { if (self) self->viewMainFalid(); });
}

void MyAccountViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // No quotes are polled while another screen is in front.
    closeTimer();
}

void MyAccountViewController::goBack()
{
    // Leaving the account clears the game's whole dictionary, not just the entries this screen has
    // put there.
    investorgame::removeAll();
    QMXBaseViewController::goBack();
}

// ---- the account reply ----------------------------------------------------------------------

void MyAccountViewController::viewMainFinish(const QVariant &reply)
{
    // Anything but an object is no account at all: showing it as one would show a player without
    // assets, so the screen keeps what it shows.
    if (reply.typeId() != QMetaType::QVariantMap) {
        // Takes the way of a failed request: the progress display goes and the request counts as
        // finished, but the cache stays untouched and no timer is started.
        viewMainFalid();
        return;
    }
    const QVariantMap json = reply.toMap();
    InvestorCache &cache = InvestorCache::getInvestorCache();
    // Both accounts go into the cache before anything is worked out, because rebuildStockSlices
    // reads cash and frozen cash from there and not from the reply.
    cache.setStockAccount(m_accountParser.parser(QMXBaseParserJson::dictionaryParser(json, QStringLiteral("myAccount"))));
    cache.setFundAccount(m_accountParser.parser(QMXBaseParserJson::dictionaryParser(json, QStringLiteral("myFund"))));
    const auto stock = cache.stockAccount();
    const auto fund = cache.fundAccount();
    // The stock side is shown in whole yuan and the fund side with two decimals: 1234.56 reads
    // 1235元 here and 1234.56元 on the next line.
    m_lbXjye->setText(QString::asprintf("%.0f元", stock->cash));
    m_lbJjye->setText(QString::asprintf("%.2f元", fund->cash));

    cache.rebuildStocks(QMXBaseParserJson::arrayParser(json, QStringLiteral("stockList")), m_stockListParser);
    // Must follow the rebuild of the cached list. It sets m_gpzc, which showTotals needs further
    // down.
    rebuildStockSlices();

    m_fundArray.clear();
    const QVariantList holdings = QMXBaseParserJson::arrayParser(json, QStringLiteral("friendFundList"));
    // With no holdings the cash slice is alone in the pie and there is nothing to separate.
    m_fundPieChart->showSeparator = !holdings.isEmpty();
    m_fundComponentsArray.clear();
    auto cashSlice = PCPieComponent::pieComponentWithTitle(kFundCashTitle, float(fund->cash));
    // The first colour goes to the cash slice; the funds start with the second.
    cashSlice->colour = m_fundPieChart->colorArray.at(0);
    m_fundComponentsArray << cashSlice;
    double held = 0;
    for (int i = 0; i < holdings.size(); ++i) {
        const auto f = m_userFundParser.parser(holdings.at(i).toMap());
        // The holdings value counts what waits to be subscribed in a fund; the fund's slice is what
        // is held in it, and the pie's shares are shares of its own slices.
        held += f->holdCash + f->freezeCash;
        m_fundArray << f;
        auto slice = PCPieComponent::pieComponentWithTitle(f->name, float(f->holdCash));
        // The index wraps round when there are more funds than colours. With five colours the
        // funds 0 to 3 take colours 1 to 4, and fund 4 gets colour 0 again, the one used for cash.
        // The colour list must not be empty, as the remainder by zero is undefined.
        slice->colour = m_fundPieChart->colorArray.at((i + 1) % m_fundPieChart->colorArray.size());
        m_fundComponentsArray << slice;
    }
    // For example, funds with holdCash 100 and 50 and freezeCash 10 and 0 make held 160. With 40
    // cash and 5 frozen in the fund account, m_jjzc is 205, while the slices are 40, 100 and 50.
    m_jjzc = held + fund->cash + fund->freezeCash;
    m_lbJjsz->setText(QString::asprintf("%.2f元", held));
    // Needs m_gpzc from rebuildStockSlices and m_jjzc from just above; called any earlier it would
    // show a sum from the reply before.
    showTotals();
    m_fundPieChart->components = m_fundComponentsArray;
    m_fundPieChart->update();
    // The list takes its full height first, so that every row has its place when it is laid out.
    setFundViewFram();
    m_tvFund->reloadData();

    m_viewMainFinish = true;
    // The quotes are asked for by the codes in the cache, so the timer waits until an account
    // reply has filled it.
    startTimer();
    dismissProgress();
}

void MyAccountViewController::rebuildStockSlices()
{
    // Serves both the account reply and the quote replies: it works out everything on the stock
    // tab from the cache as it stands, and leaves the three totals to the caller.
    InvestorCache &cache = InvestorCache::getInvestorCache();
    const auto stock = cache.stockAccount();
    // Without an account in the cache, cash and frozen cash count as 0 and only the positions make
    // up the value.
    const double cash = stock ? stock->cash : 0;
    const double frozen = stock ? stock->freezeCash : 0;
    const double market = showPositionSlices(m_stockComponentsArray, cash, cache.stockArray());
    // Frozen cash belongs to the stock assets but is not handed to the pie. With 1000 cash, 200
    // frozen and positions worth 3000, m_gpzc is 4200 and the market value label reads 3000元.
    m_gpzc = market + cash + frozen;
    m_lbGpsz->setText(QString::asprintf("%.0f元", market));
    // Laid out before the reload for the same reason as the fund list: the rows need the full
    // height to find their places.
    setStockViewFram();
    m_tvStock->reloadData();
}

void MyAccountViewController::showTotals()
{
    // Works only from the two stored sums, so a quote reply can refresh all three labels without
    // touching the fund side. Despite its name, formatDateForDouble is given amounts here.
    m_stockAssets->setText(CommonUtil::formatDateForDouble(m_gpzc));
    m_fundAssets->setText(CommonUtil::formatDateForDouble(m_jjzc));
    m_totalAssets->setText(CommonUtil::formatDateForDouble(m_jjzc + m_gpzc));
}

void MyAccountViewController::viewMainFalid()
{
    // Says that the request is over, not that it went well. The figures on the screen stay as they
    // were.
    m_viewMainFinish = true;
    dismissProgress();
}

// ---- the quote polling ------------------------------------------------------------------------


void MyAccountViewController::sendStockHttp()
{
    // One request asks for all cached stocks together, and stockHttpFinish picks the answers apart
    // by each stock's sfdm. If it fails, the last prices stay.
    QPointer<MyAccountViewController> self(this);
    NetWorkManage::shareSingleNetWork()->getFullcodes(
        this, InvestorCache::getInvestorCache().allStockString(),
        [self](const QVariant &r) { if (self) self->stockHttpFinish(r); },
        [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
}

void MyAccountViewController::stockHttpFinish(const QVariant &reply)
{
    InvestorCache &cache = InvestorCache::getInvestorCache();
    // The entries are shared pointers into the cache, so setting a price here changes what the
    // rows and slices read; the list itself is not rebuilt.
    for (const auto &s : cache.stockArray()) {
        if (QMXBaseParserJson::jsonHasKey(reply, s->sfdm)) {
            const StockRateAndAmt quote = m_amtParser.parser(QMXBaseParserJson::dictionaryParser(reply, s->sfdm));
            s->zjcj = quote.zjcj;
            s->rate = quote.rate;
        } else {
            // Not in the reply: valued at the previous close until a later reply has it.
            s->zjcj = 0;
        }
    }
    // Runs after the loop, once every stock has its new price, and before showTotals, which shows
    // the m_gpzc worked out here. The fund side keeps its last value, as quotes do not touch it.
    rebuildStockSlices();
    showTotals();
    const bool running = QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun"));
    if (RootController *root = getRootController())
        root->setIsRun(running);
    // Once "isRun" is not true, polling ends. It starts again with the next account reply, at a
    // later appearance of the screen.
    if (!running)
        closeTimer();
}

// ---- layout and tabs --------------------------------------------------------------------------

void MyAccountViewController::setStockViewFram()
{
    layoutPositions(int(InvestorCache::getInvestorCache().stockArray().size()));
    // Only the tab in front may set the common content height. A quote reply that comes while the
    // funds are showing still lays out the stock view, and afterChange sets the height on the way
    // back.
    if (!m_isInMyFundView)
        m_svAccount->setContentSize(QSizeF(0, TabTop + m_stockView->height()));
}

void MyAccountViewController::setFundViewFram()
{
    const int height = int(m_fundArray.size()) * FundRowHeight;
    // The change since the last layout: one row height when a fund is added, minus two when three
    // funds become one. It has to be taken before the table is resized, or it would be 0 and the
    // view around the table would never grow.
    const int grow = height - m_tvFund->height();
    m_tvFund->resize(ScreenWidth, height);
    m_fundView->resize(ScreenWidth, m_fundView->height() + grow);
    // Keeps the add key directly below the last row.
    m_addFundView->move(0, m_tvFund->y() + height);
    if (m_isInMyFundView)
        m_svAccount->setContentSize(QSizeF(0, TabTop + m_fundView->height()));
}

void MyAccountViewController::stockAndFundChangeAction(int tag)
{
    const bool toStock = tag == 1;
    if (toStock == !m_isInMyFundView)
        return; // that tab is shown already
    QWidget *in = toStock ? m_stockView : m_fundView;
    QWidget *out = toStock ? m_fundView : m_stockView;
    (toStock ? m_ivFundAssets : m_ivStockAssets)->clear();
    (toStock ? m_ivStockAssets : m_ivFundAssets)->setPixmap(picture(QStringLiteral("main_tag"), QSize(160, 4)));
    QPushButton *on = toStock ? m_btnStockAssets : m_btnFundAssets;
    QPushButton *off = toStock ? m_btnFundAssets : m_btnStockAssets;
    // Each key's sheet holds one of the two tab colours, set first in viewDidLoad, so the pair of
    // replacements swaps which key looks chosen.
    on->setStyleSheet(on->styleSheet().replace(ui::colors::css(investor::colors::tabOff), ui::colors::css(investor::colors::tabOn)));
    off->setStyleSheet(off->styleSheet().replace(ui::colors::css(investor::colors::tabOn), ui::colors::css(investor::colors::tabOff)));
    // Placed just off the side it enters from before the slide begins: the stock tab comes from
    // the left, the fund tab from the right, and the outgoing view leaves on the opposite side.
    ui::setFrame(in, QRect(toStock ? -ScreenWidth : ScreenWidth, TabTop, ScreenWidth, in->height()));
    in->show();
    in->raise();
    // Changed before the slide is over, so a reply arriving meanwhile sets the content height for
    // the tab coming in.
    m_isInMyFundView = !toStock;
    // The key of the tab being left stays off until afterChange, so the change cannot be turned
    // round halfway. The other key needs no lock, as a tap on it ends at the check above.
    off->setEnabled(false);
    ui::animate(0.25, [in, out, toStock] {
        ui::setFrame(in, QRect(0, TabTop, ScreenWidth, in->height()));
        ui::setFrame(out, QRect(toStock ? ScreenWidth : -ScreenWidth, TabTop, ScreenWidth, out->height()));
    });
    QPointer<MyAccountViewController> self(this);
    // The slide lasts 0.25 seconds and this waits 0.3, so the outgoing view is hidden only when it
    // has left the screen.
    GameClock::shared().singleShot(0.3, [self, toStock] {
        if (self)
            self->afterChange(toStock);
    });
}

void MyAccountViewController::afterChange(bool toStock)
{
    // Ends a tab change: hides the view that slid out, frees its key and gives the scroll view the
    // height of the tab now in front, which may have changed while it was hidden.
    if (toStock) {
        m_fundView->hide();
        m_btnFundAssets->setEnabled(true);
        setStockViewFram();
    } else {
        m_stockView->hide();
        m_btnStockAssets->setEnabled(true);
        setFundViewFram();
    }
}

void MyAccountViewController::handleSwipeFrom(bool toRight)
{
    // A swipe to the right brings in the stock tab, one to the left the fund tab. Swipes do not
    // pass through the key, so its lock during a slide has to be checked here.
    QPushButton *button = toRight ? m_btnStockAssets : m_btnFundAssets;
    if (button->isEnabled())
        stockAndFundChangeAction(toRight ? 1 : 2);
}

// ---- keys and rows ----------------------------------------------------------------------------

void MyAccountViewController::tradingStockAction()
{
    pageToOrBackWithName(QStringLiteral("TradingStockViewController"));
}

void MyAccountViewController::addFundAction()
{
    pageToOrBackWithName(QStringLiteral("ListOfFundViewController"));
}

void MyAccountViewController::holdMyFundAction()
{
    // Both entries are put before the page change, so they are in the dictionary when the next
    // screen is made.
    investorgame::put(investorgame::FUserId, ownUserId());
    investorgame::put(investorgame::UserName, userName());
    pageToOrBackWithName(QStringLiteral("HoldFundListViewController"));
}

void MyAccountViewController::operationalAction()
{
    // Only the user is put here. A tap on a stock row opens the same screen with that stock's
    // Fullcode as well.
    investorgame::put(investorgame::FUserId, ownUserId());
    pageToOrBackWithName(QStringLiteral("OperationalRecordsViewController"));
}

int MyAccountViewController::numberOfRowsInSection(ui::TableView *tableView, int)
{
    // Both tables use this screen as data source and are told apart by their pointer; whatever is
    // not the stock table counts as the fund table.
    if (tableView == m_tvStock)
        return int(InvestorCache::getInvestorCache().stockArray().size());
    return int(m_fundArray.size());
}

qreal MyAccountViewController::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &)
{
    return tableView == m_tvStock ? StockRowHeight : FundRowHeight;
}

ui::TableViewCell *MyAccountViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (tableView == m_tvStock) {
        const auto &stocks = InvestorCache::getInvestorCache().stockArray();
        // A row outside the cached list gets a cell for an empty position with 0 shares, so the
        // table always has a cell to show.
        if (indexPath.row < 0 || indexPath.row >= stocks.size())
            return positionCell(tableView, StockList(), 0);
        const StockList &s = *stocks.at(indexPath.row);
        return positionCell(tableView, s, investorpositions::shares(s));
    }
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kFundCell);
    if (!cell)
        cell = new FriendFundCell;
    if (indexPath.row < 0 || indexPath.row >= m_fundArray.size())
        return cell;
    const UserFund &f = *m_fundArray.at(indexPath.row);
    if (auto *head = qobject_cast<QMXHeadView *>(ui::viewWithTag(cell->contentView(), 1)))
        head->showImageViewWithUserInfo(&f, true);
    tagged(cell, 2)->setText(QStringLiteral("%1基金").arg(f.name));
    // Shows holdCash, the same figure as the fund's slice. The frozen part counts in the fund
    // market value but is not told here.
    tagged(cell, 3)->setText(QStringLiteral("我持有%1元").arg(CommonUtil::formatDateForDouble(f.holdCash)));
    QLabel *losses = tagged(cell, 4);
    losses->setText(QString::asprintf("%.2f", f.losses));
    // Set at every fill, because a reused cell still has the colour of the fund it showed before.
    ui::setTextColor(losses, getRateColor(f.losses));
    QLabel *rate = tagged(cell, 5);
    // The rate is in per cent already: 3.5 reads 3.50%, with no multiplication by 100.
    rate->setText(QString::asprintf("%.2f%%", f.rate));
    ui::setTextColor(rate, getRateColor(f.rate));
    return cell;
}

void MyAccountViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (tableView == m_tvStock) {
        const auto &stocks = InvestorCache::getInvestorCache().stockArray();
        if (indexPath.row < 0 || indexPath.row >= stocks.size())
            return;
        // The code and the user are put together, so the records screen finds both the stock and
        // whose records are meant.
        investorgame::put(investorgame::Fullcode, stocks.at(indexPath.row)->fullcode);
        investorgame::put(investorgame::FUserId, ownUserId());
        pageToOrBackWithName(QStringLiteral("OperationalRecordsViewController"));
        return;
    }
    // The list may have been replaced by a newer reply, so the row is checked again before it is
    // used.
    if (indexPath.row < 0 || indexPath.row >= m_fundArray.size())
        return;
    investorgame::putFriendFund(m_fundArray.at(indexPath.row));
    pageToOrBackWithName(QStringLiteral("FriendFundViewController"));
}

// ---- the game menu ----------------------------------------------------------------------------

QString MyAccountViewController::shareDescription() const
{
    // The amount is taken from the label, so the shared text gives the very figure the player
    // sees.
    return QStringLiteral("我正在“溪石港”app上玩") + GameText.arg(m_totalAssets->text())
           + QStringLiteral("快去下载一个“溪石港”app（全免费）加我好友一起玩，互相投资对方的基金吧！ [握手]");
}

void MyAccountViewController::WBShareBtnMenuOnClick(int row)
{
    // Rows 0 to 2 open the game's own screens. From row 3 on the number is passed to the sharing
    // code less 3, so row 4 arrives there as 1. Adding a game row means changing that subtraction
    // too.
    switch (row) {
    case 0:
        pageToOrBackWithName(QStringLiteral("TopOfFriendFund"));
        break;
    case 1:
        investorgame::put(investorgame::FUserId, ownUserId());
        pageToOrBackWithName(QStringLiteral("CommentViewController"));
        break;
    case 2:
        pageToOrBackWithName(QStringLiteral("DiscussListViewController"));
        break;
    default:
        // The sharing rows follow the game's three.
        investorshare::share(this, *m_shareToWeibo, row - 3, GameText.arg(m_totalAssets->text()), shareDescription());
        break;
    }
}
