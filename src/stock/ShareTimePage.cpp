/*
 * Builds the portrait intraday page in code and drives its loading and refreshing. A full load
 * goes from beganToRefresh through sendFullRequest to fullcodeFinish, with socketFalid leading the
 * same load over to HTTP; a tick goes from resetFullcodeFinishRefresh to fullcodeFinishOnTimer.
 * Both reply handlers split the reply with readRecords, fill the header with showNetData and hand
 * the whole reply to the chart. The paths share m_fullcode, the stock being asked for, and
 * m_pastFullcode, the stock whose full load has finished; closeTimer clears the second, so the
 * order of timer calls and assignments matters.
 */
#include "stock/ShareTimePage.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "core/VeDateUtil.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "stock/NewKLineView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

namespace {

const QColor kCaption(153, 153, 153);
const QColor kSeparator(50, 50, 50);

// The object name is what label() later searches for, so named labels need distinct names. The
// parent owns the label.
QLabel *shareTimeLabel(QWidget *parent, const QString &name, const QRect &frame, int fontSize,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(fontSize, bold));
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("color:%1; background: transparent;").arg(ui::colors::css(ui::colors::white)));
    return label;
}

// The price in its 28-point bold, made smaller (down to 16 points) when a price of four digits before
// the point would run into the change figures beside it.
void setPriceText(QLabel *label, const QString &text)
{
    // Each call starts again from 28, so a short price gets its large size back after a long one.
    // At 16 the search stops and the text is set even if it is still too wide.
    int size = 28;
    while (size > 16 && QFontMetrics(ui::systemFont(size, true)).horizontalAdvance(text) > label->width())
        --size;
    label->setFont(ui::systemFont(size, true));
    label->setText(text);
}

// Replaces the whole style sheet, which is why the transparent background is repeated along with
// the color.
void setColor(QLabel *label, const QColor &color)
{
    label->setStyleSheet(QStringLiteral("color:%1; background: transparent;").arg(ui::colors::css(color)));
}

// A missing key and a value that is not a map both give an empty map, which readRecords takes as
// "no record".
QVariantMap pageRecordUnder(const QVariantMap &reply, const QString &key)
{
    const QVariant value = reply.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

} // namespace

ShareTimePage::ShareTimePage(const QRect &frame, QuotationHttpResultDelegate *delegate, QWidget *parent)
    : ShareTimePage(frame, delegate, Layout::Page, parent)
{
}

ShareTimePage *ShareTimePage::createForPaint(const QRect &frame, QuotationHttpResultDelegate *delegate,
                                             QWidget *parent)
{
    return new ShareTimePage(frame, delegate, Layout::Picture, parent);
}

// Both public ways of making a page end here. In a frame 400 high, Page gives a chart 275 high at
// y 5 with the header at y 280, and Picture a chart 245 high at y 30 with the header at y 275.
ShareTimePage::ShareTimePage(const QRect &frame, QuotationHttpResultDelegate *delegate, Layout layout,
                             QWidget *parent)
    : QMXBaseView(frame, parent)
    , m_layout(layout)
{
    setGeometry(frame);
    setObjectName(QStringLiteral("shareTimePage"));
    m_delegate.set(delegate);
    m_timer.setInterval(kRefreshIntervalMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &ShareTimePage::resetFullcodeFinishRefresh);
    if (layout == Layout::Page)
        initShareTimePageWithHeight(frame.height() - 125, 5);
    else
        initShareTimePageWithHeight(frame.height() - 155, 30);
    // The name line is built in both layouts and would lie over the top of the chart in Page,
    // where the chart begins at y 5. It can be hidden only after the init call has created it.
    m_lbStockName->setVisible(layout == Layout::Picture);
}

ShareTimePage::~ShareTimePage()
{
    closeTimer();
    cancelRequests();
}

