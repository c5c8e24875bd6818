/*
 * Shows one index's quote and market values on a dark screen and keeps them current. An appearance
 * picks the index code and sends a request over the quote socket, or over HTTP when there is no
 * socket or it fails. The reply's isRun flag decides whether the refresh timer goes on, and
 * showAllDate writes the figures into labels found by object name. m_sFullcode, "s_" plus the
 * code, is used both to ask for the quote and to find it in the reply, so it must change together
 * with m_fullcode.
 */
#include "stock/IndexDetailsViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseTitleView.h"
#include "core/RootController.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/StockQuoteContext.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor kIndexDetailsCaption(153, 153, 153);
const QColor kIndexDetailsSeparator(50, 50, 50);
constexpr int kIndexDetailsRowHeight = 36;
// Top of the figures; the separators and both blocks of rows are placed from it, so they move
// together.
constexpr int kIndexDetailsTop = 140;

// The title bar's busy indicator: a turning arc while it animates.
class IndexDetailsBusyIndicator : public QWidget {
public:
    explicit IndexDetailsBusyIndicator(QWidget *parent) : QWidget(parent)
    {
        m_turn.setInterval(80);
        QObject::connect(&m_turn, &QTimer::timeout, this, [this] {
            // A step of 30 degrees every 80 ms completes a turn in 12 steps, or 960 ms.
            m_angle = (m_angle + 30) % 360;
            update();
        });
        hide();
    }
    void start()
    {
        show();
        m_turn.start();
    }
    void stop()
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
        // Qt counts arc angles in sixteenths of a degree and counter-clockwise, so the negated
        // start angle makes the arc turn clockwise; the span is three quarters of a circle. The
        // inset of 3 keeps the 2.5-wide pen inside the widget.
        p.drawArc(QRectF(rect()).adjusted(3, 3, -3, -3), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_turn;
    int m_angle = 0;
};

QLabel *indexDetailsLabel(QWidget *parent, const QString &name, const QRect &frame, int size,
                          Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    // The object name is how label() finds the widget later; captions get an empty one because
    // they are not looked up.
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(size));
    label->setAlignment(alignment);
    ui::setTextColor(label, ui::colors::white);
    return label;
}

void indexDetailsLine(QWidget *parent, const QRect &frame)
{
    auto *line = new QWidget(parent);
    line->setGeometry(frame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kIndexDetailsSeparator);
    line->setPalette(palette);
}

// A number sent as a number or as a numeric text; nothing for anything else.
std::optional<double> indexDetailsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString: {
        // The flag tells a real zero from a failed parse: " 0.0 " gives 0, while "--" or an empty
        // text gives nothing.
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

IndexDetailsViewController::IndexDetailsViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::black);
    setPalette(pal);
    m_timer.setInterval(kRefreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &IndexDetailsViewController::resetFullcodeDetailsFinishRefresh);
    // Matches the default code until viewDidAppear settles which index to show.
    m_sFullcode = QStringLiteral("s_") + m_fullcode;
    buildViews();
}

IndexDetailsViewController::~IndexDetailsViewController()
{
    closeTimer();
    // The socket's callbacks capture a bare this, so pending requests are withdrawn before the
    // object goes.
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->cancelRequests(this);
}

// Searches all descendants, so it also finds the title label inside the title bar. A name that
// matches nothing gives null, which the callers do not test, so the names used in buildViews and
// showAllDate must agree to the letter.
QLabel *IndexDetailsViewController::label(const QString &name) const { return findChild<QLabel *>(name); }

QString IndexDetailsViewController::titleOfIndex(const QString &fullcode)
{
    static const QHash<QString, QString> titles{{QStringLiteral("sh000001"), QStringLiteral("上证指数000001")},
                                                {QStringLiteral("sz399001"), QStringLiteral("深证成指399001")},
                                                {QStringLiteral("sz399005"), QStringLiteral("中小板指399005")},
                                                {QStringLiteral("sz399006"), QStringLiteral("创业板指399006")}};
    // An unlisted code gives an empty string, which viewDidAppear takes as a sign to leave the
    // title alone.
    return titles.value(fullcode);
}

// The day's range as a percentage of the previous close: a high of 3060, a low of 3000 and a close
// of 3000 give 2.0. A zero close, as in a quote without one, returns 0 instead of dividing by it.
double IndexDetailsViewController::amplitude(double high, double low, double previousClose)
{
    if (previousClose == 0.0)
        return 0.0;
    return (high - low) * 100.0 / previousClose;
}

