/*
 * Shows one stock's trade details: day statistics, the five-level book and the latest trades.
 * Appearing reads the stock's name and code, asks for its capital figures and for the detail
 * reply; that reply sets the quote and asks for daily bars while none are held. The reply handlers
 * store what they parsed and then call showAllData, which draws once detail and bars are in and
 * the quote and both volume counts are known. While the reply says the market is running, a timer
 * repeats the detail request. Labels are created and found again by object name, so both sides
 * must spell a name alike.
 */
#include "stock/StockDetailsViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseTitleView.h"
#include "core/RootController.h"
#include "market/KLineParser.h"
#include "market/QuotationSkip.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Window.h"
#include "stock/KLineSeries.h"
#include "stock/StockQuoteContext.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

const QColor kDetailsCaption(153, 153, 153);
const QColor kDetailsSeparator(50, 50, 50);
constexpr int kDetailsRowHeight = 20;
constexpr int kDetailsStatsTop = 70;
// Seven statistics rows of 20 starting at 70 end at 210, which leaves room for the separator at
// 218 before the book begins at 228. Another pair of statistics would need this moved down.
constexpr int kDetailsBookTop = 228;

// The busy indicator of the title bar: a turning arc while it animates.
class DetailsBusyIndicator : public QWidget {
public:
    explicit DetailsBusyIndicator(QWidget *parent) : QWidget(parent)
    {
        // A step of 30 degrees every 80 ms makes a full turn in 12 steps, a little under a second.
        m_turn.setInterval(80);
        QObject::connect(&m_turn, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        hide();
    }
    // The angle is not reset, so the arc goes on from where it last stopped.
    void startAnimating()
    {
        show();
        m_turn.start();
    }
    void stopAnimating()
    {
        m_turn.stop();
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::colors::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        // The 3 pixel inset keeps the 2.5 wide pen inside the widget, so the arc isn't clipped at
        // the edges.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise when positive. The
        // negated start angle therefore makes the three-quarter arc turn clockwise.
        p.drawArc(r, -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_turn;
    int m_angle = 0;
};

// The object name is the key under which label() finds the label later. An empty name is for text
// that is never looked up, such as the captions.
QLabel *detailsLabel(QWidget *parent, const QString &name, const QRect &frame, int size,
                     Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(size));
    label->setAlignment(alignment);
    ui::setTextColor(label, ui::colors::white);
    return label;
}

QLabel *detailsCaption(QWidget *parent, const QString &text, const QRect &frame)
{
    QLabel *caption = detailsLabel(parent, QString(), frame, 13, Qt::AlignLeft | Qt::AlignVCenter);
    caption->setText(text);
    ui::setTextColor(caption, kDetailsCaption);
    return caption;
}

// A missing key and a value that is no dictionary both come back as an empty map, so callers need
// only test isEmpty().
QVariantMap detailsRecord(const QVariantMap &reply, const QString &key)
{
    const QVariant value = reply.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// A count the server sends as an integer; a text, a fraction or anything else is no count.
std::optional<qint64> detailsCount(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Only a double without a fraction passes: 1200.0 gives 1200, while 12.5 changes in the
        // round trip through the integer and gives no count.
        if (d == double(qint64(d)))
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void detailsSeparator(QWidget *parent, const QRect &frame)
{
    auto *line = new QWidget(parent);
    line->setGeometry(frame);
    // A plain child widget doesn't paint its palette's window colour by itself; without this the
    // line would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kDetailsSeparator);
    line->setPalette(palette);
}

} // namespace

StockDetailsViewController::StockDetailsViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::black);
    setPalette(pal);
    m_timer.setInterval(kRefreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &StockDetailsViewController::resetFullcodeDetailsFinishRefresh);
    buildViews();
}

// Socket requests are registered under this object and their callbacks capture it, so they are
// cancelled before it goes away.
StockDetailsViewController::~StockDetailsViewController()
{
    closeTimer();
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->cancelRequests(this);
}

// The search goes through all descendants, which is how it reaches lbTitle inside the title view.
// An unknown name gives null, and the callers use the result unchecked, so a label may be renamed
// only together with its users.
QLabel *StockDetailsViewController::label(const QString &name) const { return findChild<QLabel *>(name); }

void StockDetailsViewController::buildViews()
{
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, this);
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    const int top = ui::metrics::statusBarHeight;
    const int bar = ui::metrics::navigationBarHeight;
    const QString barButton = QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                             "QPushButton:pressed{color:%2;}")
                                  .arg(ui::colors::css(ui::colors::textOnDark),
                                       ui::colors::css(ui::colors::textPressedOnDark));
    auto *back = new QPushButton(QStringLiteral("返回"), title);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(0, top, 64, bar);
    back->setFont(ui::systemFont(16));
    back->setFlat(true);
    back->setStyleSheet(barButton);
    connect(back, &QPushButton::clicked, this, &StockDetailsViewController::backAction);
    QLabel *lbTitle = detailsLabel(title, QStringLiteral("lbTitle"), QRect(64, top, 192, bar), 17, Qt::AlignCenter);
    lbTitle->setFont(ui::systemFont(17, true));
    m_refreshBtn = new QPushButton(QStringLiteral("刷新"), title);
    m_refreshBtn->setObjectName(QStringLiteral("refreshBtn"));
    m_refreshBtn->setGeometry(256, top, 64, bar);
    m_refreshBtn->setFont(ui::systemFont(16));
    m_refreshBtn->setFlat(true);
    m_refreshBtn->setStyleSheet(barButton);
    connect(m_refreshBtn, &QPushButton::clicked, this, &StockDetailsViewController::refreshAction);
    auto *indicator = new DetailsBusyIndicator(title);
    indicator->setObjectName(QStringLiteral("indicatorView"));
    // The indicator is centred across the refresh button (256 to 320, middle 288), because the two
    // take turns in the same place.
    indicator->setGeometry(276, top + 10, 24, 24);
    m_indicatorView = indicator;

    // The day's statistics: two columns of caption and value.
    const QStringList captions = {QStringLiteral("最高"), QStringLiteral("最低"), QStringLiteral("今开"),
                                  QStringLiteral("昨收"), QStringLiteral("成交量"), QStringLiteral("成交额"),
                                  QStringLiteral("均价"), QStringLiteral("量比"), QStringLiteral("外盘"),
                                  QStringLiteral("内盘"), QStringLiteral("换手率"), QStringLiteral("市盈率"),
                                  QStringLiteral("委差"), QStringLiteral("委比")};
    // Runs parallel to the captions: entry i here holds the value for caption i, so an insertion
    // or a move must be made in both lists.
    const QStringList names = {QStringLiteral("lbMaxi"), QStringLiteral("lbMini"), QStringLiteral("lbOpen"),
                               QStringLiteral("lbYesterday"), QStringLiteral("lbVolume"), QStringLiteral("lbAmount"),
                               QStringLiteral("lbAveragePrice"), QStringLiteral("lbThan"), QStringLiteral("lbOuterDisk"),
                               QStringLiteral("lbInnerDisk"), QStringLiteral("lbTurn"), QStringLiteral("lbPERatio"),
                               QStringLiteral("lbCommissionPoor"), QStringLiteral("lbAppoint")};
    for (int i = 0; i < names.size(); ++i) {
        // Even entries go to the left column and odd ones to the right, two to a row. Entry 3 (昨收)
        // gets x = 170 and y = 70 + 20 = 90.
        const int x = (i % 2) * 160 + 10;
        const int y = kDetailsStatsTop + (i / 2) * kDetailsRowHeight;
        detailsCaption(this, captions.at(i), QRect(x, y, 50, kDetailsRowHeight));
        detailsLabel(this, names.at(i), QRect(x + 50, y, 90, kDetailsRowHeight), 14)->setText(QStringLiteral("--"));
    }
    detailsSeparator(this, QRect(0, kDetailsBookTop - 10, ui::metrics::screenWidth, 1));

    // The book: sell 5 (top) to 1, then buy 1 to 5.
    const QStringList numbers = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                 QStringLiteral("四"), QStringLiteral("五")};
    for (int row = 0; row < 10; ++row) {
        const bool sell = row < 5;
        // Rows 0 to 4 count the sell levels down from 5 to 1, and rows 5 to 9 count the buy levels
        // up from 1 to 5, so the two best prices meet in the middle.
        const int level = sell ? 5 - row : row - 4;
        // The buy half sits 6 pixels lower to make room for the separator: the sell rows end at
        // 328, the line is at 330 and the first buy row starts at 334.
        const int y = kDetailsBookTop + row * kDetailsRowHeight + (sell ? 0 : 6);
        detailsCaption(this, (sell ? QStringLiteral("卖") : QStringLiteral("买")) + numbers.at(level - 1),
                       QRect(10, y, 34, kDetailsRowHeight));
        const QString n = QString::number(level);
        // The level completes the name, giving lbSjw1 to lbSjw5 and lbBjw1 to lbBjw5 for prices,
        // with lbSsl and lbBsl for volumes. The table in showAllData spells these names out.
        detailsLabel(this, (sell ? QStringLiteral("lbSjw") : QStringLiteral("lbBjw")) + n, QRect(44, y, 56, kDetailsRowHeight), 14);
        detailsLabel(this, (sell ? QStringLiteral("lbSsl") : QStringLiteral("lbBsl")) + n, QRect(100, y, 50, kDetailsRowHeight), 14);
    }
    detailsSeparator(this, QRect(10, kDetailsBookTop + 5 * kDetailsRowHeight + 2, 140, 1));
    detailsSeparator(this, QRect(158, kDetailsBookTop - 4, 1, 10 * kDetailsRowHeight + 8));

    // The newest trade, then the six newest.
    detailsCaption(this, QStringLiteral("最新成交"), QRect(166, kDetailsBookTop, 70, kDetailsRowHeight));
    const int newestY = kDetailsBookTop + kDetailsRowHeight;
    detailsLabel(this, QStringLiteral("lbTime"), QRect(166, newestY, 40, kDetailsRowHeight), 13, Qt::AlignLeft | Qt::AlignVCenter);
    detailsLabel(this, QStringLiteral("lbZjcj"), QRect(206, newestY, 44, kDetailsRowHeight), 13);
    detailsLabel(this, QStringLiteral("lbCjbs"), QRect(250, newestY, 46, kDetailsRowHeight), 13);
    detailsLabel(this, QStringLiteral("lbNature"), QRect(296, newestY, 18, kDetailsRowHeight), 13);
    detailsSeparator(this, QRect(166, newestY + kDetailsRowHeight + 3, 148, 1));
    for (int r = 1; r <= kTradeRows; ++r) {
        // Trade rows are numbered from 1, and the number is the suffix of the label names. The
        // unnumbered labels above belong to the separate newest trade line.
        const int y = newestY + kDetailsRowHeight + 8 + (r - 1) * kDetailsRowHeight;
        const QString n = QString::number(r);
        detailsLabel(this, QStringLiteral("lbTime") + n, QRect(166, y, 40, kDetailsRowHeight), 13, Qt::AlignLeft | Qt::AlignVCenter);
        detailsLabel(this, QStringLiteral("lbDetailPrice") + n, QRect(206, y, 44, kDetailsRowHeight), 13);
        detailsLabel(this, QStringLiteral("lbDetailVolume") + n, QRect(250, y, 46, kDetailsRowHeight), 13);
        detailsLabel(this, QStringLiteral("lbDetailNature") + n, QRect(296, y, 18, kDetailsRowHeight), 13);
    }
}

