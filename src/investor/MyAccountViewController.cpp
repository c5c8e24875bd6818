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

const QString kStockCell = QStringLiteral("MyAccountCell");
const QString kFundCell = QStringLiteral("FriendFundCell");
const QString kMsgParams = QStringLiteral("msg_params");
const QString kCashTitle = QStringLiteral("现金余额");
const QString kFundCashTitle = QStringLiteral("基金余额");
const QString kWaitClose = QStringLiteral("等待收盘");
constexpr int kScreenWidth = 320;
constexpr int kChartTop = 34;
constexpr int kChartHeight = 170;
constexpr int kPieTop = 230;
constexpr int kPieHeight = 220;

QLabel *label(QWidget *parent, const QRect &frame, double size, const QColor &colour,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    l->setAlignment(align);
    l->setTextFormat(Qt::PlainText);
    ui::setTextColor(l, colour);
    return l;
}

QPushButton *textButton(QWidget *parent, const QRect &frame, const QString &title)
{
    auto *b = new QPushButton(title, parent);
    b->setGeometry(frame);
    b->setFont(ui::systemFont(14));
    b->setCursor(Qt::PointingHandCursor);
    // A clear key that darkens while pressed.
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;}"
                                    "QPushButton:pressed{background:%2;}")
                         .arg(ui::colors::css(investor::colors::buttonText), ui::colors::css(investor::colors::buttonPressed)));
    return b;
}

PCPieChart *makePie(QWidget *parent, const QRect &frame)
{
    auto *pie = new PCPieChart(parent);
    pie->setGeometry(frame);
    pie->diameter = 180;
    pie->titleFont = ui::systemFont(12);
    pie->percentageFont = ui::systemFont(12);
    pie->sameColorLabel = true;
    pie->margin = 0;
    return pie;
}

// The bundle's picture, or, where the bundle has none, the same thing drawn: a grey chevron for
// "cell_more", a bar in the chosen tab's colour for "main_tag".
QPixmap picture(const QString &name, QSize size)
{
    if (platform::Bundle::hasImage(name))
        return platform::Bundle::image(name, size);
    QPixmap pixmap(size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("cell_more")) {
        p.setPen(QPen(investor::colors::rowCaption, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(1.5, 1.5), QPointF(size.width() - 1.5, size.height() / 2.0),
                                  QPointF(1.5, size.height() - 1.5)}));
    } else {
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), investor::colors::tabOn);
    }
    return pixmap;
}

QLabel *moreArrow()
{
    auto *more = new QLabel;
    more->setObjectName(QStringLiteral("cell_more"));
    more->setPixmap(picture(QStringLiteral("cell_more"), QSize(8, 13)));
    more->resize(8, 13);
    return more;
}

// A held stock's row: name (1), shares (2), code (7), profit rate (4) and profit (8).
class MyAccountCell : public ui::TableViewCell {
public:
    MyAccountCell() : ui::TableViewCell(Style::Default, kStockCell)
    {
        setAccessoryView(moreArrow());
        QWidget *c = contentView();
        auto add = [c](int tag, const QRect &frame, double size, const QColor &colour, Qt::Alignment align) {
            QLabel *l = label(c, frame, size, colour, align);
            ui::setTag(l, tag);
            l->setObjectName(QStringLiteral("tag%1").arg(tag));
        };
        add(1, QRect(15, 10, 110, 22), 16, investor::colors::rowTitle, Qt::AlignLeft | Qt::AlignVCenter);
        add(7, QRect(15, 34, 110, 20), 12, investor::colors::rowCaption, Qt::AlignLeft | Qt::AlignVCenter);
        add(2, QRect(120, 10, 80, 44), 13, investor::colors::rowCaption, Qt::AlignLeft | Qt::AlignVCenter);
        add(4, QRect(195, 10, 90, 22), 15, investor::colors::flat, Qt::AlignRight | Qt::AlignVCenter);
        add(8, QRect(195, 34, 90, 20), 13, investor::colors::flat, Qt::AlignRight | Qt::AlignVCenter);
    }
};