void ShareTimePage::initShareTimePageWithHeight(int chartHeight, int y)
{
    m_allView = new QWidget(this);
    m_allView->setObjectName(QStringLiteral("allView"));
    m_allView->setGeometry(0, 0, width(), height());
    m_allView->setAutoFillBackground(true);
    QPalette palette = m_allView->palette();
    palette.setColor(QPalette::Window, klinecolors::background());
    m_allView->setPalette(palette);
    // A frame lower than the space set aside for the header would give a negative height, so the
    // chart height stops at zero.
    if (!m_stockShareTimeView)
        m_stockShareTimeView = new StockShareTimeView(QRect(5, y, 310, std::max(0, chartHeight)), m_allView);
    m_stockShareTimeView->setDelegate(this);
    buildHeader();
    // The header starts right below the chart.
    const QRect below = m_headerView->geometry();
    // QRect::bottom() is top + height - 1, so the added 1 puts the header on the first row after
    // the chart. Only the height comes from buildHeader; position and width follow the chart.
    m_headerView->setGeometry(m_stockShareTimeView->x(), m_stockShareTimeView->geometry().bottom() + 1,
                              m_stockShareTimeView->width(), below.height());
}

// Needs m_allView to exist. The header is placed at y 0 for the moment and moved under the chart
// by the caller.
void ShareTimePage::buildHeader()
{
    m_lbStockName = shareTimeLabel(m_allView, QStringLiteral("lbStockName"), QRect(10, 5, 300, 20), 15);

    m_headerView = new QWidget(m_allView);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    ui::setTag(m_headerView, kHeaderTag);
    m_headerView->setGeometry(5, 0, 310, 100);
    QWidget *h = m_headerView;
    m_lbPrice = shareTimeLabel(h, QStringLiteral("lbPrice"), QRect(2, 6, 112, 32), 28, Qt::AlignLeft | Qt::AlignVCenter, true);
    m_lbAmt = shareTimeLabel(h, QStringLiteral("lbAmt"), QRect(116, 7, 80, 16), 14);
    m_lbRate = shareTimeLabel(h, QStringLiteral("lbRate"), QRect(116, 24, 80, 16), 14);
    m_lbTime = shareTimeLabel(h, QStringLiteral("lbTime"), QRect(200, 7, 60, 16), 13);
    m_lbVolume = shareTimeLabel(h, QStringLiteral("lbVolume"), QRect(200, 24, 74, 16), 13);
    m_lbNature = shareTimeLabel(h, QStringLiteral("lbNature"), QRect(274, 15, 34, 18), 15, Qt::AlignRight | Qt::AlignVCenter, true);

    auto *line = new QWidget(h);
    line->setGeometry(0, 46, 310, 1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kSeparator);
    line->setPalette(palette);

    // Lays out one book level as caption, price and volume, and stores the two value labels
    // through the reference parameters. A level is 150 wide: at x 160 the price starts at 194 and
    // the volume at 258, ending at 310, the header's right edge.
    const auto level = [h](int x, int y, const QString &caption, const QString &priceName, const QString &volumeName,
                           QLabel *&price, QLabel *&volume) {
        QLabel *title = shareTimeLabel(h, QString(), QRect(x, y, 34, 20), 14);
        title->setText(caption);
        setColor(title, kCaption);
        price = shareTimeLabel(h, priceName, QRect(x + 34, y, 62, 20), 14, Qt::AlignRight | Qt::AlignVCenter);
        volume = shareTimeLabel(h, volumeName, QRect(x + 98, y, 52, 20), 14, Qt::AlignRight | Qt::AlignVCenter);
    };
    // Asks fill the left column with the second level on top, bids the right column with the first
    // level on top.
    level(0, 52, QStringLiteral("卖二"), QStringLiteral("lbS2Price"), QStringLiteral("lbS2Volume"), m_lbS2Price, m_lbS2Volume);
    level(0, 74, QStringLiteral("卖一"), QStringLiteral("lbS1Price"), QStringLiteral("lbS1Volume"), m_lbS1Price, m_lbS1Volume);
    level(160, 52, QStringLiteral("买一"), QStringLiteral("lbB1Price"), QStringLiteral("lbB1Volume"), m_lbB1Price, m_lbB1Volume);
    level(160, 74, QStringLiteral("买二"), QStringLiteral("lbB2Price"), QStringLiteral("lbB2Volume"), m_lbB2Price, m_lbB2Volume);

    // Placeholders until the first reply, the same ones showNetData uses for missing data. The
    // book levels start empty, as they are also shown for a price of zero.
    for (QLabel *l : {m_lbPrice, m_lbAmt, m_lbRate, m_lbTime, m_lbVolume})
        l->setText(QStringLiteral("----"));
    m_lbNature->setText(QStringLiteral("--"));

    auto *tap = new ui::TapGestureRecognizer(m_headerView);
    tap->setTarget([this](ui::GestureRecognizer &r) {
        if (r.state() == ui::GestureRecognizer::State::Recognized)
            stockDetailsAction();
    });
    tap->addTo(m_headerView);
}