// ---- appearing --------------------------------------------------------------------------------------

void StockDetailsViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    if (m_isShow)
        return;
    // -1 means not known yet. showAllData draws nothing while either trade volume is negative, and
    // shows no volume ratio unless the average is above 0. The m_isShow check above keeps a
    // repeated call from throwing away loaded data.
    m_fiveDayVolume = -1;
    m_buyVolumes = m_sellVolumes = -1;
    m_detailArray.clear();
    m_klineArray.clear();
    m_isShow = true;
}

void StockDetailsViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    closeTimer();
    // Name and code are read on each appearance, since the parameters may name another stock by
    // then. An empty name leaves the title alone until the detail reply supplies one.
    m_stockName = getValueFromModelDictionary(QuotationStock, StockNameKey).toString();
    m_fullcode = getValueFromModelDictionary(QuotationStock, FullcodeKey).toString();
    m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(m_fullcode);
    if (!m_stockName.isEmpty())
        setTitleName();
    getNetData();
}

void StockDetailsViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    closeTimer();
}

void StockDetailsViewController::setTitleName()
{
    label(QStringLiteral("lbTitle"))->setText(QStringLiteral("%1-成交明细").arg(m_stockName));
}

void StockDetailsViewController::backAction() { goBack(); }

void StockDetailsViewController::refreshAction() { refreshDate(); }