// A friend's fund the player holds: avatar (1), fund name (2), holding (3), profit (4), rate (5).
class FriendFundCell : public ui::TableViewCell {
public:
    FriendFundCell() : ui::TableViewCell(Style::Default, kFundCell)
    {
        setAccessoryView(moreArrow());
        QWidget *c = contentView();
        auto *head = new QMXHeadView(QRect(12, 17, 60, 60), c);
        ui::setTag(head, 1);
        head->setObjectName(QStringLiteral("tag1"));
        auto add = [c](int tag, const QRect &frame, double size, const QColor &colour, Qt::Alignment align) {
            QLabel *l = label(c, frame, size, colour, align);
            ui::setTag(l, tag);
            l->setObjectName(QStringLiteral("tag%1").arg(tag));
        };
        add(2, QRect(84, 12, 200, 22), 16, investor::colors::rowTitle, Qt::AlignLeft | Qt::AlignVCenter);
        add(3, QRect(84, 38, 200, 20), 13, investor::colors::rowCaption, Qt::AlignLeft | Qt::AlignVCenter);
        add(4, QRect(84, 62, 100, 20), 13, investor::colors::flat, Qt::AlignLeft | Qt::AlignVCenter);
        add(5, QRect(184, 62, 100, 20), 13, investor::colors::flat, Qt::AlignRight | Qt::AlignVCenter);
    }
};

QLabel *tagged(ui::TableViewCell *cell, int tag)
{
    return qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), tag));
}

} // namespace

MyAccountViewController::MyAccountViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    buildViews();
}

MyAccountViewController::~MyAccountViewController()
{
    closeTimer();
    // A turned chart lives on the screen itself, which frees it.
}

QString MyAccountViewController::ownUserId() const
{
    const QMXUser *u = user();
    return u ? u->userId : QString();
}

QString MyAccountViewController::userName() const
{
    const QMXUser *u = user();
    return u ? u->name : QString();
}

