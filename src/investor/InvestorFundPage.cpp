/*
 * Builds a fund page's widgets, fills them from network replies and moves the net-value chart
 * between the page and full screen. buildFundBlock() has to run first, because setUpFundBlock()
 * and the reply handlers use the widgets it creates without checking them. Two histories are kept:
 * m_netValueArray for the chart in the page and m_netValueDetailsArray for the full-screen one.
 * The chart's isBig() decides which of them may be drawn, so replies, animation ends and timers
 * check it before they draw.
 */
#include "investor/InvestorFundPage.h"

#include "arena/GameClock.h"
#include "core/CommonUtil.h"
#include "investor/DrawNetValue.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorPositions.h"
#include "investor/InvestorTitleBar.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/ScrollView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "share/ShareToWeiboOrWeixin.h"

#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// Both the cell's constructor and the dequeue in positionCell() use this id; if they differed,
// scrapped rows would not be found again.
const QString kPositionCellId = QStringLiteral("MyAccountCell");
const QString kPositionCashTitle = QStringLiteral("现金余额");
const QString kWaitingForClose = QStringLiteral("等待收盘");

// A held stock's row: name (1), shares (2), code (7), profit rate (4) and profit (8).
class PositionRowCell : public ui::TableViewCell {
public:
    // Lays out empty labels that positionCell() later finds by tag. A tag changed here has to
    // change there too.
    PositionRowCell() : ui::TableViewCell(Style::Default, kPositionCellId)
    {
        setAccessoryView(InvestorFundPage::moreArrow());
        QWidget *c = contentView();
        auto add = [c](int tag, const QRect &frame, double size, const QColor &colour, Qt::Alignment align) {
            InvestorFundPage::taggedLabel(c, tag, frame, size, colour, align);
        };
        add(1, QRect(15, 10, 110, 22), 16, investor::colors::rowTitle, Qt::AlignLeft | Qt::AlignVCenter);
        add(7, QRect(15, 34, 110, 20), 12, investor::colors::rowCaption, Qt::AlignLeft | Qt::AlignVCenter);
        add(2, QRect(115, 10, 70, 44), 13, investor::colors::rowCaption, Qt::AlignLeft | Qt::AlignVCenter);
        add(4, QRect(175, 10, 100, 22), 15, investor::colors::flat, Qt::AlignRight | Qt::AlignVCenter);
        add(8, QRect(175, 34, 100, 20), 13, investor::colors::flat, Qt::AlignRight | Qt::AlignVCenter);
    }
};

// Gives null when the tag is absent or is not a QLabel. positionCell() uses the result unchecked,
// so it may ask just for tags the row's constructor adds.
QLabel *positionTag(ui::TableViewCell *cell, int tag)
{
    return qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), tag));
}

} // namespace

// Constructor and destructor are defined here rather than in the header, which just
// forward-declares ShareToWeiboOrWeixin: the unique_ptr member needs the complete type to delete
// it.
InvestorFundPage::InvestorFundPage(QWidget *parent) : QMXBaseViewController(parent) {}

// A turned chart lives on the screen itself, which frees it.
InvestorFundPage::~InvestorFundPage() = default;

QLabel *InvestorFundPage::label(QWidget *parent, const QRect &frame, double size, const QColor &colour,
                                Qt::Alignment align, bool bold)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    l->setAlignment(align);
    // QLabel guesses the format by default; plain text keeps a stock name or other reply text
    // containing markup from being rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    ui::setTextColor(l, colour);
    return l;
}

QLabel *InvestorFundPage::taggedLabel(QWidget *content, int tag, const QRect &frame, double size,
                                      const QColor &colour, Qt::Alignment align)
{
    QLabel *l = label(content, frame, size, colour, align);
    ui::setTag(l, tag);
    l->setObjectName(QStringLiteral("tag%1").arg(tag));
    return l;
}

QPushButton *InvestorFundPage::textButton(QWidget *parent, const QRect &frame, const QString &title)
{
    auto *b = new QPushButton(title, parent);
    b->setGeometry(frame);
    b->setFont(ui::systemFont(14));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;}"
                                    "QPushButton:pressed{background:%2;}")
                         .arg(ui::colors::css(investor::colors::buttonText), ui::colors::css(investor::colors::buttonPressed)));
    return b;
}