// ---- requests ---------------------------------------------------------------------------------------

void StockDetailsViewController::getNetData()
{
    // Nothing waits for the capital reply: until it comes, turnover rate and P/E ratio show "--",
    // and its arrival redraws the page.
    sendCapital();
    refreshDate();
}

void StockDetailsViewController::refreshDate()
{
    // Clearing the flag holds back drawing until the new detail reply is in, so a capital or bar
    // reply arriving in between doesn't draw the old quote and stop the indicator early.
    m_detailFinish = false;
    startAnimating();
    sendDetail();
}

void StockDetailsViewController::sendDetail()
{
    QMXStockManager *manager = QMXStockManager::shareSingleNetWork();
    // Passed to the socket as its second callback, and called directly when there is no socket. If
    // the HTTP request can't even be started, the failure handler is called here. The code is read
    // when this runs, not when the socket request was made.
    const auto overHttp = [this](const QVariant &) {
        if (!QMXStockManager::shareSingleNetWork()->sendStockDetailHTTP(
                m_fullcode, this, &StockDetailsViewController::detailHttpFinish, &StockDetailsViewController::httpFalid))
            httpFalid(QMXHttpError());
    };
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->sendMSG(manager->sendStockDetailSK(m_fullcode), this,
                        [this](const QVariant &reply) { detailHttpFinish(reply); }, overHttp);
    else
        overHttp(QVariant());
}

