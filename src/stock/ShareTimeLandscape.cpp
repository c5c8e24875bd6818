/*
 * Shows one stock's intraday chart in landscape beside a narrow panel with its price, five sell
 * and five buy levels and the latest trades. Appearing leads through getSelfFullcodeWithParmer,
 * which settles the stock code, to getNetData, which asks over the socket and falls back to HTTP.
 * Each accepted reply is read into m_stockDomain and m_detailArray, handed whole to the chart
 * view, and then written into the labels by showAllData. While the reply says the market runs, a
 * timer repeats the request over the socket. The labels are found by object name, so buildViews
 * and showAllData must agree on the names.
 */
#include "stock/ShareTimeLandscape.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "core/VeDateUtil.h"
#include "market/QuotationSkip.h"
#include "market/StockInformation.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/NewKLineView.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor kShareTimeLandscapeCaption(153, 153, 153);
// The chart begins at x = 3 and is the screen's width less this; the panel's text begins 4 points
// inside. On a width of 568 the chart ends at 461 and the text starts at 462, so the two just miss
// each other.
constexpr int kShareTimePanelWidth = 110;
constexpr int kShareTimeRow = 16;

// The parent owns the label. A name is needed just for labels whose text changes later; fixed
// captions pass an empty one.
QLabel *landscapeIntradayLabel(QWidget *parent, const QString &name, const QRect &frame, int size,
                               Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(size, bold));
    label->setAlignment(alignment);
    ui::setTextColor(label, ui::colors::white);
    return label;
}

} // namespace

// The timer is prepared here but not started: that waits for a full reply that reports a running
// market.
ShareTimeLandscape::ShareTimeLandscape(QWidget *parent) : StockLandscapeScreen(parent)
{
    m_timer.setInterval(kRefreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ShareTimeLandscape::resetFullcodeFinishRefresh);
    buildViews();
}

// Pending socket requests hold this object as their receiver, so they are cancelled before it
// goes. The chart is a child widget, destroyed later by the QWidget base when this class's part no
// longer exists; clearing its delegate first keeps it from calling back into that part.
ShareTimeLandscape::~ShareTimeLandscape()
{
    closeTimer();
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->cancelRequests(this);
    if (m_stockShareTimeView)
        m_stockShareTimeView->setDelegate(nullptr);
}

// Gives null for an unknown name, and the callers use the result without a test, so a label
// renamed in buildViews must be renamed in showAllData as well.
QLabel *ShareTimeLandscape::label(const QString &name) const { return findChild<QLabel *>(name); }