// Searches all descendants and gives null for an unknown name.
QLabel *ShareTimePage::label(const QString &name) const { return findChild<QLabel *>(name); }

// ---- loading ------------------------------------------------------------------------------------

void ShareTimePage::beganToRefresh(const QString &fullcode)
{
    // m_pastFullcode is set when a full load finishes and cleared when a running timer is closed.
    // A repeated call for a stock whose market is closed therefore does nothing, while a load
    // still on its way does not count as finished and is cancelled and sent again.
    if (!m_pastFullcode.isEmpty() && m_pastFullcode == fullcode)
        return;
    // Reported before sending, because sendFullRequest can fail at once and report the failure
    // within this same call.
    if (QuotationHttpResultDelegate *d = m_delegate.get())
        d->quotationHttpStart(QuotationHttpResultDelegate::ReporterIntraday);
    // A load of another stock still on its way would answer for the wrong code.
    cancelRequests();
    // Set before the request goes out: the request is built from this code, and readRecords looks
    // up the stock record under it.
    m_fullcode = fullcode;
    m_stockShareTimeView->drawStockChar(fullcode);
    m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(fullcode);
    sendFullRequest();
}

// Covers both channels, since a load may already have moved from the socket to HTTP.
void ShareTimePage::cancelRequests()
{
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->cancelRequests(this);
    removeAllQMXHttpRequest();
}

void ShareTimePage::sendFullRequest()
{
    QMXBaseSocket *socket = stockquote::socket();
    // A missing socket takes the same way as a failed one, so the HTTP fallback still runs.
    if (!socket) {
        socketFalid(QMXBaseSocket::failureAnswer());
        return;
    }
    socket->sendMSG(QMXStockManager::shareSingleNetWork()->sendStockShareAllSK(m_fullcode), this,
                    &ShareTimePage::fullcodeFinish, &ShareTimePage::socketFalid);
}

// The HTTP reply goes to the same fullcodeFinish, so the rest of the load does not depend on the
// channel.
void ShareTimePage::socketFalid(const QVariant &)
{
    const QPointer<QMXHttpRequest> sent = QMXStockManager::shareSingleNetWork()->sendStockShareAllHTTP(
        m_fullcode, this, &ShareTimePage::fullcodeFinish, &ShareTimePage::httpFalid);
    // No request object means no reply will follow, so the failure is reported here; otherwise the
    // holder would hear a start and no end.
    if (!sent)
        httpFalid(QMXHttpError());
}

void ShareTimePage::httpFalid(const QMXHttpError &error)
{
    if (QuotationHttpResultDelegate *d = m_delegate.get())
        d->quotationHttpFaild(QuotationHttpResultDelegate::ReporterIntraday,
                              error.message.isEmpty() ? QMXHttpError::kindName(error.kind) : error.message);
}

void ShareTimePage::readRecords(const QVariantMap &reply)
{
    // Both records are cleared first, so that one missing from this reply does not survive from an
    // earlier reply.
    m_stockEntity.reset();
    m_detailEntity.reset();
    // The stock record lies under its own code, so a reply that holds only another stock yields no
    // stock record. The tick record has a fixed key.
    const QVariantMap stock = pageRecordUnder(reply, m_fullcode);
    if (!stock.isEmpty())
        m_stockEntity = m_stockParser.parser(stock);
    const QVariantMap detail = pageRecordUnder(reply, QStringLiteral("detailsEntity"));
    if (!detail.isEmpty())
        m_detailEntity = m_detailParser.parser(detail);
}

// Besides returning the flag, this passes it on to the root controller, when there is one.
bool ShareTimePage::takeRunningFlag(const QVariantMap &reply)
{
    const bool run = QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun"));
    if (RootController *root = stockquote::root())
        root->setIsRun(run);
    return run;
}