void StockDetailsViewController::sendCapital()
{
    QMXStockManager *manager = QMXStockManager::shareSingleNetWork();
    const auto overHttp = [this](const QVariant &) {
        if (!QMXStockManager::shareSingleNetWork()->sendStockCapitalHTTP(
                m_fullcode, this, &StockDetailsViewController::serialHttpFinish, &StockDetailsViewController::httpFalid))
            httpFalid(QMXHttpError());
    };
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->sendMSG(manager->sendStockCapitalSK(m_fullcode), this,
                        [this](const QVariant &reply) { serialHttpFinish(reply); }, overHttp);
    else
        overHttp(QVariant());
}

void StockDetailsViewController::sendKLine()
{
    // Set before sending, so that the showAllData call at the end of detailHttpFinish holds off
    // until the bars have been answered.
    m_kFinish = false;
    QMXStockManager *manager = QMXStockManager::shareSingleNetWork();
    const auto overHttp = [this](const QVariant &) {
        // The HTTP form names the quote's day.
        const qint64 day = m_stockDomain ? dateNumber(m_stockDomain->date) : 0;
        if (!QMXStockManager::shareSingleNetWork()->sendKLineDataHTTP(
                m_fullcode, KLineCycleDay, QStringLiteral("10"), day > 0 ? QString::number(day) : QString(),
                QStringLiteral("xd"), this, &StockDetailsViewController::klineHttpFinish,
                &StockDetailsViewController::httpFalid))
            httpFalid(QMXHttpError());
    };
    // Ten daily bars are asked for although the average uses five at most, so enough remain after
    // the quote's own day is left out. The socket form sends no day.
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->sendMSG(manager->sendKLineDataSK(m_fullcode, KLineCycleDay, QStringLiteral("10"), QString(),
                                                 QStringLiteral("xd")),
                        this, [this](const QVariant &reply) { klineHttpFinish(reply); }, overHttp);
    else
        overHttp(QVariant());
}