void MyAccountViewController::buildViews()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);

    // The title bar: back, the game's name, the share key with the game's menu.
    const InvestorTitleBar titleBar = InvestorTitleBar::create(this, QStringLiteral("投资达人"));
    QWidget *bar = titleBar.bar;
    connect(titleBar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_shareBtn = new WBShareButton(bar);
    m_shareBtn->setObjectName(QStringLiteral("shareBtn"));
    m_shareBtn->setGeometry(InvestorTitleBar::rightKeyFrame());
    m_shareBtn->setText(QStringLiteral("菜单"));
    m_shareBtn->setFont(ui::systemFont(15));
    m_shareBtn->setFlat(true);
    m_shareBtn->setStyleSheet(QStringLiteral("QPushButton{color:white;background:transparent;border:none;}"
                                             "QPushButton:pressed{color:%1;}")
                                  .arg(ui::colors::css(investor::colors::tabOn)));

    m_svAccount = new ui::ScrollView(this);
    m_svAccount->setObjectName(QStringLiteral("svAccount"));
    m_svAccount->setGeometry(0, ui::metrics::titleBarHeight, kScreenWidth, 568 - ui::metrics::titleBarHeight);
    QWidget *content = m_svAccount->contentView();

    // The three totals and the tab keys.
    auto *head = new QWidget(content);
    head->setGeometry(0, 0, kScreenWidth, TabTop);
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
    m_ivStockAssets = new QLabel(head);
    m_ivStockAssets->setGeometry(0, 172, 160, 4);
    m_ivFundAssets = new QLabel(head);
    m_ivFundAssets->setGeometry(160, 172, 160, 4);
    connect(m_btnStockAssets, &QPushButton::clicked, this, [this] { stockAndFundChangeAction(1); });
    connect(m_btnFundAssets, &QPushButton::clicked, this, [this] { stockAndFundChangeAction(2); });

    // The stock tab: the own fund's chart, the stock pie, the two amounts, the keys and the list.
    m_stockView = new QWidget(content);
    m_stockView->setObjectName(QStringLiteral("stockView"));
    m_stockView->setGeometry(0, TabTop, kScreenWidth, 600);
    m_lbMyFundTitle = label(m_stockView, QRect(10, 6, 170, 24), 14, investor::colors::rowTitle);
    m_lbMyFundTitle->setObjectName(QStringLiteral("lbMyFundTitle"));
    m_lbJjjz = label(m_stockView, QRect(180, 6, 65, 24), 13, investor::colors::rowTitle, Qt::AlignRight | Qt::AlignVCenter);
    m_lbJjjz->setObjectName(QStringLiteral("lbJjjz"));
    m_lbJjdrzf = label(m_stockView, QRect(248, 6, 66, 24), 13, investor::colors::flat, Qt::AlignRight | Qt::AlignVCenter);
    m_lbJjdrzf->setObjectName(QStringLiteral("lbJjdrzf"));
    m_netValueView = new DrawNetValue(m_stockView);
    m_netValueView->setObjectName(QStringLiteral("netValueView"));
    m_netValueView->setFrame(QRect(10, kChartTop, 300, kChartHeight));
    m_pieChart = makePie(m_stockView, QRect(0, kPieTop, kScreenWidth, kPieHeight));
    m_pieChart->setObjectName(QStringLiteral("stockPie"));
    label(m_stockView, QRect(15, kPieTop + kPieHeight, 60, 24), 13, investor::colors::rowCaption)->setText(QStringLiteral("股票市值"));
    m_lbGpsz = label(m_stockView, QRect(75, kPieTop + kPieHeight, 90, 24), 13, investor::colors::rowTitle);
    m_lbGpsz->setObjectName(QStringLiteral("lbGpsz"));
    label(m_stockView, QRect(165, kPieTop + kPieHeight, 60, 24), 13, investor::colors::rowCaption)->setText(QStringLiteral("现金余额"));
    m_lbXjye = label(m_stockView, QRect(225, kPieTop + kPieHeight, 90, 24), 13, investor::colors::rowTitle);
    m_lbXjye->setObjectName(QStringLiteral("lbXjye"));
    m_btnTrading = textButton(m_stockView, QRect(10, kPieTop + kPieHeight + 28, 145, 36), QStringLiteral("买卖股票"));
    m_btnTrading->setObjectName(QStringLiteral("btnTrading"));
    m_btnOperational = textButton(m_stockView, QRect(165, kPieTop + kPieHeight + 28, 145, 36), QStringLiteral("操作记录"));
    m_btnOperational->setObjectName(QStringLiteral("btnOperational"));
    connect(m_btnTrading, &QPushButton::clicked, this, [this] { tradingStockAction(); });
    connect(m_btnOperational, &QPushButton::clicked, this, [this] { operationalAction(); });
    const int stockListTop = kPieTop + kPieHeight + 70;
    m_tvStock = new ui::TableView(m_stockView);
    m_tvStock->setObjectName(QStringLiteral("tvStock"));
    m_tvStock->setGeometry(0, stockListTop, kScreenWidth, 0);
    m_tvStock->setScrollEnabled(false);
    m_tvStock->setDataSource(this);
    m_tvStock->setDelegate(this);
    m_stockBottomView = new QWidget(m_stockView);
    m_stockBottomView->setObjectName(QStringLiteral("stockBottomView"));
    m_stockBottomView->setGeometry(0, stockListTop, kScreenWidth, 50);
    m_btnHoldFund = textButton(m_stockBottomView, QRect(10, 7, 300, 36), QStringLiteral("谁持有我的基金"));
    m_btnHoldFund->setObjectName(QStringLiteral("btnHoldFund"));
    connect(m_btnHoldFund, &QPushButton::clicked, this, [this] { holdMyFundAction(); });

    // The fund tab: the fund pie, the two amounts, the list of friends' funds held and the key to
    // buy into more.
    m_fundView = new QWidget(content);
    m_fundView->setObjectName(QStringLiteral("fundView"));
    m_fundView->setGeometry(kScreenWidth, TabTop, kScreenWidth, 400);
    m_fundView->hide();
    m_fundPieChart = makePie(m_fundView, QRect(0, 0, kScreenWidth, kPieHeight));
    m_fundPieChart->setObjectName(QStringLiteral("fundPie"));
    label(m_fundView, QRect(15, kPieHeight, 60, 24), 13, investor::colors::rowCaption)->setText(QStringLiteral("基金市值"));
    m_lbJjsz = label(m_fundView, QRect(75, kPieHeight, 90, 24), 13, investor::colors::rowTitle);
    m_lbJjsz->setObjectName(QStringLiteral("lbJjsz"));
    label(m_fundView, QRect(165, kPieHeight, 60, 24), 13, investor::colors::rowCaption)->setText(QStringLiteral("基金余额"));
    m_lbJjye = label(m_fundView, QRect(225, kPieHeight, 90, 24), 13, investor::colors::rowTitle);
    m_lbJjye->setObjectName(QStringLiteral("lbJjye"));
    m_lbNameFund = label(m_fundView, QRect(15, kPieHeight + 30, 290, 24), 14, investor::colors::rowTitle);
    m_lbNameFund->setObjectName(QStringLiteral("lbNameFund"));
    const int fundListTop = kPieHeight + 58;
    m_tvFund = new ui::TableView(m_fundView);
    m_tvFund->setObjectName(QStringLiteral("tvFund"));
    m_tvFund->setGeometry(0, fundListTop, kScreenWidth, 0);
    m_tvFund->setScrollEnabled(false);
    m_tvFund->setDataSource(this);
    m_tvFund->setDelegate(this);
    m_addFundView = new QWidget(m_fundView);
    m_addFundView->setObjectName(QStringLiteral("addFundView"));
    m_addFundView->setGeometry(0, fundListTop, kScreenWidth, 50);
    m_btnAddFund = textButton(m_addFundView, QRect(10, 7, 300, 36), QStringLiteral("投资好友的基金"));
    m_btnAddFund->setObjectName(QStringLiteral("btnAddFund"));
    connect(m_btnAddFund, &QPushButton::clicked, this, [this] { addFundAction(); });
}

void MyAccountViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    if (m_isShow)
        return;
    // The keys darken while pressed (their style sheets); the stock tab is marked.
    m_ivStockAssets->setPixmap(picture(QStringLiteral("main_tag"), QSize(160, 4)));
    ui::setTextColor(m_btnStockAssets, investor::colors::tabOn);
    m_btnStockAssets->setStyleSheet(m_btnStockAssets->styleSheet().replace(
        ui::colors::css(investor::colors::buttonText), ui::colors::css(investor::colors::tabOn)));
    m_btnFundAssets->setStyleSheet(m_btnFundAssets->styleSheet().replace(
        ui::colors::css(investor::colors::buttonText), ui::colors::css(investor::colors::tabOff)));

    m_shareBtn->setType(16);
    m_shareBtn->setWbsbDelegate(this);
    m_shareToWeibo = std::make_unique<ShareToWeiboOrWeixin>(this);

    auto *right = new ui::SwipeGestureRecognizer(this);
    right->setDirection(ui::SwipeGestureRecognizer::Right);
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
    if (QMXBaseParserJson::boolValue(cache.getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage))) {
        showWelcomeImageWithType(0);
        cache.removeParamFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage);
    }
    auto *tap = new ui::TapGestureRecognizer(this);
    tap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Ended)
            netValueOnClick();
    });
    tap->addTo(m_netValueView);
    removeModelDictionaryFromParamDictionary(kMsgParams);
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
        m_viewMainFinish = false;
        m_fundListFinish = false;
        QPointer<MyAccountViewController> self(this);
        ComponentsNetWorkManage::shareSingleNetWork()->viewMain(
            this, id, [self](const QVariant &r) { if (self) self->viewMainFinish(r); },
            [self](const QMXHttpError &) { if (self) self->viewMainFalid(); });
        ComponentsNetWorkManage::shareSingleNetWork()->getFundValueList(
            this, id, [self](const QVariant &r) { if (self) self->fundListFinish(r); },
            [self](const QMXHttpError &) { if (self) self->fundListFalid(); });
        m_isShow = true;
        return;
    }
    QPointer<MyAccountViewController> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->getAllWithMe(
        this, id, [self](const QVariant &r) { if (self) self->viewMainFinish(r); },
        [self](const QMXHttpError &) { if (self) self->viewMainFalid(); });
}

void MyAccountViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    closeTimer();
}

void MyAccountViewController::goBack()
{
    investorgame::removeAll();
    QMXBaseViewController::goBack();
}

void MyAccountViewController::dismissProgress()
{
    if (m_viewMainFinish && m_fundListFinish)
        QMXBaseViewController::dismissProgress();
}

bool MyAccountViewController::prefersStatusBarHidden() const
{
    return m_netValueView && m_netValueView->isBig();
}

QColor MyAccountViewController::getRateColor(double value)
{
    return investor::colors::rateColor(value);
}