void IndexDetailsViewController::buildViews()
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
    connect(back, &QPushButton::clicked, this, &IndexDetailsViewController::backAction);
    QLabel *lbTitle = indexDetailsLabel(title, QStringLiteral("lbTitle"), QRect(64, top, 192, bar), 17, Qt::AlignCenter);
    lbTitle->setFont(ui::systemFont(17, true));
    lbTitle->setText(QStringLiteral("指数详情"));
    m_rightBtn = new QPushButton(QStringLiteral("刷新"), title);
    m_rightBtn->setObjectName(QStringLiteral("rightBtn"));
    m_rightBtn->setGeometry(256, top, 64, bar);
    m_rightBtn->setFont(ui::systemFont(16));
    m_rightBtn->setFlat(true);
    m_rightBtn->setStyleSheet(barButton);
    connect(m_rightBtn, &QPushButton::clicked, this, &IndexDetailsViewController::refreshAction);
    m_indicatorView = new IndexDetailsBusyIndicator(title);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    // Centred on the refresh key, which spans x 256 to 320 and is hidden while the indicator
    // turns.
    m_indicatorView->setGeometry(276, top + 10, 24, 24);

    // The last value large, its change and change percentage beside it.
    const int headY = ui::metrics::titleBarHeight + 12;
    indexDetailsLabel(this, QStringLiteral("lbPrice"), QRect(12, headY, 150, 44), 32, Qt::AlignLeft | Qt::AlignVCenter)
        ->setText(QStringLiteral("--"));
    indexDetailsLabel(this, QStringLiteral("lbAmt"), QRect(170, headY, 130, 22), 16)->setText(QStringLiteral("--"));
    indexDetailsLabel(this, QStringLiteral("lbRate"), QRect(170, headY + 22, 130, 22), 16)->setText(QStringLiteral("--"));
    indexDetailsLine(this, QRect(0, kIndexDetailsTop - 8, ui::metrics::screenWidth, 1));

    struct Item {
        const char *caption;
        const char *name;
    };
    // The order matters: the first seven entries fill the two-column grid and the rest become full
    // rows. Adding a quote figure means changing the 7 below as well, and the row count of 4 once
    // the grid outgrows it.
    static const Item items[] = {{"成交量", "lbVolum"},  {"成交额", "lbAmount"}, {"最高", "lbZgcj"},
                                 {"最低", "lbZdcj"},     {"昨收", "lbZrsp"},     {"今开", "lbJrkp"},
                                 {"振幅", "lbAmtRate"},  {"总市值", "lbTolVal"}, {"流通市值", "lbCurrVal"},
                                 {"平均股价", "lbAveVal"}, {"平均市盈率", "lvAvePorf"}};
    int i = 0;
    for (const Item &item : items) {
        // The quote's figures in two columns, the market values in full rows below them.
        const bool quote = i < 7;
        // Entry 1 lands at x 172, y 140, and entry 6 at x 12, y 248, alone in the fourth row.
        // Entry 7 opens the lower block at y 140 + 144 + 16 = 300.
        const int x = quote ? (i % 2) * 160 + 12 : 12;
        const int y = quote ? kIndexDetailsTop + (i / 2) * kIndexDetailsRowHeight
                            : kIndexDetailsTop + 4 * kIndexDetailsRowHeight + 16 + (i - 7) * kIndexDetailsRowHeight;
        const int w = quote ? 136 : 296;
        QLabel *caption = indexDetailsLabel(this, QString(), QRect(x, y, 80, kIndexDetailsRowHeight), 14,
                                            Qt::AlignLeft | Qt::AlignVCenter);
        caption->setText(QString::fromUtf8(item.caption));
        ui::setTextColor(caption, kIndexDetailsCaption);
        // The value's box starts 60 points into the item and is right-aligned, leaving 76 points
        // in the grid and 236 in a full row. The dashes stay until a reply supplies the figure.
        indexDetailsLabel(this, QString::fromLatin1(item.name), QRect(x + 60, y, w - 60, kIndexDetailsRowHeight), 15)
            ->setText(QStringLiteral("--"));
        ++i;
    }
    // Drawn at y 292, halfway through the 16-point gap between the two blocks.
    indexDetailsLine(this, QRect(0, kIndexDetailsTop + 4 * kIndexDetailsRowHeight + 8, ui::metrics::screenWidth, 1));
}

// ---- appearing --------------------------------------------------------------------------------------

void IndexDetailsViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // No tick from an earlier showing may run on here; the timer starts again only when a reply
    // reports a running market.
    closeTimer();
    const QString given = getValueFromModelDictionary(IndexDetailsDic, QStringLiteral("fullcode")).toString();
    if (!given.isEmpty()) {
        m_fullcode = given;
        // The title changes only for a code that titleOfIndex knows.
        if (const QString t = titleOfIndex(given); !t.isEmpty())
            label(QStringLiteral("lbTitle"))->setText(t);
    } else {
        m_fullcode = DefaultFullcode;
    }
    // Has to follow the choice of code and come before sendRequest, which reads both members.
    m_sFullcode = QStringLiteral("s_") + m_fullcode;
    startAnimating();
    // Sent as a first load, so its reply may start the timer.
    sendRequest(false);
}

void IndexDetailsViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    closeTimer();
}

void IndexDetailsViewController::backAction()
{
    // Dropped before leaving, so a later appearance does not pick up this index again; with no
    // code given, viewDidAppear falls back to DefaultFullcode.
    removeModelDictionaryFromParamDictionary(IndexDetailsDic);
    goBack();
}

// The key takes the same path as a timer tick, so a socket reply to it can stop the timer but does
// not start it.
void IndexDetailsViewController::refreshAction() { resetFullcodeDetailsFinishRefresh(); }

// ---- requests ---------------------------------------------------------------------------------------

void IndexDetailsViewController::sendRequest(bool fromTimer)
{
    // Copied so that the HTTP fallback asks for the same index as the socket request did, even if
    // the members have changed by then.
    const QString fdms = m_sFullcode;
    const QString mv = m_fullcode;
    // The socket's failure goes over HTTP, whose reply is read as a first load's.
    const auto overHttp = [this, fdms, mv](const QVariant &) {
        // A false return is handled as a failed request; otherwise the indicator would keep
        // turning with no reply to end it.
        if (!QMXStockManager::shareSingleNetWork()->sendIndexDetailHTTP(
                fdms, mv, this, &IndexDetailsViewController::httpRequestFinish,
                &IndexDetailsViewController::httpRequestFalid))
            httpRequestFalid(QMXHttpError());
    };
    QMXBaseSocket *socket = stockquote::socket();
    // With no socket the fallback runs directly; its argument is ignored, so an empty value will
    // do.
    if (!socket) {
        overHttp(QVariant());
        return;
    }
    const QString text = QMXStockManager::shareSingleNetWork()->sendIndexDetailSK(fdms, mv);
    // The text sent is the same in both cases; only the reply handler differs, in whether it may
    // start the timer.
    if (fromTimer)
        socket->sendMSG(text, this, [this](const QVariant &reply) { httpRequestFinishOnTimer(reply); }, overHttp);
    else
        socket->sendMSG(text, this, [this](const QVariant &reply) { httpRequestFinish(reply); }, overHttp);
}

void IndexDetailsViewController::resetFullcodeDetailsFinishRefresh()
{
    startAnimating();
    sendRequest(true);
}

// Passes the market flag on to the root controller, when there is one, so it is shared beyond this
// screen.
void IndexDetailsViewController::copyIsRun(const QVariantMap &reply)
{
    if (RootController *root = stockquote::root())
        root->setIsRun(QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun")));
}

// Reply to a first load, or to any request that went over HTTP. A reply that is not a map changes
// neither the figures nor the timer.
void IndexDetailsViewController::httpRequestFinish(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap) {
        stopAnimating(); // nothing to show; the key comes back
        return;
    }
    showAllDate(reply);
    const QVariantMap map = reply.toMap();
    copyIsRun(map);
    // A tick that fell back to HTTP ends here too: a closed market stops the refresh either way.
    if (QMXBaseParserJson::boolParser(map, QStringLiteral("isRun")))
        startTimer();
    else
        closeTimer();
}

// Reply to a tick or to the refresh key over the socket. While the market runs the timer is left
// untouched, so its rhythm does not shift with the reply time.
void IndexDetailsViewController::httpRequestFinishOnTimer(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap) {
        stopAnimating();
        return;
    }
    showAllDate(reply);
    const QVariantMap map = reply.toMap();
    copyIsRun(map);
    if (!QMXBaseParserJson::boolParser(map, QStringLiteral("isRun")))
        closeTimer();
}

void IndexDetailsViewController::httpRequestFalid(const QMXHttpError &)
{
    // The labels keep their last figures and the timer is not touched, so if it is running the
    // next tick tries again.
    showToast(QStringLiteral("获取数据失败，网络不给力!"));
    stopAnimating();
}

void IndexDetailsViewController::startTimer()
{
    // Stopping first makes the full interval count from this call.
    closeTimer();
    m_timer.start();
}

void IndexDetailsViewController::closeTimer()
{
    m_timer.stop();
}