void StockDetailsViewController::httpFalid(const QMXHttpError &) { httpBaseFalid(); }

// ---- the timer --------------------------------------------------------------------------------------

void StockDetailsViewController::startTimer()
{
    closeTimer();
    m_timer.start();
}

// Safe to call at any time; a stopped timer is left alone.
void StockDetailsViewController::closeTimer()
{
    if (m_timer.isActive())
        m_timer.stop();
}

void StockDetailsViewController::resetFullcodeDetailsFinishRefresh() { refreshDate(); }

// ---- replies ----------------------------------------------------------------------------------------

void StockDetailsViewController::detailHttpFinish(const QVariant &replyValue)
{
    // Set for an unusable reply too. The earlier quote and volumes then stay in place, while the
    // trade list is emptied.
    m_detailFinish = true;
    m_detailArray.clear();
    const QVariantMap reply = replyValue.typeId() == QMetaType::QVariantMap ? replyValue.toMap() : QVariantMap();
    // The stock's record is stored under its full code, so a reply for a different code yields no
    // record and the quote on hand is kept.
    const QVariantMap stock = detailsRecord(reply, m_fullcode);
    if (!m_fullcode.isEmpty() && !stock.isEmpty()) {
        m_stockDomain = m_stockParser.parser(stock);
        if (m_stockName.isEmpty() && !m_stockDomain->jc.isEmpty()) {
            m_stockName = m_stockDomain->jc;
            setTitleName();
        }
    }
    const QVariant details = reply.value(QStringLiteral("details"));
    if (details.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : details.toList()) {
            if (item.typeId() == QMetaType::QVariantMap)
                m_detailArray.append(m_detailParser.parser(item));
        }
    }
    // Volumes are counts of shares; anything else is not taken.
    if (const std::optional<qint64> sell = detailsCount(reply.value(QStringLiteral("sellVolumes"))))
        m_sellVolumes = *sell;
    if (const std::optional<qint64> buy = detailsCount(reply.value(QStringLiteral("buyVolumes"))))
        m_buyVolumes = *buy;

    // Bars that are already held are not fetched again with each refresh. If the bar reply brought
    // none, the next detail reply asks once more.
    if (m_klineArray.isEmpty())
        sendKLine();

    if (RootController *root = stockquote::root()) {
        // The running state is kept in the root controller and read back from there to decide
        // about the timer. Without a root controller the reply's flag decides directly. Starting
        // the timer again counts the interval anew from this reply.
        root->setIsRun(QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun")));
        if (root->isRun())
            startTimer();
        else
            closeTimer();
    } else if (QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun"))) {
        startTimer();
    } else {
        closeTimer();
    }
    showAllData();
}

void StockDetailsViewController::serialHttpFinish(const QVariant &replyValue)
{
    const QVariantMap reply = replyValue.typeId() == QMetaType::QVariantMap ? replyValue.toMap() : QVariantMap();
    const QVariantMap profile = detailsRecord(reply, QStringLiteral("CompanyProfile"));
    // An empty profile keeps the capital figures from an earlier reply.
    if (!profile.isEmpty())
        m_serializable = m_serializableParser.parser(profile);
    showAllData();
}