// Places everything by hand from the landscape size, from top to bottom: name, price and volume,
// the ten levels, the trades, then the two keys at the lower edge. The chart itself is added in
// viewDidLoad.
void ShareTimeLandscape::buildViews()
{
    const QSize size = landscapeSize();
    const int x0 = size.width() - kShareTimePanelWidth + 4;
    const int w = kShareTimePanelWidth - 8;
    landscapeIntradayLabel(this, QStringLiteral("lbStockName"), QRect(x0, 4, w, 18), 14, Qt::AlignLeft | Qt::AlignVCenter, true);
    landscapeIntradayLabel(this, QStringLiteral("lbPrice"), QRect(x0, 22, w / 2, 16), 13, Qt::AlignLeft | Qt::AlignVCenter, true);
    landscapeIntradayLabel(this, QStringLiteral("lbRate"), QRect(x0 + w / 2, 22, w / 2, 16), 12);
    QLabel *volumeCaption = landscapeIntradayLabel(this, QString(), QRect(x0, 38, 16, 14), 11, Qt::AlignLeft | Qt::AlignVCenter);
    volumeCaption->setText(QStringLiteral("量"));
    ui::setTextColor(volumeCaption, kShareTimeLandscapeCaption);
    landscapeIntradayLabel(this, QStringLiteral("lbVolume"), QRect(x0 + 16, 38, w - 16, 14), 11);
    for (const char *name : {"lbPrice", "lbRate", "lbVolume"})
        label(QString::fromLatin1(name))->setText(QStringLiteral("----"));

    const QStringList numbers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                 QStringLiteral("5")};
    // Sell levels run downwards from 5 to 1 and buy levels from 1 to 5, so the two best prices
    // meet in the middle: row 0 is sell 5, row 4 sell 1, row 5 buy 1 and row 9 buy 5. The buy rows
    // sit 4 points lower to make room for the dividing line: sells end at y = 136, the line is at
    // 137 and buys begin at 140.
    for (int row = 0; row < 10; ++row) {
        const bool sell = row < 5;
        const int level = sell ? 5 - row : row - 4;
        const int y = 56 + row * kShareTimeRow + (sell ? 0 : 4);
        QLabel *caption = landscapeIntradayLabel(this, QString(), QRect(x0, y, 22, kShareTimeRow), 11,
                                                 Qt::AlignLeft | Qt::AlignVCenter);
        caption->setText((sell ? QStringLiteral("卖") : QStringLiteral("买")) + numbers.at(level - 1));
        ui::setTextColor(caption, kShareTimeLandscapeCaption);
        const QString n = QString::number(level);
        // The level is part of the name, such as lbSjw5 or lbBsl1; the table in showAllData spells
        // out the same twenty names.
        landscapeIntradayLabel(this, (sell ? QStringLiteral("lbSjw") : QStringLiteral("lbBjw")) + n,
                               QRect(x0 + 20, y, 42, kShareTimeRow), 11);
        landscapeIntradayLabel(this, (sell ? QStringLiteral("lbSsl") : QStringLiteral("lbBsl")) + n,
                               QRect(x0 + 62, y, 40, kShareTimeRow), 11);
    }
    auto *line = new QWidget(this);
    line->setGeometry(x0, 56 + 5 * kShareTimeRow + 1, w, 1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(50, 50, 50));
    line->setPalette(palette);

    // The last buy row ends at 220, so the trades start at 222. The four columns of 30, 34, 28 and
    // 10 points add up to the panel's inner width of 102. Rows are numbered from 1, as showAllData
    // counts them.
    for (int r = 1; r <= kTickRows; ++r) {
        const int y = 222 + (r - 1) * kShareTimeRow;
        const QString n = QString::number(r);
        landscapeIntradayLabel(this, QStringLiteral("lbDetailTime") + n, QRect(x0, y, 30, kShareTimeRow), 10, Qt::AlignLeft | Qt::AlignVCenter);
        landscapeIntradayLabel(this, QStringLiteral("lbDetailPrice") + n, QRect(x0 + 30, y, 34, kShareTimeRow), 10);
        landscapeIntradayLabel(this, QStringLiteral("lbDetailVolume") + n, QRect(x0 + 64, y, 28, kShareTimeRow), 10);
        landscapeIntradayLabel(this, QStringLiteral("lbDetailNature") + n, QRect(x0 + 92, y, 10, kShareTimeRow), 10);
    }

    const auto key = [this](const QString &name, const QString &title) {
        auto *button = new QPushButton(title, this);
        button->setObjectName(name);
        button->setFont(ui::systemFont(12));
        styleKey(button, false);
        return button;
    };
    m_btnKline = key(QStringLiteral("btnKline"), QStringLiteral("K线"));
    m_btnKline->setGeometry(x0, size.height() - 36, 48, 28);
    connect(m_btnKline, &QPushButton::clicked, this, &ShareTimeLandscape::klineAction);
    m_btnSearch = key(QStringLiteral("btnSearch"), QStringLiteral("搜索"));
    m_btnSearch->setGeometry(x0 + w - 48, size.height() - 36, 48, 28);
    connect(m_btnSearch, &QPushButton::clicked, this, &ShareTimeLandscape::keyboardAction);
}

void ShareTimeLandscape::viewDidLoad()
{
    StockLandscapeScreen::viewDidLoad();
    // Once the screen has been shown, a repeated call leaves the existing chart and its delegate
    // as they are.
    if (m_isShow)
        return;
    // The chart is made once and sized from landscapeSize(), not from the widget's present
    // geometry, so it fits before the turn to landscape is complete.
    if (!m_stockShareTimeView) {
        m_stockShareTimeView =
            new StockShareTimeView(QRect(3, 3, landscapeSize().width() - kShareTimePanelWidth, 269), this);
        m_stockShareTimeView->setObjectName(QStringLiteral("stockShareTimeView"));
        m_stockShareTimeView->show();
    }
    m_stockShareTimeView->setDelegate(this);
}

void ShareTimeLandscape::viewDidAppear(bool animated)
{
    StockLandscapeScreen::viewDidAppear(animated);
    // Stops a refresh left over from an earlier showing; the reply to the load that follows
    // decides whether it starts again.
    closeTimer();
}