PCPieChart *InvestorFundPage::makePie(QWidget *parent, const QRect &frame)
{
    auto *pie = new PCPieChart(parent);
    pie->setGeometry(frame);
    pie->diameter = 180;
    pie->titleFont = ui::systemFont(12);
    pie->percentageFont = ui::systemFont(12);
    pie->sameColorLabel = true;
    pie->margin = 0;
    pie->fitLabelsInView = true;
    return pie;
}

// The fallback is drawn at twice the size with a pixel ratio of 2, so the painter still works in
// logical points. For the 8 by 13 chevron the pixmap is 16 by 26 pixels and the line runs (1.5,
// 1.5), (6.5, 6.5), (1.5, 11.5), the inset keeping the round 1.6-wide pen inside the edges.
QPixmap InvestorFundPage::picture(const QString &name, QSize size)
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
        // Every name other than "cell_more" ends here when the bundle has no such image, and gets
        // a filled bar.
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), investor::colors::tabOn);
    }
    return pixmap;
}

// The label is created without a parent, so the caller has to give it to a view that will own it.
QLabel *InvestorFundPage::moreArrow()
{
    auto *more = new QLabel;
    more->setObjectName(QStringLiteral("cell_more"));
    more->setPixmap(picture(QStringLiteral("cell_more"), QSize(8, 13)));
    more->resize(8, 13);
    return more;
}

// A dequeued cell still carries its previous row's contents, so both branches below set text and
// colour for the rate and the profit. Setting one of them in a single branch would let old values
// show through.
ui::TableViewCell *InvestorFundPage::positionCell(ui::TableView *tableView, const StockList &s, qint64 shares)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kPositionCellId);
    if (!cell)
        cell = new PositionRowCell;
    positionTag(cell, 1)->setText(s.stockName);
    positionTag(cell, 2)->setText(QStringLiteral("%1股").arg(CommonUtil::formatDateForLong(shares)));
    positionTag(cell, 7)->setText(CommonUtil::getDMFromFullcode(s.fullcode));
    QLabel *rate = positionTag(cell, 4);
    QLabel *profit = positionTag(cell, 8);
    // A profit with a rate of exactly 0 marks the row as having no cost: ljValue 120 with ljRate 0
    // shows dashes. When both are 0 the other branch runs and shows "0.00%" and "0.00" in the
    // colour for 0.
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
        // The profit is coloured by the rate, not by its own sign, so the two labels of a row
        // match.
        ui::setTextColor(profit, getRateColor(s.ljRate));
    }
    return cell;
}

QColor InvestorFundPage::getRateColor(double value)
{
    return investor::colors::rateColor(value);
}