void StockDetailsViewController::klineHttpFinish(const QVariant &replyValue)
{
    // Set even when no bars can be read, since the rest of the page can be drawn without them;
    // only the volume ratio depends on them.
    m_kFinish = true;
    m_klineArray.clear();
    const QVariantMap reply = replyValue.typeId() == QMetaType::QVariantMap ? replyValue.toMap() : QVariantMap();
    const QVariant text = reply.value(QStringLiteral("kline"));
    if (text.typeId() == QMetaType::QString && !text.toString().isEmpty()) {
        if (const std::optional<QList<KLine>> bars = KLineParser::parserKLine(text.toString()))
            m_klineArray.append(*bars);
    }
    if (m_stockDomain && !m_stockDomain->date.isEmpty()) {
        // The order matters: getFiveDayVolume takes the first five bars it accepts, so the latest
        // must come first. Without a quote date the quote's own day couldn't be told apart, and
        // the average is left as it was.
        std::sort(m_klineArray.begin(), m_klineArray.end(), KLine::laterThan);
        getFiveDayVolume();
    }
    showAllData();
}

// ---- figures ----------------------------------------------------------------------------------------

qint64 StockDetailsViewController::dateNumber(const QString &date)
{
    // Separators are dropped and exactly eight digits must remain: "2024-03-05" becomes 20240305,
    // while "2024-3-5" leaves six digits and gives 0.
    QString digits;
    for (const QChar c : date) {
        if (c.isDigit())
            digits += c;
    }
    return digits.size() == 8 ? digits.toLongLong() : 0;
}

void StockDetailsViewController::getFiveDayVolume()
{
    if (!m_stockDomain)
        return;
    const qint64 today = dateNumber(m_stockDomain->date);
    qint64 sum = 0;
    int n = 0;
    for (const KLine &bar : std::as_const(m_klineArray)) {
        // The quote's own day is still being traded or is the day being compared, so it must not
        // enter the average.
        if (bar.stockdate == today)
            continue;
        sum += bar.volume;
        ++n;
        if (n == 5)
            break;
    }
    // Average volume per minute, with 240 trading minutes to a day. Five days of 2,400,000 shares
    // give 12,000,000 / 1200 = 10000. With fewer days the divisor shrinks accordingly, and with
    // none the old value stays. The division is between integers, so a fraction is dropped.
    if (n > 0)
        m_fiveDayVolume = float(sum / (qint64(n) * 240));
}

int StockDetailsViewController::minutesTraded(const QString &time)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return 0;
    // Minutes since midnight: 570 is 9:30, 690 is 11:30, 780 is 13:00 and 900 is 15:00. Seconds
    // are ignored.
    const int m = parts.at(0).toInt() * 60 + parts.at(1).toInt();
    if (m < 570)
        return 0;
    if (m <= 690)
        return m - 570;
    if (m < 780)
        return 120; // the lunch break: the morning's two hours
    // Subtracting 660 takes off the 570 before the opening and the 90 minutes of lunch: 13:30 is
    // 810 and gives 150, 15:00 gives 240.
    if (m < 901)
        return m - 660;
    return 240;
}

int StockDetailsViewController::getDataTime() const
{
    return m_stockDomain ? minutesTraded(m_stockDomain->time) : 0;
}

void StockDetailsViewController::startAnimating()
{
    m_animating = true;
    // The cast relies on buildViews having stored a DetailsBusyIndicator in this pointer; no other
    // widget may be put there.
    static_cast<DetailsBusyIndicator *>(m_indicatorView)->startAnimating();
    m_refreshBtn->hide();
}

void StockDetailsViewController::stopAnimating()
{
    m_animating = false;
    static_cast<DetailsBusyIndicator *>(m_indicatorView)->stopAnimating();
    m_refreshBtn->show();
}

