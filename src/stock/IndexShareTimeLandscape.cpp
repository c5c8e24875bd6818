/*
 * Shows one index through the day: figures in a side panel, the chart beside it and two leading
 * stocks below. The code read from IndexStockModel sets the request, which goes over the socket
 * and falls back to HTTP. Replies fill the labels here and are then passed to the chart. A full
 * load can start the refresh timer and a tick's reply can stop it, so the two have separate
 * handlers. The chart is made in viewDidLoad and must exist before anything is loaded, because the
 * loading code uses it unchecked.
 */
#include "stock/IndexShareTimeLandscape.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/RootController.h"
#include "market/QuotationSkip.h"
#include "market/StockInformation.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/MainIndexes.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const QColor kIndexLandscapeCaption(153, 153, 153);
// The plain red and green of the high, low and open against the previous close.
const QColor kIndexLandscapeAbove(255, 0, 0);
const QColor kIndexLandscapeBelow(0, 255, 0);
constexpr int kIndexLandscapeRow = 20;
// Must match the number of rows in the name table of showAllData and the labels made in
// buildViews.
constexpr int kIndexLeaders = 2;

// White is the starting colour; labels that follow the market are recoloured when a quote arrives.
// The name is what label() searches by.
QLabel *indexLandscapeLabel(QWidget *parent, const QString &name, const QRect &frame, int size, bool bold = false,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(size, bold));
    label->setAlignment(alignment);
    ui::setTextColor(label, ui::colors::white);
    return label;
}

// High, low and open against the previous close: red above, green below, white when equal.
QColor againstPreviousClose(double value, double previousClose)
{
    if (value > previousClose)
        return kIndexLandscapeAbove;
    if (value < previousClose)
        return kIndexLandscapeBelow;
    return ui::colors::white;
}

} // namespace

IndexShareTimeLandscape::IndexShareTimeLandscape(QWidget *parent) : StockLandscapeScreen(parent)
{
    m_timer.setInterval(kRefreshIntervalMs);
    // The timer repeats until closeTimer; it is not started here but by the first good reply that
    // says the market runs.
    connect(&m_timer, &QTimer::timeout, this, &IndexShareTimeLandscape::resetFullcodeFinishRefresh);
    buildViews();
}