// Creates the widgets from the outside in: title bar, scroll view, fund block, then the block's
// own children. Call it once, before setUpFundBlock() and layoutPositions().
void InvestorFundPage::buildFundBlock(const QString &screenTitle, int top, const QString &holdersTitle)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);

    // The title bar: back, the title, the share key with the page's menu.
    const InvestorTitleBar titleBar = InvestorTitleBar::create(this, screenTitle);
    connect(titleBar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_shareBtn = InvestorTitleBar::shareKey(titleBar.bar);

    m_svAccount = new ui::ScrollView(this);
    m_svAccount->setObjectName(QStringLiteral("svAccount"));
    m_svAccount->setGeometry(0, ui::metrics::titleBarHeight, ScreenWidth, ui::Window::mainScreenBounds().height() - ui::metrics::titleBarHeight);

    m_stockView = new QWidget(m_svAccount->contentView());
    m_stockView->setObjectName(QStringLiteral("stockView"));
    // The block starts with room for no rows: PositionsTop is 230 + 220 + 70 = 520, and the bottom
    // view adds 50, giving 570. layoutPositions() grows it from there.
    m_stockView->setGeometry(0, top, ScreenWidth, PositionsTop + 50);
    m_lbMyFundTitle = label(m_stockView, QRect(10, 6, 170, 24), 14, investor::colors::rowTitle);
    m_lbMyFundTitle->setObjectName(QStringLiteral("lbMyFundTitle"));
    m_lbJjjz = label(m_stockView, QRect(180, 6, 65, 24), 13, investor::colors::rowTitle, Qt::AlignRight | Qt::AlignVCenter);
    m_lbJjjz->setObjectName(QStringLiteral("lbJjjz"));
    m_lbJjdrzf = label(m_stockView, QRect(248, 6, 66, 24), 13, investor::colors::flat, Qt::AlignRight | Qt::AlignVCenter);
    m_lbJjdrzf->setObjectName(QStringLiteral("lbJjdrzf"));
    m_netValueView = new DrawNetValue(m_stockView);
    m_netValueView->setObjectName(QStringLiteral("netValueView"));
    m_netValueView->setFrame(QRect(10, ChartTop, 300, ChartHeight));
    m_pieChart = makePie(m_stockView, QRect(0, PieTop, ScreenWidth, PieHeight));
    m_pieChart->setObjectName(QStringLiteral("stockPie"));

    m_tvStock = new ui::TableView(m_stockView);
    m_tvStock->setObjectName(QStringLiteral("tvStock"));
    m_tvStock->setGeometry(0, PositionsTop, ScreenWidth, 0);
    // The table is made as high as its rows, so the surrounding scroll view does the scrolling for
    // the whole page.
    m_tvStock->setScrollEnabled(false);
    m_tvStock->setDataSource(this);
    m_tvStock->setDelegate(this);
    m_stockBottomView = new QWidget(m_stockView);
    m_stockBottomView->setObjectName(QStringLiteral("stockBottomView"));
    m_stockBottomView->setGeometry(0, PositionsTop, ScreenWidth, 50);
    m_btnHoldFund = textButton(m_stockBottomView, QRect(10, 7, 300, 36), holdersTitle);
    m_btnHoldFund->setObjectName(QStringLiteral("btnHoldFund"));
}

// Needs the share key and the chart from buildFundBlock(). A second call would add another tap
// recogniser to the chart, and one tap would then toggle it twice.
void InvestorFundPage::setUpFundBlock(int menuType)
{
    m_shareBtn->setType(menuType);
    m_shareBtn->setWbsbDelegate(this);
    m_shareToWeibo = std::make_unique<ShareToWeiboOrWeixin>(this);
    auto *tap = new ui::TapGestureRecognizer(this);
    // Acts on the Ended state alone, so the recogniser's other states do not toggle the chart.
    tap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Ended)
            netValueOnClick();
    });
    // The recogniser is attached to the chart itself, so it keeps working after netValueOnClick()
    // gives the chart another parent, and the same tap brings it back.
    tap->addTo(m_netValueView);
}

// Works with the change in height, so calling it again with the same count alters nothing. From an
// empty table, 3 rows give 192: the block goes from 570 to 762 and the bottom view moves to 520 +
// 192 = 712. Going down to 1 row then gives a change of -128 and a block of 634.
void InvestorFundPage::layoutPositions(int rows)
{
    const int height = rows * StockRowHeight;
    // Has to be read before the table is resized below, or the change would come out as 0.
    const int grow = height - m_tvStock->height();
    m_tvStock->resize(ScreenWidth, height);
    m_stockView->resize(ScreenWidth, m_stockView->height() + grow);
    m_stockBottomView->move(0, m_tvStock->y() + height);
}

// Rebuilds the caller's list with cash first and then one slice per stock in list order. The list
// entries must not be null, and the pie's colorArray must not be empty, since it is indexed and
// used as a divisor.
double InvestorFundPage::showPositionSlices(QList<std::shared_ptr<PCPieComponent>> &slices, double cash,
                                            const QList<std::shared_ptr<StockList>> &stocks)
{
    slices.clear();
    m_pieChart->showSeparator = !stocks.isEmpty();
    auto cashSlice = PCPieComponent::pieComponentWithTitle(kPositionCashTitle, float(cash));
    cashSlice->colour = m_pieChart->colorArray.at(0);
    slices << cashSlice;
    for (int i = 0; i < stocks.size(); ++i) {
        // A reference to the shared record, not a copy: what valuePosition() writes is seen by
        // whoever else holds this StockList.
        StockList &s = *stocks.at(i);
        const double value = investorpositions::valuePosition(s);
        auto slice = PCPieComponent::pieComponentWithTitle(s.stockName, float(value));
        // Cash has colour 0, so stocks start at 1 and wrap round. With 5 colours, for example, the
        // fifth stock (i = 4) gets index 5 % 5 = 0 and shares the colour of cash.
        slice->colour = m_pieChart->colorArray.at((i + 1) % m_pieChart->colorArray.size());
        slices << slice;
    }
    m_pieChart->components = slices;
    m_pieChart->update();
    // Cash is not passed in, so a caller wanting total assets has to add it.
    return investorpositions::marketValue(stocks);
}