void StockDetailsViewController::showAllData()
{
    // Returning here leaves the indicator as it is. The capital figures are not among the
    // conditions, because their two labels have a display of their own for the missing case.
    if (!m_kFinish || !m_detailFinish || !m_stockDomain || m_sellVolumes < 0 || m_buyVolumes < 0)
        return;
    const StockDomain &s = *m_stockDomain;
    // Without a last traded price the labels keep their content, but the refresh itself is over,
    // so the button comes back. The negated form also catches a price that is not a number.
    if (!(s.zjcj > 0)) {
        stopAnimating();
        return;
    }
    ++m_drawCount;
    const int decimals = int(m_decimalPlaces);
    const auto price = [&](QLabel *l, double value) {
        // Prices are coloured by comparison with the previous close, zrsp.
        ui::setTextColor(l, CommonUtil::getRateColorWithTodayOpen(value, s.zrsp));
        l->setText(CommonUtil::keeepDecimalPlaces(decimals, value));
    };
    // A lot is 100 shares, and an incomplete lot is dropped: 250 shares show as 2.
    const auto lots = [](double shares) { return QString::number(qint64(shares / 100)); };

    // The book.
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
        // A price of 0 marks an empty level. Both texts are cleared so that an order from the last
        // drawing doesn't stay on screen.
        if (level.price != 0) {
            price(p, level.price);
            v->setText(lots(level.volume));
        } else {
            p->setText(QString());
            v->setText(QString());
        }
    }

    // High, low, open, previous close.
    for (const auto &[name, value] : {std::pair{"lbMaxi", s.zgcj}, std::pair{"lbMini", s.zdcj}}) {
        QLabel *l = label(QString::fromLatin1(name));
        if (value > 0) {
            price(l, value);
        } else {
            ui::setTextColor(l, ui::colors::white);
            l->setText(QStringLiteral("----"));
        }
    }
    price(label(QStringLiteral("lbOpen")), s.jrkp);
    label(QStringLiteral("lbYesterday"))->setText(CommonUtil::keeepDecimalPlaces(decimals, s.zrsp));

    // The six newest trades, newest in row 1; rows without a trade keep what they showed.
    const qsizetype count = m_detailArray.size();
    for (int r = 1; r <= kTradeRows; ++r) {
        // The list ends with the newest trade, so row r shows entry count - r. With 8 trades, row
        // 1 takes entry 7 and row 6 entry 2; with 4 trades the loop stops at row 5.
        if (count - r < 0)
            break;
        // Taken as a copy, because the time may be changed below for display only.
        DetailDomain trade = m_detailArray.at(count - r);
        // Times are compared as numbers without colons. 15:00:59 is 150059 and stays, while
        // 15:01:00 is 150100 and is shown as the close, 15:00.
        if (QMXBaseParserJson::scanLongLong(QString(trade.time).remove(QLatin1Char(':'))) > 150099)
            trade.time = QStringLiteral("15:00:00");
        const QStringList parts = trade.time.split(QLatin1Char(':'));
        const QString hhmm = parts.size() >= 2 ? parts.at(0) + QLatin1Char(':') + parts.at(1) : trade.time;
        const QString n = QString::number(r);
        const auto fill = [&](const QString &timeName, const QString &priceName, const QString &volumeName,
                              const QString &natureName) {
            label(timeName)->setText(hhmm);
            price(label(priceName), trade.zjcj);
            label(volumeName)->setText(lots(trade.cjsl));
            QLabel *nature = label(natureName);
            nature->setText(trade.nat);
            ui::setTextColor(nature, CommonUtil::getNatureColor(trade.nat));
        };
        fill(QStringLiteral("lbTime") + n, QStringLiteral("lbDetailPrice") + n, QStringLiteral("lbDetailVolume") + n,
             QStringLiteral("lbDetailNature") + n);
        if (r == 1)
            fill(QStringLiteral("lbTime"), QStringLiteral("lbZjcj"), QStringLiteral("lbCjbs"), QStringLiteral("lbNature"));
    }

    // Order imbalance and order ratio, in lots.
    const qint64 buy = qint64(s.bsl1 / 100) + qint64(s.bsl2 / 100) + qint64(s.bsl3 / 100) + qint64(s.bsl4 / 100)
                       + qint64(s.bsl5 / 100);
    const qint64 sell = qint64(s.ssl1 / 100) + qint64(s.ssl2 / 100) + qint64(s.ssl3 / 100) + qint64(s.ssl4 / 100)
                        + qint64(s.ssl5 / 100);
    const qint64 diff = buy - sell;
    QLabel *poor = label(QStringLiteral("lbCommissionPoor"));
    poor->setText(QString::number(diff));
    ui::setTextColor(poor, CommonUtil::getDataColor(float(diff)));
    // The difference as a percentage of all lots in the book: 300 to buy and 100 to sell give 200
    // / 400 = 50. An empty book gives 0 instead of a division by zero.
    const double ratio = buy + sell != 0 ? double(diff) / double(buy + sell) * 100.0 : 0.0;
    QLabel *appoint = label(QStringLiteral("lbAppoint"));
    appoint->setText(CommonUtil::keeepDecimalPlaces(decimals, ratio));
    ui::setTextColor(appoint, CommonUtil::getDataColor(float(ratio)));

    label(QStringLiteral("lbVolume"))->setText(CommonUtil::formatVolume(qint64(s.cjsl)));
    label(QStringLiteral("lbAmount"))->setText(CommonUtil::formatDateForLong(qint64(s.cjje)));

    // Volume ratio: the volume per minute traded against the five days' average per minute. No
    // average (or an average of 0) and no minute traded show no ratio.
    QLabel *than = label(QStringLiteral("lbThan"));
    const int minutes = getDataTime();
    if (m_fiveDayVolume > 0 && minutes != 0) {
        // With 1,200,000 shares traded by 10:30, 60 minutes give 20000 a minute; against an
        // average of 10000 the ratio is 2. The colour is then chosen by comparison with 1, the
        // usual pace.
        const double volumeRatio = s.cjsl / minutes / double(m_fiveDayVolume);
        ui::setTextColor(than, CommonUtil::getRateColorWithTodayOpen(volumeRatio, 1.0));
        than->setText(CommonUtil::keeepDecimalPlaces(decimals, volumeRatio));
    } else {
        ui::setTextColor(than, ui::colors::white);
        than->setText(QStringLiteral("--"));
    }

    // Trade volumes bought count as the outer disk and those sold as the inner disk, both in whole
    // lots.
    label(QStringLiteral("lbOuterDisk"))->setText(QString::number(m_buyVolumes / 100));
    label(QStringLiteral("lbInnerDisk"))->setText(QString::number(m_sellVolumes / 100));

    price(label(QStringLiteral("lbAveragePrice")), s.cjsl != 0 ? s.cjje / s.cjsl : 0.0);

    QLabel *turn = label(QStringLiteral("lbTurn"));
    QLabel *pe = label(QStringLiteral("lbPERatio"));
    // Set first, so that the value stays "--" wherever a divisor is 0 or a result is ruled out
    // below.
    turn->setText(QStringLiteral("--"));
    pe->setText(QStringLiteral("--"));
    if (m_serializable) {
        const Serializable &c = *m_serializable;
        if (c.currCapital != 0) {
            // The result is already a percentage: 5,000,000 shares against a currCapital of 10000
            // give 500 / 100, shown as 5.00%.
            const double t = s.cjsl / c.currCapital / 100;
            if (t != 0)
                turn->setText(QString::asprintf("%.2f%%", t));
        }
        if (c.profitFour != 0) {
            // For example, a price of 20, a totalCapital of 10000 and a profitFour of 2 give
            // 200000 / 2 / 10000 = 10.00. A loss makes the ratio negative, and "--" stays.
            const double ratioPe = s.zjcj * c.totalCapital / c.profitFour / 10000;
            if (ratioPe > 0)
                pe->setText(QString::asprintf("%.2f", ratioPe));
        }
    }
    stopAnimating();
}