// ---- the account reply ----------------------------------------------------------------------

void MyAccountViewController::viewMainFinish(const QVariant &reply)
{
    // Anything but an object is no account at all: showing it as one would show a player without
    // assets, so the screen keeps what it shows.
    if (reply.typeId() != QMetaType::QVariantMap) {
        viewMainFalid();
        return;
    }
    const QVariantMap json = reply.toMap();
    InvestorCache &cache = InvestorCache::getInvestorCache();
    cache.setStockAccount(m_accountParser.parser(QMXBaseParserJson::dictionaryParser(json, QStringLiteral("myAccount"))));
    cache.setFundAccount(m_accountParser.parser(QMXBaseParserJson::dictionaryParser(json, QStringLiteral("myFund"))));
    const auto stock = cache.stockAccount();
    const auto fund = cache.fundAccount();
    m_lbXjye->setText(QString::asprintf("%.0f元", stock->cash));
    m_lbJjye->setText(QString::asprintf("%.2f元", fund->cash));

    cache.rebuildStocks(QMXBaseParserJson::arrayParser(json, QStringLiteral("stockList")), m_stockListParser);
    rebuildStockSlices();

    m_fundArray.clear();
    const QVariantList holdings = QMXBaseParserJson::arrayParser(json, QStringLiteral("friendFundList"));
    m_fundPieChart->showSeparator = !holdings.isEmpty();
    m_fundComponentsArray.clear();
    auto cashSlice = PCPieComponent::pieComponentWithTitle(kFundCashTitle, float(fund->cash));
    cashSlice->colour = m_fundPieChart->colorArray.at(0);
    m_fundComponentsArray << cashSlice;
    double held = 0;
    for (int i = 0; i < holdings.size(); ++i) {
        const auto f = m_userFundParser.parser(holdings.at(i).toMap());
        held += f->holdCash + f->freezeCash;
        m_fundArray << f;
        auto slice = PCPieComponent::pieComponentWithTitle(f->name, float(f->holdCash));
        slice->colour = m_fundPieChart->colorArray.at((i + 1) % m_fundPieChart->colorArray.size());
        m_fundComponentsArray << slice;
    }
    m_jjzc = held + fund->cash + fund->freezeCash;
    m_lbJjsz->setText(QString::asprintf("%.2f元", held));
    showTotals();
    m_fundPieChart->components = m_fundComponentsArray;
    m_fundPieChart->update();
    m_tvFund->reloadData();
    setFundViewFram();

    m_viewMainFinish = true;
    startTimer();
    dismissProgress();
}

void MyAccountViewController::rebuildStockSlices()
{
    InvestorCache &cache = InvestorCache::getInvestorCache();
    const auto stock = cache.stockAccount();
    const double cash = stock ? stock->cash : 0;
    const double frozen = stock ? stock->freezeCash : 0;
    m_stockComponentsArray.clear();
    m_pieChart->showSeparator = !cache.stockArray().isEmpty();
    auto cashSlice = PCPieComponent::pieComponentWithTitle(kCashTitle, float(cash));
    cashSlice->colour = m_pieChart->colorArray.at(0);
    m_stockComponentsArray << cashSlice;
    for (int i = 0; i < cache.stockArray().size(); ++i) {
        StockList &s = *cache.stockArray().at(i);
        const double value = investorpositions::valuePosition(s);
        auto slice = PCPieComponent::pieComponentWithTitle(s.stockName, float(value));
        slice->colour = m_pieChart->colorArray.at((i + 1) % m_pieChart->colorArray.size());
        m_stockComponentsArray << slice;
    }
    const double market = investorpositions::marketValue(cache.stockArray());
    m_pieChart->components = m_stockComponentsArray;
    m_pieChart->update();
    m_gpzc = market + cash + frozen;
    m_lbGpsz->setText(QString::asprintf("%.0f元", market));
    setStockViewFram();
    m_tvStock->reloadData();
}

void MyAccountViewController::showTotals()
{
    m_stockAssets->setText(CommonUtil::formatDateForDouble(m_gpzc));
    m_fundAssets->setText(CommonUtil::formatDateForDouble(m_jjzc));
    m_totalAssets->setText(CommonUtil::formatDateForDouble(m_jjzc + m_gpzc));
}