void ShareTimePage::fullcodeFinish(const QVariant &replyValue)
{
    if (replyValue.typeId() != QMetaType::QVariantMap) {
        // Not a quote reply at all: the page stays as it was and the same stock may load again.
        if (QuotationHttpResultDelegate *d = m_delegate.get())
            d->quotationHttpFaild(QuotationHttpResultDelegate::ReporterIntraday, QString());
        return;
    }
    const QVariantMap reply = replyValue.toMap();
    // Must come before m_pastFullcode is set: closing a running timer clears that code, and the
    // finished load would be forgotten.
    closeTimer();
    // A full load has just arrived, so a pending request for a reload is settled and the next tick
    // is an ordinary one.
    if (RootController *root = stockquote::root())
        root->setRepeat(false);
    m_pastFullcode = m_fullcode;
    readRecords(reply);
    showNetData(m_stockEntity, m_detailEntity);
    if (m_stockShareTimeView) {
        // The timer is already stopped here, so the closeTimer inside startTimer leaves the new
        // m_pastFullcode alone.
        if (takeRunningFlag(reply))
            startTimer();
        else
            closeTimer();
        // Success is not reported here but in reqReCallFromShareTimeFinish, which the chart calls
        // as its delegate.
        m_stockShareTimeView->parsertFullcodesFinish(replyValue);
    }
}

void ShareTimePage::reqReCallFromShareTimeFinish(bool failed)
{
    QuotationHttpResultDelegate *d = m_delegate.get();
    if (!d)
        return;
    if (failed)
        d->quotationHttpFaild(QuotationHttpResultDelegate::ReporterIntraday, QString());
    else
        d->quotationHttpFinish(QuotationHttpResultDelegate::ReporterIntraday);
}

// ---- refresh ------------------------------------------------------------------------------------

void ShareTimePage::startTimer()
{
    // Closing comes before the check of m_dontStartTimer, so a timer that is already running stops
    // even when a new start is barred.
    closeTimer();
    if (m_dontStartTimer)
        return;
    m_timer.start();
}

void ShareTimePage::closeTimer()
{
    // The code is forgotten only when a refresh was really running. Stopping a live page lets
    // beganToRefresh load the same stock again; on a page without a timer the finished load stays
    // valid.
    if (!m_timer.isActive())
        return;
    m_pastFullcode.clear();
    m_timer.stop();
}

void ShareTimePage::resetFullcodeFinishRefresh()
{
    if (m_fullcode.isEmpty())
        return;
    RootController *root = stockquote::root();
    if (root && root->repeat()) {
        // Back from the background: a full reload, with its fallback.
        root->setRepeat(false);
        // Stops the ticks until fullcodeFinish starts them again. It also clears m_pastFullcode,
        // so the stock can be asked for anew if this reload fails.
        closeTimer();
        if (QuotationHttpResultDelegate *d = m_delegate.get())
            d->quotationHttpStart(QuotationHttpResultDelegate::ReporterIntraday);
        // Drops tick requests still on their way too, so that none of them answers in the middle
        // of the reload.
        cancelRequests();
        sendFullRequest();
        return;
    }
    // A tick goes over the socket alone; a failed one is simply followed by the next.
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->sendMSG(QMXStockManager::shareSingleNetWork()->sendStockShareAllSK(m_fullcode), this,
                        &ShareTimePage::fullcodeFinishOnTimer, nullptr);
}