void IndexDetailsViewController::startAnimating()
{
    m_animating = true;
    // The cast holds because buildViews creates m_indicatorView as this class and nothing else
    // here assigns it.
    static_cast<IndexDetailsBusyIndicator *>(m_indicatorView)->start();
    // With the key hidden, the user cannot press it again while a request is under way.
    m_rightBtn->hide();
}

void IndexDetailsViewController::stopAnimating()
{
    m_animating = false;
    static_cast<IndexDetailsBusyIndicator *>(m_indicatorView)->stop();
    m_rightBtn->show();
}

// ---- showing ----------------------------------------------------------------------------------------

void IndexDetailsViewController::showAllDate(const QVariant &replyValue)
{
    const QVariantMap reply = replyValue.toMap();
    // The quote sits under the same "s_" key that was requested. If it is absent or not a map, the
    // quote labels stay as they are and the market values are still tried.
    const QVariant quoteValue = reply.value(m_sFullcode);
    if (quoteValue.typeId() == QMetaType::QVariantMap) {
        const StockRateAndAmt q = m_stockRateAndAmtParser.parser(quoteValue);
        const double close = q.zrsp;
        // Fills one label; value matters only when coloured is true, where it is compared with the
        // previous close, so the uncoloured calls can pass 0.
        auto setValue = [this, close](const char *name, double value, const QString &text, bool coloured) {
            QLabel *l = label(QString::fromLatin1(name));
            l->setText(text);
            if (coloured)
                ui::setTextColor(l, CommonUtil::getDataColorWithTodayOpen(value, close));
        };
        // The price, the change and the percentage share one colour, taken from the last price
        // against the previous close, so the three cannot disagree.
        const QColor lastColour = CommonUtil::getDataColorWithTodayOpen(q.zjcj, close);
        setValue("lbPrice", q.zjcj, QString::asprintf("%.2f", q.zjcj), false);
        setValue("lbAmt", q.zjcj, QString::asprintf("%.2f", double(q.amt)), false);
        setValue("lbRate", q.zjcj, QString::asprintf("%.2f%%", double(q.rate)), false);
        for (const char *name : {"lbPrice", "lbAmt", "lbRate"})
            ui::setTextColor(label(QString::fromLatin1(name)), lastColour);
        setValue("lbZgcj", q.zgcj, QString::asprintf("%.2f", double(q.zgcj)), true);
        setValue("lbZdcj", q.zdcj, QString::asprintf("%.2f", double(q.zdcj)), true);
        setValue("lbJrkp", q.jrkp, QString::asprintf("%.2f", double(q.jrkp)), true);
        setValue("lbZrsp", close, QString::asprintf("%.2f", close), false);
        // The server counts shares; the screen shows lots of 100.
        setValue("lbVolum", 0, QStringLiteral("%1手").arg(CommonUtil::formatDateForLong(q.cjsl / 100)), false);
        setValue("lbAmount", 0, CommonUtil::formatDateForDouble(q.cjje), false);
        // Worked out here from the high, the low and the previous close rather than read from the
        // reply.
        setValue("lbAmtRate", 0, QString::asprintf("%.2f%%", amplitude(q.zgcj, q.zdcj, close)), false);
    }
    const QVariant mvhValue = reply.value(QStringLiteral("mvh"));
    if (mvhValue.typeId() == QMetaType::QVariantMap) {
        const QVariantMap mvh = mvhValue.toMap();
        // Each value alone: a missing or malformed one leaves its label as it was.
        if (const auto v = indexDetailsNumber(mvh.value(QStringLiteral("tolVal"))))
            label(QStringLiteral("lbTolVal"))->setText(CommonUtil::formatDateForDouble(*v * 10000));
        // Scaled by 10000 before formatting, like tolVal: 12.5 is formatted as 125000.
        if (const auto v = indexDetailsNumber(mvh.value(QStringLiteral("currVal"))))
            label(QStringLiteral("lbCurrVal"))->setText(CommonUtil::formatDateForDouble(*v * 10000));
        // Printed as sent, to two decimals and without the scaling used above.
        if (const auto v = indexDetailsNumber(mvh.value(QStringLiteral("aveVal"))))
            label(QStringLiteral("lbAveVal"))->setText(QString::asprintf("%.2f", *v));
        if (const auto v = indexDetailsNumber(mvh.value(QStringLiteral("avePorf"))))
            label(QStringLiteral("lvAvePorf"))->setText(QString::asprintf("%.2f", *v));
    }
    // Reached even when the reply held neither part, so the refresh key comes back after any map
    // reply.
    stopAnimating();
}