void ShareTimeLandscape::didAppearInLandscape()
{
    // The stored flag tells whether the stock was already taken from the dictionary. A missing
    // value converts to 0, so a first showing reads it. With the flag at 1, a new screen still
    // reads because m_isShow is false, whereas one that reappears keeps its code and just reloads.
    // With the flag at 0, as klineAction leaves it, the stock is read again even by a screen shown
    // before.
    m_notFromParamDictionary =
        getValueFromModelDictionary(QuotationStock, NoGetParamerAgainKey).toString().toInt() != 0;
    getSelfFullcodeWithParmer(m_notFromParamDictionary ? !m_isShow : true);
    m_isShow = true;
}

void ShareTimeLandscape::viewWillDisappear(bool animated)
{
    closeTimer();
    StockLandscapeScreen::viewWillDisappear(animated);
}

// ---- loading ------------------------------------------------------------------------------------

void ShareTimeLandscape::getSelfFullcodeWithParmer(bool read)
{
    // With read false the current code, name and decimals stay, and the data is loaded again all
    // the same. The code has to be fetched before the decimal places, which are worked out from
    // it.
    if (read) {
        putValueToParamDictionary(QuotationStock, QStringLiteral("1"), NoGetParamerAgainKey);
        m_fullcode = getValueFromModelDictionary(QuotationStock, FullcodeKey).toString();
        m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(m_fullcode);
        m_stockName = getValueFromModelDictionary(QuotationStock, StockNameKey).toString();
    }
    getNetData();
}

// Starts a full load. The progress shown here is taken down in reqReCallFromShareTimeFinish.
// Cancelling by receiver also drops timer requests still on their way, so a late refresh cannot
// write the old stock's figures into the panel.
void ShareTimeLandscape::getNetData()
{
    showProgressDefaultText();
    m_stockShareTimeView->drawStockChar(m_fullcode);
    // A load still on its way would answer for the code shown before.
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->cancelRequests(this);
    removeAllQMXHttpRequest();
    QMXBaseSocket *socket = stockquote::socket();
    // Without a socket the load takes the path of a failed socket request, which leads straight to
    // HTTP.
    if (!socket) {
        socketFalid(QMXBaseSocket::failureAnswer());
        return;
    }
    socket->sendMSG(QMXStockManager::shareSingleNetWork()->sendStockLandscapeSK(m_fullcode), this,
                    &ShareTimeLandscape::fullcodeHttpFinish, &ShareTimeLandscape::socketFalid);
}

// Second attempt at the same load, with the same success handler, so a reply is treated alike
// whichever way it came. The socket's answer is not looked at. When the HTTP request is not
// accepted, the failure is reported at once, since no callback would follow.
void ShareTimeLandscape::socketFalid(const QVariant &)
{
    if (!QMXStockManager::shareSingleNetWork()->sendStockLandscapeHTTP(
            m_fullcode, this, &ShareTimeLandscape::fullcodeHttpFinish, &ShareTimeLandscape::httpFalid))
        httpFalid(QMXHttpError());
}

void ShareTimeLandscape::httpFalid(const QMXHttpError &) { httpBaseFalid(); }

// Splits a reply into the stock, stored under its own code, and the trade list under "details".
// Both results are emptied first, so nothing of an earlier reply survives. A reply without this
// code leaves m_stockDomain empty, and showAllData then changes no label. Entries of the wrong
// type are skipped.
void ShareTimeLandscape::readReply(const QVariantMap &reply)
{
    m_stockDomain.reset();
    m_detailArray.clear();
    const QVariant stock = reply.value(m_fullcode);
    if (!m_fullcode.isEmpty() && stock.typeId() == QMetaType::QVariantMap)
        m_stockDomain = m_stockParser.parser(stock);
    const QVariant details = reply.value(QStringLiteral("details"));
    if (details.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : details.toList()) {
            if (item.typeId() == QMetaType::QVariantMap)
                m_detailArray.append(m_detailParser.parser(item));
        }
    }
}

// Passes the reply's flag to the root controller and returns what the controller then holds, so
// this screen follows the shared state. Without a root controller the reply's own flag counts.
bool ShareTimeLandscape::takeRunningFlag(const QVariantMap &reply)
{
    const bool run = QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun"));
    RootController *root = stockquote::root();
    if (!root)
        return run;
    root->setIsRun(run);
    return root->isRun();
}