IndexShareTimeLandscape::~IndexShareTimeLandscape()
{
    // Ticks stop first, so no new request can follow the cancelling below. Pending socket answers
    // would otherwise be delivered to a destroyed screen.
    closeTimer();
    if (QMXBaseSocket *socket = stockquote::socket())
        socket->cancelRequests(this);
    // Null when the screen was never loaded. The chart is a child that outlives this destructor
    // body, so it must let go of its delegate now.
    if (m_indexShareTimeView)
        m_indexShareTimeView->setDelegate(nullptr);
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

QString IndexShareTimeLandscape::paramModel() const { return IndexStockModel; }

// Searches all descendants and gives null for an unknown name; the callers use the result
// unchecked.
QLabel *IndexShareTimeLandscape::label(const QString &name) const { return findChild<QLabel *>(name); }

void IndexShareTimeLandscape::buildViews()
{
    const QSize size = landscapeSize();
    // The panel's contents keep a margin of 6 on both sides, hence the 12 taken from the width
    // below.
    const int x0 = size.width() - kPanelWidth + 6;
    const int w = kPanelWidth - 12;
    indexLandscapeLabel(this, QStringLiteral("lbStockName"), QRect(x0, 4, w, 18), 14, true);
    indexLandscapeLabel(this, QStringLiteral("lbZjcj"), QRect(x0, 23, w, 26), 22, true);
    indexLandscapeLabel(this, QStringLiteral("lbAmt"), QRect(x0, 50, w / 2, 16), 12);
    indexLandscapeLabel(this, QStringLiteral("lbRate"), QRect(x0 + w / 2, 50, w / 2, 16), 12);
    indexLandscapeLabel(this, QStringLiteral("lbTime"), QRect(x0, 67, w, 15), 11);
    const struct {
        const char *caption;
        const char *name;
    } rows[] = {{"今开", "lbJrkp"}, {"昨收", "lbZrkp"}, {"最高", "lbZgcj"},
                {"最低", "lbZdcj"}, {"成交量", "lbCjsl"}, {"成交额", "lbCjje"}};
    // Six rows of 20 run from 88 to 208, clear of the keys at the bottom.
    int y = 88;
    for (const auto &r : rows) {
        QLabel *caption = indexLandscapeLabel(this, QString(), QRect(x0, y, 40, kIndexLandscapeRow), 11);
        caption->setText(QString::fromUtf8(r.caption));
        ui::setTextColor(caption, kIndexLandscapeCaption);
        indexLandscapeLabel(this, QString::fromLatin1(r.name), QRect(x0 + 40, y, w - 40, kIndexLandscapeRow), 12, false,
                            Qt::AlignRight | Qt::AlignVCenter);
        y += kIndexLandscapeRow;
    }
    // The market's two leading stocks under the chart, ending short of the panel: on a window
    // narrower than 568 the names and the gap between the two give up a share of what it lacks.
    const int lack = std::max(0, ui::Window::standardScreenSize().height() - size.width());
    // At a width of 480 the lack is 88: names shrink from 90 to 68 and the gap from 20 to 9, so
    // the second name starts at 193 instead of 226. The second rate then ends at 331 instead of
    // 386.
    const int nameWidth = 90 - lack / 4;
    const int secondX = 46 + nameWidth + 70 + 20 - lack / 8;
    QLabel *leaders = indexLandscapeLabel(this, QString(), QRect(8, 272, 36, 20), 12);
    leaders->setText(QStringLiteral("领涨"));
    ui::setTextColor(leaders, kIndexLandscapeCaption);
    indexLandscapeLabel(this, QStringLiteral("lbStockNameOne"), QRect(46, 272, nameWidth, 20), 13);
    indexLandscapeLabel(this, QStringLiteral("lbRateOne"), QRect(46 + nameWidth, 272, 70, 20), 13);
    indexLandscapeLabel(this, QStringLiteral("lbStockNameTwo"), QRect(secondX, 272, nameWidth, 20), 13);
    indexLandscapeLabel(this, QStringLiteral("lbRateTwo"), QRect(secondX + nameWidth, 272, 70, 20), 13);
    // Dashes stand until the first quote. The time and the leaders are left blank, as they have no
    // value to mark as missing.
    for (const char *name : {"lbZjcj", "lbAmt", "lbRate", "lbJrkp", "lbZrkp", "lbZgcj", "lbZdcj", "lbCjsl", "lbCjje"})
        label(QString::fromLatin1(name))->setText(QStringLiteral("--"));

    const auto key = [this](const QString &name, const QString &title) {
        auto *button = new QPushButton(title, this);
        button->setObjectName(name);
        button->setFont(ui::systemFont(12));
        styleKey(button, false);
        return button;
    };
    // Two equal keys with a gap of 8. The second is placed from the right edge, so an odd width
    // only widens the gap by one.
    const int keyWidth = (w - 8) / 2;
    m_btnKLine = key(QStringLiteral("btnKLine"), QStringLiteral("K线"));
    m_btnKLine->setGeometry(x0, size.height() - 40, keyWidth, 30);
    connect(m_btnKLine, &QPushButton::clicked, this, &IndexShareTimeLandscape::klineAction);
    m_btnSearch = key(QStringLiteral("btnSearch"), QStringLiteral("搜索"));
    m_btnSearch->setGeometry(x0 + w - keyWidth, size.height() - 40, keyWidth, 30);
    connect(m_btnSearch, &QPushButton::clicked, this, &IndexShareTimeLandscape::keyboardAction);
}

void IndexShareTimeLandscape::viewDidLoad()
{
    StockLandscapeScreen::viewDidLoad();
    // Once the screen has appeared, the chart and its delegate are already in place.
    if (m_isShow)
        return;
    if (!m_indexShareTimeView) {
        m_indexShareTimeView =
            new IndexShareTimeView(QRect(5, 3, landscapeSize().width() - kPanelWidth, kChartHeight), this);
        // A child made after its parent became visible stays hidden until it is shown explicitly.
        m_indexShareTimeView->show();
    }
    m_indexShareTimeView->setDelegate(this);
}

void IndexShareTimeLandscape::viewWillAppear(bool animated)
{
    closeTimer();
    StockLandscapeScreen::viewWillAppear(animated);
}

void IndexShareTimeLandscape::didAppearInLandscape()
{
    // A missing flag reads as 0 and so loads. The flag alone is not enough: it lives in the shared
    // parameters and may be set before this screen has loaded anything, which is why m_isShow is
    // asked as well.
    const bool notAgain = getValueFromModelDictionary(IndexStockModel, NoGetParamerAgainKey).toString().toInt() != 0;
    if (!notAgain || !m_isShow)
        getSelfFullcodeWithParmer(true);
    // Set after the check, so that the first appearance always loads.
    m_isShow = true;
}

void IndexShareTimeLandscape::viewWillDisappear(bool animated)
{
    closeTimer();
    StockLandscapeScreen::viewWillDisappear(animated);
}

void IndexShareTimeLandscape::putPortraitParameters()
{
    // Runs first, so the position written below is not replaced by the base class.
    StockLandscapeScreen::putPortraitParameters();
    // The index screen comes back on the index shown here, not on the first one.
    // Before anything was shown here: the index it was opened for.
    const QString shown = m_fullcode.isEmpty() ? getValueFromModelDictionary(IndexStockModel, FullcodeKey).toString() : m_fullcode;
    // Negative for a code that is not a main index; the stored position then stays as it is.
    const int at = mainindexes::positionOf(shown);
    if (at >= 0)
        putValueToParamDictionary(IndexStockModel, QString::number(at), QuotationStockIndexKey);
}

// ---- loading ------------------------------------------------------------------------------------

void IndexShareTimeLandscape::getSelfFullcodeWithParmer(bool read)
{
    // With false the call does nothing: no parameter is read and no request is sent.
    if (!read)
        return;
    // Marks the parameters as used, so coming back to this screen does not load again. klineAction
    // sets it back to 0.
    putValueToParamDictionary(IndexStockModel, QStringLiteral("1"), NoGetParamerAgainKey);
    QString code = getValueFromModelDictionary(IndexStockModel, FullcodeKey).toString();
    // Without a code the first index is shown. Its name and average code come from the same
    // position of parallel lists, so those lists must keep one order.
    if (code.isEmpty()) {
        code = mainindexes::fullcodes().first();
        label(QStringLiteral("lbStockName"))->setText(mainindexes::shortNames().first());
        m_macode = mainindexes::averageCodes().first();
    } else if (const int at = mainindexes::positionOf(code); at >= 0) {
        label(QStringLiteral("lbStockName"))->setText(mainindexes::shortNames().at(at));
        m_macode = mainindexes::averageCodes().at(at);
    }
    // The chart learns its index before the request goes out, so it is ready when the reply comes.
    m_indexShareTimeView->drawIndexChar(code);
    m_fullcode = code;
    // The key of the quote in the reply: "sh000001" is looked up as "s_sh000001" in showAllData.
    m_sFullcode = QStringLiteral("s_") + code;
    // Must come before the sending: without a socket the fallback runs inside sendLandscape and
    // may fail at once, and progress shown after that would have nothing left to end it.
    showProgressDefaultText();
    sendLandscape(false);
}

void IndexShareTimeLandscape::sendLandscape(bool onTimer)
{
    // A tick asks for the same index again, so it cancels nothing.
    if (!onTimer) {
        // A load still on its way would answer for the index shown before.
        if (QMXBaseSocket *socket = stockquote::socket())
            socket->cancelRequests(this);
        // The fallback may be the load on its way, so HTTP requests are dropped as well.
        removeAllQMXHttpRequest();
    }
    QMXBaseSocket *socket = stockquote::socket();
    if (!socket) {
        // No socket is handled like a failed one and goes straight to HTTP.
        socketRequestFalid(QMXBaseSocket::failureAnswer());
        return;
    }
    // Both kinds of request send the same text; only the handler of the reply differs.
    const QString text = QMXStockManager::shareSingleNetWork()->sendIndexLandscapeSK(m_fullcode, m_macode);
    if (onTimer)
        socket->sendMSG(text, this, &IndexShareTimeLandscape::httpRequestFinishOnTimer,
                        &IndexShareTimeLandscape::socketRequestFalid);
    else
        socket->sendMSG(text, this, &IndexShareTimeLandscape::httpRequestFinish,
                        &IndexShareTimeLandscape::socketRequestFalid);
}

// Serves full loads and ticks alike, and the HTTP reply is handled as a full load in both cases.
void IndexShareTimeLandscape::socketRequestFalid(const QVariant &)
{
    // A false result is taken as a request that was not sent, so the failure is reported here
    // instead of waiting for a callback.
    if (!QMXStockManager::shareSingleNetWork()->sendIndexLandscapHTTP(m_fullcode, m_macode, this,
                                                                      &IndexShareTimeLandscape::httpRequestFinish,
                                                                      &IndexShareTimeLandscape::httpRequestFalid))
        httpRequestFalid(QMXHttpError());
}

void IndexShareTimeLandscape::httpRequestFalid(const QMXHttpError &) { httpBaseFalid(); }

// Passes the market state on to the root controller and answers with what the root then holds,
// which has the last word over the reply. Without a root the reply's own flag decides.
bool IndexShareTimeLandscape::takeRunningFlag(const QVariantMap &reply)
{
    const bool run = QMXBaseParserJson::boolParser(reply, QStringLiteral("isRun"));
    RootController *root = stockquote::root();
    if (!root)
        return run;
    root->setIsRun(run);
    return root->isRun();
}

void IndexShareTimeLandscape::httpRequestFinish(const QVariant &replyValue)
{
    // The chart gets nothing from such a reply and cannot report back, so the progress has to be
    // ended here.
    if (replyValue.typeId() != QMetaType::QVariantMap) {
        dismissProgress();
        return;
    }
    const QVariantMap reply = replyValue.toMap();
    showAllData(reply);
    // A closed market leaves the timer as it was; only a tick's reply stops it.
    if (takeRunningFlag(reply))
        startTimer();
    // The chart reads its own part of the same reply. The progress is still up at this point and
    // ends when the chart calls reqReCallFromShareTimeFinish.
    m_indexShareTimeView->parsertFullcodesAndMaResultFinish(reply);
}

void IndexShareTimeLandscape::httpRequestFinishOnTimer(const QVariant &replyValue)
{
    // A tick puts up no progress, so there is nothing to dismiss. The old figures stay and the
    // timer goes on to the next try.
    if (replyValue.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap reply = replyValue.toMap();
    showAllData(reply);
    // The last figures are already shown at this point, so the closing values stay on the screen
    // when the ticks end.
    if (!takeRunningFlag(reply))
        closeTimer();
    m_indexShareTimeView->parserFullcodesAndMaResultForRefreshFinishOnTimer(reply);
}

// The result is ignored: the progress ends whether the chart could use the reply or not.
void IndexShareTimeLandscape::reqReCallFromShareTimeFinish(bool) { dismissProgress(); }

// ---- the timer ----------------------------------------------------------------------------------

void IndexShareTimeLandscape::startTimer()
{
    // Starting over means that the next tick comes a full interval after this reply.
    closeTimer();
    m_timer.start();
}

void IndexShareTimeLandscape::closeTimer() { m_timer.stop(); }

void IndexShareTimeLandscape::resetFullcodeFinishRefresh() { sendLandscape(true); }

// ---- display ------------------------------------------------------------------------------------

void IndexShareTimeLandscape::showAllData(const QVariantMap &reply)
{
    // Looked up by the index shown now. A reply without that key leaves the panel as it was, while
    // the leaders below are still read.
    const QVariant record = reply.value(m_sFullcode);
    if (record.typeId() == QMetaType::QVariantMap) {
        const StockRateAndAmt q = m_stockRateAndAmtParser.parser(record);
        const QColor rateColor = CommonUtil::getRateColor(q.rate);
        QLabel *last = label(QStringLiteral("lbZjcj"));
        QLabel *amt = label(QStringLiteral("lbAmt"));
        QLabel *rate = label(QStringLiteral("lbRate"));
        // Last value, change and percentage share the colour of the rate, so they cannot disagree
        // in sign.
        for (QLabel *l : {last, amt, rate})
            ui::setTextColor(l, rateColor);
        last->setText(QString::asprintf("%.2f", q.zjcj));
        amt->setText(QString::asprintf("%.2f", double(q.amt)));
        rate->setText(QString::asprintf("%.2f%%", double(q.rate)));
        label(QStringLiteral("lbTime"))->setText(q.time);
        const struct {
            const char *name;
            float value;
        } prices[] = {{"lbZgcj", q.zgcj}, {"lbZdcj", q.zdcj}, {"lbJrkp", q.jrkp}};
        // Each price gets its own colour: with a previous close of 3000, a high of 3010 is red and
        // a low of 2990 is green in the same quote.
        for (const auto &p : prices) {
            QLabel *l = label(QString::fromLatin1(p.name));
            ui::setTextColor(l, againstPreviousClose(p.value, q.zrsp));
            l->setText(QString::asprintf("%.2f", double(p.value)));
        }
        // Only the text changes; the previous close is the reference itself and stays white.
        label(QStringLiteral("lbZrkp"))->setText(QString::asprintf("%.2f", double(q.zrsp)));
        label(QStringLiteral("lbCjsl"))->setText(CommonUtil::formatDateForLong(q.cjsl));
        label(QStringLiteral("lbCjje"))->setText(CommonUtil::formatDateForDouble(q.cjje));
    }
    const QVariant maxList = reply.value(QStringLiteral("maxList"));
    // A reply without the list keeps the leaders shown before, unlike a list that is too short,
    // which empties the rows it does not fill.
    if (maxList.typeId() != QMetaType::QVariantList)
        return;
    const QVariantList leaders = maxList.toList();
    const char *names[kIndexLeaders][2] = {{"lbStockNameOne", "lbRateOne"}, {"lbStockNameTwo", "lbRateTwo"}};
    for (int i = 0; i < kIndexLeaders; ++i) {
        QLabel *name = label(QString::fromLatin1(names[i][0]));
        QLabel *rate = label(QString::fromLatin1(names[i][1]));
        // value() gives an invalid QVariant past the end of the list, so a short list needs no
        // check of its own and fails the type test below.
        const QVariant entry = leaders.value(i);
        if (entry.typeId() != QMetaType::QVariantMap) {
            // Fewer leaders than rows, or an entry that is no object: the row stays empty.
            name->clear();
            rate->clear();
            continue;
        }
        const QVariantMap leader = entry.toMap();
        const float r = QMXBaseParserJson::floatParser(leader, QStringLiteral("rate"));
        name->setText(QMXBaseParserJson::stringParser(leader, QStringLiteral("jc")));
        // The name's place can be as narrow as 68 on a small window, so the font may go from 13
        // down to 9.
        ui::fitTextToWidth(name, 13, 9);
        rate->setText(QString::asprintf("%.2f%%", double(r)));
        ui::fitTextToWidth(rate, 13, 9);
        ui::setTextColor(rate, CommonUtil::getRateColor(r));
    }
}

// ---- keys ---------------------------------------------------------------------------------------

void IndexShareTimeLandscape::klineAction()
{
    // Makes didAppearInLandscape load again when this screen comes back, as the index may have
    // been changed on the candlestick screen.
    putValueToParamDictionary(IndexStockModel, QStringLiteral("0"), NoGetParamerAgainKey);
    pageToOrBackWithName(QStringLiteral("IndexKLineLandscape"), false);
}

void IndexShareTimeLandscape::keyboardAction()
{
    // This screen is handed over as the listener, and the pick comes back through
    // keyboardSelectStock.
    showLandscapeKeyboard(m_keyboard, this);
}

void IndexShareTimeLandscape::keyboardSelectStock(const StockInformation &info, int)
{
    // The router's answer counts as a position only from 0 to kCount - 1. Any other value leaves
    // the index shown here untouched.
    const int result =
        QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::LandscapeIntraday, &info);
    // The router has put the picked index into the parameters; only another index reloads.
    if (result >= 0 && result < mainindexes::kCount && !info.fdm.isEmpty() && info.fdm != m_fullcode) {
        // Stored for the upright screen; the load below goes by the full code in the parameters,
        // not by this position.
        putValueToParamDictionary(IndexStockModel, QString::number(result), QuotationStockIndexKey);
        // A full load, so requests for the index left behind are cancelled before the new one is
        // sent.
        getSelfFullcodeWithParmer(true);
    }
}