// Holds the display until both flags are set. This class sets m_fundListFinish; m_viewMainFinish
// is left to the deriving page. Code here that ends a progress display of its own calls the base
// class's version directly to get past this gate.
void InvestorFundPage::dismissProgress()
{
    if (m_viewMainFinish && m_fundListFinish)
        QMXBaseViewController::dismissProgress();
}

bool InvestorFundPage::prefersStatusBarHidden() const
{
    // The null check covers a call made before buildFundBlock() has created the chart.
    return m_netValueView && m_netValueView->isBig();
}

// ---- the net-value replies --------------------------------------------------------------------

void InvestorFundPage::fundListFinish(const QVariant &reply)
{
    // A reply that is not a map becomes an empty one: chart and value stay as they were, the
    // change label shows the waiting text, and the load still counts as ended.
    const QVariantMap json = reply.toMap();
    // Both are collected in the loop and applied after it, so the label does not depend on the
    // order in which the keys are visited.
    double rate = 0;
    bool viewRate = false;
    for (auto it = json.cbegin(); it != json.cend(); ++it) {
        if (it.key() == QLatin1String("fundList")) {
            // Cleared just when the reply has a "fundList", so a reply without one keeps the
            // history already held.
            m_netValueArray.clear();
            for (const QVariant &v : QMXBaseParserJson::arrayParser(json, it.key()))
                m_netValueArray << m_netValueParser.parser(v.toMap());
            // The stable sort leaves entries that compare equal in the order the reply gave them.
            std::stable_sort(m_netValueArray.begin(), m_netValueArray.end(), &NetValue::compareKeysByDes);
            // In full screen the new short history is just stored; drawShortHistory() draws it
            // once the chart is back in the page.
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
    // Without a true "viewRate" the rate is not shown, even if the reply carries one.
    if (viewRate) {
        m_lbJjdrzf->setText(QString::asprintf("%.2f%%", rate));
        ui::setTextColor(m_lbJjdrzf, getRateColor(rate));
    } else {
        m_lbJjdrzf->setText(kWaitingForClose);
        ui::setTextColor(m_lbJjdrzf, investor::colors::waiting);
    }
    // Set before the call, because dismissProgress() tests it.
    m_fundListFinish = true;
    dismissProgress();
}

// A failure also counts as ended, otherwise the progress display would stay up for good. Values
// already shown are left alone.
void InvestorFundPage::fundListFalid()
{
    m_fundListFinish = true;
    dismissProgress();
}

// A filled array means the longer history is already here. A failed or empty reply leaves the
// array empty, so the next enlargement asks again.
void InvestorFundPage::getFundValueMoreList()
{
    if (!m_netValueDetailsArray.isEmpty())
        return;
    showProgressDefaultText();
    // The reply may arrive after the page has been closed; the guarded pointer is then null and
    // the callbacks do nothing.
    QPointer<InvestorFundPage> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->getFundValueMoreList(
        this, fundOwnerId(), [self](const QVariant &r) { if (self) self->getFundValueMoreListFinish(r); },
        [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
}

void InvestorFundPage::getFundValueMoreListFinish(const QVariant &reply)
{
    // The base version is called because the override would keep this display up while either
    // first-load flag is still false.
    QMXBaseViewController::dismissProgress();
    m_netValueDetailsArray.clear();
    for (const QVariant &v : QMXBaseParserJson::arrayParser(reply, QStringLiteral("fundList")))
        m_netValueDetailsArray << m_netValueParser.parser(v.toMap());
    std::stable_sort(m_netValueDetailsArray.begin(), m_netValueDetailsArray.end(), &NetValue::compareKeysByDes);
    // The user may have gone back to the page before the reply came. The history is then kept for
    // the next enlargement and the short one stays on the chart.
    if (m_netValueView->isBig())
        m_netValueView->calculationCoordinate(m_netValueDetailsArray);
}

// ---- the chart, full screen and back ----------------------------------------------------------

void InvestorFundPage::setStatusBarHidden(bool hidden)
{
    if (ui::Window *window = ui::Window::mainWindow())
        window->setStatusBarHidden(hidden);
}

// Reached from both the end of the shrinking animation and a timer, by which time another tap may
// have enlarged the chart; the check stops the short history from replacing the long one.
void InvestorFundPage::drawShortHistory()
{
    if (!m_netValueView->isBig())
        m_netValueView->calculationCoordinate(m_netValueArray);
}

// Toggles the chart. The big flag changes before the animation starts, so a tap during the
// movement takes the opposite branch, and the callbacks of the earlier movement see from the flag
// that they are out of date.
void InvestorFundPage::netValueOnClick()
{
    QPointer<InvestorFundPage> self(this);
    if (!m_netValueView->isBig()) {
        m_netValueView->setIsBig(true);
        // Measured while the chart is still inside the fund block, so that after the change of
        // parent it can be put at the same spot in page coordinates and grow from there without a
        // jump.
        const QRect from(m_netValueView->mapTo(this, QPoint(0, 0)), m_netValueView->size());
        m_netValueView->setParent(this);
        m_netValueView->setGeometry(from);
        // Qt hides a widget when its parent changes, so it has to be shown again. Raising it then
        // puts it above the title bar and the scroll view.
        m_netValueView->show();
        m_netValueView->raise();
        setStatusBarHidden(true);
        const QRect whole(0, 0, width(), height());
        ui::animate(0.3, [this, whole] { ui::setFrame(m_netValueView, whole); }, [self, whole](bool) {
            // Skips the work if the page is gone or the chart was sent back during the 0.3
            // seconds.
            if (!self || !self->m_netValueView->isBig())
                return;
            self->m_netValueView->setFrame(whole);
            // A longer history fetched earlier is drawn at once; otherwise the chart keeps the
            // short one until getFundValueMoreListFinish() replaces it.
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
    // The default frame is relative to the fund block, but the chart remains the page's child
    // while it shrinks, so the target is converted. With the block's corner at (0, 100) in the
    // page and a default frame starting at (10, 34), the target starts at (10, 134).
    const QRect inPage(m_stockView->mapTo(this, m_netValueDefaultFrame.topLeft()), m_netValueDefaultFrame.size());
    setStatusBarHidden(false);
    ui::animate(0.3, [this, inPage] { ui::setFrame(m_netValueView, inPage); }, [self](bool) {
        if (!self || self->m_netValueView->isBig())
            return;
        // Back inside the block, the chart scrolls with the page again and takes its frame in
        // block coordinates, unconverted.
        self->m_netValueView->setParent(self->m_stockView);
        self->m_netValueView->setFrame(self->m_netValueDefaultFrame);
        self->m_netValueView->show();
        self->drawShortHistory();
    });
    // Draws the short history again one second after the tap, independently of the animation's
    // callback. It does nothing if the chart is big again by then.
    GameClock::shared().singleShot(1.0, [self] {
        if (self)
            self->drawShortHistory();
    });
}

// ---- the share key's progress and the Weibo sign-in -------------------------------------------

void InvestorFundPage::WBShareBtnShowHud()
{
    showProgressDefaultTextSetProgressRange(1);
}

void InvestorFundPage::WBShareBtnHideHud()
{
    // Bypasses the first-load gate, since this display belongs to the share key.
    QMXBaseViewController::dismissProgress();
}

void InvestorFundPage::WBShareBtnShowToast(const QString &text)
{
    showToastCenter(text);
}

// Uses m_shareToWeibo unchecked, so setUpFundBlock() must have run before a sign-in can finish.
void InvestorFundPage::weiboFriendLoginFinish()
{
    QMXBaseViewController::dismissProgress();
    m_shareToWeibo->sinaLoginFinishToEditPage(this, 16);
}

// The error code is ignored: a failed sign-in just ends the progress display.
void InvestorFundPage::weiboFriendError(int)
{
    QMXBaseViewController::dismissProgress();
}