void ShareTimePage::fullcodeFinishOnTimer(const QVariant &replyValue)
{
    // An unusable tick reply changes nothing: header, records and timer stay as they were.
    if (replyValue.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap reply = replyValue.toMap();
    readRecords(reply);
    // The market has stopped, so this is the last tick, yet its data is still shown below. Closing
    // the timer clears m_pastFullcode, and a later beganToRefresh for this stock does a full load.
    if (!takeRunningFlag(reply)) {
        closeTimer();
        if (RootController *root = stockquote::root())
            root->setRepeat(false);
    }
    showNetData(m_stockEntity, m_detailEntity);
    if (m_stockShareTimeView)
        m_stockShareTimeView->parserFullcodesForRefreshFinishOnTimer(replyValue);
}

// ---- the header ---------------------------------------------------------------------------------

void ShareTimePage::showNetData(const std::optional<StockDomain> &stock, const std::optional<DetailDomain> &detail)
{
    // The two records are handled separately. Without a tick record its fields go back to dashes;
    // without a stock record the price and the book keep what they showed before.
    if (stock) {
        if (m_fullcode.isEmpty())
            m_fullcode = stock->fdm;
        m_lbStockName->setText(QStringLiteral("%1 %2").arg(stock->fdm, stock->jc));
    }

    if (detail) {
        QString time = detail->time;
        // With the colons removed the time compares as a number: 15:01:00 becomes 150100 and is
        // shown as the 15:00:00 close, while 15:00:59 gives 150059 and stays.
        if (!time.isEmpty() && QMXBaseParserJson::scanLongLong(QString(time).remove(QLatin1Char(':'))) >= 150100)
            time = QStringLiteral("15:00:00");
        m_lbTime->setText(VeDateUtil::cutStringTime(time, true, true, false));
        m_lbVolume->setText(CommonUtil::formatVolume(qint64(detail->cjsl)));
        m_lbNature->setText(detail->nat);
        setColor(m_lbNature, CommonUtil::getNatureColor(detail->nat));
    } else {
        m_lbTime->setText(QStringLiteral("----"));
        m_lbVolume->setText(QStringLiteral("----"));
        m_lbNature->setText(QStringLiteral("--"));
        setColor(m_lbNature, ui::colors::white);
    }

    if (!stock)
        return;
    const StockDomain &s = *stock;
    // For a last price of 10.50 and a previous close of 10.00 the change is 0.50 and the rate 0.50
    // * 100 / 10.00, shown as 5.00%.
    const float change = s.zjcj > 0 && s.zrsp > 0 ? float(s.zjcj) - float(s.zrsp) : 0.0f;
    if (s.zjcj > 0) {
        // Without a previous close there is no change to speak of.
        const float rate = s.zrsp > 0 ? (float(s.zjcj) - float(s.zrsp)) * 100.0f / float(s.zrsp) : 0.0f;
        const QColor color = CommonUtil::getRateColor(rate);
        for (QLabel *l : {m_lbPrice, m_lbRate, m_lbAmt})
            setColor(l, color);
        setPriceText(m_lbPrice, CommonUtil::keeepDecimalPlaces(int(m_decimalPlaces), s.zjcj));
        m_lbRate->setText(QString::asprintf("%.2f%%", double(rate)));
        m_lbAmt->setText(CommonUtil::keeepDecimalPlaces(int(m_decimalPlaces), double(change)));
    } else {
        for (QLabel *l : {m_lbPrice, m_lbRate, m_lbAmt}) {
            setColor(l, ui::colors::white);
            l->setText(QStringLiteral("----"));
        }
        // Goes through setPriceText once more because the loop sets only the text, and the font
        // may still be reduced from a long price.
        setPriceText(m_lbPrice, QStringLiteral("----"));
    }

    const auto level = [&](double price, double volume, QLabel *priceLabel, QLabel *volumeLabel) {
        // Each level is colored against the previous close, not against the last price.
        setColor(priceLabel, CommonUtil::getRateColorWithTodayOpen(price, s.zrsp));
        if (price > 0) {
            priceLabel->setText(CommonUtil::keeepDecimalPlaces(int(m_decimalPlaces), price));
            // Shown in hundreds with the remainder cut off: 12350 appears as 123.
            volumeLabel->setText(QString::number(qint64(volume / 100)));
        } else {
            priceLabel->setText(QString());
            volumeLabel->setText(QString());
        }
    };
    level(s.sjw1, s.ssl1, m_lbS1Price, m_lbS1Volume);
    level(s.sjw2, s.ssl2, m_lbS2Price, m_lbS2Volume);
    level(s.bjw1, s.bsl1, m_lbB1Price, m_lbB1Volume);
    level(s.bjw2, s.bsl2, m_lbB2Price, m_lbB2Volume);
}

void ShareTimePage::stockDetailsAction()
{
    // A code of one to seven characters is ignored; longer ones, and an empty one, are passed to
    // the holder.
    if (!m_fullcode.isEmpty() && m_fullcode.size() < 8)
        return;
    if (QuotationHttpResultDelegate *d = m_delegate.get())
        d->quotationDetailOnClick();
}