void MyAccountViewController::viewMainFalid()
{
    m_viewMainFinish = true;
    dismissProgress();
}

// ---- the net-value replies --------------------------------------------------------------------

void MyAccountViewController::fundListFinish(const QVariant &reply)
{
    const QVariantMap json = reply.toMap();
    double rate = 0;
    bool viewRate = false;
    for (auto it = json.cbegin(); it != json.cend(); ++it) {
        if (it.key() == QLatin1String("fundList")) {
            m_netValueArray.clear();
            for (const QVariant &v : QMXBaseParserJson::arrayParser(json, it.key()))
                m_netValueArray << m_netValueParser.parser(v.toMap());
            std::stable_sort(m_netValueArray.begin(), m_netValueArray.end(), &NetValue::compareKeysByDes);
            if (!m_netValueView->isBig())
                m_netValueView->calculationCoordinate(m_netValueArray);
        } else if (it.key() == QLatin1String("value")) {
            // Shown as the phones read it: a single-precision number.
            const float value = float(QMXBaseParserJson::doubleValue(it.value()));
            m_lbJjjz->setText(QString::asprintf("%.3f元", double(value)));
        } else if (it.key() == QLatin1String("rate")) {
            rate = QMXBaseParserJson::doubleValue(it.value());
        } else if (it.key() == QLatin1String("viewRate")) {
            viewRate = QMXBaseParserJson::boolValue(it.value());
        }
    }
    if (viewRate) {
        m_lbJjdrzf->setText(QString::asprintf("%.2f%%", rate));
        ui::setTextColor(m_lbJjdrzf, getRateColor(rate));
    } else {
        m_lbJjdrzf->setText(kWaitClose);
        ui::setTextColor(m_lbJjdrzf, investor::colors::waiting);
    }
    m_fundListFinish = true;
    dismissProgress();
}

void MyAccountViewController::fundListFalid()
{
    m_fundListFinish = true;
    dismissProgress();
}