// Takes the reply to a full load, from the socket or from HTTP. readReply has to come before
// showAllData, which draws from the members it fills. This is where the refresh timer starts;
// later ticks go to fullcodeHttpFinishOnTimer.
void ShareTimeLandscape::fullcodeHttpFinish(const QVariant &replyValue)
{
    if (replyValue.typeId() != QMetaType::QVariantMap) {
        httpBaseFalid();
        return;
    }
    const QVariantMap reply = replyValue.toMap();
    readReply(reply);
    if (takeRunningFlag(reply))
        startTimer();
    else
        closeTimer();
    m_stockShareTimeView->parsertFullcodesFinishWithnoLine(replyValue);
    showAllData();
}

// Takes the reply to a timer tick. One that is not a map is dropped without a message: the figures
// shown stay and the next tick tries again. The timer is left running or stopped here, never
// restarted, so its rhythm does not shift with the time a reply takes.
void ShareTimeLandscape::fullcodeHttpFinishOnTimer(const QVariant &replyValue)
{
    if (replyValue.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap reply = replyValue.toMap();
    readReply(reply);
    if (!takeRunningFlag(reply))
        closeTimer();
    m_stockShareTimeView->parserFullcodesForRefreshFinishOnTimer(replyValue);
    showAllData();
}

// Ends the progress that getNetData put up, whatever the argument says; fullcodeHttpFinish does
// not do so itself.
void ShareTimeLandscape::reqReCallFromShareTimeFinish(bool) { dismissProgress(); }

// ---- the timer ----------------------------------------------------------------------------------

void ShareTimeLandscape::startTimer()
{
    // Starting afresh makes the first tick come a full interval after the load just answered.
    closeTimer();
    m_timer.start();
}

void ShareTimeLandscape::closeTimer()
{
    if (m_timer.isActive())
        m_timer.stop();
}

// Sends the same request as getNetData but with its own reply handler and no failure handler, so a
// failed tick neither falls back to HTTP nor shows an error. As this object is the receiver,
// cancelRequests(this) covers these requests too.
void ShareTimeLandscape::resetFullcodeFinishRefresh()
{
    // Over the socket alone: a tick that finds it closed is dropped.
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->sendMSG(QMXStockManager::shareSingleNetWork()->sendStockLandscapeSK(m_fullcode), this,
                        &ShareTimeLandscape::fullcodeHttpFinishOnTimer, nullptr);
}

// ---- display ------------------------------------------------------------------------------------

void ShareTimeLandscape::showAllData()
{
    // Returning here leaves the previous texts in place, trades included, even though readReply
    // has already emptied the trade list.
    if (!m_stockDomain)
        return;
    const StockDomain &s = *m_stockDomain;
    const int decimals = int(m_decimalPlaces);
    label(QStringLiteral("lbStockName"))->setText(s.jc);
    QLabel *price = label(QStringLiteral("lbPrice"));
    QLabel *rate = label(QStringLiteral("lbRate"));
    QLabel *volume = label(QStringLiteral("lbVolume"));
    // Without any traded volume there is no price to show, so the three labels go back to white
    // dashes, undoing the colour of an earlier reply.
    if (s.cjsl > 0) {
        // Percentage change against zrsp: with 10.00 there and 10.25 in zjcj it is 2.50%. A zrsp
        // of 0 would divide by zero, so it counts as no change.
        const double change = s.zrsp == 0 ? 0.0 : (s.zjcj - s.zrsp) / s.zrsp * 100.0;
        rate->setText(QString::asprintf("%.2f%%", change));
        price->setText(CommonUtil::keeepDecimalPlaces(decimals, s.zjcj));
        const QColor color = CommonUtil::getRateColor(float(change));
        ui::setTextColor(rate, color);
        ui::setTextColor(price, color);
        volume->setText(CommonUtil::formatVolume(qint64(s.cjsl)));
    } else {
        for (QLabel *l : {price, rate, volume}) {
            ui::setTextColor(l, ui::colors::white);
            l->setText(QStringLiteral("----"));
        }
    }

    // One row per level in the panel's order from top to bottom, pairing the label names from
    // buildViews with their values, so that a single loop can treat sells and buys alike.
    const struct {
        const char *priceName;
        const char *volumeName;
        double price;
        double volume;
    } levels[] = {{"lbSjw5", "lbSsl5", s.sjw5, s.ssl5}, {"lbSjw4", "lbSsl4", s.sjw4, s.ssl4},
                  {"lbSjw3", "lbSsl3", s.sjw3, s.ssl3}, {"lbSjw2", "lbSsl2", s.sjw2, s.ssl2},
                  {"lbSjw1", "lbSsl1", s.sjw1, s.ssl1}, {"lbBjw1", "lbBsl1", s.bjw1, s.bsl1},
                  {"lbBjw2", "lbBsl2", s.bjw2, s.bsl2}, {"lbBjw3", "lbBsl3", s.bjw3, s.bsl3},
                  {"lbBjw4", "lbBsl4", s.bjw4, s.bsl4}, {"lbBjw5", "lbBsl5", s.bjw5, s.bsl5}};
    for (const auto &level : levels) {
        QLabel *p = label(QString::fromLatin1(level.priceName));
        QLabel *v = label(QString::fromLatin1(level.volumeName));
        // A price of 0 means an empty level. Both texts are cleared, since the labels may still
        // hold the figures of the last reply.
        if (level.price == 0) {
            p->setText(QString());
            v->setText(QString());
            continue;
        }
        p->setText(CommonUtil::keeepDecimalPlaces(decimals, level.price));
        // Coloured against zrsp, the same base as the percentage above, so a level and the change
        // agree on what counts as up or down.
        ui::setTextColor(p, CommonUtil::getRateColorWithTodayOpen(level.price, s.zrsp));
        // Counted in hundreds with the rest cut off, not rounded: 12,345 shows as 123 and 99 as 0.
        v->setText(QString::number(qint64(level.volume / 100)));
    }

    const qsizetype count = m_detailArray.size();
    // Reads the trade list from its end, so the last entry stands on top. With three entries, row
    // 1 takes index 2 and row 3 index 0; from row 4 on the index would be negative, and the row is
    // blanked.
    for (int k = 1; k <= kTickRows; ++k) {
        const QString n = QString::number(k);
        QLabel *time = label(QStringLiteral("lbDetailTime") + n);
        QLabel *tickPrice = label(QStringLiteral("lbDetailPrice") + n);
        QLabel *tickVolume = label(QStringLiteral("lbDetailVolume") + n);
        QLabel *nature = label(QStringLiteral("lbDetailNature") + n);
        if (count - k < 0) {
            for (QLabel *l : {time, tickPrice, tickVolume, nature})
                l->setText(QString());
            continue;
        }
        // A copy, so that changing the time below leaves the stored trade as it came.
        DetailDomain tick = m_detailArray.at(count - k);
        // Without its colons the time reads as a number: 15:00:59 becomes 150059 and passes
        // unchanged, 15:01:00 becomes 150100 and is shown as 15:00:00. No clock time falls between
        // 150059 and 150100, so the limit lets through the whole minute of 15:00.
        if (QMXBaseParserJson::scanLongLong(QString(tick.time).remove(QLatin1Char(':'))) > 150099)
            tick.time = QStringLiteral("15:00:00");
        time->setText(VeDateUtil::cutStringTime(tick.time, true, true, false));
        tickPrice->setText(CommonUtil::keeepDecimalPlaces(decimals, tick.zjcj));
        ui::setTextColor(tickPrice, CommonUtil::getRateColorWithTodayOpen(tick.zjcj, s.zrsp));
        tickVolume->setText(QString::number(qint64(tick.cjsl / 100)));
        nature->setText(tick.nat);
        ui::setTextColor(nature, CommonUtil::getNatureColor(tick.nat));
    }
}

// ---- keys ---------------------------------------------------------------------------------------

void ShareTimeLandscape::klineAction()
{
    // Set before leaving, so that this screen reads the stock from the dictionary again when it
    // next appears with the flag still at 0; a stock changed on the other chart is then picked up.
    putValueToParamDictionary(QuotationStock, QStringLiteral("0"), NoGetParamerAgainKey);
    pageToOrBackWithName(QStringLiteral("KLineLandscape"), false);
}

void ShareTimeLandscape::keyboardAction() { showKeyboard(); }

void ShareTimeLandscape::showKeyboard()
{
    // The keyboard pointer is a member, so the same keyboard can serve later calls; picks come
    // back through keyboardSelectStock.
    showLandscapeKeyboard(m_keyboard, this);
}

void ShareTimeLandscape::keyboardSelectStock(const StockInformation &info, int)
{
    // keyboardSkip runs first, for any pick. The reload then follows just for a result of 6 and a
    // code that is neither empty nor the one on show, so picking the current stock again starts no
    // new load.
    const int result =
        QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::LandscapeIntraday, &info);
    // Passing true reads the stock from the model dictionary; the code in info serves for the
    // comparison alone.
    if (!info.fdm.isEmpty() && result == 6 && info.fdm != m_fullcode)
        getSelfFullcodeWithParmer(true);
}