void MyAccountViewController::getFundValueMoreList()
{
    if (!m_netValueDetailsArray.isEmpty())
        return;
    showProgressDefaultText();
    QPointer<MyAccountViewController> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->getFundValueMoreList(
        this, ownUserId(), [self](const QVariant &r) { if (self) self->getFundValueMoreListFinish(r); },
        [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
}

void MyAccountViewController::getFundValueMoreListFinish(const QVariant &reply)
{
    QMXBaseViewController::dismissProgress();
    m_netValueDetailsArray.clear();
    for (const QVariant &v : QMXBaseParserJson::arrayParser(reply, QStringLiteral("fundList")))
        m_netValueDetailsArray << m_netValueParser.parser(v.toMap());
    std::stable_sort(m_netValueDetailsArray.begin(), m_netValueDetailsArray.end(), &NetValue::compareKeysByDes);
    if (m_netValueView->isBig())
        m_netValueView->calculationCoordinate(m_netValueDetailsArray);
}

// ---- the quote polling ------------------------------------------------------------------------


void MyAccountViewController::sendStockHttp()
{
    QPointer<MyAccountViewController> self(this);
    NetWorkManage::shareSingleNetWork()->getFullcodes(
        this, InvestorCache::getInvestorCache().allStockString(),
        [self](const QVariant &r) { if (self) self->stockHttpFinish(r); },
        [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
}

void MyAccountViewController::stockHttpFinish(const QVariant &reply)
{
    InvestorCache &cache = InvestorCache::getInvestorCache();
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
    rebuildStockSlices();
    showTotals();
    const bool running = QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun"));
    if (RootController *root = getRootController())
        root->setIsRun(running);
    if (!running)
        closeTimer();
}

// ---- layout and tabs --------------------------------------------------------------------------

void MyAccountViewController::setStockViewFram()
{
    const int rows = int(InvestorCache::getInvestorCache().stockArray().size());
    const int height = rows * StockRowHeight;
    const int grow = height - m_tvStock->height();
    m_tvStock->resize(kScreenWidth, height);
    m_stockView->resize(kScreenWidth, m_stockView->height() + grow);
    m_stockBottomView->move(0, m_tvStock->y() + height);
    if (!m_isInMyFundView)
        m_svAccount->setContentSize(QSizeF(0, TabTop + m_stockView->height()));
}

void MyAccountViewController::setFundViewFram()
{
    const int height = int(m_fundArray.size()) * FundRowHeight;
    const int grow = height - m_tvFund->height();
    m_tvFund->resize(kScreenWidth, height);
    m_fundView->resize(kScreenWidth, m_fundView->height() + grow);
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
    on->setStyleSheet(on->styleSheet().replace(ui::colors::css(investor::colors::tabOff), ui::colors::css(investor::colors::tabOn)));
    off->setStyleSheet(off->styleSheet().replace(ui::colors::css(investor::colors::tabOn), ui::colors::css(investor::colors::tabOff)));
    ui::setFrame(in, QRect(toStock ? -kScreenWidth : kScreenWidth, TabTop, kScreenWidth, in->height()));
    in->show();
    in->raise();
    m_isInMyFundView = !toStock;
    off->setEnabled(false);
    ui::animate(0.25, [in, out, toStock] {
        ui::setFrame(in, QRect(0, TabTop, kScreenWidth, in->height()));
        ui::setFrame(out, QRect(toStock ? kScreenWidth : -kScreenWidth, TabTop, kScreenWidth, out->height()));
    });
    QPointer<MyAccountViewController> self(this);
    GameClock::shared().singleShot(0.3, [self, toStock] {
        if (self)
            self->afterChange(toStock);
    });
}

void MyAccountViewController::afterChange(bool toStock)
{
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
    QPushButton *button = toRight ? m_btnStockAssets : m_btnFundAssets;
    if (button->isEnabled())
        stockAndFundChangeAction(toRight ? 1 : 2);
}

// ---- the chart, full screen and back ----------------------------------------------------------

void MyAccountViewController::setStatusBarHidden(bool hidden)
{
    if (ui::Window *window = ui::Window::mainWindow())
        window->setStatusBarHidden(hidden);
}

void MyAccountViewController::drawShortHistory()
{
    if (!m_netValueView->isBig())
        m_netValueView->calculationCoordinate(m_netValueArray);
}

void MyAccountViewController::netValueOnClick()
{
    QPointer<MyAccountViewController> self(this);
    if (!m_netValueView->isBig()) {
        m_netValueView->setIsBig(true);
        const QRect from(m_netValueView->mapTo(this, QPoint(0, 0)), m_netValueView->size());
        m_netValueView->setParent(this);
        m_netValueView->setGeometry(from);
        m_netValueView->show();
        m_netValueView->raise();
        setStatusBarHidden(true);
        const QRect whole(0, 0, width(), height());
        ui::animate(0.3, [this, whole] { ui::setFrame(m_netValueView, whole); }, [self, whole](bool) {
            if (!self || !self->m_netValueView->isBig())
                return;
            self->m_netValueView->setFrame(whole);
            if (!self->m_netValueDetailsArray.isEmpty())
                self->m_netValueView->calculationCoordinate(self->m_netValueDetailsArray);
            else
                self->getFundValueMoreList();
        });
        // The drawing size follows the turned frame at once.
        m_netValueView->setFrame(whole);
        return;
    }
    m_netValueView->setIsBig(false);
    const QRect inPage(m_stockView->mapTo(this, m_netValueDefaultFrame.topLeft()), m_netValueDefaultFrame.size());
    setStatusBarHidden(false);
    ui::animate(0.3, [this, inPage] { ui::setFrame(m_netValueView, inPage); }, [self](bool) {
        if (!self || self->m_netValueView->isBig())
            return;
        self->m_netValueView->setParent(self->m_stockView);
        self->m_netValueView->setFrame(self->m_netValueDefaultFrame);
        self->m_netValueView->show();
        self->drawShortHistory();
    });
    GameClock::shared().singleShot(1.0, [self] {
        if (self)
            self->drawShortHistory();
    });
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
    investorgame::put(investorgame::FUserId, ownUserId());
    investorgame::put(investorgame::UserName, userName());
    pageToOrBackWithName(QStringLiteral("HoldFundListViewController"));
}

void MyAccountViewController::operationalAction()
{
    investorgame::put(investorgame::FUserId, ownUserId());
    pageToOrBackWithName(QStringLiteral("OperationalRecordsViewController"));
}

int MyAccountViewController::numberOfRowsInSection(ui::TableView *tableView, int)
{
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
        ui::TableViewCell *cell = tableView->dequeueReusableCell(kStockCell);
        if (!cell)
            cell = new MyAccountCell;
        const auto &stocks = InvestorCache::getInvestorCache().stockArray();
        if (indexPath.row < 0 || indexPath.row >= stocks.size())
            return cell;
        const StockList &s = *stocks.at(indexPath.row);
        tagged(cell, 1)->setText(s.stockName);
        tagged(cell, 2)->setText(QStringLiteral("%1股").arg(CommonUtil::formatDateForLong(investorpositions::shares(s))));
        tagged(cell, 7)->setText(CommonUtil::getDMFromFullcode(s.fullcode));
        QLabel *rate = tagged(cell, 4);
        QLabel *profit = tagged(cell, 8);
        if (s.ljValue != 0 && s.ljRate == 0) {
            // Sold out: no cost to measure the profit against.
            rate->setText(QStringLiteral("----%"));
            profit->setText(QStringLiteral("----"));
            ui::setTextColor(rate, investor::colors::fall);
            ui::setTextColor(profit, investor::colors::fall);
        } else {
            rate->setText(QString::asprintf("%.2f%%", s.ljRate));
            profit->setText(QString::asprintf("%.2f", s.ljValue));
            ui::setTextColor(rate, getRateColor(s.ljRate));
            ui::setTextColor(profit, getRateColor(s.ljRate));
        }
        return cell;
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
    tagged(cell, 3)->setText(QStringLiteral("我持有%1元").arg(CommonUtil::formatDateForDouble(f.holdCash)));
    QLabel *losses = tagged(cell, 4);
    losses->setText(QString::asprintf("%.2f", f.losses));
    ui::setTextColor(losses, getRateColor(f.losses));
    QLabel *rate = tagged(cell, 5);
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
        investorgame::put(investorgame::Fullcode, stocks.at(indexPath.row)->fullcode);
        investorgame::put(investorgame::FUserId, ownUserId());
        pageToOrBackWithName(QStringLiteral("OperationalRecordsViewController"));
        return;
    }
    if (indexPath.row < 0 || indexPath.row >= m_fundArray.size())
        return;
    investorgame::putFriendFund(m_fundArray.at(indexPath.row));
    pageToOrBackWithName(QStringLiteral("FriendFundViewController"));
}

// ---- the game menu ----------------------------------------------------------------------------

QString MyAccountViewController::shareDescription() const
{
    return QStringLiteral("我正在“溪石港”app上玩") + GameText.arg(m_totalAssets->text())
           + QStringLiteral("快去下载一个“溪石港”app（全免费）加我好友一起玩，互相投资对方的基金吧！ [握手]");
}

void MyAccountViewController::WBShareBtnMenuOnClick(int row)
{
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
    case 3:
    case 4:
        ShareToWeiboOrWeixin::stockBarOrFirendGroundShareTextAndImageWithController(
            this, {UIImageSize::screenShotByView(this)}, GameText.arg(m_totalAssets->text()), true, row == 3);
        break;
    case 5:
    case 6:
        if (ShareToWeiboOrWeixin::checkWXCanShare())
            ShareToWeiboOrWeixin::weiXinFinishToEditPageWithViewController(
                this, row == 5, QStringLiteral("快来玩【rorev】"), QStringLiteral("MyAccountViewController"),
                shareDescription());
        break;
    case 7:
        m_shareToWeibo->setDetailText(shareDescription());
        m_shareToWeibo->sinaLoginPressed();
        break;
    default:
        break;
    }
}

void MyAccountViewController::WBShareBtnShowHud()
{
    showProgressDefaultTextSetProgressRange(1);
}

void MyAccountViewController::WBShareBtnHideHud()
{
    QMXBaseViewController::dismissProgress();
}

void MyAccountViewController::WBShareBtnShowToast(const QString &text)
{
    showToastCenter(text);
}

void MyAccountViewController::weiboFriendLoginFinish()
{
    QMXBaseViewController::dismissProgress();
    m_shareToWeibo->sinaLoginFinishToEditPage(this, 16);
}

void MyAccountViewController::weiboFriendError(int)
{
    QMXBaseViewController::dismissProgress();
}
